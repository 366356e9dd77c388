/*
 * Reads the monotonic clock as a nanosecond count and supplies matching conversion factors, filled
 * in under call_once so that concurrent first callers get a complete base.
 */
#include "src/utility/KMHostTime.h"

#include <ctime>
#include <mutex>

const KMHostTimeBase& hostTimeBase()
{
    static std::once_flag once;
    static KMHostTimeBase base;
    std::call_once(once, [] {
        // clock_gettime reports nanoseconds directly: one tick is one nanosecond.
        base.numerator = 1;
        base.denominator = 1;
        base.ticksPerSecond = double(base.denominator) / double(base.numerator) * 1e9;
        base.secondsPerTick = 1.0 / base.ticksPerSecond;
    });
    return base;
}

uint64_t currentHostTime()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Widening before the multiplication keeps it in 64 bits: 2 s and 5 ns give 2000000005.
    return uint64_t(now.tv_sec) * 1000000000u + uint64_t(now.tv_nsec);
}
