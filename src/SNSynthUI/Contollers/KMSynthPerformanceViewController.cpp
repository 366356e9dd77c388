/*
 * Runs the sampler's main panel: it binds knobs to parameters, follows unit events, polls voices
 * and meters, moves the keyboard, opens the editor area and imports instruments. awakeFromNib
 * collects the outlets, and makeReady(true) fills the views and starts the timers. Registration
 * gives each knob and five responders a key in the arbitrator; events come back by key through
 * setControlValue or propertyChangedForKey. Work put off to the main thread and timer callbacks
 * hold the controller weakly. Showing or hiding a part resizes the panel with its top edge fixed,
 * so the toggles, loadEditor and the saved-state code depend on the same frame arithmetic.
 */
#include "src/SNSynthUI/Contollers/KMSynthPerformanceViewController.h"

#include "platform/base/UXGeometry.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXNumber.h"
#include "platform/audiofile/UXSoundBank.h"
#include "platform/base/UXArray.h"
#include "platform/base/UXDictionary.h"
#include "platform/base/UXLog.h"
#include "platform/base/UXURL.h"
#include "platform/graphics/UXColor.h"
#include "platform/resources/UXBundle.h"
#include "platform/resources/UXLayoutLoader.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/runloop/UXRunLoop.h"
#include "platform/soundnode/SNSamplerRecords.h"
#include "platform/ui/UXAlert.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXMenu.h"
#include "platform/ui/UXMenuItem.h"
#include "platform/ui/UXOpenPanel.h"
#include "platform/ui/UXPopUpButton.h"
#include "platform/ui/UXTextField.h"
#include "platform/ui/UXWindow.h"
#include "src/DLSTesselUI/DLSHierarchicalPopupButton.h"
#include "src/DLSTesselUI/DLSPopupCell.h"
#include "src/SNSynthUI/Contollers/KMSynthEditorViewController.h"
#include "src/SNSynthUI/SNArbitrator.h"
#include "src/SNSynthUI/SNEventWrapper.h"
#include "src/SNSynthUI/SNParamInfoWrapper.h"
#include "src/SNSynthUI/Contollers/KMBankInfoWrapper.h"
#include "src/SNSynthUI/SNSynthUIUtilities.h"
#include "src/SNSynthUI/SNSynthZoneWrapper.h"
#include "src/SNSynthUI/controls/KMOutputMeterView.h"
#include "src/SNSynthUI/controls/KMSynthHeaderView.h"
#include "src/SNSynthUI/controls/KMSynthKeyboardView.h"
#include "src/SNSynthUI/controls/KMSynthMIDIIndicator.h"
#include "src/controls/KMKnobDefaultStyle.h"
#include "src/controls/KMKnobView.h"
#include "src/controls/KMParameterGroupView.h"
#include "src/controls/SNSynthLocalizable.h"
#include "src/utility/HostNeedsCompactLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr uint32_t kVolumeParameter = 900;
constexpr uint32_t kTuningParameter = 902;
constexpr uint32_t kPanParameter = 903;
constexpr uint32_t kNoteActivityParameter = 800;
constexpr uint32_t kMappingListProperty = 4106;
constexpr uint32_t kStreamFormatProperty = 8;
constexpr uint32_t kElementCountProperty = 11;
constexpr uint32_t kPresentPresetProperty = 36;
constexpr uint32_t kOutputScope = 2;
// All bits set. The output property uses it for no particular bus, and the voice maximum is
// compared with it as well, where it is shown as "-".
constexpr uint32_t kNoBus = 0xFFFFFFFF;
// Negative, as is the separator's tag, so that neither can match a bus item, whose tag is the bus
// index from 0 up.
constexpr int kDefaultItemTag = -1;
constexpr int kSeparatorTag = -2;
constexpr int kKeyboardItemTag = 1;
constexpr int kExpertItemTag = 2;
// Width sizable, top margin flexible: the editor strip stays on the panel's bottom edge.
constexpr uint32_t kBottomPinnedMask = 34;
// Width sizable, bottom margin flexible: the editor strip stays above the editor area's band.
constexpr uint32_t kTopPinnedMask = 10;
// The panel view's masks on compact-layout hosts: height sizable while the editor area is open.
constexpr uint32_t kCompactOpenMask = 30;
constexpr uint32_t kCompactClosedMask = 14;
constexpr int kEditorActionItemTag = 1;
constexpr double kKeyboardGap = 10;
constexpr double kGlobalKnobDiameter = 36;

const char* kVersionKey = "version number";
const char* kShowKeyboardKey = "show keyboard";
const char* kShowExpertKey = "show expert";
const char* kDisplayedEditorKey = "displayed editor";
const char* kViewSizeKey = "view size";

UXRef<UXString> text(const char* key)
{
    return SNSynthLocalizedString(KMSynthPerformanceViewController::staticClassName(), key);
}

// "not true" covers an absent entry and one that is no number.
bool isTrue(const UXDictionary* state, const char* key)
{
    const UXNumber* number = state->objectForKeyAs<UXNumber>(std::string_view(key));
    return number && number->boolValue();
}

// Leaked on purpose: the names live as long as the process.
UXString* constantString(const char* text) { return UXString::stringWithUTF8String(text).leak(); }

} // namespace

UXString* KMSynthNoteDownStateChangedNotification()
{
    static UXString* name = constantString("KMSynthNoteDownStateChangedNotification");
    return name;
}

UXString* KMSynthOutputConfigurationChangedNotification()
{
    static UXString* name = constantString("KMSynthOutputConfigurationChangedNotification");
    return name;
}

UXString* KMSynthPresetLoadedNotification()
{
    static UXString* name = constantString("KMSynthPresetLoadedNotification");
    return name;
}

UXString* KMSynthPerformanceParameterRemovedNotification()
{
    static UXString* name = constantString("KMSynthPerformanceParameterRemovedNotification");
    return name;
}

KMSynthPerformanceViewController::~KMSynthPerformanceViewController()
{
    UXNotificationCenter::defaultCenter()->removeObserver(this);
    // Blocks queued with this controller as target are withdrawn, along with the notifications
    // above, before the members go away.
    UXRunLoop::mainRunLoop()->cancelPerformsForTarget(this);
    stopTimers();
}

bool KMSynthPerformanceViewController::init()
{
    mShowKeyboard = true;
    mShowExpertControls = true;
    return super::init();
}

void KMSynthPerformanceViewController::setInstrumentPopup(DLSHierarchicalPopupButton* v) { mInstrumentPopup = v; }

void KMSynthPerformanceViewController::awakeFromNib()
{
    super::awakeFromNib();
    // Cleared first so that a second awakening does not list knobs twice. Outlets that are not
    // connected are left out, so the list closes up and its index need not equal the outlet's
    // position.
    mPerformanceKnobs.clear();
    for (UXWeak<KMKnobView>& knob : mPP)
        if (UXRef<KMKnobView> held = knob.lock())
            mPerformanceKnobs.push_back(held);
    // With false this stops right after the base's part; the views are filled later, when
    // makeReady(true) finds an arbitrator.
    makeReady(false);
    if (mInstrumentPopup) {
        mInstrumentPopup->pbInit();
        if (auto* cell = dynamic_cast<DLSPopupCell*>(mInstrumentPopup->cell()))
            cell->setFontSize(12);
    }
    // The menus' items reach this controller, which is not in any responder chain.
    for (UXWeak<UXPopUpButton>* button : {&mViewPopupButton, &mActionPopupButton})
        if (UXRef<UXPopUpButton> held = button->lock(); held && held->menu())
            for (size_t i = 0; i < held->numberOfItems(); ++i)
                if (UXMenuItem* item = held->itemAtIndex(i); item && item->hasAction())
                    item->setTarget(this);
}

