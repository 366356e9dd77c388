/*
 * Ties a sound unit to its response graph in both directions. Set-up allocates one buffer, lets
 * the graph write its sampling frequencies there, plots a first curve and then subscribes to the
 * graph's notifications. From then on a drag arrives as a notification and leaves as parameter
 * calls, while a change of the response property comes in through the event listener and ends in a
 * new plot. Graph and unit share the buffer: the graph lays out the frequencies and the unit's
 * answer is plotted from the same records, so the layout must be redone before the next read when
 * the graph changes size.
 */
#include "src/TesselCustomViews/EQ/OrvaneEQViewBase.h"

#include "platform/base/UXAssertionHandler.h"
#include "platform/base/UXDictionary.h"
#include "platform/base/UXNumber.h"
#include "platform/base/UXWeak.h"
#include "platform/graphics/UXAttributedString.h"
#include "platform/graphics/UXColor.h"
#include "platform/graphics/UXFont.h"
#include "platform/graphics/UXParagraphStyle.h"
#include "platform/resources/UXBundle.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/runloop/UXRunLoop.h"
#include "platform/soundnode/SoundNode.h"
#include "src/TesselCustomViews/EQ/EQGraphNotifications.h"
#include "src/TesselCustomViews/EQ/FilterControl.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kAnalysisTitleFontSize = 11;

} // namespace

// The response buffer goes with the view; the base stops the observing.
OrvaneEQViewBase::~OrvaneEQViewBase() = default;

OrvaneEQGraphView* OrvaneEQViewBase::eqGraph() const
{
    // Null both when no graph is connected and when it is of another class, so callers test the
    // result before use.
    return dynamic_cast<OrvaneEQGraphView*>(graphView.get());
}

UXRef<UXString> OrvaneEQViewBase::localized(const char* key) const
{
    UXBundle* bundle = UXBundle::bundleForClass(className());
    return bundle ? bundle->localizedString(key, "", kOrvaneEQStringsTable) : UXStr(key);
}

// --- set-up -------------------------------------------------------------------------------------

void OrvaneEQViewBase::initializeView()
{
    OrvaneSNCustomViewBase::initializeView();

    UXRef<UXDictionary> attributes =
        UXAttributedString::attributesWithFont(UXFont::systemFontOfSize(kAnalysisTitleFontSize),
                                               UXColor::colorWithDeviceWhite(0.75, 1.0),
                                               UXParagraphStyle::defaultParagraphStyle());
    if (preAnalyzeButton)
        preAnalyzeButton->setAttributedTitle(UXAttributedString::attributedStringWithString(localized("Pre"), attributes));
    if (postAnalyzeButton)
        postAnalyzeButton->setAttributedTitle(
            UXAttributedString::attributedStringWithString(localized("Post"), attributes));

    // The caption reads on the dark backdrop in the titles' colour.
    if (analyzeLabel)
        analyzeLabel->setTextColor(UXColor::colorWithDeviceWhite(0.75, 1.0));

    OrvaneEQGraphView* graph = eqGraph();
    // Allocated once and kept, so the pointer handed to the graph stays valid for the life of the
    // view. The records start out zeroed.
    if (!mResponseBuffer)
        mResponseBuffer = std::make_unique<SoundNodeFrequencyResponseBin[]>(kSNFrequencyResponseBinCount);
    if (graph)
        mFrequencyData = graph->prepareDataForDrawing(mResponseBuffer.get());
    // Does nothing without a graph, since no frequencies have been laid out then.
    updateCurve();

    if (!graph)
        return;
    UXNotificationCenter* center = UXNotificationCenter::defaultCenter();
    center->addObserver(this, &OrvaneEQViewBase::handleGraphDataChanged, EQV_ParameterChangedNotification(), graph);
    center->addObserver(this, &OrvaneEQViewBase::handleGraphSizeChanged, EQV_GraphSizeChangedNotification(), graph);
    center->addObserver(this, &OrvaneEQViewBase::handleBeginGestureNotification,
                        EQV_GraphViewBeginGestureNotification(), graph);
    center->addObserver(this, &OrvaneEQViewBase::handleEndGestureNotification, EQV_GraphViewEndGestureNotification(),
                        graph);
}

