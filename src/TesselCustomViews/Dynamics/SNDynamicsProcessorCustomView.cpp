/*
 * Ties the graph and the level meter to the sound node's parameters in both directions. A drag in
 * the graph ends as a parameter set, and parameter changes come in through priv_eventListener and
 * move the graph; the realtime tick reads the metering values and pushes them on. prepareData
 * makes this view the graph's owner, registerParameters attaches the listeners and gesture
 * observers, cleanup takes those observers off, and the destructor breaks the owner link. Each
 * method looks the graph up through curveGraph and tests it for null before calling it.
 */
#include "src/TesselCustomViews/Dynamics/SNDynamicsProcessorCustomView.h"

#include "platform/base/UXAssertionHandler.h"
#include "platform/base/UXNumber.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/soundnode/SoundNode.h"
#include "src/TesselCustomViews/Dynamics/CompressionGraphAxes.h"
#include "src/TesselCustomViews/Dynamics/CompressionGraphNotifications.h"
#include "src/utility/HostNeedsCompactLayout.h"

namespace {

constexpr const char* kFileName = "SNDynamicsProcessorCustomView";
// Room above the meter's bar for its top label, which stands up to 3 points above the bar's end.
constexpr double kMeterTopMargin = 6;

} // namespace

SNDynamicsProcessorCustomView::~SNDynamicsProcessorCustomView()
{
    // Naming no sender or notification drops all registrations of this object, so the gesture
    // observers go too when cleanup has not run before.
    UXNotificationCenter::defaultCenter()->removeObserver(this);
    // The graph may outlive its editor; it must not ask a data source that is gone.
    if (SNCompressionExpansionView* graph = curveGraph())
        graph->setOwner(nullptr);
}

SNCompressionExpansionView* SNDynamicsProcessorCustomView::curveGraph() const
{
    // The cast gives null both for an empty outlet and for a view of another class, so callers
    // have to test the result.
    return dynamic_cast<SNCompressionExpansionView*>(graphView.get());
}

// --- binding --------------------------------------------------------------------------------------

void SNDynamicsProcessorCustomView::prepareData()
{
    if (SNCompressionExpansionView* graph = curveGraph()) {
        // The axes go first: the graph expects its scale and margins to stand when the owner is
        // set, because it then turns the owner's values into points.
        configureCompressionGraphAxes(graph);
        graph->setOwner(this);
    }
    if (outputMeter)
        outputMeter->setTopMargin(kMeterTopMargin);
    primeHostNeedsCompactLayout();
    // Details are only switched off here; a host that does not need the compact layout keeps the
    // setting it had.
    if (hostNeedsCompactLayout())
        setHasDetails(false);
}

void SNDynamicsProcessorCustomView::registerParameters()
{
    SNChannelSpecificView::registerParameters();
    // The four parameters the graph shows and edits. The master gain is not in this list;
    // doRealtimeDrawing reads it anew on each tick.
    for (uint32_t id : {kCompressionThresholdParameter, kHeadroomParameter, kExpansionRatioParameter,
                        kExpansionThresholdParameter})
        priv_addListenerForParameter(id, kSNScope_Global, 0);
    observeGraph();
}

void SNDynamicsProcessorCustomView::observeGraph()
{
    SNCompressionExpansionView* graph = curveGraph();
    if (!graph)
        return;
    UXNotificationCenter* center = UXNotificationCenter::defaultCenter();
    // Rebinding registers again: one observer each, not two.
    for (UXString* name : {CompV_GraphViewBeginGestureNotification(), EXPV_GraphViewBeginGestureNotification(),
                           CompV_GraphViewEndGestureNotification(), EXPV_GraphViewEndGestureNotification()})
        center->removeObserver(this, name, graph);
    // Both begin notifications share one handler and both end notifications another, since
    // activeParameter tells the dragged handle from the graph's flags. Naming the graph as sender
    // keeps the drags of another open editor out.
    center->addObserver(this, &SNDynamicsProcessorCustomView::handleBeginGestureNotification,
                        CompV_GraphViewBeginGestureNotification(), graph);
    center->addObserver(this, &SNDynamicsProcessorCustomView::handleBeginGestureNotification,
                        EXPV_GraphViewBeginGestureNotification(), graph);
    center->addObserver(this, &SNDynamicsProcessorCustomView::handleEndGestureNotification,
                        CompV_GraphViewEndGestureNotification(), graph);
    center->addObserver(this, &SNDynamicsProcessorCustomView::handleEndGestureNotification,
                        EXPV_GraphViewEndGestureNotification(), graph);
}

void SNDynamicsProcessorCustomView::synchronizeUIWithParameterValues()
{
    SNChannelSpecificView::synchronizeUIWithParameterValues();
    // The metering values reach the meter and the graph through doRealtimeDrawing, so a
    // synchronization asks for a realtime pass as well.
    setNeedsRealtimeDrawing(true);
}

void SNDynamicsProcessorCustomView::cleanup()
{
    // The names must match those in observeGraph: a notification added there has to be removed
    // here too.
    if (SNCompressionExpansionView* graph = curveGraph())
        for (UXString* name : {CompV_GraphViewBeginGestureNotification(), EXPV_GraphViewBeginGestureNotification(),
                               CompV_GraphViewEndGestureNotification(), EXPV_GraphViewEndGestureNotification()})
            UXNotificationCenter::defaultCenter()->removeObserver(this, name, graph);
    SNChannelSpecificView::cleanup();
}

