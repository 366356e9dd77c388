/*
 * Keeps a number within a range and maps it to a knob position and back. Mouse tracking turns a
 * point into a value with valueForPoint, and setObjectValue clamps and, if asked, snaps it before
 * storing. Drawing goes the other way, from the stored value through normalizedValue to
 * knobRectForFrame. Both directions must use the same knob size, travel and flip rule, or the knob
 * would drift from the mouse. The minimum may be larger than the maximum, which reverses the
 * slider.
 */
#include "platform/ui/UXSliderCell.h"

#include "platform/base/UXNumber.h"
#include "platform/graphics/UXBezierPath.h"
#include "platform/ui/UXView.h"

#include <algorithm>
#include <cmath>

namespace {
// The track's corner radius of 2 in drawInteriorWithFrame is half of this, which makes its ends
// round; change the two together.
constexpr double kTrackThickness = 4;
}

// The text is dropped, since the cell holds a number; it starts at 0 and continuous.
bool UXSliderCell::initTextCell(UXString* text)
{
    if (!UXCell::initTextCell(nullptr))
        return false;
    mType = UXNullCellType;
    mObjectValue = UXNumber::numberWithDouble(0);
    mContinuous = true;
    return true;
}

bool UXSliderCell::initWithCoder(UXCoder* coder)
{
    if (!UXCell::initWithCoder(coder))
        return false;
    mType = UXNullCellType;
    double minimum = coder->containsValueForKey("minValue") ? coder->decodeDoubleForKey("minValue") : 0;
    double maximum = coder->containsValueForKey("maxValue") ? coder->decodeDoubleForKey("maxValue") : 1;
    // A NaN or infinite limit would spoil all later clamping and scaling, so it falls back to the
    // default for a missing key.
    mMinValue = std::isfinite(minimum) ? minimum : 0;
    mMaxValue = std::isfinite(maximum) ? maximum : 1;
    setNumberOfTickMarks(coder->decodeInt32ForKey("numberOfTickMarks"));
    mTickValuesOnly = coder->decodeBoolForKey("allowsTickMarkValuesOnly");
    mVertical = coder->containsValueForKey("vertical") ? std::clamp(coder->decodeInt32ForKey("vertical"), -1, 1) : -1;
    // An archive without this key gets the same continuous default as initTextCell; otherwise the
    // base class's result stands.
    if (!coder->containsValueForKey("continuous"))
        mContinuous = true;
    // The value comes last because clamping and snapping depend on the range and tick settings
    // decoded above.
    setDoubleValue(coder->decodeDoubleForKey("value"));
    return true;
}

void UXSliderCell::encodeWithCoder(UXCoder* coder) const
{
    UXCell::encodeWithCoder(coder);
    if (!coder)
        return;
    coder->encodeDouble(mMinValue, "minValue");
    coder->encodeDouble(mMaxValue, "maxValue");
    coder->encodeDouble(doubleValue(), "value");
    coder->encodeInt32(mTickMarks, "numberOfTickMarks");
    coder->encodeBool(mTickValuesOnly, "allowsTickMarkValuesOnly");
    coder->encodeInt32(mVertical, "vertical");
}

void UXSliderCell::setMinValue(double value)
{
    if (!std::isfinite(value))
        return;
    mMinValue = value;
    // Setting the current value again brings it into the new range: with 3 stored, a minimum of 5
    // and a maximum of 10, it becomes 5.
    setDoubleValue(doubleValue());
}

void UXSliderCell::setMaxValue(double value)
{
    if (!std::isfinite(value))
        return;
    mMaxValue = value;
    setDoubleValue(doubleValue());
}

void UXSliderCell::setNumberOfTickMarks(int count)
{
    // The upper bound also limits the drawing loop, which makes one pass per mark.
    mTickMarks = std::clamp(count, 0, 10000);
    updateControlView();
}

