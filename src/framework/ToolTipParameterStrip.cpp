/*
 * Builds a balloon row from two text fields and keeps them joined at one x position, where the
 * caption ends and the value begins. Creation puts that joint at 58; afterwards setValue resizes
 * the value to the right of it, while setLabel and setLabelWidth move it. Both paths finish by
 * setting the row's width, which is how the balloon learns of a change. Typed input passes the
 * formatter built here before it is reported.
 */
#include "src/framework/ToolTipParameterStrip.h"

#include "platform/base/UXNumber.h"
#include "platform/graphics/UXColor.h"
#include "platform/graphics/UXFont.h"
#include "platform/ui/UXNumberFormatter.h"
#include "src/framework/OrvaneSN_ToolTipWindow.h"
#include "src/framework/ToolTipRowTextFieldCell.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {

// Captions and values sit 2 points below the row's origin, so the mini-size text is centred in
// the 14-point row.
constexpr double kFieldY = -2;

UXRef<UXFont> miniSystemFont()
{
    return UXFont::systemFontOfSize(UXFont::systemFontSizeForControlSize(UXControlSizeMini));
}

// The double that reads as the float's shortest decimal text: 0.1f gives 0.1, not
// 0.100000001…, so a typed "0.1" is not refused as lying below a minimum of 0.1f.
double decimalValueOfFloat(float value)
{
    // Infinities and NaN have no decimal digits to shorten, so they pass through unchanged.
    if (!std::isfinite(value))
        return value;
    char buffer[64];
    // The shortest text of a float needs far fewer than 64 characters. It is not null-terminated,
    // so the parse below is bounded by `end`.
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (error != std::errc())
        return value;
    double result = value;
    std::from_chars(buffer, end, result);
    return result;
}

} // namespace

ToolTipParameterStrip::~ToolTipParameterStrip() = default;

// Upper bounds are inclusive: a range of exactly 100 gives one to two digits. For 20 to 20000 the
// range is 19980, so 440 shows without a fraction; for 0 to 1, a value of 0.5 shows as 0.50. A NaN
// range fails each comparison and gets no fraction digits.
ToolTipParameterStrip::FractionDigits ToolTipParameterStrip::fractionDigitsForRange(float range)
{
    if (range <= 1)
        return {2, 3};
    if (range <= 100)
        return {1, 2};
    if (range <= 1000)
        return {0, 1};
    return {0, 0};
}

UXRef<UXNumberFormatter> ToolTipParameterStrip::makeFormatter(float minValue, float maxValue, UXString* unitLabel)
{
    UXRef<UXNumberFormatter> formatter = UX::make<UXNumberFormatter>();
    if (!formatter)
        return formatter;
    formatter->setNumberStyle(UXNumberFormatter::Style::Decimal);
    // Ties go to the even digit: with at most two fraction digits, 0.125 becomes 0.12.
    formatter->setRoundingMode(UXNumberFormatter::RoundingMode::HalfEven);
    // 20000 reads as 20000, without a thousands separator.
    formatter->setUsesGroupingSeparator(false);
    // A blank and the unit; no trailing blank when there is no unit.
    UXRef<UXString> suffix = unitLabel && !unitLabel->isEmpty() ? UXStr(" " + unitLabel->UTF8String()) : UXStr("");
    formatter->setPositiveSuffix(suffix);
    formatter->setNegativeSuffix(suffix);
    formatter->setMinimum(UXNumber::numberWithDouble(decimalValueOfFloat(minValue)));
    formatter->setMaximum(UXNumber::numberWithDouble(decimalValueOfFloat(maxValue)));
    FractionDigits digits = fractionDigitsForRange(maxValue - minValue);
    formatter->setMinimumFractionDigits(digits.minimum);
    formatter->setMaximumFractionDigits(digits.maximum);
    return formatter;
}

UXRef<ToolTipEditTextField> ToolTipParameterStrip::createLabel(UXString* text)
{
    UXRef<ToolTipEditTextField> label =
        UX::makeWithFrame<ToolTipEditTextField>(UXMakeRect(0, 0, kDefaultLabelWidth, 11));
    if (!label)
        return label;
    label->setCell(UX::make<ToolTipRowTextFieldCell>().get());
    label->setControlSize(UXControlSizeMini);
    label->setFont(miniSystemFont());
    label->setDrawsBackground(false);
    label->setBezeled(false);
    label->setBordered(false);
    label->setTextColor(UXColor::colorWithDeviceWhite(0, 0.7));
    label->setEditable(false);
    label->setSelectable(false);
    label->setAlignment(UXTextAlignmentRight);
    label->setStringValue(text ? text : UXStr("").get());
    label->sizeToFit();
    UXSize size = label->frame().size;
    // The width is known only after sizeToFit, so the origin is worked out from the right edge: a
    // caption 40 wide starts at 18 and ends at 58. One wider than 58 starts at a negative x until
    // a larger label width is set.
    label->setFrame(UXMakeRect(kDefaultLabelWidth - size.width, kFieldY, size.width, size.height));
    return label;
}

