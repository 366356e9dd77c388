#pragma once
// UXSegmentedControl: a control with a UXSegmentedCell. The user's pick of a segment sends the
// action; selecting in code does not.

#include "platform/ui/UXControl.h"
#include "platform/ui/UXSegmentedCell.h"

class UXSegmentedControl : public UXControl {
    UX_CLASS(UXSegmentedControl, UXControl)
public:
    UXSegmentedControl() = default;

    UXCellClass cellClass() const override { return UXCellClass::of<UXSegmentedCell>(); }
    UXSegmentedCell* segmentedCell() const { return dynamic_cast<UXSegmentedCell*>(cell()); }

    int segmentCount() const;
    void setSegmentCount(int count);
    UXString* labelForSegment(int segment) const;
    void setLabel(UXString* label, int segment);
    UXImage* imageForSegment(int segment) const;
    void setImage(UXImage* image, int segment);
    double widthForSegment(int segment) const;
    void setWidth(double width, int segment);
    bool isEnabledForSegment(int segment) const;
    void setEnabled(bool enabled, int segment);
    using UXControl::setEnabled;
    UXString* toolTipForSegment(int segment) const;
    void setToolTip(UXString* toolTip, int segment);
    using UXView::setToolTip;
    int selectedSegment() const;
    void setSelectedSegment(int segment);
    bool selectSegmentWithTag(int tag);

    // Sends the action only when the release picked a segment (the one pressed, enabled).
    void mouseUp(UXEvent* event) override;
};
