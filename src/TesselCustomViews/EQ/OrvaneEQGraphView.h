#pragma once
// OrvaneEQGraphView: the graph of the filter and equalizer editors. It draws the unit's own
// frequency response as a gradient-filled area under the response curve and carries the band
// controls (FilterControl) that the user drags. It never talks to the unit:
// - prepareDataForDrawing writes the frequencies at which the editor asks the unit for its
//   response (property 52) into the editor's 1024-record buffer; plotData draws the magnitudes
//   the unit wrote there, in dB on the y axis, without conversion;
// - every edit goes to the editor as a notification (EQGraphNotifications.h);
// - the editor moves a control by reporting the unit's value with parameterValueChanged.
// The editor must be the graph's direct superview and answer SNViewParameterDataSource.
//
// Sampling: with W the graph frame's width, one frequency every 3 px (n = ceil(W / 3) + 2
// records, the record after the last holding -1.0) while that fits in 1024 records; wider graphs
// use a whole-pixel step of ceil(W / 1022) and all 1024 records (no terminator).
//
//   graph->addRegionControlForX(kFreq, kGain, kQ);
//   graph->parameterValueChanged(editor, kFreq, 1000);        // the editor's own reports
//   graph->plotData(graph->prepareDataForDrawing(buffer));   // around a read of property 52

#include "platform/base/UXGeometry.h"
#include "platform/base/UXRef.h"
#include "platform/graphics/UXBezierPath.h"
#include "platform/graphics/UXGradient.h"
#include "platform/runloop/UXTimer.h"
#include "platform/soundnode/SoundNodeRecords.h"
#include "src/TesselCustomViews/EQ/FilterControl.h"
#include "src/framework/OrvaneSNGraphView.h"
#include "src/framework/SNValueBalloon.h"
#include "src/framework/SNViewToolTipHandling.h"

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

class OrvaneSN_ToolTipWindow;

// The frequency-response buffer of property 52: 1024 records of 16 bytes.
inline constexpr uint32_t kEQFrequencyResponseBufferBytes =
    kSNFrequencyResponseBinCount * sizeof(SoundNodeFrequencyResponseBin);

class OrvaneEQGraphView : public OrvaneSNGraphView, public SNViewToolTipHandling {
    UX_CLASS(OrvaneEQGraphView, OrvaneSNGraphView)
public:
    // Seconds a balloon stays after a mouse-up or a typed value.
    static constexpr double kToolTipExpiry = SNValueBalloon::kExpiry;

    OrvaneEQGraphView() = default;
    ~OrvaneEQGraphView() override;

    bool initWithFrame(UXRect frame) override;
    // Sent by the editor's clean-up: stops the balloon timer and closes the active balloon.
    void cleanup() override;
    void viewDidMoveToWindow() override;

    // --- curve ----------------------------------------------------------------------------------
    // How the graph samples a frame of that width: the pixel step and the number of frequencies.
    struct Sampling {
        double step;
        uint32_t count;
    };
    static Sampling samplingForWidth(double width);
    // Writes the frequencies (and the -1.0 terminator of a shorter list); answers the buffer.
    // Sampling, plotting and the curve are overridable: editors call them through this class and
    // a zoomable graph answers with its own layout.
    virtual SoundNodeFrequencyResponseBin* prepareDataForDrawing(SoundNodeFrequencyResponseBin* buffer);
    // Builds the curve from the magnitudes the unit wrote. Magnitudes outside the y range (and
    // not-a-number ones) are drawn at the frame's bottom or top edge.
    virtual void plotData(const SoundNodeFrequencyResponseBin* buffer);
    // The unit could not answer property 52: the last curve stays.
    virtual void disableGraphCurve() {}
    // Closed outline of the area under the curve, null before the first plot.
    virtual UXBezierPath* curvePath() const { return mCurvePath.get(); }
    virtual UXGradient* curveGradient() const { return mCurveGradient.get(); }

    // --- drawing and geometry -------------------------------------------------------------------
    void drawRect(UXRect dirtyRect) override;
    // The controls: bypassed ones, then normal ones, then the highlighted one.
    void drawEditPoints();
    // The base's update, then "EQV_GraphSizeChangedNotification" and update of every control.
    void updateGraphFrame() override;

    // --- controls -------------------------------------------------------------------------------
    int64_t numControls() const { return static_cast<int64_t>(mControlList.size()); }
    FilterControl* controlAtIndex(uint64_t index) const;
    FilterControl* controlForParam(uint32_t parameter) const;
    // Null when no control is active or the active index no longer names one.
    FilterControl* activeControl() const;
    int32_t activePointIndex() const { return mActivePointIndex; }
    void setActiveControlAtIndex(int64_t index);

    // Each adds a control bound to the IDs, with the superview as data source; see the .cpp
    // for which values each places at once.
    FilterControl* addPointControlForX(uint32_t x);
    FilterControl* addPointControlForX(uint32_t x, uint32_t y);
    FilterControl* addRegionControlForX(uint32_t x, uint32_t width);
    FilterControl* addRegionControlForX(uint32_t x, uint32_t y, uint32_t width);
    FilterControl* addInitialBandControlForX(uint32_t x, uint32_t y, uint32_t filterType);
    FilterControl* addFinalBandControlForX(uint32_t x, uint32_t y, uint32_t filterType);
    void changeControlToHorizontalPoint(uint32_t index);
    void changeControlToRegionControl(uint32_t index, uint32_t y, uint32_t width);
    void removeControlAtIndex(uint64_t index);
    void replaceControlAtIndex(uint64_t index, FilterControl* control);
    // The values recorded when an entry was made (nullopt for a slot it does not record).
    std::optional<float> recordedValue(uint64_t index, int slot) const;

