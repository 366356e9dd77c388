/*
 * Draws a filled response curve with draggable controls on top, and carries parameter changes
 * between those controls and the outside. prepareDataForDrawing() writes the frequencies to ask
 * for; once the magnitudes are filled in, plotData() turns the same buffer into the closed path
 * that drawRect() fills. Both derive their spacing from the graph width, so it must not change
 * between the two calls. mControlList holds the controls, and mParamCache leads from a parameter
 * id to its control. Mouse events choose and move the control at mActivePointIndex; changes made
 * by controls go out as notifications, while others are handed to the matching control.
 */
#include "src/TesselCustomViews/EQ/OrvaneEQGraphView.h"

#include "platform/base/UXDictionary.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXNumber.h"
#include "platform/graphics/UXColor.h"
#include "platform/graphics/UXGraphicsContext.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/ui/UXEvent.h"
#include "src/TesselCustomViews/EQ/EQGraphNotifications.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

UXRect unionOf(UXRect a, UXRect b)
{
    // A control with empty bounds adds nothing to the area to redraw, so the first rectangle is
    // returned as it is.
    if (UXIsEmptyRect(b))
        return a;
    return UXUnionRect(a, b);
}

} // namespace

// The timer and the notification center both deal with this object from outside, so both ties are
// cut before its members go away.
OrvaneEQGraphView::~OrvaneEQGraphView()
{
    stopToolTipTimer();
    UXNotificationCenter::defaultCenter()->removeObserver(this);
}

bool OrvaneEQGraphView::initWithFrame(UXRect frame)
{
    if (!OrvaneSNGraphView::initWithFrame(frame))
        return false;
    // An index of -1 means that no control is active; activeControl() then returns null.
    mActivePointIndex = -1;
    mCurrentPart = kFilterPartNone;
    UXRef<UXColor> reference = UXColor::colorWithDeviceRed(1.0, 1.0, 0.7, 0.5);
    xAxisSettings()->setPointReferenceLineColor(reference);
    yAxisSettings()->setPointReferenceLineColor(reference);
    return true;
}

void OrvaneEQGraphView::cleanup()
{
    stopToolTipTimer();
    if (FilterControl* active = activeControl())
        active->removeTooltip();
    // From here on startToolTipTimer() does nothing, so a late mouse up or end of text editing
    // cannot arm a new timer. viewDidMoveToWindow() lifts the block once the view is in a window
    // again.
    mCleanedUp = true;
    OrvaneSNGraphView::cleanup();
}

void OrvaneEQGraphView::viewDidMoveToWindow()
{
    OrvaneSNGraphView::viewDidMoveToWindow();
    if (window())
        mCleanedUp = false;
}

// --- curve --------------------------------------------------------------------------------------

OrvaneEQGraphView::Sampling OrvaneEQGraphView::samplingForWidth(double width)
{
    // A negative, infinite or not-a-number width counts as 0, which still gives two samples.
    // Otherwise samples lie 3 units apart, with enough of them to reach the right edge and one to
    // spare: a width of 300 gives 100 + 2 = 102 samples, at offsets 0 to 303.
    double w = std::isfinite(width) && width > 0 ? width : 0;
    double a = std::ceil(w / 3);
    if (a + 2 <= kSNFrequencyResponseBinCount)
        return {3, static_cast<uint32_t>(a) + 2};
    // Too wide for a spacing of 3: all bins are used and the step grows to a whole number that
    // still spans the width. This step is at least 4, because the branch is reached only when
    // width / 3 exceeds the bin count less 2. plotData() relies on that when it tells the two
    // cases apart by step == 3.
    return {std::ceil(w / (kSNFrequencyResponseBinCount - 2)), kSNFrequencyResponseBinCount};
}

// Fills in only the frequencies, one for each sample position from samplingForWidth(). The buffer
// needs room for kSNFrequencyResponseBinCount entries, since a wide graph uses them all. A null
// buffer is handed straight back.
SoundNodeFrequencyResponseBin* OrvaneEQGraphView::prepareDataForDrawing(SoundNodeFrequencyResponseBin* buffer)
{
    if (!buffer)
        return buffer;
    UXRect gf = graphFrame();
    double width = std::max(gf.size.width, 0.0);
    double x0 = gf.origin.x;
    Sampling sampling = samplingForWidth(width);
    float maxValue = xAxisSettings()->maxValue();
    for (uint32_t i = 0; i < sampling.count; ++i) {
        double x = x0 + i * sampling.step;
        float frequency = maxValue;
        // Samples past the right edge ask for the axis maximum instead of a location outside the
        // graph. With a width of 300 the last sample, at offset 303, takes this path.
        if (x <= x0 + width) {
            frequency = valueForXLocation(x);
            if (frequency > maxValue)
                frequency = maxValue;
        }
        // A unit is never asked for a frequency that is not a number.
        if (!std::isfinite(frequency))
            frequency = std::isfinite(maxValue) ? maxValue : 0;
        buffer[i].mFrequency = frequency;
    }
    // A negative frequency marks the end of the list. When every bin is in use there is no room
    // for the mark, and the array size itself is the end.
    if (sampling.count < kSNFrequencyResponseBinCount)
        buffer[sampling.count].mFrequency = -1.0;
    return buffer;
}