// --- curve --------------------------------------------------------------------------------------

void OrvaneEQViewBase::updateCurve()
{
    OrvaneEQGraphView* graph = eqGraph();
    if (!mFrequencyData || !graph)
        return;
    // The full 16384 bytes (1024 records of 16) are offered even when the graph samples fewer. A
    // graph 600 wide uses 600 / 3 + 2 = 202 records and ends the list with -1.0 in the next one.
    // The size is passed by address, so it is set afresh for each read.
    uint32_t size = kEQFrequencyResponseBufferBytes;
    const SNStatus status =
        SoundNodeGetProperty(mSN, kSNProperty_FrequencyResponse, kSNScope_Global, 0, mFrequencyData, &size);
    // This status has its own branch so that a graph subclass can react to it; OrvaneEQGraphView
    // itself does nothing here and keeps its curve.
    if (status == kSNErr_NotInitialized)
        graph->disableGraphCurve();
    else if (status == kSNNoErr)
        graph->plotData(mFrequencyData);
    // Any other failure leaves the curve last plotted.
}

void OrvaneEQViewBase::handleGraphSizeChanged(UXNotification*)
{
    OrvaneEQGraphView* graph = eqGraph();
    if (!graph || !mResponseBuffer)
        return;
    // The frequencies depend on the graph's width, so they are laid out again before the unit is
    // asked. Reading first would plot magnitudes for the old sampling.
    mFrequencyData = graph->prepareDataForDrawing(mResponseBuffer.get());
    updateCurve();
}

// --- edits from the graph -----------------------------------------------------------------------

void OrvaneEQViewBase::handleGraphDataChanged(UXNotification* notification)
{
    OrvaneEQGraphView* graph = eqGraph();
    // The sender is compared too, so only edits made in this view's own graph reach the unit.
    if (!notification || !graph || notification->object() != graph)
        return;
    UXDictionary* changes = notification->userInfo();
    if (!changes)
        return;
    // Keep the view alive: the unit's events may reach a host that closes the editor.
    UXRef<OrvaneEQViewBase> keep(this);
    // The graph is held as well: it is passed with each parameter set, and an earlier one in the
    // same loop may already have led to the editor being closed.
    UXRef<OrvaneEQGraphView> sender(graph);
    // Keys are parameter IDs and values the new settings. A drag that moves two parameters at once
    // arrives as one notification with two entries.
    changes->forEach([&](UXObject* key, UXObject* value, bool& stop) {
        auto* id = dynamic_cast<UXNumber*>(key);
        auto* number = dynamic_cast<UXNumber*>(value);
        // Leaves only this entry out; the loop goes on with the next. A failed set below ends the
        // loop instead, and values set before it stay set.
        if (!id || !number)
            return;
        const uint32_t parameterID = id->unsignedIntValue();
        SoundNodeParameter address{mSN, parameterID, kSNScope_Global, 0};
        const SNStatus status = SNParameterSet(mSNEventListener, sender.get(), &address, number->floatValue(), 0);
        if (status != kSNNoErr) {
            UXAssertionHandler::currentHandler()->handleFailureInMethod(
                "handleGraphDataChanged:", this, "OrvaneEQViewBase", __LINE__,
                "[OrvaneEQViewBase param %d changed:] SNParameterSet()", static_cast<int>(parameterID));
            stop = true;
        }
    });
}

