/*
 * Feeds the high-pass filter's fixed parameter and axis tables to the shared single-filter view,
 * the first through filterDescription, the second through prepareData, which then fits the axis
 * maximum.
 */
#include "src/TesselCustomViews/EQ/Highpass/SNHighpassCustomView.h"

namespace {

// The entries stand in parameter order: cutoff is 0, resonance is 1.
const SNSingleFilterCustomView::Description kDescription{
    {{OrvaneEQText("Cutoff Frequency"), OrvaneEQText("Freq"), OrvaneEQText("Hz"), 10, 0, true},
     {OrvaneEQText("Resonance"), OrvaneEQText("Res"), OrvaneEQText("dB"), -20, 40, false}},
    false,
    kSNWidthTypeNone,
    "SNHighpassCustomView", "[SNHipassCustomView synchronizeUIWithParameterValues] (x.1)",
     "[SNHipassCustomView parameterValue] (x.1)"};

const SNSingleFilterCustomView::Axes kAxes{-20, 40, 5, 6, 24576, 10, 24576, 2, 11};

} // namespace

const SNSingleFilterCustomView::Description& SNHighpassCustomView::filterDescription() const
{
    return kDescription;
}

void SNHighpassCustomView::prepareData()
{
    setUpAxes(kAxes);
    if (OrvaneEQGraphView* graph = eqGraph())
        graph->setTopMargin(6);
    // Comes after setUpAxes, which would otherwise put the maximum from kAxes back.
    computeMaxGraphSettings();
}

void SNHighpassCustomView::initializeView()
{
    SNSingleFilterCustomView::initializeView();
    setWhiteCenterLine();
}