void KMSynthPerformanceViewController::makeReady(bool ready)
{
    // The base runs first. The rest needs both a true argument and an arbitrator, and without
    // either no timer is started and no observer added.
    super::makeReady(ready);
    if (!ready)
        return;
    SNArbitrator* arb = arbitrator();
    if (!arb)
        return;

    if (UXRef<KMParameterGroupView> group = mPerformanceGroupView.lock()) {
        group->setTitle(text(SNSynthText("PERFORMANCE PARAMETERS")).get());
        group->setTitleColor(UXColor::colorWithDeviceRed(0.0, 0.59, 0.8, 1.0).get());
    }
    UXDictionary* style = defaultKnobStyleDictionary(KMDefaultKnobStyleEntries::Seven);
    if (UXRef<KMParameterGroupView> group = mGlobalGroupView.lock()) {
        group->setTitle(text(SNSynthText("GLOBAL")).get());
        group->setTitleColor(UXColor::colorWithDeviceRed(0.0, 0.62, 0.24, 1.0).get());
        group->setDefaultKnobStyle(style);
    }
    struct Global {
        UXWeak<KMKnobView>* knob;
        const char* label;
        const char* unit;
    };
    const Global globals[] = {{&mTuningKnob, SNSynthText("Tuning"), SNSynthText("Cents")},
                              {&mPanKnob, SNSynthText("Pan"), nullptr},
                              {&mVolumeKnob, SNSynthText("Volume"), SNSynthText("dB")}};
    for (const Global& g : globals)
        if (UXRef<KMKnobView> knob = g.knob->lock()) {
            knob->setKnobStyleFromDictionary(style);
            knob->setLabelString(text(g.label).get());
            // Pan has no unit, so whatever unit label its knob has is left alone here.
            if (g.unit)
                knob->setValueUnitLabel(text(g.unit).get());
            knob->setKnobDiameter(kGlobalKnobDiameter);
        }
    for (const UXRef<KMKnobView>& knob : mPerformanceKnobs)
        knob->setKnobStyleFromDictionary(style);

    UXRef<KMSynthKeyboardView> keyboard = mKeyboardView.lock();
    if (keyboard)
        keyboard->setArbitrator(arb);
    updateInstrumentName();
    updateButtonStates();

    // The channel count and the value array have to be set up before the meter timer starts,
    // because each tick walks them.
    resetMeterValues();
    if (UXRef<UXPopUpButton> popup = mOutputPopup.lock()) {
        configureOutputPopupButton(popup.get(), arb);
        selectOutputBus(popup.get(), arb);
    }
    // A second make-ready replaces the timers instead of adding to them.
    stopTimers();
    // The voice count is polled only while the expert controls are shown; ToggleExpertControls
    // starts and stops the same timer later.
    if (mShowExpertControls)
        startVoiceTimer();
    startMeterTimer();

    const uint32_t maxVoices = arb->maxVoiceCount();
    if (UXRef<UXTextField> field = mMaxVoicesField.lock())
        field->setStringValue(maxVoices == kNoBus ? std::string("-") : std::to_string(maxVoices));
    if (UXRef<UXTextField> field = mTransposeField.lock())
        field->setStringValue(std::to_string(arb->transpose()));

    placeKeyboard();

    // The flag keeps a second make-ready from adding the observer again. unregisterParameters and
    // cleanup clear it when they remove the observer. The arbitrator as object limits the
    // notifications to this sampler.
    if (!mObservingRemovals) {
        UXNotificationCenter::defaultCenter()->addObserver(
            this, &KMSynthPerformanceViewController::performanceParameterRemoved,
            KMSynthPerformanceParameterRemovedNotification(), arb);
        mObservingRemovals = true;
    }
    UXWeak<KMSynthPerformanceViewController> weak(this);
    // Put off until the current call has returned, when the view may have its window. Making the
    // window its own first responder leaves no text field in editing, so typed keys don't land in
    // one.
    UXRunLoop::performOnMainThread(
        this,
        [weak] {
            UXRef<KMSynthPerformanceViewController> self = weak.lock();
            UXView* view = self ? self->ownedView() : nullptr;
            if (UXWindow* window = view ? view->window() : nullptr)
                window->makeFirstResponder(window);
        },
        false);
}

void KMSynthPerformanceViewController::placeKeyboard()
{
    UXRef<KMSynthKeyboardView> keyboard = mKeyboardView.lock();
    if (!keyboard)
        return;
    // Centres C3 in the visible range. A view from note 36 to note 84 has a span of 48, so it is
    // to start 24 notes below C3.
    const int64_t span = keyboard->lastVisibleNote() - keyboard->startNote();
    int64_t start = noteNumberFromName("C3") - span / 2;
    // A start on a black key moves down by one, which reaches a white key, since no two black keys
    // are neighbours.
    if (!isWhiteKey(start))
        --start;
    // A very wide view could put the start below the lowest note, so it is held at 0.
    keyboard->setStartNote(std::max<int64_t>(start, 0));
    updateButtonStates();
}

// ---- registration ------------------------------------------------------------------------------

UXRef<UXString> KMSynthPerformanceViewController::registerKnob(KMKnobView* knob, uint32_t paramID)
{
    SNArbitrator* arb = arbitrator();
    if (!arb || !knob)
        return nullptr;
    UXRef<UXString> key = arb->registerHandler(this, UX::make<SNEventWrapper>(paramID).get());
    // The knob is mapped only under a key the arbitrator gave out. A null result tells
    // updatePerformanceKnobs that the knob stayed free.
    if (key)
        mapControl(knob, key.get());
    return key;
}

void KMSynthPerformanceViewController::registerParameters()
{
    SNArbitrator* arb = arbitrator();
    if (!arb)
        return;
    registerKnob(mVolumeKnob.lock().get(), kVolumeParameter);
    registerKnob(mPanKnob.lock().get(), kPanParameter);
    registerKnob(mTuningKnob.lock().get(), kTuningParameter);
    // Mappings beyond the number of knobs get no control on the panel, though they remain in the
    // unit.
    const uint32_t count = std::min<uint32_t>(arb->numParameterMappings(), kPerformanceKnobCount);
    for (uint32_t i = 0; i < count && i < mPerformanceKnobs.size(); ++i)
        registerKnob(mPerformanceKnobs[i].get(), arb->paramIDOfParameterMappingAtIndex(i));

    // The order matters: setControlValue recognises note activity by index 3 of the stored keys.
    // The other four are properties and arrive through propertyChangedForKey, which tells them
    // apart by event ID.
    const UXRef<SNEventWrapper> responders[5] = {
        UX::make<SNEventWrapper>(kMappingListProperty, 0u, 0u, false),
        UX::make<SNEventWrapper>(kStreamFormatProperty, kOutputScope, 0u, false),
        UX::make<SNEventWrapper>(kElementCountProperty, kOutputScope, 0u, false),
        UX::make<SNEventWrapper>(kNoteActivityParameter),
        UX::make<SNEventWrapper>(kPresentPresetProperty, 0u, 0u, false)};
    for (int i = 0; i < 5; ++i) {
        // The keys are kept because unregisterParameters needs the same ones to unmap and remove
        // these handlers; a null key marks a responder that was not filed.
        mResponderKeys[i] = arb->registerHandler(this, responders[i].get());
        if (mResponderKeys[i])
            mapResponder(this, mResponderKeys[i].get());
    }
}

void KMSynthPerformanceViewController::unregisterControl(KMKnobView* knob)
{
    if (!knob)
        return;
    if (UXString* key = knob->controlKey()) {
        // The knob's key is held for the length of both steps, since the pointer comes from the
        // knob and unmapping may release the string.
        UXRef<UXString> held(key);
        if (SNArbitrator* arb = arbitrator())
            arb->removeHandler(this, held.get());
        unmapControl(knob);
    }
}

