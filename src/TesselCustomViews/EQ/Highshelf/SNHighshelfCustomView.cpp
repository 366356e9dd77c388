/*
 * Describes the high-shelf filter to the shared single-filter view and takes the shown frequency
 * axis to whatever maximum the fitting allows. prepareData sets the axes and margin, then calls
 * computeMaxGraphSettings, which lands in the override below.
 */
#include "src/TesselCustomViews/EQ/Highshelf/SNHighshelfCustomView.h"

namespace {

const SNSingleFilterCustomView::Description kDescription{
    {{OrvaneEQText("Cutoff Frequency"), OrvaneEQText("Freq"), OrvaneEQText("Hz"), 10000, 0, true},
     {OrvaneEQText("Gain"), OrvaneEQText("Gain"), OrvaneEQText("dB"), -40, 40, false}},
    false,
    kSNWidthTypeNone,
    "SNHighshelfCustomView", "[SNHishelfCustomView synchronizeUIWithParameterValues] (x.1)",
     "[SNHishelfCustomView parameterValue] (x.1)"};

const SNSingleFilterCustomView::Axes kAxes{-40, 40, 3, 5000, 25000, 10000, 25000, 0, 4};

} // namespace

const SNSingleFilterCustomView::Description& SNHighshelfCustomView::filterDescription() const
{
    return kDescription;
}

void SNHighshelfCustomView::prepareData()
{
    setUpAxes(kAxes);
    if (OrvaneEQGraphView* graph = eqGraph())
        graph->setTopMargin(6);
    computeMaxGraphSettings();
}

void SNHighshelfCustomView::initializeView()
{
    SNSingleFilterCustomView::initializeView();
    setWhiteCenterLine();
}

void SNHighshelfCustomView::computeMaxGraphSettings()
{
    SNSingleFilterCustomView::computeMaxGraphSettings();
    OrvaneEQGraphView* graph = eqGraph();
    if (!graph)
        return;
    // The base call has to come first, since it settles the allowed maximum read here. If it
    // leaves 22050, the axis ends at 22050 rather than at the 25000 in kAxes.
    graph->xAxisSettings()->setMaxValue(graph->xAxisSettings()->maxAllowedValue());
    // The linear fitting recomputes no frame; the shown range just changed.
    graph->updateGraphFrame();
}
