/*
 * Draws a two-axis plotting area with its grid and axis labels, and converts between axis values
 * and view coordinates. Margins and view size give mGraphFrame and the active width through
 * updateGraphFrame; the mapping methods work from the axis settings and the graph's extent, and
 * both grid and labels ask the mapping where to go. drawRect paints fill and grid through a
 * backdrop kept under backdropKey, then lays out the labels and draws them on top. Both axis
 * settings have to exist before any mapping or drawing runs, which initWithFrame sees to.
 */
#include "src/framework/OrvaneSNGraphView.h"

#include "platform/base/UXLocaleFormat.h"
#include "platform/base/UXMake.h"
#include "platform/graphics/UXAttributedString.h"
#include "platform/graphics/UXBezierPath.h"
#include "platform/graphics/UXFont.h"
#include "platform/graphics/UXOverlayImage.h"
#include "platform/graphics/UXParagraphStyle.h"
#include "platform/resources/UXBundle.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

namespace {

constexpr const char* kLabelStringTable = "CustomTesselView";
constexpr double kLabelHeight = 12;

// Onto the centre of the nearest pixel, in 32-bit floats (halves round to even).
float snap(double p)
{
    // The added half moves a thin line from the boundary between two pixels onto one of them: 12.3
    // becomes 12.5 and 12.7 becomes 13.5.
    return std::nearbyint(static_cast<float>(p)) + 0.5f;
}

double overlapHeight(const UXRect& a, const UXRect& b)
{
    return UXIntersectionRect(a, b).size.height;
}

// The label text "<value> " in the value attributes.
UXRef<UXMutableAttributedString> valueLabel(const UXString* text, const UXDictionary* attributes)
{
    std::string value = text ? text->UTF8String() : std::string();
    return UXMutableAttributedString::attributedString(value + " ", attributes);
}

} // namespace

// Changes the base by dividing natural logarithms, so logWithBase(8, 2) is 3. x has to be
// positive, and base positive and not 1, for the result to be finite.
double logWithBase(double x, double base)
{
    return std::log(x) / std::log(base);
}

UXRef<UXDictionary> OrvaneSNGraphView::axisLabelAttributes(UXTextAlignment alignment, double alpha, double points)
{
    UXRef<UXMutableParagraphStyle> style = UXMutableParagraphStyle::paragraphStyle();
    style->setAlignment(alignment);
    return UXAttributedString::attributesWithFont(UXFont::systemFontOfSize(points),
                                                  UXColor::colorWithDeviceWhite(1.0, alpha), style);
}

UXRef<UXString> OrvaneSNGraphView::localizedLabel(const char* key)
{
    UXBundle* bundle = UXBundle::bundleForClass(OrvaneSNGraphView::staticClassName());
    // Without a bundle the key itself is the label, so "k" and "kHz" still read correctly.
    if (!bundle)
        return UXStr(key);
    return bundle->localizedString(key, {}, kLabelStringTable);
}

void OrvaneSNGraphView::strokeGraphLine(double x1, double y1, double x2, double y2)
{
    // A logarithmic axis maps 0 to minus infinity and a negative value to NaN; such lines are
    // dropped here so that callers need not test their coordinates.
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2))
        return;
    UXBezierPath::strokeLineFromPoint(UXMakePoint(x1, y1), UXMakePoint(x2, y2));
}

