/*
 * Holds a level with its range and thresholds and draws it as a bar. Setters and decoding let in
 * finite numbers and known styles, and setObjectValue clamps the level between the two limits, so
 * these must be in place before a level is stored. Drawing turns the level into a fraction of the
 * range, takes the colour from fillColorForValue and fills either whole segments or one stretch.
 */
#include "platform/ui/UXLevelIndicatorCell.h"

#include "platform/base/UXNumber.h"
#include "platform/graphics/UXBezierPath.h"
#include "platform/ui/UXView.h"

#include <algorithm>
#include <cmath>

namespace {

// An integer outside 0 to 3, such as 7, becomes the continuous style.
UXLevelIndicatorStyle styleFromInt(int value)
{
    return value >= UXRelevancyLevelIndicatorStyle && value <= UXRatingLevelIndicatorStyle
               ? static_cast<UXLevelIndicatorStyle>(value)
               : UXContinuousCapacityLevelIndicatorStyle;
}

double decodeFinite(UXCoder* coder, const char* key, double fallback)
{
    if (!coder->containsValueForKey(key))
        return fallback;
    const double value = coder->decodeDoubleForKey(key);
    return std::isfinite(value) ? value : fallback;
}

} // namespace

bool UXLevelIndicatorCell::initTextCell(UXString* text)
{
    if (!UXCell::initTextCell(nullptr))
        return false;
    mType = UXNullCellType;
    mObjectValue = UXNumber::numberWithDouble(0);
    return true;
}

bool UXLevelIndicatorCell::initWithCoder(UXCoder* coder)
{
    if (!UXCell::initWithCoder(coder))
        return false;
    mType = UXNullCellType;
    mStyle = styleFromInt(coder->containsValueForKey("levelIndicatorStyle")
                              ? coder->decodeInt32ForKey("levelIndicatorStyle")
                              : UXContinuousCapacityLevelIndicatorStyle);
    mMinValue = decodeFinite(coder, "minValue", 0);
    mMaxValue = decodeFinite(coder, "maxValue", 2);
    mWarningValue = decodeFinite(coder, "warningValue", 0);
    mCriticalValue = decodeFinite(coder, "criticalValue", 0);
    // Decoded last because the clamp needs the archived limits; a missing value starts at the
    // minimum.
    setDoubleValue(decodeFinite(coder, "value", mMinValue));
    return true;
}

void UXLevelIndicatorCell::encodeWithCoder(UXCoder* coder) const
{
    UXCell::encodeWithCoder(coder);
    if (!coder)
        return;
    coder->encodeInt32(mStyle, "levelIndicatorStyle");
    coder->encodeDouble(mMinValue, "minValue");
    coder->encodeDouble(mMaxValue, "maxValue");
    coder->encodeDouble(mWarningValue, "warningValue");
    coder->encodeDouble(mCriticalValue, "criticalValue");
    coder->encodeDouble(doubleValue(), "value");
}

void UXLevelIndicatorCell::setLevelIndicatorStyle(UXLevelIndicatorStyle style)
{
    mStyle = styleFromInt(style);
    updateControlView();
}

void UXLevelIndicatorCell::setMinValue(double value)
{
    if (!std::isfinite(value))
        return;
    mMinValue = value;
    // Stores the level again so that it is clamped to the moved limit: with a maximum of 2, a
    // level of 0 becomes 1 when the minimum goes to 1.
    setDoubleValue(doubleValue());
}

void UXLevelIndicatorCell::setMaxValue(double value)
{
    if (!std::isfinite(value))
        return;
    mMaxValue = value;
    setDoubleValue(doubleValue());
}

void UXLevelIndicatorCell::setWarningValue(double value)
{
    if (!std::isfinite(value))
        return;
    mWarningValue = value;
    updateControlView();
}

void UXLevelIndicatorCell::setCriticalValue(double value)
{
    if (!std::isfinite(value))
        return;
    mCriticalValue = value;
    updateControlView();
}

