/*
 * Joins the converter's editor to its sound unit. setSN listens for changes to three parameters
 * and three properties, reads the current state and prepares the visible tab; it has to run before
 * the controls mean anything. Controls write to the unit, and the resulting events come back
 * through priv_eventListener, which refreshes the pop-up or the open settings sheet and posts
 * notifications for the tab controllers. One parameter holds either a bit-rate index or a quality,
 * depending on the strategy. While a listening test runs, the encoder pop-up is locked and a tab
 * change first asks whether to stop.
 */
#include "src/TesselCustomViews/AACConverter/SNAACConverterCustomView.h"

#include "platform/base/UXArray.h"
#include "platform/base/UXAssertionHandler.h"
#include "platform/base/UXData.h"
#include "platform/base/UXLocaleFormat.h"
#include "platform/base/UXLog.h"
#include "platform/base/UXNumber.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/runloop/UXRunLoop.h"
#include "platform/services/UXHelpManager.h"
#include "platform/soundnode/SoundNode.h"
#include "platform/soundnode/SoundNodeRecords.h"
#include "platform/ui/UXAlert.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXMenu.h"
#include "platform/ui/UXMenuItem.h"
#include "platform/ui/UXPopUpButton.h"
#include "platform/ui/UXTabView.h"
#include "platform/ui/UXTabViewItem.h"
#include "platform/ui/UXWindow.h"
#include "src/TesselCustomViews/AACConverter/AACConverterStrings.h"
#include "src/TesselCustomViews/AACConverter/AACEncodingViewAuditionController.h"
#include "src/TesselCustomViews/AACConverter/AACEncodingViewKeyController.h"
#include "src/TesselCustomViews/AACConverter/AACEncodingViewSettingsController.h"

#include <cmath>
#include <cstring>

namespace {

// The listener's callback: passes the event to the view (userData), kept alive meanwhile.
void aacEventCallback(void* userData, UXObject* object, const SoundNodeEvent* event, uint64_t, float value)
{
    auto* view = static_cast<SNAACConverterCustomView*>(userData);
    if (!view || !event)
        return;
    UXRef<SNAACConverterCustomView> keep(view);
    view->priv_eventListener(object, event, value);
}

// Truncated toward zero; values beyond the int range count as out of every table.
long truncated(float value)
{
    // The check has to precede the cast, because converting a NaN or a float too large for the
    // target type is undefined. 10.7 gives 10 and -0.4 gives 0, while an infinity gives -1, which
    // matches no case in the text methods below.
    if (!std::isfinite(value) || std::fabs(value) > 1e9f)
        return -1;
    return static_cast<long>(value);
}

// These tags must match those of the menu items in the layout, since titleFixedItems and
// updatePopup find the items by tag. An item that is not found is left without its title.
constexpr int kTag128KAAC = 2;
constexpr int kTagStreaming = 3;
constexpr int kTagHighQuality = 4;

UXRef<UXString> filledTitle(const char* key, int number)
{
    // The format is translated before the number goes in, so the lookup key stays the same for
    // each number.
    UXRef<UXString> format = AACLocalizedString(key);
    return UXLocalizedStringWithFormat(format->UTF8String().c_str(), number);
}

} // namespace

SNAACConverterCustomView::~SNAACConverterCustomView()
{
    UXNotificationCenter::defaultCenter()->removeObserver(this);
    // A view dropped without leaving a superview still stops its tab's poll (the timer would
    // keep the controller).
    if (auditionController)
        auditionController->cleanup();
    if (listeningTestController)
        listeningTestController->cleanup();
    // The listener holds this view as a plain pointer in its user data, so it must be gone before
    // the view is. After a cleanup the pointer is already null and nothing is disposed twice.
    if (mAUEventListener)
        SNListenerDispose(mAUEventListener);
}

bool SNAACConverterCustomView::initWithFrame(UXRect frame)
{
    if (!UXView::initWithFrame(frame))
        return false;
    buildKeyBindings();
    return true;
}

void SNAACConverterCustomView::setAuditionController(AACEncodingViewAuditionController* controller)
{
    auditionController = controller;
}
void SNAACConverterCustomView::setListeningTestController(AACEncodingViewTabController* controller)
{
    listeningTestController = controller;
}
void SNAACConverterCustomView::setKeyController(AACEncodingViewKeyController* controller) { keyController = controller; }
void SNAACConverterCustomView::setSettingsController(AACEncodingViewSettingsController* controller)
{
    settingsController = controller;
}
void SNAACConverterCustomView::setSettingsButton(UXButton* button) { settingsButton = button; }
void SNAACConverterCustomView::setEncoderPopup(UXPopUpButton* popup) { encoderPopup = popup; }
void SNAACConverterCustomView::setTabView(UXTabView* view) { tabView = view; }
AACEncodingViewAuditionController* SNAACConverterCustomView::auditionControllerObject() const
{
    return auditionController.get();
}
AACEncodingViewSettingsController* SNAACConverterCustomView::settingsControllerObject() const
{
    return settingsController.get();
}
AACEncodingViewKeyController* SNAACConverterCustomView::keyControllerObject() const { return keyController.get(); }

// --- binding -------------------------------------------------------------------------------------

