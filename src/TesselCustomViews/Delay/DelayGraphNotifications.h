#pragma once
// Names of the notifications the delay graph posts on the default centre, each with the graph as
// object and no user info:
// "OrvaneDelayView_DelayViewBeginGestureNotification": a mouse-down hit the echo point.
// "OrvaneDelayView_DelayViewEndGestureNotification": every mouse-up in the graph.
// "OrvaneDelayView_kZoomOutNotificationRequest": a delay time beyond the displayed maximum
//   arrived; the owner widens the time axis.

#include "platform/base/UXString.h"

UXString* OrvaneDelayView_DelayViewBeginGestureNotification();
UXString* OrvaneDelayView_DelayViewEndGestureNotification();
UXString* OrvaneDelayView_kZoomOutNotificationRequest();