void KMSynthPerformanceViewController::unregisterParameters()
{
    UXNotificationCenter::defaultCenter()->removeObserver(this);
    // Every observation of this controller was just removed, so the flag is cleared to let the
    // next makeReady add its observer again.
    mObservingRemovals = false;
    for (UXWeak<KMKnobView>* knob : {&mTuningKnob, &mPanKnob, &mVolumeKnob})
        unregisterControl(knob->lock().get());
    for (const UXRef<KMKnobView>& knob : mPerformanceKnobs)
        unregisterControl(knob.get());
    SNArbitrator* arb = arbitrator();
    for (UXRef<UXString>& key : mResponderKeys) {
        if (!key)
            continue;
        unmapResponder(this, key.get());
        if (arb)
            arb->removeHandler(this, key.get());
        // Forgetting the key makes a second call harmless and stops setControlValue from matching
        // a handler that is gone.
        key = nullptr;
    }
}

// ---- synchronizing -----------------------------------------------------------------------------

void KMSynthPerformanceViewController::synchronizeParameterInfo(SNParamInfoWrapper* info, KMKnobView* knob,
                                                                bool changeLabel)
{
    SNArbitrator* arb = arbitrator();
    if (!info || !knob || !arb)
        return;
    const float lo = info->minValue(), hi = info->maxValue();
    // A range given from high to low is shown as an inverted knob. A minimum of 100 and a maximum
    // of 0 become an inverted range from 0 to 100, so the knob itself sees ordered limits.
    knob->setIsInverted(hi < lo);
    knob->setMinValue(std::min(lo, hi));
    knob->setMaxValue(std::max(lo, hi));
    if (changeLabel)
        knob->setLabelString(info->labelString().get());
    knob->setValueUnitLabel(info->unitString().get());
    // The value is set last, after the range it has to be shown in. A knob without a key keeps its
    // old value.
    if (UXString* key = knob->controlKey())
        knob->setControlValue(arb->parameterValueForKey(key));
}

void KMSynthPerformanceViewController::synchronizeParameterInfo()
{
    SNArbitrator* arb = arbitrator();
    if (!arb)
        return;
    // Labels are left alone here, as makeReady gave these three knobs localized names; the
    // performance knobs below take theirs from the mapping.
    for (UXWeak<KMKnobView>* weak : {&mVolumeKnob, &mPanKnob, &mTuningKnob})
        if (UXRef<KMKnobView> knob = weak->lock(); knob && knob->controlKey())
            synchronizeParameterInfo(arb->paramInfoForKey(knob->controlKey()).get(), knob.get(), false);
    const uint32_t count = std::min<uint32_t>(arb->numParameterMappings(), kPerformanceKnobCount);
    for (uint32_t i = 0; i < count && i < mPerformanceKnobs.size(); ++i)
        if (KMKnobView* knob = mPerformanceKnobs[i].get(); knob->controlKey())
            synchronizeParameterInfo(arb->paramInfoForKey(knob->controlKey()).get(), knob, true);
}

void KMSynthPerformanceViewController::updatePerformanceKnobs()
{
    SNArbitrator* arb = arbitrator();
    // Every knob lets go first: unbinding one from a key another was just bound to would take
    // that key away from both.
    for (const UXRef<KMKnobView>& knob : mPerformanceKnobs)
        unregisterControl(knob.get());
    if (!arb)
        return;
    // With three mappings the first three knobs are bound again in the unit's order, and the rest
    // stay unbound after the release above.
    const uint32_t count = std::min<uint32_t>(arb->numParameterMappings(), kPerformanceKnobCount);
    uint32_t i = 0;
    for (const UXRef<KMKnobView>& knob : mPerformanceKnobs) {
        if (i >= count)
            break;
        UXRef<UXString> key = registerKnob(knob.get(), arb->paramIDOfParameterMappingAtIndex(i));
        if (!key)
            continue; // the same mapping is tried for the next knob
        synchronizeParameterInfo(arb->paramInfoForKey(key.get()).get(), knob.get(), true);
        // Counts mappings and not knobs: it moves on only after a successful binding, which is how
        // a knob that can't be registered gets passed over without losing a mapping.
        ++i;
    }
}

void KMSynthPerformanceViewController::performanceParameterRemoved(UXNotification*) { updatePerformanceKnobs(); }

void KMSynthPerformanceViewController::updateInstrumentName()
{
    UXRef<UXTextField> field = mPartNameField.lock();
    SNArbitrator* arb = arbitrator();
    if (!field || !arb)
        return;
    UXRef<UXString> name = arb->getPartName();
    // An empty or missing part name shows the localized default in the field only; it is not
    // written to the unit.
    field->setStringValue(name && name->length() ? name.get() : text(SNSynthText("Sampler Instrument")).get());
}

void KMSynthPerformanceViewController::resetUI()
{
    updateInstrumentName();
    if (SNArbitrator* arb = arbitrator())
        for (UXWeak<KMKnobView>* weak : {&mVolumeKnob, &mPanKnob, &mTuningKnob})
            if (UXRef<KMKnobView> knob = weak->lock(); knob && knob->controlKey())
                synchronizeParameterInfo(arb->paramInfoForKey(knob->controlKey()).get(), knob.get(), false);
    // Binds the performance knobs anew instead of only refreshing them, because another preset may
    // bring other mappings and other parameter IDs.
    updatePerformanceKnobs();
    // The open editor page shows data of the same unit, so it is refreshed too when there is an
    // editor with a page in it.
    if (mEditorController)
        if (UXRef<KMSynthEditorPageController> page(mEditorController->controller()); page)
            page->refreshUI();
}

// ---- events ------------------------------------------------------------------------------------

void KMSynthPerformanceViewController::setControlValue(float value, UXString* key)
{
    // Note activity has no control mapped to it, so it is caught here and drives the lamp and
    // keyboard; other keys go on to the base, which knows the mapped controls.
    if (key && mResponderKeys[3] && key->isEqual(mResponderKeys[3].get())) {
        updateVoiceCountIndicator(value);
        return;
    }
    super::setControlValue(value, key);
}

void KMSynthPerformanceViewController::propertyChangedForKey(UXString* key, float)
{
    // The key string is read back into an event so that the property ID can be compared. An
    // unreadable key, or one of a parameter, is ignored here.
    UXRef<SNEventWrapper> event = key ? SNEventWrapper::SNEventWrapperWithKeyString(key) : nullptr;
    if (!event || event->isParameter())
        return;
    switch (event->eventID()) {
    case kStreamFormatProperty:
    case kElementCountProperty: {
        // A change of the buses arrives as both properties: one reset and one post serve both.
        if (mOutputResetPending)
            break;
        // Set before the block is queued, so that the second of the two properties finds it and
        // leaves. The block clears it and the next change can queue again.
        mOutputResetPending = true;
        UXWeak<KMSynthPerformanceViewController> weak(this);
        UXRunLoop::performOnMainThread(
            this,
            [weak] {
                UXRef<KMSynthPerformanceViewController> self = weak.lock();
                if (!self)
                    return;
                // Cleared before the check for a ready view; after an early return with the flag
                // still set, no later change of the outputs would be handled.
                self->mOutputResetPending = false;
                if (!self->viewReady())
                    return;
                // The panel's own meters and pop-up are brought up to date before observers hear
                // of the change.
                self->resetOutputs();
                self->postNotification(KMSynthOutputConfigurationChangedNotification());
            },
            false);
        break;
    }
    case kPresentPresetProperty:
        // The panel is refreshed before the notification goes out, so observers that look at it
        // find the new preset.
        resetUI();
        postNotification(KMSynthPresetLoadedNotification());
        break;
    case kMappingListProperty:
        updatePerformanceKnobs();
        break;
    default:
        break;
    }
}