// Builds the outline from the bottom left corner, along the curve and down to the bottom edge,
// then marks only the changed part for redrawing. The buffer must be the one prepared for the
// current graph width, because x positions are counted up from the step and not read back from the
// bins.
void OrvaneEQGraphView::plotData(const SoundNodeFrequencyResponseBin* buffer)
{
    if (!buffer)
        return;
    UXRect gf = graphFrame();
    double width = std::max(gf.size.width, 0.0);
    double x0 = gf.origin.x;
    double bottom = gf.origin.y;
    double top = UXMaxY(gf);
    Sampling sampling = samplingForWidth(width);
    // At a spacing of 3 the last prepared sample lies beyond the right edge and is left out: of
    // 102 samples for a width of 300, indexes 0 to 100 are used, and index 100 falls exactly on
    // the edge.
    uint32_t limit = sampling.step == 3 ? sampling.count - 1 : kSNFrequencyResponseBinCount;
    double step = sampling.step;

    // Created once and then kept, as drawRect() compares this pointer to tell whether the standard
    // curve was drawn.
    if (!mCurveGradient)
        mCurveGradient = UXGradient::gradientWithStartingColor(UXColor::colorWithDeviceRed(0.31, 0.37, 0.73, 1.0),
                                                               UXColor::colorWithDeviceRed(0.31, 0.37, 0.73, 0.2));
    std::vector<UXPoint> points{gf.origin};
    double xMax = locationForXValue(xAxisSettings()->maxAllowedValue());
    bool stopAtMaxAllowed = mPlotActiveRangeOnly && std::isfinite(xMax);
    // The curve ends at the frame's right edge, or at the maximum allowed value when only the
    // active range is plotted.
    double endX = x0 + width;
    // The clamp keeps the end inside the frame even when the maximum allowed value lies to the
    // left or right of the visible range.
    if (stopAtMaxAllowed)
        endX = std::clamp(xMax, x0, x0 + width);

    float minValue = yAxisSettings()->minValue();
    float maxValue = yAxisSettings()->maxValue();
    double x = x0;
    double previousY = 0;
    bool pending = false;
    for (uint32_t i = 0; i < limit; ++i) {
        float m = static_cast<float>(buffer[i].mMagnitude);
        double y;
        if (std::isnan(m) || m < minValue)
            y = bottom; // no answer draws as a gap down to the bottom edge
        else if (m > maxValue)
            y = top;
        else
            y = locationForYValue(m);
        if (!std::isfinite(y))
            y = bottom;
        // Neighbouring samples less than 0.2 apart add no vertex of their own. The run is only
        // remembered in pending, which keeps the path short where the curve is flat.
        if (std::fabs(static_cast<float>(previousY - y)) < 0.2f) {
            pending = true;
        } else {
            // Closes a flat run at its last sample before the curve leaves it. For heights 10, 50,
            // 50, 50, 80 the vertices are 10, the first 50, the last 50 and 80; without the last
            // 50 the line would slope from the first 50 straight to 80.
            if (pending)
                points.push_back(UXMakePoint(x - step, previousY));
            points.push_back(UXMakePoint(x, y));
            pending = false;
        }
        previousY = y;
        x += step;
        // The step rarely lands exactly on the end. At a width of 301 the sample at 300 is
        // followed by x = 303, so x is pulled back to 301 and the last height is carried there if
        // a flat run is open.
        if (x > x0 + width || (stopAtMaxAllowed && x >= xMax)) {
            x = endX;
            break;
        }
    }
    x = std::min(x, endX);
    if (pending)
        points.push_back(UXMakePoint(x, previousY));
    // Drops to the bottom edge so that closePath() runs along the bottom and the area under the
    // curve can be filled.
    points.push_back(UXMakePoint(x, bottom));

    mCurvePath = UXBezierPath::bezierPath();
    mCurvePath->moveToPoint(points.front());
    for (size_t i = 1; i < points.size(); ++i)
        mCurvePath->lineToPoint(points[i]);
    mCurvePath->closePath();
    // What the graph shows is the last curve, or marked for redrawing up to it: only the part
    // that moved needs drawing, else the whole rectangle the curve is filled in.
    const bool follows = mShownCurve == CurveShown::Plotted && UXEqualRects(mCurveFrame, gf) &&
                         UXEqualRects(mShownFillRect, curveFillRect());
    // The comparison needs the previous outline and frame, so it has to come before mCurvePoints
    // and mCurveFrame are overwritten below.
    const UXRect changed = follows ? changedCurveArea(mCurvePoints, points, curveFillRect()) : gf;
    mCurvePoints = std::move(points);
    mCurveFrame = gf;
    if (!UXIsEmptyRect(changed))
        setNeedsDisplayInRect(UXIntersectionRect(changed, gf));
}

