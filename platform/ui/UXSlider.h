#pragma once
// UXSlider: a control with a UXSliderCell. Its float and double values are the slider's value.

#include "platform/ui/UXControl.h"
#include "platform/ui/UXSliderCell.h"

class UXSlider : public UXControl {
    UX_CLASS(UXSlider, UXControl)
public:
    UXSlider() = default;

    UXCellClass cellClass() const override { return UXCellClass::of<UXSliderCell>(); }
    UXSliderCell* sliderCell() const { return dynamic_cast<UXSliderCell*>(cell()); }

    double minValue() const;
    void setMinValue(double value);
    double maxValue() const;
    void setMaxValue(double value);
    int numberOfTickMarks() const;
    void setNumberOfTickMarks(int count);
    bool allowsTickMarkValuesOnly() const;
    void setAllowsTickMarkValuesOnly(bool value);
    bool isVertical() const;
    void setVertical(bool value);

    // A release anywhere ends the drag; the value was set while tracking.
    void mouseUp(UXEvent* event) override;
};
