#include "src/SNSynthUI/controls/KMSynthGraphView.h"

#include "platform/base/UXLog.h"
#include "platform/graphics/UXColor.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXWindow.h"
#include "src/SNSynthUI/SNArbitrator.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kGraphMargin = 4;
constexpr double kHandleDiameter = 6;
constexpr double kHandleHitSide = 8;
constexpr double kCurveLineWidth = 2;
// Curve steps smaller than this many points are left out of the path.
constexpr float kCurveMinimumStep = 0.2f;

UXRect squareAround(UXPoint centre, double side)
{
    return UXMakeRect(centre.x - side / 2, centre.y - side / 2, side, side);
}

} // namespace

#define KM_GRAPH_NOTIFICATION(name)                                                                                   \
    UXString* name()                                                                                                  \
    {                                                                                                                 \
        static UXString* text = UXStr(#name).leak();                                                                  \
        return text;                                                                                                  \
    }
KM_GRAPH_NOTIFICATION(kKMSynthGraphBeginChangeMin)
KM_GRAPH_NOTIFICATION(kKMSynthGraphBeginChangeMax)
KM_GRAPH_NOTIFICATION(kKMSynthGraphChangeMin)
KM_GRAPH_NOTIFICATION(kKMSynthGraphChangeMax)
KM_GRAPH_NOTIFICATION(kKMSynthGraphEndChangeMin)
KM_GRAPH_NOTIFICATION(kKMSynthGraphEndChangeMax)
#undef KM_GRAPH_NOTIFICATION

bool KMSynthGraphView::initWithFrame(UXRect frame)
{
    if (!OrvaneSNGraphView::initWithFrame(frame))
        return false;
    setGraphFillColor(UXColor::blackColor());
    setGraphBorderColor(UXColor::colorWithDeviceRed(0, 0.57, 0.27, 1));

    AxisSettings* y = yAxisSettings();
    y->setCenterValue(0);
    y->setMinValue(-10);
    y->setMaxValue(10);
    y->setCenterLineColor(UXColor::darkGrayColor());
    y->setGridLineCount(1);

    AxisSettings* x = xAxisSettings();
    x->setGridLineCount(0);
    x->setSuppressLabels(true);

    setLeftMargin(kGraphMargin);
    setBottomMargin(kGraphMargin);
    setRightMargin(kGraphMargin);

    mBiPolar = true;
    mDrawsCustomCurve = false;
    placeHandles();
    return true;
}

// ---- range and handles --------------------------------------------------------------------------

void KMSynthGraphView::setGraphMinValue(float minimum, float maximum)
{
    AxisSettings* y = yAxisSettings();
    y->setMinValue(minimum);
    y->setMaxValue(maximum);
    // A symmetric range has its centre line at 0; a range of one value has no centre.
    const bool symmetric =
        minimum != 0 && maximum != 0 && minimum != maximum && std::fabs(minimum) == std::fabs(maximum);
    y->setCenterLineColor(symmetric ? UXColor::darkGrayColor() : nullptr);
    y->setGridLineCount(symmetric ? 1 : 0);
    placeHandles();
    setNeedsDisplay(true);
}

void KMSynthGraphView::setMinLimit(float minimum, float maximum)
{
    min = minimum;
    max = maximum;
    placeHandles();
    if (mDrawsCustomCurve)
        updateCurve();
    setNeedsDisplay(true);
}

void KMSynthGraphView::setBiPolar(bool biPolar)
{
    mBiPolar = biPolar;
    setNeedsDisplay(true);
}

void KMSynthGraphView::setInverted(bool inverted)
{
    mInverted = inverted;
    setMinLimit(min, max);
    setNeedsDisplay(true);
}

bool KMSynthGraphView::hasZeroHeightRange() const
{
    const AxisSettings* y = yAxisSettings();
    const double height = double(y->maxValue()) - double(y->minValue());
    return !(std::isfinite(height) && height != 0);
}

double KMSynthGraphView::handleLocation(float value) const
{
    if (hasZeroHeightRange())
        return graphFrame().origin.y;
    return locationForYValue(value);
}

void KMSynthGraphView::placeHandles()
{
    const UXRect g = graphFrame();
    mPoint1 = UXMakePoint(g.origin.x, handleLocation(mInverted ? max : min));
    mPoint2 = UXMakePoint(g.origin.x + g.size.width, handleLocation(mInverted ? min : max));
}

void KMSynthGraphView::updateGraphFrame()
{
    OrvaneSNGraphView::updateGraphFrame();
    // The toolkit sizes the view before the axes exist.
    if (!yAxisSettings())
        return;
    placeHandles();
    if (mDrawsCustomCurve)
        updateCurve();
}

// ---- curve --------------------------------------------------------------------------------------

void KMSynthGraphView::setDrawsCustomCurve(bool draws)
{
    if (draws == mDrawsCustomCurve)
        return;
    mDrawsCustomCurve = draws;
    if (draws) {
        if (!mCurveData) {
            mCurveData = std::make_unique<SNSamplerCurveBin[]>(kSNSamplerCurveBinCount);
            const UXSize size = frame().size;
            const double wanted = std::ceil(std::max(size.width, size.height) * 0.5);
            const uint32_t n = wanted >= kSNSamplerCurveBinCount ? kSNSamplerCurveBinCount
                               : wanted > 0                      ? uint32_t(wanted)
                                                                 : 0;
            mNumDataPoints = n;
            if (n >= 2) {
                const float step = 1.0f / float(n - 1);
                float x = 0;
                for (uint32_t i = 0; i < n; ++i) {
                    mCurveData[i].x = std::min(x, 1.0f);
                    x += step;
                }
            }
            if (n < kSNSamplerCurveBinCount)
                mCurveData[n].x = -1.0f;
        }
        // A path left from an earlier curve does not stand for the new buffer.
        updateCurve();
    } else {
        mCurveData.reset();
        mNumDataPoints = 0;
        mCurvePath = nullptr;
    }
    setNeedsDisplayInRect(graphFrame());
}

void KMSynthGraphView::fetchCurveDataFromArbitrator(SNArbitrator* arbitrator, uint32_t connectionID)
{
    if (!mCurveData)
        return;
    if (!arbitrator || !arbitrator->getConnectionCurveForData(mCurveData.get(), connectionID))
        UXLog("error getting connection curve data for conneciton: %d", int(connectionID));
    updateCurve();
    setNeedsDisplayInRect(graphFrame());
}

void KMSynthGraphView::updateCurve()
{
    mCurvePath = UXBezierPath::bezierPath();
    const uint32_t n = mCurveData ? mNumDataPoints : 0;
    if (n == 0)
        return;
    const SNSamplerCurveBin* bins = mCurveData.get();
    const bool remap = mBiPolar || bins[0].y < 0 || bins[n - 1].y < 0;
    const UXPoint base = mInverted ? mPoint2 : mPoint1;
    const float span = float(std::fabs(mPoint1.y - mPoint2.y));
    const float sign = ((mPoint1.y > mPoint2.y) != mInverted) ? -1.0f : 1.0f;
    const UXRect g = graphFrame();
    const double step = g.size.width / double(n);

    double x = g.origin.x;
    double previous = 0;
    bool skipped = false;
    for (uint32_t i = 0; i < n; ++i) {
        const float y = remap ? (bins[i].y + 1) * 0.5f : bins[i].y;
        const double py = base.y + double(span * y * sign);
        if (i == 0) {
            mCurvePath->moveToPoint(UXMakePoint(x, py));
        } else if (std::fabs(float(previous - py)) < kCurveMinimumStep) {
            skipped = true;
        } else {
            if (skipped)
                mCurvePath->lineToPoint(UXMakePoint(x, previous));
            mCurvePath->lineToPoint(UXMakePoint(x, py));
            skipped = false;
        }
        previous = py;
        x += step;
    }
    if (skipped)
        mCurvePath->lineToPoint(UXMakePoint(g.origin.x + double(n) * step, previous));
}

// ---- drawing ------------------------------------------------------------------------------------

void KMSynthGraphView::drawRect(UXRect dirtyRect)
{
    OrvaneSNGraphView::drawRect(dirtyRect);
    drawFrame(graphFrame());

    if (!hasZeroHeightRange()) {
        UXColor::lightGrayColor()->set();
        if (mDrawsCustomCurve && mCurveData && mPoint1.y != mPoint2.y) {
            if (!mCurvePath)
                updateCurve();
            mCurvePath->setLineWidth(kCurveLineWidth);
            mCurvePath->stroke();
        } else {
            UXRef<UXBezierPath> line = UXBezierPath::bezierPath();
            line->moveToPoint(mPoint1);
            line->lineToPoint(mPoint2);
            line->setLineWidth(kCurveLineWidth);
            line->stroke();
        }
    }

    UXColor::lightGrayColor()->setFill();
    UXBezierPath::bezierPathWithOvalInRect(squareAround(mPoint1, kHandleDiameter))->fill();
    UXBezierPath::bezierPathWithOvalInRect(squareAround(mPoint2, kHandleDiameter))->fill();
    if (mMouseDownInPoint1 || mMouseDownInPoint2) {
        UXColor::whiteColor()->setFill();
        const UXPoint grabbed = mMouseDownInPoint1 ? mPoint1 : mPoint2;
        UXBezierPath::bezierPathWithOvalInRect(squareAround(grabbed, kHandleDiameter))->fill();
    }
}

// ---- mouse --------------------------------------------------------------------------------------

void KMSynthGraphView::post(UXString* name)
{
    UXRef<KMSynthGraphView> keep(this);
    UXNotificationCenter::defaultCenter()->postNotificationName(name, this);
}

void KMSynthGraphView::mouseDown(UXEvent* event)
{
    const UXPoint point = convertPointFromView(event->locationInWindow(), nullptr);
    // The right handle first; where the handles coincide the left one is taken.
    bool left = false, right = false;
    if (UXPointInRect(point, squareAround(mPoint2, kHandleHitSide)) && !UXEqualPoints(mPoint1, mPoint2))
        right = true;
    else if (UXPointInRect(point, squareAround(mPoint1, kHandleHitSide)))
        left = true;

    if (!left && !right) {
        // A press beside the handles ends any text editing in the window.
        if (UXWindow* w = window())
            w->makeFirstResponder(w);
        return;
    }
    const UXPoint handle = left ? mPoint1 : mPoint2;
    mMouseDownInPoint1 = left;
    mMouseDownInPoint2 = right;
    lastMousePoint = point;
    dragOffset = point.y - handle.y;
    post(left ? kKMSynthGraphBeginChangeMin() : kKMSynthGraphBeginChangeMax());
    setNeedsDisplayInRect(squareAround(handle, kHandleHitSide));
}

void KMSynthGraphView::mouseDragged(UXEvent* event)
{
    if (!mMouseDownInPoint1 && !mMouseDownInPoint2)
        return;
    if (hasZeroHeightRange())
        return;
    const UXPoint point = convertPointFromView(event->locationInWindow(), nullptr);
    const AxisSettings* axis = yAxisSettings();
    const float top = axis->maxValue(), bottom = axis->minValue();

    const double y = point.y - dragOffset;
    float v = valueForYLocation(y);
    double height = y;
    if (v >= top) {
        v = top;
        height = locationForYValue(top);
    } else if (v <= bottom) {
        v = bottom;
        height = locationForYValue(bottom);
    }

    UXPoint& grabbed = mMouseDownInPoint1 ? mPoint1 : mPoint2;
    UXPoint& other = mMouseDownInPoint1 ? mPoint2 : mPoint1;
    grabbed.y = height;
    // The handle values before the drag: point1 shows max when inverted.
    float value1 = mInverted ? max : min;
    float value2 = mInverted ? min : max;
    float& grabbedValue = mMouseDownInPoint1 ? value1 : value2;
    float& otherValue = mMouseDownInPoint1 ? value2 : value1;
    grabbedValue = v;
    if (mBiPolar) {
        otherValue = -v;
        other.y = locationForYValue(-v);
    }

    const float newMin = mInverted ? value2 : value1;
    const float newMax = mInverted ? value1 : value2;
    const bool minChanged = newMin != min, maxChanged = newMax != max;
    min = newMin;
    max = newMax;
    if (maxChanged)
        post(kKMSynthGraphChangeMax());
    if (minChanged)
        post(kKMSynthGraphChangeMin());
    if (mDrawsCustomCurve)
        updateCurve();
    setNeedsDisplayInRect(UXInsetRect(graphFrame(), -kGraphMargin, -kGraphMargin));
}

void KMSynthGraphView::mouseUp(UXEvent*)
{
    if (mMouseDownInPoint1) {
        mMouseDownInPoint1 = false;
        post(kKMSynthGraphEndChangeMin());
        setNeedsDisplayInRect(squareAround(mPoint1, kHandleHitSide));
    } else if (mMouseDownInPoint2) {
        mMouseDownInPoint2 = false;
        post(kKMSynthGraphEndChangeMax());
        setNeedsDisplayInRect(squareAround(mPoint2, kHandleHitSide));
    }
}