bool OrvaneSNGraphView::initWithFrame(UXRect frame)
{
    if (!UXView::initWithFrame(frame))
        return false;
    mGraphFillColor = UXColor::colorWithDeviceRed(0.07, 0.07, 0.11, 0.95);
    mGraphBorderColor = UXColor::colorWithDeviceWhite(1.0, 0.85);
    mGridPointSelectedColor = UXColor::colorWithDeviceRed(0.75, 0.74, 0.15, 0.8);
    mGridPointHighlightColor = UXColor::colorWithDeviceRed(0.97, 0.99, 0.21, 1.0);
    mWidthAreaFillColor = UXColor::colorWithDeviceRed(1.0, 0.99, 0.77, 0.1);
    mLeftMargin = 35;
    mRightMargin = 17;
    mBottomMargin = 15;
    mTopMargin = 3;

    mXAxisSettings = UX::make<AxisSettings>();
    AxisSettings* x = mXAxisSettings.get();
    // The count leaves out both ends of the axis, so 9 lines make ten divisions: with the range 0
    // to 100 they stand at 10, 20 and so on up to 90. A log base of 0 below selects the linear
    // mapping.
    x->setGridLineCount(9);
    x->setMinValue(0);
    x->setMaxValue(100);
    x->setMinAllowedValue(0);
    x->setMaxAllowedValue(100);
    x->setLogBase(0);
    x->setAbbreviateValues(true);
    x->setLabelPosition(2);
    x->setShowActiveArea(false);
    x->setMajorLineColor(UXColor::colorWithDeviceWhite(0.98, 0.2));
    x->setMinorLineColor(UXColor::colorWithDeviceWhite(0.98, 0.05));
    x->setUnitsLabelString(UXStr(""));
    x->setValueLabelStringAttributes(axisLabelAttributes(UXTextAlignmentCenter, 0.8));
    x->setUnitsLabelStringAttributes(axisLabelAttributes(UXTextAlignmentCenter, 0.5));

    mYAxisSettings = UX::make<AxisSettings>();
    AxisSettings* y = mYAxisSettings.get();
    y->setGridLineCount(4);
    y->setMinValue(0);
    y->setMaxValue(10);
    y->setMinAllowedValue(0);
    y->setMaxAllowedValue(10);
    y->setLogBase(0);
    y->setMajorLineColor(UXColor::colorWithDeviceWhite(0.98, 0.2));
    y->setCenterLineColor(UXColor::colorWithDeviceWhite(1.0, 0.5));
    y->setCenterValue(0);
    y->setUnitsLabelString(UXStr(""));
    y->setValueLabelStringAttributes(axisLabelAttributes(UXTextAlignmentRight, 0.8));
    y->setUnitsLabelStringAttributes(axisLabelAttributes(UXTextAlignmentRight, 0.5));

    // Comes last because it reads the margins and the x axis set up above.
    updateGraphFrame();
    return true;
}

void OrvaneSNGraphView::awakeFromNib()
{
    // The toolkit has no shared colour panel whose opacity control could be switched on here.
    UXView::awakeFromNib();
}

// --- colours ------------------------------------------------------------------------------------

void OrvaneSNGraphView::setGraphFillColor(UXColor* color)
{
    mGraphFillColor = color;
    setNeedsDisplayInRect(mGraphFrame);
}

void OrvaneSNGraphView::setGraphBorderColor(UXColor* color)
{
    mGraphBorderColor = color;
    setNeedsDisplayInRect(mGraphFrame);
}

void OrvaneSNGraphView::setGridPointColor(UXColor* color)
{
    mGridPointColor = color;
    setNeedsDisplayInRect(mGraphFrame);
}

// --- margins and geometry -----------------------------------------------------------------------

void OrvaneSNGraphView::setLeftMargin(double margin)
{
    mLeftMargin = margin;
    // A margin moves the graph, the active width and the labels together, so the margin setters
    // recompute the geometry and redraw the whole view, not just the graph frame.
    updateGraphFrame();
}

void OrvaneSNGraphView::setRightMargin(double margin)
{
    mRightMargin = margin;
    updateGraphFrame();
}

void OrvaneSNGraphView::setTopMargin(double margin)
{
    mTopMargin = margin;
    updateGraphFrame();
}

void OrvaneSNGraphView::setBottomMargin(double margin)
{
    mBottomMargin = margin;
    updateGraphFrame();
}

void OrvaneSNGraphView::setFrameSize(UXSize size)
{
    // The base goes first: updateGraphFrame reads the new size back from frame().
    UXView::setFrameSize(size);
    updateGraphFrame();
}

void OrvaneSNGraphView::updateGraphFrame()
{
    UXSize size = frame().size;
    double left = leftMargin(), right = rightMargin(), top = topMargin(), bottom = bottomMargin();
    // The origin is at the lower left, so the bottom margin gives the y position. With the initial
    // margins a 400 by 200 view gets a graph at (35, 15) that is 348 wide and 182 high.
    mGraphFrame = UXIntegralRect(UXMakeRect(left, bottom, size.width - (left + right), size.height - (top + bottom)));
    // The toolkit's own initialisation sizes the view before the axes exist.
    if (mXAxisSettings) {
        // The active width reaches from the graph's left edge to the highest allowed value,
        // rounded down plus one: on a 348 wide linear graph from 0 to 100 with 50 allowed, the
        // offset 174 gives 175. It depends on mGraphFrame, which therefore has to be set first.
        float offset = static_cast<float>(locationForXValue(mXAxisSettings->maxAllowedValue()) - mGraphFrame.origin.x);
        mActiveWidth = std::floor(offset) + 1;
    }
    setNeedsDisplay(true);
}

