/*
 * Connects a graphic EQ unit with its editor: a band graph, a pop-up that picks 10 or 31 bands, a
 * button to flatten and a status line. registerParameters binds both sides, listening to the unit
 * and observing the graph. Parameter events then arrive in priv_eventListener and are pushed into
 * the graph and the pop-up, while typed values, flattening and the pop-up write to the unit
 * through SNParameterSet. Notifications from the graph become gesture marks on parameters or text
 * in the status line. mUpperBandsListened and mObserving record what is registered, so code that
 * registers or unregisters must keep them in step.
 */
#include "src/TesselCustomViews/EQ/GraphicEQ/SNGraphicEQCustomView.h"

#include "platform/base/UXAssertionHandler.h"
#include "platform/base/UXLocaleFormat.h"
#include "platform/base/UXLog.h"
#include "platform/base/UXNumber.h"
#include "platform/base/UXWeak.h"
#include "platform/resources/UXBundle.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/runloop/UXRunLoop.h"
#include "platform/soundnode/SoundNode.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXMenuItem.h"
#include "src/TesselCustomViews/EQ/GraphicEQ/GraphicEQNotifications.h"

#include <cmath>
#include <iterator>

namespace {

constexpr const char* kFileName = "SNGraphicEQCustomView";
constexpr const char* kStringsTable = "CustomTesselView";
// Band numbers double as parameter IDs: 0 to 9 in the small layout, 0 to 30 in the large one.
constexpr uint32_t kBandsOf10 = 10;
constexpr uint32_t kBandsOf31 = 31;

} // namespace

SNGraphicEQCustomView::~SNGraphicEQCustomView()
{
    // The graph may have been given another owner since; only a link that still points here is
    // cleared, so that owner keeps its graph.
    if (mBandGraph && mBandGraph->owner() == this)
        mBandGraph->setOwner(nullptr);
    UXNotificationCenter::defaultCenter()->removeObserver(this);
}

// Without a bundle the key itself is returned. The keys used here are also the format strings, so
// "%d Bands" still formats properly then.
UXRef<UXString> SNGraphicEQCustomView::localized(const char* key) const
{
    UXBundle* bundle = UXBundle::bundleForClass(className());
    return bundle ? bundle->localizedString(key, {}, kStringsTable) : UXStr(key);
}

// Counts what the graph shows, not what the unit reports, so loops over the visible bands need no
// call to the unit. Without a graph the answer is 10.
uint32_t SNGraphicEQCustomView::shownBands() const
{
    return mBandGraph && mBandGraph->show31Bands() ? kBandsOf31 : kBandsOf10;
}

// --- unit ---------------------------------------------------------------------------------------

float SNGraphicEQCustomView::numBands()
{
    // Exactly 1 means 31 bands, any other value 10. A failed read is reported and also gives 10.
    // Both counts are exact as floats, so callers can compare the result with ==.
    float value = 0;
    const SNStatus status = SoundNodeGetParameter(mSN, kBandCountParameter, kSNScope_Global, 0, &value);
    if (status != kSNNoErr) {
        UXAssertionHandler::currentHandler()->handleFailureInMethod(
            "numBands", this, kFileName, __LINE__, "%s", "[SNGraphicEQCustomView numBands] SoundNodeGetParameter()");
        return kBandsOf10;
    }
    return value == 1.0f ? kBandsOf31 : kBandsOf10;
}

// A failed read is reported through the assertion handler and gives 0, so a caller cannot tell it
// from a band that really stands at 0.
float SNGraphicEQCustomView::parameterValue(uint32_t parameterID)
{
    float value = 0;
    const SNStatus status = SoundNodeGetParameter(mSN, parameterID, kSNScope_Global, 0, &value);
    if (status != kSNNoErr) {
        UXAssertionHandler::currentHandler()->handleFailureInMethod(
            "parameterValue:", this, kFileName, __LINE__, "%s",
            "[SNGraphicEQCustomView parameterValue:] SoundNodeGetParameter()");
        return 0;
    }
    return value;
}

