#include "platform/ui/UXControlTint.h"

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
    if (currentTint.exchange(tint) != tint)
        UXNotificationCenter::defaultCenter()->postNotificationName(UXControlTintDidChangeNotification(), nullptr);
}

UXControlTint UXEffectiveControlTint(UXControlTint own)
{
    return own == UXDefaultControlTint ? UXCurrentControlTint() : own;
}
