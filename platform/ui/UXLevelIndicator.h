/*
 * Ties a control to its level cell: cellClass names the cell type, and the accessors reach the
 * cell through a checked cast.
 */
#pragma once
// UXLevelIndicator: a control with a UXLevelIndicatorCell; its double value is the level. It
// takes no clicks.

#include "platform/ui/UXControl.h"
#include "platform/ui/UXLevelIndicatorCell.h"

class UXLevelIndicator : public UXControl {
    UX_CLASS(UXLevelIndicator, UXControl)
public:
    UXLevelIndicator() = default;

    UXCellClass cellClass() const override { return UXCellClass::of<UXLevelIndicatorCell>(); }
    // Null when there is no cell or it has another class, so callers must test it.
    UXLevelIndicatorCell* levelIndicatorCell() const { return dynamic_cast<UXLevelIndicatorCell*>(cell()); }

    UXLevelIndicatorStyle levelIndicatorStyle() const;
    void setLevelIndicatorStyle(UXLevelIndicatorStyle style);
    double minValue() const;
    void setMinValue(double value);
    double maxValue() const;
    void setMaxValue(double value);
    double warningValue() const;
    void setWarningValue(double value);
    double criticalValue() const;
    void setCriticalValue(double value);

    // Empty so that presses do not reach UXControl's handling.
    void mouseDown(UXEvent*) override {}
};