// Gives the area the gradient fills and the frame is drawn around. It can change while
// graphFrame() stays the same, when the clipping setting or the active width changes, so
// plotData() compares it separately.
UXRect OrvaneEQGraphView::curveFillRect() const
{
    UXRect r = graphFrame();
    if (xAxisSettings()->clipDisplayToMaxAllowed())
        r.size.width = activeWidth();
    return r;
}

// Compares two outlines from both ends and returns the band of rows in which they differ, as wide
// as the fill. Identical outlines give an empty rectangle. Vertices are compared exactly, so even
// a tiny move counts as a change.
UXRect OrvaneEQGraphView::changedCurveArea(const std::vector<UXPoint>& before, const std::vector<UXPoint>& after,
                                           UXRect fill)
{
    auto same = [](UXPoint a, UXPoint b) { return a.x == b.x && a.y == b.y; };
    const size_t shorter = std::min(before.size(), after.size());
    size_t head = 0;
    while (head < shorter && same(before[head], after[head]))
        ++head;
    if (head == shorter && before.size() == after.size())
        return UXZeroRect;
    // The tail may not reach back into the matched head. Going from A, B, C to A, B, B, C the head
    // is 2 and the tail stops at 1; without the limit B would be matched from both sides.
    size_t tail = 0;
    while (tail < shorter - head && same(before[before.size() - 1 - tail], after[after.size() - 1 - tail]))
        ++tail;
    // The outline's edges that differ run between the last vertex before the change and the
    // first after it; where the change reaches either end of the list, the closing edge along
    // the bottom changed too. Cairo rasterises a row of pixels as a whole (how, and so how it
    // rounds, depends on every edge in it), so the rows those edges cross are redrawn across the
    // fill; the other rows meet the same edges as before.
    double x0 = std::numeric_limits<double>::infinity(), y0 = x0, x1 = -x0, y1 = -x0;
    auto include = [&](const std::vector<UXPoint>& points, size_t first, size_t last) {
        for (size_t i = first; i <= last && i < points.size(); ++i) {
            x0 = std::min(x0, points[i].x);
            x1 = std::max(x1, points[i].x);
            y0 = std::min(y0, points[i].y);
            y1 = std::max(y1, points[i].y);
        }
    };
    const size_t first = head > 0 ? head - 1 : 0;
    for (const std::vector<UXPoint>* points : {&before, &after}) {
        if (points->empty())
            continue;
        // With a matching tail this is the first vertex after the change; with none it would be
        // one past the end, hence the clamp. If only the second of four vertices moved, head is 1
        // and tail is 2, so vertices 0 to 2 are included from both outlines.
        const size_t last = std::min(points->size() - tail, points->size() - 1);
        include(*points, first, last);
        if (head == 0 || tail == 0) {
            include(*points, 0, 0);
            include(*points, points->size() - 1, points->size() - 1);
        }
    }
    if (!(x1 >= x0) || !(y1 >= y0))
        return UXZeroRect;
    // Antialiased edges reach into the pixels next to them.
    constexpr double margin = 2;
    // A change between y = 40 and y = 60 gives a band starting at 38 with a height of 24. The
    // result can stick out of the graph, so plotData() cuts it to the graph frame.
    return UXMakeRect(UXMinX(fill) - margin, y0 - margin, fill.size.width + 2 * margin, y1 - y0 + 2 * margin);
}

// --- drawing and geometry -----------------------------------------------------------------------

void OrvaneEQGraphView::drawRect(UXRect dirtyRect)
{
    OrvaneSNGraphView::drawRect(dirtyRect);
    const UXRect r = curveFillRect();
    UXGraphicsContext* context = UXGraphicsContext::currentContext();
    UXGradient* gradient = curveGradient();
    UXBezierPath* curve = curvePath();
    // Whether what is drawn is the curve plotData built (a subclass may draw another).
    mShownCurve = curve && curve == mCurvePath.get() && gradient == mCurveGradient.get() ? CurveShown::Plotted
                                                                                         : CurveShown::Other;
    // Remembered for the next plotData(): if the fill area or the kind of curve has changed by
    // then, the saved outline no longer describes the screen and the whole graph is redrawn.
    mShownFillRect = r;
    if (gradient && curve && context) {
        // The curve acts as a clip for the gradient. The state must be restored before the frame
        // and the controls are drawn, or they would be cut off at the curve as well.
        context->saveGraphicsState();
        curve->addClip();
        gradient->drawInRect(r, -90);
        context->restoreGraphicsState();
    }
    drawFrame(r);
    drawEditPoints();
}

