/*
 * Makes changeable paragraph styles whose setters keep the old value when given one outside the
 * first to last enumerator, a test that relies on the enumerators being consecutive.
 */
#include "platform/graphics/UXMutableParagraphStyle.h"

#include "platform/base/UXMake.h"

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
