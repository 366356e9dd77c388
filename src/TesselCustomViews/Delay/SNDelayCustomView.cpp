/*
 * Connects the delay graph, its zoom buttons and the invert check box to a delay unit. Unit
 * changes arrive at priv_eventListener, which sends delay time and feedback to the graph and
 * leaves the rest to the base class. In the other direction the graph posts notifications:
 * gestures become begin and end notices for both parameters, and a zoom request takes the same
 * path as the zoom-out button. prepareData sets up the axes and the zoom observer,
 * registerParameters the listeners and gesture observers, and cleanup removes the observers. The
 * displayed time range is saved with the view's persistent data.
 */
#include "src/TesselCustomViews/Delay/SNDelayCustomView.h"

#include "platform/base/UXArray.h"
#include "platform/base/UXAssertionHandler.h"
#include "platform/base/UXDictionary.h"
#include "platform/base/UXNumber.h"
#include "platform/graphics/UXAttributedString.h"
#include "platform/graphics/UXColor.h"
#include "platform/graphics/UXFont.h"
#include "platform/graphics/UXParagraphStyle.h"
#include "platform/resources/UXBundle.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/soundnode/SoundNode.h"
#include "src/TesselCustomViews/Delay/DelayGraphNotifications.h"
#include "src/framework/UXButtonTextColor.h"
#include "src/utility/HostNeedsCompactLayout.h"

#include <cmath>

namespace {

constexpr const char* kStringsTable = "CustomTesselView";
constexpr const char* kFileName = "SNDelayCustomView";
constexpr double kInvertTitleFontSize = 11;
// The graph's left margin while its Y axis runs from -100 to 100; the plain margin, 5 less, goes
// with an axis from 0.
constexpr double kInvertedLeftMargin = 40;
constexpr double kPlainLeftMargin = 35;

// Falls back to the key itself when the class has no bundle, so a label such as "secs" still
// appears, untranslated.
UXRef<UXString> localized(const char* key)
{
    UXBundle* bundle = UXBundle::bundleForClass(SNDelayCustomView::staticClassName());
    return bundle ? bundle->localizedString(key, "", kStringsTable) : UXStr(key);
}

} // namespace

SNDelayCustomView::~SNDelayCustomView()
{
    // The notification centre must not call a view that is gone, even if cleanup never ran.
    UXNotificationCenter::defaultCenter()->removeObserver(this);
    // The graph may outlive its editor; it must not call a data source that is gone.
    if (SNDelayGraphView* graph = delayGraph())
        graph->setOwner(nullptr);
}

// Null when the outlet is not connected or holds a view of another class. Callers test for it, so
// the editor works without its graph.
SNDelayGraphView* SNDelayCustomView::delayGraph() const
{
    return dynamic_cast<SNDelayGraphView*>(graphView.get());
}

// --- binding ------------------------------------------------------------------------------------

void SNDelayCustomView::prepareData()
{
    for (UXButton* button : {zoomInButton.get(), zoomOutButton.get()})
        if (button)
            setTextColor(*button, UXColor::whiteColor());

    SNDelayGraphView* graph = delayGraph();
    if (graph) {
        // The lower end follows the check box: -100 when feedback is inverted, otherwise 0. Both
        // axes are complete before updateGraphFrame computes the graph's frame from them.
        AxisSettings* y = graph->yAxisSettings();
        y->setMinValue(feedbackInverted() ? -100 : 0);
        y->setMaxValue(100);
        y->setLogBase(0);
        y->setGridLineCount(3);
        y->setUnitsLabelString(localized("%"));
        AxisSettings* x = graph->xAxisSettings();
        x->setMinValue(0);
        // The displayed maximum is only the starting zoom; the zoom actions and saved data replace
        // it. The allowed range, 0 to 2, is set separately and does not change with the zoom.
        x->setMaxValue(kDefaultDisplayMax);
        x->setMinAllowedValue(0);
        x->setMaxAllowedValue(2);
        x->setLogBase(0);
        x->setGridLineCount(7);
        x->setUnitsLabelString(localized("secs"));
        graph->updateGraphFrame();
    }

    // Primed before the question is asked on the next line. A host that needs the compact layout
    // gets no details area; in others the area is open by default.
    primeHostNeedsCompactLayout();
    if (hostNeedsCompactLayout())
        setHasDetails(false);
    else
        setDetailsDefaultsToOpen(true);

    if (invertFeedbackButton) {
        UXRef<UXDictionary> attributes =
            UXAttributedString::attributesWithFont(UXFont::systemFontOfSize(kInvertTitleFontSize),
                                                   UXColor::colorWithDeviceWhite(0.75, 1.0),
                                                   UXParagraphStyle::defaultParagraphStyle());
        invertFeedbackButton->setAttributedTitle(
            UXAttributedString::attributedStringWithString(localized("Invert Feedback"), attributes));
    }

    if (graph) {
        // The graph now refers back to this view without keeping it alive, which is why the
        // destructor clears the owner.
        graph->setOwner(this);
        UXNotificationCenter* center = UXNotificationCenter::defaultCenter();
        // Removing first leaves one observer when prepareData runs again; two would double the
        // time axis twice for a single request.
        center->removeObserver(this, OrvaneDelayView_kZoomOutNotificationRequest(), graph);
        center->addObserver(this, &SNDelayCustomView::handleZoomOutRequestNotification,
                            OrvaneDelayView_kZoomOutNotificationRequest(), graph);
    }
}

