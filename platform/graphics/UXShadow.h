#pragma once
// UXShadow: a drop shadow for the graphics state: an offset, a blur radius and a colour. set()
// installs a copy in the current graphics context; fills and strokes drawn while it is installed
// cast the shadow. The offset is in points with y up whatever the current transform (the shadow
// of a shape falls below it for a negative height), and is not rotated or scaled by the
// transform. The blur is a real blur of the shape's alpha (about a Gaussian with a standard
// deviation of half the radius).

#include "platform/base/UXGeometry.h"
#include "platform/base/UXObject.h"
#include "platform/base/UXRef.h"

class UXColor;

class UXShadow : public UXObject {
    UX_CLASS(UXShadow, UXObject)
public:
    UXShadow() = default;
    bool init() override;

    UXSize shadowOffset() const { return mOffset; }
    void setShadowOffset(UXSize offset);
    double shadowBlurRadius() const { return mBlurRadius; }
    void setShadowBlurRadius(double radius);
    // Black at alpha 1/3 until set.
    UXColor* shadowColor() const { return mColor.get(); }
    void setShadowColor(const UXColor* color);

    UXRef<UXShadow> copy() const;
    void set() const;

private:
    UXSize mOffset{0, 0};
    double mBlurRadius = 0;
    UXRef<UXColor> mColor;
};
