/*
 * Plots the echoes of a delay and lets the mouse or a value balloon change its time and feedback.
 * Dragging and typing write to the owner; setDelayTime and setFeedback, fed with the unit's
 * values, then move the balloon and mark the graph for redrawing, and drawRect reads the values
 * back from the owner through echoPlot. Neither value is stored here, so without an owner nothing
 * is plotted and drags are ignored. The balloon and its expiry timer are shared: mouse-down and
 * the start of typing stop the timer, mouse-up and the end of typing restart it.
 */
#include "src/TesselCustomViews/Delay/SNDelayGraphView.h"

#include "platform/base/UXMake.h"
#include "platform/base/UXWeak.h"
#include "platform/graphics/UXBezierPath.h"
#include "platform/graphics/UXColor.h"
#include "platform/graphics/UXGraphicsContext.h"
#include "platform/resources/UXBundle.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/runloop/UXRunLoop.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXFieldEditor.h"
#include "platform/ui/UXWindow.h"
#include "src/TesselCustomViews/Delay/DelayGraphNotifications.h"
#include "src/framework/ToolTipNotifications.h"

#include <algorithm>
#include <cmath>

namespace {

// With no bundle for the class, the key itself serves as the text, so the balloon still has
// labels.
UXRef<UXString> localizedIn(const char* key, const char* table)
{
    UXBundle* bundle = UXBundle::bundleForClass(SNDelayGraphView::staticClassName());
    return bundle ? bundle->localizedString(key, "", table) : UXStr(key);
}

UXRef<UXColor> pointColor()
{
    return UXColor::colorWithDeviceRed(0.99, 0.79, 0.46, 1.0);
}

// A bar kBarWidth wide centred on x, between the zero line and y.
UXRect barBetween(double x, double y0, double y)
{
    const double half = SNDelayGraphView::kBarWidth / 2;
    return UXMakeRect(x - half, std::min(y0, y), SNDelayGraphView::kBarWidth, std::fabs(y - y0));
}

void fillPolygon(const std::vector<UXPoint>& points)
{
    if (points.empty())
        return;
    UXRef<UXBezierPath> path = UXBezierPath::bezierPath();
    path->moveToPoint(points.front());
    for (size_t i = 1; i < points.size(); ++i)
        path->lineToPoint(points[i]);
    path->closePath();
    path->fill();
}

} // namespace

SNDelayGraphView::~SNDelayGraphView()
{
    // A running timer or a registered observer could still call into the graph, so both go before
    // the members are destroyed.
    stopToolTipTimer();
    UXNotificationCenter::defaultCenter()->removeObserver(this);
    removeTooltip();
}

bool SNDelayGraphView::initWithFrame(UXRect frame)
{
    if (!OrvaneSNGraphView::initWithFrame(frame))
        return false;
    setTopMargin(4);
    return true;
}

// --- geometry -----------------------------------------------------------------------------------

UXRect SNDelayGraphView::redrawRect() const
{
    return UXInsetRect(graphFrame(), -kRedrawOutset, -kRedrawOutset);
}

UXPoint SNDelayGraphView::pointLocation(float delay, float feedback) const
{
    return UXMakePoint(locationForXValue(delay), locationForYValue(feedback));
}

UXRect SNDelayGraphView::hitRect() const
{
    // The empty rectangle makes a mouse-down count as a miss while there is no owner.
    if (!mOwner)
        return UXZeroRect;
    const UXPoint p = pointLocation(mOwner->delayTime(), mOwner->feedback());
    return UXMakeRect(p.x - kHitSize / 2, p.y - kHitSize / 2, kHitSize, kHitSize);
}