void KMSynthPerformanceViewController::postNotification(UXString* name)
{
    // The arbitrator is the notification's object, which lets an observer pick out the events of
    // one sampler when several are open.
    UXNotificationCenter::defaultCenter()->postNotificationName(name, arbitrator(), nullptr);
}

void KMSynthPerformanceViewController::updateVoiceCountIndicator(float value)
{
    // The value is used only as on or off for the lamp: above 0 lights it, 0 puts it out.
    if (UXRef<KMSynthMIDIIndicator> lamp = mIndicator.lock())
        lamp->setState(value > 0 ? 1 : 0);
    postNotification(KMSynthNoteDownStateChangedNotification());
    if (SNArbitrator* arb = arbitrator())
        if (UXRef<KMSynthKeyboardView> keyboard = mKeyboardView.lock())
            keyboard->setNotesDown(arb->activeVoices());
}

// ---- timers ------------------------------------------------------------------------------------

void KMSynthPerformanceViewController::startVoiceTimer()
{
    UXWeak<KMSynthPerformanceViewController> weak(this);
    // The callback holds the controller weakly, so the repeating timer does not keep it alive. A
    // tick that finds it gone ends the timer.
    periodicTimer = UXTimer::scheduledTimer(kVoiceInterval, true, nullptr, [weak](UXTimer* timer) {
        if (UXRef<KMSynthPerformanceViewController> self = weak.lock())
            self->updatePeriodicEvents(timer);
        else
            timer->invalidate();
    });
}

void KMSynthPerformanceViewController::startMeterTimer()
{
    UXWeak<KMSynthPerformanceViewController> weak(this);
    // Runs apart from the voice timer, because hiding the expert controls stops that one while the
    // meters go on.
    meterTimer = UXTimer::scheduledTimer(kMeterInterval, true, nullptr, [weak](UXTimer* timer) {
        if (UXRef<KMSynthPerformanceViewController> self = weak.lock())
            self->updateOutputMeters(timer);
        else
            timer->invalidate();
    });
}

void KMSynthPerformanceViewController::stopTimers()
{
    if (periodicTimer)
        periodicTimer->invalidate();
    if (meterTimer)
        meterTimer->invalidate();
    // Dropping the timers after invalidating them allows repeated calls and lets
    // ToggleExpertControls see from the null pointer that no voice timer runs.
    periodicTimer = nullptr;
    meterTimer = nullptr;
}

void KMSynthPerformanceViewController::updatePeriodicEvents(UXTimer*)
{
    SNArbitrator* arb = arbitrator();
    if (!arb)
        return;
    const uint32_t voices = arb->numVoices();
    // The field is written only when the count differs from the last one shown, which spares a
    // redraw at most ticks.
    if (voices == prevNumVoices)
        return;
    // No voices are shown as "-", not as 0.
    if (UXRef<UXTextField> field = mNumVoicesField.lock())
        field->setStringValue(voices ? std::to_string(voices) : std::string("-"));
    prevNumVoices = voices;
}

void KMSynthPerformanceViewController::updateOutputMeters(UXTimer*)
{
    SNArbitrator* arb = arbitrator();
    if (!arb)
        return;
    bool changed = false;
    // The loop is bounded by the array as well as the channel count, since cleanup empties the
    // array without resetting the count.
    for (uint32_t c = 0; c < mNumMeters && c < mMeterValues.size(); ++c) {
        // Maps levels from -120 to 20 onto 0 to 1: -120 gives 0, 0 gives 120/140 or about 0.86,
        // and 20 gives 1. Levels outside that span are not clamped here.
        const float position = (arb->outputLevelForChannelIndex(c) + 120.0f) / 140.0f;
        float& stored = mMeterValues[c];
        // A value that is not a number never equals anything, so it counts as a change and is
        // passed on to the meters at each tick while it lasts.
        if (std::isnan(position) || std::isnan(stored) || position != stored) {
            stored = position;
            changed = true;
        }
    }
    if (changed)
        if (UXRef<KMOutputMeterView> meters = mOutputMeters.lock(); meters && meters->numChannels() == mNumMeters)
            meters->setChannelValues(mMeterValues.data(), nullptr);
}

void KMSynthPerformanceViewController::resetMeterValues()
{
    SNArbitrator* arb = arbitrator();
    mNumMeters = arb ? arb->numOutputChannels() : 0;
    if (UXRef<KMOutputMeterView> meters = mOutputMeters.lock())
        meters->setNumChannels(mNumMeters);
    // The old values are discarded and each channel starts at 0, so the array fits the count that
    // the view was just given.
    mMeterValues.assign(mNumMeters, 0.0f);
}

void KMSynthPerformanceViewController::resetOutputs()
{
    // The timer is stopped while the channel count and array are replaced, then started afresh.
    if (meterTimer)
        meterTimer->invalidate();
    meterTimer = nullptr;
    resetMeterValues();
    startMeterTimer();
    if (SNArbitrator* arb = arbitrator())
        if (UXRef<UXPopUpButton> popup = mOutputPopup.lock()) {
            // The pop-up is emptied and filled again, so the selection has to be restored after
            // it.
            configureOutputPopupButton(popup.get(), arb);
            selectOutputBus(popup.get(), arb);
        }
}

void KMSynthPerformanceViewController::cleanup()
{
    UXNotificationCenter::defaultCenter()->removeObserver(this);
    mObservingRemovals = false;
    stopTimers();
    mMeterValues.clear();
    // Gives the meter memory back as far as the library allows. The knobs' keys are not touched
    // here; unregisterParameters deals with those.
    mMeterValues.shrink_to_fit();
}

// ---- output pop-up -----------------------------------------------------------------------------

void KMSynthPerformanceViewController::configureOutputPopupButton(UXPopUpButton* popup, SNArbitrator* arbitrator)
{
    if (!popup)
        return;
    popup->removeAllItems();
    UXMenu* menu = popup->menu();
    if (!menu)
        return;
    UXRef<UXMenuItem> fallback = UX::make<UXMenuItem>();
    fallback->setTitle(text(SNSynthText("Default")).get());
    fallback->setTag(kDefaultItemTag);
    // Item order is part of an agreement with selectOutputBus, which counts on one default item
    // and one separator ahead of the buses.
    menu->addItem(fallback.get());
    SNUnit* unit = arbitrator ? arbitrator->sn() : nullptr;
    const uint32_t buses = unit ? SNSynthUIUtilities::outputElementCountForSN(unit) : 0;
    // Without buses the menu holds the default item alone, with no separator after it.
    if (buses == 0)
        return;
    UXRef<UXMenuItem> separator = UXMenuItem::separatorItem();
    separator->setTag(kSeparatorTag);
    menu->addItem(separator.get());
    // Channels are numbered from 1 across all buses. Buses of 2, 1 and 2 channels are titled
    // "1-2", "3" and "4-5", as the number moves from 1 to 3 to 4.
    uint64_t first = 1;
    for (uint32_t b = 0; b < buses; ++b) {
        const uint32_t channels = SNSynthUIUtilities::outputChannelCountForSN(unit, b);
        char title[48];
        if (channels == 1)
            std::snprintf(title, sizeof title, "%llu", static_cast<unsigned long long>(first));
        else
            std::snprintf(title, sizeof title, "%llu-%llu", static_cast<unsigned long long>(first),
                          static_cast<unsigned long long>(first + 1));
        UXRef<UXMenuItem> item = UX::make<UXMenuItem>();
        item->setTitle(std::string_view(title));
        // The tag is the zero-based bus index that OutputBusChanged writes to the unit; the title
        // shows channels instead.
        item->setTag(static_cast<int>(b));
        menu->addItem(item.get());
        first += channels;
    }
}

