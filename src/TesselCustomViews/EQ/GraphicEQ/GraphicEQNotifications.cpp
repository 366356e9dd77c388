/*
 * Supplies the notification names shared by the graph that posts and the editor that observes:
 * each function builds its string on the first call, keeps it in a static, and returns a pointer
 * the caller does not own.
 */
#include "src/TesselCustomViews/EQ/GraphicEQ/GraphicEQNotifications.h"

#include "platform/base/UXRef.h"

UXString* GEQV_GraphicEQViewBeginGestureNotification()
{
    static UXRef<UXString> name = UXStr("GEQV_GraphicEQViewBeginGestureNotification");
    return name.get();
}

UXString* GEQV_GraphicEQViewEndGestureNotification()
{
    static UXRef<UXString> name = UXStr("GEQV_GraphicEQViewEndGestureNotification");
    return name.get();
}

UXString* SNGraphicEQ_StatusStringChangedNotification()
{
    static UXRef<UXString> name = UXStr("SNGraphicEQ_StatusStringChangedNotification");
    return name.get();
}

UXString* SNGraphicEQ_ToolTipValueUpdateNotification()
{
    static UXRef<UXString> name = UXStr("SNGraphicEQ_ToolTipValueUpdateNotification");
    return name.get();
}
