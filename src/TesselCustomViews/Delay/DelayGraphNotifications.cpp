/*
 * Keeps each notification name in a function-local static, built on the first call and kept until
 * the program ends, so callers receive the same borrowed pointer on each call.
 */
#include "src/TesselCustomViews/Delay/DelayGraphNotifications.h"

#include "platform/base/UXRef.h"

UXString* OrvaneDelayView_DelayViewBeginGestureNotification()
{
    static UXRef<UXString> name = UXStr("OrvaneDelayView_DelayViewBeginGestureNotification");
    return name.get();
}

UXString* OrvaneDelayView_DelayViewEndGestureNotification()
{
    static UXRef<UXString> name = UXStr("OrvaneDelayView_DelayViewEndGestureNotification");
    return name.get();
}

UXString* OrvaneDelayView_kZoomOutNotificationRequest()
{
    static UXRef<UXString> name = UXStr("OrvaneDelayView_kZoomOutNotificationRequest");
    return name.get();
}