void OrvaneSNGraphView::viewDidEndLiveResize()
{
    // During a live resize the major grid lines are drawn unsnapped; this redraw puts them back on
    // pixel centres.
    setNeedsDisplayInRect(mGraphFrame);
}

// --- mapping ------------------------------------------------------------------------------------

double OrvaneSNGraphView::location(const AxisSettings* axis, AxisSpan span, float value)
{
    // Values outside the axis range are not clamped, so the result can lie outside the span. It
    // can also be infinite or NaN, as for 0 on a logarithmic axis, which is why the drawing code
    // tests what it gets.
    float min = axis->minValue();
    float base = axis->logBase();
    if (base == 0) {
        float fraction = (value - min) / (axis->maxValue() - min);
        return span.origin + static_cast<double>(fraction) * span.length;
    }
    // On a logarithmic axis each division multiplies the value by the base, and maxValue plays no
    // part. With minimum 20, base 2, 9 grid lines and a length of 300 a division is 30 wide, so
    // 80, two doublings up, lies 60 from the origin.
    double division = span.length / (static_cast<double>(axis->gridLineCount()) + 1);
    float ratio = value / min;
    return span.origin + (std::log(static_cast<double>(ratio)) / std::log(static_cast<double>(base))) * division;
}

// Index 0 is the minimum and fractional indices are allowed; the minor grid and valueForLocation
// rely on that. Logarithmic with minimum 20 and base 2, index 3 gives 160; linear from 0 to 100
// with 9 lines, it gives 30.
float OrvaneSNGraphView::valueAtGridIndex(const AxisSettings* axis, float index)
{
    float min = axis->minValue();
    float base = axis->logBase();
    if (base != 0)
        return static_cast<float>(min * std::pow(static_cast<double>(base), static_cast<double>(index)));
    float divisions = static_cast<float>(axis->gridLineCount()) + 1.0f;
    // Only the linear axis stops at its maximum; a logarithmic one keeps multiplying past it.
    if (index > divisions)
        return axis->maxValue();
    float step = (axis->maxValue() - min) / divisions;
    return min + step * index;
}

// The inverse of location, but clamped: positions at or beyond either end answer the axis minimum
// or maximum. In between, the distance is turned into a fractional grid index. For a length of 300
// and 9 lines, 60 from the origin is index 2, which is 20 on a linear axis from 0 to 100 and 80 on
// a logarithmic one with minimum 20 and base 2.
float OrvaneSNGraphView::valueForLocation(const AxisSettings* axis, AxisSpan span, double location)
{
    double d = location - span.origin;
    if (d <= 0)
        return axis->minValue();
    // A logarithmic axis meets this end without a jump only when maxValue equals the minimum times
    // the base to the power of the number of divisions.
    if (d >= span.length)
        return axis->maxValue();
    float division = static_cast<float>(span.length / (static_cast<double>(axis->gridLineCount()) + 1));
    float index = static_cast<float>(d / division);
    return valueAtGridIndex(axis, index);
}

double OrvaneSNGraphView::locationForXValue(float value) const
{
    return location(mXAxisSettings, xSpan(), value);
}

double OrvaneSNGraphView::locationForYValue(float value) const
{
    return location(mYAxisSettings, ySpan(), value);
}

float OrvaneSNGraphView::valueForXLocation(double location) const
{
    return valueForLocation(mXAxisSettings, xSpan(), location);
}

float OrvaneSNGraphView::valueForYLocation(double location) const
{
    return valueForLocation(mYAxisSettings, ySpan(), location);
}

float OrvaneSNGraphView::valueAtXGridIndex(float index) const
{
    return valueAtGridIndex(mXAxisSettings, index);
}

float OrvaneSNGraphView::valueAtYGridIndex(float index) const
{
    return valueAtGridIndex(mYAxisSettings, index);
}

double OrvaneSNGraphView::octaveWidthPixels() const
{
    // Half a division is a doubling when the x axis has log base 4, since the square root of 4 is
    // 2. A 300 wide graph with 9 lines gives 15.
    return mGraphFrame.size.width / (static_cast<double>(mXAxisSettings->gridLineCount()) + 1) * 0.5;
}

UXRef<UXString> OrvaneSNGraphView::stringForValue(float value) const
{
    // Rounding down to hundredths first lets tiny excesses vanish: 2.004 becomes 2 and prints as
    // "2", while 2.04 keeps a fraction and prints as "2.0".
    double r = std::floor(static_cast<double>(value) * 100) / 100;
    if (std::floor(r) == r)
        return UXLocalizedStringWithFormat("%.0f", r);
    return UXLocalizedStringWithFormat("%.1f", r);
}

// --- drawing ------------------------------------------------------------------------------------

