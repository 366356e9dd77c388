#pragma once
// SNNewTimePitchView: the new time-pitch editor: a logarithmic rate knob (parameter 0,
// 0.0312 to 32, log base 2) and a pitch knob in cents (parameter 1, -2400 to 2400), captioned with
// the parameters' names, in the group "NEW TIME PITCH".

#include "src/TesselCustomViews/Pitch/SNPitchViewBase.h"

class SNNewTimePitchView : public SNPitchViewBase {
    UX_CLASS(SNNewTimePitchView, SNPitchViewBase)
public:
    // --- outlets ----------------------------------------------------------------------------------
    KMKnobView* rate() const { return rateKnob.get(); }
    void setRateKnob(KMKnobView* knob) { rateKnob = knob; }
    KMKnobView* pitch() const { return pitchKnob.get(); }
    void setPitchKnob(KMKnobView* knob) { pitchKnob = knob; }

    // The knob of parameter 0 (rate) or 1 (pitch), or null.
    KMKnobView* knobForParameter(uint32_t parameterID) const override;

    void registerParameters() override;
    void synchronizeUIWithParameterValues() override;
    void initializeView() override;
    // Binds the knobs (rate tag 1, pitch tag 2) and fixes their ranges.
    void prepareData() override;

protected:
    const char* setFailureFormat() const override;
    const char* reportFileName() const override;

private:
    UXRef<KMKnobView> rateKnob;
    UXRef<KMKnobView> pitchKnob;
};
