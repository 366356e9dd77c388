#pragma once
// UXLevelIndicatorCell: a level shown as a bar between a minimum and a maximum value. The
// continuous-capacity style fills the bar up to the value; the discrete-capacity style draws one
// segment per unit of the range and fills the segments below the value. The fill is green below
// the warning value, yellow from it and red from the critical value (a warning or critical value
// equal to the minimum is not set). A value of the minimum or less draws the empty bar, so the
// indicator serves as a lamp too (0 off, 2 lit with a critical value of 2).

#include "platform/ui/UXCell.h"

enum UXLevelIndicatorStyle : int {
    UXRelevancyLevelIndicatorStyle = 0,
    UXContinuousCapacityLevelIndicatorStyle = 1,
    UXDiscreteCapacityLevelIndicatorStyle = 2,
    UXRatingLevelIndicatorStyle = 3,
};

class UXLevelIndicatorCell : public UXCell {
    UX_CLASS(UXLevelIndicatorCell, UXCell)
public:
    // Segments of the discrete style are never fewer or more than these.
    static constexpr int kMaxSegments = 200;

    UXLevelIndicatorCell() = default;

    bool initTextCell(UXString* text) override;
    // Keys: "levelIndicatorStyle", "minValue", "maxValue", "warningValue", "criticalValue",
    // "value", plus the cell's keys. Values that are not finite are ignored.
    bool initWithCoder(UXCoder* coder) override;
    void encodeWithCoder(UXCoder* coder) const override;

    UXLevelIndicatorStyle levelIndicatorStyle() const { return mStyle; }
    void setLevelIndicatorStyle(UXLevelIndicatorStyle style);
    double minValue() const { return mMinValue; }
    void setMinValue(double value);
    double maxValue() const { return mMaxValue; }
    void setMaxValue(double value);
    double warningValue() const { return mWarningValue; }
    void setWarningValue(double value);
    double criticalValue() const { return mCriticalValue; }
    void setCriticalValue(double value);

    // The value, clamped to the range.
    void setObjectValue(UXObject* value) override;
    // The colour a fill at `value` has: green, yellow or red.
    UXRef<UXColor> fillColorForValue(double value) const;
    // The number of segments the discrete style draws.
    int segmentCount() const;

    bool acceptsFirstResponder() const override { return false; }
    UXSize cellSize() const override { return {100, 16}; }
    void drawWithFrame(UXRect cellFrame, UXView* controlView) override;
    void drawInteriorWithFrame(UXRect cellFrame, UXView* controlView) override;

private:
    UXLevelIndicatorStyle mStyle = UXContinuousCapacityLevelIndicatorStyle;
    double mMinValue = 0;
    double mMaxValue = 2;
    double mWarningValue = 0;
    double mCriticalValue = 0;
};
