// The network send and receive units over loopback TCP: the handshake end to end, refusals
// (wrong password, busy, a port in use), broken peers (truncated, oversized, silent) and the send
// unit's saved state. A raw socket plays the other side where a unit must meet a bad peer.

#include "host/units/SNNetActivity.h"
#include "host/units/SNNetReceiveUnit.h"
#include "host/units/SNNetSendUnit.h"
#include "host/units/SNScram.h"
#include "host/units/SNSimulatedUnitCatalog.h"
#include "platform/base/UXPropertyList.h"
#include "platform/runloop/UXRunLoop.h"
#include "platform/soundnode/SoundNode.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManualClockTest.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The name and T must belong together: if the catalog's unit is not a T, the cast gives null.
template <class T>
UXRef<T> make(const char* name)
{
    UXRef<SNSimulatedUnit> unit = SNSimulatedUnitCatalog::shared().makeUnit(name);
    return UXRef<T>(dynamic_cast<T*>(unit.get()));
}

// Binds to port 0 so that the system picks a port, then asks which one it was. The socket is
// closed before returning because the unit under test has to bind the port itself; nothing holds
// it in between. It also serves as an address where nobody listens.
int freePort()
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

// Counts the entries of the process's descriptor directory. The total includes "." and ".." and
// the descriptor opendir itself uses, but these are the same on each call, so only the difference
// between two calls has a meaning. Gives 0 if the directory can't be opened.
size_t openDescriptors()
{
    size_t count = 0;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (readdir(dir))
            ++count;
        closedir(dir);
    }
    return count;
}

SNStatus setU32(SNUnit* unit, uint32_t id, uint32_t value)
{
    return SoundNodeSetProperty(unit, id, kSNScope_Global, 0, &value, sizeof value);
}

// The property's value is a string pointer, so the call gets the address of that pointer and a
// pointer's size. The local reference keeps the string alive during the call.
SNStatus setText(SNUnit* unit, uint32_t id, std::string_view text)
{
    UXRef<UXString> string = UXString::stringWithUTF8String(text);
    UXString* data = string.get();
    return SoundNodeSetProperty(unit, id, kSNScope_Global, 0, &data, sizeof data);
}

uint32_t getU32(SNUnit* unit, uint32_t id)
{
    // The status is ignored, so a get that fails without writing returns 0xdead, which matches
    // neither a flag nor a valid port.
    uint32_t value = 0xdead;
    uint32_t size = sizeof value;
    SoundNodeGetProperty(unit, id, kSNScope_Global, 0, &value, &size);
    return value;
}

