/*
 * Each name is created on the first call and held by a function-local static, so callers share one
 * string and need not keep a reference of their own.
 */
#include "src/framework/ToolTipNotifications.h"

#include "platform/base/UXRef.h"

UXString* EQV_TooltipTextValueChangedNotification()
{
    static UXRef<UXString> name = UXStr("EQV_TooltipTextValueChangedNotification");
    return name.get();
}

UXString* EQV_TooltipPopupValueChangedNotification()
{
    static UXRef<UXString> name = UXStr("EQV_TooltipPopupValueChangedNotification");
    return name.get();
}

UXString* EQV_TooltipTextBeganEditingNotification()
{
    static UXRef<UXString> name = UXStr("EQV_TooltipTextBeganEditingNotification");
    return name.get();
}