// Draws in three layers so that what matters most ends up on top: bypassed controls, then the
// others, then the highlighted one. Only the first highlighted control gets the top layer; a
// further one falls into the group its bypass state puts it in.
void OrvaneEQGraphView::drawEditPoints()
{
    std::vector<FilterControl*> bypassed, normal;
    FilterControl* highlighted = nullptr;
    for (const Entry& entry : mControlList) {
        FilterControl* control = entry.control.get();
        if (control->highlighted() && !highlighted)
            highlighted = control;
        else if (control->bypassed())
            bypassed.push_back(control);
        else
            normal.push_back(control);
    }
    UXGraphicsContext* context = UXGraphicsContext::currentContext();
    if (!context)
        return;
    UXRect area = frame();
    for (const std::vector<FilterControl*>* group : {&bypassed, &normal}) {
        context->saveGraphicsState();
        for (FilterControl* control : *group)
            control->drawRect(area);
        context->restoreGraphicsState();
    }
    if (highlighted) {
        context->saveGraphicsState();
        highlighted->drawRect(area);
        context->restoreGraphicsState();
    }
}

void OrvaneEQGraphView::updateGraphFrame()
{
    OrvaneSNGraphView::updateGraphFrame();
    UXNotificationCenter::defaultCenter()->postNotificationName(EQV_GraphSizeChangedNotification(), this);
    // The list may change while an observer reacts; walk a copy.
    std::vector<UXRef<FilterControl>> controls;
    for (const Entry& entry : mControlList)
        controls.push_back(entry.control);
    for (const UXRef<FilterControl>& control : controls)
        control->update();
}

// --- controls -----------------------------------------------------------------------------------

FilterControl* OrvaneEQGraphView::controlAtIndex(uint64_t index) const
{
    if (index >= mControlList.size())
        return nullptr;
    return mControlList[index].control.get();
}

// Returns null for a parameter that no control has mapped. Where two controls name the same
// parameter, the one mapped last is found, because mapParameter() overwrites the link.
FilterControl* OrvaneEQGraphView::controlForParam(uint32_t parameter) const
{
    auto it = mParamCache.find(parameter);
    if (it == mParamCache.end())
        return nullptr;
    // The entry owns the control, so the cached link is alive while the entry is.
    return it->second.lock().get();
}

FilterControl* OrvaneEQGraphView::activeControl() const
{
    if (mActivePointIndex < 0 || static_cast<size_t>(mActivePointIndex) >= mControlList.size())
        return nullptr;
    return mControlList[static_cast<size_t>(mActivePointIndex)].control.get();
}

// Slots 1 to 3 give the values stored in the entry when the control was added or converted.
// parameterValueChanged() does not write them, so they are not a live reading. A bad index,
// another slot or a parameter the control lacks gives no value.
std::optional<float> OrvaneEQGraphView::recordedValue(uint64_t index, int slot) const
{
    if (index >= mControlList.size())
        return std::nullopt;
    const Entry& entry = mControlList[index];
    switch (slot) {
    case 1:
        return entry.param1Value;
    case 2:
        return entry.param2Value;
    case 3:
        return entry.param3Value;
    default:
        return std::nullopt;
    }
}

// The superview serves as the data source if it implements that interface, otherwise this is null.
// It is looked up on each call, so the answer follows the view when it is moved to another parent.
SNViewParameterDataSource* OrvaneEQGraphView::dataSource() const
{
    return dynamic_cast<SNViewParameterDataSource*>(superview());
}

void OrvaneEQGraphView::mapParameter(uint32_t parameter, FilterControl* control)
{
    if (parameter != kSNNoParameter)
        mParamCache[parameter] = control;
}

void OrvaneEQGraphView::unmapParameter(uint32_t parameter)
{
    mParamCache.erase(parameter);
}

// Common path of the add methods: creates the control, stores it in the entry and links its
// parameters. Callers leave the control in the entry null because it is filled in here. If
// creation fails nothing is added and null is returned.
FilterControl* OrvaneEQGraphView::addControl(int32_t type, uint32_t param1, uint32_t param2, uint32_t param3,
                                             Entry entry)
{
    UXRef<FilterControl> control = UX::make<FilterControl>(this, dataSource(), type, param1, param2, param3);
    if (!control)
        return nullptr;
    // A control added while tooltips are hidden shows none either.
    if (mHideTooltip)
        control->hideTooltip(true);
    entry.control = control;
    mControlList.push_back(entry);
    mapParameter(param1, control);
    mapParameter(param2, control);
    mapParameter(param3, control);
    return control.get();
}

// Reads the start value from the data source, or takes 0 without one, and applies it only after
// addControl() has put the control in the list. The other point and region variants follow the
// same order.
FilterControl* OrvaneEQGraphView::addPointControlForX(uint32_t x)
{
    SNViewParameterDataSource* source = dataSource();
    float xValue = source ? source->parameterValue(x) : 0;
    FilterControl* control = addControl(kFilterHorizontalPointControl, x, kSNNoParameter, kSNNoParameter,
                                        Entry{nullptr, xValue, std::nullopt, std::nullopt});
    if (control)
        control->setParam(x, xValue);
    return control;
}

