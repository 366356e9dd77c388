/*
 * Draws a button in three layers: a gray fill, the stretched background image, then the button's
 * own image. Each initialiser loads the background once the toolkit's part has succeeded. The
 * title is not drawn.
 */
#include "src/SNSynthUI/controls/KMOutlineButtonCell.h"

#include "platform/graphics/UXBezierPath.h"
#include "src/SNSynthUI/controls/KMSynthBundleImages.h"

bool KMOutlineButtonCell::initTextCell(UXString* title)
{
    if (!UXButtonCell::initTextCell(title))
        return false;
    loadBackground();
    return true;
}

bool KMOutlineButtonCell::initImageCell(UXImage* image)
{
    if (!UXButtonCell::initImageCell(image))
        return false;
    loadBackground();
    return true;
}

bool KMOutlineButtonCell::initWithCoder(UXCoder* coder)
{
    if (!UXButtonCell::initWithCoder(coder))
        return false;
    loadBackground();
    return true;
}

UXRef<UXImage> KMOutlineButtonCell::loadBackgroundImage()
{
    return KMSynthBundleImage(staticClassName(), kBackgroundImageName, kImageType);
}

void KMOutlineButtonCell::loadBackground()
{
    if (!mBackgroundImage)
        mBackgroundImage = loadBackgroundImage();
}

void KMOutlineButtonCell::drawFooterBackground(UXImage* background, UXRect frame, bool enabled)
{
    // The inset leaves one point of the gray fill showing at the left and right: a 100-point frame
    // gets a 98-point background. A disabled button draws it at half strength, and without a
    // background the gray stays.
    if (background)
        background->drawInRect(UXInsetRect(frame, 1, 0), UXZeroRect, UXCompositingOperationCopy, enabled ? 1.0 : 0.5);
}

UXRect KMOutlineButtonCell::imageFrameForFrame(UXRect frame) const
{
    UXSize size = image() ? image()->size() : UXZeroSize;
    // The 4 and the 2 cancel out, so the image is centred: height 24 and a 16-point image give an
    // offset of 4.
    const double y = frame.origin.y + (frame.size.height - size.height - 4) / 2 + 2;
    switch (imagePosition()) {
    case UXImageLeft:
        return UXMakeRect(frame.origin.x + 2, y, size.width, size.height);
    case UXImageRight:
        // The right margin is 4 points against 2 on the left: a 16-point image in a 100-point
        // frame starts at x = 80.
        return UXMakeRect(frame.origin.x + frame.size.width - 4 - size.width, y, size.width, size.height);
    default:
        // Other positions hand the whole frame to drawImage.
        return frame;
    }
}

void KMOutlineButtonCell::drawBezelWithFrame(UXRect frame, UXView*)
{
    UXColor::grayColor()->setFill();
    UXBezierPath::fillRect(frame);
}

void KMOutlineButtonCell::drawInteriorWithFrame(UXRect cellFrame, UXView* controlView)
{
    drawFooterBackground(mBackgroundImage, cellFrame, isEnabled());
    if (image() && imagePosition() != UXNoImage)
        drawImage(image(), imageFrameForFrame(cellFrame), controlView);
}

void KMOutlineButtonCell::drawWithFrame(UXRect cellFrame, UXView* controlView)
{
    setControlView(controlView);
    // The bezel fills the whole frame, so it has to come before the interior or it would cover it.
    drawBezelWithFrame(cellFrame, controlView);
    drawInteriorWithFrame(cellFrame, controlView);
}
