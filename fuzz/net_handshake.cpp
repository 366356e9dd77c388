// Feeds arbitrary bytes to what the network units and editors read from outside: the bytes a
// peer sends (through a real socket pair into SNNetConnection's frame reader), the SCRAM messages
// of both sides, base64, a receiver's address and the send editor's port text. Frames must never
// exceed the limit, and the sender must never accept a proof from a peer that knows nothing.
#include "host/units/SNNetConnection.h"
#include "host/units/SNNetReceiveUnit.h"
#include "host/units/SNScram.h"
#include "host/units/SNScramClient.h"
#include "host/units/SNScramServer.h"
#include "platform/base/UXMake.h"
#include "platform/runloop/UXRunLoop.h"
#include "src/RemoteUI/SNNetSendView.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <unistd.h>

namespace {

void readFrames(std::string_view bytes)
{
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, pair) != 0)
        return;
    UXRef<SNNetConnection> connection = UX::make<SNNetConnection>(pair[0], false);
    bool closed = false;
    connection->onFrame = [](const std::string& message) {
        if (message.size() > SNNetConnection::kMaxFrame)
            std::abort();
    };
    connection->onClosed = [&closed](const std::string&) { closed = true; };
    size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(pair[1], bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            UXRunLoop::mainRunLoop()->runUntilIdle(); // let the reader drain the socket
            if (!connection->isOpen())
                break;
            continue;
        }
        sent += static_cast<size_t>(n);
    }
    ::close(pair[1]);
    for (int i = 0; i < 100 && connection->isOpen(); ++i)
        UXRunLoop::mainRunLoop()->runUntilIdle();
    connection->close();
    (void)closed;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    readFrames(text);

    // Two messages: up to the first newline, and the rest.
    const size_t cut = text.find('\n');
    const std::string_view first = text.substr(0, cut);
    const std::string_view second = cut == std::string_view::npos ? std::string_view() : text.substr(cut + 1);
    static const SNScram::Verifier verifier = SNScram::makeVerifier("pencil", SNScram::randomBytes(16), 4096);
    std::string error;
    SNScramServer server(verifier, SNScram::makeNonce());
    if (server.serverFirst(first, &error) && server.serverFinal(second, &error))
        std::abort(); // a proof made without the password
    SNScramClient client("pencil", "rOprNGfwEbeRWgbNEkqO");
    if (client.clientFinal(first, &error))
        client.verifyServerFinal(second, &error);

    SNScram::fromBase64(text);
    SNNetReceiveUnit::parseAddress(text);
    if (std::optional<uint32_t> port = SNNetSendView::parsePort(text); port && *port > 65535)
        std::abort();
    return 0;
}
