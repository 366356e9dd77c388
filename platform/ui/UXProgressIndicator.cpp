/*
 * Draws a determinate bar, a sliding stripe or a wheel of spokes, and runs the timer that moves
 * the last two. Setters store their state and ask for a redraw, and drawRect then picks the
 * drawing by style. updateTimer compares what the current state calls for with whether a timer
 * exists, so start, stop, window and visibility changes can all call it freely. Each timer tick
 * only moves mPhase on by one, and the drawing code turns that number into a position or a set of
 * shades.
 */
#include "platform/ui/UXProgressIndicator.h"

#include "platform/base/UXWeak.h"
#include "platform/graphics/UXBezierPath.h"
#include "platform/graphics/UXColor.h"
#include "platform/runloop/UXRunLoop.h"
#include "platform/ui/UXToolkitCoding.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

UXRef<UXColor> tintColor(UXControlTint tint)
{
    return UXEffectiveControlTint(tint) == UXGraphiteControlTint ? UXColor::colorWithDeviceRed(0.56, 0.60, 0.66, 1)
                                                                  : UXColor::colorWithDeviceRed(0.20, 0.48, 0.92, 1);
}

} // namespace

UXProgressIndicator::~UXProgressIndicator()
{
    // The timer was also handed to the main run loop, so it is invalidated here instead of merely
    // being released.
    if (mTimer)
        mTimer->invalidate();
}

bool UXProgressIndicator::initWithFrame(UXRect frame)
{
    return UXView::initWithFrame(frame);
}

bool UXProgressIndicator::initWithCoder(UXCoder* coder)
{
    if (!coder || !initWithFrame(UXZeroRect))
        return false;
    UXDecodeViewKeys(coder, this);
    // A key that is absent leaves the member's default in place, such as indeterminate true or a
    // maximum of 100.
    if (coder->containsValueForKey("style"))
        setStyle(static_cast<UXProgressIndicatorStyle>(coder->decodeInt32ForKey("style")));
    if (coder->containsValueForKey("indeterminate"))
        mIndeterminate = coder->decodeBoolForKey("indeterminate");
    if (coder->containsValueForKey("minValue"))
        setMinValue(coder->decodeDoubleForKey("minValue"));
    if (coder->containsValueForKey("maxValue"))
        setMaxValue(coder->decodeDoubleForKey("maxValue"));
    // The value is decoded after both limits because setDoubleValue clamps to them. With an
    // archived range of 0 to 200 and a value of 150, reading the value first would cut it to the
    // default maximum of 100.
    setDoubleValue(coder->decodeDoubleForKey("value"));
    if (coder->containsValueForKey("displayedWhenStopped"))
        mDisplayedWhenStopped = coder->decodeBoolForKey("displayedWhenStopped");
    mThreaded = coder->decodeBoolForKey("usesThreadedAnimation");
    if (coder->containsValueForKey("controlTint"))
        setControlTint(static_cast<UXControlTint>(coder->decodeInt32ForKey("controlTint")));
    return true;
}

void UXProgressIndicator::encodeWithCoder(UXCoder* coder) const
{
    if (!coder)
        return;
    UXEncodeViewKeys(coder, this);
    coder->encodeInt32(mStyle, "style");
    coder->encodeBool(mIndeterminate, "indeterminate");
    coder->encodeDouble(mMinValue, "minValue");
    coder->encodeDouble(mMaxValue, "maxValue");
    coder->encodeDouble(mValue, "value");
    coder->encodeBool(mDisplayedWhenStopped, "displayedWhenStopped");
    coder->encodeBool(mThreaded, "usesThreadedAnimation");
    coder->encodeInt32(mTint, "controlTint");
}

// --- settings -------------------------------------------------------------------------------------

void UXProgressIndicator::setStyle(UXProgressIndicatorStyle style)
{
    // An unknown number, for instance one read from an archive, becomes the bar style, so mStyle
    // holds one of the two known styles.
    mStyle = style == UXProgressIndicatorSpinningStyle ? style : UXProgressIndicatorBarStyle;
    setNeedsDisplay(true);
}