// Begin and end share this mapping from dragged part to parameters, so the two stay paired as long
// as the control keeps its type during the drag.
void OrvaneEQViewBase::postGestures(UXNotification* notification, bool begin)
{
    UXDictionary* info = notification ? notification->userInfo() : nullptr;
    auto* control = info ? info->objectForKeyAs<FilterControl>(kEQVGestureControlKey) : nullptr;
    if (!control)
        return;
    auto* partNumber = info->objectForKeyAs<UXNumber>(kEQVGesturePartKey);
    // A missing part number counts as no part, which ends in the default case and posts nothing.
    const uint32_t part = partNumber ? partNumber->unsignedIntValue() : uint32_t(kFilterPartNone);
    const int32_t type = control->type();
    const bool region = type == kFilterRegionControl || type == kFilterRegionXYControl;

    // At most two parameters move with one part. An edge moves param3 alone; the body moves
    // param1, and only on the two region types; the knob moves param1 and also param2, except on a
    // plain region control, where it has no second direction to report.
    uint32_t parameters[2] = {kSNNoParameter, kSNNoParameter};
    switch (part) {
    case kFilterPartLeftEdge:
    case kFilterPartRightEdge:
        parameters[0] = control->param3();
        break;
    case kFilterPartBody:
        if (region)
            parameters[0] = control->param1();
        break;
    case kFilterPartKnob:
        parameters[0] = control->param1();
        if (type != kFilterRegionControl)
            parameters[1] = control->param2();
        break;
    default:
        break;
    }
    for (uint32_t parameter : parameters) {
        // A slot the control does not use names no parameter: there is nothing to frame.
        if (parameter == kSNNoParameter)
            continue;
        if (begin)
            postBeginGestureNotificationForParameter(parameter);
        else
            postEndGestureNotificationForParameter(parameter);
    }
}

void OrvaneEQViewBase::handleBeginGestureNotification(UXNotification* notification)
{
    postGestures(notification, true);
}

void OrvaneEQViewBase::handleEndGestureNotification(UXNotification* notification)
{
    postGestures(notification, false);
}

// --- axis fitting -------------------------------------------------------------------------------

float OrvaneEQViewBase::getMaxXAxisValue()
{
    OrvaneSNGraphView* graph = graphView.get();
    // The 0 given without a graph or axis is not a usable maximum; computeMaxGraphSettings then
    // leaves things unchanged.
    return graph && graph->xAxisSettings() ? graph->xAxisSettings()->maxAllowedValue() : 0.0f;
}

void OrvaneEQViewBase::computeMaxGraphSettings()
{
    OrvaneSNGraphView* graph = graphView.get();
    AxisSettings* axis = graph ? graph->xAxisSettings() : nullptr;
    if (!axis)
        return;
    // Asked through the virtual method, so an editor supplies its unit's own limit. Not-a-number
    // fails the m > 0 test below and is turned away with zero and negative values.
    const float m = getMaxXAxisValue();
    // A unit that reports no positive maximum leaves the axis as it is.
    if (!(m > 0) || !std::isfinite(m))
        return;
    fitXAxisToMaximum(axis, m);
    // A linear axis takes only the allowed maximum; its frame is not recomputed.
    if (axis->logBase() != 0)
        graph->updateGraphFrame();
}

void OrvaneEQViewBase::fitXAxisToMaximum(AxisSettings* axis, float m)
{
    // Set ahead of the early return so that a linear axis, marked by log base 0, gets its limit
    // too while keeping its shown range and grid lines.
    axis->setMaxAllowedValue(m);
    const float base = axis->logBase();
    if (base == 0)
        return;
    const float start = axis->minValue();
    // The logarithms need a positive start and base, and base 1 would divide by log(1) = 0. When
    // this fails, only the allowed maximum changes.
    if (start > 0 && base > 0 && base != 1) {
        // With start 12, base 2 and m 20000, the ratio is 1666.7 and its base-2 logarithm 10.7, so
        // count is 10 and the axis ends at 12 * 2^11 = 24576. An m below start gives a negative
        // logarithm, clamped to 0, which leaves one division from 12 to 24.
        const float divisions = std::floor(std::log(m / start) / std::log(base));
        // At least one division; an axis never needs more than a few dozen.
        const int32_t count = std::isfinite(divisions) ? int32_t(std::clamp(divisions, 0.0f, 64.0f)) : 0;
        axis->setGridLineCount(count);
        axis->setMaxValue(float(double(start) * std::pow(double(base), double(count) + 1.0)));
    }
    axis->setMaxAllowedValue(m);
}