void SNGraphicEQCustomView::setValueForBand(float value, uint32_t band)
{
    // The band number goes in unchanged as the parameter ID, in the global scope, element 0.
    SoundNodeParameter parameter{mSN, band, kSNScope_Global, 0};
    const SNStatus status = SNParameterSet(mSNEventListener, mBandGraph.get(), &parameter, value, 0);
    if (status != kSNNoErr)
        UXAssertionHandler::currentHandler()->handleFailureInMethod(
            "setValue:forBand:", this, kFileName, __LINE__, "[SNGraphicEQCustomView param %d changed:] SNParameterSet()",
            static_cast<int>(band));
}

// --- binding ------------------------------------------------------------------------------------

void SNGraphicEQCustomView::registerParameters()
{
    if (mBandGraph)
        mBandGraph->setOwner(this);
    OrvaneSNCustomViewBase::registerParameters();
    // Listened to whatever the layout, because its event is what makes updateListeners add or drop
    // the upper bands.
    priv_addListenerForParameter(kBandCountParameter, kSNScope_Global, 0);
    const uint32_t count = static_cast<uint32_t>(numBands());
    for (uint32_t band = 0; band < count; ++band)
        priv_addListenerForParameter(band, kSNScope_Global, 0);
    // Records whether bands 10 to 30 were included in the loop, so that updateListeners later
    // works from what is really registered.
    mUpperBandsListened = count == kBandsOf31;

    UXNotificationCenter* center = UXNotificationCenter::defaultCenter();
    // A rebinding registers again: observe once.
    removeGraphObservers();
    center->addObserver(this, &SNGraphicEQCustomView::handleBeginGestureNotification,
                        GEQV_GraphicEQViewBeginGestureNotification(), mBandGraph.get());
    center->addObserver(this, &SNGraphicEQCustomView::handleEndGestureNotification,
                        GEQV_GraphicEQViewEndGestureNotification(), mBandGraph.get());
    center->addObserver(this, &SNGraphicEQCustomView::handleStatusStringChangeNotification,
                        SNGraphicEQ_StatusStringChangedNotification(), mBandGraph.get());
    center->addObserver(this, &SNGraphicEQCustomView::handleTooltipChangeNotification,
                        SNGraphicEQ_ToolTipValueUpdateNotification(), mBandGraph.get());
    mObserving = true;
}

// Only the editor's own observations of the graph: the base observes the generic view's size.
void SNGraphicEQCustomView::removeGraphObservers()
{
    UXNotificationCenter* center = UXNotificationCenter::defaultCenter();
    for (UXString* name : {GEQV_GraphicEQViewBeginGestureNotification(), GEQV_GraphicEQViewEndGestureNotification(),
                           SNGraphicEQ_StatusStringChangedNotification(), SNGraphicEQ_ToolTipValueUpdateNotification()})
        center->removeObserver(this, name, nullptr);
    mObserving = false;
}

void SNGraphicEQCustomView::synchronizeUIWithParameterValues()
{
    const bool thirtyOne = numBands() == kBandsOf31;
    if (mNumBandsPopup) {
        // The two items are found by tag, 0 for 10 bands and 1 for 31, not by position. Both
        // titles come from one localized format, and a negative index means the menu has no such
        // item.
        for (int tag : {0, 1}) {
            const long index = mNumBandsPopup->indexOfItemWithTag(tag);
            if (index >= 0)
                mNumBandsPopup->itemAtIndex(static_cast<size_t>(index))
                    ->setTitle(UXLocalizedStringWithFormat(localized("%d Bands")->UTF8String().c_str(),
                                                           tag == 1 ? 31 : 10)
                                   .get());
        }
    }
    if (mBandGraph)
        mBandGraph->setShow31Bands(thirtyOne);
    if (mNumBandsPopup)
        mNumBandsPopup->selectItemWithTag(thirtyOne ? 1 : 0);
}

