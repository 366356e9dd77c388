#pragma once
// The control tint: the accent of selections and controls, blue or graphite, one setting for
// the process. Views that take the default follow it; changing it posts
// UXControlTintDidChangeNotification (object null) on the default centre.

#include "platform/base/UXRef.h"
#include "platform/base/UXString.h"

enum UXControlTint : int { UXDefaultControlTint = 0, UXBlueControlTint = 1, UXGraphiteControlTint = 6, UXClearControlTint = 7 };

// "UXControlTintDidChangeNotification".
UXString* UXControlTintDidChangeNotification();

// The process's tint (blue unless set); never UXDefaultControlTint.
UXControlTint UXCurrentControlTint();
// Sets it (the default tint means blue); posts the notification when it changed.
void UXSetCurrentControlTint(UXControlTint tint);
// The tint a view with its own setting shows: its own unless that is the default.
UXControlTint UXEffectiveControlTint(UXControlTint own);

class UXColor;
// The colour of selected rows and segments in the tint.
UXRef<UXColor> UXSelectionColorForTint(UXControlTint tint);
