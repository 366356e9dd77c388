/*
 * Connects a multiband compressor unit to three subviews: a compression curve for the current
 * band, a strip of crossovers and a row of band meters. Parameter changes arrive at the event
 * listener, which passes them to the subview that draws them; edits go back through
 * setParameterValue, and gesture notifications from the graph and strip are translated into
 * parameter ids. The current band is shared state: it decides which threshold and headroom the
 * graph shows and which one a graph gesture means. prepareData makes this view the owner of graph
 * and strip, registerParameters starts the listening, and cleanup and the destructor undo these
 * ties.
 */
#include "src/TesselCustomViews/Multiband/SNMultibandCustomView.h"

#include "platform/base/UXAssertionHandler.h"
#include "platform/base/UXNumber.h"
#include "platform/resources/UXBundle.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/soundnode/SNGenericViewKeys.h"
#include "platform/soundnode/SoundNode.h"
#include "src/TesselCustomViews/Dynamics/CompressionGraphAxes.h"
#include "src/TesselCustomViews/Dynamics/CompressionGraphNotifications.h"
#include "src/TesselCustomViews/Multiband/MultibandCrossoverNotifications.h"
#include "src/utility/HostNeedsCompactLayout.h"

#include <cmath>

namespace {

constexpr const char* kStringsTable = "CustomTesselView";
constexpr const char* kFileName = "SNMultibandCustomView";
// The details area: attack, release, the band gains and the two overall gains.
constexpr uint32_t kDetailsParameters[] = {0, 1, 13, 14, 15, 16, 17, 18};
// The unit's per-band clumps, joined under "Bands".
constexpr uint32_t kBandClumps[] = {3, 4, 5, 6};

// Looks the key up in this view's own string table. Without a bundle the key itself is returned,
// so the English text still appears.
UXRef<UXString> localized(const char* key)
{
    UXBundle* bundle = UXBundle::bundleForClass(SNMultibandCustomView::staticClassName());
    return bundle ? bundle->localizedString(key, "", kStringsTable) : UXStr(key);
}

// A caption of the layout in the string table (its English text is the key).
void localizeCaption(UXTextField* field)
{
    if (!field)
        return;
    UXRef<UXString> text = field->stringValue();
    // An empty caption has no key to look up and stays as it is.
    if (text && text->length() > 0)
        field->setStringValue(localized(text->UTF8String().c_str()).get());
}

UXRef<UXArray> numberArray(std::initializer_list<uint32_t> values)
{
    UXRef<UXMutableArray> array = UXMutableArray::array();
    for (uint32_t v : values)
        array->addObject(UXNumber::numberWithUnsignedInt(v));
    return array;
}

} // namespace

SNMultibandCustomView::~SNMultibandCustomView()
{
    // Drops every observation still registered for this object, so the centre cannot call into a
    // destroyed view even if cleanup never ran.
    UXNotificationCenter::defaultCenter()->removeObserver(this);
    // The graph and the strip may outlive their editor; they must not ask an owner that is gone.
    if (SNCompressionView* graph = curveGraph())
        graph->setOwner(nullptr);
    if (crossoverView)
        crossoverView->setOwner(nullptr);
}

// Null when the graph outlet is empty or holds another kind of view, so each caller has to test
// the result before using it.
SNCompressionView* SNMultibandCustomView::curveGraph() const
{
    return dynamic_cast<SNCompressionView*>(graphView.get());
}

// --- binding --------------------------------------------------------------------------------------

void SNMultibandCustomView::prepareData()
{
    if (SNCompressionView* graph = curveGraph()) {
        configureCompressionGraphAxes(graph);
        graph->setOwner(this);
    }
    if (crossoverView)
        crossoverView->setOwner(this);
    localizeCaption(meterLabel.get());
    localizeCaption(detailsLabel.get());
    primeHostNeedsCompactLayout();
    // Compact hosts start with the details area closed. The check comes after the priming call,
    // which has to prepare its answer first.
    if (hostNeedsCompactLayout())
        setHasDetails(false);
}

void SNMultibandCustomView::registerParameters()
{
    // The base class registers its own parameters first; the loop below adds the ones this view
    // handles itself.
    SNChannelSpecificView::registerParameters();
    // One pass covers crossovers, thresholds and headrooms, which relies on the ids rising in that
    // order. The end is exclusive: with four bands the last id listened to is kHeadroomParameter +
    // 3. Moving the headroom block below the others would silently leave parameters without a
    // listener.
    for (uint32_t id = kCrossoverParameter; id < kHeadroomParameter + kBandCount; ++id)
        priv_addListenerForParameter(id, kSNScope_Global, 0);
    observeSubViews();
}