void SNDynamicsProcessorCustomView::priv_eventListener(UXObject* object, const SoundNodeEvent* event, float value)
{
    // Events of the four graph parameters end here and do not reach the base. Other events go on
    // to the base, and without a graph these four do as well.
    SNCompressionExpansionView* graph = curveGraph();
    if (event && event->mEventType == kSNEvent_ParameterValueChange && graph) {
        switch (event->mArgument.mParameter.mParameterID) {
        case kCompressionThresholdParameter:
            graph->setCompressionThreshold(value);
            return;
        case kHeadroomParameter:
            graph->setCompressionHeadroom(value);
            return;
        case kExpansionRatioParameter:
            graph->setExpansionRatio(value);
            return;
        case kExpansionThresholdParameter:
            graph->setExpansionThreshold(value);
            return;
        default:
            break;
        }
    }
    SNChannelSpecificView::priv_eventListener(object, event, value);
}

// --- gestures -------------------------------------------------------------------------------------

bool SNDynamicsProcessorCustomView::activeParameter(UXNotification* notification, uint32_t* parameterID) const
{
    SNCompressionExpansionView* graph = curveGraph();
    // A notification from another sender must not be read against this graph's flags.
    if (!graph || !notification || notification->object() != graph)
        return false;
    // The first flag set wins, in this order. When none is set the result is false and parameterID
    // stays unwritten, so callers may use it only after true.
    if (graph->compressionPointActive())
        *parameterID = kCompressionThresholdParameter;
    else if (graph->compressionLineActive())
        *parameterID = kHeadroomParameter;
    else if (graph->expansionPointActive())
        *parameterID = kExpansionThresholdParameter;
    else if (graph->expansionLineActive())
        *parameterID = kExpansionRatioParameter;
    else
        return false;
    return true;
}

void SNDynamicsProcessorCustomView::handleBeginGestureNotification(UXNotification* notification)
{
    uint32_t id = 0;
    if (activeParameter(notification, &id))
        postBeginGestureNotificationForParameter(id);
}

void SNDynamicsProcessorCustomView::handleEndGestureNotification(UXNotification* notification)
{
    // The parameter is looked up again rather than remembered from the begin. The graph must
    // therefore keep its active flag set until it has posted the end notification, or the gesture
    // is never closed.
    uint32_t id = 0;
    if (activeParameter(notification, &id))
        postEndGestureNotificationForParameter(id);
}

// --- details --------------------------------------------------------------------------------------

void SNDynamicsProcessorCustomView::toggleDetails(UXObject* sender)
{
    // The graph's value balloon is a child window placed by a point of the graph, so it is closed
    // before the layout changes around it.
    if (SNCompressionExpansionView* graph = curveGraph())
        graph->cleanup();
    withViewsPinnedToTop({outputMeter.get(), meterLabel.get()}, [&] { SNChannelSpecificView::toggleDetails(sender); });
}

void SNDynamicsProcessorCustomView::detailsViewSizeChanged(UXNotification* notification)
{
    // Pins the same two views as toggleDetails; a view added to one list belongs in the other.
    withViewsPinnedToTop({outputMeter.get(), meterLabel.get()},
                         [&] { SNChannelSpecificView::detailsViewSizeChanged(notification); });
}

UXRef<UXArray> SNDynamicsProcessorCustomView::includedParams() const
{
    // Parameters 0 to 3 are left out, as the user edits them in the graph.
    return UXArray::arrayWithObjects({UXNumber::numberWithUnsignedInt(4), UXNumber::numberWithUnsignedInt(5),
                                      UXNumber::numberWithUnsignedInt(kMasterGainParameter)});
}

// --- the unit -------------------------------------------------------------------------------------

void SNDynamicsProcessorCustomView::setParameterValue(uint32_t parameterID, float value)
{
    // A failed set is reported and nothing more. The graph is not moved from here, so without a
    // change event it goes on showing the value it had.
    SoundNodeParameter parameter{mSN, parameterID, kSNScope_Global, 0};
    // The graph is the sender, so this view's own listener hears the change and moves the graph.
    if (SNParameterSet(mSNEventListener, graphView.get(), &parameter, value, 0) != kSNNoErr)
        UXAssertionHandler::currentHandler()->handleFailureInMethod(
            "setParameterValue:value:", this, kFileName, kSetFailureLine,
            "[SNDynamicsProcessorCustomView param %d changed:] SNParameterSet()", static_cast<int>(parameterID));
}

float SNDynamicsProcessorCustomView::getParameterValue(uint32_t parameterID)
{
    float value = 0;
    if (SoundNodeGetParameter(mSN, parameterID, kSNScope_Global, 0, &value) != kSNNoErr) {
        UXAssertionHandler::currentHandler()->handleFailureInMethod(
            "getParameterValue:", this, kFileName, kGetFailureLine, "%s",
            "[SNDynamicsProcessorCustomView parameterValue] (x.1)");
        // Callers cannot tell this 0 from a real one: a failed read of the master gain, for
        // instance, makes the meter show the plain output level.
        return 0;
    }
    return value;
}

float SNDynamicsProcessorCustomView::channelAverage(uint32_t baseID)
{
    // The base picks the channels and reads each through this lambda, so a failed channel is
    // reported and enters the mean as 0. Three channels at -10, -20 and -30 dB under 3000, 3001
    // and 3002 give -20.
    return SNChannelSpecificView::channelAverage(baseID, [this](uint32_t id) { return getParameterValue(id); });
}

void SNDynamicsProcessorCustomView::doRealtimeDrawing()
{
    const float amount = compressionAmount();
    const float output = outputAmplitude();
    const float input = inputAmplitude();
    const float gain = masterGain();
    // Levels in dB add: an output of -12 with a gain of 6 puts the meter at -6, while the graph
    // below gets the -12 without the gain.
    if (outputMeter)
        outputMeter->setLevel(static_cast<double>(gain) + static_cast<double>(output));
    if (SNCompressionExpansionView* graph = curveGraph()) {
        graph->setInputAmplitude(input, output);
        graph->setCompressionAmount(amount);
    }
}
