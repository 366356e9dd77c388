#include "src/TesselCustomViews/Pitch/NewTimePitch/SNNewTimePitchView.h"

#include "src/TesselCustomViews/Pitch/SNKnobLabel.h"

namespace {

constexpr const char* kFileName = "SNNewTimePitchView";
constexpr const char* kSynchronizeFailure = "[SNNewTimePitchView synchronizeUIWithParameterValues] (x.1)";
constexpr const char* kSetFailureFormat = "[SNNewTimePitch param %d changed:] SNParameterSet()";
constexpr const char* kGroupTitle = "NEW TIME PITCH";

} // namespace

KMKnobView* SNNewTimePitchView::knobForParameter(uint32_t parameterID) const
{
    switch (parameterID) {
    case 0: return rateKnob.get();
    case 1: return pitchKnob.get();
    default: return nullptr;
    }
}

void SNNewTimePitchView::prepareData()
{
    bindKnob(rateKnob.get(), 1);
    if (rateKnob) {
        rateKnob->setLogarithmic(true);
        rateKnob->setLogBase(2.0f);
        rateKnob->setMinValue(0.0312f);
        rateKnob->setMaxValue(32.0f);
    }
    if (pitchKnob) {
        pitchKnob->setMinValue(-2400);
        pitchKnob->setMaxValue(2400);
    }
    bindKnob(pitchKnob.get(), 2);
}

void SNNewTimePitchView::registerParameters()
{
    SNPitchViewBase::registerParameters();
    priv_addListenerForParameter(0, kSNScope_Global, 0);
    priv_addListenerForParameter(1, kSNScope_Global, 0);
}

void SNNewTimePitchView::synchronizeUIWithParameterValues()
{
    // A value that cannot be read is reported and leaves its knob as it is.
    const char* method = "synchronizeUIWithParameterValues";
    float rateValue = 0, pitchValue = 0;
    const bool rateRead = readParameter(0, &rateValue, method, kFileName, kSynchronizeFailure);
    const bool pitchRead = readParameter(1, &pitchValue, method, kFileName, kSynchronizeFailure);
    setKnobLabelFromParameterName(mSN, 0, rateKnob.get());
    setKnobLabelFromParameterName(mSN, 1, pitchKnob.get());
    if (rateKnob && rateRead)
        rateKnob->setControlValue(rateValue);
    if (pitchKnob && pitchRead)
        pitchKnob->setControlValue(pitchValue);
    if (pitchKnob)
        pitchKnob->setValueUnitLabel(localized("Cents").get());
    if (groupView)
        groupView->setTitle(localized(kGroupTitle).get());
    SNPitchViewBase::synchronizeUIWithParameterValues();
}

void SNNewTimePitchView::initializeView()
{
    SNPitchViewBase::initializeView();
    setHasDetails(false);
    applyDefaultKnobStyle({rateKnob.get(), pitchKnob.get()});
}

const char* SNNewTimePitchView::setFailureFormat() const
{
    return kSetFailureFormat;
}

const char* SNNewTimePitchView::reportFileName() const
{
    return kFileName;
}