FilterControl* OrvaneEQGraphView::addPointControlForX(uint32_t x, uint32_t y)
{
    SNViewParameterDataSource* source = dataSource();
    float xValue = source ? source->parameterValue(x) : 0;
    float yValue = source ? source->parameterValue(y) : 0;
    FilterControl* control =
        addControl(kFilterPointControl, x, y, kSNNoParameter, Entry{nullptr, xValue, yValue, std::nullopt});
    if (control) {
        control->setParam(x, xValue);
        control->setParam(y, yValue);
    }
    return control;
}

FilterControl* OrvaneEQGraphView::addRegionControlForX(uint32_t x, uint32_t width)
{
    SNViewParameterDataSource* source = dataSource();
    float xValue = source ? source->parameterValue(x) : 0;
    float widthValue = source ? source->parameterValue(width) : 0;
    FilterControl* control = addControl(kFilterRegionControl, x, kSNNoParameter, width,
                                        Entry{nullptr, xValue, std::nullopt, widthValue});
    if (control)
        control->setParam(x, xValue);
    return control;
}

FilterControl* OrvaneEQGraphView::addRegionControlForX(uint32_t x, uint32_t y, uint32_t width)
{
    SNViewParameterDataSource* source = dataSource();
    float xValue = source ? source->parameterValue(x) : 0;
    float yValue = source ? source->parameterValue(y) : 0;
    float widthValue = source ? source->parameterValue(width) : 0;
    FilterControl* control =
        addControl(kFilterRegionXYControl, x, y, width, Entry{nullptr, xValue, yValue, widthValue});
    if (control) {
        control->setParam(x, xValue);
        control->setParam(y, yValue);
    }
    return control;
}

// The third parameter is a filter type here, not a width. The entry starts with the axis minimums
// and 0 instead of values from the data source, and no value is passed to the control.
FilterControl* OrvaneEQGraphView::addInitialBandControlForX(uint32_t x, uint32_t y, uint32_t filterType)
{
    return addControl(kFilterInitialBandControl, x, y, filterType,
                      Entry{nullptr, xAxisSettings()->minValue(), yAxisSettings()->minValue(), 0.0f});
}

FilterControl* OrvaneEQGraphView::addFinalBandControlForX(uint32_t x, uint32_t y, uint32_t filterType)
{
    return addControl(kFilterFinalBandControl, x, y, filterType,
                      Entry{nullptr, xAxisSettings()->minValue(), yAxisSettings()->minValue(), 0.0f});
}

void OrvaneEQGraphView::changeControlToHorizontalPoint(uint32_t index)
{
    if (index >= mControlList.size())
        return;
    Entry& entry = mControlList[index];
    FilterControl* control = entry.control.get();
    entry.param2Value.reset();
    entry.param3Value.reset();
    // The links are removed while the control still knows its old ids; after setParam2() and
    // setParam3() they could no longer be looked up. Unmapping kSNNoParameter does nothing, since
    // that id is never put in the cache.
    unmapParameter(control->param2());
    unmapParameter(control->param3());
    control->setParam2(kSNNoParameter);
    control->setParam3(kSNNoParameter);
    control->setType(kFilterHorizontalPointControl);
    control->update();
}

void OrvaneEQGraphView::changeControlToRegionControl(uint32_t index, uint32_t y, uint32_t width)
{
    if (index >= mControlList.size())
        return;
    Entry& entry = mControlList[index];
    FilterControl* control = entry.control.get();
    SNViewParameterDataSource* source = dataSource();
    entry.param2Value = source ? source->parameterValue(y) : 0;
    entry.param3Value = source ? source->parameterValue(width) : 0;
    mapParameter(y, control);
    mapParameter(width, control);
    control->setParam2(y);
    control->setParam3(width);
    control->setType(kFilterRegionXYControl);
    control->update();
}

void OrvaneEQGraphView::removeControlAtIndex(uint64_t index)
{
    if (index >= mControlList.size())
        return;
    Entry& entry = mControlList[index];
    FilterControl* control = entry.control.get();
    unmapParameter(control->param1());
    // A recorded value shows that the control was set up with this parameter, so a point control
    // without a width skips the third one.
    if (entry.param2Value)
        unmapParameter(control->param2());
    if (entry.param3Value)
        unmapParameter(control->param3());
    // Keep the control alive until the list no longer holds it: its destructor closes the balloon.
    UXRef<FilterControl> keep = entry.control;
    mControlList.erase(mControlList.begin() + static_cast<std::ptrdiff_t>(index));
}

