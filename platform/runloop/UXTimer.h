#pragma once
// UXTimer: calls back after an interval, once or repeatedly, while its run loop runs in one of
// the modes it was added for.
//
// The timer keeps its target alive until it is invalidated, and its run loop keeps the timer:
// whoever schedules it need not hold it (keep a UXRef only to invalidate it later). A one-shot
// timer is invalidated after it fires. invalidate() is safe from inside the timer's own callback.
// A repeating timer that fell behind (the loop was busy or in another mode) fires once, and its
// next fire date becomes the first multiple of the interval after the current time: no burst.
//
//   UXTimer::scheduledTimer(0.05, this, &MyView::poll, true);        // member function
//   UXTimer::scheduledTimer(3.0, false, target, [](UXTimer* t) {});  // callback plus target
//   auto timer = UXTimer::timer(1.0, true, target, callback);          // not yet scheduled
//   UXRunLoop::currentRunLoop()->addTimer(timer, UXRunLoopCommonModes());
//
// A timer belongs to the thread of its run loop; create, add and invalidate it there.

#include "platform/base/UXRef.h"
#include "platform/runloop/UXClock.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class UXRunLoop;
class UXString;

class UXTimer : public UXObject {
    UX_CLASS(UXTimer, UXObject)
public:
    using Callback = std::function<void(UXTimer*)>;

    // Intervals below this are raised to it for repeating timers, so they cannot spin the loop.
    static constexpr UXTimeInterval minimumRepeatInterval = 0.0001;

    // A timer not yet added to a run loop; its fire date is set when it is first added (the loop's
    // time plus the interval) unless setFireDate chose one before.
    static UXRef<UXTimer> timer(UXTimeInterval interval, bool repeats, UXObject* target, Callback callback);
    // The same, added to the current run loop in the default mode.
    static UXRef<UXTimer> scheduledTimer(UXTimeInterval interval, bool repeats, UXObject* target,
                                         Callback callback);
    template <class T>
    static UXRef<UXTimer> scheduledTimer(UXTimeInterval interval, T* target, void (T::*action)(UXTimer*),
                                         bool repeats)
    {
        return scheduledTimer(interval, repeats, target, memberCallback(action));
    }
    template <class T>
    static UXRef<UXTimer> timer(UXTimeInterval interval, T* target, void (T::*action)(UXTimer*), bool repeats)
    {
        return timer(interval, repeats, target, memberCallback(action));
    }

    bool init(UXTimeInterval interval, bool repeats, UXObject* target, Callback callback);

    // Calls the callback now, outside the schedule; a one-shot timer is invalidated afterwards.
    void fire();
    // Stops the timer for good: it leaves its run loop and lets go of its target and callback.
    void invalidate();
    bool isValid() const { return mValid; }

    UXTimeInterval timeInterval() const { return mInterval; }
    bool repeats() const { return mRepeats; }
    // On the clock of the timer's run loop; unset (NaN) until the timer is first scheduled.
    UXTimeInterval fireDate() const { return mFireDate; }
    void setFireDate(UXTimeInterval date) { mFireDate = date; }
    UXObject* target() const { return mTarget.get(); }

private:
    friend class UXRunLoop;

    template <class T>
    static Callback memberCallback(void (T::*action)(UXTimer*))
    {
        // The timer keeps the target alive, so the callback reaches it through the timer.
        return [action](UXTimer* timer) { (static_cast<T*>(timer->target())->*action)(timer); };
    }

    // The first fire date after `now` on the interval grid of this timer.
    UXTimeInterval nextFireDateAfter(UXTimeInterval now) const;
    void releaseCallbackAndTarget();

    UXTimeInterval mInterval = 0;
    UXTimeInterval mFireDate = 0;
    bool mRepeats = false;
    bool mValid = false;
    bool mFiring = false;
    Callback mCallback;
    UXRef<UXObject> mTarget;

    // Kept by the run loop the timer is in.
    UXRunLoop* mRunLoop = nullptr;
    std::vector<std::string> mModes;
    uint64_t mSequence = 0;
    // Set for the timers behind performAfterDelay, which cancelPreviousPerformRequests finds.
    bool mIsPerformRequest = false;
    std::optional<std::string> mPerformName;
};
