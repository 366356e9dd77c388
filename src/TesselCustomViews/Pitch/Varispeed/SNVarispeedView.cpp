#include "src/TesselCustomViews/Pitch/Varispeed/SNVarispeedView.h"

namespace {

constexpr const char* kFileName = "SNVarispeedView";
constexpr const char* kSynchronizeFailure = "[SNVarispeedView synchronizeUIWithParameterValues] (x.1)";
constexpr const char* kSetFailure = "[SNVarispeedView param %d changed:] SNParameterSet()";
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

void SNVarispeedView::priv_eventListener(UXObject* object, const SoundNodeEvent* event, float value)
{
    if (event && event->mEventType == kSNEvent_ParameterValueChange) {
        if (KMKnobView* knob = knobForParameter(event->mArgument.mParameter.mParameterID)) {
            knob->setControlValue(value);
            return;
        }
    }
    SNPitchViewBase::priv_eventListener(object, event, value);
}

void SNVarispeedView::valueChanged(KMSynthParameterControlBase* control)
{
    setParameterFromControl(control, kSetFailure, kFileName);
}

void SNVarispeedView::handleBeginGesture(uint32_t parameterID)
{
    if (KMKnobView* knob = knobForParameter(parameterID))
        knob->beginGesture();
}

void SNVarispeedView::handleEndGesture(uint32_t parameterID)
{
    if (KMKnobView* knob = knobForParameter(parameterID))
        knob->endGesture();
}

void SNVarispeedView::postBeginGestureForControl(KMSynthParameterControlBase* control)
{
    postGestureForControl(control, kSNEvent_BeginParameterChangeGesture);
}

void SNVarispeedView::postEndGestureForControl(KMSynthParameterControlBase* control)
{
    postGestureForControl(control, kSNEvent_EndParameterChangeGesture);
}
