#pragma once
// OrvaneEQViewBase: the base of the editors whose graph is an OrvaneEQGraphView showing the
// unit's own frequency response with draggable band controls (the single-filter editors, and the
// multi-band filter and parametric EQ editors). On top of the view base it
// - owns the 1024-record response buffer (allocated in initializeView) and refreshes the curve
//   from property 52 (updateCurve: -10867, the unit not initialized, disables the curve; any
//   other failure leaves the last one);
// - turns the graph's notifications into unit calls: every edited value is set with
//   SNParameterSet (the view's listener, the graph as sender), and a drag's begin and end post
//   gesture events for the parameters the dragged part moves;
// - fits the x axis to the highest frequency the unit accepts (computeMaxGraphSettings with
//   getMaxXAxisValue), again whenever the unit's parameter list changes;
// - carries the "Pre" and "Post" analysis buttons, titled but without effect.
//
// Editors override prepareData (axes, look, then computeMaxGraphSettings), registerParameters
// (band controls and listeners), synchronizeUIWithParameterValues, getMaxXAxisValue, and
// priv_eventListener for their value changes (moving the control, then updateCurve), passing
// every other event to this class.

#include <initializer_list>
#include "platform/base/UXRef.h"
#include "platform/resources/UXBundle.h"
#include "platform/runloop/UXNotification.h"
#include "platform/soundnode/SoundNodeRecords.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXTextField.h"
#include "src/TesselCustomViews/EQ/OrvaneEQGraphView.h"
#include "src/framework/OrvaneSNCustomViewBase.h"

#include <cstdint>
#include <memory>

// The string table of the EQ editors' texts.
inline constexpr const char* kOrvaneEQStringsTable = "CustomTesselView";

// A text an EQ editor keeps in a table and looks up when it shows it (localized): marks it as a
// key of the editors' string table.
constexpr const char* OrvaneEQText(const char* key)
{
    return UXStringTableKey(key, kOrvaneEQStringsTable);
}

class OrvaneEQViewBase : public OrvaneSNCustomViewBase {
    UX_CLASS(OrvaneEQViewBase, OrvaneSNCustomViewBase)
public:
    // The resizing mask the analysis controls keep while the details area opens or closes: a
    // flexible bottom margin only, so they stay at their distance from the top edge.
    static constexpr uint32_t kAnalysisControlsDetailsMask = 8;

    OrvaneEQViewBase() = default;
    ~OrvaneEQViewBase() override;

    // The base's set-up, the analysis button titles, the response buffer sampled for the graph,
    // the first curve, then observing the graph's four notifications.
    void initializeView() override;
    // Re-fits the x axis, then (after the current event) updates the graph frame and the active
    // band control. The generic view is not rebuilt.
    void handleParameterListChanged() override;
    // Fits the x axis to getMaxXAxisValue: sets the allowed maximum and, on a logarithmic axis,
    // ends the shown range on the first whole division at or beyond it.
    virtual void computeMaxGraphSettings();
    // The fitting itself, for editors with graphs of their own: the allowed maximum becomes m
    // (positive, finite); a logarithmic axis shows whole divisions up to the first at or beyond m.
    static void fitXAxisToMaximum(AxisSettings* axis, float m);
    // The highest frequency the x axis must reach; here the x axis' allowed maximum.
    virtual float getMaxXAxisValue();

    // Observers of the graph's notifications.
    void handleGraphDataChanged(UXNotification* notification);
    void handleGraphSizeChanged(UXNotification* notification);
    void handleBeginGestureNotification(UXNotification* notification);
    void handleEndGestureNotification(UXNotification* notification);

    // Reads property 52 into the buffer and plots it (nothing before initializeView).
    void updateCurve();
    // Actions of the analysis buttons; they do nothing.
    void preAnalysisToggled(UXObject* sender);
    void postAnalysisToggled(UXObject* sender);
    // The base's toggle with the analysis controls pinned to the top edge.
    void toggleDetails(UXObject* sender) override;
    // A change of property 52 refreshes the curve; every event then goes to the base.
    void priv_eventListener(UXObject* object, const SoundNodeEvent* event, float value) override;

    SoundNodeFrequencyResponseBin* frequencyData() const { return mFrequencyData; }
    void setFrequencyData(SoundNodeFrequencyResponseBin* data) { mFrequencyData = data; }

    // The graph as the EQ response graph it must be, or null.
    OrvaneEQGraphView* eqGraph() const;

    // --- outlets --------------------------------------------------------------------------------
    UXTextField* analyzeLabelField() const { return analyzeLabel.get(); }
    void setAnalyzeLabel(UXTextField* field) { analyzeLabel = field; }
    UXButton* preAnalyzeButtonControl() const { return preAnalyzeButton.get(); }
    void setPreAnalyzeButton(UXButton* button) { preAnalyzeButton = button; }
    UXButton* postAnalyzeButtonControl() const { return postAnalyzeButton.get(); }
    void setPostAnalyzeButton(UXButton* button) { postAnalyzeButton = button; }

protected:
    // A text of the "CustomTesselView" table of the bundle holding this class.
    UXRef<UXString> localized(const char* key) const;
    // Reads the parameters (global scope, element 0) in order, then hands their values to the
    // graph as this view's. A failed read is reported with the description under the file name
    // given and nothing is handed over; answers whether every read succeeded.
    bool readParametersIntoGraph(std::initializer_list<uint32_t> parameters, const char* fileName,
                                 const char* failureDescription);

    UXRef<UXTextField> analyzeLabel;
    UXRef<UXButton> preAnalyzeButton;
    UXRef<UXButton> postAnalyzeButton;

private:
    // Posts begin (or end) gesture events for the parameters the dragged part moves.
    void postGestures(UXNotification* notification, bool begin);

    // The buffer the view owns, and the pointer the graph answered for it.
    std::unique_ptr<SoundNodeFrequencyResponseBin[]> mResponseBuffer;
    SoundNodeFrequencyResponseBin* mFrequencyData = nullptr;
};
