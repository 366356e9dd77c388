#pragma once
// SNPitchView: the pitch editor. Its unit either changes rate and pitch together (time-pitch
// mode: the parameter list holds ID 0; knobs Rate 0, Pitch 1) or shifts pitch with a blend
// (pitch mode: knobs on parameters 1 and 2, captioned with their names); both modes add the
// smoothness (3) and tightness (4) knobs. The mode is decided each time a unit is bound.

#include "src/TesselCustomViews/Pitch/SNPitchViewBase.h"

class SNPitchView : public SNPitchViewBase {
    UX_CLASS(SNPitchView, SNPitchViewBase)
public:
    // --- outlets ----------------------------------------------------------------------------------
    KMKnobView* firstKnob() const { return firstParamKnob.get(); }
    void setFirstParamKnob(KMKnobView* knob) { firstParamKnob = knob; }
    KMKnobView* secondKnob() const { return secondParamKnob.get(); }
    void setSecondParamKnob(KMKnobView* knob) { secondParamKnob = knob; }
    KMKnobView* smoothness() const { return smoothnessKnob.get(); }
    void setSmoothnessKnob(KMKnobView* knob) { smoothnessKnob = knob; }
    KMKnobView* tightness() const { return tightnessKnob.get(); }
    void setTightnessKnob(KMKnobView* knob) { tightnessKnob = knob; }
    bool timePitchMode() const { return isTimePitch; }

    // The knob that shows a parameter in the current mode, or null.
    KMKnobView* knobForParameter(uint32_t parameterID) const override;

    void registerParameters() override;
    void synchronizeUIWithParameterValues() override;
    void initializeView() override;
    // Decides the mode from the parameter list and binds the knobs (tags follow the mode); a list
    // that cannot be read leaves the knobs unbound.
    void prepareData() override;

protected:
    const char* setFailureFormat() const override;
    const char* reportFileName() const override;

private:
    bool isShownParameter(uint32_t parameterID) const;

    UXRef<KMKnobView> firstParamKnob;
    UXRef<KMKnobView> secondParamKnob;
    UXRef<KMKnobView> smoothnessKnob;
    UXRef<KMKnobView> tightnessKnob;
    bool isTimePitch = false;
};
