/*
 * Shows one image centred in a control, with an optional frame around it. The image lives in the
 * cell, while scaling and frame style are fields of the view, and their setters ask for a redraw.
 * imageRect computes the placement that drawRect uses, and sizeToFit reverses the same margins to
 * find the frame size.
 */
#include "platform/ui/UXImageView.h"

#include "platform/graphics/UXBezierPath.h"

#include <algorithm>
#include <cmath>

bool UXImageView::initWithFrame(UXRect frame)
{
    if (!UXControl::initWithFrame(frame))
        return false;
    cell()->setType(UXImageCellType);
    cell()->setObjectValue(nullptr);
    return true;
}

bool UXImageView::initWithCoder(UXCoder* coder)
{
    if (!UXControl::initWithCoder(coder))
        return false;
    cell()->setType(UXImageCellType);
    setImageScaling(static_cast<UXImageScaling>(std::clamp(coder->decodeInt32ForKey("imageScaling"), 0, 3)));
    // Out-of-range archive values are pulled to the nearest enum value, so a frame style of 9
    // becomes 4, UXImageFrameButton.
    setImageFrameStyle(static_cast<UXImageFrameStyle>(std::clamp(coder->decodeInt32ForKey("imageFrameStyle"), 0, 4)));
    return true;
}

void UXImageView::encodeWithCoder(UXCoder* coder) const
{
    UXControl::encodeWithCoder(coder);
    if (!coder)
        return;
    coder->encodeInt32(mScaling, "imageScaling");
    coder->encodeInt32(mFrameStyle, "imageFrameStyle");
}

UXRef<UXImageView> UXImageView::imageViewWithImage(UXImage* image)
{
    // Without an image the view is still made, with zero size.
    UXSize size = image ? image->size() : UXZeroSize;
    UXRef<UXImageView> view = UX::makeWithFrame<UXImageView>(UXMakeRect(0, 0, size.width, size.height));
    if (view)
        view->setImage(image);
    return view;
}

UXImage* UXImageView::image() const { return cell() ? cell()->image() : nullptr; }

void UXImageView::setImage(UXImage* image)
{
    if (!cell())
        return;
    cell()->setImage(image);
    cell()->setObjectValue(image);
    setNeedsDisplay(true);
}

void UXImageView::setImageScaling(UXImageScaling scaling)
{
    mScaling = scaling;
    setNeedsDisplay(true);
}

void UXImageView::setImageFrameStyle(UXImageFrameStyle style)
{
    mFrameStyle = style;
    setNeedsDisplay(true);
}

UXRect UXImageView::imageRect() const
{
    UXImage* img = image();
    // Any frame style reserves 3 units on each side; sizeToFit adds the matching 6, so change both
    // together.
    UXRect area = mFrameStyle == UXImageFrameNone ? bounds() : UXInsetRect(bounds(), 3, 3);
    // Returning early for an empty image also protects the divisions below from a zero width or
    // height.
    if (!img || img->size().width <= 0 || img->size().height <= 0)
        return UXMakeRect(UXMidX(area), UXMidY(area), 0, 0);
    UXSize size = img->size();
    double sx = area.size.width / size.width, sy = area.size.height / size.height;
    UXSize drawn = size;
    switch (mScaling) {
    case UXImageScaleAxesIndependently: drawn = area.size; break;
    case UXImageScaleNone: break;
    case UXImageScaleProportionallyUpOrDown: {
        double s = std::min(sx, sy);
        drawn = {size.width * s, size.height * s};
        break;
    }
    case UXImageScaleProportionallyDown:
    default: {
        // For a 100x50 image in a framed 56x56 view the area is 50x50, s is 0.5 and the image is
        // drawn 50x25; its origin, (3, 15.5), is floored to (3, 15).
        double s = std::min({1.0, sx, sy});
        drawn = {size.width * s, size.height * s};
        break;
    }
    }
    return UXMakeRect(std::floor(UXMidX(area) - drawn.width / 2), std::floor(UXMidY(area) - drawn.height / 2),
                      drawn.width, drawn.height);
}

void UXImageView::drawRect(UXRect)
{
    if (mFrameStyle != UXImageFrameNone) {
        UXColor::grayColor()->set();
        UXBezierPath::frameRect(bounds());
        // These two styles get a second, lighter rectangle one unit further in.
        if (mFrameStyle == UXImageFrameGroove || mFrameStyle == UXImageFrameGrayBezel) {
            UXColor::lightGrayColor()->set();
            UXBezierPath::frameRect(UXInsetRect(bounds(), 1, 1));
        }
    }
    UXImage* img = image();
    if (!img)
        return;
    UXGraphicsContext* context = UXGraphicsContext::currentContext();
    // The clip set below must not outlast this method, so the graphics state is saved here and
    // restored after drawing.
    if (context)
        context->saveGraphicsState();
    // Clipping starts after the frame is drawn and lies 2 units inside it, so an unscaled image
    // larger than the view is cut off before it covers the frame.
    UXBezierPath::clipRect(mFrameStyle == UXImageFrameNone ? bounds() : UXInsetRect(bounds(), 2, 2));
    img->drawInRect(imageRect(), UXZeroRect, UXCompositingOperationSourceOver, isEnabled() ? 1.0 : 0.5);
    if (context)
        context->restoreGraphicsState();
}

void UXImageView::sizeToFit()
{
    UXImage* img = image();
    if (!img)
        return;
    // Rounding up after adding the margins keeps fractional images whole: 20.5x10 with a frame
    // gives 27x16.
    double extra = mFrameStyle == UXImageFrameNone ? 0 : 6;
    setFrameSize(UXSize{std::ceil(img->size().width + extra), std::ceil(img->size().height + extra)});
}
