/*
 * Turns channel values into two lists of rectangles, lit and unlit, and fills each list in one
 * colour. Setting the channel count chooses the direction and computes the bar rectangles; drawing
 * combines these with the values pushed last. Both setters ask for a redraw, and the painting
 * itself waits for drawRect.
 */
#include "src/SNSynthUI/controls/KMOutputMeterView.h"

#include "src/SNSynthUI/controls/KMSynthRectListFill.h"

#include <cmath>

namespace {

// Up to this many channels the bars lie across the view.
constexpr uint32_t kMaxHorizontalChannels = 4;

} // namespace

bool KMOutputMeterView::initWithFrame(UXRect frame)
{
    if (!UXView::initWithFrame(frame))
        return false;
    mBackgroundColor = UXColor::colorWithDeviceWhite(0.25, 1.0);
    mFillColor = UXRef<UXColor>(UXColor::greenColor());
    // Goes through the setter to get the layout; it is not ignored as unchanged because the count
    // starts at 0.
    setNumChannels(2);
    return true;
}

void KMOutputMeterView::setNumChannels(uint32_t numChannels)
{
    if (numChannels == 0 || numChannels > kMaxChannels || numChannels == mNumChannels)
        return;
    // Stored values stay as they are, so an added channel shows what its slot last held until the
    // next push.
    mNumChannels = numChannels;
    mDrawHorizontal = numChannels <= kMaxHorizontalChannels;
    layoutChannels();
    setNeedsDisplay(true);
}

void KMOutputMeterView::layoutChannels()
{
    const UXRect b = bounds();
    const float n = float(mNumChannels);
    if (mDrawHorizontal) {
        // Bars one point apart, channel 0 at the top.
        const float h = std::floor((float(b.size.height) - (n - 1)) / n);
        // Counts down from the top edge: a height of 41 with 2 channels gives bars of 20, at y 21
        // and 0.
        for (uint32_t c = 0; c < mNumChannels; ++c)
            mChannelRects[c] = UXMakeRect(0, b.size.height - h - c * (double(h) + 1), b.size.width, h);
    } else {
        // Rounding down leaves the spare width at the right: 100 points for 5 channels give bars
        // of 19 at x 0, 20, 40, 60 and 80, ending at 99.
        const float w = std::floor((float(b.size.width) - (n - 1)) / n);
        for (uint32_t c = 0; c < mNumChannels; ++c)
            mChannelRects[c] = UXMakeRect(c * (double(w) + 1), 0, w, b.size.height);
    }
}

void KMOutputMeterView::setChannelValues(const float* values, const float* peaks)
{
    // Null values leave the stored values and peaks untouched.
    if (values)
        for (uint32_t c = 0; c < mNumChannels; ++c) {
            mChannelValues[c] = values[c];
            mChannelPeaks[c] = peaks ? peaks[c] : 0;
        }
    setNeedsDisplay(true);
}

void KMOutputMeterView::drawRect(UXRect)
{
    const UXSize size = frame().size;
    for (uint32_t c = 0; c < mNumChannels; ++c) {
        const UXRect bar = mChannelRects[c];
        const double v = mChannelValues[c];
        if (mDrawHorizontal) {
            // A value of 0.25 in a width of 200 lights 50 points and leaves 150 unlit, starting at
            // x 50.
            const double lit = v * size.width;
            mFillRects[c] = UXMakeRect(bar.origin.x, bar.origin.y, lit, bar.size.height);
            mUnlitRects[c] = UXMakeRect(lit, bar.origin.y, size.width - lit, bar.size.height);
        } else {
            const double lit = v * size.height;
            mFillRects[c] = UXMakeRect(bar.origin.x, bar.origin.y, bar.size.width, lit);
            mUnlitRects[c] = UXMakeRect(bar.origin.x, lit, bar.size.width, size.height - lit);
        }
    }
    if (mFillColor) {
        mFillColor->setFill();
        KMSynthFillRectList(mFillRects, mNumChannels);
    }
    if (mBackgroundColor) {
        mBackgroundColor->setFill();
        KMSynthFillRectList(mUnlitRects, mNumChannels);
    }
}