void UXSliderCell::setAllowsTickMarkValuesOnly(bool value)
{
    mTickValuesOnly = value;
    setDoubleValue(doubleValue());
}

// Marks include both ends, so n marks make n - 1 steps: with 5 marks from 0 to 100, index 3 gives
// 100 * 3 / 4 = 75. Indexes out of range go to the nearest end, and with fewer than two marks the
// minimum is returned.
double UXSliderCell::tickMarkValueAtIndex(int index) const
{
    if (mTickMarks <= 1)
        return mMinValue;
    index = std::clamp(index, 0, mTickMarks - 1);
    return mMinValue + (mMaxValue - mMinValue) * index / (mTickMarks - 1);
}

// With no marks the value passes through, and with one it becomes the minimum. Otherwise it is
// counted in steps and rounded: 5 marks from 0 to 1 have a step of 0.25, so 0.6 is 2.4 steps,
// index 2, value 0.5. A reversed range works too, as both the difference and the step change sign.
double UXSliderCell::closestTickMarkValueToValue(double value) const
{
    if (mTickMarks <= 1)
        return mTickMarks == 1 ? mMinValue : value;
    double step = (mMaxValue - mMinValue) / (mTickMarks - 1);
    // Equal limits would otherwise divide by zero below.
    if (step == 0)
        return mMinValue;
    return tickMarkValueAtIndex(static_cast<int>(std::lround((value - mMinValue) / step)));
}

// Numbers and strings are read as doubles; null or another type counts as 0, which is then clamped
// like the rest.
void UXSliderCell::setObjectValue(UXObject* value)
{
    double v = 0;
    if (auto* number = dynamic_cast<UXNumber*>(value))
        v = number->doubleValue();
    else if (auto* text = dynamic_cast<UXString*>(value))
        v = text->doubleValue();
    if (!std::isfinite(v))
        v = mMinValue;
    // std::clamp needs ordered bounds, and the minimum may be the larger limit.
    double lo = std::min(mMinValue, mMaxValue), hi = std::max(mMinValue, mMaxValue);
    v = std::clamp(v, lo, hi);
    if (mTickValuesOnly)
        v = closestTickMarkValueToValue(v);
    UXCell::setObjectValue(UXNumber::numberWithDouble(v));
}

bool UXSliderCell::isVerticalInFrame(UXRect frame) const
{
    // With -1, a square frame counts as horizontal.
    return mVertical < 0 ? frame.size.height > frame.size.width : mVertical == 1;
}

double UXSliderCell::normalizedValue(double value) const
{
    double range = mMaxValue - mMinValue;
    // An empty range gives 0. A reversed one still runs from 0 at the minimum: from 10 to 0, the
    // value 2 gives -8 / -10 = 0.8.
    return range == 0 ? 0 : std::clamp((value - mMinValue) / range, 0.0, 1.0);
}

UXRect UXSliderCell::knobRectForFrame(UXRect frame) const
{
    double t = normalizedValue(doubleValue());
    // The knob shrinks to fit a small frame, so the travel can't be negative for a frame with
    // non-negative sides.
    double k = std::min({knobThickness(), frame.size.width, frame.size.height});
    if (isVerticalInFrame(frame)) {
        bool flipped = controlView() && controlView()->isFlipped();
        double travel = frame.size.height - k;
        // Keeps the minimum at the bottom either way, since y grows downwards in a flipped view.
        double y = flipped ? UXMaxY(frame) - k - t * travel : UXMinY(frame) + t * travel;
        return UXMakeRect(UXMidX(frame) - k / 2, y, k, k);
    }
    double travel = frame.size.width - k;
    return UXMakeRect(UXMinX(frame) + t * travel, UXMidY(frame) - k / 2, k, k);
}

