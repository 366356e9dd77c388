#pragma once
// SNLimiterView: the peak limiter editor: attack, release and pre-gain knobs in one titled group,
// a horizontal meter of how hard the unit limits right now (averaged over the output channels,
// at most 16) and a scrolling history of recent limiting peaks.
//
// Parameters (global scope, element 0): 0 attack and 1 release time (seconds in the unit,
// milliseconds on the knobs), 2 pre-gain (unscaled); read-only metering parameters 1000 + c, the
// limiting amount of output channel c. The view owns its knobs (tag = parameter ID + 1): their
// edits are set on the unit with the knob as sender, and the knobs follow the unit's events.
//
// Each realtime tick sets the meter to the average × 20; every fourth tick adds the largest
// average of the three ticks before it to the history (one point per 0.2 s while rendering).

#include "src/TesselCustomViews/Dynamics/SNChannelSpecificView.h"
#include "src/TesselCustomViews/Dynamics/SNOutputLevelMeter.h"
#include "src/TesselCustomViews/Limiter/SNLimiterGraphView.h"
#include "src/controls/KMKnobView.h"
#include "src/controls/KMParameterGroupView.h"
#include "src/controls/KMSynthControllerBase.h"

#include <cstdint>

class SNLimiterView : public SNChannelSpecificView, public KMSynthControllerBase {
    UX_CLASS(SNLimiterView, SNChannelSpecificView)
public:
    static constexpr uint32_t kAttackParameter = 0;
    static constexpr uint32_t kReleaseParameter = 1;
    static constexpr uint32_t kPreGainParameter = 2;
    static constexpr uint32_t kLimitAmountParameter = 1000; // + channel
    static constexpr uint32_t kMaxMeteredChannels = 16;
    static constexpr float kMeterScale = 20;

    // --- outlets --------------------------------------------------------------------------------
    KMParameterGroupView* group() const { return groupView.get(); }
    void setGroupView(KMParameterGroupView* view) { groupView = view; }
    KMKnobView* attack() const { return attackKnob.get(); }
    void setAttackKnob(KMKnobView* knob) { attackKnob = knob; }
    KMKnobView* release() const { return releaseKnob.get(); }
    void setReleaseKnob(KMKnobView* knob) { releaseKnob = knob; }
    KMKnobView* preGain() const { return preGainKnob.get(); }
    void setPreGainKnob(KMKnobView* knob) { preGainKnob = knob; }
    SNLimiterGraphView* peaks() const { return peakGraph.get(); }
    void setPeakGraph(SNLimiterGraphView* view) { peakGraph = view; }
    SNOutputLevelMeter* levelMeter() const { return meter.get(); }
    void setMeter(SNOutputLevelMeter* view) { meter = view; }

    uint32_t ticksSinceHistoryPoint() const { return loopIndex; }
    float largestAverageSinceHistoryPoint() const { return maxPeak; }

    // --- view base hooks ------------------------------------------------------------------------
    void initializeView() override;
    void registerParameters() override;
    void synchronizeUIWithParameterValues() override;
    void priv_eventListener(UXObject* object, const SoundNodeEvent* event, float value) override;
    void prepareData() override;
    void handleBeginGesture(uint32_t parameterID) override;
    void handleEndGesture(uint32_t parameterID) override;
    void doRealtimeDrawing() override;

    // The limiting amount of an output channel as a position from 0 to 1.
    float limitAmount(uint32_t channel);

    // --- KMSynthControllerBase ------------------------------------------------------------------
    void valueChanged(KMSynthParameterControlBase* control) override;
    void postBeginGestureForControl(KMSynthParameterControlBase* control) override;
    void postEndGestureForControl(KMSynthParameterControlBase* control) override;
    // The keyed operations are not used by this editor.
    void setControlValue(float, UXString*) override {}
    void gestureBeganForKey(UXString*) override {}
    void gestureEndedForKey(UXString*) override {}
    void propertyChangedForKey(UXString*, float) override {}

private:
    KMKnobView* knobForParameter(uint32_t parameterID) const;
    void postGesture(KMSynthParameterControlBase* control, uint32_t eventType);

    UXRef<KMParameterGroupView> groupView;
    UXRef<KMKnobView> attackKnob;
    UXRef<KMKnobView> releaseKnob;
    UXRef<KMKnobView> preGainKnob;
    UXRef<SNLimiterGraphView> peakGraph;
    UXRef<SNOutputLevelMeter> meter;
    uint32_t loopIndex = 0;
    float maxPeak = 0;
};