// Puts another control in the same list position, so the index, and with it the active control,
// stays valid. With the same type the recorded values are kept; with another type the second and
// third are read again as the new type requires.
void OrvaneEQGraphView::replaceControlAtIndex(uint64_t index, FilterControl* control)
{
    if (index >= mControlList.size() || !control)
        return;
    UXRef<FilterControl> replacement(control);
    Entry& entry = mControlList[index];
    UXRef<FilterControl> old = entry.control;
    if (old->type() != control->type()) {
        SNViewParameterDataSource* source = dataSource();
        Entry rebuilt{replacement, entry.param1Value, std::nullopt, std::nullopt};
        int32_t type = control->type();
        // Region and horizontal point controls have no second parameter, and the two point types
        // have no third. A kFilterRegionXYControl therefore gets both values, a
        // kFilterPointControl only the second.
        if (type != kFilterRegionControl && type != kFilterHorizontalPointControl)
            rebuilt.param2Value = source ? source->parameterValue(control->param2()) : 0;
        if (type != kFilterPointControl && type != kFilterHorizontalPointControl)
            rebuilt.param3Value = source ? source->parameterValue(control->param3()) : 0;
        entry = rebuilt;
    } else {
        entry.control = replacement;
    }
    for (uint32_t parameter : {old->param1(), old->param2(), old->param3()}) {
        // A link is dropped only if it still leads to the old control; one that another control
        // has since taken over stays.
        auto it = mParamCache.find(parameter);
        if (it != mParamCache.end() && it->second.address() == old.get())
            mParamCache.erase(it);
    }
    mapParameter(control->param1(), control);
    mapParameter(control->param2(), control);
    mapParameter(control->param3(), control);
    bool wasEnabled = old->enabled();
    // The enabled state passes from the old control to the new one. The old is switched off first,
    // and the new is updated before it is switched on.
    if (wasEnabled)
        old->setEnabled(false);
    control->update();
    if (wasEnabled)
        control->setEnabled(true);
}

// Any active control is switched off first, so a negative or too large index simply leaves none
// active.
void OrvaneEQGraphView::setActiveControlAtIndex(int64_t index)
{
    if (FilterControl* active = activeControl()) {
        active->setEnabled(false);
        active->setHighlighted(false);
        active->removeTooltip();
        mActivePointIndex = -1;
        setNeedsDisplayInRect(unionOf(graphFrame(), active->controlBounds()));
    }
    if (index < 0 || index >= numControls())
        return;
    FilterControl* control = mControlList[static_cast<size_t>(index)].control.get();
    xAxisSettings()->setShowActiveArea(true);
    // Set before the control is enabled, so that code reached from setEnabled() already finds the
    // new control through activeControl().
    mActivePointIndex = static_cast<int32_t>(index);
    control->setHighlighted(true);
    control->setEnabled(true);
}

// --- parameter flow -----------------------------------------------------------------------------

void OrvaneEQGraphView::postParameterChange(std::initializer_list<std::pair<uint32_t, float>> changes)
{
    // All values travel in one dictionary, keyed by parameter id. A single value that is not
    // finite drops the whole set, so a pair of values is never sent by halves.
    UXRef<UXMutableDictionary> info = UXMutableDictionary::dictionary();
    for (const auto& [parameter, value] : changes) {
        // Not-a-number and infinite values never go on to the unit.
        if (!std::isfinite(value))
            return;
        info->setObjectForKey(UXNumber::numberWithFloat(value), UXNumber::numberWithUnsignedInt(parameter));
    }
    UXNotificationCenter::defaultCenter()->postNotificationName(EQV_ParameterChangedNotification(), this, info);
}

// The sender decides the direction. A change from a control is sent out as a notification and not
// written back to the control, while a change from elsewhere goes to the control mapped to that
// parameter.
void OrvaneEQGraphView::parameterValueChanged(UXObject* sender, uint32_t parameter, float value)
{
    if (dynamic_cast<FilterControl*>(sender)) {
        postParameterChange({{parameter, value}});
        return;
    }
    if (UXRef<FilterControl> control = controlForParam(parameter))
        control->setParam(parameter, value);
}

void OrvaneEQGraphView::parameterValuesChanged(UXObject* sender, uint32_t parameter1, float value1,
                                               uint32_t parameter2, float value2)
{
    if (!dynamic_cast<FilterControl*>(sender))
        return;
    postParameterChange({{parameter1, value1}, {parameter2, value2}});
}

// --- balloons -----------------------------------------------------------------------------------

void OrvaneEQGraphView::setHideTooltip(bool flag)
{
    if (flag == mHideTooltip)
        return;
    for (const Entry& entry : mControlList)
        entry.control->hideTooltip(flag);
    // Kept so that addControl() can give later controls the same setting.
    mHideTooltip = flag;
}

void OrvaneEQGraphView::startToolTipTimer()
{
    stopToolTipTimer();
    if (!mCleanedUp)
        SNValueBalloon::restartExpiry(mToolTipTimer, this);
}