// The inverse of knobRectForFrame, taking the point as the knob's centre. In a 100 by 21 frame the
// knob is 16 and the travel 84, so x = 50 gives (50 - 8) / 84 = 0.5. Points beyond the travel give
// the nearest limit; with no travel the result is the minimum.
double UXSliderCell::valueForPoint(UXPoint point, UXRect frame) const
{
    double k = std::min({knobThickness(), frame.size.width, frame.size.height});
    double t;
    if (isVerticalInFrame(frame)) {
        double travel = frame.size.height - k;
        bool flipped = controlView() && controlView()->isFlipped();
        double offset = flipped ? UXMaxY(frame) - point.y - k / 2 : point.y - UXMinY(frame) - k / 2;
        t = travel > 0 ? offset / travel : 0;
    } else {
        double travel = frame.size.width - k;
        t = travel > 0 ? (point.x - UXMinX(frame) - k / 2) / travel : 0;
    }
    t = std::clamp(t, 0.0, 1.0);
    return mMinValue + t * (mMaxValue - mMinValue);
}

UXSize UXSliderCell::cellSize() const { return {100, 21}; }

void UXSliderCell::drawWithFrame(UXRect cellFrame, UXView* controlView)
{
    // Set before drawing, because knobRectForFrame takes the flip state from the stored view, not
    // from an argument.
    if (controlView)
        setControlView(controlView);
    drawInteriorWithFrame(cellFrame, controlView);
}

void UXSliderCell::drawInteriorWithFrame(UXRect frame, UXView*)
{
    bool vertical = isVerticalInFrame(frame);
    double k = std::min({knobThickness(), frame.size.width, frame.size.height});
    // The track is inset by half a knob at each end, so it covers exactly the path of the knob's
    // centre and the ticks line up with it.
    UXRect track = vertical ? UXMakeRect(UXMidX(frame) - kTrackThickness / 2, UXMinY(frame) + k / 2, kTrackThickness,
                                         std::max(0.0, frame.size.height - k))
                            : UXMakeRect(UXMinX(frame) + k / 2, UXMidY(frame) - kTrackThickness / 2,
                                         std::max(0.0, frame.size.width - k), kTrackThickness);
    UXColor::lightGrayColor()->setFill();
    UXBezierPath::bezierPathWithRoundedRect(track, 2, 2)->fill();
    for (int i = 0; i < mTickMarks; ++i) {
        // Five marks on an 84-long track fall at 0, 21, 42, 63 and 84; the 0.5 taken off below
        // centres each 1-wide mark.
        double t = mTickMarks > 1 ? double(i) / (mTickMarks - 1) : 0;
        UXColor::grayColor()->setFill();
        if (vertical)
            UXBezierPath::fillRect(UXMakeRect(UXMinX(frame), UXMinY(track) + t * track.size.height - 0.5, 3, 1));
        else
            UXBezierPath::fillRect(UXMakeRect(UXMinX(track) + t * track.size.width - 0.5, UXMinY(frame), 1, 3));
    }
    UXRef<UXBezierPath> knob = UXBezierPath::bezierPathWithOvalInRect(UXInsetRect(knobRectForFrame(frame), 0.5, 0.5));
    UXRef<UXColor> knobFill = mHighlighted ? UXColor::colorWithDeviceWhite(0.85, 1) : UXRef<UXColor>(UXColor::whiteColor());
    knobFill->setFill();
    knob->fill();
    (mEnabled ? UXColor::darkGrayColor() : UXColor::lightGrayColor())->setStroke();
    knob->stroke();
}

bool UXSliderCell::startTrackingAt(UXPoint point, UXView* controlView)
{
    // valueForPoint needs this view's flip state, so it is stored before the point is converted.
    if (controlView)
        setControlView(controlView);
    setDoubleValue(valueForPoint(point, controlView ? controlView->bounds() : UXZeroRect));
    return true;
}

bool UXSliderCell::continueTracking(UXPoint, UXPoint point, UXView* controlView)
{
    setDoubleValue(valueForPoint(point, controlView ? controlView->bounds() : UXZeroRect));
    return true;
}