// Removes exactly the name and sender pairs that observeSubViews adds, so the two lists must be
// changed together. The band selection observer is separate and stays in place.
void SNMultibandCustomView::stopObservingSubViews()
{
    UXNotificationCenter* center = UXNotificationCenter::defaultCenter();
    if (SNCompressionView* graph = curveGraph())
        for (UXString* name : {CompV_GraphViewBeginGestureNotification(), CompV_GraphViewEndGestureNotification()})
            center->removeObserver(this, name, graph);
    if (crossoverView)
        for (UXString* name : {MBV_GraphViewBeginGestureNotification(), MBV_GraphViewEndGestureNotification()})
            center->removeObserver(this, name, crossoverView.get());
}

void SNMultibandCustomView::observeSubViews()
{
    // Binding to another unit registers again: one observer each, not two.
    stopObservingSubViews();
    UXNotificationCenter* center = UXNotificationCenter::defaultCenter();
    if (SNCompressionView* graph = curveGraph()) {
        // Graph and strip share the same two handlers; gestureParameter later tells them apart by
        // the sender.
        center->addObserver(this, &SNMultibandCustomView::handleBeginGestureNotification,
                            CompV_GraphViewBeginGestureNotification(), graph);
        center->addObserver(this, &SNMultibandCustomView::handleEndGestureNotification,
                            CompV_GraphViewEndGestureNotification(), graph);
    }
    if (crossoverView) {
        center->addObserver(this, &SNMultibandCustomView::handleBeginGestureNotification,
                            MBV_GraphViewBeginGestureNotification(), crossoverView.get());
        center->addObserver(this, &SNMultibandCustomView::handleEndGestureNotification,
                            MBV_GraphViewEndGestureNotification(), crossoverView.get());
    }
}

void SNMultibandCustomView::synchronizeUIWithParameterValues()
{
    SNChannelSpecificView::synchronizeUIWithParameterValues();
    setNeedsRealtimeDrawing(true);
    UXNotificationCenter* center = UXNotificationCenter::defaultCenter();
    // Observed from every sender; setSelectedBand sorts them out. Once, however often bound.
    center->removeObserver(this, bandSelectionChangedNotification(), nullptr);
    center->addObserver(this, &SNMultibandCustomView::setSelectedBand, bandSelectionChangedNotification(), nullptr);
}

void SNMultibandCustomView::cleanup()
{
    // Both kinds of observation end before the base class tears down its part, so no gesture or
    // selection reaches a half cleaned view through them.
    stopObservingSubViews();
    UXNotificationCenter::defaultCenter()->removeObserver(this, bandSelectionChangedNotification(), nullptr);
    SNChannelSpecificView::cleanup();
}

void SNMultibandCustomView::priv_eventListener(UXObject* object, const SoundNodeEvent* event, float value)
{
    // A null event, or one that is not a value change, skips the routing below and goes straight
    // to the base class.
    if (event && event->mEventType == kSNEvent_ParameterValueChange) {
        const uint32_t id = event->mArgument.mParameter.mParameterID;
        // The offset from the first id is the band: kThresholdParameter + 2 belongs to band 2 and
        // reaches the graph only while mCurrentBand is 2.
        if (id >= kThresholdParameter && id < kThresholdParameter + kBandCount) {
            // Another band's threshold waits until that band is selected.
            if (id - kThresholdParameter == mCurrentBand)
                if (SNCompressionView* graph = curveGraph())
                    graph->setCompressionThreshold(value);
            // The event counts as handled even when its band is not the current one, so the base
            // class never sees threshold changes. The headroom and crossover branches do the same.
            return;
        }
        if (id >= kHeadroomParameter && id < kHeadroomParameter + kBandCount) {
            if (id - kHeadroomParameter == mCurrentBand)
                if (SNCompressionView* graph = curveGraph())
                    graph->setCompressionHeadroom(value);
            return;
        }
        // The crossover block ends where the thresholds begin. The offset is the knob index, so
        // kCrossoverParameter + 1 moves knob 1.
        if (id >= kCrossoverParameter && id < kThresholdParameter) {
            if (crossoverView)
                crossoverView->setCrossoverFrequency(value, id - kCrossoverParameter);
            return;
        }
    }
    SNChannelSpecificView::priv_eventListener(object, event, value);
}

// --- band selection -------------------------------------------------------------------------------

