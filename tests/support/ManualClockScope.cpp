/*
 * Empties the main run loop before each change of clock, so work scheduled under one never runs
 * under the other.
 */
#include "tests/support/ManualClockScope.h"

#include "platform/base/UXMake.h"
#include "platform/runloop/UXRunLoop.h"

ManualClockScope::ManualClockScope() : mClock(UX::make<UXManualClock>()), mRunLoop(UXRunLoop::mainRunLoop())
{
    mRunLoop->removeAllWork();
    mRunLoop->setClock(mClock);
}

ManualClockScope::~ManualClockScope()
{
    mRunLoop->removeAllWork();
    mRunLoop->setClock(nullptr);
}
