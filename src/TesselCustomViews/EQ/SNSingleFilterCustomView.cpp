/*
 * Connects a two-parameter filter unit with one band control on the response graph. Values flow
 * from the unit to the control through the synchronizing read and the parameter events, while the
 * control asks back for texts, limits and values through the data source methods. All that differs
 * between editors comes from filterDescription(). The graph may be absent, so each use of it is
 * guarded. setUpAxes has to run before a fitted maximum is asked for, because that maximum is read
 * from the x axis.
 */
#include "src/TesselCustomViews/EQ/SNSingleFilterCustomView.h"

#include "platform/base/UXAssertionHandler.h"
#include "platform/graphics/UXColor.h"
#include "platform/soundnode/SoundNode.h"
#include "src/utility/KMUnitParameter.h"

void SNSingleFilterCustomView::setUpAxes(const Axes& axes)
{
    // The visible and the allowed y range are the same, while x takes its allowed range
    // separately. The graph frame is updated last, when the axes and the details setting are
    // complete.
    OrvaneEQGraphView* graph = eqGraph();
    if (!graph)
        return;
    AxisSettings* y = graph->yAxisSettings();
    y->setMinValue(axes.yMin);
    y->setMaxValue(axes.yMax);
    y->setMinAllowedValue(axes.yMin);
    y->setMaxAllowedValue(axes.yMax);
    y->setLogBase(0);
    y->setGridLineCount(axes.yGridLines);
    y->setUnitsLabelString(localized("dB"));
    AxisSettings* x = graph->xAxisSettings();
    x->setMinValue(axes.xMin);
    x->setMaxValue(axes.xMax);
    x->setMinAllowedValue(axes.xAllowedMin);
    x->setMaxAllowedValue(axes.xAllowedMax);
    x->setLogBase(axes.xLogBase);
    x->setGridLineCount(axes.xGridLines);
    x->setUnitsLabelString(localized("Hz"));
    x->setAbbreviateValues(true);
    setHasDetails(false);
    graph->updateGraphFrame();
}

void SNSingleFilterCustomView::setWhiteCenterLine()
{
    // setUpAxes does not call this, so an editor that wants the line calls it itself. The redraw
    // is requested here for the new colour.
    if (OrvaneEQGraphView* graph = eqGraph()) {
        graph->yAxisSettings()->setCenterLineColor(UXColor::colorWithDeviceWhite(1.0, 0.5));
        graph->setNeedsDisplay(true);
    }
}

// --- binding ------------------------------------------------------------------------------------

void SNSingleFilterCustomView::registerParameters()
{
    OrvaneEQViewBase::registerParameters();
    if (OrvaneEQGraphView* graph = eqGraph()) {
        if (filterDescription().regionControl)
            graph->addRegionControlForX(0, 1);
        else
            graph->addPointControlForX(0, 1);
    }
    // These listeners are added even without a graph, since priv_eventListener also refreshes the
    // curve.
    priv_addListenerForParameter(0, kSNScope_Global, 0);
    priv_addListenerForParameter(1, kSNScope_Global, 0);
}

void SNSingleFilterCustomView::synchronizeUIWithParameterValues()
{
    OrvaneEQViewBase::synchronizeUIWithParameterValues();
    // The parameter IDs 0 and 1 double as indexes. Both values are read before either is passed
    // on, so a failed read never leaves the control half placed; the base has been synchronized by
    // then.
    float values[2] = {};
    for (uint32_t id : {0u, 1u}) {
        const SNStatus status = SoundNodeGetParameter(mSN, id, kSNScope_Global, 0, &values[id]);
        if (status != kSNNoErr) {
            UXAssertionHandler::currentHandler()->handleFailureInMethod(
                "synchronizeUIWithParameterValues", this, filterDescription().fileName, __LINE__, "%s",
                filterDescription().synchronizeFailure);
            return;
        }
    }
    if (OrvaneEQGraphView* graph = eqGraph()) {
        graph->parameterValueChanged(this, 0, values[0]);
        graph->parameterValueChanged(this, 1, values[1]);
    }
}

void SNSingleFilterCustomView::priv_eventListener(UXObject* object, const SoundNodeEvent* event, float value)
{
    if (event && event->mEventType == kSNEvent_ParameterValueChange) {
        const uint32_t id = event->mArgument.mParameter.mParameterID;
        // These two parameters end here and do not reach the base. Null events and other
        // parameters or event types fall through to it.
        if (id == 0 || id == 1) {
            if (OrvaneEQGraphView* graph = eqGraph())
                graph->parameterValueChanged(this, id, value);
            updateCurve();
            return;
        }
    }
    OrvaneEQViewBase::priv_eventListener(object, event, value);
}

float SNSingleFilterCustomView::getMaxXAxisValue()
{
    // Read afresh from the unit at each call, not from the axis or the description.
    const KMUnitParameter frequency(mSN, 0, kSNScope_Global, 0);
    return frequency.info.mMaxValue;
}

// --- data source --------------------------------------------------------------------------------

const SNSingleFilterCustomView::ParameterText* SNSingleFilterCustomView::textFor(uint32_t parameter) const
{
    // Null for IDs above 1, which covers kSNNoParameter (0xFFFFFFFF) as the largest unsigned
    // value. The callers turn null into an empty string or 0.
    return parameter < 2 ? &filterDescription().parameters[parameter] : nullptr;
}

UXRef<UXString> SNSingleFilterCustomView::parameterName(uint32_t parameter)
{
    const ParameterText* text = textFor(parameter);
    return text ? localized(text->name) : UXStr("");
}

UXRef<UXString> SNSingleFilterCustomView::parameterLabel(uint32_t parameter)
{
    const ParameterText* text = textFor(parameter);
    return text ? localized(text->label) : UXStr("");
}

UXRef<UXString> SNSingleFilterCustomView::parameterUnitLabel(uint32_t parameter)
{
    const ParameterText* text = textFor(parameter);
    return text ? localized(text->unitLabel) : UXStr("");
}

float SNSingleFilterCustomView::parameterValue(uint32_t parameter)
{
    // A control's unused slot names no parameter: nothing to read.
    if (parameter == kSNNoParameter)
        return 0;
    float value = 0;
    const SNStatus status = SoundNodeGetParameter(mSN, parameter, kSNScope_Global, 0, &value);
    if (status != kSNNoErr) {
        // Reported, then answered with 0, so the caller cannot tell a failure from a real 0.
        UXAssertionHandler::currentHandler()->handleFailureInMethod("parameterValue:", this, filterDescription().fileName,
                                                                    __LINE__, "%s", filterDescription().valueFailure);
        return 0;
    }
    return value;
}

float SNSingleFilterCustomView::parameterMinValue(uint32_t parameter)
{
    const ParameterText* text = textFor(parameter);
    return text ? text->minValue : 0.0f;
}

float SNSingleFilterCustomView::parameterMaxValue(uint32_t parameter)
{
    const ParameterText* text = textFor(parameter);
    if (!text)
        return 0.0f;
    // A fitted parameter ignores maxValue: with xAllowedMax 20000 given to setUpAxes, the answer
    // is 20000. Without a graph it is 0.
    if (!text->maxFitted)
        return text->maxValue;
    OrvaneSNGraphView* graph = graphView.get();
    return graph ? graph->xAxisSettings()->maxAllowedValue() : 0.0f;
}

int32_t SNSingleFilterCustomView::parameterWidthType(uint32_t)
{
    return filterDescription().widthType;
}

UXRef<UXArray> SNSingleFilterCustomView::parameterStringValues(uint32_t)
{
    return nullptr;
}