void OrvaneEQGraphView::stopToolTipTimer()
{
    SNValueBalloon::stopExpiry(mToolTipTimer);
}

void OrvaneEQGraphView::tooltipExpired(UXTimer* timer)
{
    if (timer && timer != mToolTipTimer.get())
        return; // a timer this graph already gave up
    // Cleared first, so the expired timer is no longer held while the balloon is being removed.
    mToolTipTimer = nullptr;
    if (FilterControl* active = activeControl())
        active->removeTooltip();
}

void OrvaneEQGraphView::handleToolTipTextBeganEditing(OrvaneSN_ToolTipWindow* toolTip)
{
    // Noted before the timer is stopped. The active area is shown again only if the balloon was
    // counting down; with the timer stopped, the balloon stays up while its text is edited.
    bool hadTimer = mToolTipTimer != nullptr;
    stopToolTipTimer();
    if (hadTimer)
        xAxisSettings()->setShowActiveArea(true);
    setNeedsDisplayInRect(graphFrame());
}

void OrvaneEQGraphView::handleToolTipTextEndedEditing(OrvaneSN_ToolTipWindow* toolTip)
{
    startToolTipTimer();
    xAxisSettings()->setShowActiveArea(false);
    setNeedsDisplayInRect(graphFrame());
}

// --- events -------------------------------------------------------------------------------------

UXPoint OrvaneEQGraphView::translateEventPoint(UXEvent* event) const
{
    if (!event)
        return UXMakePoint(0, 0);
    // The window position is first converted to this view, then shifted by the canvas offset.
    // mouseDown() subtracts that offset again for hit testing.
    UXPoint p = convertPointFromView(event->locationInWindow(), nullptr);
    UXPoint offset = canvasOffset();
    return UXMakePoint(p.x + offset.x, p.y + offset.y);
}

void OrvaneEQGraphView::postGesture(UXString* name, FilterControl* control, int32_t part)
{
    UXRef<UXDictionary> info;
    if (control)
        info = UXDictionary::dictionaryWithEntries(
            {{UXStr(kEQVGestureControlKey), control},
             {UXStr(kEQVGesturePartKey), UXNumber::numberWithUnsignedInt(static_cast<uint32_t>(part))}});
    UXNotificationCenter::defaultCenter()->postNotificationName(name, this, info);
}

void OrvaneEQGraphView::mouseDown(UXEvent* event)
{
    // Controls are hit where they are drawn (view position); the drag starts on the canvas.
    UXPoint p = translateEventPoint(event);
    UXPoint offset = canvasOffset();
    UXPoint q = UXMakePoint(p.x - offset.x, p.y - offset.y);
    mDragOffset = UXMakePoint(0, 0);
    mLastMousePoint = p;
    stopToolTipTimer();
    mLastControlPoint = p;

    UXRef<FilterControl> active = activeControl();
    int32_t activePart = kFilterPartNone;
    if (active) {
        activePart = active->hitTest(q);
        // A hit on the active control's knob wins outright, even if another control lies on top of
        // it, so overlapping controls do not take the drag away.
        if (activePart == kFilterPartKnob) {
            xAxisSettings()->setShowActiveArea(true);
            active->setHighlighted(true);
            active->setEnabled(true);
            mCurrentPart = kFilterPartKnob;
            postGesture(EQV_GraphViewBeginGestureNotification(), active, kFilterPartKnob);
            return;
        }
    }
    xAxisSettings()->setShowActiveArea(false);

    int32_t bestPart = kFilterPartNone;
    int64_t bestIndex = -1;
    for (size_t i = 0; i < mControlList.size(); ++i) {
        int32_t part = mControlList[i].control->hitTest(q);
        // Each control is tested, and a later one replaces the best so far only when its part
        // ranks higher by FilterControl::compare().
        if (part != kFilterPartNone && FilterControl::compare(bestPart, part) == -1) {
            bestPart = part;
            bestIndex = static_cast<int64_t>(i);
        }
    }
    mCurrentPart = bestPart;
    if (bestIndex < 0) {
        if (active) {
            active->setEnabled(false);
            mActivePointIndex = -1;
            setNeedsDisplayInRect(unionOf(graphFrame(), active->controlBounds()));
        }
        return;
    }

    UXRef<FilterControl> chosen;
    int32_t chosenPart;
    int64_t chosenIndex;
    // A hit on a lesser part of the active control keeps it active unless the pointer is on
    // another control's knob. Thus a wide active region can be dragged although others overlap it,
    // and their knobs can still be picked.
    if (active && activePart != kFilterPartNone && bestPart != kFilterPartKnob) {
        chosen = active;
        chosenPart = activePart;
        chosenIndex = mActivePointIndex;
    } else {
        chosen = mControlList[static_cast<size_t>(bestIndex)].control;
        chosenPart = bestPart;
        chosenIndex = bestIndex;
    }
    // If the active control is chosen again and its balloon is already showing, it is not switched
    // off and on again.
    if (!(chosen == active && chosen->isToolTipVisible())) {
        if (active)
            active->setEnabled(false);
        mActivePointIndex = static_cast<int32_t>(chosenIndex);
        chosen->setEnabled(true);
    }
    mCurrentPart = chosenPart;
    xAxisSettings()->setShowActiveArea(true);
    chosen->setHighlighted(true);
    postGesture(EQV_GraphViewBeginGestureNotification(), chosen, chosenPart);
}