namespace {

// The key holds the numbers' bytes (it is compared, never read; formatting them as text cost a
// tenth of a meter tick).
void appendAxis(std::string& key, const AxisSettings* axis)
{
    // Any axis setting that changes the pixels of fill or grid has to be part of the key, or a
    // kept backdrop would be shown after the setting changed. Label texts and attributes stay out
    // because labels are drawn after the backdrop.
    UXOverlayImage::appendToKey(key, {double(axis->gridLineCount()), axis->minValue(), axis->maxValue(),
                                      axis->minAllowedValue(), axis->maxAllowedValue(), axis->centerValue(),
                                      axis->logBase(), double(axis->clipDisplayToMaxAllowed()),
                                      double(axis->showActiveArea())});
    UXOverlayImage::appendToKey(key, axis->majorLineColor());
    UXOverlayImage::appendToKey(key, axis->minorLineColor());
    UXOverlayImage::appendToKey(key, axis->centerLineColor());
}

} // namespace

// Stands for the state the fill and the grid are painted from, so equal keys mean the same
// picture. Live resize belongs to it because the major lines are snapped to pixels only outside a
// resize.
std::string OrvaneSNGraphView::backdropKey() const
{
    std::string key;
    // The mapping enters through where it puts the ends of both axes, so a subclass's own
    // mapping (a zoom, a scroll) changes the key as well.
    UXOverlayImage::appendToKey(key, {mGraphFrame.origin.x, mGraphFrame.origin.y, mGraphFrame.size.width,
                                      mGraphFrame.size.height, activeWidth(), double(inLiveResize()),
                                      locationForXValue(mXAxisSettings->minValue()),
                                      locationForXValue(mXAxisSettings->maxValue()),
                                      locationForYValue(mYAxisSettings->minValue()),
                                      locationForYValue(mYAxisSettings->maxValue())});
    UXOverlayImage::appendToKey(key, mGraphFillColor.get());
    UXOverlayImage::appendToKey(key, mGraphBorderColor.get());
    appendAxis(key, mXAxisSettings);
    appendAxis(key, mYAxisSettings);
    return key;
}

bool OrvaneSNGraphView::labelMeetsDrawnArea(UXRect box) const
{
    // Glyphs may reach a little past the box they are laid out in.
    constexpr double overhang = 8;
    return UXIntersectsRect(UXInsetRect(box, -overhang, -overhang), mDrawnArea);
}

void OrvaneSNGraphView::drawRect(UXRect dirtyRect)
{
    UXRect fill = mGraphFrame;
    // With clipping on, fill and grid both end at the highest allowed value, and the rest of the
    // graph frame stays unpainted.
    if (mXAxisSettings->clipDisplayToMaxAllowed())
        fill.size.width = activeWidth();
    mBackdrop.drawInRect(fill, dirtyRect, backdropKey(), [&] {
        if (mGraphFillColor && !UXIsEmptyRect(fill)) {
            mGraphFillColor->set();
            UXBezierPath::fillRect(fill);
        }
        drawXAxisGrid();
        drawYAxisGrid();
    });
    // The label methods test their boxes against mDrawnArea, so the scope has to be open before
    // they run and stay open until they are done.
    DrawnAreaScope drawn(*this, dirtyRect);
    if (!mXAxisSettings->suppressLabels())
        drawXAxisLabels();
    if (!mYAxisSettings->suppressLabels())
        drawYAxisLabels();
}

// The bottom edge stands for the x axis and the left edge for the y axis. With neither axis colour
// set the border is one plain rectangle; otherwise an edge without an axis colour falls back to
// the border colour, as do the top and right edges. Without a border colour only the coloured axes
// appear.
void OrvaneSNGraphView::drawFrame(UXRect rect)
{
    UXColor* xAxis = mXAxisSettings->axisColor();
    UXColor* yAxis = mYAxisSettings->axisColor();
    double x = rect.origin.x, y = rect.origin.y, w = rect.size.width, h = rect.size.height;
    if (!xAxis && !yAxis) {
        if (mGraphBorderColor) {
            mGraphBorderColor->set();
            UXBezierPath::frameRect(rect);
        }
        return;
    }
    if (xAxis) {
        xAxis->set();
        strokeGraphLine(x, y, x + w, y);
    }
    if (yAxis) {
        yAxis->set();
        strokeGraphLine(x, y, x, y + h);
    }
    if (!mGraphBorderColor)
        return;
    mGraphBorderColor->set();
    if (!xAxis)
        strokeGraphLine(x, y, x + w, y);
    strokeGraphLine(x + w, y, x + w, y + h);
    strokeGraphLine(x + w, y + h, x, y + h);
    if (!yAxis)
        strokeGraphLine(x, y + h, x, y);
}

