/*
 * Passes a request for work from a signalling thread to the run loop through an atomic flag, with
 * a mutex guarding only the weak reference to the loop. Calls into the loop are made after that
 * mutex is released, on a strong reference taken under it.
 */
#include "platform/runloop/UXRunLoopSource.h"

#include "platform/runloop/UXRunLoop.h"

UXRef<UXRunLoopSource> UXRunLoopSource::sourceWithCallback(Callback perform)
{
    UXRef<UXRunLoopSource> source = UXRef<UXRunLoopSource>::adopt(new UXRunLoopSource());
    source->init(std::move(perform));
    return source;
}

bool UXRunLoopSource::init(Callback perform)
{
    mCallback = std::move(perform);
    return true;
}

void UXRunLoopSource::signal()
{
    // The flag is set before the wake-up, so the woken loop finds the source ready.
    mSignalled.store(true);
    UXRef<UXRunLoop> runLoop;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        runLoop = mRunLoop.lock();
    }
    if (runLoop)
        runLoop->wakeUp();
}

void UXRunLoopSource::perform()
{
    // Cleared before the callback runs: a signal arriving during the callback then survives for
    // the next pass.
    mSignalled.store(false);
    if (mCallback)
        mCallback();
}

void UXRunLoopSource::invalidate()
{
    // The exchange lets one caller through, even when several threads invalidate at once.
    if (!mValid.exchange(false))
        return;
    UXRef<UXRunLoop> runLoop;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        runLoop = mRunLoop.lock();
        mRunLoop = nullptr;
    }
    if (runLoop)
        runLoop->removeSource(this);
}

void UXRunLoopSource::setRunLoop(UXRunLoop* runLoop)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mRunLoop = runLoop;
}
