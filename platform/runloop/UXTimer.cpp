/*
 * Runs a timer's callback and manages its lifetime around that call, while the run loop holds the
 * schedule. mValid says whether the timer may still fire, and mFiring marks a callback in
 * progress, which blocks nested firing and delays the release of the callable. The fire date grid
 * is computed here too.
 */
#include "platform/runloop/UXTimer.h"

#include "platform/runloop/UXRunLoop.h"

#include <cmath>

UXRef<UXTimer> UXTimer::timer(UXTimeInterval interval, bool repeats, UXObject* target, Callback callback)
{
    UXRef<UXTimer> timer = UXRef<UXTimer>::adopt(new UXTimer());
    timer->init(interval, repeats, target, std::move(callback));
    return timer;
}

UXRef<UXTimer> UXTimer::scheduledTimer(UXTimeInterval interval, bool repeats, UXObject* target,
                                       Callback callback)
{
    UXRef<UXTimer> timer = UXTimer::timer(interval, repeats, target, std::move(callback));
    UXRunLoop::currentRunLoop()->addTimer(timer, UXDefaultRunLoopMode());
    return timer;
}

bool UXTimer::init(UXTimeInterval interval, bool repeats, UXObject* target, Callback callback)
{
    if (!std::isfinite(interval) || interval < 0)
        interval = 0;
    if (repeats && interval < minimumRepeatInterval)
        interval = minimumRepeatInterval;
    mInterval = interval;
    mRepeats = repeats;
    mTarget = target;
    mCallback = std::move(callback);
    // NaN marks the date as not chosen yet, which zero could not do because it is a possible clock
    // time.
    mFireDate = std::nan("");
    mValid = true;
    return true;
}

void UXTimer::fire()
{
    if (!mValid || mFiring)
        return;
    // The callback may drop the last outside references to the timer and its target; these two
    // locals keep both alive until fire() returns.
    UXRef<UXTimer> keepAlive(this);
    UXRef<UXObject> target = mTarget;
    mFiring = true;
    if (mCallback)
        mCallback(this);
    mFiring = false;
    if (!mRepeats)
        invalidate();
    else if (!mValid)
        releaseCallbackAndTarget();
}

void UXTimer::invalidate()
{
    if (!mValid)
        return;
    mValid = false;
    UXRef<UXTimer> keepAlive(this);
    if (mRunLoop)
        mRunLoop->removeTimer(this);
    // Inside the callback the callable must stay until it returns; fire() lets go of it then.
    if (!mFiring)
        releaseCallbackAndTarget();
}

void UXTimer::releaseCallbackAndTarget()
{
    // Moving into locals empties the members before any destructor runs. The explicit null is
    // needed because a moved-from std::function has an unspecified state.
    Callback callback = std::move(mCallback);
    mCallback = nullptr;
    UXRef<UXObject> target = std::move(mTarget);
    // The target (and whatever the callback captured) may die here, after the timer's state is
    // settled, so a destructor that touches the timer sees it invalid.
}

UXTimeInterval UXTimer::nextFireDateAfter(UXTimeInterval now) const
{
    UXTimeInterval next = mFireDate + mInterval;
    if (next > now)
        return next;
    // With fire date 10, interval 2 and now 15, floor(2.5) + 1 gives 3 steps, so the next date is
    // 16. The loop below covers rounding that leaves the result at or before now.
    double steps = std::floor((now - mFireDate) / mInterval) + 1;
    next = mFireDate + steps * mInterval;
    while (next <= now)
        next += mInterval;
    return next;
}