void SNAACConverterCustomView::setSN(SNUnit* unit)
{
    // Registrations belong to the previous unit, so they are dropped, together with the listener,
    // before the new unit is stored. Doing it afterwards would also clear the new mAU.
    if (mAU)
        priv_removeListeners();
    mAU = unit;
    // Parameters come before properties: the first of these calls creates the event listener, and
    // registerProperty does nothing while there is none.
    for (uint32_t id : {kAACFormatParameter, kAACStrategyParameter, kAACRateQualityParameter})
        priv_addListenerForParameter(id, kSNScope_Global, 0);
    for (uint32_t id : {kAACMonitorSourceProperty, kAACResetStatsProperty, kAACListeningTestProperty})
        registerProperty(id);

    // The property is 0 when the encoded signal is heard, the reverse of the flag. A failed read
    // gives 0 too, so without a unit the view reports that it monitors the encoder.
    monitoringEncoder = readUInt32Property(kAACMonitorSourceProperty) == 0;
    mNumChannels = getNumChannelsFromSoundNode();
    mIsPerformingListeningTest = readUInt32Property(kAACListeningTestProperty) != 0;

    // Controllers get their owner before prepare is called below, so that they can already ask the
    // view for its unit's state at that point.
    if (auditionController)
        auditionController->setOwner(this);
    if (listeningTestController)
        listeningTestController->setOwner(this);
    if (tabView) {
        // The tab selected at opening never goes through tabViewWillSelectTabViewItem, so its
        // controller is prepared here. Later changes reach the view as delegate.
        if (AACEncodingViewTabController* controller = controllerForTabAtIndex(tabView->indexOfSelectedTabViewItem()))
            controller->prepare();
        tabView->setDelegate(this);
    }

    // Reset first, so that a failed query does not leave the answer of an earlier unit. The format
    // parameter's range tells what the unit offers: a maximum of 2 includes HE-AACv2, which is
    // format 2 in stringForFormat, while a maximum of 1 ends at HE-AAC.
    mHasHEV2 = false;
    if (mAU) {
        SoundNodeParameterInfo info{};
        uint32_t size = sizeof info;
        if (SoundNodeGetProperty(mAU, kSNProperty_ParameterInfo, kSNScope_Global, kAACFormatParameter, &info, &size) ==
            kSNNoErr) {
            mHasHEV2 = info.mMaxValue == 2.0f;
            // With this flag set, the strings in the record belong to the caller and would leak
            // unless released here; without it they must be left alone.
            if (info.mFlags & kSNParameterFlag_CallerOwnsStrings) {
                if (info.mNameString)
                    info.mNameString->release();
                if (info.mUnitName)
                    info.mUnitName->release();
            }
        }
    }
    // This has to precede updatePopup, which recognizes two of the fixed items by the dictionaries
    // attached here. In the other order, matching settings would get a custom entry of their own.
    titleFixedItems();
    if (encoderPopup)
        encoderPopup->setEnabled(!mIsPerformingListeningTest);
    updatePopup();
}

void SNAACConverterCustomView::titleFixedItems()
{
    if (!encoderPopup)
        return;
    // Each fixed item sends its own action to the view.
    for (size_t i = 0; i < encoderPopup->numberOfItems(); ++i)
        if (UXMenuItem* item = encoderPopup->itemAtIndex(i); item && !item->actionName().empty())
            item->setTarget(this);
    if (UXMenuItem* item = encoderPopup->menu()->itemWithTag(kTag128KAAC)) {
        // The dictionary holds format, strategy and rate, here AAC, VBRC and bit-rate index 10.
        // The number in the title is separate text, so a change to one needs a matching change to
        // the other.
        item->setRepresentedObject(settingsDictionary(0, 1, 10));
        item->setTitle(filledTitle(AACText("%d kbps AAC"), 128).get());
    }
    if (UXMenuItem* item = encoderPopup->menu()->itemWithTag(kTagStreaming)) {
        item->setRepresentedObject(settingsDictionary(1, 0, 7));
        item->setTitle(filledTitle(AACText("Streaming (HE-AAC %d kbps)"), 64).get());
    }
    // This item gets only a title. updatePopup recognizes its settings by a direct comparison
    // instead of a dictionary.
    if (UXMenuItem* item = encoderPopup->menu()->itemWithTag(kTagHighQuality))
        item->setTitle(filledTitle(AACText("High Quality %d kHz"), 96).get());
}

void SNAACConverterCustomView::cleanup()
{
    // This also clears mAU, so the controller's cleanup below runs when the view no longer has a
    // unit: property reads give 0 and updatePopup returns at once.
    priv_removeListeners();
    if (tabView)
        if (AACEncodingViewTabController* controller = controllerForTabAtIndex(tabView->indexOfSelectedTabViewItem()))
            controller->cleanup();
    keyBindings.clear();
}

void SNAACConverterCustomView::viewWillMoveToSuperview(UXView* newSuperview)
{
    // A null superview means that the view is being removed. Moving it from one parent to another
    // does not end the session.
    if (!newSuperview)
        cleanup();
}

void SNAACConverterCustomView::viewDidMoveToWindow()
{
    // Key events go to the first responder, so without this the shortcuts in keyBindings would not
    // work until the view was given the focus some other way.
    if (UXWindow* w = window())
        w->makeFirstResponder(this);
}

// --- parameters ----------------------------------------------------------------------------------