void OrvaneSNGraphView::drawXAxisGrid()
{
    const AxisSettings* axis = mXAxisSettings.get();
    const bool live = inLiveResize();
    const double x0 = mGraphFrame.origin.x, y0 = mGraphFrame.origin.y;
    const double W = mGraphFrame.size.width, H = mGraphFrame.size.height;
    const int64_t n = axis->gridLineCount();
    const bool clip = axis->clipDisplayToMaxAllowed();
    const float maxAllowed = axis->maxAllowedValue(), minAllowed = axis->minAllowedValue();
    const double top = live ? y0 + H - 2 : snap(y0 + H - 2);

    if (UXColor* major = axis->majorLineColor()) {
        major->set();
        for (int64_t i = 0; i <= n; ++i) {
            float v = valueAtXGridIndex(static_cast<float>(i));
            // Values grow with the index, so no later line can be back inside the allowed range.
            if (clip && v > maxAllowed)
                break;
            double px = locationForXValue(v);
            if (!live)
                px = snap(px);
            // Index 0 is the graph's own left edge and gets no grid line. A NaN position fails the
            // comparison and is skipped as well.
            if (i >= 1 && x0 <= px && px < x0 + W)
                strokeGraphLine(px, y0 + 1, px, top);
        }
    }

    UXColor* minor = axis->minorLineColor();
    // The shaded areas are found while stepping through the minor lines, so without a minor colour
    // they are not drawn either.
    if (!minor)
        return;
    minor->set();
    const bool showActive = axis->showActiveArea();
    const bool linear = axis->logBase() == 0;
    UXRect below = UXZeroRect, above = UXZeroRect;
    for (int64_t i = 0; i <= n; ++i) {
        float lo = valueAtXGridIndex(static_cast<float>(i));
        float hi = valueAtXGridIndex(static_cast<float>(i + 1));
        for (int k = 0; k < 5; ++k) {
            // Each division has five steps. A linear division from 0 to 10 gives 2, 4, 6, 8 and
            // 10, ending on the next major line; a logarithmic one from 20 to 40 gives 20, 24, 28,
            // 32 and 36, starting on its own major line and spaced evenly in value, not in pixels.
            float u = linear ? valueAtXGridIndex(static_cast<float>(i) + static_cast<float>(k + 1) * 0.2f)
                             : lo + static_cast<float>(k) * (hi - lo) / 5.0f;
            // Leaves only the inner loop; the divisions that follow stop here at their first step.
            if (clip && u > maxAllowed)
                break;
            if (u < minAllowed && showActive) {
                if (UXIsEmptyRect(below))
                    below = UXMakeRect(x0 + 1, std::nearbyint(y0) + 1, snap(locationForXValue(minAllowed)) - x0, H - 2);
                // Goes on rather than stopping, since later steps may reach the allowed range.
                continue;
            }
            if (u > maxAllowed && showActive) {
                double m = snap(locationForXValue(maxAllowed));
                // The width stops one unit short of the graph's right edge, leaving room for the
                // border. With x0 at 35, W at 300 and m at 235.5 the area starts at 236.5, is 97.5
                // wide and ends at 334.
                above = UXMakeRect(m + 1, std::nearbyint(y0) + 1, W - (m - x0) - 2, H - 2);
                break;
            }
            double px = snap(locationForXValue(u));
            if (x0 <= px && px < x0 + W)
                strokeGraphLine(px, y0 + 1, px, top);
        }
    }

    if (!showActive || (UXIsEmptyRect(below) && UXIsEmptyRect(above)))
        return;
    UXColor::colorWithDeviceWhite(0.5, 0.3)->set();
    for (const UXRect& shaded : {below, above}) {
        // A mapping may place the allowed limits outside the graph, so the shading is cut to the
        // graph frame before it is filled.
        UXRect inside = UXIntersectionRect(shaded, mGraphFrame);
        if (!UXIsEmptyRect(inside))
            UXBezierPath::fillRect(inside);
    }
    if (!mGraphBorderColor)
        return;
    mGraphBorderColor->set();
    const double boundTop = snap(y0 + H - 1);
    if (!UXIsEmptyRect(below)) {
        double p = snap(locationForXValue(minAllowed));
        if (p >= x0)
            strokeGraphLine(p, y0 + 1, p, boundTop);
    }
    if (!UXIsEmptyRect(above)) {
        double q = locationForXValue(maxAllowed);
        if (q >= x0 && q <= x0 + W)
            strokeGraphLine(q, y0 + 1, q, boundTop);
    }
}