void SNDelayCustomView::registerParameters()
{
    OrvaneSNCustomViewBase::registerParameters();
    // The graph displays these two parameters, so their changes have to reach priv_eventListener,
    // wherever they were made.
    priv_addListenerForParameter(kDelayTimeParameter, kSNScope_Global, 0);
    priv_addListenerForParameter(kFeedbackParameter, kSNScope_Global, 0);
    if (SNDelayGraphView* graph = delayGraph()) {
        UXNotificationCenter* center = UXNotificationCenter::defaultCenter();
        // Rebinding registers again: one observer each, not two.
        center->removeObserver(this, OrvaneDelayView_DelayViewBeginGestureNotification(), graph);
        center->removeObserver(this, OrvaneDelayView_DelayViewEndGestureNotification(), graph);
        center->addObserver(this, &SNDelayCustomView::handleBeginGestureNotification,
                            OrvaneDelayView_DelayViewBeginGestureNotification(), graph);
        center->addObserver(this, &SNDelayCustomView::handleEndGestureNotification,
                            OrvaneDelayView_DelayViewEndGestureNotification(), graph);
    }
}

void SNDelayCustomView::cleanup()
{
    // Takes away the zoom observer and both gesture observers in one call, before the base class
    // lets go of its part, so no notification from the graph arrives during the teardown.
    UXNotificationCenter::defaultCenter()->removeObserver(this);
    OrvaneSNCustomViewBase::cleanup();
}

void SNDelayCustomView::synchronizeUIWithParameterValues()
{
    OrvaneSNCustomViewBase::synchronizeUIWithParameterValues();
    if (SNDelayGraphView* graph = delayGraph())
        graph->setFeedback(feedback());
}

void SNDelayCustomView::priv_eventListener(UXObject* object, const SoundNodeEvent* event, float value)
{
    // The type is tested before the parameter ID is read, since the ID only has meaning for a
    // value change. Null events and other types go straight to the base class.
    if (event && event->mEventType == kSNEvent_ParameterValueChange) {
        const uint32_t id = event->mArgument.mParameter.mParameterID;
        SNDelayGraphView* graph = delayGraph();
        if (id == kFeedbackParameter) {
            if (graph)
                graph->setFeedback(value);
            // Returns even when there is no graph: the two graph parameters are never passed on to
            // the base class as value changes.
            return;
        }
        if (id == kDelayTimeParameter) {
            if (graph)
                graph->setDelayTime(value);
            return;
        }
    }
    OrvaneSNCustomViewBase::priv_eventListener(object, event, value);
}

// --- the graph's notifications ------------------------------------------------------------------

void SNDelayCustomView::handleBeginGestureNotification(UXNotification*)
{
    // Moving the echo point can change time and feedback together, so a gesture is opened for
    // both, and the end handler closes both.
    postBeginGestureNotificationForParameter(kDelayTimeParameter);
    postBeginGestureNotificationForParameter(kFeedbackParameter);
}

void SNDelayCustomView::handleEndGestureNotification(UXNotification*)
{
    postEndGestureNotificationForParameter(kDelayTimeParameter);
    postEndGestureNotificationForParameter(kFeedbackParameter);
}

