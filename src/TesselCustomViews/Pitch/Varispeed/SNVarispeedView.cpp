#include "src/TesselCustomViews/Pitch/Varispeed/SNVarispeedView.h"

namespace {

constexpr const char* kFileName = "SNVarispeedView";
constexpr const char* kSynchronizeFailure = "[SNVarispeedView synchronizeUIWithParameterValues] (x.1)";
constexpr const char* kSetFailureFormat = "[SNVarispeedView param %d changed:] SNParameterSet()";
constexpr const char* kGroupTitle = "VARISPEED";

} // namespace

KMKnobView* SNVarispeedView::knobForParameter(uint32_t parameterID) const
{
    switch (parameterID) {
    case 0: return rateKnob.get();
    case 1: return pitchKnob.get();
    default: return nullptr;
    }
}

void SNVarispeedView::prepareData()
{
    bindKnob(rateKnob.get(), 1);
    bindKnob(pitchKnob.get(), 2);
    if (pitchKnob) {
        pitchKnob->setMinValue(-2400);
        pitchKnob->setMaxValue(2400);
    }
    if (rateKnob) {
        rateKnob->setMinValue(0.25f);
        rateKnob->setMaxValue(4.0f);
        rateKnob->setLogarithmic(true);
        rateKnob->setLogBase(1.314f);
    }
}

void SNVarispeedView::registerParameters()
{
    SNPitchViewBase::registerParameters();
    priv_addListenerForParameter(0, kSNScope_Global, 0);
    priv_addListenerForParameter(1, kSNScope_Global, 0);
}

void SNVarispeedView::synchronizeUIWithParameterValues()
{
    // A value that cannot be read is reported and leaves its knob as it is.
    const char* method = "synchronizeUIWithParameterValues";
    float rateValue = 0, pitchValue = 0;
    const bool rateRead = readParameter(0, &rateValue, method, kFileName, kSynchronizeFailure);
    const bool pitchRead = readParameter(1, &pitchValue, method, kFileName, kSynchronizeFailure);
    if (rateKnob)
        rateKnob->setLabelString(localized("Rate").get());
    if (pitchKnob)
        pitchKnob->setLabelString(localized("Pitch").get());
    if (rateKnob && rateRead)
        rateKnob->setControlValue(rateValue);
    if (pitchKnob && pitchRead)
        pitchKnob->setControlValue(pitchValue);
    if (pitchKnob)
        pitchKnob->setValueUnitLabel(localized("Cents").get());
    if (groupView)
        groupView->setTitle(localized(kGroupTitle).get());

}

void SNVarispeedView::initializeView()
{
    SNPitchViewBase::initializeView();
    setHasDetails(false);
    applyDefaultKnobStyle({rateKnob.get(), pitchKnob.get()});
}

const char* SNVarispeedView::setFailureFormat() const
{
    return kSetFailureFormat;
}

const char* SNVarispeedView::reportFileName() const
{
    return kFileName;
}