void KMSynthPerformanceViewController::selectOutputBus(UXPopUpButton* popup, SNArbitrator* arbitrator)
{
    SNUnit* unit = arbitrator ? arbitrator->sn() : nullptr;
    if (!popup || !unit)
        return;
    const uint32_t bus =
        SNSynthUIUtilities::getIntegerPropertyForSN(unit, kSNSamplerProperty_Output, kSNSamplerScope_Part, 0);
    // The unit's no-bus value has its own item with a negative tag, so it is handled before the
    // value is compared as an index.
    if (bus == kNoBus) {
        popup->selectItemWithTag(kDefaultItemTag);
        return;
    }
    // Signed, so that a menu without buses (two fewer items than the minimum) counts every bus
    // as missing.
    if (static_cast<int64_t>(bus) > static_cast<int64_t>(popup->numberOfItems()) - 3) {
        // Four buses make six items, and 6 - 3 gives 3 as the last known index; a stored bus 4 is
        // therefore missing and is listed as "Bus 5 (Not connected)". The user thus sees the
        // setting the unit holds, and nothing is written to it.
        char title[160];
        std::snprintf(title, sizeof title, "%s %llu (%s)", text(SNSynthText("Bus"))->UTF8String().c_str(),
                      static_cast<unsigned long long>(bus) + 1, text(SNSynthText("Not connected"))->UTF8String().c_str());
        UXRef<UXMenuItem> item = UX::make<UXMenuItem>();
        item->setTitle(std::string_view(title));
        item->setTag(static_cast<int>(bus));
        // Appended at each call that finds the bus missing, which is why the callers run
        // configureOutputPopupButton first to empty the menu.
        popup->menu()->addItem(item.get());
        popup->selectItem(item.get());
        return;
    }
    popup->selectItemWithTag(static_cast<int>(bus));
}

// ---- keyboard ----------------------------------------------------------------------------------

void KMSynthPerformanceViewController::updateButtonStates()
{
    UXRef<KMSynthKeyboardView> keyboard = mKeyboardView.lock();
    if (!keyboard)
        return;
    if (UXRef<UXButton> left = mLeftKeyboardButton.lock())
        left->setEnabled(keyboard->startNote() > 0);
    // Note 127 is the highest MIDI note, so there is nothing further to the right once it is
    // visible.
    if (UXRef<UXButton> right = mRightKeyboardButton.lock())
        right->setEnabled(keyboard->lastVisibleNote() < 127);
}

void KMSynthPerformanceViewController::LeftKeyboardButtonPressed(UXObject*)
{
    UXRef<KMSynthKeyboardView> keyboard = mKeyboardView.lock();
    if (!keyboard || keyboard->startNote() == 0)
        return;
    const int64_t start = keyboard->startNote();
    // One octave down, stopped at the lowest note: a start of 19 goes to 7, and from 7 it goes to
    // 0.
    keyboard->setStartNote(start < 12 ? 0 : start - 12);
    updateButtonStates();
}

void KMSynthPerformanceViewController::RightKeyboardButtonPressed(UXObject*)
{
    UXRef<KMSynthKeyboardView> keyboard = mKeyboardView.lock();
    if (!keyboard)
        return;
    const int64_t last = keyboard->lastVisibleNote();
    if (last >= 127)
        return;
    // One octave up, or just as far as the end: with 120 as the last visible note, 132 would be
    // past 127, so the view moves by 7.
    keyboard->setStartNote(keyboard->startNote() + (last + 12 <= 127 ? 12 : 127 - last));
    updateButtonStates();
}

// ---- actions -----------------------------------------------------------------------------------

void KMSynthPerformanceViewController::HandlePanic(UXObject*)
{
    if (SNArbitrator* arb = arbitrator())
        arb->panic();
}

void KMSynthPerformanceViewController::MaxVoicesChanged(UXObject*)
{
    UXRef<UXTextField> field = mMaxVoicesField.lock();
    SNArbitrator* arb = arbitrator();
    if (!field || !arb)
        return;
    const std::string value = field->stringValue()->UTF8String();
    // "-" is the sign makeReady shows for the all-bits-set maximum, so leaving or typing it sends
    // that same value back.
    arb->setMaxVoiceCount(value == "-" ? kNoBus : static_cast<uint32_t>(field->intValue()));
}

void KMSynthPerformanceViewController::TransposeChanged(UXObject*)
{
    UXRef<UXTextField> field = mTransposeField.lock();
    if (SNArbitrator* arb = arbitrator(); field && arb)
        arb->setTranspose(field->intValue());
}

void KMSynthPerformanceViewController::OutputBusChanged(UXObject*)
{
    UXRef<UXPopUpButton> popup = mOutputPopup.lock();
    SNArbitrator* arb = arbitrator();
    UXMenuItem* item = popup ? popup->selectedItem() : nullptr;
    if (!item || !arb || !arb->sn())
        return;
    // The tag goes over as unsigned, so the default item's -1 becomes all bits set, the very value
    // that selectOutputBus turns back into the default item.
    SNSynthUIUtilities::setIntegerPropertyForSN(arb->sn(), kSNSamplerProperty_Output, kSNSamplerScope_Part, 0,
                                                static_cast<uint32_t>(item->tag()));
}

void KMSynthPerformanceViewController::InstrumentNameChanged(UXObject*)
{
    UXRef<UXTextField> field = mPartNameField.lock();
    if (SNArbitrator* arb = arbitrator(); field && arb)
        arb->setPartName(field->stringValue().get());
}

// ---- showing and hiding ------------------------------------------------------------------------

void KMSynthPerformanceViewController::setViewMenuItemTitle(int tag, const char* title)
{
    if (UXRef<UXPopUpButton> popup = mViewPopupButton.lock(); popup && popup->menu())
        if (UXMenuItem* item = popup->menu()->itemWithTag(tag))
            item->setTitle(text(title).get());
}

void KMSynthPerformanceViewController::setPanelFrameKeepingEditorStrip(UXRect frame)
{
    UXView* panel = ownedView();
    if (!panel)
        return;
    UXRef<UXView> strip = mEditorControlsView.lock();
    // The strip's own mask is saved and put back after the frame change, so that the pinning
    // affects this one resize and later ones follow the layout.
    const uint32_t mask = strip ? strip->autoresizingMask() : 0;
    if (strip)
        strip->setAutoresizingMask(kBottomPinnedMask);
    panel->setFrame(frame);
    if (strip)
        strip->setAutoresizingMask(mask);
}

void KMSynthPerformanceViewController::ToggleKeyboardView(UXObject*)
{
    UXRef<KMSynthKeyboardView> keyboard = mKeyboardView.lock();
    UXView* panel = ownedView();
    if (!keyboard || !panel)
        return;
    // The flag still tells the old state here and is turned over at the very end, after the frames
    // have changed.
    const bool hiding = mShowKeyboard;
    keyboard->setHidden(hiding);
    if (UXRef<UXButton> b = mLeftKeyboardButton.lock())
        b->setHidden(hiding);
    if (UXRef<UXButton> b = mRightKeyboardButton.lock())
        b->setHidden(hiding);
    setViewMenuItemTitle(kKeyboardItemTag, hiding ? SNSynthText("Show Keyboard") : SNSynthText("Hide Keyboard"));
    // Positive when hiding. A keyboard 80 high with the gap of 10 gives 90: the panel's origin
    // rises by 90 and its height falls by 90, so the top edge stays in place. Showing it again
    // uses -90 and reverses this.
    const double d = (keyboard->frame().size.height + kKeyboardGap) * (hiding ? 1 : -1);
    // The editor area gets the change with the opposite sign to the panel's height, before the
    // panel is resized; with no editor open this does nothing.
    growEditorArea(d);
    UXRect frame = panel->frame();
    setPanelFrameKeepingEditorStrip(
        UXMakeRect(frame.origin.x, frame.origin.y + d, frame.size.width, frame.size.height - d));
    mShowKeyboard = !hiding;
}

