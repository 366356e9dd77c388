#pragma once
// HostTermination: lets tessel-host end cleanly on SIGTERM and SIGINT. While it exists, the two
// signals' handler only writes the signal's number to a pipe (nothing else is safe in a handler);
// the pipe's reading end is a source of the main run loop in every mode, whose callback records
// the request. The session looks at isRequested() between script steps, while advancing time
// and in its interactive loop, and ends as the close op does. The handler acts once
// (SA_RESETHAND): a second signal ends the program at once, as if there were no handler. The
// handlers that were there before come back when it is destroyed.
//
// One may exist at a time; making a second throws HostError, as does a failure to make the pipe.

#include "platform/base/UXRef.h"
#include "platform/runloop/UXRunLoopFileSource.h"

#include <signal.h>

class HostTermination {
public:
    HostTermination();
    ~HostTermination();
    HostTermination(const HostTermination&) = delete;
    HostTermination& operator=(const HostTermination&) = delete;

    // Whether a signal asked the host to end (once the run loop has seen it).
    bool isRequested() const { return mSignal != 0; }
    // SIGTERM or SIGINT, or 0.
    int signalNumber() const { return mSignal; }

private:
    void drain();

    int mReadFd = -1;
    int mWriteFd = -1;
    struct sigaction mPreviousTerm {};
    struct sigaction mPreviousInt {};
    UXRef<UXRunLoopFileSource> mSource;
    int mSignal = 0;
};