void SNDelayCustomView::handleZoomOutRequestNotification(UXNotification*)
{
    // Going through the button's action keeps the two zoom buttons in step with the axis. One
    // request doubles the range once.
    zoomOutAction(this);
}

// --- zoom ---------------------------------------------------------------------------------------

void SNDelayCustomView::zoomTo(float maximum)
{
    SNDelayGraphView* graph = delayGraph();
    if (!graph)
        return;
    // Set before the resize, so that the graph rectangle is recomputed with the new range in
    // place.
    graph->xAxisSettings()->setMaxValue(maximum);
    // Setting the size it has recomputes the graph rectangle.
    graph->setFrameSize(graph->frame().size);
    setNeedsDisplay(true);
}

void SNDelayCustomView::zoomOutAction(UXObject*)
{
    SNDelayGraphView* graph = delayGraph();
    if (!graph)
        return;
    // The button is judged by the range about to be shown, not the present one, so it goes grey on
    // the very step that reaches the limit. From 0.5, for example, the new maximum is 1, and 1 is
    // what gets compared.
    const float maximum = graph->xAxisSettings()->maxValue() * 2;
    if (zoomOutButton && maximum >= kLargestDisplayMax)
        zoomOutButton->setEnabled(false);
    // After zooming out there is room to zoom in again, so a button disabled at the smallest range
    // must be released here.
    if (zoomInButton)
        zoomInButton->setEnabled(true);
    zoomTo(maximum);
}

void SNDelayCustomView::zoomInAction(UXObject*)
{
    SNDelayGraphView* graph = delayGraph();
    if (!graph)
        return;
    // The mirror image of zooming out: a maximum of 1 becomes 0.5, and that new value decides
    // whether the button stays enabled. Halving and doubling are exact in floating point here, so
    // one step in and one out return to the same range.
    const float maximum = graph->xAxisSettings()->maxValue() / 2;
    if (zoomInButton && maximum <= kSmallestDisplayMax)
        zoomInButton->setEnabled(false);
    if (zoomOutButton)
        zoomOutButton->setEnabled(true);
    zoomTo(maximum);
}

// --- invert -------------------------------------------------------------------------------------

bool SNDelayCustomView::feedbackInverted() const
{
    // Without the check box, feedback counts as not inverted.
    return invertFeedbackButton && invertFeedbackButton->state() == UXOnState;
}

void SNDelayCustomView::handleInvertFeedback(UXObject*)
{
    SNDelayGraphView* graph = delayGraph();
    if (graph) {
        // The box already has its new state when its action arrives, so the axis and margin follow
        // that state rather than toggling anything.
        const bool inverted = feedbackInverted();
        graph->yAxisSettings()->setMinValue(inverted ? -100 : 0);
        graph->setLeftMargin(inverted ? kInvertedLeftMargin : kPlainLeftMargin);
    }
    // Keeps the amount and flips the sign: 40 becomes -40, and another click brings back 40. The
    // axis was extended first, so a negative value has a place on it.
    setFeedback(-feedback());
    setNeedsDisplay(true);
}

void SNDelayCustomView::setFeedbackInverted(bool inverted)
{
    // Sets the check box and the axis to a given state. Unlike the click handler, this method does
    // not negate the feedback value.
    if (invertFeedbackButton)
        invertFeedbackButton->setState(inverted ? UXOnState : UXOffState);
    if (SNDelayGraphView* graph = delayGraph())
        graph->yAxisSettings()->setMinValue(inverted ? -100 : 0);
    setNeedsDisplay(true);
}

// --- the unit -----------------------------------------------------------------------------------

void SNDelayCustomView::setParameterValue(uint32_t parameterID, float value)
{
    SoundNodeParameter address{mSN, parameterID, kSNScope_Global, 0};
    // A failed set is reported with the parameter's ID; the caller gets no result to test.
    const SNStatus status = SNParameterSet(mSNEventListener, graphView.get(), &address, value, 0);
    if (status != kSNNoErr)
        UXAssertionHandler::currentHandler()->handleFailureInMethod(
            "setParameterValue:value:", this, kFileName, kSetFailureLine,
            "[SNDelayCustomView param %d changed:] SNParameterSet()", static_cast<int>(parameterID));
}

