/*
 * Supplies the shared default style, changeable copies and comparison by value.
 */
#include "platform/graphics/UXParagraphStyle.h"

#include "platform/base/UXMake.h"
#include "platform/graphics/UXMutableParagraphStyle.h"

UXParagraphStyle* UXParagraphStyle::defaultParagraphStyle()
{
    // Shared for the life of the process.
    static UXParagraphStyle* style = UX::make<UXParagraphStyle>().leak();
    return style;
}

UXRef<UXMutableParagraphStyle> UXParagraphStyle::mutableCopy() const
{
    UXRef<UXMutableParagraphStyle> copy = UXMutableParagraphStyle::paragraphStyle();
    copy->setAlignment(mAlignment);
    copy->setLineBreakMode(mLineBreakMode);
    return copy;
}

// The cast accepts subclasses, so a mutable style equals a plain one with the same two values, in
// line with hash(). Null and other types are unequal.
bool UXParagraphStyle::isEqual(const UXObject* other) const
{
    auto* style = dynamic_cast<const UXParagraphStyle*>(other);
    return style && style->mAlignment == mAlignment && style->mLineBreakMode == mLineBreakMode;
}
