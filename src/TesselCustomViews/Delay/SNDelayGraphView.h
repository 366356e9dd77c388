#pragma once
// SNDelayGraphView: the delay editor's echo graph, time in seconds across and feedback in percent
// up. The unit's delay time and feedback are one draggable point (the first echo); the later
// echoes are grey bars whose heights fall by the feedback factor at each repeat, and the rest of
// the decay is a filled dark envelope. The graph never talks to the unit: it reads and writes
// the two values through its owner (SNDelayParameterDataSource, not retained) and reports drags
// with the notifications of DelayGraphNotifications.h. While the point is dragged a value
// balloon (OrvaneSN_ToolTipWindow) shows both values; it goes 3.0 s after the mouse-up.
//
// setDelayTime / setFeedback are the inputs from the unit's value events: they move the balloon
// and redraw; the values are always read back from the owner. A feedback whose sign disagrees
// with the owner's invert state asks the owner, on a later run-loop pass, to flip that state.

#include "platform/base/UXGeometry.h"
#include "platform/base/UXRef.h"
#include "platform/runloop/UXNotification.h"
#include "platform/runloop/UXTimer.h"
#include "src/TesselCustomViews/Delay/SNDelayParameterDataSource.h"
#include "src/framework/OrvaneSNGraphView.h"
#include "src/framework/OrvaneSN_ToolTipWindow.h"
#include "src/framework/SNValueBalloon.h"
#include "src/framework/SNViewToolTipHandling.h"

#include <cstdint>
#include <vector>

class SNDelayGraphView : public OrvaneSNGraphView, public SNViewToolTipHandling {
    UX_CLASS(SNDelayGraphView, OrvaneSNGraphView)
public:
    static constexpr double kToolTipExpiry = SNValueBalloon::kExpiry;
    static constexpr double kPointDiameter = 8;
    static constexpr double kHitSize = 12;
    static constexpr double kBarWidth = 4;
    // How far value changes and mouse events grow the graph rectangle they redraw.
    static constexpr double kRedrawOutset = 4;
    static constexpr int kLastGreyEcho = 11;

    SNDelayGraphView() = default;
    ~SNDelayGraphView() override;

    bool initWithFrame(UXRect frame) override;

    // --- owner ----------------------------------------------------------------------------------
    SNDelayParameterDataSource* owner() const { return mOwner; }
    void setOwner(SNDelayParameterDataSource* owner) { mOwner = owner; }

    // --- the unit's values ----------------------------------------------------------------------
    void setDelayTime(float seconds);
    void setFeedback(float percent);

    // --- balloon --------------------------------------------------------------------------------
    bool isToolTipVisible() const { return mDelayToolTip != nullptr; }
    OrvaneSN_ToolTipWindow* toolTip() const { return mDelayToolTip.get(); }
    UXTimer* toolTipTimer() const { return mToolTipTimer.get(); }
    void removeTooltip();
    void tooltipExpired(UXTimer* timer);
    void handleToolTipTextBeganEditing(OrvaneSN_ToolTipWindow* toolTip) override;
    void handleToolTipTextEndedEditing(OrvaneSN_ToolTipWindow* toolTip) override;
    // A typed value: "Parameter" 1 goes to the owner's setDelayTime, 2 to setFeedback.
    void handleParameterValueChange(UXNotification* notification);

    // --- what drawRect draws (view coordinates) -------------------------------------------------
    struct EchoPlot {
        bool visible = false; // false: the delay time lies beyond the displayed maximum
        UXPoint point;        // centre of the first echo's point
        UXRect firstBar;
        std::vector<UXRect> echoBars; // echoes 2, 3, … in order
        // Polygons as filled, first point on the zero line; empty when that side is not drawn.
        std::vector<UXPoint> upperEnvelope;
        std::vector<UXPoint> lowerEnvelope;
    };
    EchoPlot echoPlot() const;
    // The graph rectangle grown by kRedrawOutset on each side.
    UXRect redrawRect() const;
    // The 12 × 12 square around the point that a mouse-down must hit.
    UXRect hitRect() const;

    // --- view -----------------------------------------------------------------------------------
    void cleanup() override;
    void setFrameSize(UXSize size) override;
    void drawRect(UXRect dirtyRect) override;
    void mouseDown(UXEvent* event) override;
    void mouseDragged(UXEvent* event) override;
    void mouseUp(UXEvent* event) override;
    bool mouseDownCanMoveWindow() const override { return false; }

    bool isDraggingPoint() const { return mouseDown_; }
    uint16_t dragConstraint() const { return mDragConstraint; }

private:
    UXPoint pointLocation(float delay, float feedback) const;
    // Where the balloon's arrow points for these values (screen coordinates), and on which side.
    UXPoint toolTipAnchor(float delay, float feedback) const;
    static int toolTipSide(float feedback) { return feedback >= 0 ? 3 : 0; }
    // Puts a shown balloon's arrow on the point of the owner's current values.
    void reanchorToolTip();
    void makeToolTip();
    void startToolTipTimer();
    void stopToolTipTimer();
    UXPoint eventPoint(UXEvent* event) const;

    SNDelayParameterDataSource* mOwner = nullptr;
    bool mouseDown_ = false;
    UXRef<OrvaneSN_ToolTipWindow> mDelayToolTip;
    UXRef<UXTimer> mToolTipTimer;
    UXPoint lastMousePoint;
    UXPoint lastControlPoint;
    UXPoint dragOffset;
    uint16_t mDragConstraint = 0;
};
