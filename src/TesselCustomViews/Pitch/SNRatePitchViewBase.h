#pragma once
// SNRatePitchViewBase: what the varispeed and new time-pitch editors share: a logarithmic rate
// knob (parameter 0) and a pitch knob in cents (parameter 1, -2400 to 2400) in one titled group,
// without a details area. Each editor gives the rate knob's scale, the group title, its failure
// texts and the knobs' captions.

#include "src/TesselCustomViews/Pitch/SNPitchViewBase.h"

class SNRatePitchViewBase : public SNPitchViewBase {
    UX_CLASS(SNRatePitchViewBase, SNPitchViewBase)
public:
    // --- outlets ----------------------------------------------------------------------------------
    KMKnobView* rate() const { return rateKnob.get(); }
    void setRateKnob(KMKnobView* knob) { rateKnob = knob; }
    KMKnobView* pitch() const { return pitchKnob.get(); }
    void setPitchKnob(KMKnobView* knob) { pitchKnob = knob; }

    // The knob of parameter 0 (rate) or 1 (pitch), or null.
    KMKnobView* knobForParameter(uint32_t parameterID) const override;

    void registerParameters() override;
    // Reads both parameters (a value that cannot be read is reported and leaves its knob as it
    // is), captions the knobs, sets the pitch unit and the group title.
    void synchronizeUIWithParameterValues() override;
    void initializeView() override;
    // Binds the knobs (rate tag 1, pitch tag 2) and fixes their ranges.
    void prepareData() override;

protected:
    // The rate knob's range and logarithm base.
    struct RateScale {
        float minValue, maxValue, logBase;
    };
    virtual RateScale rateScale() const { return {0.25f, 4.0f, 2.0f}; }
    // The group title's key in the editors' string table.
    virtual const char* groupTitle() const { return ""; }
    // The failure description of a read in synchronizeUIWithParameterValues.
    virtual const char* synchronizeFailure() const
    {
        return "[SNRatePitchViewBase synchronizeUIWithParameterValues] (x.1)";
    }
    // Captions both knobs; the base leaves them as they are.
    virtual void labelKnobs() {}

    UXRef<KMKnobView> rateKnob;
    UXRef<KMKnobView> pitchKnob;
};
