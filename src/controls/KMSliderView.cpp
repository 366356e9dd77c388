/*
 * Draws a horizontal bar between a minimum and a maximum label and fills it up to a position given
 * as a fraction of the range. Setting a label measures its text and calls redrawBackground, which
 * places the bar and the maximum label and resizes the bounds to fit; drawRect then paints from
 * those stored rectangles. The position and the colours affect only the painting, not the layout.
 */
#include "src/controls/KMSliderView.h"

#include "platform/base/UXNumber.h"
#include "platform/graphics/UXFont.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kBarLength = 200;
constexpr double kBarHeight = 8;
// The bar starts at y = 2, so 2 + 8 + 2 leaves equal margins above and below it.
constexpr double kViewHeight = 12;
} // namespace

KMSliderView::~KMSliderView() = default;

bool KMSliderView::initWithFrame(UXRect frame)
{
    if (!UXView::initWithFrame(frame))
        return false;
    mBackgroundColor = UXColor::colorWithDeviceWhite(0.0, 0.75);
    mFrameColor = UXColor::colorWithDeviceRed(0.0, 0.41, 0.22, 0.9);
    mLabelColor = UXColor::colorWithDeviceWhite(1.0, 0.5);
    mValue = 0;
    mIsLogarithmic = false;
    // Zero is not a usable base, so the fill stays linear until a valid one is set, even with the
    // logarithmic flag on.
    mLogBase = 0;
    setPostsFrameChangedNotifications(true);
    formatter = UX::make<UXNumberFormatter>();
    formatter->setNumberStyle(UXNumberFormatter::Style::Decimal);
    // makeCell reads the label colour and the formatter, so both must be set before this point.
    minValueCell = makeCell();
    maxValueCell = makeCell();
    return minValueCell && maxValueCell;
}

UXRef<UXCell> KMSliderView::makeCell() const
{
    UXRef<UXCell> cell = UX::make<UXCell>();
    if (!cell)
        return {};
    cell->setFont(UXFont::fontWithName("Lucida Grande", 8));
    cell->setEditable(false);
    cell->setAlignment(UXTextAlignmentLeft);
    cell->setLineBreakMode(UXLineBreakByClipping);
    cell->setTextColor(mLabelColor.get());
    cell->setFormatter(formatter.get());
    return cell;
}

void KMSliderView::setBackgroundColor(UXColor* color)
{
    mBackgroundColor = color;
    setNeedsDisplay(true);
}

void KMSliderView::setFrameColor(UXColor* color)
{
    mFrameColor = color;
    setNeedsDisplay(true);
}

void KMSliderView::setFillColor(UXColor* color)
{
    mFillColor = color;
    setNeedsDisplay(true);
}

void KMSliderView::setLabelColor(UXColor* color)
{
    mLabelColor = color;
    // The cells received the earlier colour in makeCell, so a new one has to be handed to them as
    // well.
    minValueCell->setTextColor(color);
    maxValueCell->setTextColor(color);
}

void KMSliderView::setValue(double position)
{
    if (position == mValue)
        return;
    // The position is stored without clamping; outside 0 to 1 the fill would run past the bar.
    mValue = position;
    setNeedsDisplay(true);
}

void KMSliderView::setMinValue(float number)
{
    minValueCell->setObjectValue(UXNumber::numberWithFloat(number));
    // Measured after the new value is set, because the width of this text decides where the bar
    // and the other label go.
    const UXSize size = minValueCell->cellSize();
    minStringRect = UXMakeRect(0, 1, size.width, size.height);
    redrawBackground();
}

void KMSliderView::setMaxValue(float number)
{
    maxValueCell->setObjectValue(UXNumber::numberWithFloat(number));
    const UXSize size = maxValueCell->cellSize();
    maxStringRect = UXMakeRect(minStringRect.size.width + 205, 1, size.width, size.height);
    redrawBackground();
}

