#pragma once
// Names of the notifications the crossover strip posts on the default centre, with the strip as
// object.
//
// "MBV_GraphViewBeginGestureNotification": a mouse-down on a crossover knob; user info "index"
//   (an unsigned 32-bit number, the knob 0..2).
// "MBV_GraphViewEndGestureNotification": the mouse-up after that mouse-down; the same "index".
// "bandSelectionChangedNotification": a click selected a different band; no user info, the
//   observer reads the strip's selectedBand.

#include "platform/base/UXString.h"

UXString* MBV_GraphViewBeginGestureNotification();
UXString* MBV_GraphViewEndGestureNotification();
UXString* bandSelectionChangedNotification();
// The user-info key of the gesture notifications.
inline constexpr const char* kMBVGestureIndexKey = "index";
