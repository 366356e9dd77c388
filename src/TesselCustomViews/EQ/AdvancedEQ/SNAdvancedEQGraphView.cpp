/*
 * Extends the EQ graph with zoom, an overlay curve and a curve-following readout. When zoomed, the
 * graph is a window on a larger canvas, and a small overview shows the whole curve with a viewport
 * rectangle whose position gives the scroll offset. Curve data goes through one buffer:
 * prepareDataForDrawing writes frequencies, and plotData turns the magnitudes found there into
 * paths that drawRect paints. Both derive the buffer's layout from the current rectangles, which
 * must not change in between. At zoom 1 layout, sampling and plotting are left to the base class.
 */
#include "src/TesselCustomViews/EQ/AdvancedEQ/SNAdvancedEQGraphView.h"

#include "platform/base/UXDictionary.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXNumber.h"
#include "platform/graphics/UXColor.h"
#include "platform/graphics/UXGraphicsContext.h"
#include "platform/resources/UXBundle.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXTrackingArea.h"
#include "src/TesselCustomViews/EQ/EQGraphNotifications.h"

#include <algorithm>
#include <cmath>
#include <string>

// The static reference keeps the string alive, so the bare pointer handed out stays valid and is
// the same at each call.
UXString* RGBGraphViewCurveTrackingChangedNotification()
{
    static UXRef<UXString> name = UXStr("RGBGraphViewCurveTrackingChangedNotification");
    return name.get();
}

