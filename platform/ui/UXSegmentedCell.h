#pragma once
// UXSegmentedCell: a row of segments, each with a label or an image, a width (0: shared out of
// what the fixed widths leave), an enabled flag, a tag and a tooltip. One segment at most is
// selected (-1: none). A click on an enabled segment selects it when the mouse goes up inside
// that segment (the control then sends its action); selecting in code sends nothing.
//
// Keys: "segments" (an array of dictionaries with "label", "width", "enabled", "tag",
// "toolTip"), "selectedSegment", "trackingMode", plus the cell's keys. Images are set in code
// (cells archive no images).

#include "platform/ui/UXCell.h"

#include <vector>

enum UXSegmentSwitchTracking : int { UXSegmentSwitchTrackingSelectOne = 0, UXSegmentSwitchTrackingMomentary = 2 };

class UXSegmentedCell : public UXCell {
    UX_CLASS(UXSegmentedCell, UXCell)
public:
    static constexpr int kMaxSegments = 64;
    static constexpr double kSegmentHeight = 22;

    UXSegmentedCell() = default;

    bool initTextCell(UXString* text) override;
    bool initWithCoder(UXCoder* coder) override;
    void encodeWithCoder(UXCoder* coder) const override;

    int segmentCount() const { return static_cast<int>(mSegments.size()); }
    // Adds empty segments or drops the last ones (0 to kMaxSegments); a dropped selection is -1.
    void setSegmentCount(int count);
    UXString* labelForSegment(int segment) const;
    void setLabel(UXString* label, int segment);
    UXImage* imageForSegment(int segment) const;
    void setImage(UXImage* image, int segment);
    double widthForSegment(int segment) const;
    void setWidth(double width, int segment);
    bool isEnabledForSegment(int segment) const;
    void setEnabled(bool enabled, int segment);
    int tagForSegment(int segment) const;
    void setTag(int tag, int segment);
    UXString* toolTipForSegment(int segment) const;
    void setToolTip(UXString* toolTip, int segment);

    int selectedSegment() const { return mSelected; }
    // Selects a segment (-1 or any out-of-range index: none); sends no action.
    void setSelectedSegment(int segment);
    bool selectSegmentWithTag(int tag);
    UXSegmentSwitchTracking trackingMode() const { return mTrackingMode; }
    void setTrackingMode(UXSegmentSwitchTracking mode) { mTrackingMode = mode; }

    // Where each segment lies in a frame, and the segment at a point (-1 for none).
    UXRect rectForSegment(int segment, UXRect frame) const;
    int segmentAtPoint(UXPoint point, UXRect frame) const;

    bool acceptsFirstResponder() const override { return false; }
    UXSize cellSize() const override;
    void drawWithFrame(UXRect cellFrame, UXView* controlView) override;
    void drawInteriorWithFrame(UXRect cellFrame, UXView* controlView) override;
    bool startTrackingAt(UXPoint point, UXView* controlView) override;
    bool continueTracking(UXPoint lastPoint, UXPoint point, UXView* controlView) override;
    void stopTracking(UXPoint lastPoint, UXPoint stopPoint, UXView* controlView, bool mouseIsUp) override;
    // The click's move: the segment pressed and released on becomes the selection.
    void setNextState() override;
    // The segment being pressed, -1 when none; the one the last press was released on (until
    // setNextState takes it), -1 when the release picked none.
    int trackedSegment() const { return mTracked; }
    int releasedSegment() const { return mReleasedOn; }

private:
    struct Segment {
        UXRef<UXString> label;
        UXRef<UXImage> image;
        double width = 0;
        bool enabled = true;
        int tag = 0;
        UXRef<UXString> toolTip;
    };
    const Segment* segment(int index) const;
    Segment* segment(int index);

    std::vector<Segment> mSegments;
    int mSelected = -1;
    int mTracked = -1;
    int mReleasedOn = -1;
    UXSegmentSwitchTracking mTrackingMode = UXSegmentSwitchTrackingSelectOne;
};
