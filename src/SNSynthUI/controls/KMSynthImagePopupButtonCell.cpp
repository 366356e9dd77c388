/*
 * Picks the image for the cell's highlight state and draws it unscaled in the middle of the frame.
 */
#include "src/SNSynthUI/controls/KMSynthImagePopupButtonCell.h"

#include <cmath>

UXRect KMSynthImagePopupButtonCell::imageRectForFrame(UXRect frame, UXSize imageSize)
{
    // A 20-wide image in a 25-wide frame gives 2.5, floored to 2; in a 17-wide frame -1.5 becomes
    // -2, so it overhangs both sides.
    const float dx = std::floor(static_cast<float>((frame.size.width - imageSize.width) / 2));
    const float dy = std::floor(static_cast<float>((frame.size.height - imageSize.height) / 2));
    return UXMakeRect(frame.origin.x + dx, frame.origin.y + dy, imageSize.width, imageSize.height);
}

void KMSynthImagePopupButtonCell::drawWithFrame(UXRect cellFrame, UXView* controlView)
{
    setControlView(controlView);
    UXImage* shown = isHighlighted() && alternateImage() ? alternateImage() : image();
    if (!shown)
        return;
    // Images draw upright in flipped and unflipped views alike.
    shown->drawInRect(imageRectForFrame(cellFrame, shown->size()), UXZeroRect, UXCompositingOperationSourceOver, 1.0);
}
