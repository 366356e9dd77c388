/*
 * Supplies the four gesture notification names, each created on first use and kept in a
 * function-local static. Repeated calls return the same string object, and the static keeps the
 * reference, so callers only borrow the pointer.
 */
#include "src/TesselCustomViews/Dynamics/CompressionGraphNotifications.h"

#include "platform/base/UXRef.h"

UXString* CompV_GraphViewBeginGestureNotification()
{
    static UXRef<UXString> name = UXStr("CompV_GraphViewBeginGestureNotification");
    return name.get();
}

UXString* CompV_GraphViewEndGestureNotification()
{
    static UXRef<UXString> name = UXStr("CompV_GraphViewEndGestureNotification");
    return name.get();
}

UXString* EXPV_GraphViewBeginGestureNotification()
{
    static UXRef<UXString> name = UXStr("EXPV_GraphViewBeginGestureNotification");
    return name.get();
}

UXString* EXPV_GraphViewEndGestureNotification()
{
    static UXRef<UXString> name = UXStr("EXPV_GraphViewEndGestureNotification");
    return name.get();
}
