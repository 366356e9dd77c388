#pragma once
// Names of the gesture notifications the compression graphs post on the default centre, each
// with the graph as object and no user info. The owner reads the graph's active flags to know
// which parameter the gesture is about.
//
// "CompV_GraphViewBeginGestureNotification": a mouse-down hit the threshold point or the
//   headroom line.
// "CompV_GraphViewEndGestureNotification": the mouse-up that ends such a drag.
// "EXPV_GraphViewBeginGestureNotification" / "EXPV_GraphViewEndGestureNotification": the same for
//   the expansion point and the expansion line.

#include "platform/base/UXString.h"

UXString* CompV_GraphViewBeginGestureNotification();
UXString* CompV_GraphViewEndGestureNotification();
UXString* EXPV_GraphViewBeginGestureNotification();
UXString* EXPV_GraphViewEndGestureNotification();
