#pragma once
// SNAdvancedEQGraphView: the EQ response graph with a zoom, curve following, an overlay curve and
// an export sampling of the x axis.
//
// Zoom (1, 2, 4 … 32): above 1 the whole response lies on a canvas zoomFactor times as wide and
// as high as the graph rectangle. The top-right quarter of the graph shows an overview of the
// whole canvas with a viewport rectangle; the main graph shows the part of the canvas the
// viewport selects, and the user drags the viewport in the overview. The 1024 records of the
// frequency-response buffer are shared: records 0 … viewDataIndex - 1 sample the overview (at
// most 256), the rest the main graph, followed by the -1.0 terminator when shorter. At zoom 1
// every curve, frame and mouse call is the base's.
//
// Everything the graph inherits goes through the overridden mapping, so it zooms with the curve:
// grid, labels, shaded inactive ranges, the fill clip, the band controls (drawn and hit-tested at
// their view positions), their balloons and drags. Drags work on the canvas: translateEventPoint
// adds the scroll (canvasOffset), and the 0 dB snap and moveControl use canvas positions.
//
// Curve following: a tracking area over the graph rectangle; while the mouse is inside, a
// vertical line marks its x and "RGBGraphViewCurveTrackingChangedNotification" (object the
// graph, {"freq": frequency}) asks the editor for the response there, which it shows with
// updateCurveLabelForFreqValue.
//
// Overlay: imported (frequency, magnitude) records drawn as a shaded band from the graph's top
// edge down to the curve.

#include "platform/base/UXGeometry.h"
#include "platform/base/UXRef.h"
#include "platform/base/UXString.h"
#include "platform/graphics/UXBezierPath.h"
#include "platform/graphics/UXGradient.h"
#include "platform/soundnode/SoundNodeRecords.h"
#include "platform/ui/UXTextField.h"
#include "src/TesselCustomViews/EQ/OrvaneEQGraphView.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

UXString* RGBGraphViewCurveTrackingChangedNotification();
inline constexpr const char* kRGBGraphViewCurveTrackingFreqKey = "freq";

class SNAdvancedEQGraphView : public OrvaneEQGraphView {
    UX_CLASS(SNAdvancedEQGraphView, OrvaneEQGraphView)
public:
    static constexpr double kMaxZoomFactor = 32;
    // Options of the curve-following tracking area: entered and exited, moved, active in the
    // active application, assume the mouse starts inside.
    static constexpr uint32_t kCurveTrackingOptions = 323;
    // Most records the overview takes of the shared buffer.
    static constexpr uint32_t kMaxOverviewRecords = 256;

    SNAdvancedEQGraphView() = default;
    ~SNAdvancedEQGraphView() override;

    bool initWithFrame(UXRect frame) override;

    // --- zoom -----------------------------------------------------------------------------------
    // Double or halve the zoom within 1 … 32, then update the frame and redraw; ignored beyond.
    void zoomIn();
    void zoomOut();
    // Zoom 1 without updating or redrawing.
    void setActualSize();
    double zoomFactor() const { return mZoomFactor; }
    void setZoomFactor(double factor) { mZoomFactor = factor; }

    UXRect overviewRect() const { return mOverviewRect; }
    UXRect viewPortRect() const { return mViewPortRect; }
    UXPoint viewPortCenter() const { return mViewPortCenter; }
    // Index of the first record of the main graph (= number of overview records).
    int64_t viewDataIndex() const { return mViewDataIndex; }
    bool mouseInOverview() const { return mMouseInOverview; }
    UXBezierPath* overviewPath() const { return mOverviewPath.get(); }
    // Zoomed: the x extent from the graph's left edge to maxAllowedValue where the scrolled
    // canvas puts it, held to 0 … width + 1 (the base's value at zoom 1).
    double activeWidth() const override;
    // Half a division of the zoomed canvas.
    double octaveWidthPixels() const override;

    // Keeps the viewport inside the overview.
    void checkViewportConstraints();
    void updateGraphFrame() override;

    // --- curve ----------------------------------------------------------------------------------
    SoundNodeFrequencyResponseBin* prepareDataForDrawing(SoundNodeFrequencyResponseBin* buffer) override;
    void plotData(const SoundNodeFrequencyResponseBin* buffer) override;
    // The outline of the area under the main curve: the base's at zoom 1, else the zoomed one.
    UXBezierPath* curvePath() const override;
    UXGradient* curveGradient() const override;
    // 1024 whole-hertz frequencies evenly over the whole unzoomed x axis, whatever the zoom (the
    // magnitudes are left to the unit); answers the buffer.
    SoundNodeFrequencyResponseBin* prepareCurveForExport(SoundNodeFrequencyResponseBin* buffer);

