#include "platform/graphics/UXParagraphStyle.h"

#include "platform/base/UXMake.h"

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

bool UXParagraphStyle::isEqual(const UXObject* other) const
{
    auto* style = dynamic_cast<const UXParagraphStyle*>(other);
    return style && style->mAlignment == mAlignment && style->mLineBreakMode == mLineBreakMode;
}

UXRef<UXMutableParagraphStyle> UXMutableParagraphStyle::paragraphStyle()
{
    return UX::make<UXMutableParagraphStyle>();
}

void UXMutableParagraphStyle::setAlignment(UXTextAlignment alignment)
{
    if (alignment >= UXTextAlignmentLeft && alignment <= UXTextAlignmentNatural)
        mAlignment = alignment;
}

void UXMutableParagraphStyle::setLineBreakMode(UXLineBreakMode mode)
{
    if (mode >= UXLineBreakByWordWrapping && mode <= UXLineBreakByTruncatingMiddle)
        mLineBreakMode = mode;
}
