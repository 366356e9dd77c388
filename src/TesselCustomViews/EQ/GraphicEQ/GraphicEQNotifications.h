#pragma once
// Names and user-info keys of the notifications the graphic EQ band graph posts on the default
// centre, each with the graph as object.
//
// "GEQV_GraphicEQViewBeginGestureNotification": a knob was pressed or a curve drawing started;
//   no user info. The graph's activeBand and isCurveDrawing tell which.
// "GEQV_GraphicEQViewEndGestureNotification": every mouse-up, before the graph forgets the
//   active band and the curve drawing; no user info.
// "SNGraphicEQ_StatusStringChangedNotification": "statusString" the text for the status line.
// "SNGraphicEQ_ToolTipValueUpdateNotification": a band to show in the status line: "bandString"
//   (its frequency text, in kHz when "addK" is true), "value" (gain in dB, 32-bit float number),
//   "band" (unsigned number), "addK" (boolean number).

#include "platform/base/UXString.h"

UXString* GEQV_GraphicEQViewBeginGestureNotification();
UXString* GEQV_GraphicEQViewEndGestureNotification();
UXString* SNGraphicEQ_StatusStringChangedNotification();
UXString* SNGraphicEQ_ToolTipValueUpdateNotification();

inline constexpr const char* kGEQStatusStringKey = "statusString";
inline constexpr const char* kGEQBandStringKey = "bandString";
inline constexpr const char* kGEQValueKey = "value";
inline constexpr const char* kGEQBandKey = "band";
inline constexpr const char* kGEQAddKKey = "addK";