bool SNAACConverterCustomView::readParameter(uint32_t parameterID, float* value)
{
    *value = 0;
    // The value is usable only when this returns true. On failure it is set to 0 again, in case
    // the call wrote something before failing, and the failure is reported. Since 0 is also a
    // valid format, strategy and rate index, callers that must tell the two apart have to test the
    // result.
    if (SoundNodeGetParameter(mAU, parameterID, kSNScope_Global, 0, value) == kSNNoErr)
        return true;
    *value = 0;
    UXAssertionHandler::currentHandler()->handleFailureInMethod("getParameterValue:", this, kAACSourceFile,
                                                                kAACLineParameterRead,
                                                                "[SNAACConverterCustomView parameterValue] (x.1)");
    return false;
}

bool SNAACConverterCustomView::writeParameter(uint32_t parameterID, float value)
{
    const SoundNodeParameter parameter{mAU, parameterID, kSNScope_Global, 0};
    // No control is refreshed here. The change returns as an event, and priv_eventListener then
    // updates the pop-up or the open settings sheet.
    if (SNParameterSet(mAUEventListener, this, &parameter, value, 0) == kSNNoErr)
        return true;
    UXAssertionHandler::currentHandler()->handleFailureInMethod(
        "setParameterValue:value:", this, kAACSourceFile, kAACLineParameterSet,
        "[SNAACConverterCustomView param %d changed:] SNParameterSet()", static_cast<int>(parameterID));
    return false;
}

float SNAACConverterCustomView::getParameterValue(uint32_t parameterID)
{
    float value = 0;
    // A failed read is reported by readParameter and comes out as 0, which the caller cannot tell
    // from a real 0.
    readParameter(parameterID, &value);
    return value;
}

void SNAACConverterCustomView::setParameterValue(uint32_t parameterID, float value)
{
    writeParameter(parameterID, value);
}

float SNAACConverterCustomView::getRate()
{
    // Rate and quality share one parameter, so the strategy must be read first to know which of
    // them it holds. readParameter is used because a failed read would otherwise pass for strategy
    // 0, ABR. The result is an index into kBitRates, not a number of kbps, and 0 is returned on
    // failure as well.
    float strategy = 0;
    if (!readParameter(kAACStrategyParameter, &strategy))
        return 0;
    if (strategy == kAACStrategyVBR) {
        UXLog("GetRate() not valid when strategy is VBR");
        return 0;
    }
    return getParameterValue(kAACRateQualityParameter);
}

void SNAACConverterCustomView::setRate(float rate)
{
    float strategy = 0;
    if (!readParameter(kAACStrategyParameter, &strategy))
        return;
    // Under VBR the parameter holds a quality, and writing an index would silently change it. The
    // request is logged and dropped, so a caller that switches strategy has to set the strategy
    // first.
    if (strategy == kAACStrategyVBR) {
        UXLog("SetRate() not valid when strategy is VBR");
        return;
    }
    writeParameter(kAACRateQualityParameter, rate);
}

float SNAACConverterCustomView::getQuality()
{
    float strategy = 0;
    if (!readParameter(kAACStrategyParameter, &strategy))
        return 0;
    // The counterpart of the test in getRate: with ABR or VBRC the stored number is a bit-rate
    // index and would be misread as a quality.
    if (strategy != kAACStrategyVBR) {
        UXLog("GetQuality() only valid when strategy is VBR");
        return 0;
    }
    return getParameterValue(kAACRateQualityParameter);
}

void SNAACConverterCustomView::setQuality(float quality)
{
    float strategy = 0;
    if (!readParameter(kAACStrategyParameter, &strategy))
        return;
    // Refused for strategies other than VBR, where a quality such as 60 would be taken for a
    // position in the bit-rate table.
    if (strategy != kAACStrategyVBR) {
        UXLog("SetQuality() only valid when strategy is VBR");
        return;
    }
    writeParameter(kAACRateQualityParameter, quality);
}

// --- texts ---------------------------------------------------------------------------------------

UXRef<UXString> SNAACConverterCustomView::stringForFormat(float format) const
{
    switch (truncated(format)) {
    case 0: return AACLocalizedString("AAC");
    case 1: return AACLocalizedString("HE-AAC");
    case 2: return AACLocalizedString("HE-AACv2");
    default: return UXStr("-");
    }
}

UXRef<UXString> SNAACConverterCustomView::stringForStrategy(float strategy) const
{
    switch (truncated(strategy)) {
    case 0: return AACLocalizedString("ABR");
    case 1: return AACLocalizedString("VBRC");
    case 2: return AACLocalizedString("VBR");
    default: return UXStr("-");
    }
}

UXRef<UXString> SNAACConverterCustomView::stringForBitRate(float index) const
{
    // The index is truncated before the bounds test, so 10.6 reads entry 10. Negative results,
    // which include the -1 for NaN, and indexes past the end give a dash instead of reading
    // outside the table.
    const long i = truncated(index);
    if (i < 0 || i >= static_cast<long>(std::size(kBitRates)))
        return UXStr("-");
    return UXLocalizedStringWithFormat("%d", kBitRates[i]);
}

// --- presets and the pop-up ----------------------------------------------------------------------

