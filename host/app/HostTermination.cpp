/*
 * Turns SIGTERM and SIGINT into a number the host can act on outside the handler. The handler only
 * writes the signal's number to a pipe; the main run loop watches the other end and calls drain,
 * which stores it. The handler finds the pipe through a global, so one instance exists at a time.
 */
#include "host/app/HostTermination.h"

#include "host/app/HostError.h"
#include "platform/runloop/UXRunLoop.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// The pipe's writing end for the handler; -1 while no HostTermination exists.
volatile sig_atomic_t gWriteFd = -1;

void handleSignal(int signal)
{
    // write may change errno, which the interrupted code could be about to read.
    const int savedErrno = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    if (gWriteFd >= 0) {
        // Non-blocking: with the pipe full, a request is already waiting.
        [[maybe_unused]] const ssize_t written = ::write(gWriteFd, &number, 1);
    }
    errno = savedErrno;
}

} // namespace

HostTermination::HostTermination()
{
    if (gWriteFd >= 0)
        throw HostError("the host's signal handling is already installed");
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        throw HostError(std::string("cannot make the pipe for SIGTERM and SIGINT: ") + std::strerror(errno));
    mReadFd = fds[0];
    mWriteFd = fds[1];
    gWriteFd = mWriteFd;

    mSource = UXRunLoop::mainRunLoop()->addFileDescriptor(
        mReadFd, POLLIN, [this](int, short) { drain(); }, {UXRunLoopCommonModes()});

    struct sigaction action {};
    action.sa_handler = handleSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESETHAND restores the default action after one catch, so a second SIGTERM kills the
    // process even if the run loop is stuck.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(SIGTERM, &action, &mPreviousTerm);
    sigaction(SIGINT, &action, &mPreviousInt);
}

HostTermination::~HostTermination()
{
    // Handlers go first, so a later signal does not write to a closed or reused descriptor.
    sigaction(SIGTERM, &mPreviousTerm, nullptr);
    sigaction(SIGINT, &mPreviousInt, nullptr);
    gWriteFd = -1;
    if (mSource)
        mSource->invalidate();
    ::close(mReadFd);
    ::close(mWriteFd);
}

void HostTermination::drain()
{
    unsigned char numbers[16];
    for (;;) {
        const ssize_t got = ::read(mReadFd, numbers, sizeof numbers);
        if (got > 0) {
            // The first signal is kept: SIGINT (2) then SIGTERM (15) leaves 2.
            if (mSignal == 0)
                mSignal = numbers[0];
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        break; // empty (EAGAIN) or closed
    }
}