// Band count and band values are handled here and go no further; every other event is left to the
// base. A band's ID is its index in the graph, so an event for parameter 12 moves band 12.
void SNGraphicEQCustomView::priv_eventListener(UXObject* object, const SoundNodeEvent* event, float value)
{
    if (event && event->mEventType == kSNEvent_ParameterValueChange) {
        const uint32_t id = event->mArgument.mParameter.mParameterID;
        if (id == kBandCountParameter) {
            // Truncated as the unit's indexed value; anything but 0 means 31 bands.
            const int truncated = std::isfinite(value) ? static_cast<int>(value) : 0;
            if (mBandGraph)
                mBandGraph->setShow31Bands(truncated != 0);
            if (mNumBandsPopup)
                mNumBandsPopup->selectItemWithTag(truncated);
            updateListeners(truncated != 0 ? kBandsOf31 : kBandsOf10);
            return;
        }
        if (id < kBandsOf31) {
            if (mBandGraph)
                mBandGraph->setBand(id, value);
            return;
        }
    }
    OrvaneSNCustomViewBase::priv_eventListener(object, event, value);
}

void SNGraphicEQCustomView::updateListeners(int32_t count)
{
    const bool wanted = count == static_cast<int32_t>(kBandsOf31);
    // Adding twice would double the events; removing what is not there is harmless but needless.
    if (wanted == mUpperBandsListened)
        return;
    // Bands 0 to 9 belong to both layouts and stay registered; only the 21 parameters from 10 to
    // 30 come and go.
    for (uint32_t band = kBandsOf10; band < kBandsOf31; ++band) {
        if (wanted)
            priv_addListenerForParameter(band, kSNScope_Global, 0);
        else
            priv_removeListenerForParameter(band, kSNScope_Global, 0);
    }
    mUpperBandsListened = wanted;
}

// Observers go first, so nothing the graph posts during its own cleanup can reach the handlers
// here.
void SNGraphicEQCustomView::cleanup()
{
    if (mObserving)
        removeGraphObservers();
    // Drops a selection clearing that clearSelectionSoon has scheduled but that has not run yet.
    UXRunLoop::cancelPreviousPerformRequests(this);
    if (mBandGraph)
        mBandGraph->cleanup();
    // Starts the next binding from a known state; registerParameters sets the flag again from the
    // unit's count.
    mUpperBandsListened = false;
    OrvaneSNCustomViewBase::cleanup();
}

// --- graph notifications ------------------------------------------------------------------------

void SNGraphicEQCustomView::postGestures(bool begin)
{
    if (!mBandGraph)
        return;
    auto post = [&](uint32_t id) {
        if (begin)
            postBeginGestureNotificationForParameter(id);
        else
            postEndGestureNotificationForParameter(id);
    };
    if (mBandGraph->isCurveDrawing()) {
        for (uint32_t band = 0; band < shownBands(); ++band)
            post(band);
    } else if (mBandGraph->activeBand() >= 0) {
        post(static_cast<uint32_t>(mBandGraph->activeBand()));
    }
}

void SNGraphicEQCustomView::handleBeginGestureNotification(UXNotification*)
{
    postGestures(true);
}

void SNGraphicEQCustomView::handleEndGestureNotification(UXNotification*)
{
    postGestures(false);
}

// The status line has two faces sharing the same place: a plain message, shown here, and a label,
// value and units, shown by handleTooltipChangeNotification. Each handler hides the other's
// fields. Missing text gives an empty message.
void SNGraphicEQCustomView::handleStatusStringChangeNotification(UXNotification* notification)
{
    UXDictionary* info = notification ? notification->userInfo() : nullptr;
    UXString* text = info ? info->objectForKeyAs<UXString>(kGEQStatusStringKey) : nullptr;
    if (mStatusTextLabel)
        mStatusTextLabel->setHidden(true);
    if (mStatusTextValue) {
        mStatusTextValue->setHidden(true);
        // The tag holds the band the value field edits; -1 means none, and setBandValue then does
        // nothing.
        mStatusTextValue->setTag(-1);
    }
    if (mStatusTextUnits)
        mStatusTextUnits->setHidden(true);
    if (mStatusString) {
        mStatusString->setStringValue(text ? text : UXStr("").get());
        mStatusString->setHidden(false);
    }
}

