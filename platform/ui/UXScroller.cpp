/*
 * Draws a track with a knob and turns presses and drags on it into scroll positions. The mouse
 * methods do not change the value themselves: they pass the wanted position to the enclosing
 * scroll view, which moves its clip view and sets value and proportion through the setters here.
 * Drawing and hit testing share rectForKnob(), so the knob is grabbed where it is seen.
 */
#include "platform/ui/UXScroller.h"

#include "platform/graphics/UXBezierPath.h"
#include "platform/graphics/UXColor.h"
#include "platform/graphics/UXGraphicsContext.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXScrollView.h"

#include <algorithm>
#include <cmath>

namespace {

// Keeps the knob of a very long document large enough to grab.
constexpr double kMinimumKnob = 20;
constexpr double kKnobInset = 3;

} // namespace

// Limits the value to 0 to 1 and takes a non-finite one as 0. It does not report back to the
// scroll view, so the scroll view can set it without causing another scroll.
void UXScroller::setDoubleValue(double value)
{
    value = std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0;
    if (value == mValue)
        return;
    mValue = value;
    setNeedsDisplay(true);
}

void UXScroller::setKnobProportion(double proportion)
{
    // A non-finite proportion counts as 1, everything visible, which leaves no knob.
    proportion = std::isfinite(proportion) ? std::clamp(proportion, 0.0, 1.0) : 1;
    if (proportion == mProportion)
        return;
    mProportion = proportion;
    setNeedsDisplay(true);
}

void UXScroller::setEnabled(bool value)
{
    mEnabled = value;
    setNeedsDisplay(true);
}

double UXScroller::trackLength() const
{
    UXSize size = bounds().size;
    return isVertical() ? size.height : size.width;
}

// Answers an empty rectangle when the scroller is disabled or the whole document is visible;
// drawing and mouseDown() take that as nothing to scroll.
UXRect UXScroller::rectForKnob() const
{
    if (!mEnabled || mProportion >= 1)
        return UXZeroRect;
    double length = trackLength();
    // On a 200 point track a proportion of 0.05 gives 10, raised to 20; value 0.5 then starts the
    // knob at (200 - 20) * 0.5 = 90. On a track shorter than the minimum the knob fills it and
    // stays at 0.
    double knob = std::min(length, std::max(kMinimumKnob, length * mProportion));
    double start = (length - knob) * mValue;
    UXRect b = bounds();
    if (isVertical())
        return UXMakeRect(b.origin.x + kKnobInset, b.origin.y + start, b.size.width - 2 * kKnobInset, knob);
    return UXMakeRect(b.origin.x + start, b.origin.y + kKnobInset, knob, b.size.height - 2 * kKnobInset);
}

void UXScroller::drawRect(UXRect)
{
    UXGraphicsContext* context = UXGraphicsContext::currentContext();
    if (!context)
        return;
    UXColor::colorWithDeviceWhite(0.96, 1)->setFill();
    context->fillRect(bounds());
    UXColor::colorWithDeviceWhite(0.85, 1)->setFill();
    UXRect b = bounds();
    context->fillRect(isVertical() ? UXMakeRect(b.origin.x, b.origin.y, 1, b.size.height)
                                   : UXMakeRect(b.origin.x, b.origin.y, b.size.width, 1));
    UXRect knob = rectForKnob();
    if (UXIsEmptyRect(knob))
        return;
    // Half the shorter side gives fully round ends.
    double radius = std::min(knob.size.width, knob.size.height) / 2;
    UXColor::colorWithDeviceWhite(0.6, 1)->setFill();
    UXBezierPath::bezierPathWithRoundedRect(knob, radius, radius)->fill();
}

// Clamps the position, so callers may overshoot either end. Outside a scroll view it does nothing.
void UXScroller::scrollToValue(double value)
{
    if (auto* scrollView = dynamic_cast<UXScrollView*>(superview()))
        scrollView->scrollerDidMove(this, std::clamp(value, 0.0, 1.0));
}

// A press on the knob starts a drag, and a press elsewhere on the track moves by a page. The view
// is flipped, so a smaller coordinate means nearer the top.
void UXScroller::mouseDown(UXEvent* event)
{
    UXRect knob = rectForKnob();
    if (UXIsEmptyRect(knob))
        return;
    UXPoint point = convertPointFromView(event->locationInWindow(), nullptr);
    double at = along(point);
    double knobStart = isVertical() ? knob.origin.y : knob.origin.x;
    double knobLength = isVertical() ? knob.size.height : knob.size.width;
    if (at >= knobStart && at <= knobStart + knobLength) {
        mDraggingKnob = true;
        // Remembers where in the knob the press fell, so that the knob does not jump to put its
        // start under the pointer.
        mGrabOffset = at - knobStart;
        return;
    }
    // A click in the track pages towards it by one visible height.
    double page = mProportion < 1 ? mProportion / (1 - mProportion) : 1;
    // The value counts scrollable distance, so a page is p / (1 - p): with 100 of 400 points
    // visible it is 0.25 / 0.75, a third of the 300 scrollable points, or 100.
    scrollToValue(mValue + (at < knobStart ? -page : page));
}

void UXScroller::mouseDragged(UXEvent* event)
{
    if (!mDraggingKnob)
        return;
    UXRect knob = rectForKnob();
    double knobLength = isVertical() ? knob.size.height : knob.size.width;
    // The inverse of the placing in rectForKnob(): with track 200, knob 20 and a grab 5 points in,
    // the pointer at 95 gives (95 - 5) / 180 = 0.5. A knob that fills the track leaves no room and
    // would divide by zero.
    double room = trackLength() - knobLength;
    if (room <= 0)
        return;
    UXPoint point = convertPointFromView(event->locationInWindow(), nullptr);
    scrollToValue((along(point) - mGrabOffset) / room);
}

void UXScroller::mouseUp(UXEvent*) { mDraggingKnob = false; }