void SNAACConverterCustomView::setPreset(uint32_t index)
{
    UXArray* presets = nullptr;
    uint32_t size = sizeof presets;
    const SNStatus status = SoundNodeGetProperty(mAU, kSNProperty_FactoryPresets, kSNScope_Global, 0, &presets, &size);
    // The array comes with a reference that the caller must release; adopt takes it over without
    // adding another. On failure the pointer is not used at all, and an index past the end is
    // ignored further down without a log entry.
    UXRef<UXArray> owned = status == kSNNoErr ? UXRef<UXArray>::adopt(presets) : UXRef<UXArray>();
    if (status != kSNNoErr || !owned) {
        UXLog("unable to get presets %d", static_cast<int>(status));
        return;
    }
    if (index >= owned->count())
        return;
    // Each preset is expected as raw bytes of a SoundNodePreset. The length has to match exactly
    // before the copy, otherwise memcpy could read past the data or fill only part of the record.
    auto* data = dynamic_cast<UXData*>(owned->objectAtIndex(index));
    if (!data || data->length() != sizeof(SoundNodePreset))
        return;
    SoundNodePreset record;
    std::memcpy(&record, data->bytes(), sizeof record);
    const SNStatus set =
        SoundNodeSetProperty(mAU, kSNProperty_PresentPreset, kSNScope_Global, 0, &record, sizeof record);
    if (set != kSNNoErr)
        UXLog("unable to set preset %d: %d", static_cast<int>(index), static_cast<int>(set));
}

void SNAACConverterCustomView::setCustomFormat(UXObject* sender)
{
    auto* item = dynamic_cast<UXMenuItem*>(sender);
    if (!item)
        return;
    auto* settings = dynamic_cast<UXDictionary*>(item->representedObject());
    if (!settings)
        return;
    // The menu item holds the dictionary, and updatePopup may remove that item from the menu. The
    // extra reference keeps the values readable through all three writes.
    UXRef<UXDictionary> keep(settings);
    // A missing key, or one whose value is not a number, counts as 0.
    auto value = [&](const char* key) {
        const auto* number = settings->objectForKeyAs<UXNumber>(UXStr(key).get());
        return number ? number->floatValue() : 0.0f;
    };
    // The strategy is written before the rate or quality because it decides what that number
    // means. The first failed write ends the sequence, leaving the values already written in
    // place.
    if (!writeParameter(kAACFormatParameter, value(kFormatKey)))
        return;
    if (!writeParameter(kAACStrategyParameter, value(kStrategyKey)))
        return;
    writeParameter(kAACRateQualityParameter, value(kRateQualityKey));
}

bool SNAACConverterCustomView::isEncoderCadenzoPlus()
{
    // The same three values make updatePopup select item 0, so the two places must change
    // together. The comparison is exact, which suits settings stored as small whole numbers.
    return getFormat() == 0 && getStrategy() == 1 && getParameterValue(kAACRateQualityParameter) == 14;
}

bool SNAACConverterCustomView::isEncoderHighQuality()
{
    // These values match the test for kTagHighQuality in updatePopup and must stay in step with
    // it.
    return getFormat() == 1 && getStrategy() == 1 && getParameterValue(kAACRateQualityParameter) == 16;
}

UXRef<UXDictionary> SNAACConverterCustomView::settingsDictionary(float format, float strategy, float rateQuality) const
{
    // updatePopup looks for menu items by comparing dictionaries. Keys and number types must
    // therefore be the same for fixed items, custom entries and the settings searched for, which
    // is why they are all built here.
    return UXDictionary::dictionaryWithEntries({{UXStr(kFormatKey), UXNumber::numberWithFloat(format)},
                                                {UXStr(kStrategyKey), UXNumber::numberWithFloat(strategy)},
                                                {UXStr(kRateQualityKey), UXNumber::numberWithFloat(rateQuality)}});
}

void SNAACConverterCustomView::updatePopup()
{
    if (!encoderPopup || !mAU)
        return;
    float format = 0, strategy = 0, rateQuality = 0;
    // A failed read is reported and ends the update.
    if (!readParameter(kAACFormatParameter, &format) || !readParameter(kAACStrategyParameter, &strategy) ||
        !readParameter(kAACRateQualityParameter, &rateQuality))
        return;
    // The two settings tested directly have no dictionary attached in titleFixedItems, so the
    // search below is not relied on to find them; without these tests they could end up as extra
    // custom entries.
    if (format == 0 && strategy == 1 && rateQuality == 14) {
        encoderPopup->selectItemAtIndex(0);
        return;
    }
    if (format == 1 && strategy == 1 && rateQuality == 16) {
        encoderPopup->selectItemWithTag(kTagHighQuality);
        return;
    }
    UXRef<UXDictionary> settings = settingsDictionary(format, strategy, rateQuality);
    UXMenu* menu = encoderPopup->menu();
    // The dictionary searched for is built afresh, so the match depends on equal contents, not on
    // identity. It finds fixed items as well as custom entries added earlier, so returning to the
    // same settings adds no duplicate.
    if (const long found = menu->indexOfItemWithRepresentedObject(settings); found >= 0) {
        encoderPopup->selectItemAtIndex(found);
        return;
    }
    UXRef<UXString> title;
    // The strategy decides how the third number is shown: as a rate looked up in kBitRates, or as
    // the quality itself. Format 0, strategy 1 and an index whose entry is 96 give "AAC VBRC 96
    // Kbps" in the untranslated text.
    if (strategy != kAACStrategyVBR) {
        UXRef<UXString> rate = stringForBitRate(rateQuality);
        title = UXLocalizedStringWithFormat(AACLocalizedString(AACText("%@ %@ %@ Kbps"))->UTF8String().c_str(),
                                            stringForFormat(format).get(), stringForStrategy(strategy).get(), rate.get());
    } else {
        // A quality of 63.7 is shown as 63. Negative and non-finite values become 0 before the
        // cast, as -1 would turn into a huge unsigned number. Only the title is rounded; the
        // dictionary keeps the exact value.
        const long whole = truncated(rateQuality);
        UXRef<UXString> quality = UXLocalizedStringWithFormat("%u", static_cast<unsigned>(whole < 0 ? 0 : whole));
        title = UXLocalizedStringWithFormat(AACLocalizedString(AACText("%@ %@ Quality: %@"))->UTF8String().c_str(),
                                            stringForFormat(format).get(), stringForStrategy(strategy).get(),
                                            quality.get());
    }
    // A full menu gives up its next to last item before the new one goes in, so the list stops
    // growing and the last item keeps its place.
    if (encoderPopup->numberOfItems() >= kMaxPopupItems)
        encoderPopup->removeItemAtIndex(encoderPopup->numberOfItems() - 2);
    UXRef<UXMenuItem> entry = UXMenuItem::itemWithTitle(title->UTF8String());
    entry->setRepresentedObject(settings);
    entry->setTarget(this);
    entry->setActionName("setCustomFormat:");
    // Taken after the removal, so it reflects the current count. A menu shorter than the fixed
    // position gets the entry at its end. Newer entries push older ones down, towards the place
    // where items are removed.
    const size_t at = std::min(kCustomEntryIndex, menu->numberOfItems());
    menu->insertItem(entry, at);
    encoderPopup->selectItemAtIndex(static_cast<long>(at));
}