// Computes the whole picture without drawing. Each early return hands back what is complete so
// far: nothing, the point with its first bar, or those plus some grey bars. The envelope is
// reached only when all bars up to kLastGreyEcho fit.
SNDelayGraphView::EchoPlot SNDelayGraphView::echoPlot() const
{
    EchoPlot plot;
    if (!mOwner)
        return plot;
    const float d = mOwner->delayTime();
    const float f = mOwner->feedback();
    if (!std::isfinite(d) || !std::isfinite(f) || d > xAxisSettings()->maxValue())
        return plot;
    plot.visible = true;

    const UXRect frame = graphFrame();
    const double y0 = locationForYValue(0);
    plot.point = pointLocation(d, f);
    plot.firstBar = barBetween(plot.point.x, y0, plot.point.y);

    // With no delay every echo would fall on the same x and the divisions by the delay below would
    // fail, so only the point and its bar remain.
    if (d == 0)
        return plot;
    float amplitude = f;
    for (int n = 2; n <= kLastGreyEcho; ++n) {
        // Echo n has the height f × (f / 100)^(n - 1). Feedback 50 gives 50, 25, 12.5; feedback
        // -50 gives -50, 25, -12.5, so negative feedback alternates around the zero line.
        amplitude *= f / 100;
        const UXRect bar = barBetween(locationForXValue(float(n) * d), y0, locationForYValue(amplitude));
        // The first bar without height or outside the graph ends the plot, envelope included,
        // since later echoes are no higher and lie further right. Feedback 0 stops here at echo 2.
        if (bar.size.height <= 0 || !UXIntersectsRect(bar, frame))
            return plot;
        plot.echoBars.push_back(bar);
    }

    // The decay beyond the last bar, sampled once per delay but never closer than 2 px.
    const double left = frame.origin.x;
    const double right = frame.origin.x + frame.size.width;
    const double pixelsPerDelay = locationForXValue(d) - left;
    // Written as a negation so that NaN is refused too; a step of 0 pixels would make the division
    // below meaningless.
    if (!(pixelsPerDelay > 0))
        return plot;
    // At 5 px per delay the step is 5 px and one delay; at 0.5 px per delay it is 2 px and 4
    // delays. This bounds the number of polygon points on a wide time axis.
    const double step = std::max(2.0, pixelsPerDelay);
    const double delaysPerStep = step / pixelsPerDelay;
    const double b = std::fabs(double(f)) / 100;
    // Echo 12 is the first after kLastGreyEcho, and the 12 passed to side() below is the same
    // echo; the three numbers must change together.
    const double start = locationForXValue(12 * d);
    // How many delays fit up to the right edge: 40 for a 0.1 s delay when the edge stands for 4 s.
    const double delaysAtRight = double(valueForXLocation(right)) / double(d);

    // One side of the envelope: columns from `first`, amplitudes sign × 100 × b^n, until `keep`
    // refuses a point or the right edge is reached.
    auto side = [&](double first, double n, double sign, auto keep) {
        // x and n advance together, so each column's height belongs to its place in time even when
        // a step spans several delays.
        std::vector<UXPoint> points;
        for (double x = first; x < right; x += step, n += delaysPerStep) {
            const double y = locationForYValue(float(sign * 100 * std::pow(b, n)));
            if (!keep(y))
                break;
            if (points.empty())
                points.push_back(UXMakePoint(x, y0));
            points.push_back(UXMakePoint(x, y));
        }
        // The outline is closed at the right edge even if `keep` ended the loop early: the last
        // kept column is joined straight to the decay's height at the edge, then dropped to the
        // zero line.
        if (!points.empty()) {
            points.push_back(UXMakePoint(right, locationForYValue(float(sign * 100 * std::pow(b, delaysAtRight)))));
            points.push_back(UXMakePoint(right, y0));
        }
        return points;
    };
    const double bottom = frame.origin.y;
    // Where the zero line is the bottom edge, this ends the columns once the decay is less than
    // 1.5 px high.
    plot.upperEnvelope = side(start, 12, 1, [&](double y) { return y >= bottom + 1.5; });
    // Only negative feedback has echoes below the zero line, and those are the odd ones. The start
    // one step later therefore puts the first column on echo 13 when a step is one delay.
    if (d > 0 && f < 0)
        plot.lowerEnvelope = side(start + step, 12 + delaysPerStep, -1, [&](double y) { return y <= y0 - 0.5; });
    return plot;
}

// --- drawing ------------------------------------------------------------------------------------

void SNDelayGraphView::drawRect(UXRect dirtyRect)
{
    OrvaneSNGraphView::drawRect(dirtyRect);
    drawFrame(graphFrame());
    const EchoPlot plot = echoPlot();
    if (!plot.visible)
        return;

    // The point is drawn before clipping, so it may reach over the graph's edge.
    UXRef<UXColor> colour = mouseDown_ ? UXRef<UXColor>(UXColor::yellowColor()) : pointColor();
    colour->set();
    UXBezierPath::bezierPathWithOvalInRect(UXMakeRect(plot.point.x - kPointDiameter / 2,
                                                      plot.point.y - kPointDiameter / 2, kPointDiameter,
                                                      kPointDiameter))
        ->fill();

    // Saving and restoring the state keeps the clip and the greys from affecting later drawing.
    UXGraphicsContext* context = UXGraphicsContext::currentContext();
    if (context)
        context->saveGraphicsState();
    UXBezierPath::clipRect(UXInsetRect(graphFrame(), 1, 1));
    // Still filled in the point's colour, which was set before the state was saved; grey applies
    // only from the second echo.
    UXBezierPath::fillRect(plot.firstBar);
    UXColor::grayColor()->set();
    for (const UXRect& bar : plot.echoBars)
        UXBezierPath::fillRect(bar);
    UXColor::darkGrayColor()->set();
    fillPolygon(plot.upperEnvelope);
    fillPolygon(plot.lowerEnvelope);
    if (context)
        context->restoreGraphicsState();
}

