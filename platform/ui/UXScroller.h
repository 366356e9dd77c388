#pragma once
// UXScroller: the bar beside a scroll view's clip view: a track with a knob whose length shows
// the visible share of the document (knobProportion) and whose place shows the position
// (doubleValue, 0 at the top or left, 1 at the bottom or right). Vertical when taller than wide.
// Dragging the knob or clicking the track (a page) scrolls the enclosing scroll view.

#include "platform/ui/UXView.h"

class UXScroller : public UXView {
    UX_CLASS(UXScroller, UXView)
public:
    UXScroller() = default;
    static constexpr double kWidth = 15;

    double doubleValue() const { return mValue; }
    void setDoubleValue(double value);
    double knobProportion() const { return mProportion; }
    void setKnobProportion(double proportion);
    bool isVertical() const { return frame().size.height >= frame().size.width; }
    bool isEnabled() const { return mEnabled; }
    void setEnabled(bool value);

    // The knob in the scroller's coordinates.
    UXRect rectForKnob() const;

    bool isFlipped() const override { return true; }
    bool isOpaque() const override { return true; }
    void drawRect(UXRect dirtyRect) override;
    void mouseDown(UXEvent* event) override;
    void mouseDragged(UXEvent* event) override;
    void mouseUp(UXEvent* event) override;

private:
    double along(UXPoint point) const { return isVertical() ? point.y : point.x; }
    double trackLength() const;
    void scrollToValue(double value);

    double mValue = 0;
    double mProportion = 1;
    bool mEnabled = true;
    bool mDraggingKnob = false;
    double mGrabOffset = 0;
};
