/*
 * Presents a unit with three parameters (0 cutoff frequency, 1 Q, 2 gain) as a single draggable
 * region on the response graph. Preparation sets the axes and fits the x axis to the unit's
 * highest frequency; registration adds the control and the listeners; synchronizing places the
 * control from the unit's current values. After that, value events move the control and redraw the
 * curve. The graph's questions about names, units and ranges are answered from a table indexed by
 * parameter ID, while current values are read from the unit.
 */
#include "src/TesselCustomViews/EQ/ParametricEQ/SNParametricEQCustomView.h"

#include "platform/base/UXAssertionHandler.h"
#include "platform/soundnode/SoundNode.h"
#include "src/utility/KMUnitParameter.h"

namespace {

constexpr const char* kFileName = "SNParametricEQCustomView";

struct ParameterText {
    const char* name;
    const char* label;
    const char* unitLabel;
    float minValue, maxValue; // maxValue < 0: the fitted x axis' allowed maximum
};

// The position in the table is the parameter ID, so rows must not be reordered. The cutoff row's
// -1 defers its upper limit to the graph.
constexpr ParameterText kTexts[3] = {
    {OrvaneEQText("Cutoff Frequency"), OrvaneEQText("Freq"), OrvaneEQText("Hz"), 20, -1},
    {OrvaneEQText("Q"), OrvaneEQText("Q"), "", 1, 20},
    {OrvaneEQText("Gain"), OrvaneEQText("Gain"), OrvaneEQText("dB"), -20, 20},
};

const ParameterText* textFor(uint32_t parameter)
{
    // IDs from 3 up have no row; callers turn the null into an empty string or 0.
    return parameter < 3 ? &kTexts[parameter] : nullptr;
}

} // namespace

float SNParametricEQCustomView::getMaxXAxisValue()
{
    const KMUnitParameter frequency(mSN, 0, kSNScope_Global, 0);
    // The unit's own upper limit for the cutoff frequency, which decides how far the x axis
    // reaches.
    return frequency.info.mMaxValue;
}

void SNParametricEQCustomView::prepareData()
{
    OrvaneEQGraphView* graph = eqGraph();
    if (graph) {
        AxisSettings* y = graph->yAxisSettings();
        // The same -20 to 20 as the gain row of the table; the two have to agree for the control
        // to cover the whole gain range.
        y->setMinValue(-20);
        y->setMaxValue(20);
        y->setMinAllowedValue(-20);
        y->setMaxAllowedValue(20);
        y->setLogBase(0);
        y->setGridLineCount(3);
        y->setUnitsLabelString(localized("dB"));
        y->setCenterLineColor(nullptr);
        AxisSettings* x = graph->xAxisSettings();
        // The shown range is 11 octaves, 12 * 2^11 = 24576, with 10 grid lines between its ends.
        // It begins below the lowest allowed frequency of 20.
        x->setMinValue(12);
        x->setMaxValue(24576);
        x->setMinAllowedValue(20);
        x->setMaxAllowedValue(24576);
        x->setLogBase(2);
        x->setGridLineCount(10);
        x->setUnitsLabelString(localized("Hz"));
        x->setAbbreviateValues(true);
        x->setClipDisplayToMaxAllowed(true);
    }
    setHasDetails(false);
    // Runs last because the fit reads the minimum and log base set above. A unit maximum of 48000
    // gives floor(log2(4000)) = 11 grid lines and an end of 12 * 2^12 = 49152; without a usable
    // maximum the values above remain.
    computeMaxGraphSettings();
}

void SNParametricEQCustomView::registerParameters()
{
    OrvaneEQViewBase::registerParameters();
    // Frequency runs along x, gain along y, and Q sets the width of the region.
    if (OrvaneEQGraphView* graph = eqGraph())
        graph->addRegionControlForX(0, 2, 1);
    for (uint32_t id : {0u, 2u, 1u})
        priv_addListenerForParameter(id, kSNScope_Global, 0);
}

void SNParametricEQCustomView::synchronizeUIWithParameterValues()
{
    OrvaneEQViewBase::synchronizeUIWithParameterValues();
    readParametersIntoGraph({0, 2, 1}, kFileName, "[SNParametricEQCustomView synchronizeUIWithParameterValues] (x.1)");
}

void SNParametricEQCustomView::priv_eventListener(UXObject* object, const SoundNodeEvent* event, float value)
{
    if (event && event->mEventType == kSNEvent_ParameterValueChange) {
        const uint32_t id = event->mArgument.mParameter.mParameterID;
        // These three are handled completely here and do not reach the base; other IDs and event
        // types do.
        if (id < 3) {
            if (OrvaneEQGraphView* graph = eqGraph())
                graph->parameterValueChanged(this, id, value);
            // Each of the three parameters shapes the response, so the curve is read again after
            // the control has moved.
            updateCurve();
            return;
        }
    }
    OrvaneEQViewBase::priv_eventListener(object, event, value);
}

// --- data source --------------------------------------------------------------------------------

UXRef<UXString> SNParametricEQCustomView::parameterName(uint32_t parameter)
{
    const ParameterText* text = textFor(parameter);
    return text ? localized(text->name) : UXStr("");
}

UXRef<UXString> SNParametricEQCustomView::parameterLabel(uint32_t parameter)
{
    const ParameterText* text = textFor(parameter);
    return text ? localized(text->label) : UXStr("");
}

UXRef<UXString> SNParametricEQCustomView::parameterUnitLabel(uint32_t parameter)
{
    const ParameterText* text = textFor(parameter);
    // An empty unit label stays empty rather than being looked up.
    return text && *text->unitLabel ? localized(text->unitLabel) : UXStr("");
}

float SNParametricEQCustomView::parameterValue(uint32_t parameter)
{
    // A control's unused slot names no parameter: nothing to read.
    if (parameter == kSNNoParameter)
        return 0;
    float value = 0;
    const SNStatus status = SoundNodeGetParameter(mSN, parameter, kSNScope_Global, 0, &value);
    // A failed read is reported and answered with 0, which for frequency and Q lies below the
    // table's minimum.
    if (status != kSNNoErr) {
        UXAssertionHandler::currentHandler()->handleFailureInMethod(
            "parameterValue:", this, kFileName, __LINE__, "%s", "[SNParametricEQCustomView parameterValue] (x.1)");
        return 0;
    }
    return value;
}

float SNParametricEQCustomView::parameterMinValue(uint32_t parameter)
{
    const ParameterText* text = textFor(parameter);
    return text ? text->minValue : 0.0f;
}

float SNParametricEQCustomView::parameterMaxValue(uint32_t parameter)
{
    const ParameterText* text = textFor(parameter);
    if (!text)
        return 0.0f;
    // Only the cutoff row fails this test. Its limit comes from the fitted axis, so with a unit
    // maximum of 20000 the answer is 20000, not the 24576 at which the axis ends.
    if (text->maxValue >= 0)
        return text->maxValue;
    OrvaneSNGraphView* graph = graphView.get();
    return graph ? graph->xAxisSettings()->maxAllowedValue() : 0.0f;
}

int32_t SNParametricEQCustomView::parameterWidthType(uint32_t)
{
    // The control's width stands for a Q value, whichever parameter is asked about.
    return kSNWidthTypeQ;
}

UXRef<UXArray> SNParametricEQCustomView::parameterStringValues(uint32_t)
{
    // None of the parameters has a list of named values.
    return nullptr;
}
