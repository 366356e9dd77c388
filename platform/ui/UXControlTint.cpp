/*
 * Keeps the process's tint in one atomic and resolves a view's own setting against it. The setter
 * turns the default tint into blue before storing, so a resolved tint is never the default one.
 */
#include "platform/ui/UXControlTint.h"

#include "platform/graphics/UXColor.h"
#include "platform/runloop/UXNotificationCenter.h"

#include <atomic>

namespace {
std::atomic<int> currentTint{UXBlueControlTint};
}

UXString* UXControlTintDidChangeNotification()
{
    static UXString* name = UXStr("UXControlTintDidChangeNotification").leak();
    return name;
}

UXControlTint UXCurrentControlTint()
{
    return static_cast<UXControlTint>(currentTint.load());
}

void UXSetCurrentControlTint(UXControlTint tint)
{
    if (tint == UXDefaultControlTint)
        tint = UXBlueControlTint;
    // The exchange stores the tint and yields the old one in a single step, so setting the same
    // tint twice posts once at most.
    if (currentTint.exchange(tint) != tint)
        UXNotificationCenter::defaultCenter()->postNotificationName(UXControlTintDidChangeNotification(), nullptr);
}

UXControlTint UXEffectiveControlTint(UXControlTint own)
{
    return own == UXDefaultControlTint ? UXCurrentControlTint() : own;
}

UXRef<UXColor> UXSelectionColorForTint(UXControlTint tint)
{
    return UXEffectiveControlTint(tint) == UXGraphiteControlTint ? UXColor::colorWithDeviceRed(0.50, 0.54, 0.60, 1)
                                                                  : UXColor::colorWithDeviceRed(0.20, 0.48, 0.92, 1);
}