void UXProgressIndicator::setIndeterminate(bool value)
{
    if (value == mIndeterminate)
        return;
    mIndeterminate = value;
    // A determinate bar needs no timer. Switching an animating bar to determinate drops the timer
    // but leaves mAnimating set, so switching back starts the movement again.
    updateTimer();
    setNeedsDisplay(true);
}

void UXProgressIndicator::setMinValue(double value)
{
    // An infinite limit would make the range infinite and the filled fraction meaningless, so only
    // finite limits are taken.
    if (!std::isfinite(value))
        return;
    mMinValue = value;
    setDoubleValue(mValue);
    setNeedsDisplay(true);
}

void UXProgressIndicator::setMaxValue(double value)
{
    if (!std::isfinite(value))
        return;
    mMaxValue = value;
    // Brings the stored value into the new range. Lowering the maximum from 100 to 50 turns a
    // value of 80 into 50, and raising it again does not bring 80 back.
    setDoubleValue(mValue);
    setNeedsDisplay(true);
}

void UXProgressIndicator::setDoubleValue(double value)
{
    if (std::isnan(value))
        return;
    // The limits may be set in either order, and std::clamp is undefined when its low bound
    // exceeds its high one, so they are sorted first.
    value = std::clamp(value, std::min(mMinValue, mMaxValue), std::max(mMinValue, mMaxValue));
    if (value == mValue)
        return;
    mValue = value;
    // Only a determinate bar shows the value; a stripe or a spinner would be redrawn for nothing.
    if (!mIndeterminate && mStyle == UXProgressIndicatorBarStyle)
        setNeedsDisplay(true);
}

void UXProgressIndicator::setDisplayedWhenStopped(bool value)
{
    if (value == mDisplayedWhenStopped)
        return;
    mDisplayedWhenStopped = value;
    setNeedsDisplay(true);
}

void UXProgressIndicator::setControlTint(UXControlTint tint)
{
    mTint = tint;
    setNeedsDisplay(true);
}

// --- animation ------------------------------------------------------------------------------------

void UXProgressIndicator::startAnimation(UXObject*)
{
    if (mAnimating)
        return;
    mAnimating = true;
    updateTimer();
    setNeedsDisplay(true);
}

void UXProgressIndicator::stopAnimation(UXObject*)
{
    if (!mAnimating)
        return;
    // mPhase is left alone, so a later start goes on from the frame where the movement stopped.
    mAnimating = false;
    updateTimer();
    setNeedsDisplay(true);
}

void UXProgressIndicator::viewDidMoveToWindow()
{
    UXView::viewDidMoveToWindow();
    updateTimer();
}

void UXProgressIndicator::viewHiddenStateDidChange()
{
    updateTimer();
}

void UXProgressIndicator::updateTimer()
{
    const bool moves = mIndeterminate || mStyle == UXProgressIndicatorSpinningStyle;
    const bool wanted = mAnimating && moves && window() && !isHiddenOrHasHiddenAncestor();
    // Returns when the timer already matches the state, which also prevents a second timer from
    // being added beside the first.
    if (wanted == (mTimer != nullptr))
        return;
    if (!wanted) {
        mTimer->invalidate();
        mTimer = nullptr;
        return;
    }
    // The timer holds the indicator weakly: an indicator that goes away stops it.
    UXWeak<UXProgressIndicator> weak(this);
    mTimer = UXTimer::timer(kAnimationInterval, true, nullptr, [weak](UXTimer*) {
        if (UXRef<UXProgressIndicator> self = weak.lock())
            self->advanceAnimation();
    });
    // The common modes keep frames coming when the run loop runs in one of them other than the
    // default mode.
    UXRunLoop::mainRunLoop()->addTimer(mTimer, UXRunLoopCommonModes());
}

void UXProgressIndicator::advanceAnimation()
{
    // Wraps from 11 to 0. Twelve steps at a twelfth of a second each make one turn a second.
    mPhase = (mPhase + 1) % kSpokes;
    setNeedsDisplay(true);
}

// --- drawing --------------------------------------------------------------------------------------