void SNGraphicEQCustomView::handleTooltipChangeNotification(UXNotification* notification)
{
    UXDictionary* info = notification ? notification->userInfo() : nullptr;
    if (!info)
        return;
    UXNumber* value = info->objectForKeyAs<UXNumber>(kGEQValueKey);
    UXNumber* band = info->objectForKeyAs<UXNumber>(kGEQBandKey);
    UXNumber* addK = info->objectForKeyAs<UXNumber>(kGEQAddKKey);
    UXString* bandText = info->objectForKeyAs<UXString>(kGEQBandStringKey);
    // Value and band are required, and without them the status line stays as it was. The frequency
    // text and the addK flag may be missing: the text is then empty and the unit Hz.
    if (!value || !band)
        return;
    if (mStatusString)
        mStatusString->setHidden(true);
    if (mStatusTextValue) {
        mStatusTextValue->setFloatValue(value->floatValue());
        // Ties the field to its band, so that a value typed later is sent by setBandValue to the
        // same one.
        mStatusTextValue->setTag(static_cast<int>(band->unsignedIntValue()));
        mStatusTextValue->setHidden(false);
    }
    if (mStatusTextLabel) {
        // With addK true and a band text of "2", the untranslated format gives "2kHz Band:";
        // otherwise the text is taken as plain Hz.
        UXRef<UXString> format = localized(addK && addK->boolValue() ? "%@kHz Band:" : "%@Hz Band:");
        mStatusTextLabel->setStringValue(
            UXLocalizedStringWithFormat(format->UTF8String().c_str(), bandText ? bandText : UXStr("").get()).get());
        mStatusTextLabel->setHidden(false);
    }
    if (mStatusTextUnits)
        mStatusTextUnits->setHidden(false);
}

// --- actions ------------------------------------------------------------------------------------

void SNGraphicEQCustomView::clearSelectionSoon()
{
    // The graph is held weakly because it may be gone when the delay ends; lock then yields
    // nothing and the block does nothing. The request is filed under this editor, which is how
    // cleanup can cancel it.
    UXWeak<SNGraphicEQGraphView> graph(mBandGraph.get());
    UXRunLoop::performAfterDelay(this, "clearSelection", kClearSelectionDelay, [graph] {
        if (UXRef<SNGraphicEQGraphView> live = graph.lock())
            live->clearSelection();
    });
}

void SNGraphicEQCustomView::flattenBands(UXObject*)
{
    if (!mSN)
        return;
    // Writes 0 to the shown bands only: with 10 on screen, parameters 10 to 30 are not touched.
    for (uint32_t band = 0; band < shownBands(); ++band)
        setValueForBand(0, band);
    clearSelectionSoon();
}

void SNGraphicEQCustomView::selectNumBands(UXObject*)
{
    if (!mNumBandsPopup || !mSN)
        return;
    const int tag = mNumBandsPopup->selectedTag();
    const bool thirtyOne = tag == 1;
    // Choosing the layout the unit already has ends here, so no empty gesture is posted.
    if (numBands() == (thirtyOne ? kBandsOf31 : kBandsOf10))
        return;
    // The graph switches before the unit is asked, so a refusal has to be undone below from the
    // unit's own count.
    if (mBandGraph)
        mBandGraph->setShow31Bands(thirtyOne);
    postBeginGestureNotificationForParameter(kBandCountParameter);
    const float requested = static_cast<float>(tag);
    SoundNodeParameter parameter{mSN, kBandCountParameter, kSNScope_Global, 0};
    const SNStatus status = SNParameterSet(mSNEventListener, mBandGraph.get(), &parameter, requested, 0);
    if (status != kSNNoErr) {
        UXLog("Error setting number of bands parameter to %f: %d", static_cast<double>(requested),
              static_cast<int>(status));
        // The unit kept its count: show that one again rather than bands it does not run.
        const bool unitHas31 = numBands() == kBandsOf31;
        if (mBandGraph)
            mBandGraph->setShow31Bands(unitHas31);
        mNumBandsPopup->selectItemWithTag(unitHas31 ? 1 : 0);
    }
    // Reached after a failure too, so the begin posted above is matched by an end on both paths.
    postEndGestureNotificationForParameter(kBandCountParameter);
    clearSelectionSoon();
}

