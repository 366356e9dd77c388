/*
 * Gives the shared single-filter view the low-pass tables: cutoff and resonance, and a -20 to 40
 * dB graph. The white centre line is set in prepareData, so this class needs no initializeView
 * override.
 */
#include "src/TesselCustomViews/EQ/Lowpass/SNLowpassCustomView.h"

namespace {

const SNSingleFilterCustomView::Description kDescription{
    {{OrvaneEQText("Cutoff Frequency"), OrvaneEQText("Freq"), OrvaneEQText("Hz"), 10, 0, true},
     {OrvaneEQText("Resonance"), OrvaneEQText("Res"), OrvaneEQText("dB"), -20, 40, false}},
    false,
    kSNWidthTypeNone,
    "SNLowpassCustomView", "[SNLowpassCustomView synchronizeUIWithParameterValues] (x.1)",
     "[SNLowpassCustomView parameterValue] (x.1)"};

const SNSingleFilterCustomView::Axes kAxes{-20, 40, 5, 6, 24576, 10, 24576, 2, 11};

} // namespace

const SNSingleFilterCustomView::Description& SNLowpassCustomView::filterDescription() const
{
    return kDescription;
}

void SNLowpassCustomView::prepareData()
{
    setUpAxes(kAxes);
    if (OrvaneEQGraphView* graph = eqGraph())
        graph->setTopMargin(6);
    setWhiteCenterLine();
    // Follows setUpAxes so that the fitted maximum replaces the one from kAxes.
    computeMaxGraphSettings();
}
