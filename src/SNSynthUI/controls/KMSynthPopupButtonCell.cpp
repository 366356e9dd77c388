/*
 * Draws a pop-up button's face and supplies its default look. Both initialisers end in setUpStyle,
 * which fills in the text attributes, colours and images that drawWithFrame later reads. Drawing
 * goes from back to front: background, frame line and arrow when drawsPopup() holds, then the
 * title in either case. The frame colour is the one field guarded by a mutex.
 */
#include "src/SNSynthUI/controls/KMSynthPopupButtonCell.h"

#include "platform/graphics/UXBezierPath.h"
#include "platform/graphics/UXMutableParagraphStyle.h"
#include "platform/graphics/UXStringDrawing.h"
#include "src/SNSynthUI/controls/KMSynthBundleImages.h"

#include <cmath>

bool KMSynthPopupButtonCell::initTextCell(UXString* title)
{
    if (!UXPopUpButtonCell::initTextCell(title))
        return false;
    setUpStyle();
    return true;
}

bool KMSynthPopupButtonCell::initWithCoder(UXCoder* coder)
{
    if (!UXPopUpButtonCell::initWithCoder(coder))
        return false;
    setUpStyle();
    return true;
}

// Each part is created only where it is still missing, so a value already present survives. The
// attributes come first because setTitleColor writes the colour into them; without the dictionary
// the colour would reach only the field.
void KMSynthPopupButtonCell::setUpStyle()
{
    if (!mTitleAttributes) {
        mTitleAttributes = UXMutableDictionary::dictionary();
        UXRef<UXMutableParagraphStyle> paragraph = UXMutableParagraphStyle::paragraphStyle();
        paragraph->setAlignment(UXParagraphStyle::defaultParagraphStyle()->alignment());
        paragraph->setLineBreakMode(UXLineBreakByTruncatingTail);
        mTitleAttributes->setObjectForKey(UXFont::systemFontOfSize(kTitleFontSize).get(), UXFontAttributeName);
        mTitleAttributes->setObjectForKey(paragraph.get(), UXParagraphStyleAttributeName);
    }
    if (!mTitleColor)
        setTitleColor(UXColor::colorWithDeviceRed(0.35, 0.81, 0.41, 1.0).get());
    if (!frameColor())
        setFrameColor(UXColor::colorWithDeviceRed(0.0, 0.57, 0.27, 1.0).get());
    if (!mBackgroundImage)
        mBackgroundImage = KMSynthBundleImage(staticClassName(), kBackgroundImageName, kImageType);
    if (!mArrowImage)
        mArrowImage = KMSynthBundleImage(staticClassName(), kArrowImageName, kImageType);
}

void KMSynthPopupButtonCell::setTitleColor(UXColor* color)
{
    // Null clears the field but leaves the previous foreground colour in the attributes, so titles
    // keep drawing in it.
    mTitleColor = color;
    if (mTitleAttributes && color)
        mTitleAttributes->setObjectForKey(color, UXForegroundColorAttributeName);
}

// Returns a counted reference taken under the lock, so the colour stays alive for the caller even
// if setFrameColor replaces it meanwhile.
UXRef<UXColor> KMSynthPopupButtonCell::frameColor() const
{
    std::lock_guard<std::mutex> lock(mFrameColorMutex);
    return mFrameColor;
}

void KMSynthPopupButtonCell::setFrameColor(UXColor* color)
{
    std::lock_guard<std::mutex> lock(mFrameColorMutex);
    mFrameColor = color;
}

UXRef<UXString> KMSynthPopupButtonCell::displayStringForView(UXView*) const
{
    // A pull-down keeps its own title (its first item) whatever was last chosen from it.
    UXMenuItem* item = pullsDown() ? itemAtIndex(0) : selectedItem();
    return item && item->title() ? UXRef<UXString>(item->title()) : UXStr("");
}

UXRect KMSynthPopupButtonCell::arrowRectForFrame(UXRect frame) const
{
    UXSize arrow = mArrowImage ? mArrowImage->size() : UXZeroSize;
    // With the origin at zero, a height of 22 and an arrow 9 high, 6.5 floors to 6, which keeps
    // the arrow on a whole point.
    const float half = std::floor(static_cast<float>((frame.origin.y + frame.size.height - arrow.height) / 2));
    return UXMakeRect(frame.origin.x + frame.size.width - arrow.width - 2, frame.origin.y + half, arrow.width, arrow.height);
}

UXRect KMSynthPopupButtonCell::titleRectForFrame(UXRect frame) const
{
    UXSize arrow = mArrowImage ? mArrowImage->size() : UXZeroSize;
    // For a frame 100 wide and an arrow 10 wide the title runs from 3 to 89.
    return UXMakeRect(3, 2, frame.size.width - arrow.width - 4, frame.size.height - 2);
}

void KMSynthPopupButtonCell::drawWithFrame(UXRect cellFrame, UXView* controlView)
{
    setControlView(controlView);
    // Disabling fades only the two images; the frame line and the title keep their colours.
    const double opacity = isEnabled() ? 1.0 : 0.5;
    if (drawsPopup()) {
        if (mBackgroundImage)
            mBackgroundImage->drawInRect(UXInsetRect(cellFrame, 1, 1), UXZeroRect, UXCompositingOperationCopy, opacity);
        if (UXRef<UXColor> frame = frameColor()) {
            frame->setStroke();
            UXBezierPath::bezierPathWithRoundedRect(UXInsetRect(cellFrame, 0.5, 0.5), 1, 1)->stroke();
        }
        if (mArrowImage)
            mArrowImage->drawInRect(arrowRectForFrame(cellFrame), UXZeroRect, UXCompositingOperationSourceOver, opacity);
    }
    UXRef<UXString> text = displayStringForView(controlView);
    drawInRect(text.get(), titleRectForFrame(cellFrame), mTitleAttributes.get());
}