void OrvaneSNGraphView::drawYAxisGrid()
{
    const AxisSettings* axis = mYAxisSettings.get();
    const bool live = inLiveResize();
    const double x0 = mGraphFrame.origin.x, y0 = mGraphFrame.origin.y;
    // The lines end where the fill ends, which is the active width when the x axis clips its
    // display.
    const double right = mXAxisSettings->clipDisplayToMaxAllowed() ? x0 + activeWidth() : x0 + mGraphFrame.size.width;
    const double y1 = y0 + mGraphFrame.size.height;
    const double end = live ? right - 2 : snap(right - 2);
    const int64_t n = axis->gridLineCount();
    UXColor* major = axis->majorLineColor();
    UXColor* center = axis->centerLineColor();
    const bool linear = axis->logBase() == 0;
    bool centerDrawn = false;

    for (int64_t i = 0; i <= n; ++i) {
        float v = valueAtYGridIndex(static_cast<float>(i));
        double py = locationForYValue(v);
        if (!live)
            py = snap(py);
        // Skips the bottom edge and lines outside the graph; the negated comparison catches NaN
        // too.
        if (i < 1 || !(py >= y0) || py > y1)
            continue;
        // The centre line replaces the major line it falls on instead of being drawn over it. The
        // match is exact, so a centre value between grid lines is left to the code after the loop.
        if (center && linear && v == axis->centerValue()) {
            center->set();
            strokeGraphLine(x0 + 1, py, end, py);
            centerDrawn = true;
        } else if (major) {
            major->set();
            strokeGraphLine(x0 + 1, py, end, py);
        }
    }
    // Covers a centre value off the grid, on a logarithmic axis or on the skipped bottom line.
    // With the initial settings the centre 0 is the axis minimum, so the line is drawn here, half
    // a unit above the graph's bottom.
    if (center && !centerDrawn) {
        float py = std::floor(static_cast<float>(locationForYValue(axis->centerValue()))) + 0.5f;
        if (py >= y0 && py <= y1) {
            center->set();
            strokeGraphLine(x0 + 1, py, snap(right - 2), py);
        }
    }
}

namespace {

// A quarter of the largest double keeps a band of length 2 * kFar and both its ends finite.
constexpr double kFar = std::numeric_limits<double>::max() / 4;

} // namespace

void OrvaneSNGraphView::drawXAxisLabels()
{
    // Every x label lies in one band of rows: none is laid out when the drawn area misses it.
    if (labelMeetsDrawnArea(UXMakeRect(-kFar, xLabelBottom(), 2 * kFar, kLabelHeight)))
        drawAxisLabels(xAxisLabelLayout(), mXLabels);
}

void OrvaneSNGraphView::drawYAxisLabels()
{
    // And every y label in one band of columns left of the graph.
    const double a = -mLabelGap, b = -mLabelGap + leftMargin() - 4;
    // A left margin below 4 makes b smaller than a, so the smaller one is the origin and the width
    // is taken as positive.
    if (labelMeetsDrawnArea(UXMakeRect(std::min(a, b), -kFar, std::fabs(b - a), 2 * kFar)))
        drawAxisLabels(yAxisLabelLayout(), mYLabels);
}

// Position 1 puts the labels above the graph, any other below it. Below, the height of the font
// plus spacing comes off the bottom margin: 8 points in a margin of 15 with no gap gives 1. The
// result never drops under 0, which keeps the labels from starting below the view.
double OrvaneSNGraphView::xLabelBottom() const
{
    const AxisSettings* axis = mXAxisSettings.get();
    if (axis->labelPosition() == 1)
        return mGraphFrame.origin.y + mGraphFrame.size.height + 4 + mLabelGap;
    UXDictionary* valueAttributes = axis->valueLabelStringAttributes();
    auto* font = valueAttributes ? valueAttributes->objectForKeyAs<UXFont>(UXFontAttributeName) : nullptr;
    double points = font ? font->pointSize() : 12;
    return std::max(0.0, bottomMargin() - (points + 3) - 3 - mLabelGap);
}

