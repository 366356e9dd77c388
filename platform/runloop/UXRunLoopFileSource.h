#pragma once
// A file descriptor watched by a run loop (the window system's connection, a pipe): when poll
// reports one of the requested events on it while the loop runs in one of the source's modes,
// the callback gets the descriptor and the events that occurred (POLLIN, POLLOUT, POLLHUP, …).
// Made by UXRunLoop::addFileDescriptor; invalidate() stops watching. The descriptor stays the
// caller's: the source never closes it. Invalidate the source before closing the descriptor.

#include "platform/base/UXObject.h"

#include <functional>

class UXRunLoop;

class UXRunLoopFileSource : public UXObject {
    UX_CLASS(UXRunLoopFileSource, UXObject)
public:
    using Callback = std::function<void(int fd, short revents)>;

    bool init(int fd, short events, Callback callback);

    int fileDescriptor() const { return mFd; }
    short events() const { return mEvents; }
    void invalidate();
    bool isValid() const { return mValid; }

private:
    friend class UXRunLoop;

    int mFd = -1;
    short mEvents = 0;
    bool mValid = false;
    Callback mCallback;
    UXRunLoop* mRunLoop = nullptr;
};
