/*
 * Forwards segment settings and queries to the cell, and turns a mouse release into a selection
 * and an action. Without a segmented cell the setters do nothing and the getters answer 0, null,
 * false or -1. A press recorded in mMouseIsDown is ended by mouseUp, which lets the cell settle
 * the released segment, then commits it and sends the action.
 */
#include "platform/ui/UXSegmentedControl.h"

// Each call reaches the cell and redraws the control after a change.
int UXSegmentedControl::segmentCount() const { return segmentedCell() ? segmentedCell()->segmentCount() : 0; }
void UXSegmentedControl::setSegmentCount(int count)
{
    if (segmentedCell())
        segmentedCell()->setSegmentCount(count);
}
UXString* UXSegmentedControl::labelForSegment(int segment) const
{
    return segmentedCell() ? segmentedCell()->labelForSegment(segment) : nullptr;
}
void UXSegmentedControl::setLabel(UXString* label, int segment)
{
    if (segmentedCell())
        segmentedCell()->setLabel(label, segment);
}
UXImage* UXSegmentedControl::imageForSegment(int segment) const
{
    return segmentedCell() ? segmentedCell()->imageForSegment(segment) : nullptr;
}
void UXSegmentedControl::setImage(UXImage* image, int segment)
{
    if (segmentedCell())
        segmentedCell()->setImage(image, segment);
}
double UXSegmentedControl::widthForSegment(int segment) const
{
    return segmentedCell() ? segmentedCell()->widthForSegment(segment) : 0;
}
void UXSegmentedControl::setWidth(double width, int segment)
{
    if (segmentedCell())
        segmentedCell()->setWidth(width, segment);
}
bool UXSegmentedControl::isEnabledForSegment(int segment) const
{
    return segmentedCell() && segmentedCell()->isEnabledForSegment(segment);
}
// This flag belongs to one segment; mouseUp tests the separate control-wide isEnabled().
void UXSegmentedControl::setEnabled(bool enabled, int segment)
{
    if (segmentedCell())
        segmentedCell()->setEnabled(enabled, segment);
}
UXString* UXSegmentedControl::toolTipForSegment(int segment) const
{
    return segmentedCell() ? segmentedCell()->toolTipForSegment(segment) : nullptr;
}
void UXSegmentedControl::setToolTip(UXString* toolTip, int segment)
{
    if (segmentedCell())
        segmentedCell()->setToolTip(toolTip, segment);
}
// A result of -1 means either no selection or no cell.
int UXSegmentedControl::selectedSegment() const { return segmentedCell() ? segmentedCell()->selectedSegment() : -1; }
void UXSegmentedControl::setSelectedSegment(int segment)
{
    if (segmentedCell())
        segmentedCell()->setSelectedSegment(segment);
}
bool UXSegmentedControl::selectSegmentWithTag(int tag)
{
    return segmentedCell() && segmentedCell()->selectSegmentWithTag(tag);
}

void UXSegmentedControl::mouseUp(UXEvent* event)
{
    UXSegmentedCell* cell = segmentedCell();
    // A release without a recorded press is ignored, so a repeated mouse up can't send the action
    // again.
    if (!cell || !mMouseIsDown)
        return;
    // The action may drop the last outside reference to this control, so one is held until the
    // method returns.
    UXRef<UXSegmentedControl> keep(this);
    mMouseIsDown = false;
    mTracking = false;
    cell->highlight(false, bounds(), this);
    // This must run before releasedSegment() is read, because the cell settles that value when
    // tracking stops.
    cell->stopTracking(mLastTrackingPoint, localPoint(event), this, true);
    setNeedsDisplay(true);
    if (isEnabled() && cell->releasedSegment() >= 0) {
        // The selection moves first, so an action that reads selectedSegment() finds the new one.
        cell->setNextState();
        sendAction();
    }
}
