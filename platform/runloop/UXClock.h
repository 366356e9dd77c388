#pragma once
// The time source of a run loop: seconds on a monotonic scale (not calendar time). The host uses
// the system clock; tests install a manual clock that only moves when told to (UXManualClock).

#include "platform/base/UXObject.h"

#include <limits>

class UXRunLoop;

// Seconds; absolute times are on the scale of the run loop's clock.
using UXTimeInterval = double;

// A time later than any other: "wait as long as it takes".
inline constexpr UXTimeInterval UXDistantFuture = std::numeric_limits<double>::infinity();

class UXClock : public UXObject {
    UX_CLASS(UXClock, UXObject)
public:
    virtual UXTimeInterval now() const = 0;
    // Whether a run loop may sleep until a time on this clock. A manual clock answers false: its
    // time never passes by itself, so the loop only handles what is due and returns.
    virtual bool canWait() const = 0;
    // Told by the run loop when the clock is installed on it and when it is taken off.
    virtual void didInstall(UXRunLoop* runLoop) {}
    virtual void didUninstall(UXRunLoop* runLoop) {}
};