void OrvaneEQViewBase::handleParameterListChanged()
{
    computeMaxGraphSettings();
    // Weak, because the graph may be gone by the time the queued blocks run; each block locks it
    // again and skips a vanished graph.
    UXWeak<OrvaneEQGraphView> weakGraph(eqGraph());
    UXRunLoop::performOnMainThread(nullptr, [weakGraph] {
        if (UXRef<OrvaneEQGraphView> graph = weakGraph.lock())
            graph->updateGraphFrame();
    }, false);
    // The active control is looked up when the block runs, not now, since the selection may have
    // changed or been cleared in between.
    UXRunLoop::performOnMainThread(nullptr, [weakGraph] {
        if (UXRef<OrvaneEQGraphView> graph = weakGraph.lock()) {
            if (FilterControl* control = graph->activeControl())
                control->update();
        }
    }, false);
}

// --- events and controls ------------------------------------------------------------------------

void OrvaneEQViewBase::priv_eventListener(UXObject* object, const SoundNodeEvent* event, float value)
{
    // The event type is tested before mProperty is read, because mArgument carries mParameter
    // instead for value changes. The curve is refreshed first and the event still goes on to the
    // base.
    if (event && event->mEventType == kSNEvent_PropertyChange &&
        event->mArgument.mProperty.mPropertyID == kSNProperty_FrequencyResponse)
        updateCurve();
    OrvaneSNCustomViewBase::priv_eventListener(object, event, value);
}

void OrvaneEQViewBase::preAnalysisToggled(UXObject*) {}

void OrvaneEQViewBase::postAnalysisToggled(UXObject*) {}

void OrvaneEQViewBase::toggleDetails(UXObject* sender)
{
    UXView* views[] = {analyzeLabel.get(), preAnalyzeButton.get(), postAnalyzeButton.get()};
    // The original masks are saved by index, so a missing outlet just leaves its slot unused.
    uint32_t masks[3] = {};
    for (int i = 0; i < 3; ++i) {
        if (views[i]) {
            masks[i] = views[i]->autoresizingMask();
            views[i]->setAutoresizingMask(kAnalysisControlsDetailsMask);
        }
    }
    // The pinned masks must be in force during this call, as it is here that the view is resized;
    // they are put back straight after so that ordinary resizing behaves as before.
    OrvaneSNCustomViewBase::toggleDetails(sender);
    for (int i = 0; i < 3; ++i) {
        if (views[i])
            views[i]->setAutoresizingMask(masks[i]);
    }
}

bool OrvaneEQViewBase::readParametersIntoGraph(std::initializer_list<uint32_t> parameters, const char* fileName,
                                               const char* failureDescription)
{
    // Values are collected completely before the graph sees one, so a failed read cannot leave a
    // control placed from a mix of new and old values.
    std::vector<float> values(parameters.size(), 0.0f);
    size_t i = 0;
    for (uint32_t id : parameters) {
        if (SoundNodeGetParameter(mSN, id, kSNScope_Global, 0, &values[i++]) != kSNNoErr) {
            UXAssertionHandler::currentHandler()->handleFailureInMethod(
                "synchronizeUIWithParameterValues", this, fileName, __LINE__, "%s", failureDescription);
            return false;
        }
    }
    // Passing this view as the sender makes the graph place its control. A band control as sender
    // would instead post an edit, which would be set on the unit again. Without a graph the reads
    // still count as a success.
    if (OrvaneEQGraphView* graph = eqGraph()) {
        i = 0;
        for (uint32_t id : parameters)
            graph->parameterValueChanged(this, id, values[i++]);
    }
    return true;
}
