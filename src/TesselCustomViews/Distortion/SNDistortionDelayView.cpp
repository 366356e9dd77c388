/*
 * Draws a decaying row of echoes and lets the first one be dragged to change delay and decay
 * together. A drag is mapped from view coordinates to values, clamped and passed through the
 * setters, which store the value, move the balloon and tell the owner. Parameter notifications
 * take the same setters, so both routes end in the same redraw. The owner is fetched again before
 * each call, because a previous call may have detached it.
 */
#include "src/TesselCustomViews/Distortion/SNDistortionDelayView.h"

#include "platform/graphics/UXBezierPath.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXWindow.h"

#include <algorithm>
#include <cmath>

namespace {
// The view spans 0…1000 ms across and 0…55 decay units up.
constexpr double kDelaySpan = 1000;
// A little more than kMaxDecay, so the point stays below the top edge: at a height of 110 a decay
// of 50 lies at 100.
constexpr double kDecaySpan = 55;
// Each echo is decay / 80 times the previous one.
constexpr double kEchoDivisor = 80;
// The press area is 2 points wider on each side than the 8 point dot that drawRect paints.
constexpr double kHitSide = 12;
} // namespace

double SNDistortionDelayView::locationForXValue(float value) const
{
    return value / kDelaySpan * bounds().size.width;
}

double SNDistortionDelayView::locationForYValue(float value) const
{
    return value / kDecaySpan * bounds().size.height;
}

float SNDistortionDelayView::valueForXLocation(double location) const
{
    double w = bounds().size.width;
    // A view without width has no scale to divide by. The 0 returned here is raised to kMinDelay
    // by the clamp in mouseDragged.
    return w > 0 ? static_cast<float>(location / w * kDelaySpan) : 0;
}

float SNDistortionDelayView::valueForYLocation(double location) const
{
    double h = bounds().size.height;
    return h > 0 ? static_cast<float>(location / h * kDecaySpan) : 0;
}

UXPoint SNDistortionDelayView::echoPoint() const
{
    return UXMakePoint(locationForXValue(mDelayTime), locationForYValue(mDecayTime));
}

void SNDistortionDelayView::setDelayTime(float value)
{
    if (value == mDelayTime)
        return;
    mDelayTime = value;
    // The new value must be stored before this, since echoPoint reads it to place the balloon.
    // Storing first also means that an owner setting the same value back meets the early return.
    updateToolTipForParameter(kDelayTimeParameter, value, echoPoint());
    if (SNDistortionSubViewOwner* o = owner())
        o->setDelayTime(value);
    setNeedsDisplay(true);
}

void SNDistortionDelayView::setDecayTime(float value)
{
    if (value == mDecayTime)
        return;
    mDecayTime = value;
    updateToolTipForParameter(kDecayParameter, value, echoPoint());
    if (SNDistortionSubViewOwner* o = owner())
        o->setDecayTime(value);
    setNeedsDisplay(true);
}

std::vector<UXRect> SNDistortionDelayView::echoBars() const
{
    std::vector<UXRect> bars;
    UXRect b = bounds();
    double level = mDecayTime;
    for (int n = 2; n <= kMaxEchoBars + 1; ++n) {
        // With a decay of 40 the second echo has level 40 * 40 / 80 = 20 and the third 10; with a
        // delay of 100 ms they stand at 200 and 300 ms.
        level = level * mDecayTime / kEchoDivisor;
        UXRect bar = UXMakeRect(locationForXValue(static_cast<float>(n * static_cast<double>(mDelayTime))) - 2, 0, 4,
                                locationForYValue(static_cast<float>(level)));
        // Later echoes lie further right and lower: the first one outside ends the row.
        if (!std::isfinite(bar.origin.x) || !std::isfinite(bar.size.height) || !UXIntersectsRect(bar, b))
            break;
        bars.push_back(bar);
    }
    return bars;
}

void SNDistortionDelayView::drawRect(UXRect dirtyRect)
{
    drawFill(dirtyRect);
    UXPoint p = echoPoint();
    if (mMouseDown)
        UXColor::yellowColor()->set();
    else
        UXColor::colorWithDeviceRed(0.99, 0.79, 0.46, 1.0)->set();
    if (std::isfinite(p.x) && std::isfinite(p.y)) {
        UXBezierPath::bezierPathWithOvalInRect(UXMakeRect(p.x - 4, p.y - 4, 8, 8))->fill();
        UXBezierPath::fillRect(UXMakeRect(p.x - 2, 0, 4, p.y));
    }
    UXColor::grayColor()->set();
    for (const UXRect& bar : echoBars())
        UXBezierPath::fillRect(bar);
    drawBorder(dirtyRect);
}