void KMSynthPerformanceViewController::ToggleExpertControls(UXObject*)
{
    UXView* panel = ownedView();
    if (!panel)
        return;
    const bool hiding = mShowExpertControls;
    if (UXRef<UXView> group = mExpertControlGroup.lock())
        group->setHidden(hiding);
    if (hiding) {
        // The field for the voice count is hidden with the group, so polling stops.
        if (periodicTimer)
            periodicTimer->invalidate();
        periodicTimer = nullptr;
    } else if (!periodicTimer && viewReady()) {
        // Before the view is ready no timer starts here; makeReady will start it from the flag set
        // below.
        startVoiceTimer();
    }
    setViewMenuItemTitle(kExpertItemTag,
                         hiding ? SNSynthText("Show Expert Controls") : SNSynthText("Hide Expert Controls"));
    // Positive when showing. The header's bottom edge moves down by this amount while its top
    // stays, and the views below it move down by as much to make room.
    const double e = hiding ? -kExpertStripHeight : kExpertStripHeight;
    if (UXRef<KMSynthHeaderView> header = mHeaderView.lock()) {
        UXRect f = header->frame();
        header->setFrame(UXMakeRect(f.origin.x, f.origin.y - e, f.size.width, f.size.height + e));
    }
    // Each view is held strongly while it is moved; an outlet that is not connected gives a null
    // entry and is skipped.
    UXRef<UXView> moved[] = {UXRef<UXView>(mGlobalGroupView.lock().get()),
                             UXRef<UXView>(mPerformanceGroupView.lock().get()),
                             UXRef<UXView>(mKeyboardView.lock().get()),
                             UXRef<UXView>(mLeftKeyboardButton.lock().get()),
                             UXRef<UXView>(mRightKeyboardButton.lock().get())};
    for (const UXRef<UXView>& view : moved)
        if (view) {
            UXRect f = view->frame();
            view->setFrameOrigin(UXMakePoint(f.origin.x, f.origin.y - e));
        }
    // The sign is turned because this value is positive for a growing panel, while
    // ToggleKeyboardView's is positive for a shrinking one.
    growEditorArea(-e);
    UXRect frame = panel->frame();
    setPanelFrameKeepingEditorStrip(
        UXMakeRect(frame.origin.x, frame.origin.y - e, frame.size.width, frame.size.height + e));
    mShowExpertControls = !hiding;
}

void KMSynthPerformanceViewController::expandToMinimumWidth()
{
    UXView* panel = ownedView();
    if (!panel)
        return;
    UXRect frame = panel->frame();
    // Only widens: a panel that is already wide enough keeps its size, and the height is kept in
    // both cases.
    if (frame.size.width < kMinimumWidth)
        panel->setFrameSize(UXMakeSize(kMinimumWidth, frame.size.height));
}

// ---- persistent view state ---------------------------------------------------------------------

UXRef<UXDictionary> KMSynthPerformanceViewController::customViewPersistentData() const
{
    UXRef<UXMutableDictionary> data = UXMutableDictionary::dictionary();
    data->setObjectForKey(UXNumber::numberWithFloat(1.0f).get(), UXStr(kVersionKey).get());
    data->setObjectForKey(UXNumber::numberWithBool(mShowKeyboard).get(), UXStr(kShowKeyboardKey).get());
    data->setObjectForKey(UXNumber::numberWithBool(mShowExpertControls).get(), UXStr(kShowExpertKey).get());
    // The page number is saved only when the editor is open and shows a known page; otherwise 0 is
    // stored, which updateInitialWindowState reads as a closed editor.
    const KMSynthEditorPage* shown =
        mShowEditor && mEditorController ? KMSynthEditorViewController::pageForController(mEditorController->controller())
                                         : nullptr;
    data->setObjectForKey(UXNumber::numberWithInt(shown ? static_cast<int>(shown->number) : 0).get(),
                          UXStr(kDisplayedEditorKey).get());
    // The whole frame is stored as text, with the height as it is now, including an open editor
    // area.
    const UXRect frame = ownedView() ? ownedView()->frame() : UXRect{};
    data->setObjectForKey(UXStringFromRect(frame).get(), UXStr(kViewSizeKey).get());
    return data;
}

void KMSynthPerformanceViewController::setCustomViewPersistentData(UXDictionary* data)
{
    if (!data)
        return;
    // The block takes this reference along, so the dictionary lives until the state is applied
    // even if the host releases its own.
    UXRef<UXDictionary> state(data);
    UXWeak<KMSynthPerformanceViewController> weak(this);
    // Applied in a later pass of the main thread, when the view may have been placed by the host;
    // if the controller is gone by then, nothing happens.
    UXRunLoop::performOnMainThread(
        this,
        [weak, state] {
            if (UXRef<KMSynthPerformanceViewController> self = weak.lock())
                self->updateInitialWindowState(state.get());
        },
        false);
}

void KMSynthPerformanceViewController::updateInitialWindowState(UXDictionary* state)
{
    UXView* panel = ownedView();
    if (!state || !panel)
        return;
    // Each toggle only where the saved state differs from the shown one, so restoring twice, or
    // after the user changed the panel, ends in the saved state.
    if (isTrue(state, kShowKeyboardKey) != mShowKeyboard)
        ToggleKeyboardView(this);
    if (isTrue(state, kShowExpertKey) != mShowExpertControls)
        ToggleExpertControls(this);
    // Read after the toggles, which change the frame. It serves as the fallback when no usable
    // size was saved.
    UXRect rect = panel->frame();
    if (const UXString* size = state->objectForKeyAs<UXString>(std::string_view(kViewSizeKey))) {
        UXRect parsed;
        // Only a finite rectangle with a non-negative size stands for a frame.
        if (UXRectFromString(size->UTF8String(), &parsed) && std::isfinite(parsed.origin.x) &&
            std::isfinite(parsed.origin.y) && std::isfinite(parsed.size.width) && std::isfinite(parsed.size.height) &&
            parsed.size.width >= 0 && parsed.size.height >= 0)
            rect = parsed;
    }
    if (const UXNumber* editor = state->objectForKeyAs<UXNumber>(std::string_view(kDisplayedEditorKey))) {
        // The numbers are those customViewPersistentData stores. An unknown number opens no page
        // and still lets the saved frame be applied.
        switch (editor->longLongValue()) {
        case 0:
            // The saved state has no editor, so a height above 275 is replaced by the closed
            // panel's height; a lower one is kept as saved.
            if (rect.size.height > 275)
                rect.size.height = kPanelHeightWithoutEditor;
            break;
        case 1:
            EditPerformanceParameters(this);
            break;
        case 2:
            EditInstrumentConnections(this);
            break;
        case 3:
            EditGroupsAndZones(this);
            break;
        default:
            break;
        }
    }
    // Set last because opening a page has already made the panel taller. The saved frame, which
    // includes the editor's height, replaces that result and is not added to it.
    panel->setFrame(rect);
}

// ---- editor area -------------------------------------------------------------------------------

void KMSynthPerformanceViewController::growEditorArea(double d)
{
    // Without an open editor there is no area to correct, so the toggles can call this
    // unconditionally.
    if (!mShowEditor || !mEditorController)
        return;
    if (UXView* area = mEditorController->ownedView()) {
        const UXSize size = area->frame().size;
        area->setFrameSize(UXMakeSize(size.width, size.height + d));
    }
}

void KMSynthPerformanceViewController::setCompactLayoutMask(uint32_t mask)
{
    // The host check is prepared right before it is asked. On other hosts the panel's mask stays
    // as the layout set it.
    primeHostNeedsCompactLayout();
    if (hostNeedsCompactLayout())
        if (UXView* panel = ownedView())
            panel->setAutoresizingMask(mask);
}