// --- the unit's values --------------------------------------------------------------------------

void SNDelayGraphView::setDelayTime(float seconds)
{
    // A new time moves the balloon sideways only: the anchor's y is kept, and the feedback of 0
    // passed here has no effect on x.
    if (mDelayToolTip && std::isfinite(seconds)) {
        UXPoint anchor = mDelayToolTip->anchorPoint();
        anchor.x = toolTipAnchor(seconds, 0).x;
        mDelayToolTip->setAnchorPoint(anchor);
        if (mOwner)
            mDelayToolTip->updateParameter(mOwner->delayTimeParam(), seconds);
    }
    // The owner doubles the displayed maximum on each request; a maximum that does not grow (no
    // owner answering) ends the asking.
    AxisSettings* x = xAxisSettings();
    // With 1 s shown, a value of 2 s posts one request; once the maximum is 2 the loop ends.
    // Values above the largest allowed maximum ask for nothing, and NaN fails the comparison.
    float shown = x->maxValue();
    while (seconds > shown && seconds <= x->maxAllowedValue()) {
        UXNotificationCenter::defaultCenter()->postNotificationName(OrvaneDelayView_kZoomOutNotificationRequest(),
                                                                    this);
        const float widened = x->maxValue();
        if (!(widened > shown))
            break;
        shown = widened;
    }
    setNeedsDisplayInRect(redrawRect());
}

void SNDelayGraphView::setFeedback(float percent)
{
    if (mDelayToolTip && mOwner && std::isfinite(percent)) {
        mDelayToolTip->setAnchorPoint(toolTipAnchor(mOwner->delayTime(), percent));
        mDelayToolTip->setAnchorSide(toolTipSide(percent));
        mDelayToolTip->updateParameter(mOwner->feedbackParam(), percent);
    }
    if (mOwner) {
        // Zero agrees with either state. A value of -30 while not inverted asks for inversion, and
        // 30 while inverted asks to end it.
        const bool inverted = mOwner->feedbackInverted();
        if ((percent > 0 && inverted) || (percent < 0 && !inverted)) {
            // The check box and the y range follow on a later pass of the run loop.
            UXWeak<SNDelayGraphView> weakSelf(this);
            // The state is captured now, so two passes queued for the same mismatch both set the
            // same result instead of toggling back. The weak reference lets the graph go away
            // before the pass runs.
            UXRunLoop::performOnMainThread(nullptr, [weakSelf, inverted] {
                UXRef<SNDelayGraphView> graph = weakSelf.lock();
                if (!graph || !graph->mOwner)
                    return;
                graph->mOwner->setFeedbackInverted(!inverted);
                // The y range changed under a shown balloon: point it at the point again.
                graph->reanchorToolTip();
            }, false);
            return;
        }
    }
    setNeedsDisplayInRect(redrawRect());
}

// --- balloon ------------------------------------------------------------------------------------

UXPoint SNDelayGraphView::toolTipAnchor(float delay, float feedback) const
{
    UXPoint p = pointLocation(delay, feedback);
    // The arrow stops 5 units from the point's centre, above it for feedback of 0 or more and
    // below it otherwise, by the same test that toolTipSide uses.
    p.y += feedback >= 0 ? 5 : -5;
    return SNValueBalloon::screenPoint(this, p);
}