void SNDistortionDelayView::mouseDown(UXEvent* event)
{
    // The owner's gesture handling may let go of the view; it lives to the end here.
    UXRef<SNDistortionDelayView> keepAlive(this);
    UXPoint p = eventLocation(event);
    mLastMousePoint = p;
    mLastControlPoint = p;
    // With a zero offset the first unconstrained drag event puts the centre of the echo point
    // under the pointer, even if the press was a few points beside it.
    mDragOffset = UXZeroPoint;
    stopToolTipTimer();
    UXPoint echo = echoPoint();
    if (UXPointInRect(p, UXMakeRect(echo.x - kHitSide / 2, echo.y - kHitSide / 2, kHitSide, kHitSide))) {
        mMouseDown = true;
        // Must be read before openToolTip, which brings the balloon up. The two rows are bound
        // only for a new balloon; one already visible just gets its values refreshed.
        bool created = !isToolTipVisible();
        if (OrvaneSN_ToolTipWindow* balloon = openToolTip(echo)) {
            if (created) {
                balloon->bindParameter(kDelayTimeParameter, localized("Delay Time"), kMinDelay, kMaxDelay,
                                       localized("msecs"));
                balloon->bindParameter(kDecayParameter, localized("Decay"), kMinDecay, kMaxDecay, UXStr(""));
            }
            balloon->updateParameter(kDelayTimeParameter, mDelayTime);
            balloon->updateParameter(kDecayParameter, mDecayTime);
        }
        if (SNDistortionSubViewOwner* o = owner()) {
            // One drag changes both parameters, so a gesture is opened for each, and mouseUp
            // closes them in the same order.
            o->beginGesture(kDelayTimeParameter);
            if ((o = owner()))
                o->beginGesture(kDecayParameter);
        }
    } else {
        removeTooltip();
    }
    setNeedsDisplay(true);
}

void SNDistortionDelayView::mouseDragged(UXEvent* event)
{
    // Only a press that took the echo point drags it.
    if (!event || !mMouseDown)
        return;
    UXRef<SNDistortionDelayView> keepAlive(this);
    UXPoint p = eventLocation(event);
    UXPoint c = UXMakePoint(p.x - mDragOffset.x, p.y - mDragOffset.y);
    if (event->modifierFlags() & UXEventModifierFlagShift) {
        if (mDragConstraint == kFree) {
            // The first movement under shift decides the axis; this event itself stays free.
            double dx = std::fabs(p.x - mLastMousePoint.x);
            double dy = std::fabs(p.y - mLastMousePoint.y);
            mDragConstraint = dx >= dy ? kHorizontalOnly : kVerticalOnly;
        } else if (mDragConstraint == kHorizontalOnly) {
            // The other coordinate is frozen at its last place: after a first movement of 6 across
            // and 2 up, later events change only the delay while shift is held.
            c.y = mLastControlPoint.y;
        } else {
            c.x = mLastControlPoint.x;
        }
    } else if (mDragConstraint != kFree) {
        // Shift let go: the handle continues from where it was held, without a jump. The
        // offset is taken against the handle's new place, so later events keep it there.
        c = UXMakePoint(mLastControlPoint.x + (p.x - mLastMousePoint.x),
                        mLastControlPoint.y + (p.y - mLastMousePoint.y));
        // With the last pointer at (60, 35), the handle held at (60, 20) and the pointer now at
        // (62, 36), c becomes (62, 21) and the offset (0, 15). A next event at (63, 36) then gives
        // (63, 21).
        mDragOffset = UXMakePoint(p.x - c.x, p.y - c.y);
        mDragConstraint = kFree;
    }
    float delay = valueForXLocation(c.x);
    float decay = valueForYLocation(c.y);
    // std::clamp passes a NaN through unchanged, so it has to be replaced before the clamping.
    if (std::isnan(delay))
        delay = kMinDelay;
    if (std::isnan(decay))
        decay = kMinDecay;
    delay = std::clamp(delay, kMinDelay, kMaxDelay);
    decay = std::clamp(decay, kMinDecay, kMaxDecay);
    setDelayTime(delay);
    // Sent for every drag event, even when the setter returned early because the value had not
    // changed.
    if (SNDistortionSubViewOwner* o = owner())
        o->updateParameter(kDelayTimeParameter, delay);
    setDecayTime(decay);
    if (SNDistortionSubViewOwner* o = owner())
        o->updateParameter(kDecayParameter, decay);
    mLastMousePoint = p;
    // The point is kept unclamped. Past the middle of the width the delay therefore stays at 500
    // ms until the pointer comes back, and the handle does not drift from the pointer.
    mLastControlPoint = c;
}

void SNDistortionDelayView::mouseUp(UXEvent* event)
{
    UXRef<SNDistortionDelayView> keepAlive(this);
    // Only a press that took the point began the gestures.
    if (mMouseDown) {
        if (SNDistortionSubViewOwner* o = owner()) {
            o->endGesture(kDelayTimeParameter);
            if ((o = owner()))
                o->endGesture(kDecayParameter);
        }
    }
    // The base class handles the release last, after mMouseDown has served to tell whether
    // gestures were open.
    SNDistortionSubViewBase::mouseUp(event);
}

void SNDistortionDelayView::handleParameterValueChange(UXNotification* notification)
{
    uint32_t parameter = 0;
    float value = 0;
    // The two results are used only when typedValue succeeds. Values arriving this way are not
    // clamped to the drag limits.
    if (!typedValue(notification, &parameter, &value))
        return;
    if (parameter == kDelayTimeParameter)
        setDelayTime(value);
    else if (parameter == kDecayParameter)
        setDecayTime(value);
    else
        return;
    if (SNDistortionSubViewOwner* o = owner())
        o->updateParameter(parameter, value);
}