void KMSynthPerformanceViewController::loadEditor()
{
    // The container is made once for each opening and used again while pages change; ToggleEditor
    // drops it, so the next opening loads the layout anew.
    if (!mEditorController) {
        mEditorController = UX::make<KMSynthEditorViewController>();
        UXBundle* bundle = UXBundle::bundleForClass(mEditorController->className());
        if (!bundle || !UXLayoutLoader::loadLayoutNamed(KMSynthEditorViewController::kLayoutName, bundle,
                                                        mEditorController.get()))
            UXLog("%s", KMSynthEditorViewController::kUnableToLoadMessage);
        mEditorController->setPerformanceController(this);
    }
    UXView* panel = ownedView();
    // The panel grows only on the way from closed to open. Changing pages with the editor open
    // skips this, or each change would add the height again.
    if (!mShowEditor && panel) {
        UXRef<UXView> strip = mEditorControlsView.lock();
        const uint32_t mask = strip ? strip->autoresizingMask() : 0;
        // The strip has to keep its distance from the top while the panel grows at the bottom, so
        // it is pinned there for this resize and gets its mask back afterwards.
        if (strip)
            strip->setAutoresizingMask(kTopPinnedMask);
        UXRef<UXView> area(mEditorController->ownedView());
        const double h = area ? area->frame().size.height : 0;
        setCompactLayoutMask(kCompactOpenMask);
        mShowEditor = true;
        const UXRect frame = panel->frame();
        // Grows downwards: with an area 300 high, a panel at y 500 and 275 high moves to y 200
        // with a height of 575, and the top edge stays at 775.
        panel->setFrame(UXMakeRect(frame.origin.x, frame.origin.y - h, frame.size.width, frame.size.height + h));
        if (area) {
            // Fills the space just gained along the bottom edge, at the panel's present width,
            // before it becomes a subview.
            area->setFrame(UXMakeRect(0, 0, panel->frame().size.width, h));
            panel->addSubview(area.get());
        }
        if (strip)
            strip->setAutoresizingMask(mask);
    }
    if (UXRef<UXPopUpButton> popup = mActionPopupButton.lock(); popup && popup->menu())
        if (UXMenuItem* item = popup->menu()->itemWithTag(kEditorActionItemTag))
            item->setEnabled(true);
    mEditorController->makeReady(true);
}

void KMSynthPerformanceViewController::setDisclosure(bool open, UXObject* sender)
{
    // A disclosure button that sent the action is skipped, as the click has already changed its
    // state; when the action came from elsewhere the button is made to follow.
    if (UXRef<UXButton> disclosure = mEditorDisclosureButton.lock(); disclosure && disclosure.get() != sender)
        disclosure->setState(open ? UXOnState : UXOffState);
    if (UXRef<UXTextField> field = mEditorTextField.lock())
        field->setStringValue(text(open ? SNSynthText("Hide Editor") : SNSynthText("Show Editor")).get());
}

void KMSynthPerformanceViewController::setPageButtons(int64_t number)
{
    const std::pair<UXWeak<UXButton>*, int64_t> buttons[] = {
        {&mParametersButton, KMSynthEditorViewController::kPerformanceParametersPage},
        {&mConnectionsButton, KMSynthEditorViewController::kConnectionsPage},
        {&mGridButton, KMSynthEditorViewController::kGroupsAndZonesPage}};
    // At most the button of the given page is lit. ToggleEditor passes 0, which stands for no
    // page, to turn all three off.
    for (const auto& [button, page] : buttons)
        if (UXRef<UXButton> held = button->lock())
            held->setState(page == number ? UXOnState : UXOffState);
}

void KMSynthPerformanceViewController::ToggleEditor(UXObject* sender)
{
    UXView* panel = ownedView();
    if (!mShowEditor) {
        // Opens the page used last. A value that is neither of the two named pages leads to groups
        // and zones.
        switch (mLastEditor) {
        case KMSynthEditorViewController::kPerformanceParametersPage:
            EditPerformanceParameters(this);
            break;
        case KMSynthEditorViewController::kConnectionsPage:
            EditInstrumentConnections(this);
            break;
        default:
            EditGroupsAndZones(this);
            break;
        }
        setDisclosure(true, sender);
        return;
    }
    UXRef<UXView> strip = mEditorControlsView.lock();
    const uint32_t mask = strip ? strip->autoresizingMask() : 0;
    if (strip)
        strip->setAutoresizingMask(kTopPinnedMask);
    // Moved out of the member first, so the controller counts as having no editor during the
    // resize, while the local reference keeps the container and its view alive.
    UXRef<KMSynthEditorViewController> container = std::move(mEditorController);
    UXRef<UXView> area(container ? container->ownedView() : nullptr);
    const double h = area ? area->frame().size.height : 0;
    setCompactLayoutMask(kCompactClosedMask);
    if (panel) {
        const UXRect frame = panel->frame();
        // Undoes the growth made in loadEditor: with an area 300 high, y 200 and height 575 become
        // y 500 and height 275.
        panel->setFrame(UXMakeRect(frame.origin.x, frame.origin.y + h, frame.size.width, frame.size.height - h));
    }
    if (area)
        area->removeFromSuperview();
    // Released only after its view has left the panel, so the panel does not go on showing a view
    // whose controller is gone.
    container = nullptr;
    mShowEditor = false;
    setPageButtons(0);
    setDisclosure(false, sender);
    if (strip)
        strip->setAutoresizingMask(mask);
}

void KMSynthPerformanceViewController::editPage(int64_t number, UXObject* sender)
{
    // An unknown number leaves the panel as it is, with no editor opened and no page remembered.
    const KMSynthEditorPage* entry = KMSynthEditorViewController::pageForNumber(number);
    if (!entry)
        return;
    mLastEditor = number;
    // With this controller as sender the call comes from ToggleEditor or from restoring the state,
    // and ToggleEditor sets the disclosure itself with the real sender.
    if (sender != this)
        setDisclosure(true, nullptr);
    // The container must exist before the page is loaded, since the page is handed to it below.
    loadEditor();
    setPageButtons(number);
    if (UXRef<KMSynthEditorPageController> page = KMSynthEditorViewController::loadPage(*entry)) {
        // The page gets its arbitrator first, so its data is loaded by the time the container
        // receives it.
        page->setArbitrator(arbitrator());
        // Held here across the call: the container, or the sheet it waits behind, keeps the page.
        UXRef<KMSynthEditorViewController> container = mEditorController;
        container->setPageController(page.get());
    }
}

void KMSynthPerformanceViewController::EditPerformanceParameters(UXObject* sender)
{
    editPage(KMSynthEditorViewController::kPerformanceParametersPage, sender);
}

void KMSynthPerformanceViewController::EditInstrumentConnections(UXObject* sender)
{
    editPage(KMSynthEditorViewController::kConnectionsPage, sender);
}

void KMSynthPerformanceViewController::EditGroupsAndZones(UXObject* sender)
{
    editPage(KMSynthEditorViewController::kGroupsAndZonesPage, sender);
}

// ---- instrument import ----------------------------------------------------------------------------

namespace {

// The chooser's item for "no instrument".
constexpr const char* kNoInstrumentTitle = "-";

} // namespace