// Shared setup for tests with real loopback sockets: one sender, one receiver and the port both
// use. Each test must leave as many descriptors open as it found, so raw sockets have to be closed
// in the test itself. Units held in local variables are gone before TearDown runs; the two members
// are released there.
class SNNetUnits : public ManualClockTest {
protected:
    void SetUp() override { mDescriptors = openDescriptors(); }
    void TearDown() override
    {
        // Both units must go before the count, or the sockets they still hold would be taken for
        // leaks.
        mSender = nullptr;
        mReceiver = nullptr;
        EXPECT_EQ(openDescriptors(), mDescriptors) << "a socket was left open";
    }
    // A listening sender on a free port with that password.
    void startSender(const char* password)
    {
        mSender = make<SNNetSendUnit>("netsend");
        mPort = freePort();
        ASSERT_EQ(setU32(mSender.get(), SNNetSendUnit::kPortProperty, mPort), kSNNoErr);
        ASSERT_EQ(setText(mSender.get(), SNNetSendUnit::kPasswordProperty, password), kSNNoErr);
        // The disconnect flag works in reverse: 0 starts listening and 1 stops. It is set last so
        // that the port and password are in place when listening begins.
        ASSERT_EQ(setU32(mSender.get(), SNNetSendUnit::kDisconnectProperty, 0), kSNNoErr);
        ASSERT_EQ(mSender->status(), SNNetSendUnit::Listening);
    }
    // Makes a receiver and waits until its attempt has ended, well or badly; the caller checks
    // which. Without an address it goes to the fixture's sender, so mPort must be set by then.
    UXRef<SNNetReceiveUnit> connectReceiver(const char* password, std::string address = {})
    {
        UXRef<SNNetReceiveUnit> receiver = make<SNNetReceiveUnit>("netreceive");
        // The password goes first because setting the address already starts the connection.
        EXPECT_EQ(setText(receiver.get(), SNNetReceiveUnit::kPasswordProperty, password), kSNNoErr);
        if (address.empty())
            address = "127.0.0.1:" + std::to_string(mPort);
        EXPECT_EQ(setText(receiver.get(), SNNetReceiveUnit::kAddressProperty, address), kSNNoErr);
        EXPECT_EQ(receiver->status(), SNNetReceiveUnit::Connecting);
        EXPECT_EQ(getU32(receiver.get(), SNNetReceiveUnit::kDisconnectProperty), 0u);
        // Eight seconds outlast the five-second handshake limit, so even a peer that never answers
        // is finished within this wait.
        EXPECT_TRUE(SNNetActivity::shared().wait(8));
        return receiver;
    }
    // A raw client socket connected to the sender.
    int rawClient()
    {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(mPort));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        // The system completes the connect by itself; the sender only accepts, or refuses, once
        // the run loop has run. After this its waiting count is up to date. The caller must close
        // the returned descriptor.
        runLoop()->runUntilIdle();
        return fd;
    }
    // Whether the peer closed the socket (reads to the end).
    static bool closedByPeer(int fd)
    {
        char buffer[256];
        // Limits each read to two seconds, so a peer that keeps the socket open gives false
        // instead of blocking the test.
        timeval timeout{2, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        for (;;) {
            // Whatever the peer sent before closing is read and dropped; only the end of the
            // stream matters.
            ssize_t got = recv(fd, buffer, sizeof buffer, 0);
            if (got == 0)
                return true;
            if (got < 0)
                return errno == ECONNRESET;
        }
    }

    size_t mDescriptors = 0;
    int mPort = 0;
    UXRef<SNNetSendUnit> mSender;
    UXRef<SNNetReceiveUnit> mReceiver;
};

TEST_F(SNNetUnits, TheRightPasswordConnectsBothSidesAndTheFormatArrives)
{
    startSender("open sesame");
    // Set before the receiver connects, so it has to arrive with the connection.
    int32_t format = 10;
    ASSERT_EQ(SoundNodeSetProperty(mSender.get(), SNNetSendUnit::kFormatProperty, kSNScope_Global, 0, &format, 4), kSNNoErr);
    mReceiver = connectReceiver("open sesame");
    EXPECT_EQ(mReceiver->status(), SNNetReceiveUnit::Connected);
    EXPECT_EQ(mSender->status(), SNNetSendUnit::Connected);
    EXPECT_EQ(mReceiver->senderFormat(), 10);

    // One receiver at a time: a second is refused and the first stays.
    LogCapture log;
    // The password is right, so it is not the reason for this refusal.
    UXRef<SNNetReceiveUnit> second = connectReceiver("open sesame");
    EXPECT_EQ(second->status(), SNNetReceiveUnit::NotConnected);
    EXPECT_TRUE(log.contains("busy"));
    EXPECT_EQ(mReceiver->status(), SNNetReceiveUnit::Connected);

    // The receiver's flag closes its side; the sender listens again.
    ASSERT_EQ(setU32(mReceiver.get(), SNNetReceiveUnit::kDisconnectProperty, 1), kSNNoErr);
    EXPECT_EQ(mReceiver->status(), SNNetReceiveUnit::NotConnected);
    SNNetActivity::shared().wait(1);
    // The close travels through the system in real time, and the sender notices it only when the
    // run loop runs. So poll up to 50 times, 10 ms apart, about half a second in all.
    for (int i = 0; i < 50 && mSender->status() != SNNetSendUnit::Listening; ++i) {
        usleep(10000);
        runLoop()->runUntilIdle();
    }
    EXPECT_EQ(mSender->status(), SNNetSendUnit::Listening);

    // Flag 0 connects again to the last address; the sender going away ends it.
    ASSERT_EQ(setU32(mReceiver.get(), SNNetReceiveUnit::kDisconnectProperty, 0), kSNNoErr);
    EXPECT_TRUE(SNNetActivity::shared().wait(8));
    EXPECT_EQ(mReceiver->status(), SNNetReceiveUnit::Connected);
    ASSERT_EQ(setU32(mSender.get(), SNNetSendUnit::kDisconnectProperty, 1), kSNNoErr);
    // The side that disconnects changes status within the call; the other learns of it from its
    // socket, hence the loop below.
    EXPECT_EQ(mSender->status(), SNNetSendUnit::NotConnected);
    for (int i = 0; i < 50 && mReceiver->status() != SNNetReceiveUnit::NotConnected; ++i) {
        usleep(10000);
        runLoop()->runUntilIdle();
    }
    EXPECT_EQ(mReceiver->status(), SNNetReceiveUnit::NotConnected);
    // The flag was set to 0 for the reconnect, so the unit itself must have turned it back when
    // the connection was lost.
    EXPECT_EQ(getU32(mReceiver.get(), SNNetReceiveUnit::kDisconnectProperty), 1u);
}

