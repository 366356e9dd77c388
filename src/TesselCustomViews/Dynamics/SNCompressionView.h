#pragma once
// SNCompressionView: the transfer-curve graph of one compressor (input level in dB across,
// output level in dB up). It draws the static curve, lets the user drag the threshold point and
// the headroom line, shows their values in a value balloon, and animates two live markers that
// the owner's realtime tick feeds: a triangle at the current input and output level and a red
// wedge while the compressor reduces the gain.
//
// The graph never talks to the unit. It reads every value from its owner
// (SNCompressionParameterDataSource, not retained) and hands every edit back to it; the unit's
// new value returns as setCompressionThreshold / setCompressionHeadroom, which move the graph.
// A drag is framed by "CompV_GraphViewBeginGestureNotification" and
// "CompV_GraphViewEndGestureNotification" (CompressionGraphNotifications.h); the owner reads
// compressionPointActive / compressionLineActive to name the parameter.
//
// The owner sets the axes (both -120 … 40 dB, allowed -120 … 20, 7 grid lines), the margins and
// then setOwner(this). An owner that is a UXObject is held weakly: once it is gone the graph
// asks nothing and starts no drag. Other owners must send setOwner(nullptr) before they go.
//
//   graph->setOwner(editor);
//   graph->setInputAmplitude(inputDB, outputDB);   // from the realtime tick
//   graph->setCompressionAmount(reductionDB);
//   graph->setCompressionThreshold(value);         // from the parameter listener

#include "platform/base/UXGeometry.h"
#include "platform/base/UXRef.h"
#include "platform/base/UXWeak.h"
#include "platform/graphics/UXAttributedString.h"
#include "platform/graphics/UXBezierPath.h"
#include "platform/graphics/UXOverlayImage.h"
#include "platform/runloop/UXTimer.h"
#include "src/TesselCustomViews/Dynamics/SNCompressionParameterDataSource.h"
#include "src/framework/OrvaneSNGraphView.h"
#include "src/framework/OrvaneSN_ToolTipWindow.h"
#include "src/framework/SNValueBalloon.h"

#include <string>

class UXColor;
class UXNotification;

// The static compression curve: x up to the threshold T (and x that is not a number), above it
// T + atan((x − T)·k) / k with k = (π/2) / H, which leaves T with slope 1 and approaches T + H.
float compressionCurve(float x, float threshold, float headroom);

class SNCompressionView : public OrvaneSNGraphView {
    UX_CLASS(SNCompressionView, OrvaneSNGraphView)
public:
    // Seconds the balloon stays after a mouse-up or a typed value.
    static constexpr double kToolTipExpiry = SNValueBalloon::kExpiry;
    // Level shown before the first realtime update.
    static constexpr float kNoLevel = -120.0f;

    SNCompressionView() = default;
    ~SNCompressionView() override;

    bool initWithFrame(UXRect frame) override;
    // Sent by the editor when it leaves its window: stops the timer, closes the balloon.
    void cleanup() override;
    void removeCompressionToolTip();

    void setOwner(SNCompressionParameterDataSource* owner);
    // Null when none was set or the owner is gone.
    SNCompressionParameterDataSource* owner() const;

    // Threshold point, balloon anchor, then updateAreaPaths.
    virtual void updateDrawingState();
    // Rebuilds the fill and headroom paths and the headroom handle from the owner's values.
    virtual void updateAreaPaths();
    void setFrameSize(UXSize size) override;

    // --- drawing ------------------------------------------------------------------------------
    // The fill, grid and labels, the wedge, the overlay (kept as an image), the level triangle.
    void drawRect(UXRect dirtyRect) override;
    // What lies over the wedge and below the triangle: the frame, the curve's fill, the allowed
    // range's shade, the captions, the diagonal, the curve, the active lines and the handles.
    void drawOverlay();
    // Everything drawOverlay draws from, as text: the overlay image's key.
    virtual std::string overlayKey() const;
    // Forgets the kept overlay: the next drawing paints it afresh (tests compare against that).
    void forgetOverlay() { mOverlay.invalidate(); }
    virtual void drawActiveLines();
    virtual void drawPointsAndControls();
    virtual void drawCurrentPointTriangle();
    // Fills compressionIndicatorPath in red.
    virtual void drawCompressionIndicator();
    // The red wedge shown while the gain is reduced, null when none shows.
    virtual UXRef<UXBezierPath> compressionIndicatorPath() const;

    // --- balloon ------------------------------------------------------------------------------
    virtual void tooltipExpired(UXTimer* timer);
    // A value typed into a balloon ("EQV_TooltipTextValueChangedNotification").
    virtual void handleParameterValueChange(UXNotification* notification);
    // Typing started in a balloon: the expiry stops while the user types.
    void handleToolTipTextBeganEditing(UXNotification* notification);

    // --- events -------------------------------------------------------------------------------
    void mouseDown(UXEvent* event) override;
    void mouseDragged(UXEvent* event) override;
    void mouseUp(UXEvent* event) override;
    bool mouseDownCanMoveWindow() const override { return false; }

