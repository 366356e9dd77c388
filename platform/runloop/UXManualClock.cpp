/*
 * Moves a test's time forward, through the run loop when the clock is still that loop's clock, and
 * otherwise by setting the time directly.
 */
#include "platform/runloop/UXManualClock.h"

#include "platform/runloop/UXRunLoop.h"

void UXManualClock::didInstall(UXRunLoop* runLoop)
{
    mRunLoop = runLoop;
}

void UXManualClock::didUninstall(UXRunLoop* runLoop)
{
    // Another loop may have been recorded since; its entry must stay.
    if (mRunLoop.address() == runLoop)
        mRunLoop = nullptr;
}

void UXManualClock::advance(UXTimeInterval seconds)
{
    UXTimeInterval target = now() + (seconds > 0 ? seconds : 0);
    if (UXRef<UXRunLoop> runLoop = mRunLoop.lock(); runLoop && runLoop->clock() == this)
        runLoop->advanceManualClock(this, target);
    else
        setNow(target);
}

void UXManualClock::advanceWithoutFiring(UXTimeInterval seconds)
{
    setNow(now() + (seconds > 0 ? seconds : 0));
}
