/*
 * Keeps an image as a cell's object value and works out where to draw it. Setting, decoding and
 * drawing all meet in two members: setObjectValue filters what may become the image, and
 * imageRectForBounds turns scaling and alignment into a rectangle. Drawing records the control
 * view first, because that rectangle depends on whether the view is flipped.
 */
#include "platform/ui/UXImageCell.h"

#include "platform/graphics/UXImage.h"
#include "platform/ui/UXView.h"

#include <algorithm>
#include <cmath>

bool UXImageCell::initImageCell(UXImage* image)
{
    if (!UXCell::initImageCell(image))
        return false;
    mObjectValue = image;
    return true;
}

bool UXImageCell::initWithCoder(UXCoder* coder)
{
    if (!UXCell::initWithCoder(coder) || !coder)
        return false;
    mType = UXImageCellType;
    // Clamping keeps a stored number inside the enum before the cast: an alignment of 12 becomes
    // 8, UXImageAlignRight.
    mScaling = static_cast<UXImageScaling>(std::clamp(coder->decodeInt32ForKey("imageScaling"), 0, 3));
    mImageAlignment = static_cast<UXImageAlignment>(std::clamp(coder->decodeInt32ForKey("imageAlignment"), 0, 8));
    if (UXRef<UXObject> image = coder->decodeObjectForKey("image"))
        setObjectValue(image);
    return true;
}

void UXImageCell::encodeWithCoder(UXCoder* coder) const
{
    UXCell::encodeWithCoder(coder);
    if (!coder)
        return;
    coder->encodeInt32(mScaling, "imageScaling");
    coder->encodeInt32(mImageAlignment, "imageAlignment");
    // An image that does not implement UXCoding is left out of the archive; decoding then finds no
    // "image" key and skips setObjectValue.
    if (mImage && dynamic_cast<const UXCoding*>(mImage.get()))
        coder->encodeObject(mImage, "image");
}

void UXImageCell::setImageScaling(UXImageScaling scaling)
{
    mScaling = scaling;
    updateControlView();
}

void UXImageCell::setImageAlignment(UXImageAlignment alignment)
{
    mImageAlignment = alignment;
    updateControlView();
}

void UXImageCell::setObjectValue(UXObject* value)
{
    // The cast gives null for any other kind of object, so the object value and mImage are cleared
    // together and never disagree here.
    auto* image = dynamic_cast<UXImage*>(value);
    UXCell::setObjectValue(image);
    mImage = image;
}

void UXImageCell::setImage(UXImage* image) { setObjectValue(image); }

UXRect UXImageCell::imageRectForBounds(UXRect bounds) const
{
    UXRect inner = drawingRectForBounds(bounds);
    if (!mImage)
        return UXMakeRect(UXMidX(inner), UXMidY(inner), 0, 0);
    UXSize size = mImage->size();
    UXSize drawn = size;
    // A zero width or height gets the factor 1, which avoids dividing by zero.
    double fitX = size.width > 0 ? inner.size.width / size.width : 1;
    double fitY = size.height > 0 ? inner.size.height / size.height : 1;
    switch (mScaling) {
    case UXImageScaleProportionallyDown: {
        // The 1.0 forbids enlarging: a 64x32 image in a 32x32 area has factors 0.5 and 1 and is
        // drawn 32x16, while a 16x16 image keeps its size.
        double scale = std::min({1.0, fitX, fitY});
        drawn = {size.width * scale, size.height * scale};
        break;
    }
    case UXImageScaleAxesIndependently:
        drawn = inner.size;
        break;
    case UXImageScaleNone:
        break;
    case UXImageScaleProportionallyUpOrDown: {
        double scale = std::min(fitX, fitY);
        drawn = {size.width * scale, size.height * scale};
        break;
    }
    }
    // Alignment in the view's terms: "top" is the larger y unless the view is flipped.
    bool flipped = controlView() && controlView()->isFlipped();
    double left = inner.origin.x, centreX = UXMidX(inner) - drawn.width / 2, right = UXMaxX(inner) - drawn.width;
    double low = inner.origin.y, centreY = UXMidY(inner) - drawn.height / 2, high = UXMaxY(inner) - drawn.height;
    // With an area from y 0 to 32 and a drawn height of 16, low is 0 and high is 16; top is
    // therefore 0 in a flipped view and 16 otherwise. Without a control view the cell counts as
    // unflipped.
    double top = flipped ? low : high, bottom = flipped ? high : low;
    double x = centreX, y = centreY;
    switch (mImageAlignment) {
    case UXImageAlignCenter: break;
    case UXImageAlignTop: y = top; break;
    case UXImageAlignTopLeft: x = left; y = top; break;
    case UXImageAlignTopRight: x = right; y = top; break;
    case UXImageAlignLeft: x = left; break;
    case UXImageAlignBottom: y = bottom; break;
    case UXImageAlignBottomLeft: x = left; y = bottom; break;
    case UXImageAlignBottomRight: x = right; y = bottom; break;
    case UXImageAlignRight: x = right; break;
    }
    // Only the origin is rounded down to whole units; the size may stay fractional.
    return UXMakeRect(std::floor(x), std::floor(y), drawn.width, drawn.height);
}

void UXImageCell::drawInteriorWithFrame(UXRect cellFrame, UXView* controlView)
{
    if (controlView)
        setControlView(controlView);
    if (mImage)
        mImage->drawInRect(imageRectForBounds(cellFrame), UXZeroRect, UXCompositingOperationSourceOver,
                           mEnabled ? 1.0 : 0.5);
}