TEST_F(SNNetUnits, AWrongPasswordIsRefusedAndTheLogNamesTheAddressNotThePassword)
{
    startSender("right horse");
    LogCapture log;
    mReceiver = connectReceiver("wrong battery");
    EXPECT_EQ(mReceiver->status(), SNNetReceiveUnit::NotConnected);
    // A failed attempt puts the flag back to 1, so it agrees with the status.
    EXPECT_EQ(getU32(mReceiver.get(), SNNetReceiveUnit::kDisconnectProperty), 1u);
    EXPECT_TRUE(log.contains("127.0.0.1:" + std::to_string(mPort) + ": authentication failed"));
    // Sender and receiver share this process, so the captured lines are searched for the passwords
    // of both sides.
    for (const std::string& line : log.lines()) {
        EXPECT_EQ(line.find("right horse"), std::string::npos);
        EXPECT_EQ(line.find("wrong battery"), std::string::npos);
    }
    EXPECT_EQ(mSender->status(), SNNetSendUnit::Listening);
    // The failed handshake must give its place back, since only a few may wait at once.
    EXPECT_EQ(mSender->waitingCount(), 0u);
}

TEST_F(SNNetUnits, ASenderWithoutAPasswordTakesTheEmptyOneAndAServiceAddressResolves)
{
    // startSender is not used because it sets a password, and this test needs a sender that never
    // got one.
    mSender = make<SNNetSendUnit>("netsend");
    mPort = freePort();
    setU32(mSender.get(), SNNetSendUnit::kPortProperty, mPort);
    setText(mSender.get(), SNNetSendUnit::kServiceNameProperty, "Studio");
    setU32(mSender.get(), SNNetSendUnit::kDisconnectProperty, 0);
    runLoop()->runUntilIdle(); // published
    // A service address is a tab, the name, a tab and the domain. It has no port, so the receiver
    // must find that through the published service.
    mReceiver = connectReceiver("", "\tStudio\tlocal");
    EXPECT_EQ(mReceiver->status(), SNNetReceiveUnit::Connected);
}

