/*
 * Ties two knobs to parameters 0 and 1 and leaves scale, title and captions to virtual methods.
 * The pairing is spelled out in knobForParameter, prepareData, registerParameters and
 * synchronizeUIWithParameterValues, which must agree: a further knob needs an entry in each.
 */
#include "src/TesselCustomViews/Pitch/SNRatePitchViewBase.h"

KMKnobView* SNRatePitchViewBase::knobForParameter(uint32_t parameterID) const
{
    switch (parameterID) {
    case 0: return rateKnob.get();
    case 1: return pitchKnob.get();
    default: return nullptr;
    }
}

void SNRatePitchViewBase::prepareData()
{
    // Tags are one above the IDs used in knobForParameter, so 1 and 2 stand for parameters 0 and
    // 1.
    bindKnob(rateKnob.get(), 1);
    bindKnob(pitchKnob.get(), 2);
    if (pitchKnob) {
        pitchKnob->setMinValue(-2400);
        pitchKnob->setMaxValue(2400);
    }
    if (rateKnob) {
        // With the default range of 0.25 to 4, rate 1 is the logarithmic midpoint, as it is a
        // factor of 4 from either end.
        const RateScale scale = rateScale();
        rateKnob->setMinValue(scale.minValue);
        rateKnob->setMaxValue(scale.maxValue);
        rateKnob->setLogarithmic(true);
        rateKnob->setLogBase(scale.logBase);
    }
}

void SNRatePitchViewBase::registerParameters()
{
    SNPitchViewBase::registerParameters();
    priv_addListenerForParameter(0, kSNScope_Global, 0);
    priv_addListenerForParameter(1, kSNScope_Global, 0);
}

void SNRatePitchViewBase::synchronizeUIWithParameterValues()
{
    const char* method = "synchronizeUIWithParameterValues";
    float rateValue = 0, pitchValue = 0;
    // Each read keeps its own result, so one failure does not stop the other knob from being
    // updated.
    const bool rateRead = readParameter(0, &rateValue, method, reportFileName(), synchronizeFailure());
    const bool pitchRead = readParameter(1, &pitchValue, method, reportFileName(), synchronizeFailure());
    labelKnobs();
    if (rateKnob && rateRead)
        rateKnob->setControlValue(rateValue);
    if (pitchKnob && pitchRead)
        pitchKnob->setControlValue(pitchValue);
    if (pitchKnob)
        pitchKnob->setValueUnitLabel(localized("Cents").get());
    if (groupView)
        groupView->setTitle(localized(groupTitle()).get());
}

void SNRatePitchViewBase::initializeView()
{
    SNPitchViewBase::initializeView();
    setHasDetails(false);
    applyDefaultKnobStyle({rateKnob.get(), pitchKnob.get()});
}
