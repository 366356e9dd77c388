/*
 * Adds a downward expansion section to the compression curve graph, with its own threshold point,
 * line handle and balloon. Drags and typed values go to the owner, and the picture follows when
 * setExpansionThreshold or setExpansionRatio is called here. Both rebuild the paths and points
 * that drawing, hit testing and the compression wedge share. When the owner offers no expansion
 * parameters, curve, drawing and value handling fall back to the base graph.
 */
#include "src/TesselCustomViews/Dynamics/SNCompressionExpansionView.h"

#include "platform/graphics/UXColor.h"
#include "platform/runloop/UXNotification.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "src/TesselCustomViews/Dynamics/CompressionGraphNotifications.h"

#include <algorithm>
#include <cmath>

namespace {

bool isFinitePoint(UXPoint p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

} // namespace

// The compression test comes first, so it wins if the two thresholds ever cross. Between the
// thresholds output equals input. With an expansion threshold of -40 and a ratio of 2, an input of
// -50 gives -40 + (-10 * 2) = -60.
float compressionExpansionCurve(float x, float threshold, float headroom, float expansionThreshold,
                                float expansionRatio)
{
    if (x > threshold)
        return compressionCurve(x, threshold, headroom);
    if (x < expansionThreshold)
        return expansionThreshold + (x - expansionThreshold) * expansionRatio;
    return x;
}

SNCompressionExpansionView::~SNCompressionExpansionView()
{
    closeToolTip(mExpansionToolTip);
}

// Null when there is no owner or when the owner lacks the expansion interface. It is asked afresh
// at each use and not cached, so a changed owner is noticed at once; callers must test the result.
SNExpansionParameterDataSource* SNCompressionExpansionView::expansionOwner() const
{
    return dynamic_cast<SNExpansionParameterDataSource*>(owner());
}

void SNCompressionExpansionView::removeExpansionToolTip()
{
    closeToolTip(mExpansionToolTip);
}

void SNCompressionExpansionView::cleanup()
{
    removeExpansionToolTip();
    SNCompressionView::cleanup();
}

// One timer expiry closes both balloons: the base part deals with its own, then the expansion
// balloon goes.
void SNCompressionExpansionView::tooltipExpired(UXTimer* timer)
{
    SNCompressionView::tooltipExpired(timer);
    removeExpansionToolTip();
}

void SNCompressionExpansionView::reanchorExpansionToolTip()
{
    SNValueBalloon::moveTo(mExpansionToolTip, this, UXMakePoint(mExpansionPoint.x + 5, mExpansionPoint.y));
}

// --- geometry -----------------------------------------------------------------------------------

void SNCompressionExpansionView::updateDrawingState()
{
    // updateAreaPaths reads mExpansionPoint and does not compute it, so the point has to be
    // current before the paths are rebuilt. The threshold serves for both coordinates because the
    // knee lies on the 1:1 line.
    if (SNExpansionParameterDataSource* expansion = expansionOwner()) {
        float threshold = expansion->expansionThreshold();
        mExpansionPoint = UXMakePoint(locationForXValue(threshold), locationForYValue(threshold));
    }
    reanchorExpansionToolTip();
    SNCompressionView::updateDrawingState();
}

void SNCompressionExpansionView::updateAreaPaths()
{
    SNExpansionParameterDataSource* expansion = expansionOwner();
    SNCompressionParameterDataSource* source = owner();
    // Starts from an empty path even without an expansion owner, so no earlier line is left to be
    // stroked or hit.
    mExpansionPath = UXBezierPath::bezierPath();
    if (!expansion || !source) {
        // Undoes a finer step that an earlier narrow gap may have left behind.
        mSamplingStep = 10;
        SNCompressionView::updateAreaPaths();
        return;
    }
    float threshold = source->compressionThreshold();
    float headroom = source->compressionHeadroom();
    float expansionThreshold = expansion->expansionThreshold();
    float ratio = expansion->expansionRatio();
    UXRect g = graphFrame();
    double x0 = g.origin.x, y0 = g.origin.y, w = g.size.width;

    // A narrow 1:1 stretch gets a finer step so the two knees stay apart.
    double gap = (mCompressionPoint.x - mExpansionPoint.x) / 2;
    // The step is half the distance between the knees, cut to a whole number and kept within 2 to
    // 10. Knees 30 apart give 15 and so 10, knees 9 apart give 4.5 and so 4, knees 3 apart give 1
    // and so 2.
    double step = gap >= 10 ? 10 : std::trunc(gap);
    // Written as a negated comparison so that a NaN gap also ends up as 2.
    if (!(step >= 2))
        step = 2;
    mSamplingStep = step;

    float yMin = yAxisSettings()->minValue();
    // Solves the expansion line for the input at which it reaches the bottom of the graph. With a
    // minimum of -120, a threshold of -40 and a ratio of 2 this is -80 / 2 - 40 = -80.
    double interceptX = locationForXValue((yMin - expansionThreshold) / ratio + expansionThreshold);
    // A NaN fails the comparison too and lands on the left edge.
    if (!std::isfinite(interceptX))
        interceptX = interceptX > 0 ? x0 + w : x0; // a flat line (ratio 0) never reaches the bottom
    mExpansionInterceptPoint = UXMakePoint(interceptX, y0);

    mFillPath = UXBezierPath::bezierPath();
    mCompressionPath = UXBezierPath::bezierPath();
    // The lines start at the computed intercept and knee, so their ends stay exact wherever the
    // samples happen to fall.
    extendPath(mFillPath, mExpansionInterceptPoint);
    extendPath(mExpansionPath, mExpansionInterceptPoint);
    extendPath(mCompressionPath, mCompressionPoint);
    mCompressionInterceptPoint =
        UXMakePoint(x0 + w, locationForYValue(compressionExpansionCurve(xAxisSettings()->maxValue(), threshold,
                                                                        headroom, expansionThreshold, ratio)));

    // One more than the number of steps, since index 0 is skipped in favour of the intercept. A
    // width of 304 with step 10 gives 31, so the last sample lies at 300 and the points added
    // after the loop cover the remaining 4.
    double samples = std::nearbyint(w / step) + 1;
    bool pending = false;
    double lastY = y0;
    // Checked before the cast, because converting a NaN or an infinity to long is undefined.
    if (std::isfinite(samples) && samples >= 2) {
        auto n = static_cast<long>(samples);
        for (long i = 1; i < n; ++i) {
            double x = x0 + i * step;
            if (x > mExpansionPoint.x && x < mCompressionPoint.x) {
                pending = true; // the 1:1 stretch is one straight edge
                continue;
            }
            // Reached with pending set only if a sample fell strictly between the knees. Then both
            // knees are added exactly, ahead of the first sample past them.
            if (pending) {
                extendPath(mFillPath, mExpansionPoint);
                extendPath(mFillPath, mCompressionPoint);
            }
            pending = false;
            double y = locationForYValue(
                compressionExpansionCurve(valueForXLocation(x), threshold, headroom, expansionThreshold, ratio));
            // A sample without a finite height is dropped, and lastY keeps the last good one for
            // the closing edge.
            if (!std::isfinite(y))
                continue;
            UXPoint sample = UXMakePoint(x, y);
            extendPath(mFillPath, sample);
            lastY = y;
            if (x <= mExpansionPoint.x)
                extendPath(mExpansionPath, sample);
            if (x >= mCompressionPoint.x)
                extendPath(mCompressionPath, sample);
        }
    }
    extendPath(mFillPath, UXMakePoint(x0 + w, lastY));
    extendPath(mFillPath, UXMakePoint(x0 + w, y0));
    mFillPath->closePath();
}

// --- drawing ------------------------------------------------------------------------------------

std::string SNCompressionExpansionView::overlayKey() const
{
    // Extends the base key with the state the expansion drawing depends on, so a change in the
    // flags, line or points yields a different key. New state that affects this drawing belongs
    // here as well.
    std::string key = SNCompressionView::overlayKey();
    key += expansionOwner() ? "E " : "- ";
    key += mExpansionPointActive ? "1 " : "0 ";
    key += mExpansionLineActive ? "1 " : "0 ";
    appendPathToKey(key, mExpansionPath);
    appendPointToKey(key, mExpansionPoint);
    appendPointToKey(key, mExpansionInterceptPoint);
    return key;
}

void SNCompressionExpansionView::drawActiveLines()
{
    SNCompressionView::drawActiveLines();
    if (mExpansionLineActive && mExpansionPath) {
        UXColor::yellowColor()->set();
        mExpansionPath->stroke();
    }
}

void SNCompressionExpansionView::drawPointsAndControls()
{
    SNCompressionView::drawPointsAndControls();
    if (!expansionOwner())
        return;
    if (mExpansionPointActive) {
        UXRect g = graphFrame();
        UXPoint p = UXMakePoint(pixelCentre(mExpansionPoint.x), pixelCentre(mExpansionPoint.y));
        if (UXColor* color = referenceLineColor())
            color->set();
        // The guides start one unit inside the left and top edges and meet at the point; they
        // appear only while the point is active.
        strokeLine(UXMakePoint(g.origin.x + 1, p.y), p);
        strokeLine(UXMakePoint(p.x, g.origin.y + g.size.height - 1), p);
    }
    fillHandle(mExpansionPoint, mExpansionPointActive);
    fillHandle(mExpansionInterceptPoint, mExpansionLineActive);
}

void SNCompressionExpansionView::drawCurrentPointTriangle()
{
    UXPoint c = UXMakePoint(locationForXValue(mLastInputAmplitude), locationForYValue(mLastOutputAmplitude));
    // The negated comparison sends a NaN position to the base drawing as well.
    if (!expansionOwner() || !(c.x <= mExpansionPoint.x)) {
        SNCompressionView::drawCurrentPointTriangle();
        return;
    }
    // Along the slope of the expansion line.
    double angle = std::atan((mExpansionPoint.y - mExpansionInterceptPoint.y) /
                             (mExpansionPoint.x - mExpansionInterceptPoint.x));
    fillLevelTriangle(c, angle, UXColor::redColor());
}

UXRef<UXBezierPath> SNCompressionExpansionView::compressionIndicatorPath() const
{
    if (!(mLastCompressionAmount > 0))
        return nullptr;
    double r = mLastActiveIndicatorRect.origin.x;
    // The marker's position picks the case. With the expansion point at 140 and the compression
    // point at 220, a marker at 230 gets the base path, one at 180 gets none because output equals
    // input there, and one at 120 gets the wedge below.
    if (!expansionOwner() || r >= mCompressionPoint.x)
        return SNCompressionView::compressionIndicatorPath();
    // Before the first level there is no marker to draw a wedge to.
    if (mLastActiveIndicatorRect == UXZeroRect || !(r <= mExpansionPoint.x))
        return nullptr;
    UXRect g = graphFrame();
    double xi = r + 2;
    // The point on the 1:1 line above the marker, where the level would be without expansion. Left
    // of the graph it is held at the frame's origin.
    UXPoint last = xi < g.origin.x ? g.origin : UXMakePoint(xi, locationForYValue(valueForXLocation(xi)));
    UXPoint below = UXMakePoint(xi, mLastActiveIndicatorRect.origin.y + 2);
    if (!isFinitePoint(mExpansionPoint) || !isFinitePoint(mExpansionInterceptPoint) || !isFinitePoint(last))
        return nullptr;
    // Four corners: the knee, the foot of the expansion line, the marker and the 1:1 point,
    // enclosing the area between the expansion line and the 1:1 line.
    UXRef<UXBezierPath> wedge = UXBezierPath::bezierPath();
    wedge->moveToPoint(mExpansionPoint);
    wedge->lineToPoint(mExpansionInterceptPoint);
    wedge->lineToPoint(below);
    wedge->lineToPoint(last);
    wedge->closePath();
    return wedge;
}

// --- balloon and events -------------------------------------------------------------------------

void SNCompressionExpansionView::handleParameterValueChange(UXNotification* notification)
{
    SNExpansionParameterDataSource* expansion = expansionOwner();
    uint32_t id = 0;
    float value = 0;
    // Any other value, and one that is not a number, goes to the compression graph's handling.
    if (expansion && SNValueBalloon::typedValue(notification, &id, &value)) {
        // Only the owner receives the value here. The point and paths stay as they are until the
        // owner's report reaches setExpansionThreshold or setExpansionRatio.
        bool isThreshold = id == expansion->expansionThresholdParam();
        if (isThreshold || id == expansion->expansionRatioParam()) {
            if (isThreshold)
                expansion->setExpansionThreshold(value);
            else
                expansion->setExpansionRatio(value);
            startToolTipTimer();
            setShowActiveArea(false);
            setNeedsDisplayInRect(graphFrame());
            return;
        }
    }
    SNCompressionView::handleParameterValueChange(notification);
}

void SNCompressionExpansionView::mouseDown(UXEvent* event)
{
    // The owner's observers of the gestures may let go of the graph; it lives to the end here.
    UXRef<SNCompressionExpansionView> keepAlive(this);
    // Both parts' flags are cleared together, so a handle left active by an earlier press cannot
    // stay active beside the new one.
    mExpansionPointActive = false;
    mExpansionLineActive = false;
    mCompressionPointActive = false;
    mCompressionLineActive = false;
    // Tests the threshold point, then the headroom line; opens their balloon on a hit.
    SNCompressionView::mouseDown(event);

    // The compression handles have priority where the areas overlap; the expansion handles are
    // tested only if the base claimed nothing.
    if (!mCompressionPointActive && !mCompressionLineActive) {
        UXPoint p = mLastMousePoint;
        if (SNExpansionParameterDataSource* expansion = expansionOwner()) {
            mExpansionPointActive = UXPointInRect(p, squareAround(mExpansionPoint, 10));
            if (mExpansionPointActive) {
                showAllowedRange(expansion->minExpansionThreshold(), expansion->maxExpansionThreshold());
            } else {
                UXRect lineBounds = UXZeroRect;
                // The hit area is the line's bounding box, not the line itself, so a press beside
                // a sloping line but within its box counts. Growing it by 1 gives a perfectly flat
                // line some height to hit.
                if (mExpansionPath && !mExpansionPath->isEmpty())
                    lineBounds = UXInsetRect(mExpansionPath->bounds(), -1, -1);
                mExpansionLineActive =
                    UXPointInRect(p, lineBounds) ||
                    UXPointInRect(p, UXInsetRect(squareAround(mExpansionInterceptPoint, 8), -1, -1));
            }
        }
    }

    if (!mExpansionPointActive && !mExpansionLineActive) {
        removeExpansionToolTip();
    } else {
        // Only the balloon of the section being dragged stays open.
        removeCompressionToolTip();
        SNExpansionParameterDataSource* expansion = expansionOwner();
        // A balloon still open from an earlier press is reused with its existing bindings; its
        // values are refreshed after the notification.
        if (!mExpansionToolTip && expansion) {
            mExpansionToolTip = openToolTip(UXMakePoint(mExpansionPoint.x + 5, mExpansionPoint.y), 1);
            if (mExpansionToolTip) {
                mExpansionToolTip->bindParameter(expansion->expansionThresholdParam(), localized("Threshold"),
                                                 expansion->minExpansionThreshold(),
                                                 expansion->maxExpansionThreshold(), localized("dB"));
                mExpansionToolTip->bindParameter(expansion->expansionRatioParam(), localized("Ratio"),
                                                 expansion->minExpansionRatio(), expansion->maxExpansionRatio(),
                                                 UXStr(""));
            }
        }
        UXNotificationCenter::defaultCenter()->postNotificationName(EXPV_GraphViewBeginGestureNotification(), this);
        // The owner may have gone while its observers ran.
        expansion = expansionOwner();
        if (mExpansionToolTip && expansion) {
            mExpansionToolTip->updateParameter(expansion->expansionThresholdParam(), expansion->expansionThreshold());
            mExpansionToolTip->updateParameter(expansion->expansionRatioParam(), expansion->expansionRatio());
        }
        endEditing();
    }
    mMouseDown = true;
    setNeedsDisplayInRect(graphFrameGrownBy(4));
}

void SNCompressionExpansionView::mouseDragged(UXEvent* event)
{
    SNCompressionParameterDataSource* source = owner();
    if (!source || !event)
        return;
    UXPoint p = eventLocation(event);
    SNExpansionParameterDataSource* expansion = expansionOwner();
    if (mExpansionPointActive || mCompressionPointActive) {
        AxisSettings* x = xAxisSettings();
        // Only the horizontal position counts for either point. With the allowed range of -120 to
        // 20 from configureCompressionGraphAxes, a pointer at 30 gives 20.
        float v = std::max(x->minAllowedValue(), std::min(valueForXLocation(p.x), x->maxAllowedValue()));
        if (!std::isfinite(v))
            return;
        if (mExpansionPointActive) {
            if (expansion)
                expansion->setExpansionThreshold(v);
        } else {
            source->setCompressionThreshold(v);
        }
    } else if (mExpansionLineActive) {
        if (!expansion)
            return;
        // Inverts the intercept formula of updateAreaPaths. With a threshold of -40 and a minimum
        // of -120, a pointer at -80 gives -80 / -40 = 2. A pointer at -20 gives -80 / 20 = -4,
        // which is negative and so becomes the highest ratio.
        float threshold = expansion->expansionThreshold();
        // The ratio whose line passes through the bottom edge below the pointer.
        float ratio = (yAxisSettings()->minValue() - threshold) / (valueForXLocation(p.x) - threshold);
        float low = expansion->minExpansionRatio();
        float high = expansion->maxExpansionRatio();
        if (std::isnan(ratio))
            ratio = low; // threshold at the axis minimum with the pointer on it: no line to follow
        else if (ratio < 0)
            ratio = high; // pointer right of the threshold
        else
            ratio = std::max(low, std::min(ratio, high));
        if (std::isfinite(ratio))
            expansion->setExpansionRatio(ratio);
    } else {
        SNCompressionView::mouseDragged(event); // headroom line, or nothing
    }
}

void SNCompressionExpansionView::mouseUp(UXEvent* event)
{
    UXRef<SNCompressionExpansionView> keepAlive(this);
    SNCompressionView::mouseUp(event);
    // Tests the same two flags that made mouseDown post the begin notification, so the end goes
    // out for expansion drags.
    if (mExpansionPointActive || mExpansionLineActive)
        UXNotificationCenter::defaultCenter()->postNotificationName(EXPV_GraphViewEndGestureNotification(), this);
}

// --- owner's reports ----------------------------------------------------------------------------

void SNCompressionExpansionView::setExpansionThreshold(float threshold)
{
    // The point moves first because updateAreaPaths works from it. The curve's threshold is read
    // from the owner, not from this argument, so the owner must already hold the new value.
    mExpansionPoint = UXMakePoint(locationForXValue(threshold), locationForYValue(threshold));
    updateAreaPaths();
    if (mExpansionToolTip) {
        if (SNExpansionParameterDataSource* expansion = expansionOwner())
            mExpansionToolTip->updateParameter(expansion->expansionThresholdParam(), threshold);
        reanchorExpansionToolTip();
    }
    setNeedsDisplayInRect(graphFrameGrownBy(4));
}

void SNCompressionExpansionView::setExpansionRatio(float ratio)
{
    // The argument feeds only the balloon; the path takes its ratio from the owner, which
    // therefore has to be updated before this call.
    updateAreaPaths();
    if (mExpansionToolTip) {
        if (SNExpansionParameterDataSource* expansion = expansionOwner())
            mExpansionToolTip->updateParameter(expansion->expansionRatioParam(), ratio);
        reanchorExpansionToolTip();
        // Before the first level the triangle sits where the expansion line leaves the graph.
        if (mLastInputAmplitude == kNoLevel)
            mLastInputAmplitude = valueForXLocation(mExpansionInterceptPoint.x);
    }
    setNeedsDisplay(true);
}