    // --- overlay --------------------------------------------------------------------------------
    // Takes ownership of records allocated with malloc (freed with free); null or 0 clears.
    void setOverlayData(SoundNodeFrequencyResponseBin* data, uint32_t dataSize);
    const SoundNodeFrequencyResponseBin* overlayData() const { return mOverlayCurveData.get(); }
    uint32_t overlayDataSize() const { return mDataSize; }
    bool drawOverlayCurve() const { return mDrawOverlayCurve; }
    void setDrawOverlayCurve(bool flag);
    void updateOverlayCurve();
    UXBezierPath* overlayPath() const { return mOverlayPath.get(); }

    void drawRect(UXRect dirtyRect) override;

    // --- curve following ------------------------------------------------------------------------
    bool curveFollowingEnabled() const { return mCurveFollowingEnabled; }
    void setCurveFollowingEnabled(bool flag);
    bool showCurve() const { return mShowCurve; }
    UXPoint trackingPoint() const { return mTrackingPoint; }
    UXTextField* curveFollowingLabel() const { return mCurveFollowingLabel.get(); }
    void setCurveFollowingLabel(UXTextField* label) { mCurveFollowingLabel = label; }
    // Shows "<freq> Hz, <gain> dB" in the label.
    void updateCurveLabelForFreqValue(float frequency, float gain);
    // Posts the tracking notification for the frequency at the point's x.
    void updateCurveLabelForLocation(UXPoint point);
    void mouseEntered(UXEvent* event) override;
    void mouseExited(UXEvent* event) override;
    void mouseMoved(UXEvent* event) override;
    // Every point inside the graph is the graph's: the curve-following label on it only shows
    // text and takes no clicks from the knobs under it.
    UXView* hitTest(UXPoint point) override;

    // --- events ---------------------------------------------------------------------------------
    void mouseDown(UXEvent* event) override;
    void mouseDragged(UXEvent* event) override;
    void mouseUp(UXEvent* event) override;
    // The event's view position; zoomed and outside the overview, moved onto the canvas.
    UXPoint translateEventPoint(UXEvent* event) const override;
    // The canvas scroll while zoomed and not dragging in the overview, else (0, 0).
    UXPoint canvasOffset() const override;

    // --- mapping --------------------------------------------------------------------------------
    // In the overview, or in the main graph (zoomed: on the canvas scrolled to the viewport).
    double locationForXValue(float value, bool inOverview) const;
    double locationForYValue(float value, bool inOverview) const;
    double locationForXValue(float value) const override { return locationForXValue(value, false); }
    double locationForYValue(float value) const override { return locationForYValue(value, false); }
    // From a position in the overview, or on the canvas (no scroll offset).
    float valueForXLocation(double location, bool inOverview) const;
    float valueForYLocation(double location, bool inOverview) const;
    float valueForXLocation(double location) const override { return valueForXLocation(location, false); }
    float valueForYLocation(double location) const override { return valueForYLocation(location, false); }

private:
    struct FreeDeleter {
        void operator()(SoundNodeFrequencyResponseBin* p) const { std::free(p); }
    };
    struct Layout {
        double overviewStep;
        uint32_t overviewCount;
        double mainStep;
        uint32_t mainEnd; // one past the last main record
    };
    Layout samplingLayout() const;
    // Canvas offset of the viewport: (viewport origin - overview origin) × zoom × 4.
    UXPoint scrollOffset() const;
    bool zoomed() const { return mZoomFactor > 1; }
    void updateViewportCenter();
    // Sends update to every band control.
    void updateControls();
    void walkCurve(UXBezierPath* path, const SoundNodeFrequencyResponseBin* buffer, uint32_t first, uint32_t end,
                   UXRect area, double step, bool inOverview);

    bool mCurveFollowingEnabled = false;
    bool mShowCurve = false;
    UXPoint mTrackingPoint = UXMakePoint(0, 0);
    UXRef<UXTextField> mCurveFollowingLabel;
    UXRect mOverviewRect = UXZeroRect;
    UXRect mViewPortRect = UXZeroRect;
    UXPoint mViewPortCenter = UXMakePoint(0, 0);
    UXRef<UXBezierPath> mOverviewPath;
    UXRef<UXBezierPath> mZoomedCurvePath;
    UXRef<UXGradient> mZoomedCurveGradient;
    int64_t mViewDataIndex = 0;
    bool mMouseInOverview = false;
    double mZoomFactor = 1;
    std::unique_ptr<SoundNodeFrequencyResponseBin, FreeDeleter> mOverlayCurveData;
    uint32_t mDataSize = 0;
    UXRef<UXBezierPath> mOverlayPath;
    UXRef<UXGradient> mOverlayGradient;
    bool mDrawOverlayCurve = false;
    UXPoint mLastMousePoint = UXMakePoint(0, 0);
};
