/*
 * Supplies the constant descriptions and axis ranges of the band-pass editor, and applies the axes
 * and the graph's look before the graph is fitted.
 */
#include "src/TesselCustomViews/EQ/Bandpass/SNBandpassCustomView.h"

namespace {

const SNSingleFilterCustomView::Description kDescription{
    {{OrvaneEQText("Center Frequency"), OrvaneEQText("Freq"), OrvaneEQText("Hz"), 20, 0, true},
     {OrvaneEQText("Bandwidth"), OrvaneEQText("Width"), OrvaneEQText("Cents"), 100, 12000, false}},
    true,
    kSNWidthTypeCents,
    "SNBandpassCustomView", "[SNBandpassCustomView synchronizeUIWithParameterValues] (x.1)",
     "[SNBandpassCustomView parameterValue] (x.1)"};

const SNSingleFilterCustomView::Axes kAxes{-20, 5, 4, 12, 24576, 20, 24576, 2, 10};

} // namespace

const SNSingleFilterCustomView::Description& SNBandpassCustomView::filterDescription() const
{
    return kDescription;
}

void SNBandpassCustomView::prepareData()
{
    setUpAxes(kAxes);
    // The graph can be absent; the axis set-up and the fitting are called all the same.
    if (OrvaneEQGraphView* graph = eqGraph()) {
        graph->yAxisSettings()->setCenterLineColor(nullptr);
        graph->xAxisSettings()->setClipDisplayToMaxAllowed(true);
        graph->setPlotActiveRangeOnly(true);
    }
    // Comes last, so that the fitting starts from the axes set above.
    computeMaxGraphSettings();
}
