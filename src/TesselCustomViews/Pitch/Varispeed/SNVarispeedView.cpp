/*
 * Supplies the texts that the base classes fetch through virtual calls when they report a failure
 * or synchronise the knobs.
 */
#include "src/TesselCustomViews/Pitch/Varispeed/SNVarispeedView.h"

const char* SNVarispeedView::synchronizeFailure() const
{
    return "[SNVarispeedView synchronizeUIWithParameterValues] (x.1)";
}

void SNVarispeedView::labelKnobs()
{
    // Either knob may be unconnected, so each is checked separately.
    if (rateKnob)
        rateKnob->setLabelString(localized("Rate").get());
    if (pitchKnob)
        pitchKnob->setLabelString(localized("Pitch").get());
}

const char* SNVarispeedView::setFailureFormat() const
{
    return "[SNVarispeedView param %d changed:] SNParameterSet()";
}

const char* SNVarispeedView::reportFileName() const
{
    return "SNVarispeedView";
}