// Needs both a window and an owner, and leaves mDelayToolTip null otherwise, so callers check it
// before use.
void SNDelayGraphView::makeToolTip()
{
    UXWindow* w = window();
    if (!w || !mOwner)
        return;
    const float d = mOwner->delayTime();
    const float f = mOwner->feedback();
    UXRef<OrvaneSN_ToolTipWindow> balloon = UX::make<OrvaneSN_ToolTipWindow>(w, toolTipAnchor(d, f));
    if (!balloon)
        return;
    balloon->setAnchorSide(toolTipSide(f));
    balloon->bindParameter(mOwner->delayTimeParam(), localizedIn("Delay Time", "CustomTesselView"),
                           mOwner->minDelayTime(), mOwner->maxDelayTime(), localizedIn("secs", "CustomTesselView"));
    balloon->bindParameter(mOwner->feedbackParam(), localizedIn("Feedback", "CustomTesselView"),
                           mOwner->minFeedback(), mOwner->maxFeedback(), localizedIn("%", "SNParameters"));
    w->addChildWindow(balloon, UXWindowOrderingMode::Above);
    mDelayToolTip = balloon;

    // Both observers listen to this balloon only and are registered per balloon; removeTooltip
    // must take off the same two.
    UXNotificationCenter* center = UXNotificationCenter::defaultCenter();
    center->addObserver(this, &SNDelayGraphView::handleParameterValueChange,
                        EQV_TooltipTextValueChangedNotification(), balloon);
    // The closure holds a plain address, so it does not itself keep the balloon alive; the address
    // is only handed on.
    OrvaneSN_ToolTipWindow* balloonAddress = balloon.get();
    UXWeak<SNDelayGraphView> weakSelf(this);
    center->addObserver(this, UXControlTextDidBeginEditingNotification(), balloon,
                        [weakSelf, balloonAddress](UXNotification*) {
                            if (UXRef<SNDelayGraphView> graph = weakSelf.lock())
                                graph->handleToolTipTextBeganEditing(balloonAddress);
                        });
}

void SNDelayGraphView::removeTooltip()
{
    if (!mDelayToolTip)
        return;
    // The local reference keeps the balloon alive until orderOut, after the member has given it
    // up.
    UXRef<OrvaneSN_ToolTipWindow> balloon = std::move(mDelayToolTip);
    UXNotificationCenter* center = UXNotificationCenter::defaultCenter();
    center->removeObserver(this, EQV_TooltipTextValueChangedNotification(), balloon);
    center->removeObserver(this, UXControlTextDidBeginEditingNotification(), balloon);
    if (UXWindow* parent = balloon->parentWindow())
        parent->removeChildWindow(balloon);
    balloon->orderOut();
}

void SNDelayGraphView::startToolTipTimer()
{
    SNValueBalloon::restartExpiry(mToolTipTimer, this);
}

void SNDelayGraphView::stopToolTipTimer()
{
    SNValueBalloon::stopExpiry(mToolTipTimer);
}

// A null timer counts as a valid expiry; a timer other than the current one must not take down a
// balloon whose countdown was restarted.
void SNDelayGraphView::tooltipExpired(UXTimer* timer)
{
    if (timer && timer != mToolTipTimer.get())
        return; // a timer this graph already gave up
    mToolTipTimer = nullptr;
    removeTooltip();
}

void SNDelayGraphView::handleToolTipTextBeganEditing(OrvaneSN_ToolTipWindow*)
{
    // The balloon must not vanish while a value is being typed; the countdown starts again when
    // editing ends.
    stopToolTipTimer();
    xAxisSettings()->setShowActiveArea(true);
    setNeedsDisplayInRect(graphFrame());
}

void SNDelayGraphView::handleToolTipTextEndedEditing(OrvaneSN_ToolTipWindow*)
{
    startToolTipTimer();
    xAxisSettings()->setShowActiveArea(false);
    setNeedsDisplayInRect(graphFrame());
}

void SNDelayGraphView::handleParameterValueChange(UXNotification* notification)
{
    uint32_t id = 0;
    float value = 0;
    if (!mOwner || !SNValueBalloon::typedValue(notification, &id, &value))
        return;
    // Typed values go to the owner, not to this graph's own setters, which only update the
    // display. Other parameter ids are ignored.
    if (id == mOwner->delayTimeParam())
        mOwner->setDelayTime(value);
    else if (id == mOwner->feedbackParam())
        mOwner->setFeedback(value);
}

// --- view ---------------------------------------------------------------------------------------

void SNDelayGraphView::cleanup()
{
    stopToolTipTimer();
    removeTooltip();
    OrvaneSNGraphView::cleanup();
}

void SNDelayGraphView::setFrameSize(UXSize size)
{
    // The base class takes the new size first, because the balloon's anchor is computed from the
    // resulting geometry.
    OrvaneSNGraphView::setFrameSize(size);
    reanchorToolTip();
}

void SNDelayGraphView::reanchorToolTip()
{
    if (!mDelayToolTip || !mOwner)
        return;
    const float f = mOwner->feedback();
    mDelayToolTip->setAnchorPoint(toolTipAnchor(mOwner->delayTime(), f));
    mDelayToolTip->setAnchorSide(toolTipSide(f));
}