namespace {

constexpr const char* kStringsTable = "CustomTesselView";

// The axis mapping of the base graph over any span: linear, or one division per factor of the
// log base.
double mapLocation(const AxisSettings* axis, double origin, double span, float value)
{
    float min = axis->minValue();
    float base = axis->logBase();
    if (base == 0) {
        float fraction = (value - min) / (axis->maxValue() - min);
        return origin + static_cast<double>(fraction) * span;
    }
    // The grid lines cut the span into one division more than their count. With minimum 10, base
    // 10 and 3 lines, a span of 400 has divisions of 100; the value 1000 is two factors of 10
    // above the minimum and lands 200 from the origin.
    double division = span / (static_cast<double>(axis->gridLineCount()) + 1);
    // On a log axis a value of 0 gives minus infinity and a negative one gives NaN, so callers
    // that build paths test the result with isfinite.
    float ratio = value / min;
    return origin + (std::log(static_cast<double>(ratio)) / std::log(static_cast<double>(base))) * division;
}

// Replaces the "%@" placeholders in order; a translated format with fewer leaves the rest out,
// one with more gets empty texts.
std::string fillPlaceholders(std::string_view format, std::initializer_list<std::string_view> values)
{
    std::string out;
    auto next = values.begin();
    for (size_t i = 0; i < format.size(); ++i) {
        // A lone "%" at the end is copied as it is. "%@ Hz, %@ dB" with "100" and "3" becomes "100
        // Hz, 3 dB".
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == '@') {
            if (next != values.end())
                out += *next++;
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

UXRef<UXString> localized(const char* key)
{
    UXBundle* bundle = UXBundle::bundleForClass(SNAdvancedEQGraphView::staticClassName());
    // The keys are readable texts themselves, so without a bundle the key serves as the label.
    if (!bundle)
        return UXStr(key);
    return bundle->localizedString(key, {}, kStringsTable);
}

UXRef<UXGradient> makeCurveGradient()
{
    return UXGradient::gradientWithStartingColor(UXColor::colorWithDeviceRed(0.31, 0.37, 0.73, 1.0),
                                                 UXColor::colorWithDeviceRed(0.31, 0.37, 0.73, 0.2));
}

uint32_t wholeCount(double value)
{
    // NaN fails the first comparison and infinity the second, so both give 0. The upper limit
    // keeps the conversion within uint32_t, where a larger double would be undefined, and leaves
    // room for the records callers add.
    return value > 0 && std::isfinite(value) ? static_cast<uint32_t>(std::min(value, 1.0e6)) : 0;
}

} // namespace

SNAdvancedEQGraphView::~SNAdvancedEQGraphView() = default;

bool SNAdvancedEQGraphView::initWithFrame(UXRect frame)
{
    if (!OrvaneEQGraphView::initWithFrame(frame))
        return false;
    mZoomFactor = 1;
    return true;
}

// --- zoom ---------------------------------------------------------------------------------------

void SNAdvancedEQGraphView::zoomIn()
{
    if (mZoomFactor >= kMaxZoomFactor)
        return;
    // Doubling from 1 and halving back gives exact powers of two, so zoomOut ends on exactly 1,
    // the value the comparisons with 1 depend on.
    mZoomFactor *= 2;
    updateGraphFrame();
    setNeedsDisplay(true);
}

void SNAdvancedEQGraphView::zoomOut()
{
    if (mZoomFactor <= 1)
        return;
    mZoomFactor /= 2;
    updateGraphFrame();
    setNeedsDisplay(true);
}

void SNAdvancedEQGraphView::setActualSize()
{
    // Changes the factor alone; layout and drawing follow when updateGraphFrame and a redraw are
    // next requested.
    mZoomFactor = 1;
}

double SNAdvancedEQGraphView::activeWidth() const
{
    if (!zoomed())
        return OrvaneEQGraphView::activeWidth();
    UXRect gf = graphFrame();
    // Distance from the graph's left edge to the highest allowed frequency, as scrolled now. An
    // offset of 250.6 gives a width of 251; a negative one means that the frequency lies left of
    // the window.
    float offset = static_cast<float>(locationForXValue(xAxisSettings()->maxAllowedValue()) - gf.origin.x);
    double width = std::floor(offset) + 1;
    // Scrolled past the allowed maximum, or short of it: nothing, or the whole visible width.
    if (!(width > 0))
        return 0;
    return std::min(width, std::max(gf.size.width, 0.0) + 1);
}

double SNAdvancedEQGraphView::octaveWidthPixels() const
{
    return OrvaneEQGraphView::octaveWidthPixels() * mZoomFactor;
}

// Moves the viewport back inside the overview without resizing it: with an overview from 300 to
// 400, a 50-wide viewport at 370 would end at 420 and goes to 350. Testing one edge per axis is
// enough because the viewport is the overview divided by the zoom factor and so never larger. The
// stored centre is not touched here.
void SNAdvancedEQGraphView::checkViewportConstraints()
{
    UXRect& v = mViewPortRect;
    const UXRect& o = mOverviewRect;
    if (v.origin.x < o.origin.x)
        v.origin.x = o.origin.x;
    else if (UXMaxX(v) > UXMaxX(o))
        v.origin.x = UXMaxX(o) - v.size.width;
    if (v.origin.y < o.origin.y)
        v.origin.y = o.origin.y;
    else if (UXMaxY(v) > UXMaxY(o))
        v.origin.y = UXMaxY(o) - v.size.height;
}

void SNAdvancedEQGraphView::updateViewportCenter()
{
    mViewPortCenter = UXMakePoint(UXMidX(mViewPortRect), UXMidY(mViewPortRect));
}

void SNAdvancedEQGraphView::updateGraphFrame()
{
    if (!zoomed()) {
        OrvaneEQGraphView::updateGraphFrame();
    } else {
        // The graph rectangle itself is laid out as at zoom 1; activeWidth follows the viewport.
        OrvaneSNGraphView::updateGraphFrame();
        UXRect gf = graphFrame();
        // Keep the viewport's centre where it was relative to the overview.
        UXPoint c = UXMakePoint(0, 0.75);
        // A centre of (0, 0) stands for not placed yet. The default fractions (0, 0.75) then
        // apply, which at zoom 2, after clamping, show the left half and the upper half of the
        // canvas.
        if (mViewPortCenter.x != 0 || mViewPortCenter.y != 0) {
            double w = mOverviewRect.size.width, h = mOverviewRect.size.height;
            c.x = w > 0 ? (mViewPortCenter.x - mOverviewRect.origin.x) / w : 0;
            c.y = h > 0 ? (mViewPortCenter.y - mOverviewRect.origin.y) / h : 0.75;
        }
        double W = gf.size.width, H = gf.size.height;
        // The overview takes the top right corner at a quarter of the graph's width and height, a
        // ratio scrollOffset relies on. A 400 by 200 graph gets a 100 by 50 overview, and at zoom
        // 2 a 50 by 25 viewport.
        mOverviewRect = UXMakeRect(gf.origin.x + 0.75 * W, gf.origin.y + 0.75 * H, 0.25 * W, 0.25 * H);
        UXSize size = UXMakeSize(mOverviewRect.size.width / mZoomFactor, mOverviewRect.size.height / mZoomFactor);
        mViewPortCenter = UXMakePoint(mOverviewRect.origin.x + mOverviewRect.size.width * c.x,
                                      mOverviewRect.origin.y + mOverviewRect.size.height * c.y);
        mViewPortRect = UXMakeRect(mViewPortCenter.x - size.width / 2, mViewPortCenter.y - size.height / 2,
                                   size.width, size.height);
        // The clamp moves only the rectangle, not the centre. Zooming out near an edge and in
        // again therefore returns to the same spot.
        checkViewportConstraints();
        // Posted once the viewport is final, so that observers asking for positions get those of
        // the new layout.
        UXNotificationCenter::defaultCenter()->postNotificationName(EQV_GraphSizeChangedNotification(), this);
        updateControls();
        setNeedsDisplayInRect(gf);
    }
    // The overlay path is stored in view coordinates, so a resize, zoom or scroll makes it out of
    // date.
    if (mDrawOverlayCurve && mOverlayCurveData && mDataSize > 0)
        updateOverlayCurve();
}

void SNAdvancedEQGraphView::updateControls()
{
    // Strong references are collected first, so the loop below does not depend on the control list
    // staying unchanged while the controls update.
    std::vector<UXRef<FilterControl>> controls;
    for (int64_t i = 0; i < numControls(); ++i)
        controls.push_back(controlAtIndex(static_cast<uint64_t>(i)));
    for (const UXRef<FilterControl>& control : controls)
        control->update();
}

// --- mapping ------------------------------------------------------------------------------------

UXPoint SNAdvancedEQGraphView::scrollOffset() const
{
    // The canvas is the graph times the zoom factor and the overview a quarter of the graph, so
    // one overview point is zoom * 4 canvas points. At zoom 2 a viewport 25 points from the
    // overview's left edge scrolls the canvas by 200.
    double factor = mZoomFactor * 4;
    return UXMakePoint((mViewPortRect.origin.x - mOverviewRect.origin.x) * factor,
                       (mViewPortRect.origin.y - mOverviewRect.origin.y) * factor);
}

double SNAdvancedEQGraphView::locationForXValue(float value, bool inOverview) const
{
    if (inOverview)
        return mapLocation(xAxisSettings(), mOverviewRect.origin.x, mOverviewRect.size.width, value);
    UXRect gf = graphFrame();
    // Maps onto the whole canvas first, then shifts by the scroll to get a view position. At zoom
    // 2 on a 400-wide graph, the middle of the axis is at 400 on the canvas, and with a scroll of
    // 200 it shows 200 from the left edge.
    double x = mapLocation(xAxisSettings(), gf.origin.x, gf.size.width * mZoomFactor, value);
    if (zoomed())
        x -= scrollOffset().x;
    return x;
}

double SNAdvancedEQGraphView::locationForYValue(float value, bool inOverview) const
{
    if (inOverview)
        return mapLocation(yAxisSettings(), mOverviewRect.origin.y, mOverviewRect.size.height, value);
    UXRect gf = graphFrame();
    double y = mapLocation(yAxisSettings(), gf.origin.y, gf.size.height * mZoomFactor, value);
    if (zoomed())
        y -= scrollOffset().y;
    return y;
}

// Takes a canvas location, not a view location: when zoomed, callers add scrollOffset first, so
// this undoes locationForXValue only after that shift. Locations outside the span give the axis
// ends.
float SNAdvancedEQGraphView::valueForXLocation(double location, bool inOverview) const
{
    AxisSettings* axis = xAxisSettings();
    double d = location - (inOverview ? mOverviewRect.origin.x : graphFrame().origin.x);
    double span = inOverview ? mOverviewRect.size.width : graphFrame().size.width * mZoomFactor;
    if (d <= 0)
        return axis->minValue();
    if (d >= span)
        return axis->maxValue();
    // Position becomes a fractional grid index: at zoom 2 a 400-wide graph with 3 lines has cells
    // of 200, so 300 from the origin is index 1.5.
    float cell = static_cast<float>(span / (static_cast<double>(axis->gridLineCount()) + 1));
    return valueAtXGridIndex(static_cast<float>(d) / cell);
}

// Vertical counterpart of valueForXLocation, with the same rule: a zoomed caller passes a canvas
// location, scroll included.
float SNAdvancedEQGraphView::valueForYLocation(double location, bool inOverview) const
{
    AxisSettings* axis = yAxisSettings();
    double d = location - (inOverview ? mOverviewRect.origin.y : graphFrame().origin.y);
    double span = inOverview ? mOverviewRect.size.height : graphFrame().size.height * mZoomFactor;
    if (d <= 0)
        return axis->minValue();
    if (d >= span)
        return axis->maxValue();
    float cell = static_cast<float>(span / (static_cast<double>(axis->gridLineCount()) + 1));
    return valueAtYGridIndex(static_cast<float>(d) / cell);
}

// --- curve --------------------------------------------------------------------------------------

SNAdvancedEQGraphView::Layout SNAdvancedEQGraphView::samplingLayout() const
{
    // Splits the one response buffer into overview records at the front and main curve records
    // after them. Negative sizes count as 0, so an overly small view still gets a valid layout.
    double ow = std::max(mOverviewRect.size.width, 0.0);
    double width = std::max(graphFrame().size.width, 0.0);
    Layout layout{};
    layout.overviewStep = 3;
    // One record every 3 points, plus two so that the last reaches or passes the right edge: a
    // width of 100 gives 34 + 2 = 36 records, the last at 105.
    uint32_t n = wholeCount(std::ceil(ow / 3)) + 2;
    if (n > kMaxOverviewRecords) {
        // Too many records for the overview's share: the step grows to the whole number that fits.
        // Dividing by the limit less 2 leaves room for the two extra records.
        layout.overviewStep = std::ceil(ow / (kMaxOverviewRecords - 2));
        n = wholeCount(std::ceil(ow / layout.overviewStep)) + 2;
    }
    layout.overviewCount = n;
    // The main curve gets what the overview leaves. This is unsigned arithmetic, so the bin count
    // has to exceed the overview limit by more than 2 for the step below to work.
    uint32_t r = kSNFrequencyResponseBinCount - n;
    layout.mainStep = 3;
    uint32_t m = wholeCount(std::ceil(width / 3)) + 2;
    if (m > r) {
        layout.mainStep = std::ceil(width / (r - 2));
        m = wholeCount(std::ceil(width / layout.mainStep)) + 2;
    }
    layout.mainEnd = std::min<uint32_t>(n + m, kSNFrequencyResponseBinCount);
    return layout;
}

SoundNodeFrequencyResponseBin* SNAdvancedEQGraphView::prepareDataForDrawing(SoundNodeFrequencyResponseBin* buffer)
{
    if (mZoomFactor == 1 || !buffer)
        return OrvaneEQGraphView::prepareDataForDrawing(buffer);
    Layout layout = samplingLayout();
    // Index of the first main curve record; those before it belong to the overview.
    mViewDataIndex = layout.overviewCount;
    float maxValue = xAxisSettings()->maxValue();
    auto capped = [maxValue](float frequency) {
        if (frequency > maxValue)
            frequency = maxValue;
        // A unit is never asked for a frequency that is not a number.
        if (!std::isfinite(frequency))
            frequency = std::isfinite(maxValue) ? maxValue : 0;
        return frequency;
    };
    double overviewRight = UXMaxX(mOverviewRect);
    for (uint32_t i = 0; i < layout.overviewCount; ++i) {
        double x = mOverviewRect.origin.x + i * layout.overviewStep;
        // The extra records lie beyond the overview's right edge and ask for the axis maximum.
        buffer[i].mFrequency = x > overviewRight ? maxValue : capped(valueForXLocation(x, true));
    }
    UXRect gf = graphFrame();
    // valueForXLocation expects canvas positions, so sampling starts at the scroll offset and
    // covers one graph width, the visible part alone.
    double canvasLeft = gf.origin.x + scrollOffset().x;
    double canvasRight = canvasLeft + std::max(gf.size.width, 0.0);
    for (uint32_t k = layout.overviewCount; k < layout.mainEnd; ++k) {
        double x = canvasLeft + (k - layout.overviewCount) * layout.mainStep;
        buffer[k].mFrequency = capped(valueForXLocation(std::min(x, canvasRight)));
    }
    // A frequency of -1 after the last record marks the end. When the layout fills the buffer
    // there is no room for the mark and none is written.
    if (layout.mainEnd < kSNFrequencyResponseBinCount)
        buffer[layout.mainEnd].mFrequency = -1.0;
    return buffer;
}

// Builds a closed shape: from the area's lower left corner along the curve, down to the bottom
// edge and back. Records first to end - 1 are taken to lie step apart from the left edge, as
// samplingLayout placed them; their frequencies are not read. It serves both the overview and the
// main curve, with inOverview choosing the mapping.
void SNAdvancedEQGraphView::walkCurve(UXBezierPath* path, const SoundNodeFrequencyResponseBin* buffer, uint32_t first,
                                      uint32_t end, UXRect area, double step, bool inOverview)
{
    double x0 = area.origin.x;
    double width = std::max(area.size.width, 0.0);
    double bottom = area.origin.y;
    double top = UXMaxY(area);
    double xMax = locationForXValue(xAxisSettings()->maxAllowedValue(), inOverview);
    bool stopAtMaxAllowed = plotActiveRangeOnly() && std::isfinite(xMax);
    double endX = x0 + width;
    // When scrolled, the allowed maximum may lie outside the area on either side, so the end is
    // held within it. The width was kept at 0 or more above because clamp needs ordered limits.
    if (stopAtMaxAllowed)
        endX = std::clamp(xMax, x0, x0 + width);
    float minValue = yAxisSettings()->minValue();
    float maxValue = yAxisSettings()->maxValue();

    path->moveToPoint(area.origin);
    double x = x0;
    double previousY = 0;
    bool pending = false;
    for (uint32_t i = first; i < end; ++i) {
        float m = static_cast<float>(buffer[i].mMagnitude);
        double y;
        // NaN compares false with everything, so it needs its own test to end up on the bottom
        // edge.
        if (std::isnan(m) || m < minValue)
            y = bottom;
        else if (m > maxValue)
            y = top;
        else
            y = locationForYValue(m, inOverview);
        if (!std::isfinite(y))
            y = bottom;
        // Flat stretches are reduced to their two ends. With heights 50, 50, 50, 60 at x 0, 3, 6,
        // 9 the points at 3 and 6 are held back; at 9 the path gets (6, 50) and then (9, 60).
        if (std::fabs(static_cast<float>(previousY - y)) < 0.2f) {
            pending = true;
        } else {
            if (pending)
                path->lineToPoint(UXMakePoint(x - step, previousY));
            path->lineToPoint(UXMakePoint(x, y));
            pending = false;
        }
        previousY = y;
        x += step;
        // x is already the next record's position here, so the walk stops before drawing a point
        // beyond the area or the allowed maximum.
        if (x > x0 + width || (stopAtMaxAllowed && x >= xMax)) {
            x = endX;
            break;
        }
    }
    x = std::min(x, endX);
    // A flat stretch still open at the end is drawn out to the final x before the path drops to
    // the bottom.
    if (pending)
        path->lineToPoint(UXMakePoint(x, previousY));
    path->lineToPoint(UXMakePoint(x, bottom));
    path->closePath();
}

void SNAdvancedEQGraphView::plotData(const SoundNodeFrequencyResponseBin* buffer)
{
    if (mZoomFactor == 1 || !buffer) {
        OrvaneEQGraphView::plotData(buffer);
        return;
    }
    // The base's gradient is asked for by qualified name: the override below returns
    // mZoomedCurveGradient while zoomed, which is still empty at this point.
    if (!mZoomedCurveGradient)
        mZoomedCurveGradient = OrvaneEQGraphView::curveGradient() ? UXRef<UXGradient>(OrvaneEQGraphView::curveGradient())
                                                                   : makeCurveGradient();
    Layout layout = samplingLayout();
    mOverviewPath = UXBezierPath::bezierPath();
    walkCurve(mOverviewPath, buffer, 0, std::min(layout.overviewCount, kMaxOverviewRecords), mOverviewRect,
              layout.overviewStep, true);
    mZoomedCurvePath = UXBezierPath::bezierPath();
    // Starts where the overview's records end, so the two curves never share a record.
    walkCurve(mZoomedCurvePath, buffer, layout.overviewCount, layout.mainEnd, graphFrame(), layout.mainStep, false);
    setNeedsDisplayInRect(graphFrame());
}

UXBezierPath* SNAdvancedEQGraphView::curvePath() const
{
    return zoomed() ? mZoomedCurvePath.get() : OrvaneEQGraphView::curvePath();
}

UXGradient* SNAdvancedEQGraphView::curveGradient() const
{
    return zoomed() ? mZoomedCurveGradient.get() : OrvaneEQGraphView::curveGradient();
}

SoundNodeFrequencyResponseBin* SNAdvancedEQGraphView::prepareCurveForExport(SoundNodeFrequencyResponseBin* buffer)
{
    if (!buffer)
        return buffer;
    UXRect gf = graphFrame();
    float maxValue = xAxisSettings()->maxValue();
    for (uint32_t i = 0; i < kSNFrequencyResponseBinCount; ++i) {
        // The unzoomed mapping: the file always holds the whole response.
        double x = gf.origin.x + i * gf.size.width / kSNFrequencyResponseBinCount;
        // Frequencies are rounded down to whole numbers, so neighbouring bins at the low end of a
        // log axis can ask for the same one.
        float frequency = std::floor(OrvaneEQGraphView::valueForXLocation(x));
        if (frequency > maxValue || !std::isfinite(frequency))
            frequency = maxValue;
        buffer[i].mFrequency = frequency;
    }
    return buffer;
}

// --- overlay ------------------------------------------------------------------------------------

void SNAdvancedEQGraphView::setOverlayData(SoundNodeFrequencyResponseBin* data, uint32_t dataSize)
{
    // The view takes ownership of the buffer and lets go of the previous one, so the caller must
    // not free it. The path is not rebuilt here; updateOverlayCurve does that.
    mOverlayCurveData.reset(data);
    mDataSize = data ? dataSize : 0;
}

void SNAdvancedEQGraphView::setDrawOverlayCurve(bool flag)
{
    if (flag == mDrawOverlayCurve)
        return;
    mDrawOverlayCurve = flag;
    // The path is built on switching on; switching off keeps it, as drawRect tests the flag.
    if (flag)
        updateOverlayCurve();
    setNeedsDisplayInRect(graphFrame());
}

void SNAdvancedEQGraphView::updateOverlayCurve()
{
    if (!mOverlayGradient)
        mOverlayGradient = UXGradient::gradientWithStartingColor(UXColor::colorWithDeviceRed(1.0, 0.67, 0.2, 0.2),
                                                                 UXColor::colorWithDeviceRed(1.0, 0.67, 0.2, 1.0));
    UXRect gf = graphFrame();
    double left = gf.origin.x, right = UXMaxX(gf), top = UXMaxY(gf);
    mOverlayPath = UXBezierPath::bezierPath();
    // Starts and ends on the top edge, so the closed shape is the area above the curve, unlike the
    // main curve's, which is filled down to the bottom.
    mOverlayPath->moveToPoint(UXMakePoint(left, top));
    double xMax = locationForXValue(xAxisSettings()->maxAllowedValue());
    bool activeOnly = plotActiveRangeOnly();
    float yMin = yAxisSettings()->minValue();
    float yMax = yAxisSettings()->maxValue();
    double lastX = left;
    double lastY = 0;
    const SoundNodeFrequencyResponseBin* data = mOverlayCurveData.get();
    for (uint32_t i = 0; data && i < mDataSize; ++i) {
        double x = locationForXValue(static_cast<float>(data[i].mFrequency), false);
        if (!std::isfinite(x))
            continue; // a frequency the axis cannot place (0 or negative on a log axis)
        // Records closer than 3 points to the last one drawn are skipped. The first is always
        // taken and placed on the left edge, whatever its frequency.
        if (i == 0 || x >= lastX + 3) {
            float m = static_cast<float>(data[i].mMagnitude);
            // A magnitude below the axis minimum, or NaN, passes neither test below and repeats
            // the previous height.
            double y = lastY;
            if (m > yMax)
                y = top;
            else if (m >= yMin)
                y = locationForYValue(m, false);
            if (!std::isfinite(y))
                y = lastY;
            if (i == 0) {
                mOverlayPath->lineToPoint(UXMakePoint(left, y));
            } else {
                mOverlayPath->lineToPoint(UXMakePoint(x, y));
                lastX = x;
            }
            lastY = y;
        }
        // Ends the walk at the first record beyond the right edge or, with only the active range
        // plotted, at the allowed maximum.
        if (i > 0 && (x > right || (activeOnly && x >= xMax))) {
            lastX = right;
            break;
        }
    }
    if (activeOnly && lastX > xMax)
        mOverlayPath->lineToPoint(UXMakePoint(xMax, lastY));
    mOverlayPath->lineToPoint(UXMakePoint(lastX, top));
    mOverlayPath->closePath();
    setNeedsDisplayInRect(gf);
}

// --- drawing ------------------------------------------------------------------------------------

void SNAdvancedEQGraphView::drawRect(UXRect dirtyRect)
{
    UXGraphicsContext* context = UXGraphicsContext::currentContext();
    UXRect gf = graphFrame();
    // The base's drawing, through the zoomed mapping, curve and gradient when zoomed.
    OrvaneEQGraphView::drawRect(dirtyRect);
    if (!context)
        return;
    UXBezierPath* curve = curvePath();
    // Needs both the feature switched on and the pointer inside the graph. The clip keeps the
    // curve and the vertical tracking line within the graph, and restoring the state lifts it for
    // the drawing that follows.
    if (mCurveFollowingEnabled && mShowCurve) {
        curveDrawnOtherwise();
        context->saveGraphicsState();
        UXBezierPath::clipRect(gf);
        if (curve) {
            UXColor::whiteColor()->setStroke();
            curve->stroke();
        }
        UXColor::yellowColor()->setStroke();
        UXBezierPath::strokeLineFromPoint(UXMakePoint(mTrackingPoint.x, gf.origin.y),
                                          UXMakePoint(mTrackingPoint.x, UXMaxY(gf)));
        context->restoreGraphicsState();
    }
    if (mDrawOverlayCurve && mOverlayGradient && mOverlayPath) {
        context->saveGraphicsState();
        // The path is used as a clip, so the gradient is laid out over the whole graph rectangle
        // and shows only inside the shape.
        mOverlayPath->addClip();
        mOverlayGradient->drawInRect(gf, -90);
        context->restoreGraphicsState();
    }
    // Drawn last, so that the overview and its viewport lie on top of the curves they overlap in
    // the corner.
    if (zoomed()) {
        UXColor::colorWithDeviceWhite(0, 0.5)->setFill();
        UXBezierPath::fillRect(mOverviewRect);
        if (mZoomedCurveGradient && mOverviewPath) {
            context->saveGraphicsState();
            mOverviewPath->addClip();
            mZoomedCurveGradient->drawInRect(mOverviewRect, -90);
            context->restoreGraphicsState();
        }
        UXColor* border = graphBorderColor() ? graphBorderColor() : UXColor::lightGrayColor();
        border->setStroke();
        UXBezierPath::strokeRect(mOverviewRect);
        (mMouseInOverview ? UXColor::yellowColor() : UXColor::whiteColor())->setStroke();
        UXBezierPath::strokeRect(mViewPortRect);
    }
}

// --- curve following ----------------------------------------------------------------------------

void SNAdvancedEQGraphView::setCurveFollowingEnabled(bool flag)
{
    if (flag == mCurveFollowingEnabled)
        return;
    if (flag) {
        UXRef<UXTrackingArea> area = UXTrackingArea::trackingArea(graphFrame(), kCurveTrackingOptions, this, nullptr);
        addTrackingArea(area);
    } else {
        // Works on a copy of the list, since removing areas changes the view's own.
        std::vector<UXRef<UXTrackingArea>> areas = trackingAreas();
        for (const UXRef<UXTrackingArea>& area : areas)
            removeTrackingArea(area);
        // With the tracking area gone no exit event is due to clear this, so the tracking line
        // would stay.
        mShowCurve = false;
    }
    mCurveFollowingEnabled = flag;
}

void SNAdvancedEQGraphView::mouseEntered(UXEvent* event)
{
    mShowCurve = true;
    mouseMoved(event);
}

void SNAdvancedEQGraphView::mouseMoved(UXEvent* event)
{
    if (!event)
        return;
    // Kept in view coordinates, without the scroll, because drawRect draws the tracking line
    // directly at this x.
    mTrackingPoint = convertPointFromView(event->locationInWindow(), nullptr);
    updateCurveLabelForLocation(mTrackingPoint);
    setNeedsDisplayInRect(graphFrame());
}

void SNAdvancedEQGraphView::mouseExited(UXEvent*)
{
    mShowCurve = false;
    setNeedsDisplayInRect(graphFrame());
    if (mCurveFollowingLabel)
        mCurveFollowingLabel->setStringValue("");
}

// The view knows the frequency under the pointer but not the gain, so it only posts the frequency.
// Whoever observes this can hand both back through updateCurveLabelForFreqValue, which writes the
// label.
void SNAdvancedEQGraphView::updateCurveLabelForLocation(UXPoint point)
{
    // The frequency under the pointer: on the canvas when zoomed.
    float frequency = valueForXLocation(point.x + (zoomed() ? scrollOffset().x : 0), false);
    UXRef<UXDictionary> info = UXDictionary::dictionaryWithEntries(
        {{UXStr(kRGBGraphViewCurveTrackingFreqKey), UXNumber::numberWithFloat(frequency)}});
    UXNotificationCenter::defaultCenter()->postNotificationName(RGBGraphViewCurveTrackingChangedNotification(), this,
                                                                info);
}

void SNAdvancedEQGraphView::updateCurveLabelForFreqValue(float frequency, float gain)
{
    if (!mCurveFollowingLabel)
        return;
    UXRef<UXString> format = localized("%@ Hz, %@ dB");
    UXRef<UXString> f = stringForXValue(frequency);
    UXRef<UXString> g = stringForYValue(gain);
    // The values go in as frequency, then gain, so a translated format has to keep that order.
    mCurveFollowingLabel->setStringValue(fillPlaceholders(format->view(), {f->view(), g->view()}));
}

UXView* SNAdvancedEQGraphView::hitTest(UXPoint point)
{
    // A hit on a subview is answered with this view too, so mouse events over the graph come here.
    return OrvaneEQGraphView::hitTest(point) ? this : nullptr;
}

// --- events -------------------------------------------------------------------------------------

UXPoint SNAdvancedEQGraphView::translateEventPoint(UXEvent* event) const
{
    // Gives the pointer's place on the canvas: with a scroll of 200, a click at view x 50 becomes
    // 250. A null event gives (0, 0).
    if (!event)
        return UXMakePoint(0, 0);
    UXPoint p = convertPointFromView(event->locationInWindow(), nullptr);
    UXPoint offset = canvasOffset();
    return UXMakePoint(p.x + offset.x, p.y + offset.y);
}

UXPoint SNAdvancedEQGraphView::canvasOffset() const
{
    // The overview does not scroll with the canvas, so no offset applies while it is being
    // dragged.
    return zoomed() && !mMouseInOverview ? scrollOffset() : UXMakePoint(0, 0);
}

void SNAdvancedEQGraphView::mouseDown(UXEvent* event)
{
    if (!event)
        return;
    UXPoint p = convertPointFromView(event->locationInWindow(), nullptr);
    // Stored before the branch so that the first overview drag measures its movement from here.
    mLastMousePoint = p;
    // The overview takes clicks only while it is shown.
    if (!zoomed() || !UXPointInRect(p, mOverviewRect)) {
        OrvaneEQGraphView::mouseDown(event);
        return;
    }
    // A press outside the viewport centres it on the pointer; one inside leaves it in place, so a
    // drag starts without a jump.
    if (!UXPointInRect(p, mViewPortRect)) {
        mViewPortRect.origin = UXMakePoint(p.x - mViewPortRect.size.width / 2, p.y - mViewPortRect.size.height / 2);
        checkViewportConstraints();
        // Must follow the clamp: updateGraphFrame rebuilds the viewport from this centre, which
        // has to be that of the corrected rectangle.
        updateViewportCenter();
        // The curve is re-sampled only at the next drag, but the band controls follow the new
        // mapping at once, so that they are picked where the drags will put them.
        updateControls();
    }
    mMouseInOverview = true;
    setNeedsDisplayInRect(graphFrame());
}

void SNAdvancedEQGraphView::mouseDragged(UXEvent* event)
{
    // The press decides who owns the drag: one begun in the overview stays there even when the
    // pointer leaves it.
    if (!mMouseInOverview) {
        OrvaneEQGraphView::mouseDragged(event);
        return;
    }
    if (!event)
        return;
    UXPoint p = convertPointFromView(event->locationInWindow(), nullptr);
    if (p.x == mLastMousePoint.x && p.y == mLastMousePoint.y)
        return;
    mViewPortRect.origin.x += p.x - mLastMousePoint.x;
    mViewPortRect.origin.y += p.y - mLastMousePoint.y;
    checkViewportConstraints();
    // Without this the move would be lost, as updateGraphFrame below places the viewport from the
    // stored centre.
    updateViewportCenter();
    // Advances even when the viewport was held at an edge, so it moves again as soon as the
    // pointer turns back.
    mLastMousePoint = p;
    updateGraphFrame();
    setNeedsDisplayInRect(graphFrame());
}

void SNAdvancedEQGraphView::mouseUp(UXEvent* event)
{
    if (!mMouseInOverview) {
        OrvaneEQGraphView::mouseUp(event);
        return;
    }
    mMouseInOverview = false;
    // The negative inset grows the rectangle by a point on each side, to take in the outlines
    // drawn on its edge; the viewport's goes from yellow back to white.
    setNeedsDisplayInRect(UXInsetRect(mOverviewRect, -1, -1));
}
