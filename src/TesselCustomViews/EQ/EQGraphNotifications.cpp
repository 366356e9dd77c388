/*
 * Hands out the graph's notification names. Each function builds its string on the first call and
 * keeps it in a static, so later calls return the same borrowed pointer.
 */
#include "src/TesselCustomViews/EQ/EQGraphNotifications.h"

#include "platform/base/UXRef.h"

UXString* EQV_GraphSizeChangedNotification()
{
    static UXRef<UXString> name = UXStr("EQV_GraphSizeChangedNotification");
    return name.get();
}

UXString* EQV_GraphViewBeginGestureNotification()
{
    static UXRef<UXString> name = UXStr("EQV_GraphViewBeginGestureNotification");
    return name.get();
}

UXString* EQV_GraphViewEndGestureNotification()
{
    static UXRef<UXString> name = UXStr("EQV_GraphViewEndGestureNotification");
    return name.get();
}

UXString* EQV_ParameterChangedNotification()
{
    static UXRef<UXString> name = UXStr("EQV_ParameterChangedNotification");
    return name.get();
}
