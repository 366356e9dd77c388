#pragma once
// UXSliderCell: a horizontal or vertical slider: a track and a round knob between a minimum and
// a maximum value. Pressing on the track moves the knob there; dragging follows the mouse;
// continuous sliders send their action while dragging. Values are clamped to the range; with
// allowsTickMarkValuesOnly the value snaps to the nearest of the tick marks.

#include "platform/ui/UXCell.h"

class UXSliderCell : public UXCell {
    UX_CLASS(UXSliderCell, UXCell)
public:
    UXSliderCell() = default;

    bool initTextCell(UXString* text) override;
    // Keys: "minValue", "maxValue", "value", "numberOfTickMarks", "allowsTickMarkValuesOnly",
    // "vertical" (-1 decides by shape, as by default), plus the cell's keys.
    bool initWithCoder(UXCoder* coder) override;
    void encodeWithCoder(UXCoder* coder) const override;

    double minValue() const { return mMinValue; }
    void setMinValue(double value);
    double maxValue() const { return mMaxValue; }
    void setMaxValue(double value);
    int numberOfTickMarks() const { return mTickMarks; }
    void setNumberOfTickMarks(int count);
    bool allowsTickMarkValuesOnly() const { return mTickValuesOnly; }
    void setAllowsTickMarkValuesOnly(bool value);
    double tickMarkValueAtIndex(int index) const;
    double closestTickMarkValueToValue(double value) const;
    // 1 vertical, 0 horizontal, -1 by the frame's shape (taller than wide is vertical).
    int vertical() const { return mVertical; }
    void setVertical(int value) { mVertical = value < 0 ? -1 : value > 0 ? 1 : 0; }
    bool isVerticalInFrame(UXRect frame) const;

    // The value, clamped (and snapped) as the slider shows it.
    void setObjectValue(UXObject* value) override;
    double valueForPoint(UXPoint point, UXRect frame) const;
    UXRect knobRectForFrame(UXRect frame) const;
    double knobThickness() const { return 16; }

    bool acceptsFirstResponder() const override { return false; }
    UXSize cellSize() const override;
    void drawWithFrame(UXRect cellFrame, UXView* controlView) override;
    void drawInteriorWithFrame(UXRect cellFrame, UXView* controlView) override;
    bool startTrackingAt(UXPoint point, UXView* controlView) override;
    bool continueTracking(UXPoint lastPoint, UXPoint point, UXView* controlView) override;

private:
    double normalizedValue(double value) const;

    double mMinValue = 0;
    double mMaxValue = 1;
    int mTickMarks = 0;
    bool mTickValuesOnly = false;
    int mVertical = -1;
};