UXRef<UXString> SNAACConverterCustomView::getEncoderName() const
{
    return encoderPopup ? encoderPopup->titleOfSelectedItem() : UXRef<UXString>();
}

// --- monitoring and the test ---------------------------------------------------------------------

void SNAACConverterCustomView::monitorEncoder(bool encoder)
{
    // The property counts the other way round from the argument: true is sent as 0 for the encoded
    // signal, false as 1 for the source. The flag follows only when the unit accepts the value, so
    // it does not claim a switch that failed.
    uint32_t value = encoder ? 0 : 1;
    const SNStatus status = SoundNodeSetProperty(mAU, kAACMonitorSourceProperty, kSNScope_Global, 0, &value, sizeof value);
    if (status == kSNNoErr)
        monitoringEncoder = encoder;
    else
        UXLog("There was an error changing the source to monitor: %d", static_cast<int>(status));
}

void SNAACConverterCustomView::setPerformingListeningTest(bool performing)
{
    uint32_t value = performing ? 1 : 0;
    // If the unit refuses, flag and pop-up stay as they were, which keeps the editor in step with
    // the unit. Callers get no result and have to look at the state to know.
    if (SoundNodeSetProperty(mAU, kAACListeningTestProperty, kSNScope_Global, 0, &value, sizeof value) != kSNNoErr)
        return;
    mIsPerformingListeningTest = performing;
    if (encoderPopup)
        encoderPopup->setEnabled(!performing);
}

uint32_t SNAACConverterCustomView::getNumChannelsFromSoundNode()
{
    SoundNodeStreamFormat format{};
    uint32_t size = sizeof format;
    // Zero means that there is no unit or that its output format could not be read;
    // isSourceClipped then looks at the left channel alone.
    if (!mAU || SoundNodeGetProperty(mAU, kSNProperty_StreamFormat, kSNScope_Output, 0, &format, &size) != kSNNoErr)
        return 0;
    return format.mChannelsPerFrame;
}

uint32_t SNAACConverterCustomView::readUInt32Property(uint32_t propertyID)
{
    uint32_t value = 0;
    uint32_t size = sizeof value;
    // Failure gives 0, which callers read as "encoder monitored" and "no test running". These are
    // the defaults for an editor without a unit.
    if (!mAU || SoundNodeGetProperty(mAU, propertyID, kSNScope_Global, 0, &value, &size) != kSNNoErr)
        return 0;
    return value;
}

// --- statistics ----------------------------------------------------------------------------------

void SNAACConverterCustomView::getPeakStats(SNAACPeakStats* stats)
{
    if (!stats)
        return;
    uint32_t size = sizeof *stats;
    // A missing unit takes the same path as a failed query: the status is logged and the record is
    // replaced as a whole, so the caller does not see partly filled statistics.
    const SNStatus status = mAU ? SoundNodeGetProperty(mAU, kAACPeakStatsProperty, kSNScope_Global, 0, stats, &size)
                                : kSNErr_InvalidUnit;
    if (status != kSNNoErr) {
        UXLog("error getting peak stats: %d", static_cast<int>(status));
        *stats = SNAACPeakStats::floor();
    }
}

void SNAACConverterCustomView::isSourceClipped(bool* sourceClipped, bool* encodedClipped)
{
    SNAACPeakStats stats;
    getPeakStats(&stats);
    auto clipped = [](const SNAACChannelPeakStats& record) {
        // Either kind of clipping is enough: samples counted as clipped, or clips found between
        // samples.
        return record.clippedSamples > 0 || record.interSampleClips > 0;
    };
    // The right-hand records count only with two or more channels, so whatever a mono unit leaves
    // there cannot report a clip. Both results come from a single query and describe the same
    // moment, and either pointer may be null.
    const bool stereo = mNumChannels >= 2;
    if (sourceClipped)
        *sourceClipped = clipped(stats.sourceLeft) || (stereo && clipped(stats.sourceRight));
    if (encodedClipped)
        *encodedClipped = clipped(stats.encodedLeft) || (stereo && clipped(stats.encodedRight));
}