void OrvaneSNGraphView::drawAxisLabels(const std::vector<GraphLabel>& labels, LabelCache& cache)
{
    constexpr double overhang = 8; // as labelMeetsDrawnArea
    bool same = labels.size() == cache.drawn.size();
    UXRect area = UXZeroRect;
    for (size_t i = 0; i < labels.size(); ++i) {
        const GraphLabel& label = labels[i];
        // The size comparison above comes first, so the cached list is indexed only when it is as
        // long as the new one.
        same = same && UXEqualRects(label.box, cache.drawn[i].box) && label.text->isEqual(cache.drawn[i].text.get());
        const UXRect grown = UXInsetRect(label.box, -overhang, -overhang);
        area = UXIsEmptyRect(area) ? grown : UXUnionRect(area, grown);
    }
    if (!same) {
        cache.drawn = labels;
        // The generation is the key the pixels are kept under, so a changed text or box makes them
        // be painted afresh.
        ++cache.generation;
    }
    // Whole points, inside the view: the labels' pixels are kept only where they are whole
    // device pixels the view draws on.
    const double x0 = std::floor(area.origin.x), y0 = std::floor(area.origin.y);
    area = UXIntersectionRect(UXMakeRect(x0, y0, std::ceil(UXMaxX(area)) - x0, std::ceil(UXMaxY(area)) - y0), bounds());
    bool meets = false;
    for (const GraphLabel& label : labels)
        meets = meets || labelMeetsDrawnArea(label.box);
    // Returning only now lets the cache note changed labels even when none has to be painted. An
    // empty list ends here too.
    if (!meets)
        return;
    // Labels are drawn on what lies below them, so they are kept as a translucent backdrop: all
    // of them, copied while neither they nor the pixels below change.
    cache.pixels.drawInRect(area, mDrawnArea, std::to_string(cache.generation), [&] {
        for (const GraphLabel& label : labels)
            label.text->drawInRect(label.box);
    });
}

// Walks the grid from left to right, both ends included, and places each label by the one before
// it. With abbreviation on, the unit "Hz" and the values 20, 200, 2000 and 20000, the labels read
// "20 Hz", "200 ", "2 k" and "20 kHz", provided stringForXValue gives plain numbers.
std::vector<OrvaneSNGraphView::GraphLabel> OrvaneSNGraphView::xAxisLabelLayout() const
{
    std::vector<GraphLabel> labels;
    const AxisSettings* axis = mXAxisSettings.get();
    const double x0 = mGraphFrame.origin.x, W = mGraphFrame.size.width;
    const double viewWidth = bounds().size.width;
    const int64_t n = axis->gridLineCount();
    UXDictionary* valueAttributes = axis->valueLabelStringAttributes();
    UXDictionary* unitsAttributes = axis->unitsLabelStringAttributes();

    const double labelY = xLabelBottom();
    const UXRect band = UXMakeRect(x0, labelY, W, kLabelHeight);

    UXRef<UXAttributedString> unitText = UXAttributedString::attributedStringWithString(
        axis->unitsLabelString() ? axis->unitsLabelString() : UXStr("").get(), unitsAttributes);
    bool seenK = false, fresh = false;
    double lastRight = 0;
    for (int64_t i = 0; i <= n + 1; ++i) {
        const bool last = i == n + 1;
        float v = (last && axis->clipDisplayToMaxAllowed()) ? axis->maxAllowedValue()
                                                             : valueAtXGridIndex(static_cast<float>(i));
        double px = locationForXValue(v);
        if (!std::isfinite(px) || px < x0 || px > x0 + W)
            continue;
        bool abbreviated = false;
        // Exactly 1000 is still written out; only larger values are divided.
        if (axis->abbreviateValues() && v > 1000) {
            v = v / 1000;
            abbreviated = true;
            // The unit changes twice at most: to "k" at the first abbreviated label and to "kHz"
            // at the last one, if a "k" came before it.
            if (!seenK || last) {
                unitText = UXAttributedString::attributedStringWithString(localizedLabel(seenK ? "kHz" : "k"),
                                                                          unitsAttributes);
                fresh = true;
            }
            seenK = true;
        }
        UXRef<UXMutableAttributedString> label = valueLabel(stringForXValue(v), valueAttributes);
        if (seenK || (i == 0 && !axis->suppressInitialUnit()) || last) {
            // With drawFirstAndLastKOnly a unit appears only where it was just changed, so a first
            // label that is not abbreviated goes without its unit.
            if (fresh || !axis->drawFirstAndLastKOnly())
                label->appendAttributedString(unitText);
            fresh = false;
        }
        double w = label->size().width;
        // When the full "kHz" does not fit between the previous label and the view's right edge,
        // the last label is built again with the shorter "k".
        if (last && abbreviated && w > viewWidth - (lastRight + 2)) {
            label = valueLabel(stringForXValue(v), valueAttributes);
            label->appendAttributedString(UXAttributedString::attributedStringWithString(localizedLabel("k"), unitsAttributes));
            w = label->size().width;
        }
        UXRect box = UXMakeRect(px - w / 2, labelY, w, kLabelHeight);
        // The last label keeps 4 units from its neighbour, or else is pulled back inside the view.
        // In a 400 wide view, one 40 wide centred on 383 would end at 403 and starts at 360
        // instead.
        if (last) {
            if (lastRight + 4 > box.origin.x)
                box.origin.x = lastRight + 4;
            else if (box.origin.x + w >= viewWidth)
                box.origin.x = viewWidth - w;
            box.size.width = viewWidth - box.origin.x;
        }
        // Cuts off the part left of the view while the right edge stays put: a box at -5 that is
        // 30 wide becomes one at 0 that is 25 wide.
        if (box.origin.x < 0) {
            box.size.width += box.origin.x;
            box.origin.x = 0;
        }
        if (UXIntersectsRect(box, band))
            labels.push_back({label, box});
        lastRight = box.origin.x + box.size.width;
    }
    return labels;
}

