#pragma once
// Names and user-info keys of the notifications the value balloons post on the default centre.
//
// "EQV_TooltipTextValueChangedNotification": object the balloon; user info "Parameter" (the
//   parameter ID, integer number) and "Value" (the typed value, 32-bit float number), or no user
//   info when the user clicked the balloon outside its fields.
// "EQV_TooltipPopupValueChangedNotification": object the balloon; user info "Parameter" and
//   "Value" (the chosen item's tag as a 32-bit float number).
// "EQV_TooltipTextBeganEditingNotification": object the ToolTipEditTextField that was clicked; no
//   user info. Every open balloon answers it with the toolkit's text-did-begin-editing
//   notification (UXControlTextDidBeginEditingNotification), object the balloon.

#include "platform/base/UXString.h"

UXString* EQV_TooltipTextValueChangedNotification();
UXString* EQV_TooltipPopupValueChangedNotification();
UXString* EQV_TooltipTextBeganEditingNotification();

inline constexpr const char* kTooltipParameterKey = "Parameter";
inline constexpr const char* kTooltipValueKey = "Value";