void SNAACConverterCustomView::resetClippingAndPeaks()
{
    uint32_t one = 1;
    // The displays are not reset here. The unit's event for this property makes priv_eventListener
    // post the notification for that.
    const SNStatus status = mAU ? SoundNodeSetProperty(mAU, kAACResetStatsProperty, kSNScope_Global, 0, &one, sizeof one)
                                : kSNErr_InvalidUnit;
    if (status != kSNNoErr)
        UXLog("Unable to reset clipping and peak data- error from SN: %d", static_cast<int>(status));
}

// --- tabs ----------------------------------------------------------------------------------------

AACEncodingViewTabController* SNAACConverterCustomView::controllerForTabAtIndex(int index) const
{
    // The order of the tabs in the layout is fixed by these numbers, and setFrameSize also selects
    // the listening test as tab 1. Other indexes, including a negative one for no selection, give
    // null, so callers must test the result.
    if (index == 0)
        return auditionController.get();
    if (index == 1)
        return listeningTestController.get();
    return nullptr;
}

bool SNAACConverterCustomView::tabViewShouldSelectTabViewItem(UXTabView*, UXTabViewItem* item)
{
    // During a test the change is refused for now. The alert gets the wanted item, and
    // testAlertSheetDidEnd selects it if the user chooses to stop.
    if (!mIsPerformingListeningTest)
        return true;
    showEndTestAlert(item);
    return false;
}

void SNAACConverterCustomView::tabViewWillSelectTabViewItem(UXTabView* view, UXTabViewItem* item)
{
    // Selecting the current tab again must not clean up and prepare the same controller in the
    // middle of its work.
    if (!view || item == view->selectedTabViewItem())
        return;
    // The selection has not changed yet, so the selected index still names the tab being left. Its
    // controller is cleaned up before the next one is prepared, so the two are not active
    // together.
    if (AACEncodingViewTabController* current = controllerForTabAtIndex(view->indexOfSelectedTabViewItem()))
        current->cleanup();
    if (AACEncodingViewTabController* next = controllerForTabAtIndex(view->indexOfTabViewItem(item)))
        next->prepare();
}

void SNAACConverterCustomView::showEndTestAlert(UXTabViewItem* item)
{
    UXWindow* docWindow = settingsButton ? settingsButton->window() : window();
    // "Stop" is the alternate button, which is the return code tested in testAlertSheetDidEnd;
    // swapping the buttons here would reverse the answer. The wanted tab travels as the context
    // pointer.
    UXBeginAlertSheet(nullptr, AACLocalizedString("Resume").get(), AACLocalizedString("Stop").get(), nullptr, docWindow,
                      this, &SNAACConverterCustomView::testAlertSheetDidEnd, item,
                      AACLocalizedString(
                          "You are currently performing a listening test. Would you like to stop the test?")
                          .get());
}

void SNAACConverterCustomView::testAlertSheetDidEnd(UXWindow* sheet, long returnCode, void* contextInfo)
{
    if (returnCode != UXAlertAlternateReturn)
        return; // "Resume"
    // Ending the test and selecting a tab run code of other objects, which might drop the last
    // reference to the view.
    UXRef<SNAACConverterCustomView> keep(this);
    if (listeningTestController)
        listeningTestController->endTest(sheet);
    // The context is one of the tab view's items, unless the items changed meanwhile.
    if (!tabView)
        return;
    // The test is ended before this point, because tabViewShouldSelectTabViewItem refuses changes
    // and shows the alert again while one runs. The context pointer is only compared, never
    // dereferenced, so an item that has since been removed simply finds no match.
    for (int i = 0; i < tabView->numberOfTabViewItems(); ++i)
        if (static_cast<void*>(tabView->tabViewItemAtIndex(i)) == contextInfo) {
            tabView->selectTabViewItemAtIndex(i);
            return;
        }
}

// --- size ----------------------------------------------------------------------------------------

void SNAACConverterCustomView::changeHeight(double height)
{
    // The flag marks the resize as the editor's own. Without it, setFrameSize would treat the
    // height as a request from outside and might ignore it.
    allowSizeChange = true;
    setFrameSize(UXMakeSize(frame().size.width, height));
    allowSizeChange = false;
}

void SNAACConverterCustomView::setFrameSize(UXSize size)
{
    // Only sizes set with the flag raised are applied as given. Others serve as a hint to which
    // state the editor should take: the test's exact height opens that tab, a height above the
    // collapsed one expands the audition tab, and anything else is ignored.
    if (allowSizeChange) {
        UXView::setFrameSize(size);
        return;
    }
    if (size.height == kAACListeningTestHeight) {
        UXRef<SNAACConverterCustomView> keep(this);
        // The tab is selected first and the size applied afterwards, so the test's height is the
        // last one set even if the tab change resizes the view as well.
        if (tabView)
            tabView->selectTabViewItemAtIndex(1);
        allowSizeChange = true;
        UXView::setFrameSize(UXMakeSize(size.width, kAACListeningTestHeight));
        allowSizeChange = false;
    } else if (size.height > kAACCollapsedHeight) {
        // The expansion is queued rather than run inside this resize, and the call does not wait
        // for it. The reference captured by the block keeps the controller alive until then.
        UXRef<AACEncodingViewAuditionController> controller = auditionController;
        if (controller)
            UXRunLoop::performOnMainThread(controller.get(), [controller] { controller->expand(); }, false);
    }
}