    // --- parameter flow -------------------------------------------------------------------------
    // From a band control: posts "EQV_ParameterChangedNotification". From anyone else (the
    // editor reporting the unit's value): places the control bound to the ID.
    void parameterValueChanged(UXObject* sender, uint32_t parameter, float value);
    // From a band control only: posts the notification with both entries.
    void parameterValuesChanged(UXObject* sender, uint32_t parameter1, float value1, uint32_t parameter2,
                                float value2);

    // --- balloons -------------------------------------------------------------------------------
    bool hideTooltip() const { return mHideTooltip; }
    void setHideTooltip(bool flag);
    // Offset added to a band control's balloon anchor ((0, 0): none) and the anchor side forced
    // on it (4: none); subclasses place their balloons differently.
    virtual UXPoint toolTipPosition() const { return UXMakePoint(0, 0); }
    virtual int32_t toolTipAnchorSide() const { return 4; }
    void tooltipExpired(UXTimer* timer);
    UXTimer* toolTipTimer() const { return mToolTipTimer.get(); }
    void handleToolTipTextBeganEditing(OrvaneSN_ToolTipWindow* toolTip) override;
    void handleToolTipTextEndedEditing(OrvaneSN_ToolTipWindow* toolTip) override;

    // --- events ---------------------------------------------------------------------------------
    void mouseDown(UXEvent* event) override;
    void mouseDragged(UXEvent* event) override;
    void mouseUp(UXEvent* event) override;
    // The event's position in the space of drag arithmetic (the canvas): the view position plus
    // canvasOffset. Band controls are hit-tested at the plain view position, where they are
    // drawn; the drag's pointer, target, snap and moveControl work on the canvas.
    virtual UXPoint translateEventPoint(UXEvent* event) const;
    // Canvas minus view position: (0, 0) here; a zoomed graph answers its scroll.
    virtual UXPoint canvasOffset() const { return UXMakePoint(0, 0); }
    // The part being dragged (0 none) and the Shift axis lock (0 none, 1 horizontal, 2 vertical).
    int32_t currentPart() const { return mCurrentPart; }
    uint16_t dragConstraint() const { return mDragConstraint; }

    bool drawActivePointOnly() const { return mDrawActivePointOnly; }
    void setDrawActivePointOnly(bool flag) { mDrawActivePointOnly = flag; }
    bool plotActiveRangeOnly() const { return mPlotActiveRangeOnly; }
    void setPlotActiveRangeOnly(bool flag) { mPlotActiveRangeOnly = flag; }

protected:
    // For a subclass that draws the curve in another way as well (a stroke, whose joins reach
    // past the rows of its vertices), after the base's drawRect: the next curve marks the whole
    // graph frame.
    void curveDrawnOtherwise() { mShownCurve = CurveShown::Other; }

private:
    struct Entry {
        UXRef<FilterControl> control;
        std::optional<float> param1Value;
        std::optional<float> param2Value;
        std::optional<float> param3Value;
    };
    FilterControl* addControl(int32_t type, uint32_t param1, uint32_t param2, uint32_t param3, Entry entry);
    SNViewParameterDataSource* dataSource() const;
    void postGesture(UXString* name, FilterControl* control, int32_t part);
    void postParameterChange(std::initializer_list<std::pair<uint32_t, float>> changes);
    void startToolTipTimer();
    void stopToolTipTimer();
    void mapParameter(uint32_t parameter, FilterControl* control);
    void unmapParameter(uint32_t parameter);
    // Pointer and target points re-anchored at the control's last position.
    UXPoint reanchor(UXPoint pointer);

    // The rectangle the curve's gradient fills: the graph frame, or its active width.
    UXRect curveFillRect() const;
    // The area whose pixels may differ between `fill` clipped by the outline through `before`
    // and by the one through `after` (their vertices, closed along the bottom), with a margin for
    // antialiasing; empty when they are the same.
    static UXRect changedCurveArea(const std::vector<UXPoint>& before, const std::vector<UXPoint>& after, UXRect fill);

    std::vector<Entry> mControlList;
    std::map<uint32_t, UXWeak<FilterControl>> mParamCache;
    int32_t mActivePointIndex = -1;
    UXPoint mLastMousePoint;
    UXPoint mLastControlPoint;
    UXPoint mDragOffset;
    UXPoint mSlowDragOrigin;
    bool mWasSlowDragging = false;
    int32_t mCurrentPart = kFilterPartNone;
    UXRef<UXBezierPath> mCurvePath;
    std::vector<UXPoint> mCurvePoints; // mCurvePath's vertices
    UXRect mCurveFrame = UXZeroRect;   // the graph frame it was built for
    // What the last drawRect filled (None before the first): the curve plotData built, in
    // mShownFillRect, or something else. While it is the built curve, a new curve marks only
    // the part that moved.
    enum class CurveShown { None, Plotted, Other };
    CurveShown mShownCurve = CurveShown::None;
    UXRect mShownFillRect = UXZeroRect;
    UXRef<UXGradient> mCurveGradient;
    uint16_t mDragConstraint = 0;
    UXRef<UXTimer> mToolTipTimer;
    bool mDrawActivePointOnly = false;
    bool mPlotActiveRangeOnly = false;
    bool mHideTooltip = false;
    // Set by cleanup until the graph is shown in a window again: no balloon timer starts.
    bool mCleanedUp = false;
};
