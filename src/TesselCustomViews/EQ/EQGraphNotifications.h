#pragma once
// Names and user-info keys of the notifications the EQ response graph posts on the default
// centre, each with the graph as object.
//
// "EQV_GraphSizeChangedNotification": after every graph-frame update; no user info. The editor
//   samples the frequencies again and re-plots.
// "EQV_GraphViewBeginGestureNotification": a mouse-down picked a band control; "object" the
//   control, "part" the hit part (unsigned integer number: 1 knob, 2 left edge, 3 right edge,
//   4 body).
// "EQV_GraphViewEndGestureNotification": every mouse-up; "object" and "part" as above while a
//   control is active (part 0 when the mouse-down picked nothing), no user info otherwise.
// "EQV_ParameterChangedNotification": a band control reports new values; one or two entries,
//   parameter ID (integer number) → new value (32-bit float number).

#include "platform/base/UXString.h"

UXString* EQV_GraphSizeChangedNotification();
UXString* EQV_GraphViewBeginGestureNotification();
UXString* EQV_GraphViewEndGestureNotification();
UXString* EQV_ParameterChangedNotification();

inline constexpr const char* kEQVGestureControlKey = "object";
inline constexpr const char* kEQVGesturePartKey = "part";
