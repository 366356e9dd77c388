#include "platform/runloop/UXSystemClock.h"

#include "platform/base/UXRef.h"

#include <chrono>

UXSystemClock* UXSystemClock::sharedClock()
{
    // Made once and never released: run loops of every thread may use it until the process ends.
    static UXSystemClock* const clock = UXRef<UXSystemClock>::adopt(new UXSystemClock()).leak();
    return clock;
}

UXTimeInterval UXSystemClock::now() const
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