UXPoint OrvaneEQGraphView::reanchor(UXPoint pointer)
{
    // The control continues from where it was last put, moving with the pointer from here on.
    UXPoint target = UXMakePoint(pointer.x - mLastMousePoint.x + mLastControlPoint.x,
                                 pointer.y - mLastMousePoint.y + mLastControlPoint.y);
    // Records the distance between pointer and control so that later events keep it. With the last
    // pointer at (100, 100), the control at (100, 80) and the pointer now at (103, 101), the
    // target is (103, 81) and the offset (0, 20).
    mDragOffset = UXMakePoint(pointer.x - target.x, pointer.y - target.y);
    return target;
}

void OrvaneEQGraphView::mouseDragged(UXEvent* event)
{
    UXRef<FilterControl> active = activeControl();
    if (!active || !event)
        return;
    UXPoint m = translateEventPoint(event);
    UXPoint t = UXMakePoint(m.x - mDragOffset.x, m.y - mDragOffset.y);
    uint64_t flags = event->modifierFlags();
    bool shift = (flags & UXEventModifierFlagShift) != 0;
    bool option = (flags & UXEventModifierFlagOption) != 0;

    // Shift locks the drag to one axis: 1 holds y, 2 holds x. Once the key is released the control
    // is anchored anew, as it would otherwise jump to the distance the pointer covered along the
    // locked axis.
    if (!shift) {
        if (mDragConstraint != 0)
            t = reanchor(m);
        mDragConstraint = 0;
    } else if (mDragConstraint == 2) {
        t.x = mLastControlPoint.x;
    } else if (mDragConstraint == 1) {
        t.y = mLastControlPoint.y;
    } else {
        double dx = std::fabs(mLastMousePoint.x - m.x);
        double dy = std::fabs(mLastMousePoint.y - m.y);
        // The first event with Shift chooses the axis of the larger movement, with a tie going to
        // horizontal; the lock takes effect from the next event. A move of 5 across and 2 up gives
        // 1.
        mDragConstraint = dx >= dy ? 1 : 2;
    }
    if (m.x == mLastMousePoint.x && m.y == mLastMousePoint.y)
        return;

    if (!option) {
        if (mWasSlowDragging)
            t = reanchor(m);
        mWasSlowDragging = false;
    } else {
        if (!mWasSlowDragging)
            mSlowDragOrigin = t;
        // With Option held the control covers a fifth of the distance from where the slow drag
        // began: from an origin of 100, a target of 150 becomes 110. The first such event sets the
        // origin to the target, so nothing jumps.
        t = UXMakePoint(mSlowDragOrigin.x + (t.x - mSlowDragOrigin.x) / 5,
                        mSlowDragOrigin.y + (t.y - mSlowDragOrigin.y) / 5);
        mWasSlowDragging = true;
    }

    // Snap to the 0 dB line when the pointer itself is within a quarter dB of it (on the canvas,
    // where the pointer and the target are).
    float atPointer = valueForYLocation(m.y);
    if (atPointer > -0.25f && atPointer < 0.25f)
        t.y = locationForYValue(0) + canvasOffset().y;

    active->moveControl(t, mCurrentPart);
    // Both points are saved last because reanchor() and the axis lock need the positions from the
    // previous event.
    mLastMousePoint = m;
    mLastControlPoint = t;
}

void OrvaneEQGraphView::mouseUp(UXEvent* event)
{
    mDragConstraint = 0;
    mWasSlowDragging = false;
    UXRef<FilterControl> active = activeControl();
    if (active) {
        active->setHighlighted(false);
        // The control stays active after the release; only its balloon is put on a countdown,
        // which a new mouse down stops.
        startToolTipTimer();
        postGesture(EQV_GraphViewEndGestureNotification(), active, mCurrentPart);
    } else {
        postGesture(EQV_GraphViewEndGestureNotification(), nullptr, kFilterPartNone);
    }
    // Reset only after the end notification, which still reports the part that was dragged.
    mCurrentPart = kFilterPartNone;
    xAxisSettings()->setShowActiveArea(false);
    UXRect area = graphFrame();
    // The negative inset enlarges the control's bounds by one unit above and below, so the redraw
    // covers a little more than the control itself.
    if (active)
        area = unionOf(area, UXInsetRect(active->controlBounds(), 0, -1));
    setNeedsDisplayInRect(area);
}
