#include "platform/runloop/UXRunLoopFileSource.h"

#include "platform/runloop/UXRunLoop.h"

bool UXRunLoopFileSource::init(int fd, short events, Callback callback)
{
    if (fd < 0 || !callback)
        return false;
    mFd = fd;
    mEvents = events;
    mCallback = std::move(callback);
    mValid = true;
    return true;
}

void UXRunLoopFileSource::invalidate()
{
    if (!mValid)
        return;
    mValid = false;
    UXRef<UXRunLoopFileSource> keepAlive(this);
    if (mRunLoop)
        mRunLoop->removeFileSource(this);
    mRunLoop = nullptr;
    // The callback is kept until the source dies: invalidate() may run inside it.
}
