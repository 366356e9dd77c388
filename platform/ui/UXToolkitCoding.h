#pragma once
// Archiving helpers shared by the cells and controls: colours as [red, green, blue, alpha]
// arrays, fonts as a name and a size, and a view's own keys (frame, autoresizingMask, hidden,
// tag, toolTip) under the names layout resources use, so an archived control and a layout entry
// have the same form.

#include "platform/base/UXCoder.h"
#include "platform/base/UXRef.h"

#include <string_view>

class UXColor;
class UXFont;
class UXView;

void UXEncodeColor(UXCoder* coder, const UXColor* color, std::string_view key);
// The colour under the key; null when absent or not four numbers.
UXRef<UXColor> UXDecodeColor(UXCoder* coder, std::string_view key);

// Writes "<prefix>Name" and "<prefix>Size".
void UXEncodeFont(UXCoder* coder, const UXFont* font, std::string_view prefix = "font");
// The font of those keys (a size outside 1…1000 points means the system size); null when the
// name is absent.
UXRef<UXFont> UXDecodeFont(UXCoder* coder, std::string_view prefix = "font");

void UXEncodeViewKeys(UXCoder* coder, const UXView* view);
// Applies the keys present; a malformed frame text is ignored.
void UXDecodeViewKeys(UXCoder* coder, UXView* view);

// The text under the key, or null.
UXRef<UXString> UXDecodeString(UXCoder* coder, std::string_view key);
