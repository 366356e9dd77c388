/*
 * Passes range, tick and orientation settings to the slider cell and ends a drag on mouse up;
 * without such a cell, getters return 0 or false.
 */
#include "platform/ui/UXSlider.h"

double UXSlider::minValue() const { return sliderCell() ? sliderCell()->minValue() : 0; }
void UXSlider::setMinValue(double value)
{
    if (sliderCell())
        sliderCell()->setMinValue(value);
    setNeedsDisplay(true);
}
double UXSlider::maxValue() const { return sliderCell() ? sliderCell()->maxValue() : 0; }
void UXSlider::setMaxValue(double value)
{
    if (sliderCell())
        sliderCell()->setMaxValue(value);
    setNeedsDisplay(true);
}
int UXSlider::numberOfTickMarks() const { return sliderCell() ? sliderCell()->numberOfTickMarks() : 0; }
void UXSlider::setNumberOfTickMarks(int count)
{
    if (sliderCell())
        sliderCell()->setNumberOfTickMarks(count);
}
bool UXSlider::allowsTickMarkValuesOnly() const { return sliderCell() && sliderCell()->allowsTickMarkValuesOnly(); }
void UXSlider::setAllowsTickMarkValuesOnly(bool value)
{
    if (sliderCell())
        sliderCell()->setAllowsTickMarkValuesOnly(value);
}
// When the cell's orientation is -1 the answer follows the current bounds, so resizing the slider
// can change it.
bool UXSlider::isVertical() const { return sliderCell() && sliderCell()->isVerticalInFrame(bounds()); }
void UXSlider::setVertical(bool value)
{
    // Only 1 or 0 is written, which ends any choice by shape. The cell merely stores it, hence the
    // redraw below.
    if (sliderCell())
        sliderCell()->setVertical(value ? 1 : 0);
    setNeedsDisplay(true);
}

void UXSlider::mouseUp(UXEvent* event)
{
    if (!cell() || !mMouseIsDown)
        return;
    // Keeps the slider alive if the action releases it.
    UXRef<UXSlider> keep(this);
    mMouseIsDown = false;
    mTracking = false;
    cell()->highlight(false, bounds(), this);
    setNeedsDisplay(true);
    // Continuous sliders sent their action while moving; the release sends the final value.
    sendAction();
}