float SNDelayCustomView::getParameterValue(uint32_t parameterID)
{
    float value = 0;
    const SNStatus status = SoundNodeGetParameter(mSN, parameterID, kSNScope_Global, 0, &value);
    if (status != kSNNoErr) {
        UXAssertionHandler::currentHandler()->handleFailureInMethod(
            "getParameterValue:", this, kFileName, kGetFailureLine,
            "[SNDelayCustomView param %d value:] SoundNodeGetParameter()", static_cast<int>(parameterID));
        // A failed read gives the same answer as a parameter that really is 0, so callers can't
        // tell the two apart except by the report.
        return 0;
    }
    return value;
}

// --- details and saved state --------------------------------------------------------------------

void SNDelayCustomView::toggleDetails(UXObject* sender)
{
    // Done before the area opens or closes, while the tooltip still matches the layout it was
    // shown in.
    if (SNDelayGraphView* graph = delayGraph())
        graph->removeTooltip();
    // The check box and the zoom buttons below the graph keep their distance from the top while
    // the area opens or closes below them.
    UXButton* held[] = {invertFeedbackButton.get(), zoomInButton.get(), zoomOutButton.get()};
    // Remembers each control's own resizing mask, because the three may differ. A missing control
    // is skipped both here and when the masks are put back.
    uint32_t masks[3] = {};
    for (int i = 0; i < 3; ++i) {
        if (held[i]) {
            masks[i] = held[i]->autoresizingMask();
            held[i]->setAutoresizingMask(kInvertButtonDetailsMask);
        }
    }
    // The base class resizes the view in this call, so the temporary masks must be in force around
    // it and removed afterwards; left in place, they would also govern ordinary window resizes.
    OrvaneSNCustomViewBase::toggleDetails(sender);
    for (int i = 0; i < 3; ++i)
        if (held[i])
            held[i]->setAutoresizingMask(masks[i]);
}

UXRef<UXArray> SNDelayCustomView::excludedParams() const
{
    // The graph already presents these two, so they are kept out of the parameters listed
    // elsewhere.
    return UXArray::arrayWithObjects({UXNumber::numberWithUnsignedInt(kDelayTimeParameter),
                                      UXNumber::numberWithUnsignedInt(kFeedbackParameter)});
}

UXRef<UXDictionary> SNDelayCustomView::customViewPersistentData() const
{
    UXRef<UXDictionary> base = OrvaneSNCustomViewBase::customViewPersistentData();
    // Works on a copy, so the base class's dictionary stays unchanged, and starts an empty one if
    // the base has nothing to save. Without a graph the zoom key is left out, which the restoring
    // method treats as no saved zoom.
    UXRef<UXMutableDictionary> data = base ? base->mutableCopy() : UXMutableDictionary::dictionary();
    if (SNDelayGraphView* graph = delayGraph())
        data->setObjectForKey(UXNumber::numberWithFloat(graph->xAxisSettings()->maxValue()), kDelayGraphDisplayMaxKey);
    return data;
}

void SNDelayCustomView::setCustomViewPersistentData(UXDictionary* data)
{
    OrvaneSNCustomViewBase::setCustomViewPersistentData(data);
    SNDelayGraphView* graph = delayGraph();
    auto* saved = data ? data->objectForKeyAs<UXNumber>(kDelayGraphDisplayMaxKey) : nullptr;
    if (!graph || !saved)
        return;
    // The test below is written as !(maximum > 0) so that NaN, for which every comparison is
    // false, is rejected too. Infinity passes that test and needs the separate isfinite.
    const float maximum = saved->floatValue();
    // Missing, zero, negative or not a finite number: the zoom stays as it is.
    if (!(maximum > 0) || !std::isfinite(maximum))
        return;
    graph->xAxisSettings()->setMaxValue(maximum);
    // Both buttons are set in both branches, so nothing remains of the zoom shown before the
    // restore.
    if (maximum >= kLargestDisplayMax) {
        if (zoomOutButton)
            zoomOutButton->setEnabled(false);
        if (zoomInButton)
            zoomInButton->setEnabled(true);
    } else {
        if (zoomOutButton)
            zoomOutButton->setEnabled(true);
        // Only a range above the smallest can be halved further, the same limit zoomInAction uses
        // to disable the button.
        if (zoomInButton)
            zoomInButton->setEnabled(maximum > kSmallestDisplayMax);
    }
}
