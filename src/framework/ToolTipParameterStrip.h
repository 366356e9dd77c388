#pragma once
// ToolTipParameterStrip: one row of a value balloon: a right-aligned caption and the parameter's
// value shown through a number formatter (range-dependent fraction digits, " <unit>" suffix,
// values outside min…max refused when typed). Rows are 14 points high and post frame-change
// notifications; the balloon lines their captions up with setLabelWidth and takes its width from
// theirs.
//
// An editable row's value field sends its action to the balloon that holds the row when editing
// ends (Return, Tab, or leaving the field); a read-only row's field cannot be changed.

#include "platform/base/UXGeometry.h"
#include "platform/base/UXRef.h"
#include "platform/base/UXString.h"
#include "platform/ui/UXView.h"
#include "src/framework/ToolTipEditTextField.h"

#include <cstdint>

class UXNumberFormatter;

class ToolTipParameterStrip : public UXView {
    UX_CLASS(ToolTipParameterStrip, UXView)
public:
    static constexpr double kRowHeight = 14;
    // Where captions end unless the balloon asks for more room.
    static constexpr double kDefaultLabelWidth = 58;

    ToolTipParameterStrip() = default;
    ~ToolTipParameterStrip() override;

    using UXView::initWithFrame;
    // A numeric row; `editable` false makes the value read-only.
    virtual bool initWithFrame(UXRect frame, uint32_t parameter, UXString* label, float minValue, float maxValue,
                               UXString* unitLabel, bool editable = true);

    // Shows the value through the formatter and fits the field to it; the row's width follows.
    virtual void setValue(float value);
    // The value the field holds (the last shown or accepted typed value).
    virtual float value() const;
    // Replaces the caption and lines it up again at the current caption width.
    void setLabel(UXString* text);
    // The caption's width.
    float labelWidth() const;
    // Puts the caption's right edge at `width` (ignored when the caption is wider); the value
    // follows it and the row's width becomes `width` plus the value's width.
    virtual void setLabelWidth(float width);
    uint32_t parameter() const { return mParameter; }

    ToolTipEditTextField* labelField() const { return mLabelField.get(); }
    ToolTipEditTextField* valueField() const { return mValueField.get(); }

    // Rows let a click on their background reach the balloon even when it is not yet key.
    bool acceptsFirstMouse(UXEvent*) override { return true; }

    // The number of fraction digits shown for a parameter range of `range` (max − min).
    struct FractionDigits {
        int minimum;
        int maximum;
    };
    static FractionDigits fractionDigitsForRange(float range);
    // The formatter a numeric row gives its value field.
    static UXRef<UXNumberFormatter> makeFormatter(float minValue, float maxValue, UXString* unitLabel);

protected:
    // The view and its caption; shared with the pop-up row.
    bool initRow(UXRect frame, uint32_t parameter, UXString* label);
    // The caption field: mini system font, right-aligned, ending at x = 58.
    UXRef<ToolTipEditTextField> createLabel(UXString* text);
    // The caption moved so that it ends at `width`; false when it is wider than that.
    bool alignLabel(float width);

    UXRef<ToolTipEditTextField> mLabelField;
    UXRef<ToolTipEditTextField> mValueField;
    uint32_t mParameter = 0;
};