UXPoint SNDelayGraphView::eventPoint(UXEvent* event) const
{
    // The null view stands for window coordinates, the system the event's location is given in.
    return convertPointFromView(event->locationInWindow(), nullptr);
}

void SNDelayGraphView::mouseDown(UXEvent* event)
{
    if (!event)
        return;
    const UXPoint p = eventPoint(event);
    lastMousePoint = p;
    lastControlPoint = p;
    // Each drag starts with the point under the mouse; no offset carries over from an earlier one.
    dragOffset = UXMakePoint(0, 0);
    // Stopped on a hit so the balloon stays up during the drag; on a miss the balloon is removed
    // below and needs no countdown.
    stopToolTipTimer();
    if (mOwner && UXPointInRect(p, hitRect())) {
        mouseDown_ = true;
        xAxisSettings()->setShowActiveArea(true);
        // A balloon still showing from an earlier drag is reused.
        if (!mDelayToolTip)
            makeToolTip();
        // Observers run inside the post and may release the graph; this reference keeps it alive
        // to the end of the method. The balloon and owner are checked again afterwards for the
        // same reason.
        UXRef<SNDelayGraphView> keep(this);
        UXNotificationCenter::defaultCenter()->postNotificationName(OrvaneDelayView_DelayViewBeginGestureNotification(),
                                                                    this);
        if (mDelayToolTip && mOwner) {
            mDelayToolTip->updateParameter(mOwner->delayTimeParam(), mOwner->delayTime());
            mDelayToolTip->updateParameter(mOwner->feedbackParam(), mOwner->feedback());
        }
    } else {
        removeTooltip();
    }
    setNeedsDisplayInRect(redrawRect());
}

void SNDelayGraphView::mouseDragged(UXEvent* event)
{
    if (!event || !mOwner)
        return;
    const UXPoint m = eventPoint(event);
    UXPoint target = UXMakePoint(m.x - dragOffset.x, m.y - dragOffset.y);
    const bool shift = (event->modifierFlags() & UXEventModifierFlagShift) != 0;
    if (!shift) {
        // Suppose the lock held y at 50 while the mouse went to 80. On release with the mouse at
        // 82 the target is 50 + 2 = 52 and the offset 30, so the point does not jump to the mouse
        // and later events keep that distance.
        if (mDragConstraint != 0) {
            // Continue from where the lock held the point, moving with the mouse from here on.
            target = UXMakePoint(lastControlPoint.x + (m.x - lastMousePoint.x),
                                 lastControlPoint.y + (m.y - lastMousePoint.y));
            dragOffset = UXMakePoint(m.x - target.x, m.y - target.y);
        }
        mDragConstraint = 0;
    } else if (mDragConstraint == 0) {
        // The larger movement since the last event picks the axis: 5 across and 2 up gives 1,
        // which holds y, while 2 holds x. Ties go to 1. Holding begins with the next drag event;
        // this one still moves both ways.
        const double dx = std::fabs(m.x - lastMousePoint.x);
        const double dy = std::fabs(m.y - lastMousePoint.y);
        mDragConstraint = dx >= dy ? 1 : 2;
    } else if (mDragConstraint == 2) {
        target.x = lastControlPoint.x;
    } else {
        target.y = lastControlPoint.y;
    }
    // The axis can show more time than the unit accepts: with 4 s displayed, dragging to 3 s
    // writes 2 s.
    const float t = std::min(valueForXLocation(target.x), mOwner->maxDelayTime());
    const float f = valueForYLocation(target.y);
    UXRef<SNDelayGraphView> keep(this);
    mOwner->setDelayTime(t);
    // Writing the time may run code that detaches the owner, so it is checked again before the
    // second write.
    if (mOwner)
        mOwner->setFeedback(f);
    // Stored after each event as the base for the next one's movement and for the position a Shift
    // lock holds.
    lastMousePoint = m;
    lastControlPoint = target;
}

void SNDelayGraphView::mouseUp(UXEvent*)
{
    // Clearing the lock lets the next drag choose its axis afresh.
    mDragConstraint = 0;
    mouseDown_ = false;
    xAxisSettings()->setShowActiveArea(false);
    startToolTipTimer();
    // As in mouseDown, the graph must outlive whatever the observers do, since it is used again
    // after the post.
    UXRef<SNDelayGraphView> keep(this);
    UXNotificationCenter::defaultCenter()->postNotificationName(OrvaneDelayView_DelayViewEndGestureNotification(),
                                                                this);
    setNeedsDisplayInRect(redrawRect());
}
