#pragma once
// SNDistortionSubViewBase: common ground of the distortion editor's three pictures (echo, ring
// modulator, decimation): the fill and frame colours, the non-retained owner link, the value
// balloon with its 3-second expiry, and the drag state of one press.
//
// Subclasses override the value/coordinate mapping (xValue, locationForXValue: …, all 0 here),
// draw between drawFill and drawBorder, and open the balloon with openToolTip. An owner that is
// a UXObject is held weakly: once it is gone nothing is sent. Other owners must send
// setOwner(nullptr) before they go.
//
//   view->setOwner(editor);
//   view->setDelayTime(120);        // from the editor's parameter listener
//   view->cleanup();                // when the editor leaves its window

#include "platform/base/UXGeometry.h"
#include "platform/base/UXRef.h"
#include "platform/base/UXWeak.h"
#include "platform/graphics/UXColor.h"
#include "platform/runloop/UXTimer.h"
#include "platform/ui/UXView.h"
#include "src/TesselCustomViews/Distortion/SNDistortionSubViewOwner.h"
#include "src/framework/OrvaneSN_ToolTipWindow.h"
#include "src/framework/SNValueBalloon.h"

#include <cstdint>

class UXNotification;

class SNDistortionSubViewBase : public UXView {
    UX_CLASS(SNDistortionSubViewBase, UXView)
public:
    // Seconds the balloon stays after a mouse-up or an ended edit.
    static constexpr double kToolTipExpiry = SNValueBalloon::kExpiry;
    enum DragConstraint : uint16_t { kFree = 0, kHorizontalOnly = 1, kVerticalOnly = 2 };

    SNDistortionSubViewBase() = default;
    ~SNDistortionSubViewBase() override;

    bool initWithFrame(UXRect frame) override;

    void setOwner(SNDistortionSubViewOwner* owner);
    // Null when none was set or the owner is gone.
    SNDistortionSubViewOwner* owner() const;

    // Stops observing the balloon, takes it off the window and forgets it.
    void removeTooltip();
    // Stops the expiry timer and removes the balloon.
    virtual void cleanup();

    // --- mapping (values are 32-bit, coordinates 64-bit) ---------------------------------------
    virtual float xValue() const { return 0; }
    virtual float yValue() const { return 0; }
    virtual double locationForXValue(float value) const { return 0; }
    virtual double locationForYValue(float value) const { return 0; }
    virtual float valueForXLocation(double location) const { return 0; }
    virtual float valueForYLocation(double location) const { return 0; }

    // Moves a shown balloon to the handle at (xValue, yValue).
    void setFrameSize(UXSize size) override;
    // Passes the value to the balloon's row and moves its anchor to `location` (view point).
    void updateToolTipForParameter(uint32_t parameter, float value, UXPoint location);

    // --- drawing ------------------------------------------------------------------------------
    void drawFill(UXRect rect);
    void drawBorder(UXRect rect);
    void drawRect(UXRect dirtyRect) override;

    // --- events -------------------------------------------------------------------------------
    // Ends the press: no constraint, not down, starts the balloon expiry, redraws.
    void mouseUp(UXEvent* event) override;
    bool isOpaque() const override { return true; }
    bool acceptsFirstMouse(UXEvent* event) override { return true; }
    bool mouseDownCanMoveWindow() const override { return false; }

    // --- balloon ------------------------------------------------------------------------------
    virtual void tooltipExpired(UXTimer* timer);
    // Typing started in the balloon: the expiry stops while the user types.
    void handleToolTipTextBeganEditing(UXNotification* notification);
    void handleToolTipTextEndedEditing(UXNotification* notification);
    // A value typed into the balloon; subclasses apply the parameters they show.
    virtual void handleParameterValueChange(UXNotification* notification) {}
    bool isToolTipVisible() const { return mToolTip != nullptr; }

    // --- state --------------------------------------------------------------------------------
    UXColor* graphFillColor() const { return mGraphFillColor.get(); }
    void setGraphFillColor(UXColor* color) { mGraphFillColor = color; }
    UXColor* graphBorderColor() const { return mGraphBorderColor.get(); }
    void setGraphBorderColor(UXColor* color) { mGraphBorderColor = color; }
    bool isMouseDown() const { return mMouseDown; }
    OrvaneSN_ToolTipWindow* toolTip() const { return mToolTip.get(); }
    UXTimer* toolTipTimer() const { return mToolTipTimer.get(); }
    UXPoint lastMousePoint() const { return mLastMousePoint; }
    UXPoint lastControlPoint() const { return mLastControlPoint; }
    UXPoint dragOffset() const { return mDragOffset; }
    uint16_t dragConstraint() const { return mDragConstraint; }

protected:
    UXPoint eventLocation(UXEvent* event) const;
    // A view point in screen coordinates (window coordinates without a window).
    UXPoint screenPointFor(UXPoint viewPoint) const;
    UXRef<UXString> localized(const char* key) const;
    void startToolTipTimer();
    void stopToolTipTimer();
    // Makes the balloon (when absent and the view has a window) anchored at the view point, on
    // side 3, as a child window above the view's window, and observes its two notifications.
    // Answers the balloon (null without a window).
    OrvaneSN_ToolTipWindow* openToolTip(UXPoint viewAnchor);
    // The "Parameter" and "Value" of a typed value; false without user info or with a value
    // that is not a finite number.
    static bool typedValue(UXNotification* notification, uint32_t* parameter, float* value);

    bool mMouseDown = false;
    UXPoint mLastMousePoint = UXZeroPoint;
    UXPoint mLastControlPoint = UXZeroPoint;
    UXPoint mDragOffset = UXZeroPoint;
    uint16_t mDragConstraint = kFree;

private:
    UXRef<UXColor> mGraphFillColor;
    UXRef<UXColor> mGraphBorderColor;
    UXRef<OrvaneSN_ToolTipWindow> mToolTip;
    UXRef<UXTimer> mToolTipTimer;
    SNDistortionSubViewOwner* mOwner = nullptr;
    UXWeak<UXObject> mOwnerObject;
    bool mOwnerIsObject = false;
};
