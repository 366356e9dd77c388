#pragma once
// SNDistortionView: the distortion editor: sixteen knobs in five titled groups (DELAY, RING MOD,
// DECIMATION, OVERDRIVE, GLOBAL) and three pictures (echo, ring modulator, decimation).
//
// Parameters 0 to 15 (global scope, element 0) each have one knob, tag = parameter ID + 1; the
// knob ranges and most captions come from the unit's parameter info. The view owns its knobs:
// their edits are set on the unit with the knob as sender and framed by the knob's gestures.
// The pictures report drags here (SNDistortionSubViewOwner): the view sets the parameter with
// itself as sender, posts the gestures, and moves the matching knob without it reporting back.
// The unit's value events move knob and picture. No details area, no realtime drawing.

#include "src/TesselCustomViews/Distortion/SNDistortionDecimationView.h"
#include "src/TesselCustomViews/Distortion/SNDistortionDelayView.h"
#include "src/TesselCustomViews/Distortion/SNDistortionRingModView.h"
#include "src/TesselCustomViews/Distortion/SNDistortionSubViewOwner.h"
#include "src/controls/KMKnobView.h"
#include "src/controls/KMParameterGroupView.h"
#include "src/controls/KMSynthControllerBase.h"
#include "src/framework/OrvaneSNCustomViewBase.h"

#include <cstdint>

class SNDistortionView : public OrvaneSNCustomViewBase,
                         public KMSynthControllerBase,
                         public SNDistortionSubViewOwner {
    UX_CLASS(SNDistortionView, OrvaneSNCustomViewBase)
public:
    static constexpr uint32_t kParameterCount = 16;

    // --- outlets (the layout connects them by these names) ------------------------------------
    void setDelayGroup(KMParameterGroupView* v) { delayGroup = v; }
    void setRingModGroup(KMParameterGroupView* v) { ringModGroup = v; }
    void setDecimationGroup(KMParameterGroupView* v) { decimationGroup = v; }
    void setOverdriveGroup(KMParameterGroupView* v) { overdriveGroup = v; }
    void setGlobalGroup(KMParameterGroupView* v) { globalGroup = v; }
    void setDelayView(SNDistortionDelayView* v) { delayView = v; }
    void setRingModView(SNDistortionRingModView* v) { ringModView = v; }
    void setDecimationView(SNDistortionDecimationView* v) { decimationView = v; }
    void setDelayKnob(KMKnobView* k) { delayKnob = k; }
    void setDecayKnob(KMKnobView* k) { decayKnob = k; }
    void setDelayMixKnob(KMKnobView* k) { delayMixKnob = k; }
    void setFreq1Knob(KMKnobView* k) { freq1Knob = k; }
    void setBalanceKnob(KMKnobView* k) { balanceKnob = k; }
    void setFreq2Knob(KMKnobView* k) { freq2Knob = k; }
    void setRingMixKnob(KMKnobView* k) { ringMixKnob = k; }
    void setDecimationKnob(KMKnobView* k) { decimationKnob = k; }
    void setRoundingKnob(KMKnobView* k) { roundingKnob = k; }
    void setDecimationMixKnob(KMKnobView* k) { decimationMixKnob = k; }
    void setLinearGainKnob(KMKnobView* k) { linearGainKnob = k; }
    void setSquaredGainKnob(KMKnobView* k) { squaredGainKnob = k; }
    void setCubicGainKnob(KMKnobView* k) { cubicGainKnob = k; }
    void setGainMixKnob(KMKnobView* k) { gainMixKnob = k; }
    void setClipGainKnob(KMKnobView* k) { clipGainKnob = k; }
    void setWetDryMixKnob(KMKnobView* k) { wetDryMixKnob = k; }

    KMParameterGroupView* groupDelay() const { return delayGroup.get(); }
    KMParameterGroupView* groupRingMod() const { return ringModGroup.get(); }
    KMParameterGroupView* groupDecimation() const { return decimationGroup.get(); }
    KMParameterGroupView* groupOverdrive() const { return overdriveGroup.get(); }
    KMParameterGroupView* groupGlobal() const { return globalGroup.get(); }
    SNDistortionDelayView* delayPicture() const { return delayView.get(); }
    SNDistortionRingModView* ringModPicture() const { return ringModView.get(); }
    SNDistortionDecimationView* decimationPicture() const { return decimationView.get(); }
    // The knob of parameter 0 to 15, or null.
    KMKnobView* knobForParameter(uint32_t parameterID) const;

    // --- view base hooks ----------------------------------------------------------------------
    void initializeView() override;
    void registerParameters() override;
    void synchronizeUIWithParameterValues() override;
    void priv_eventListener(UXObject* object, const SoundNodeEvent* event, float value) override;
    void prepareData() override;
    void handleBeginGesture(uint32_t parameterID) override;
    void handleEndGesture(uint32_t parameterID) override;
    // The pictures' balloons and timers go first, then the base's clean-up.
    void cleanup() override;

    // --- KMSynthControllerBase: the knobs report here -----------------------------------------
    void valueChanged(KMSynthParameterControlBase* control) override;
    void postBeginGestureForControl(KMSynthParameterControlBase* control) override;
    void postEndGestureForControl(KMSynthParameterControlBase* control) override;
    // The keyed operations are not used by this editor.
    void setControlValue(float, UXString*) override {}
    void gestureBeganForKey(UXString*) override {}
    void gestureEndedForKey(UXString*) override {}
    void propertyChangedForKey(UXString*, float) override {}

    // --- SNDistortionSubViewOwner: the pictures report here -----------------------------------
    void updateParameter(uint32_t parameter, float value) override;
    void beginGesture(uint32_t parameter) override;
    void endGesture(uint32_t parameter) override;
    void setDelayTime(float value) override;
    void setDecayTime(float value) override;
    void setFreq1(float value) override;
    void setFreq2(float value) override;

private:
    // Sets a parameter with the given sender; a failure goes to the assertion handler.
    void setParameter(uint32_t parameter, float value, UXObject* sender, const char* method);
    void postGesture(uint32_t parameter, uint32_t eventType, UXObject* sender);
    // Passes a value to the picture that shows the parameter, if any.
    void updatePicture(uint32_t parameter, float value);
    UXRef<UXString> localized(const char* key, const char* table) const;

    UXRef<KMParameterGroupView> delayGroup;
    UXRef<KMParameterGroupView> ringModGroup;
    UXRef<KMParameterGroupView> decimationGroup;
    UXRef<KMParameterGroupView> overdriveGroup;
    UXRef<KMParameterGroupView> globalGroup;
    UXRef<SNDistortionDelayView> delayView;
    UXRef<SNDistortionRingModView> ringModView;
    UXRef<SNDistortionDecimationView> decimationView;
    UXRef<KMKnobView> delayKnob;
    UXRef<KMKnobView> decayKnob;
    UXRef<KMKnobView> delayMixKnob;
    UXRef<KMKnobView> freq1Knob;
    UXRef<KMKnobView> balanceKnob;
    UXRef<KMKnobView> freq2Knob;
    UXRef<KMKnobView> ringMixKnob;
    UXRef<KMKnobView> decimationKnob;
    UXRef<KMKnobView> roundingKnob;
    UXRef<KMKnobView> decimationMixKnob;
    UXRef<KMKnobView> linearGainKnob;
    UXRef<KMKnobView> squaredGainKnob;
    UXRef<KMKnobView> cubicGainKnob;
    UXRef<KMKnobView> gainMixKnob;
    UXRef<KMKnobView> clipGainKnob;
    UXRef<KMKnobView> wetDryMixKnob;
};