void SNGraphicEQCustomView::setBandValue(UXObject*)
{
    // A negative tag means that the status line shows a message or no band has been picked, so
    // there is nothing to write to.
    if (!mStatusTextValue || mStatusTextValue->tag() < 0)
        return;
    const float value = mStatusTextValue->floatValue();
    // Text can yield NaN or infinity; such a value never reaches the unit.
    if (!std::isfinite(value))
        return;
    setValueForBand(value, static_cast<uint32_t>(mStatusTextValue->tag()));
}

// Runs a layout change while the editor's own views have a flexible margin at minimum Y only, so
// they keep their size and do not stretch with the parent. Their own masks are saved before and
// put back after, which keeps later resizing as configured. Views that do not exist are skipped in
// both passes.
template <class Change>
void SNGraphicEQCustomView::withOwnViewsPinnedToTop(Change change)
{
    UXView* views[] = {mBandGraph.get(),      mFlattenButton.get(),   mNumBandsPopup.get(), mStatusTextLabel.get(),
                       mStatusTextValue.get(), mStatusTextUnits.get(), mStatusString.get()};
    uint32_t masks[std::size(views)] = {};
    for (size_t i = 0; i < std::size(views); ++i)
        if (views[i]) {
            masks[i] = views[i]->autoresizingMask();
            views[i]->setAutoresizingMask(UXViewMinYMargin);
        }
    change();
    for (size_t i = 0; i < std::size(views); ++i)
        if (views[i])
            views[i]->setAutoresizingMask(masks[i]);
}

void SNGraphicEQCustomView::toggleDetails(UXObject* sender)
{
    withOwnViewsPinnedToTop([&] { OrvaneSNCustomViewBase::toggleDetails(sender); });
}

void SNGraphicEQCustomView::detailsViewSizeChanged(UXNotification* notification)
{
    withOwnViewsPinnedToTop([&] { OrvaneSNCustomViewBase::detailsViewSizeChanged(notification); });
}

UXRef<UXDictionary> SNGraphicEQCustomView::customViewPersistentData() const
{
    UXRef<UXDictionary> base = OrvaneSNCustomViewBase::customViewPersistentData();
    if (!mBandGraph || !base)
        return base;
    // The base's dictionary is copied, not changed, and the graph's frame is stored in the copy,
    // replacing an entry already under that key. Without a graph or base data the base's result is
    // returned as it is.
    UXRef<UXMutableDictionary> data = base->mutableCopy();
    data->setObjectForKey(UXStringFromRect(mBandGraph->frame()), kOrvaneViewFrameKey);
    return data->copy();
}

void SNGraphicEQCustomView::mouseDown(UXEvent* event)
{
    if (event && mBandGraph) {
        const UXPoint p = convertPointFromView(event->locationInWindow(), nullptr);
        const bool inGraph = UXPointInRect(p, mBandGraph->frame());
        const bool inValue = mStatusTextValue && UXPointInRect(p, mStatusTextValue->frame());
        if (!(inGraph && inValue))
            mBandGraph->clearSelection();
    }
    // The base gets the event in every case, whether or not the selection was cleared.
    OrvaneSNCustomViewBase::mouseDown(event);
}
