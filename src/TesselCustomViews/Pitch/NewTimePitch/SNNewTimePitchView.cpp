/*
 * Supplies the captions, failure texts and synchronisation order of the new time-pitch editor,
 * leaving the knob handling to its base classes.
 */
#include "src/TesselCustomViews/Pitch/NewTimePitch/SNNewTimePitchView.h"

#include "src/TesselCustomViews/Pitch/SNKnobLabel.h"

void SNNewTimePitchView::synchronizeUIWithParameterValues()
{
    // Both calls name their class, so neither dispatches back to this override, which would
    // recurse without end.
    SNRatePitchViewBase::synchronizeUIWithParameterValues();
    SNPitchViewBase::synchronizeUIWithParameterValues();
}

const char* SNNewTimePitchView::synchronizeFailure() const
{
    return "[SNNewTimePitchView synchronizeUIWithParameterValues] (x.1)";
}

void SNNewTimePitchView::labelKnobs()
{
    setKnobLabelFromParameterName(mSN, 0, rateKnob.get());
    setKnobLabelFromParameterName(mSN, 1, pitchKnob.get());
}

const char* SNNewTimePitchView::setFailureFormat() const
{
    return "[SNNewTimePitch param %d changed:] SNParameterSet()";
}

const char* SNNewTimePitchView::reportFileName() const
{
    return "SNNewTimePitchView";
}