void SNMultibandCustomView::setSelectedBand(UXNotification* notification)
{
    if (!notification)
        return;
    // The observer is registered for any sender, so selections made in another editor's strip or
    // meters also arrive here. Comparing with this view's own subviews keeps them from changing
    // this one.
    UXObject* sender = notification->object();
    if (crossoverView && sender == crossoverView.get()) {
        const uint32_t band = crossoverView->selectedBand();
        if (compressionMeters)
            compressionMeters->setSelectedMeter(band);
        setCurrentBand(band);
    } else if (compressionMeters && sender == compressionMeters.get()) {
        const uint32_t band = compressionMeters->selectedMeter();
        // The strip's setter posts nothing, so passing the meters' choice on does not come back
        // here as a new selection.
        if (crossoverView)
            crossoverView->setSelectedBand(band);
        setCurrentBand(band);
    }
}

// Makes the band current and refreshes the graph. A band out of range is ignored and the previous
// one stays.
void SNMultibandCustomView::setCurrentBand(uint32_t band)
{
    if (band >= kBandCount)
        return;
    mCurrentBand = band;
    if (SNCompressionView* graph = curveGraph()) {
        // The listener dropped value changes for this band while another was selected, so the
        // graph has to refresh its state before it is redrawn. mCurrentBand is already set at this
        // point, because the graph's owner calls answer for the current band.
        graph->updateDrawingState();
        graph->setNeedsDisplay(true);
    }
}

// --- gestures -------------------------------------------------------------------------------------

bool SNMultibandCustomView::gestureParameter(UXNotification* notification, uint32_t* parameterID) const
{
    // Returns false, leaving parameterID untouched, whenever no parameter can be named; the
    // handlers then post nothing.
    if (!notification)
        return false;
    UXObject* sender = notification->object();
    SNCompressionView* graph = curveGraph();
    if (graph && sender == graph) {
        // The active point stands for the threshold and the active line for the headroom, with the
        // point tested first. Begin and end are resolved separately, so the active part and the
        // current band must stay the same during a gesture for both to name the same parameter.
        if (graph->compressionPointActive())
            *parameterID = mCurrentBand + kThresholdParameter;
        else if (graph->compressionLineActive())
            *parameterID = mCurrentBand + kHeadroomParameter;
        else
            return false;
        return true;
    }
    if (crossoverView && sender == crossoverView.get()) {
        // The strip sends the knob index in the user info. Index 2 gives kCrossoverParameter + 2;
        // without an index the gesture is dropped.
        UXDictionary* info = notification->userInfo();
        auto* index = info ? info->objectForKeyAs<UXNumber>(std::string_view(kMBVGestureIndexKey)) : nullptr;
        if (!index)
            return false;
        *parameterID = index->unsignedIntValue() + kCrossoverParameter;
        return true;
    }
    return false;
}

void SNMultibandCustomView::handleBeginGestureNotification(UXNotification* notification)
{
    uint32_t id = 0;
    if (gestureParameter(notification, &id))
        postBeginGestureNotificationForParameter(id);
}

void SNMultibandCustomView::handleEndGestureNotification(UXNotification* notification)
{
    uint32_t id = 0;
    if (gestureParameter(notification, &id))
        postEndGestureNotificationForParameter(id);
}

// --- details --------------------------------------------------------------------------------------

void SNMultibandCustomView::toggleDetails(UXObject* sender)
{
    withViewsPinnedToTop({compressionMeters.get(), meterLabel.get()}, [&] {
        // The graph is cleaned up before the base class changes the layout, and both happen inside
        // the callback while the meters and their label are pinned.
        if (SNCompressionView* graph = curveGraph())
            graph->cleanup();
        SNChannelSpecificView::toggleDetails(sender);
    });
}

void SNMultibandCustomView::detailsViewSizeChanged(UXNotification* notification)
{
    withViewsPinnedToTop({compressionMeters.get(), meterLabel.get()},
                         [&] { SNChannelSpecificView::detailsViewSizeChanged(notification); });
}

UXRef<UXArray> SNMultibandCustomView::includedParams() const
{
    UXRef<UXMutableArray> array = UXMutableArray::array();
    for (uint32_t id : kDetailsParameters)
        array->addObject(UXNumber::numberWithUnsignedInt(id));
    return array;
}

// Returns an array with a single entry: one dictionary that pairs the four clump ids with the
// localized group name.
UXRef<UXArray> SNMultibandCustomView::joinedClumps() const
{
    UXRef<UXArray> clumps = numberArray({kBandClumps[0], kBandClumps[1], kBandClumps[2], kBandClumps[3]});
    UXRef<UXDictionary> bands = UXDictionary::dictionaryWithEntries({
        {UXStr(KMGenericViewClumpIDsKey), clumps},
        {UXStr(KMGenericViewJoinedClumpsNameKey), localized("Bands")},
    });
    return UXArray::arrayWithObjects({bands});
}