bool ToolTipParameterStrip::initRow(UXRect frame, uint32_t parameter, UXString* label)
{
    if (!UXView::initWithFrame(frame))
        return false;
    // Lets the balloon follow width changes made later by setValue and setLabelWidth.
    setPostsFrameChangedNotifications(true);
    mParameter = parameter;
    mLabelField = createLabel(label);
    if (!mLabelField)
        return false;
    addSubview(mLabelField);
    return true;
}

bool ToolTipParameterStrip::initWithFrame(UXRect frame, uint32_t parameter, UXString* label, float minValue,
                                          float maxValue, UXString* unitLabel, bool editable)
{
    if (!initRow(frame, parameter, label))
        return false;

    mValueField = UX::makeWithFrame<ToolTipEditTextField>(UXMakeRect(kDefaultLabelWidth, 0, 60, 19));
    if (!mValueField)
        return false;
    mValueField->setCell(UX::make<ToolTipRowTextFieldCell>().get());
    ToolTipEditTextField* field = mValueField.get();
    field->setControlSize(UXControlSizeMini);
    field->setFont(miniSystemFont());
    field->setLineBreakMode(UXLineBreakByClipping);
    field->setSendsActionOnEndEditing(true);
    field->setDrawsBackground(false);
    field->setBezeled(false);
    field->setBordered(false);
    // A placeholder until the first setValue. It is set before the formatter is attached, because
    // it is not a number.
    field->setStringValue("-");
    field->sizeToFit();
    field->setFrameOrigin(UXMakePoint(kDefaultLabelWidth, kFieldY));
    // The tag carries the parameter ID into the balloon's notification.
    field->setTag(static_cast<int>(parameter));
    if (editable) {
        // The row is made before it has a window; the balloon holding the field at the time of
        // the action receives it, whichever window is key then.
        field->setAction([](UXControl* sender) {
            // The window is looked up when the action fires, not captured when the row is made. A
            // null sender, a field without a window or a window of another type does nothing.
            if (auto* balloon = dynamic_cast<OrvaneSN_ToolTipWindow*>(sender ? sender->window() : nullptr))
                balloon->parameterTextFieldValueChanged(sender);
        });
    } else {
        field->setEditable(false);
    }
    field->setFormatter(makeFormatter(minValue, maxValue, unitLabel));
    addSubview(field);
    return true;
}

// The field must be fitted to the new text before its width is read for the row. With the caption
// ending at 58 and a value 30 wide, the row becomes 88 wide; its height stays. A row lacking
// either field is left alone.
void ToolTipParameterStrip::setValue(float value)
{
    if (!mValueField || !mLabelField)
        return;
    mValueField->setFloatValue(value);
    mValueField->sizeToFit();
    double x = UXMaxX(mLabelField->frame());
    mValueField->setFrameOrigin(UXMakePoint(x, kFieldY));
    setFrameSize(UXMakeSize(x + mValueField->frame().size.width, frame().size.height));
}

float ToolTipParameterStrip::value() const { return mValueField ? mValueField->floatValue() : 0; }

void ToolTipParameterStrip::setLabel(UXString* text)
{
    if (!mLabelField)
        return;
    // Read before the text changes, because sizeToFit alters the frame this edge comes from. With
    // the edge at 58, a new caption 40 wide keeps 58 and starts at 18; one 70 wide pushes the edge
    // to 70 and starts at 0.
    double rightEdge = UXMaxX(mLabelField->frame());
    mLabelField->setStringValue(text ? text : UXStr("").get());
    mLabelField->sizeToFit();
    // Keep the caption's right edge where the balloon put it, unless the new text needs more.
    setLabelWidth(static_cast<float>(std::max(rightEdge, mLabelField->frame().size.width)));
}

// Narrowed to float just as setLabel narrows the width it passes on, so a caption that determines
// the width does not compare as wider than itself.
float ToolTipParameterStrip::labelWidth() const
{
    return mLabelField ? static_cast<float>(mLabelField->frame().size.width) : 0;
}

// A caption exactly as wide as `width` fits and starts at x = 0. On false nothing has moved; on
// true only the x position changed.
bool ToolTipParameterStrip::alignLabel(float width)
{
    if (!mLabelField || labelWidth() > width)
        return false;
    mLabelField->setFrameOrigin(UXMakePoint(width - labelWidth(), mLabelField->frame().origin.y));
    return true;
}

void ToolTipParameterStrip::setLabelWidth(float width)
{
    // The caption is aligned first, so it moves even in a row that has no value field. When it is
    // too wide, the value and the row's width stay as they were too.
    if (!alignLabel(width) || !mValueField)
        return;
    mValueField->setFrameOrigin(UXMakePoint(width, kFieldY));
    setFrameSize(UXMakeSize(width + mValueField->frame().size.width, frame().size.height));
}
