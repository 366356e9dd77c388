#pragma once
// The host time base: host time counts ticks of the monotonic clock. The ratio of ticks to
// nanoseconds (numerator / denominator) is read once per process; on this platform it is 1/1, so
// a tick is a nanosecond.

#include <cstdint>

struct KMHostTimeBase {
    uint32_t numerator = 1;
    uint32_t denominator = 1;
    double ticksPerSecond = 1e9;  // denominator / numerator x 1e9
    double secondsPerTick = 1e-9; // its inverse
};

// The time base, read once behind a one-time guard.
const KMHostTimeBase& hostTimeBase();
// The current host time in ticks.
uint64_t currentHostTime();
