/*
 * Holds the settings of a drop shadow and passes them to the current graphics context, if there is
 * one. The setters filter their input, so offset and radius stay finite and the radius is not
 * negative.
 */
#include "platform/graphics/UXShadow.h"

#include "platform/base/UXMake.h"
#include "platform/graphics/UXColor.h"
#include "platform/graphics/UXGraphicsContext.h"

#include <cmath>

bool UXShadow::init()
{
    mColor = UXColor::colorWithDeviceWhite(0, 1.0 / 3);
    return true;
}

void UXShadow::setShadowOffset(UXSize offset)
{
    // A non-finite offset would place the shadow nowhere; keep the previous one.
    if (std::isfinite(offset.width) && std::isfinite(offset.height))
        mOffset = offset;
}

void UXShadow::setShadowBlurRadius(double radius)
{
    if (std::isfinite(radius))
        mBlurRadius = radius > 0 ? radius : 0;
}

void UXShadow::setShadowColor(const UXColor* color)
{
    // Null means a clear colour, not a return to the initial one.
    mColor = color ? const_cast<UXColor*>(color) : UXColor::clearColor();
}

UXRef<UXShadow> UXShadow::copy() const
{
    // init() gives the new shadow the initial colour, which is then overwritten.
    UXRef<UXShadow> shadow = UX::make<UXShadow>();
    shadow->mOffset = mOffset;
    shadow->mBlurRadius = mBlurRadius;
    shadow->mColor = mColor;
    return shadow;
}

void UXShadow::set() const
{
    if (UXGraphicsContext* context = UXGraphicsContext::currentContext())
        context->setShadow(this);
}