// --- sheets and help -----------------------------------------------------------------------------

void SNAACConverterCustomView::showSettings(UXObject*)
{
    if (!keyController || !keyController->settingsSheet())
        return;
    keyController->setOwner(this);
    UXWindow* docWindow = settingsButton ? settingsButton->window() : window();
    UXApplication::sharedApplication()->beginSheet(keyController->settingsSheet(), docWindow, keyController.get(),
                                                   &AACEncodingViewKeyController::settingsSheetDidEnd, nullptr);
}

void SNAACConverterCustomView::setCustomEncoder(UXObject*)
{
    if (!settingsController || !settingsController->settingsSheet())
        return;
    settingsController->setOwner(this);
    // While this is set, parameter events go to the sheet's updateUI instead of updatePopup.
    // Values tried out in the sheet therefore add no custom entries to the menu.
    mIsCustomConfigurationSheetOpen = true;
    UXWindow* docWindow = settingsButton ? settingsButton->window() : window();
    UXApplication::sharedApplication()->beginSheet(settingsController->settingsSheet(), docWindow,
                                                   settingsController.get(),
                                                   &AACEncodingViewSettingsController::settingsSheetDidEnd, this);
}

// This only changes where later events go. The pop-up is not refreshed here, so settings changed
// while the sheet was open show once updatePopup runs again.
void SNAACConverterCustomView::configSheetDidClose() { mIsCustomConfigurationSheetOpen = false; }

void SNAACConverterCustomView::showHelp(UXObject* sender)
{
    auto* view = dynamic_cast<UXView*>(sender);
    if (!view)
        return;
    // The sender's tag picks the page, so each help button needs its tag set in the layout.
    // Senders that are not views, and views with other tags, do nothing.
    if (view->tag() == kHelpTagAudition)
        UXHelpManager::sharedHelpManager()->openHelpAnchor(kAuditionHelpAnchor);
    else if (view->tag() == kHelpTagListeningTest)
        UXHelpManager::sharedHelpManager()->openHelpAnchor(kListeningTestHelpAnchor);
}

// --- keys ----------------------------------------------------------------------------------------

void SNAACConverterCustomView::buildKeyBindings()
{
    // The keys are the labels returned by unicodeStringForKeyCode and must match them exactly. "1"
    // and "2" post a name for each of two uses, without regard to the visible tab, so it is up to
    // the observers to ignore what does not concern them.
    keyBindings = {
        {"1", {kAACMonitorSourceActionNotification, kAACListeningTestChooseAActionNotification}},
        {"2", {kAACMonitorEncodedActionNotification, kAACListeningTestChooseBActionNotification}},
        {"\u232B", {kAACClearClipActionNotification}},
        {"S", {kAACListeningTestMonitorSourceActionNotification}},
        {"A", {kAACMonitorAActionNotification}},
        {"B", {kAACMonitorBActionNotification}},
    };
}

void SNAACConverterCustomView::keyDown(UXEvent* event)
{
    if (!event)
        return;
    UXRef<SNAACConverterCustomView> keep(this);
    UXRef<UXEvent> keepEvent(event);
    // The lookup uses the key code alone, so modifier keys make no difference. Code 18 and keypad
    // code 83 both become "1" and post the same notifications.
    if (UXRef<UXString> label = unicodeStringForKeyCode(event->keyCode()))
        if (auto found = keyBindings.find(label->UTF8String()); found != keyBindings.end()) {
            const std::vector<std::string> names = found->second; // a handler may clear the table
            for (const std::string& name : names)
                UXNotificationCenter::defaultCenter()->postNotificationName(UXStr(name).get(), this);
        }
    // The event is passed on even when a binding was found, so the superclass sees each key press.
    UXView::keyDown(event);
}

UXRef<UXString> SNAACConverterCustomView::unicodeStringForKeyCode(uint16_t keyCode)
{
    static constexpr struct {
        uint16_t code;
        const char* label;
    } kLabels[] = {
        {0, "A"}, {1, "S"}, {2, "D"}, {3, "F"}, {4, "H"}, {5, "G"}, {6, "Z"}, {7, "X"}, {8, "C"}, {9, "V"},
        {11, "B"}, {12, "Q"}, {13, "W"}, {14, "E"}, {15, "R"}, {16, "Y"}, {17, "T"}, {31, "O"}, {32, "U"},
        {34, "I"}, {35, "P"}, {37, "L"}, {38, "J"}, {40, "K"}, {45, "N"}, {46, "M"},
        {18, "1"}, {19, "2"}, {20, "3"}, {21, "4"}, {22, "6"}, {23, "5"}, {25, "9"}, {26, "7"}, {28, "8"}, {29, "0"},
        {24, "="}, {27, "-"}, {30, "]"}, {33, "["}, {39, "'"}, {41, ";"}, {42, "\\"}, {43, ","}, {44, "/"},
        {47, "."}, {50, "`"},
        {65, "."}, {67, "*"}, {69, "+"}, {75, "/"}, {78, "-"}, {81, "="}, {82, "0"}, {83, "1"}, {84, "2"},
        {85, "3"}, {86, "4"}, {87, "5"}, {88, "6"}, {89, "7"}, {91, "8"}, {92, "9"},
        {49, "space"}, {53, "esc"},
        {36, "\u21A9"}, {48, "\u21E5"}, {51, "\u232B"}, {71, "\u2327"}, {76, "\u2324"}, {115, "\u2196"},
        {116, "\u21DE"}, {117, "\u2326"}, {119, "\u2198"}, {121, "\u21DF"}, {123, "\u21E0"}, {124, "\u21E2"},
        {125, "\u21E3"}, {126, "\u21E1"},
        {114, "?\u20DD"},
        {122, "\uF860F1"}, {120, "\uF860F2"}, {99, "\uF860F3"}, {118, "\uF860F4"}, {96, "\uF860F5"},
        {97, "\uF860F6"}, {98, "\uF860F7"}, {100, "\uF860F8"}, {101, "\uF860F9"}, {109, "\uF861F10"},
        {103, "\uF861F11"}, {111, "\uF861F12"}, {105, "\uF861F13"}, {107, "\uF861F14"}, {113, "\uF861F15"},
        {106, "\uF861F16"},
    };
    // Codes that are not in the table give null, which keyDown treats as a key without a binding.
    for (const auto& row : kLabels)
        if (row.code == keyCode)
            return UXStr(row.label);
    return nullptr;
}