// --- saved state ----------------------------------------------------------------------------------

UXRef<UXDictionary> SNMultibandCustomView::customViewPersistentData() const
{
    UXRef<UXDictionary> base = SNChannelSpecificView::customViewPersistentData();
    // Starts from a copy of the base class's data so that its entries are kept, or from an empty
    // dictionary when there is none.
    UXRef<UXMutableDictionary> data = base ? base->mutableCopy() : UXMutableDictionary::dictionary();
    data->setObjectForKey(UXNumber::numberWithUnsignedInt(mCurrentBand), kSelectedBandKey);
    return data->copy();
}

void SNMultibandCustomView::setCustomViewPersistentData(UXDictionary* data)
{
    SNChannelSpecificView::setCustomViewPersistentData(data);
    // The arrays of bars and the band parameters are defined for four bands only: a value
    // outside 0..3, or one that is not a number, selects band 0.
    uint32_t band = 0;
    if (auto* number = data ? data->objectForKeyAs<UXNumber>(std::string_view(kSelectedBandKey)) : nullptr) {
        const double value = number->doubleValue();
        // The range is tested on the double, before the cast, because converting a negative or too
        // large value to an unsigned integer is undefined. NaN fails both comparisons and leaves
        // band 0. A fraction is cut off, so 2.7 selects band 2, and a stored boolean is refused
        // although it is a number object.
        if (!number->isBool() && value >= 0 && value < kBandCount)
            band = static_cast<uint32_t>(value);
    }
    if (compressionMeters) {
        compressionMeters->setSelectedMeter(band);
        // Reads back what the meters actually hold, so the strip and the graph follow them even if
        // they did not take the requested band.
        band = compressionMeters->selectedMeter();
    }
    if (crossoverView)
        crossoverView->setSelectedBand(band);
    setCurrentBand(band);
}

// --- the unit -------------------------------------------------------------------------------------

void SNMultibandCustomView::setParameterValue(uint32_t parameterID, float value)
{
    SoundNodeParameter parameter{mSN, parameterID, kSNScope_Global, 0};
    // The graph is the sender (also for the crossovers), so this view's own listener hears it.
    if (SNParameterSet(mSNEventListener, graphView.get(), &parameter, value, 0) != kSNNoErr)
        UXAssertionHandler::currentHandler()->handleFailureInMethod(
            "setParameterValue:value:", this, kFileName, kSetFailureLine,
            "[SNMultibandCustomView param %d changed:] SNParameterSet()", static_cast<int>(parameterID));
}

float SNMultibandCustomView::getParameterValue(uint32_t parameterID)
{
    float value = 0;
    if (SoundNodeGetParameter(mSN, parameterID, kSNScope_Global, 0, &value) != kSNNoErr) {
        // A failed read is reported and then counts as 0, so the drawing code always gets a
        // defined value.
        UXAssertionHandler::currentHandler()->handleFailureInMethod(
            "getParameterValue:", this, kFileName, kGetFailureLine, "%s", "[SNMultibandCustomView parameterValue] (x.1)");
        return 0;
    }
    return value;
}

float SNMultibandCustomView::compressionAmount(uint32_t band)
{
    // The band's parameter ids are read through getParameterValue, so a failed read enters the
    // result as 0. The two amplitude methods below work the same way.
    return channelAverage(compressionAmountParameter(band), [this](uint32_t id) { return getParameterValue(id); });
}

float SNMultibandCustomView::inputAmplitude(uint32_t band)
{
    return channelAverage(inputAmplitudeParameter(band), [this](uint32_t id) { return getParameterValue(id); });
}

float SNMultibandCustomView::outputAmplitude(uint32_t band)
{
    return channelAverage(outputAmplitudeParameter(band), [this](uint32_t id) { return getParameterValue(id); });
}

void SNMultibandCustomView::doRealtimeDrawing()
{
    SNCompressionView* graph = curveGraph();
    // Every band's meter is fed on each pass, while the graph takes only the current band's
    // amount. With band 2 current, four levels go to the meters and the third is also passed to
    // the graph, without reading it from the unit again.
    for (uint32_t b = 0; b < kBandCount; ++b) {
        const float amount = compressionAmount(b);
        if (compressionMeters)
            compressionMeters->setLevel(amount, b);
        if (b == mCurrentBand && graph)
            graph->setCompressionAmount(amount);
    }
    if (graph)
        graph->setInputAmplitude(inputAmplitude(), outputAmplitude());
}