void KMSliderView::setMinString(UXString* text)
{
    minValueCell->setObjectValue(text);
    const UXSize size = minValueCell->cellSize();
    minStringRect = UXMakeRect(0, 0, size.width, size.height);
    redrawBackground();
}

void KMSliderView::setMaxString(UXString* text)
{
    maxValueCell->setObjectValue(text);
    const UXSize size = maxValueCell->cellSize();
    maxStringRect = UXMakeRect(minStringRect.size.width + 205, 0, size.width, size.height);
    redrawBackground();
}

void KMSliderView::redrawBackground()
{
    const double mw = minStringRect.size.width;
    const double xw = maxStringRect.size.width;
    // The max text follows the min text's width, whichever was set last.
    maxStringRect.origin.x = mw + 205;
    // The 205 used for the maximum label is the bar's 200 plus a gap of 2.5 on either side. With
    // labels 20 and 30 wide, the bar runs from 22.5 to 222.5, the maximum text starts at 225 and
    // the bounds become 255 wide.
    outlinePath = UXBezierPath::bezierPathWithRect(UXMakeRect(mw + 2.5, 2, kBarLength, kBarHeight));
    setBounds(UXMakeRect(0, 0, mw + 205 + xw, kViewHeight));
    setNeedsDisplay(true);
}

UXRect KMSliderView::valueFillRect() const
{
    const UXRect bar = barRect();
    const double bx = bar.origin.x, by = bar.origin.y, bw = bar.size.width, bh = bar.size.height;
    const double v = mValue;
    // This case comes before the logarithmic one, so a midpoint bar is filled linearly whatever
    // the scale. With the bar at 22.5 and v = 0.25, x is 72.5 and the middle 122.5, so the fill
    // starts at 72.5 and is 50 wide.
    if (midpointFill) {
        const double x = bx + bw * v;
        const double mid = bx + bw / 2;
        if (x == mid)
            return UXZeroRect;
        return UXMakeRect(std::min(x, mid), by, std::fabs(x - mid), bh);
    }
    if (mIsLogarithmic && std::isfinite(mLogBase) && mLogBase > 0 && mLogBase != 1) {
        const float b10 = std::pow(mLogBase, 10.0f);
        // The same curve as the knob's travelPosition: with base 2, v = 0.5 fills about 0.90 of
        // the bar, or 180 points. The bend is applied here, so a position that is already warped
        // would be bent twice.
        const double fraction = std::log((b10 - 1.0) * v + 1.0) / std::log(double(mLogBase)) / 10.0;
        return UXMakeRect(bx, by, bw * fraction, bh);
    }
    return UXMakeRect(bx, by, bw * v, bh);
}

void KMSliderView::drawRect(UXRect dirtyRect)
{
    // Covers a first draw before any label has been set.
    if (!outlinePath)
        redrawBackground();
    const UXRect all = bounds();
    if (mBackgroundColor) {
        mBackgroundColor->setFill();
        UXBezierPath::fillRect(all);
    }
    UXColor::colorWithDeviceWhite(0.0, 0.9)->setFill();
    outlinePath->fill();
    if (mFrameColor) {
        mFrameColor->setFill();
        UXBezierPath::frameRect(all);
    }
    if (mFillColor) {
        const UXRect part = valueFillRect();
        if (!UXIsEmptyRect(part)) {
            mFillColor->setFill();
            UXBezierPath::fillRect(part);
        }
    }
    // Drawn after the fill, so the centre mark stays visible on top of it.
    if (midpointFill) {
        const UXRect bar = barRect();
        UXColor::whiteColor()->setFill();
        UXBezierPath::frameRect(UXMakeRect(bar.origin.x + bar.size.width / 2, bar.origin.y, 1, bar.size.height));
    }
    minValueCell->drawWithFrame(minStringRect, this);
    maxValueCell->drawWithFrame(maxStringRect, this);
}
