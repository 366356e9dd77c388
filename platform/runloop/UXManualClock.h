#pragma once
// A clock for tests: its time starts at 0 and only moves when told to.
//
// Installed on a run loop (UXRunLoop::setClock), advance(seconds) fires everything that falls due
// up to the new time, in time order, in the mode the loop is running (the loop's current mode, or
// the default mode when it is not running): the clock steps to each timer's fire date, fires it,
// runs the performs and ready sources that are queued, and goes on until nothing is due before the
// target. A repeating timer therefore fires once per interval passed. advanceWithoutFiring moves
// the time only, which is how a test makes a timer fall behind.

#include "platform/base/UXWeak.h"
#include "platform/runloop/UXClock.h"

#include <atomic>

class UXManualClock : public UXClock {
    UX_CLASS(UXManualClock, UXClock)
public:
    UXTimeInterval now() const override { return mNow.load(); }
    bool canWait() const override { return false; }
    void didInstall(UXRunLoop* runLoop) override;
    void didUninstall(UXRunLoop* runLoop) override;

    // Moves the time forward by `seconds` (negative values count as 0), firing what falls due.
    void advance(UXTimeInterval seconds);
    void advanceWithoutFiring(UXTimeInterval seconds);
    // The run loop sets the time while it steps through fire dates.
    void setNow(UXTimeInterval time) { mNow.store(time); }

private:
    std::atomic<double> mNow{0.0};
    UXWeak<UXRunLoop> mRunLoop;
};
