/*
 * Paints a filled circle whose colour follows the state: a changed state only requests a redraw,
 * and the next draw picks the colour.
 */
#include "src/SNSynthUI/controls/KMSynthMIDIIndicator.h"

#include <algorithm>

bool KMSynthMIDIIndicator::initWithFrame(UXRect frame)
{
    if (!UXView::initWithFrame(frame))
        return false;
    mOnColor = UXColor::redColor();
    mOffColor = UXColor::colorWithDeviceWhite(0.15, 1.0);
    const double d = std::min(frame.size.width, frame.size.height);
    mPath = UXBezierPath::bezierPathWithOvalInRect(UXMakeRect(0, 0, d, d));
    return true;
}

void KMSynthMIDIIndicator::setState(uint32_t state)
{
    if (state == mState)
        return;
    mState = state;
    setNeedsDisplay(true);
}

void KMSynthMIDIIndicator::drawRect(UXRect)
{
    if (!mPath)
        return;
    // Only exactly 1 lights the circle; a state of 2 draws the same as 0.
    UXColor* fill = mState == 1 ? mOnColor.get() : mOffColor.get();
    if (!fill)
        return;
    fill->setFill();
    mPath->fill();
}