void UXLevelIndicatorCell::setObjectValue(UXObject* value)
{
    // Null and objects that are neither number nor string end up with this starting value.
    double v = mMinValue;
    if (auto* number = dynamic_cast<UXNumber*>(value))
        v = number->doubleValue();
    else if (auto* text = dynamic_cast<UXString*>(value))
        v = text->doubleValue();
    if (!std::isfinite(v))
        v = mMinValue;
    // std::clamp needs its low bound first, and the minimum may exceed the maximum: limits of 10
    // and 2 clamp to 2..10.
    v = std::clamp(v, std::min(mMinValue, mMaxValue), std::max(mMinValue, mMaxValue));
    UXCell::setObjectValue(UXNumber::numberWithDouble(v));
}

UXRef<UXColor> UXLevelIndicatorCell::fillColorForValue(double value) const
{
    // Tested before the warning value, as a level past both must be red: with a minimum of 0 and
    // thresholds of 1 and 2, 1.5 is yellow and 2 is red.
    if (mCriticalValue > mMinValue && value >= mCriticalValue)
        return UXColor::colorWithDeviceRed(0.90, 0.16, 0.12, 1);
    if (mWarningValue > mMinValue && value >= mWarningValue)
        return UXColor::colorWithDeviceRed(0.97, 0.80, 0.10, 1);
    return UXColor::colorWithDeviceRed(0.25, 0.78, 0.25, 1);
}

int UXLevelIndicatorCell::segmentCount() const
{
    // The absolute value lets a reversed range count too. A range of 2.5 rounds to 3 segments, and
    // 0.3 rounds to 0 and is raised to 1.
    const double range = std::fabs(mMaxValue - mMinValue);
    return std::clamp(static_cast<int>(std::lround(range)), 1, kMaxSegments);
}

void UXLevelIndicatorCell::drawWithFrame(UXRect cellFrame, UXView* controlView)
{
    if (controlView)
        setControlView(controlView);
    drawInteriorWithFrame(cellFrame, controlView);
}

void UXLevelIndicatorCell::drawInteriorWithFrame(UXRect frame, UXView*)
{
    const UXRect bar = UXInsetRect(frame, 0.5, 0.5);
    if (bar.size.width <= 0 || bar.size.height <= 0)
        return;
    const double value = doubleValue();
    const double range = mMaxValue - mMinValue;
    // A zero range would divide by zero, so it draws empty. A reversed range still works: from 10
    // to 0, a level of 4 gives -6 / -10 = 0.6.
    const double fraction = range == 0 ? 0 : std::clamp((value - mMinValue) / range, 0.0, 1.0);
    UXColor::colorWithDeviceWhite(0.22, 1)->setFill();
    UXBezierPath::fillRect(bar);
    UXRef<UXColor> fill = fillColorForValue(value);
    fill->colorWithAlphaComponent(isEnabled() ? 1.0 : 0.5)->setFill();
    if (mStyle == UXDiscreteCapacityLevelIndicatorStyle) {
        const int segments = segmentCount();
        const double width = bar.size.width / segments;
        // Only whole segments light up. The small addition makes up for rounding: 29 of 100 gives
        // 0.29 * 100 = 28.999999999999996, which floor alone would cut to 28.
        const int lit = static_cast<int>(std::floor(fraction * segments + 1e-9));
        for (int i = 0; i < lit; ++i)
            UXBezierPath::fillRect(UXMakeRect(UXMinX(bar) + i * width + 1, UXMinY(bar) + 1,
                                              std::max(0.0, width - 2), std::max(0.0, bar.size.height - 2)));
    } else if (fraction > 0) {
        UXBezierPath::fillRect(UXMakeRect(UXMinX(bar), UXMinY(bar), bar.size.width * fraction, bar.size.height));
    }
    UXColor::colorWithDeviceWhite(0.55, 1)->setStroke();
    UXBezierPath::strokeRect(bar);
}
