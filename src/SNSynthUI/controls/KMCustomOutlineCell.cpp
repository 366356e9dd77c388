/*
 * Lays out and draws an outline row as a title with an optional mark at its right end. Setting
 * bypass support installs or removes the light mark through setImage, and the presence of an image
 * then decides which way drawWithFrame goes. Both layout and drawing store the mark's frame, so
 * its latest value depends on which ran last.
 */
#include "src/SNSynthUI/controls/KMCustomOutlineCell.h"

#include "platform/ui/UXValueCoder.h"
#include "platform/ui/UXView.h"
#include "src/SNSynthUI/controls/KMSynthBundleImages.h"

#include <algorithm>
#include <cmath>

namespace {

UXImage* sharedImage(const char* name)
{
    // Kept for the process: every outline cell draws the same two marks.
    return KMSynthBundleImage(KMCustomOutlineCell::staticClassName(), name, KMCustomOutlineCell::kImageType).leak();
}

} // namespace

UXImage* KMCustomOutlineCell::checkLightImage()
{
    static UXImage* image = sharedImage(kCheckLightImageName);
    return image;
}

UXImage* KMCustomOutlineCell::checkDarkImage()
{
    static UXImage* image = sharedImage(kCheckDarkImageName);
    return image;
}

bool KMCustomOutlineCell::initWithCoder(UXCoder* coder)
{
    if (!UXTextFieldCell::initWithCoder(coder))
        return false;
    // Must come before the image is decoded: turning bypass support on installs the light mark,
    // which would otherwise replace the cell's own image.
    setSupportsBypass(coder->decodeBoolForKey("supportsBypass"));
    mIsBypassed = coder->decodeBoolForKey("bypassed");
    if (auto* own = dynamic_cast<UXImage*>(coder->decodeObjectForKey("image").get()))
        setImage(own);
    return true;
}

// The light mark is left out because decoding "supportsBypass" puts it back. Another image goes
// along only with the value coder, so an ordinary archive loses it.
void KMCustomOutlineCell::encodeWithCoder(UXCoder* coder) const
{
    UXTextFieldCell::encodeWithCoder(coder);
    coder->encodeBool(mSupportsBypass, "supportsBypass");
    coder->encodeBool(mIsBypassed, "bypassed");
    // Images are not archived; a copy shares the reference.
    if (image() && image() != checkLightImage() && dynamic_cast<UXValueCoder*>(coder))
        coder->encodeObject(image(), "image");
}

void KMCustomOutlineCell::setSupportsBypass(bool value)
{
    // Returning early keeps an image set by hand when the flag is merely set again to the value it
    // has.
    if (value == mSupportsBypass)
        return;
    mSupportsBypass = value;
    setImage(value ? checkLightImage() : nullptr);
}

void KMCustomOutlineCell::setImage(UXImage* image)
{
    if (image == this->image())
        return;
    // The size is set on the image object itself, so everyone sharing that image sees it at 10 ×
    // 12. Null skips this and simply clears the cell's image.
    if (image)
        image->setSize(UXMakeSize(kImageWidth, kImageHeight));
    UXTextFieldCell::setImage(image);
}

bool KMCustomOutlineCell::isGroupCell() const
{
    UXRef<UXString> text = title();
    return !image() && text && text->length() > 0;
}

UXRect KMCustomOutlineCell::titleRectForBounds(UXRect bounds) const
{
    UXSize size = image() ? image()->size() : UXZeroSize;
    // With bounds 200 × 20 at the origin and a 10 × 12 mark, tw is 187: the mark goes to (190, 3)
    // and the title to (2, 2), 187 × 16. Without an image tw is 197.
    const double tw = bounds.size.width - size.width - 3;
    mImageFrame = UXMakeRect(bounds.origin.x + tw + 3, bounds.origin.y + std::ceil((bounds.size.height - size.height) / 2) - 1,
                             size.width, size.height);
    return UXMakeRect(bounds.origin.x + 2, bounds.origin.y + 2, tw, bounds.size.height - 4);
}

UXSize KMCustomOutlineCell::cellSize() const
{
    UXSize size = UXTextFieldCell::cellSize();
    size.width += (image() ? image()->size().width : 0) + 3;
    return size;
}

void KMCustomOutlineCell::drawText(UXRect rect)
{
    // The field editor shows the text during editing; drawing it here too would put the title
    // under it a second time.
    if (currentEditor())
        return;
    displayedText()->drawInRect(rect);
}

void KMCustomOutlineCell::drawWithFrame(UXRect cellFrame, UXView* controlView)
{
    setControlView(controlView);
    UXImage* mark = image();
    if (!mark) {
        if (!isGroupCell())
            return;
        const double textHeight = attributedStringValue()->size().height;
        // A 20-point row with 14-point text gives off = 3 and a text box 14 points high.
        const double off = std::floor((cellFrame.size.height - textHeight) / 2);
        drawText(UXMakeRect(cellFrame.origin.x, cellFrame.origin.y + off, cellFrame.size.width, cellFrame.size.height - 2 * off));
        return;
    }
    const UXSize size = mark->size();
    // Measured on the visible part, so the mark stays in view when the cell runs past the right
    // edge. A 300-point cell at x = 0 with 200 points showing gives tw = 185 and a mark from x =
    // 188 to 198.
    const UXRect visible = controlView ? UXIntersectionRect(cellFrame, controlView->visibleRect()) : UXZeroRect;
    const double tw = visible.size.width - size.width - 5;
    // The y set here is one point above the cell's origin value; the branch below adds the
    // centring. For a 20-point row and a 12-point mark that adds 16 in a flipped view and 4
    // otherwise.
    mImageFrame = UXMakeRect(cellFrame.origin.x + tw + 3, cellFrame.origin.y - 1, size.width, size.height);
    // The image's lower-left corner on screen, centred vertically.
    if (controlView && controlView->isFlipped())
        mImageFrame.origin.y += std::ceil((cellFrame.size.height + size.height) / 2);
    else
        mImageFrame.origin.y += std::ceil((cellFrame.size.height - size.height) / 2);
    // A bypassed row skips only the drawing. Its mark frame is already recorded, so the outline
    // still has a width to hit-test and the row can be switched back on.
    if (!mIsBypassed) {
        UXImage* shown = isHighlighted() && checkDarkImage() ? checkDarkImage() : mark;
        shown->drawAtPoint(mImageFrame.origin, UXZeroRect, UXCompositingOperationSourceOver, 1.0);
    }
    // The title centred in the row like a group's, so descenders stay inside its box.
    const double textHeight = attributedStringValue()->size().height;
    // Text taller than the row gives a negative offset; the clamp to 0 keeps the box within the
    // row.
    const double off = std::max(0.0, std::floor((cellFrame.size.height - textHeight) / 2));
    drawText(UXMakeRect(cellFrame.origin.x + 2, cellFrame.origin.y + off, tw, cellFrame.size.height - 2 * off));
}
