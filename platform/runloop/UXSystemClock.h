#pragma once
// The system's monotonic clock (std::chrono::steady_clock), in seconds since an arbitrary start.

#include "platform/runloop/UXClock.h"

class UXSystemClock : public UXClock {
    UX_CLASS(UXSystemClock, UXClock)
public:
    // The one shared instance; run loops use it unless another clock is installed.
    static UXSystemClock* sharedClock();

    UXTimeInterval now() const override;
    bool canWait() const override { return true; }
};
