/*
 * Carries length-prefixed messages over one non-blocking socket, driven by poll events from the
 * main run loop. init installs the source, handle turns its events into a finished connect, writes
 * and reads, and watch adjusts the events asked for after each change. Output collects in mOutput
 * until the socket takes it, and input collects in mInput until a frame is whole. Errors and the
 * peer's end go through fail, which closes first and then reports once.
 */
#include "host/units/SNNetConnection.h"

#include "host/units/SNNetActivity.h"
#include "platform/runloop/UXRunLoop.h"

#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

bool SNNetConnection::init(int fd, bool connecting)
{
    if (fd < 0 || !UXObject::init())
        return false;
    mFd = fd;
    mConnecting = connecting;
    // Small messages that answer each other: no waiting for the peer's delayed acknowledgement.
    int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    watch();
    return true;
}

SNNetConnection::~SNNetConnection() { close(); }

void SNNetConnection::close()
{
    // The source goes before the descriptor, since the number may be reused by the next socket
    // opened and the loop must not poll it for this connection. Each step tolerates being
    // repeated, so close may be called again.
    if (mSource)
        mSource->invalidate();
    mSource = nullptr;
    mWatched = 0;
    if (mFd >= 0)
        ::close(mFd);
    mFd = -1;
    mDeadline.reset();
    onConnected = nullptr;
    onFrame = nullptr;
    onClosed = nullptr;
}

void SNNetConnection::send(const std::string& message)
{
    if (!isOpen() || message.size() > kMaxFrame)
        return; // the units' messages are short; a longer one would be refused by the peer
    const uint32_t size = static_cast<uint32_t>(message.size());
    // The most significant byte comes first: a message of 300 bytes gets the header 0, 0, 1, 44.
    const char header[4] = {static_cast<char>(size >> 24), static_cast<char>(size >> 16), static_cast<char>(size >> 8),
                            static_cast<char>(size)};
    mOutput.append(header, 4);
    mOutput += message;
    // During a connect the frame only waits in mOutput; handle sends it once the connect is done.
    if (!mConnecting)
        writePending();
    watch();
}

void SNNetConnection::setDeadline(std::optional<double> seconds)
{
    if (seconds)
        mDeadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(*seconds));
    else
        mDeadline.reset();
    if (mDeadline)
        SNNetActivity::shared().connectionUnderWay();
}

void SNNetConnection::expireIfDue(Clock::time_point now)
{
    if (isUnderWay() && now >= *mDeadline)
        fail("timed out");
}

void SNNetConnection::watch()
{
    if (mFd < 0)
        return;
    // POLLOUT is asked for only while a connect or unsent bytes wait on it, because an idle socket
    // is nearly always writable and would wake the loop without end.
    const short wanted = static_cast<short>(POLLIN | (mConnecting || !mOutput.empty() ? POLLOUT : 0));
    if (mSource && wanted == mWatched)
        return;
    if (mSource)
        mSource->invalidate();
    mWatched = wanted;
    // The source is owned by this connection, so a strong reference in its callback would form a
    // cycle and the connection would never be freed.
    UXWeak<SNNetConnection> weak(this);
    mSource = UXRunLoop::mainRunLoop()->addFileDescriptor(
        mFd, wanted,
        [weak](int, short revents) {
            if (UXRef<SNNetConnection> self = weak.lock())
                self->handle(revents);
        },
        {UXRunLoopCommonModes()});
}

void SNNetConnection::handle(short revents)
{
    UXRef<SNNetConnection> keep(this);
    if (mConnecting) {
        if (!(revents & (POLLOUT | POLLERR | POLLHUP)))
            return;
        int error = 0;
        socklen_t length = sizeof error;
        // Writability only says that the connect has ended; SO_ERROR says how, with 0 for success.
        getsockopt(mFd, SOL_SOCKET, SO_ERROR, &error, &length);
        if (error != 0) {
            fail(error == ECONNREFUSED ? "refused" : error == ETIMEDOUT ? "timed out" : "unreachable");
            return;
        }
        mConnecting = false;
        if (onConnected)
            onConnected();
        // onConnected may have closed the connection, or a send inside it may have failed.
        if (!isOpen())
            return;
        writePending();
        watch();
        return;
    }
    if (revents & POLLOUT)
        writePending();
    // A hang-up is also handled by reading, so that frames received before it are still delivered.
    if (isOpen() && (revents & (POLLIN | POLLHUP | POLLERR)))
        readAvailable();
    if (isOpen())
        watch();
}

void SNNetConnection::writePending()
{
    while (isOpen() && !mOutput.empty()) {
        // MSG_NOSIGNAL makes a write to a closed peer return an error instead of raising SIGPIPE,
        // which would end the process.
        const ssize_t sent = ::send(mFd, mOutput.data(), mOutput.size(), MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
                return;
            fail("closed");
            return;
        }
        // The kernel may take only part of the data; the rest stays at the front for the next
        // round.
        mOutput.erase(0, static_cast<size_t>(sent));
    }
}

void SNNetConnection::readAvailable()
{
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::recv(mFd, buffer, sizeof buffer, 0);
        if (got < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
                return;
            fail("closed");
            return;
        }
        if (got == 0) {
            // Whole frames were already taken out of mInput, so bytes left here belong to a frame
            // the peer never finished.
            fail(mInput.empty() ? "closed" : "truncated message");
            return;
        }
        mInput.append(buffer, static_cast<size_t>(got));
        // Whole frames are handed on as they complete; a length above the limit ends it at once.
        while (mInput.size() >= 4) {
            const auto* bytes = reinterpret_cast<const unsigned char*>(mInput.data());
            const size_t length = (size_t{bytes[0]} << 24) | (size_t{bytes[1]} << 16) | (size_t{bytes[2]} << 8) | bytes[3];
            if (length > kMaxFrame) {
                fail("oversized frame");
                return;
            }
            // A frame needs its header as well: with length 10, nothing is handed on until 14
            // bytes are there.
            if (mInput.size() < 4 + length)
                break;
            std::string message = mInput.substr(4, length);
            mInput.erase(0, 4 + length);
            if (onFrame)
                onFrame(message);
            if (!isOpen())
                return;
        }
    }
}

void SNNetConnection::fail(const std::string& reason)
{
    // close clears the callbacks, so this one is moved out first. It then runs on a connection
    // that is already closed and may start a new one.
    std::function<void(const std::string&)> closed = std::move(onClosed);
    close();
    if (closed)
        closed(reason);
}