    // --- owner's reports ----------------------------------------------------------------------
    // Realtime inputs; each redraws only what changed.
    void setCompressionAmount(float amount);
    void setInputAmplitude(float input, float output);
    // The unit's new values (the owner must already answer them).
    void setCompressionThreshold(float threshold);
    void setCompressionHeadroom(float headroom);

    // --- state --------------------------------------------------------------------------------
    bool compressionPointActive() const { return mCompressionPointActive; }
    bool compressionLineActive() const { return mCompressionLineActive; }
    bool isMouseDown() const { return mMouseDown; }
    UXPoint compressionPoint() const { return mCompressionPoint; }
    UXPoint compressionInterceptPoint() const { return mCompressionInterceptPoint; }
    UXPoint lastMousePoint() const { return mLastMousePoint; }
    UXBezierPath* fillPath() const { return mFillPath.get(); }
    UXBezierPath* compressionPath() const { return mCompressionPath.get(); }
    UXRect lastActiveIndicatorRect() const { return mLastActiveIndicatorRect; }
    float lastInputAmplitude() const { return mLastInputAmplitude; }
    float lastOutputAmplitude() const { return mLastOutputAmplitude; }
    float lastCompressionAmount() const { return mLastCompressionAmount; }
    UXAttributedString* inLabelString() const { return mInLabelString.get(); }
    UXAttributedString* outLabelString() const { return mOutLabelString.get(); }
    OrvaneSN_ToolTipWindow* compressionToolTip() const { return mCompressionToolTip.get(); }
    UXTimer* toolTipTimer() const { return mToolTipTimer.get(); }

protected:
    // The square of `side` points centred on `centre`.
    static UXRect squareAround(UXPoint centre, double side);
    // Nearest whole number (halves to even) plus 0.5: the centre of a pixel.
    static double pixelCentre(double value);
    static void strokeLine(UXPoint from, UXPoint to);
    // An 8 × 8 disc on `centre`, yellow when active, else light grey.
    static void fillHandle(UXPoint centre, bool active);
    // Colour of the reference lines of an active handle.
    UXColor* referenceLineColor() const;
    // The level triangle with its tip on `tip`, turned by `angle` radians.
    static void fillLevelTriangle(UXPoint tip, double angle, UXColor* color);
    // Adds a line to `point` (a move when the path is still empty); points that are not finite
    // are left out.
    static void extendPath(UXBezierPath* path, UXPoint point);

    static void appendPathToKey(std::string& key, const UXBezierPath* path);
    static void appendPointToKey(std::string& key, UXPoint point);

    UXPoint eventLocation(UXEvent* event) const;
    // A view point in screen coordinates (window coordinates without a window).
    UXPoint screenPointFor(UXPoint viewPoint) const;
    UXRect graphFrameGrownBy(double by) const;
    // The wedge's bounds grown by its antialiased edge (empty when none shows).
    UXRect compressionIndicatorBounds() const;
    // Marks the wedge's old bounds `before` and its new ones when they differ.
    void markCompressionIndicatorChange(UXRect before);
    UXRef<UXString> localized(const char* key) const;
    // Allowed range of both axes, and the shading of what lies outside it.
    void showAllowedRange(float minValue, float maxValue);
    void setShowActiveArea(bool flag);

    void startToolTipTimer();
    void stopToolTipTimer();
    // A balloon anchored at the view point on `side`, added to the window as a child window,
    // its value and typing notifications observed; null without a window.
    UXRef<OrvaneSN_ToolTipWindow> openToolTip(UXPoint viewAnchor, int side);
    // Stops observing the balloon in `slot`, closes it and empties the slot.
    void closeToolTip(UXRef<OrvaneSN_ToolTipWindow>& slot);
    // Ends text editing in the editor's window (its first responder becomes the window).
    void endEditing();

    UXPoint mCompressionPoint = UXZeroPoint;
    UXPoint mCompressionInterceptPoint = UXZeroPoint;
    bool mCompressionPointActive = false;
    bool mCompressionLineActive = false;
    bool mMouseDown = false;
    UXPoint mLastMousePoint = UXZeroPoint;
    UXRef<UXBezierPath> mFillPath;
    UXRef<UXBezierPath> mCompressionPath;
    UXRect mLastActiveIndicatorRect = UXZeroRect;
    float mLastInputAmplitude = kNoLevel;
    float mLastOutputAmplitude = kNoLevel;
    float mLastCompressionAmount = 0;
    UXRef<UXTimer> mToolTipTimer;

private:
    UXOverlayImage mOverlay;
    UXRef<UXAttributedString> mInLabelString;
    UXRef<UXAttributedString> mOutLabelString;
    UXRef<OrvaneSN_ToolTipWindow> mCompressionToolTip;
    SNCompressionParameterDataSource* mOwner = nullptr;
    UXWeak<UXObject> mOwnerObject;
    bool mOwnerIsObject = false;
};
