#pragma once
// SNCompressionExpansionView: the compression curve graph with a downward expander below an
// expansion threshold E: below E every dB of input loses R dB of output (R the expansion ratio).
// Two more handles, the expansion point (sets E) and the expansion line (sets R), show their
// values in a second balloon; at most one of the two balloons is shown. Their drags are framed by
// "EXPV_GraphViewBeginGestureNotification" and "EXPV_GraphViewEndGestureNotification"; the owner
// reads expansionPointActive / expansionLineActive to name the parameter.
//
// The owner adopts SNExpansionParameterDataSource besides SNCompressionParameterDataSource; an
// owner without it is treated as having no expander (E and R are not asked, no handle shows).

#include "src/TesselCustomViews/Dynamics/SNCompressionView.h"
#include "src/TesselCustomViews/Dynamics/SNExpansionParameterDataSource.h"

// The transfer curve: the compression curve above T, E + (x − E)·R below E, x in between.
float compressionExpansionCurve(float x, float threshold, float headroom, float expansionThreshold,
                                float expansionRatio);

class SNCompressionExpansionView : public SNCompressionView {
    UX_CLASS(SNCompressionExpansionView, SNCompressionView)
public:
    SNCompressionExpansionView() = default;
    ~SNCompressionExpansionView() override;

    void removeExpansionToolTip();
    void cleanup() override;
    void tooltipExpired(UXTimer* timer) override;
    // The owner as expansion data source, or null.
    SNExpansionParameterDataSource* expansionOwner() const;

    void updateDrawingState() override;
    // Replaces the base's: the fill, headroom and expansion paths and both intercepts.
    void updateAreaPaths() override;

    std::string overlayKey() const override;
    void drawActiveLines() override;
    void drawPointsAndControls() override;
    UXRef<UXBezierPath> compressionIndicatorPath() const override;
    void drawCurrentPointTriangle() override;

    void handleParameterValueChange(UXNotification* notification) override;
    void mouseDown(UXEvent* event) override;
    void mouseDragged(UXEvent* event) override;
    void mouseUp(UXEvent* event) override;

    // The unit's new values (the owner must already answer them).
    void setExpansionThreshold(float threshold);
    void setExpansionRatio(float ratio);

    bool expansionPointActive() const { return mExpansionPointActive; }
    bool expansionLineActive() const { return mExpansionLineActive; }
    UXPoint expansionPoint() const { return mExpansionPoint; }
    UXPoint expansionInterceptPoint() const { return mExpansionInterceptPoint; }
    UXBezierPath* expansionPath() const { return mExpansionPath.get(); }
    OrvaneSN_ToolTipWindow* expansionToolTip() const { return mExpansionToolTip.get(); }
    // The sampling step of the last updateAreaPaths, in points.
    double samplingStep() const { return mSamplingStep; }

private:
    void reanchorExpansionToolTip();

    UXPoint mExpansionPoint = UXZeroPoint;
    UXPoint mExpansionInterceptPoint = UXZeroPoint;
    bool mExpansionPointActive = false;
    bool mExpansionLineActive = false;
    UXRef<UXBezierPath> mExpansionPath;
    UXRef<OrvaneSN_ToolTipWindow> mExpansionToolTip;
    double mSamplingStep = 10;
};