// --- the listener --------------------------------------------------------------------------------

void SNAACConverterCustomView::priv_addListenerForParameter(uint32_t parameterID, uint32_t scope, uint32_t element)
{
    if (!mAU)
        return;
    // Created on first use and shared by all registrations of the unit. Events arrive on the run
    // loop of the calling thread, so setSN belongs on the thread that runs the interface. The
    // common modes let them through during tracking as well.
    if (!mAUEventListener &&
        SNEventListenerCreate(aacEventCallback, this, UXRunLoop::currentRunLoop(), UXRunLoopCommonModes(),
                              kNotificationInterval, kValueGranularity, &mAUEventListener) != kSNNoErr)
        mAUEventListener = nullptr;
    // If creation failed, the editor still reads and writes values but is not told about changes.
    if (!mAUEventListener)
        return;
    // No object: the view's own sets (with itself as sender) reach these registrations too.
    for (uint32_t type : {kSNEvent_BeginParameterChangeGesture, kSNEvent_EndParameterChangeGesture,
                          kSNEvent_ParameterValueChange}) {
        SoundNodeEvent event = SNMakeParameterEvent(type, mAU, parameterID, scope, element);
        SNEventListenerAddEventType(mAUEventListener, nullptr, &event);
    }
}

void SNAACConverterCustomView::registerProperty(uint32_t propertyID)
{
    // This does not create a listener itself, so a parameter must have been registered beforehand.
    if (!mAU || !mAUEventListener)
        return;
    SoundNodeEvent event = SNMakePropertyEvent(mAU, propertyID, kSNScope_Global, 0);
    SNEventListenerAddEventType(mAUEventListener, nullptr, &event);
}

void SNAACConverterCustomView::priv_removeListeners()
{
    // Disposing of the listener ends all its registrations at once, so they need not be removed
    // one by one. Clearing both pointers makes a second call harmless and lets a later setSN
    // create a new listener.
    if (mAUEventListener)
        SNListenerDispose(mAUEventListener);
    mAUEventListener = nullptr;
    mAU = nullptr;
}

void SNAACConverterCustomView::priv_eventListener(UXObject*, const SoundNodeEvent* event, float)
{
    if (!event)
        return;
    UXNotificationCenter* center = UXNotificationCenter::defaultCenter();
    if (event->mEventType == kSNEvent_ParameterValueChange) {
        const uint32_t id = event->mArgument.mParameter.mParameterID;
        // The delivered value is not used, because the pop-up's choice depends on all three
        // parameters together; updatePopup reads them again.
        if (id != kAACFormatParameter && id != kAACStrategyParameter && id != kAACRateQualityParameter)
            return;
        if (mIsCustomConfigurationSheetOpen) {
            if (settingsController)
                settingsController->updateUI();
        } else {
            updatePopup();
        }
        return;
    }
    // The begin and end events of a gesture are registered too, but they stop here without effect.
    if (event->mEventType != kSNEvent_PropertyChange)
        return;
    switch (event->mArgument.mProperty.mPropertyID) {
    case kAACListeningTestProperty:
        // The event names only the property, so its value is read from the unit. The flag is
        // updated before the notification goes out, so observers that ask the view get the new
        // state.
        mIsPerformingListeningTest = readUInt32Property(kAACListeningTestProperty) != 0;
        // A test started or ended elsewhere (another client, a host) locks the settings too.
        if (encoderPopup)
            encoderPopup->setEnabled(!mIsPerformingListeningTest);
        center->postNotificationName(UXStr(kAACListeningTestStateChangedNotification).get(), this);
        break;
    case kAACResetStatsProperty:
        // The view keeps no statistics of its own, so there is nothing to read again; observers
        // fetch new figures through getPeakStats.
        center->postNotificationName(UXStr(kAACResetStatsNotification).get(), this);
        break;
    case kAACMonitorSourceProperty:
        // Read again, so that a change made outside the editor shows on the audition tab.
        monitoringEncoder = readUInt32Property(kAACMonitorSourceProperty) == 0;
        center->postNotificationName(UXStr(kAACSourceSelectionChangedNotification).get(), this);
        break;
    default:
        break;
    }
}
