/*
 * Gives the shared single-filter view the low-shelf tables, with fixed limits for both cutoff and
 * gain. prepareData sets axes, margin and centre line and stops there, without calling
 * computeMaxGraphSettings.
 */
#include "src/TesselCustomViews/EQ/Lowshelf/SNLowshelfCustomView.h"

namespace {

const SNSingleFilterCustomView::Description kDescription{
    {{OrvaneEQText("Cutoff Frequency"), OrvaneEQText("Freq"), OrvaneEQText("Hz"), 10, 200, false},
     {OrvaneEQText("Gain"), OrvaneEQText("Gain"), OrvaneEQText("dB"), -40, 40, false}},
    false,
    kSNWidthTypeNone,
    "SNLowshelfCustomView", "[SNLowShelfCustomView synchronizeUIWithParameterValues] (x.1)",
     "[SNLowShelfCustomView parameterValue] (x.1)"};

// 1500 is the end of the shown axis and 200 its allowed maximum, so the graph runs on well past
// the highest cutoff.
const SNSingleFilterCustomView::Axes kAxes{-40, 40, 3, 6, 1500, 10, 200, 2, 7};

} // namespace

const SNSingleFilterCustomView::Description& SNLowshelfCustomView::filterDescription() const
{
    return kDescription;
}

void SNLowshelfCustomView::prepareData()
{
    setUpAxes(kAxes);
    if (OrvaneEQGraphView* graph = eqGraph())
        graph->setTopMargin(6);
    setWhiteCenterLine();
}
