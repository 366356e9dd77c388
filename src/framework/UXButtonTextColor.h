#pragma once
// The title colour of buttons, over their attributed title (editors colour their button titles
// with it).
//   textColor: the foreground colour of the title's first character; the toolkit's control text
//              colour when the title has no attributes there (or is empty); null when the first
//              character has attributes but no colour.
//   setTextColor: the whole title takes the colour (null removes the colour attribute).

#include "platform/base/UXRef.h"
#include "platform/graphics/UXColor.h"
#include "platform/ui/UXButton.h"

UXRef<UXColor> textColor(const UXButton& button);
void setTextColor(UXButton& button, UXColor* color);