void KMSynthPerformanceViewController::LoadInstrumentFromDLSFile(UXObject*)
{
    // The accessory view carries the instrument chooser, which panelSelectionDidChange refills as
    // the user picks files in the panel.
    UXRef<UXURL> url = runImportPanel({"DLS", "dls", "SF2", "sf2"}, "Import Instrument from DLS File",
                                      mDlsAccessoryView.get());
    // Only an instrument of the file now selected counts: the refills and the run's start leave
    // "-", which has no wrapper, chosen until then.
    UXRef<KMBankInfoWrapper> instrument(
        mInstrumentPopup ? dynamic_cast<KMBankInfoWrapper*>(mInstrumentPopup->objectForSelectedItem()) : nullptr);
    SNArbitrator* arb = arbitrator();
    // Nothing is loaded after a cancel, without an arbitrator, or when "-" was left chosen because
    // the file had no readable instruments.
    if (!url || !instrument || !arb)
        return;
    UXRef<UXURL> load = SNSynthZoneWrapper::checkAndCopyFileToStandardLocation(url.get(), true);
    // The copy is preferred, and the chosen file itself is used when the copy step returns no
    // location. The bank and patch numbers come from the chosen instrument and tell the unit which
    // one to load.
    arb->setSampleDLSBankURL(load ? load.get() : url.get(), instrument->bankMSB(), instrument->bankLSB(),
                             instrument->patchNumber());
}

void KMSynthPerformanceViewController::LoadInstrumentFromKVBFile(UXObject*)
{
    UXRef<UXURL> url = runImportPanel({"KVB", "kvb"}, "Import Instrument from KVB File", nullptr);
    SNArbitrator* arb = arbitrator();
    if (!url || !arb)
        return;
    // Other failures are the arbitrator's log line (and the unit's) only.
    if (arb->setSampleKVBBankURL(url.get()) == kSNSamplerErr_FilePermission)
        showKVBPermissionAlert(url.get());
}

UXRef<UXURL> KMSynthPerformanceViewController::runImportPanel(std::vector<std::string> types, const char* title,
                                                             UXView* accessory)
{
    UXRef<UXOpenPanel> panel = UXOpenPanel::openPanel();
    if (!panel)
        return {};
    panel->setCanChooseFiles(true);
    panel->setCanChooseDirectories(false);
    panel->setAllowsMultipleSelection(false);
    panel->setAllowedFileTypes(std::move(types));
    panel->setAccessoryView(accessory);
    panel->setTitle(text(title).get());
    // While the panel runs, its selection changes arrive at this controller and refill the
    // instrument chooser.
    panel->setDelegate(this);
    // Resets the chooser before the run, so an instrument picked in an earlier import can't be
    // taken for a choice made in this one.
    chooseNoInstrument();
    const long code = panel->runModal();
    // The accessory view is this controller's and shows in the next bank panel again.
    panel->setDelegate(nullptr);
    panel->setAccessoryView(nullptr);
    // Any answer other than OK gives null, which both import actions take as a cancel.
    if (code != UXModalResponseOK)
        return {};
    UXRef<UXArray> urls = panel->URLs();
    // The panel allows a single file, so the first URL is the whole choice; an OK with no URL also
    // gives null.
    UXURL* first = urls && urls->count() > 0 ? urls->objectAtIndexAs<UXURL>(0) : nullptr;
    return UXRef<UXURL>(first);
}

void KMSynthPerformanceViewController::chooseNoInstrument()
{
    if (!mInstrumentPopup)
        return;
    // A pop-up's titles are unique: an earlier "-" moves to the end.
    mInstrumentPopup->addItemWithTitle(kNoInstrumentTitle);
    // Selecting through the pop-up's own handler also replaces the remembered leaf item, which
    // objectForSelectedItem is later asked about.
    if (UXMenuItem* item = mInstrumentPopup->itemWithTitle(kNoInstrumentTitle))
        mInstrumentPopup->_hierPopupSelected(item);
    // Disabled while there is nothing to choose; loadInstrumentListForDLSURL enables it again once
    // it has found an instrument.
    mInstrumentPopup->setEnabled(false);
}

void KMSynthPerformanceViewController::panelSelectionDidChange(UXSavePanel* panel)
{
    auto* open = dynamic_cast<UXOpenPanel*>(panel);
    UXRef<UXArray> urls = open ? open->URLs() : UXRef<UXArray>();
    // With no file selected, a null URL goes on and puts the chooser back to "-", so it does not
    // keep the instruments of the file selected before.
    loadInstrumentListForDLSURL(urls && urls->count() > 0 ? urls->objectAtIndexAs<UXURL>(0) : nullptr);
}

void KMSynthPerformanceViewController::loadInstrumentListForDLSURL(UXURL* url)
{
    DLSHierarchicalPopupButton* popup = mInstrumentPopup.get();
    if (!popup)
        return;
    // Removing the items drops the chosen leaf with them.
    popup->removeAllItems();
    // Kept disabled through the early returns below; only a list with at least one instrument
    // enables it.
    popup->setEnabled(false);
    if (!url) {
        chooseNoInstrument();
        return;
    }
    UXArray* found = nullptr;
    const UXAudioFileStatus status = UXSoundBankCopyInstrumentInfo(url, &found);
    if (status != kUXAudioFileNoErr) {
        UXLog("Error getting instrument info from sound bank %@: %d", url, int(status));
        chooseNoInstrument();
        return;
    }
    // The call hands over an array that the caller owns, so the reference is adopted without
    // another retain. This is reached only after a success status.
    UXRef<UXArray> instruments = UXRef<UXArray>::adopt(found);
    // Bank folder name -> bank name -> the bank's instruments, in the list's order.
    UXRef<UXMutableDictionary> tree = UXMutableDictionary::dictionary();
    UXRef<KMBankInfoWrapper> first;
    for (size_t i = 0; i < instruments->count(); ++i) {
        UXRef<KMBankInfoWrapper> wrapper = UX::make<KMBankInfoWrapper>(instruments->objectAtIndexAs<UXDictionary>(i));
        if (!wrapper)
            continue;
        UXRef<UXString> folderName = wrapper->bankMSBName(), bankName = wrapper->bankLSBName();
        // A folder or bank is made the first time its name turns up. Three instruments, two in
        // bank X and one in bank Y of folder F, give F holding X with two entries and Y with one.
        UXRef<UXMutableDictionary> folder(tree->objectForKeyAs<UXMutableDictionary>(folderName.get()));
        if (!folder) {
            folder = UXMutableDictionary::dictionary();
            tree->setObjectForKey(folder.get(), folderName.get());
        }
        UXRef<UXMutableArray> bank(folder->objectForKeyAs<UXMutableArray>(bankName.get()));
        if (!bank) {
            bank = UXMutableArray::array();
            folder->setObjectForKey(bank.get(), bankName.get());
        }
        bank->addObject(wrapper.get());
        // The first usable instrument in the file's order is remembered, because the dictionaries
        // don't promise to keep that order.
        if (!first)
            first = wrapper;
    }
    // Covers an empty list as well as one whose entries gave no wrapper.
    if (!first) {
        chooseNoInstrument();
        return;
    }
    popup->addHierarchicalItemsWithTitles(tree.get(), false);
    popup->setEnabled(true);
    // The preselected instrument is found by its description, so a user who just confirms the
    // panel imports the first one.
    popup->selectItemWithTitle(first->description()->UTF8String());
}

void KMSynthPerformanceViewController::showKVBPermissionAlert(UXURL* url)
{
    // The file's name goes in where the localized message has "%@".
    std::string message = text("kvbImportPermissionsErrorMessage: %@")->UTF8String();
    const std::string name = url->lastPathComponent();
    // The two characters of the placeholder are replaced by hand, since text() only looks the
    // string up and formats nothing. A translation without the placeholder is shown unchanged.
    if (const size_t at = message.find("%@"); at != std::string::npos)
        message.replace(at, 2, name);
    UXRef<UXAlert> alert = UX::make<UXAlert>();
    if (!alert)
        return;
    alert->setMessageText(message);
    alert->setInformativeText(text("kvbImportPermissionsInfoMessage").get());
    alert->addButtonWithTitle(text("OK").get());
    alert->runModal();
}
