/*
 * Reads and writes a button's title colour as the foreground attribute of its attributed title.
 */
#include "src/framework/UXButtonTextColor.h"

#include "platform/base/UXDictionary.h"
#include "platform/graphics/UXAttributedString.h"


UXRef<UXColor> textColor(const UXButton& button)
{
    UXRef<UXAttributedString> title = button.attributedTitle();
    UXDictionary* attributes = title && title->length() > 0 ? title->attributesAtIndex(0) : nullptr;
    if (!attributes || attributes->isEmpty())
        return UXColor::controlTextColor();
    return attributes->objectForKeyAs<UXColor>(UXForegroundColorAttributeName);
}

void setTextColor(UXButton& button, UXColor* color)
{
    UXRef<UXAttributedString> title = button.attributedTitle();
    // The change is made on a mutable copy and reaches the button only through setAttributedTitle
    // below; a button without a title is given an empty one, whose range has length zero.
    UXRef<UXMutableAttributedString> colored =
        title ? title->mutableCopy() : UXMutableAttributedString::attributedString("");
    UXRange whole{0, colored->length()};
    if (color)
        colored->addAttribute(UXForegroundColorAttributeName, color, whole);
    else
        colored->removeAttribute(UXForegroundColorAttributeName, whole);
    colored->fixAttributesInRange(whole);
    button.setAttributedTitle(colored);
}