TEST_F(SNNetUnits, BrokenPeersAreClosedAndTheSenderListensOn)
{
    startSender("pw");
    struct Case {
        const char* what;
        std::string bytes;
    };
    const std::string greeting = "n,,n=tessel,r=abcdefgh";
    std::string frame = std::string("\0\0\0", 3) + static_cast<char>(greeting.size()) + greeting;
    // A frame is a four-byte length, highest byte first, and then the text. "truncated" promises
    // 64 bytes and sends 11, "oversized" announces 65537, and "malformed" has the right length, 5,
    // but no valid greeting. The explicit sizes are needed because the lengths contain zero bytes.
    const Case cases[] = {
        {"truncated", std::string("\0\0\0\x40", 4) + "n,,n=tessel"},
        {"oversized", std::string("\0\x01\0\x01", 4) + std::string(100, 'x')},
        {"malformed", std::string("\0\0\0\x05", 4) + "hello"},
    };
    for (const Case& c : cases) {
        int fd = rawClient();
        // Exactly one, so the case before has left no handshake behind.
        ASSERT_EQ(mSender->waitingCount(), 1u) << c.what;
        send(fd, c.bytes.data(), c.bytes.size(), 0);
        // Only this case needs the end of the stream: without it the sender would go on waiting
        // for the missing bytes. The other two must be refused for their content. Closing just the
        // write side leaves the socket readable for closedByPeer.
        if (std::string(c.what) == "truncated")
            shutdown(fd, SHUT_WR);
        // At most 100 rounds of 5 ms, about half a second. That is far below the handshake limit,
        // so a timeout can't pass for a refusal.
        for (int i = 0; i < 100 && mSender->waitingCount() != 0; ++i) {
            usleep(5000);
            runLoop()->runUntilIdle();
        }
        EXPECT_EQ(mSender->waitingCount(), 0u) << c.what;
        EXPECT_TRUE(closedByPeer(fd)) << c.what;
        close(fd);
        EXPECT_EQ(mSender->status(), SNNetSendUnit::Listening) << c.what;
    }
    // At most four handshakes wait; a fifth is closed at once.
    int fds[5];
    for (int& fd : fds)
        fd = rawClient();
    EXPECT_EQ(mSender->waitingCount(), SNNetSendUnit::kMaxWaiting);
    // The fifth connect itself succeeds, because the system accepts it before the sender does; the
    // refusal shows only as a close.
    EXPECT_TRUE(closedByPeer(fds[4]));
    for (int fd : fds)
        close(fd);
}

TEST_F(SNNetUnits, SilentPeersTimeOutAfterFiveSecondsOnBothSides)
{
    startSender("pw");
    // Connected before the receiver starts, so its five seconds are over by the time the
    // receiver's are.
    int silent = rawClient();
    ASSERT_TRUE(SNNetActivity::shared().hasWorkUnderWay());

    // A "sender" that accepts and says nothing.
    int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    // accept is never called. The system completes the connection from the backlog, so the
    // receiver gets through and then hears nothing.
    listen(listener, 1);
    socklen_t length = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    LogCapture log;
    // The limit runs in real time, although the fixture builds on a manual clock, so it is
    // measured with the steady clock.
    const auto start = std::chrono::steady_clock::now();
    mReceiver = connectReceiver("pw", "localhost:" + std::to_string(ntohs(address.sin_port)));
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Slightly under five seconds allows for timer rounding; the upper bound stays below the
    // eight-second wait, so the unit's own limit must have ended the attempt.
    EXPECT_GE(waited, 4.9);
    EXPECT_LT(waited, 7.0);
    EXPECT_EQ(mReceiver->status(), SNNetReceiveUnit::NotConnected);
    EXPECT_TRUE(log.contains(": timed out"));
    EXPECT_EQ(mSender->waitingCount(), 0u);
    EXPECT_TRUE(closedByPeer(silent));
    close(silent);
    close(listener);
}