void UXProgressIndicator::drawRect(UXRect)
{
    const UXRect bounds = this->bounds();
    if (mStyle == UXProgressIndicatorSpinningStyle)
        drawSpinner(bounds);
    else
        drawBar(bounds);
}

void UXProgressIndicator::drawBar(UXRect bounds)
{
    // The half-unit inset keeps the outline's stroke inside the bounds. Taller views get a centred
    // track 12 high: a height of 20 is inset by 4 above and below.
    const UXRect track = UXInsetRect(bounds, 0.5, std::max(0.5, (bounds.size.height - 12) / 2));
    UXColor::colorWithDeviceWhite(0.88, 1)->setFill();
    UXBezierPath::bezierPathWithRoundedRect(track, 3, 3)->fill();
    UXRef<UXColor> tint = tintColor(mTint);
    tint->setFill();
    if (!mIndeterminate) {
        const double range = mMaxValue - mMinValue;
        // Reversed limits work too, since both differences are negative: from 100 to 0, a value of
        // 75 gives -25 / -100 = 0.25. Equal limits would divide by zero and count as empty.
        const double fraction = range == 0 ? 0 : std::clamp((mValue - mMinValue) / range, 0.0, 1.0);
        if (fraction > 0)
            UXBezierPath::bezierPathWithRoundedRect(
                UXMakeRect(UXMinX(track), UXMinY(track), track.size.width * fraction, track.size.height), 3, 3)
                ->fill();
    } else if (mAnimating) {
        // A stripe a quarter of the track wide, moved one step a frame.
        const double stripe = track.size.width / 4;
        // Dividing by kSpokes - 1 makes the last phase end flush with the track. On a track 88
        // wide the stripe is 22 and travels 66, so each phase moves it 6.
        const double x = UXMinX(track) + (track.size.width - stripe) * mPhase / (kSpokes - 1);
        UXBezierPath::bezierPathWithRoundedRect(UXMakeRect(x, UXMinY(track), stripe, track.size.height), 3, 3)
            ->fill();
    }
    // The outline goes on last so that the fill does not cover its inner half.
    UXColor::colorWithDeviceWhite(0.6, 1)->setStroke();
    UXBezierPath::bezierPathWithRoundedRect(track, 3, 3)->stroke();
}

void UXProgressIndicator::drawSpinner(UXRect bounds)
{
    if (!mAnimating && !mDisplayedWhenStopped)
        return;
    const double radius = std::min(bounds.size.width, bounds.size.height) / 2;
    if (radius <= 1)
        return;
    const UXPoint centre = UXMakePoint(UXMidX(bounds), UXMidY(bounds));
    UXRef<UXColor> tint = tintColor(mTint);
    for (int i = 0; i < kSpokes; ++i) {
        // The leading spoke is darkest; the others fade behind it (clockwise on screen).
        const int age = (mPhase - i + kSpokes) % kSpokes;
        // With mPhase 3, spoke 3 has age 0 and is opaque, spoke 2 has age 1, and spoke 4 has age
        // 11 and an alpha of 0.25. A stopped wheel is an even 0.4.
        const double alpha = mAnimating ? 1.0 - 0.75 * age / (kSpokes - 1) : 0.4;
        const double angle = std::numbers::pi / 2 - 2 * std::numbers::pi * i / kSpokes;
        UXRef<UXBezierPath> spoke = UXBezierPath::bezierPath();
        // From a radius of 5 up, the round cap adds a tenth of the radius beyond the end point at
        // 0.9, so a spoke just reaches the full radius.
        spoke->setLineWidth(std::max(1.0, radius / 5));
        spoke->setLineCapStyle(UXRoundLineCapStyle);
        spoke->moveToPoint(UXMakePoint(centre.x + std::cos(angle) * radius * 0.45,
                                       centre.y + std::sin(angle) * radius * 0.45));
        spoke->lineToPoint(UXMakePoint(centre.x + std::cos(angle) * radius * 0.9,
                                       centre.y + std::sin(angle) * radius * 0.9));
        tint->colorWithAlphaComponent(alpha)->setStroke();
        spoke->stroke();
    }
}
