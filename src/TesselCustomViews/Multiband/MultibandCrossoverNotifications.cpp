/*
 * Keeps each notification name in a function-local static built on the first call, so later calls
 * return the same string object and callers merely borrow it.
 */
#include "src/TesselCustomViews/Multiband/MultibandCrossoverNotifications.h"

#include "platform/base/UXRef.h"

UXString* MBV_GraphViewBeginGestureNotification()
{
    static UXRef<UXString> name = UXStr("MBV_GraphViewBeginGestureNotification");
    return name.get();
}

UXString* MBV_GraphViewEndGestureNotification()
{
    static UXRef<UXString> name = UXStr("MBV_GraphViewEndGestureNotification");
    return name.get();
}

UXString* bandSelectionChangedNotification()
{
    static UXRef<UXString> name = UXStr("bandSelectionChangedNotification");
    return name.get();
}