// Places the labels between the ends first and holds the two end labels back, because those are
// added only where they do not crowd their neighbours. The result is therefore not in axis order.
std::vector<OrvaneSNGraphView::GraphLabel> OrvaneSNGraphView::yAxisLabelLayout() const
{
    std::vector<GraphLabel> labels;
    const AxisSettings* axis = mYAxisSettings.get();
    const double y0 = mGraphFrame.origin.y, H = mGraphFrame.size.height;
    const double left = leftMargin();
    const int64_t n = axis->gridLineCount();
    const UXRect visible = UXMakeRect(0, y0 - 4, left, H + 8);
    UXDictionary* valueAttributes = axis->valueLabelStringAttributes();
    UXRef<UXAttributedString> unitText = UXAttributedString::attributedStringWithString(
        axis->unitsLabelString() ? axis->unitsLabelString() : UXStr("").get(), axis->unitsLabelStringAttributes());
    auto boxAt = [&](double y) { return UXMakeRect(-mLabelGap, y, left - 4, kLabelHeight); };
    auto visibleHeight = [&](const UXRect& box) { return overlapHeight(box, visible); };

    UXRect firstBox = UXZeroRect, lastBox = UXZeroRect, firstMiddle = UXZeroRect, previous = UXZeroRect;
    UXRef<UXAttributedString> firstLabel, lastLabel;
    bool haveFirstMiddle = false, havePrevious = false;
    for (int64_t i = 0; i <= n + 1; ++i) {
        float v = valueAtYGridIndex(static_cast<float>(i));
        double py = locationForYValue(v);
        if (!std::isfinite(py))
            continue;
        UXRef<UXMutableAttributedString> label = valueLabel(stringForYValue(v), valueAttributes);
        label->appendAttributedString(unitText);
        if (i == 0) {
            firstBox = boxAt(py - 2);
            firstLabel = label;
        } else if (i == n + 1) {
            // The end labels are shifted towards the graph's inside. With x labels above the graph
            // the top one moves down 3 units more to make room for them.
            lastBox = boxAt(py - (mXAxisSettings->labelPosition() == 1 ? 10 : 7));
            lastLabel = label;
        } else {
            UXRect box = boxAt(py - 4);
            if (!haveFirstMiddle) {
                firstMiddle = box;
                haveFirstMiddle = true;
            }
            // Labels are 12 high and may overlap by less than 3. At a spacing of 10 the overlap is
            // 2 and each is kept; at 8 it is 4, so one is dropped. Dropping clears havePrevious,
            // which lets the next one through untested, and so every second label remains.
            if (!havePrevious || overlapHeight(previous, box) < 3) {
                if (visibleHeight(box) >= box.size.height - 1)
                    labels.push_back({label, box});
                previous = box;
                havePrevious = true;
            } else {
                havePrevious = false;
            }
        }
    }
    if (firstLabel && (!haveFirstMiddle || overlapHeight(firstBox, firstMiddle) < 4) &&
        visibleHeight(firstBox) >= firstBox.size.height - 4)
        labels.push_back({firstLabel, firstBox});
    // A dropped neighbour leaves havePrevious false and so leaves room for the top label. With x
    // labels below, its box reaches 5 above the graph, of which 4 count as visible; the remaining
    // 11 of 12 units just pass the height test.
    if (lastLabel && (!havePrevious || overlapHeight(lastBox, previous) < 4) &&
        visibleHeight(lastBox) >= lastBox.size.height - 1)
        labels.push_back({lastLabel, lastBox});
    return labels;
}
