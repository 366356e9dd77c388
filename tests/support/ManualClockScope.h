#pragma once
// Puts a fresh manual clock (time 0) on the main run loop for the life of the scope, and on the
// way out clears every timer, source and queued perform left behind, then puts the system clock
// back, so each test starts from a clean loop. For fixtures that derive from something else:
//   class MyTest : public ::testing::Test { protected: ManualClockScope clock; };
// ManualClockTest.h has the ready-made fixture.

#include "platform/base/UXRef.h"
#include "platform/runloop/UXManualClock.h"

class UXRunLoop;

class ManualClockScope {
public:
    ManualClockScope();
    ~ManualClockScope();
    ManualClockScope(const ManualClockScope&) = delete;
    ManualClockScope& operator=(const ManualClockScope&) = delete;

    UXManualClock* clock() const { return mClock.get(); }
    UXRunLoop* runLoop() const { return mRunLoop; }
    // Shorthands for the clock's.
    void advance(double seconds) { mClock->advance(seconds); }
    double now() const { return mClock->now(); }

private:
    UXRef<UXManualClock> mClock;
    UXRunLoop* mRunLoop;
};