TEST_F(SNNetUnits, AReceiverMeetingABrokenSenderEndsNotConnectedAndSaysWhy)
{
    const std::string greetingEcho = "r=x";
    // closeAfter marks the cases where the receiver can only fail at the end of the stream. In the
    // others the peer stays open, so the bytes alone must make the receiver give up. The reason is
    // text that the log has to contain.
    struct Case {
        const char* what;
        std::string bytes;
        bool closeAfter;
        const char* reason;
    } cases[] = {
        {"truncated", std::string("\0\0\0\x40", 4) + "r=abc", true, "truncated message"},
        {"oversized", std::string("\0\x01\0\x01", 4), false, "oversized frame"},
        {"foreign nonce", std::string("\0\0\0\x28", 4) + "r=notyours,s=W22ZaJ0SNY7soEsUEjb6gQ==,i=4096", false,
         "does not continue ours"},
        {"closed at once", "", true, "closed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Non-blocking, so that accept returns at once when nobody is there yet and the loop below
        // can keep the run loop going.
        int listener = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(listener, 1);
        socklen_t length = sizeof address;
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        mReceiver = make<SNNetReceiveUnit>("netreceive");
        LogCapture log;
        // connectReceiver would not do here: it waits for the attempt to end, but this peer must
        // first be accepted and send its bytes.
        ASSERT_EQ(setText(mReceiver.get(), SNNetReceiveUnit::kAddressProperty,
                          "127.0.0.1:" + std::to_string(ntohs(address.sin_port))), kSNNoErr);
        int peer = -1;
        // Running the loop lets the receiver make progress while the test tries to accept, for up
        // to 200 rounds of 5 ms, about a second.
        for (int i = 0; i < 200 && peer < 0; ++i) {
            runLoop()->runUntilIdle();
            peer = accept(listener, nullptr, nullptr);
            if (peer < 0)
                usleep(5000);
        }
        ASSERT_GE(peer, 0);
        if (!c.bytes.empty())
            send(peer, c.bytes.data(), c.bytes.size(), 0);
        if (c.closeAfter)
            shutdown(peer, SHUT_WR);
        EXPECT_TRUE(SNNetActivity::shared().wait(8));
        EXPECT_EQ(mReceiver->status(), SNNetReceiveUnit::NotConnected);
        EXPECT_EQ(getU32(mReceiver.get(), SNNetReceiveUnit::kDisconnectProperty), 1u);
        EXPECT_TRUE(log.contains(c.reason)) << testing::PrintToString(log.lines());
        // The receiver has to close its own socket when it gives up, not just change its status.
        EXPECT_TRUE(closedByPeer(peer));
        close(peer);
        close(listener);
        // Released here so that the next case starts with a new unit.
        mReceiver = nullptr;
    }
}

TEST_F(SNNetUnits, ATakenNameIsAnsweredAsPublishedAndAPortChangeListensAgain)
{
    startSender("pw");
    // Neither sender is given a name, so both ask for the same default one.
    UXRef<SNNetSendUnit> twin = make<SNNetSendUnit>("netsend");
    const int twinPort = freePort();
    setU32(twin.get(), SNNetSendUnit::kPortProperty, twinPort);
    setU32(twin.get(), SNNetSendUnit::kDisconnectProperty, 0);
    // The name is published from the run loop; the number is added only once the clash is known.
    runLoop()->runUntilIdle();
    UXString* name = nullptr;
    uint32_t size = sizeof name;
    ASSERT_EQ(SoundNodeGetProperty(twin.get(), SNNetSendUnit::kServiceNameProperty, 0, 0, &name, &size), kSNNoErr);
    // The get hands over a reference that the caller must release, and adopt takes charge of it.
    EXPECT_EQ(UXRef<UXString>::adopt(name)->UTF8String(), "Tessel Send #2");

    // A new port while listening: the old one is closed, the new one listens.
    const int moved = freePort();
    ASSERT_EQ(setU32(mSender.get(), SNNetSendUnit::kPortProperty, moved), kSNNoErr);
    // The move happens within the set call; the run loop need not run first.
    EXPECT_EQ(mSender->boundPort(), moved);
    EXPECT_EQ(mSender->status(), SNNetSendUnit::Listening);
    // connectReceiver builds its address from mPort, which still holds the old port.
    mPort = moved;
    mReceiver = connectReceiver("pw");
    EXPECT_EQ(mReceiver->status(), SNNetReceiveUnit::Connected);
    // The same port again (a field left untouched) keeps the receiver.
    ASSERT_EQ(setU32(mSender.get(), SNNetSendUnit::kPortProperty, moved), kSNNoErr);
    EXPECT_EQ(mSender->status(), SNNetSendUnit::Connected);
    setU32(twin.get(), SNNetSendUnit::kDisconnectProperty, 1);
}

TEST_F(SNNetUnits, RefusedSetsAndAPortInUse)
{
    mSender = make<SNNetSendUnit>("netsend");
    EXPECT_EQ(setU32(mSender.get(), SNNetSendUnit::kPortProperty, 0), kSNErr_InvalidValue);
    EXPECT_EQ(setU32(mSender.get(), SNNetSendUnit::kPortProperty, 65536), kSNErr_InvalidValue);
    // A refused set must leave the old value, here the default.
    EXPECT_EQ(getU32(mSender.get(), SNNetSendUnit::kPortProperty), SNNetSendUnit::kDefaultPort);
    for (int32_t format : {-1, 18, 99}) {
        EXPECT_EQ(SoundNodeSetProperty(mSender.get(), SNNetSendUnit::kFormatProperty, kSNScope_Global, 0, &format, 4),
                  kSNErr_InvalidValue) << format;
    }
    EXPECT_EQ(setText(mSender.get(), SNNetSendUnit::kServiceNameProperty, ""), kSNErr_InvalidValue);
    // Names may have 1 to 63 characters: 64 is refused here and 63 accepted on the next line.
    EXPECT_EQ(setText(mSender.get(), SNNetSendUnit::kServiceNameProperty, std::string(64, 'n')), kSNErr_InvalidValue);
    EXPECT_EQ(setText(mSender.get(), SNNetSendUnit::kServiceNameProperty, std::string(63, 'n')), kSNNoErr);
    UXString* password = nullptr;
    uint32_t size = sizeof password;
    // The password can be set but not read back.
    EXPECT_NE(SoundNodeGetProperty(mSender.get(), SNNetSendUnit::kPasswordProperty, kSNScope_Global, 0, &password, &size),
              kSNNoErr);

    // A port in use: status 0, the flag back to 1, one line.
    int blocker = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(blocker, reinterpret_cast<sockaddr*>(&address), sizeof address);
    // Holds the port for the rest of this check, so the sender's attempt to listen on it must
    // fail.
    listen(blocker, 1);
    socklen_t length = sizeof address;
    getsockname(blocker, reinterpret_cast<sockaddr*>(&address), &length);
    setU32(mSender.get(), SNNetSendUnit::kPortProperty, ntohs(address.sin_port));
    LogCapture log;
    // The set itself succeeds even though listening fails; the failure shows in the status, the
    // flag and the log.
    EXPECT_EQ(setU32(mSender.get(), SNNetSendUnit::kDisconnectProperty, 0), kSNNoErr);
    EXPECT_EQ(mSender->status(), SNNetSendUnit::NotConnected);
    EXPECT_EQ(getU32(mSender.get(), SNNetSendUnit::kDisconnectProperty), 1u);
    EXPECT_EQ(log.lines().size(), 1u);
    close(blocker);

    // Nobody listening: refused, and the log says so.
    LogCapture refusals;
    const std::string nowhere = "127.0.0.1:" + std::to_string(freePort());
    UXRef<SNNetReceiveUnit> lonely = make<SNNetReceiveUnit>("netreceive");
    // Accepting the address says only that its form is right. The refusal comes later, hence the
    // wait.
    EXPECT_EQ(setText(lonely.get(), SNNetReceiveUnit::kAddressProperty, nowhere), kSNNoErr);
    EXPECT_TRUE(SNNetActivity::shared().wait(8));
    EXPECT_EQ(lonely->status(), SNNetReceiveUnit::NotConnected);
    EXPECT_TRUE(refusals.contains(nowhere + ": refused")) << testing::PrintToString(refusals.lines());
    // An address of neither form is refused at once.
    EXPECT_EQ(setText(lonely.get(), SNNetReceiveUnit::kAddressProperty, "no port"), kSNErr_InvalidValue);

    mReceiver = make<SNNetReceiveUnit>("netreceive");
    UXString* none = nullptr;
    size = sizeof none;
    // With no address set yet, the get fails instead of returning an empty string.
    EXPECT_NE(SoundNodeGetProperty(mReceiver.get(), SNNetReceiveUnit::kAddressProperty, kSNScope_Global, 0, &none, &size),
              kSNNoErr);
}

// Parsing is static and opens no sockets, so this test does without the fixture. The accepted
// forms are host:port, with brackets for IPv6, and tab, service, tab, domain. The last tab starts
// the domain, so "\tA\tB\tlocal." gives the service "A\tB". The domain may be empty but the
// service may not, and ports run from 1 to 65535.
TEST(SNNetReceiveUnitAddress, ParsesTheTwoFormsAndRefusesTheRest)
{
    struct Case {
        const char* text;
        bool ok;
        const char* host = "";
        int port = 0;
        const char* service = "";
        const char* domain = "";
    } cases[] = {
        {"127.0.0.1:52800", true, "127.0.0.1", 52800, "", ""},
        {"studio.local:1", true, "studio.local", 1, "", ""},
        {"[::1]:65535", true, "::1", 65535, "", ""},
        {"\tStudio\tlocal", true, "", 0, "Studio", "local"},
        {"\tA\tB\tlocal.", true, "", 0, "A\tB", "local."},
        {"\tStudio\t", true, "", 0, "Studio", ""},
        {"host", false}, {"host:", false}, {":80", false}, {"host:0", false}, {"host:65536", false},
        {"host:80x", false}, {"::1:80", false}, {"[::1]", false}, {"[1.2.3.4]:80", false},
        {"\tStudio", false}, {"\t\tlocal", false}, {"ho st:80", false}, {"", false},
    };
    for (const Case& c : cases) {
        std::optional<SNNetReceiveUnit::Address> address = SNNetReceiveUnit::parseAddress(c.text);
        ASSERT_EQ(address.has_value(), c.ok) << c.text;
        // A refused text has no address to look into.
        if (!c.ok)
            continue;
        EXPECT_EQ(address->host, c.host) << c.text;
        EXPECT_EQ(address->port, c.port) << c.text;
        EXPECT_EQ(address->service, c.service) << c.text;
        EXPECT_EQ(address->domain, c.domain) << c.text;
    }
}

TEST_F(SNNetUnits, TheSavedStateHoldsTheVerifierOnlyAndStillAuthenticatesAfterARestore)
{
    startSender("the secret words");
    UXRef<UXDictionary> state = mSender->savedState();
    std::optional<std::string> json = UXPropertyList::JSONStringWithPropertyList(state.get(), UXPropertyList::Format::Compact);
    ASSERT_TRUE(json);
    // The saved state must not contain the password as text, only the stored key made from it,
    // which is enough to check a receiver.
    EXPECT_EQ(json->find("the secret words"), std::string::npos);
    EXPECT_NE(json->find("storedKey"), std::string::npos);
    EXPECT_NE(json->find(SNScram::base64(mSender->verifier().storedKey)), std::string::npos);

    // Stops the first sender so that its port is free for the restored one.
    setU32(mSender.get(), SNNetSendUnit::kDisconnectProperty, 1);
    mSender = make<SNNetSendUnit>("netsend");
    std::string error;
    ASSERT_TRUE(mSender->restoreSavedState(state.get(), &error)) << error;
    // Read from the restored unit, so the connection below works only if the saved state carried a
    // usable port.
    mPort = static_cast<int>(getU32(mSender.get(), SNNetSendUnit::kPortProperty));
    setU32(mSender.get(), SNNetSendUnit::kDisconnectProperty, 0);
    // The new sender was never given this password, so it must check it against the restored key.
    mReceiver = connectReceiver("the secret words");
    EXPECT_EQ(mReceiver->status(), SNNetReceiveUnit::Connected);
    UXRef<SNNetReceiveUnit> wrong = connectReceiver("the secret word");
    EXPECT_EQ(wrong->status(), SNNetReceiveUnit::NotConnected);
}

} // namespace
