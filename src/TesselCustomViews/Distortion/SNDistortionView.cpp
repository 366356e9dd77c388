/*
 * Ties sixteen knobs and three pictures to the parameters of one unit, driven by tables indexed by
 * parameter ID and by group. An edited knob arrives in valueChanged, a dragged picture in
 * updateParameter, and both end in setParameter. In the other direction, priv_eventListener takes
 * the unit's value changes to the knob and the picture, and synchronizeUIWithParameterValues reads
 * all the values at once. prepareData must have given the knobs their tags before their edits can
 * be matched to parameters, and initializeView must have set the owner before the pictures can
 * report.
 */
#include "src/TesselCustomViews/Distortion/SNDistortionView.h"

#include "platform/base/UXAssertionHandler.h"
#include "platform/base/UXLocaleFormat.h"
#include "platform/graphics/UXColor.h"
#include "platform/resources/UXBundle.h"
#include "platform/soundnode/SNEventListener.h"
#include "platform/soundnode/SoundNode.h"
#include "src/controls/KMKnobDefaultStyle.h"
#include "src/utility/KMUnitParameter.h"

#include <array>

namespace {

constexpr const char* kSourceFile = "SNDistortionView";
constexpr const char* kStringTable = "CustomTesselView";
constexpr const char* kParameterStringTable = "SNParameters";

// Where a knob's label comes from: Name takes the parameter's own name from the unit, the others
// use a localized text, and Freq1 and Freq2 share one format that is filled with 1 or 2.
enum class Caption { Name, Mix, Balance, Freq1, Freq2 };
// These values index kGroupLooks and the local groups arrays below, so all of them must keep this
// order. kGroupCount is the array size and must stay last.
enum Group { kDelay, kRingMod, kDecimation, kOverdrive, kGlobal, kGroupCount };

enum class UnitTable { Editor, Parameters }; // the table a unit text comes from

// What the unit does not supply about a knob: the group that colours it, the source of its label,
// its unit text and its scale. The range is left out because it is read from the parameter info.
struct KnobEntry {
    Group group;
    Caption caption;
    const char* unitKey; // null: no unit text; otherwise a key marked with its table
    UnitTable unitTable;
    float logBase; // 0: linear
};

// One row per parameter, by ID.
const std::array<KnobEntry, SNDistortionView::kParameterCount>& knobTable()
{
    // Bases for setLogBase. Any base above 0 makes the knob logarithmic in initializeView,
    // including the one below 1 that the rounding knob uses.
    constexpr float kLog125 = 1.25f;
    constexpr float kInverseSqrt2 = 0.70710677f;
    constexpr float kE = 2.7182817f;
    // The row number is the parameter ID: row 0 is the delay time, row 10 frequency 1 and row 12
    // the balance. A row put in or moved shifts the meaning of those after it. If rows were
    // missing at the end, the array would fill up with zeroed entries, which read as linear knobs
    // of the delay group without a unit text.
    static const std::array<KnobEntry, SNDistortionView::kParameterCount> table = {{
        {kDelay, Caption::Name, UXStringTableKey("msecs", kStringTable), UnitTable::Editor, kLog125},
        {kDelay, Caption::Name, nullptr, UnitTable::Editor, kLog125},
        {kDelay, Caption::Mix, UXStringTableKey("%", kParameterStringTable), UnitTable::Parameters, 0},
        {kDecimation, Caption::Name, UXStringTableKey("%", kParameterStringTable), UnitTable::Parameters, kLog125},
        {kDecimation, Caption::Name, UXStringTableKey("%", kParameterStringTable), UnitTable::Parameters, kInverseSqrt2},
        {kDecimation, Caption::Mix, UXStringTableKey("%", kParameterStringTable), UnitTable::Parameters, 0},
        {kOverdrive, Caption::Name, UXStringTableKey("Gain", kStringTable), UnitTable::Editor, 0},
        {kOverdrive, Caption::Name, UXStringTableKey("Gain", kStringTable), UnitTable::Editor, 0},
        {kOverdrive, Caption::Name, UXStringTableKey("Gain", kStringTable), UnitTable::Editor, 0},
        {kOverdrive, Caption::Mix, UXStringTableKey("%", kParameterStringTable), UnitTable::Parameters, 0},
        {kRingMod, Caption::Freq1, UXStringTableKey("Hz", kStringTable), UnitTable::Editor, kE},
        {kRingMod, Caption::Freq2, UXStringTableKey("Hz", kStringTable), UnitTable::Editor, kE},
        {kRingMod, Caption::Balance, UXStringTableKey("%", kParameterStringTable), UnitTable::Parameters, 0},
        {kRingMod, Caption::Mix, UXStringTableKey("%", kParameterStringTable), UnitTable::Parameters, 0},
        {kGlobal, Caption::Name, UXStringTableKey("dB", kStringTable), UnitTable::Editor, 0},
        {kGlobal, Caption::Name, UXStringTableKey("%", kParameterStringTable), UnitTable::Parameters, 0},
    }};
    return table;
}

// Listener registration runs by group with the ring modulator's frequencies first; binding,
// styling and synchronisation walk the knobs group by group as they are laid out.
constexpr uint32_t kRegistrationOrder[] = {0, 1, 2, 10, 11, 12, 13, 3, 4, 5, 6, 7, 8, 9, 14, 15};
// Each ID from 0 to 15 must appear once here, since an ID left out would get no tag, style, range
// or value. The balance (12) stands between the two frequencies (10 and 11). Parameter 0 must come
// before 1, because synchronizeUIWithParameterValues hands the delay time over when it reaches the
// decay.
constexpr uint32_t kKnobOrder[] = {0, 1, 2, 10, 12, 11, 13, 3, 4, 5, 6, 7, 8, 9, 14, 15};

// The title is a key for the string table, not the final text. titleColor goes to the group's
// caption, while fill and highlight go to each knob in the group.
struct GroupLook {
    const char* title;
    int32_t titlePosition;
    float titleColor[3], fill[3], highlight[3];
};

// Rows follow the Group enum, so kGroupLooks[kRingMod] is the second row.
constexpr GroupLook kGroupLooks[kGroupCount] = {
    {"DELAY", 1, {0.75f, 0.58f, 0.13f}, {0.75f, 0.58f, 0.13f}, {0.95f, 0.58f, 0.17f}},
    {"RING MOD", 1, {0.18f, 0.75f, 0.44f}, {0.18f, 0.75f, 0.44f}, {0.21f, 0.87f, 0.52f}},
    {"DECIMATION", 1, {0.51f, 0.67f, 0.79f}, {0.52f, 0.71f, 0.92f}, {0.51f, 0.76f, 1.0f}},
    {"OVERDRIVE", 1, {0.73f, 0.75f, 0.02f}, {0.73f, 0.75f, 0.02f}, {0.90f, 0.91f, 0.02f}},
    {"GLOBAL", 3, {0.35f, 0.28f, 0.83f}, {0.51f, 0.35f, 0.75f}, {0.68f, 0.47f, 1.0f}},
};

// The parameter is a reference to an array of exactly three floats, so a colour with a missing or
// extra component does not compile. The result is opaque.
UXRef<UXColor> color(const float (&rgb)[3])
{
    return UXColor::colorWithDeviceRed(rgb[0], rgb[1], rgb[2], 1.0);
}

} // namespace

// --- outlets ------------------------------------------------------------------------------------

KMKnobView* SNDistortionView::knobForParameter(uint32_t parameterID) const
{
    // Listed by parameter ID, which differs from the order of the members in the class: the
    // decimation knobs take 3 to 5 and the ring modulator starts at 10. An outlet that is not
    // connected gives null, just like an ID of 16 or more, so callers test the result.
    KMKnobView* const knobs[kParameterCount] = {
        delayKnob,      decayKnob,      delayMixKnob,    decimationKnob, roundingKnob, decimationMixKnob,
        linearGainKnob, squaredGainKnob, cubicGainKnob,  gainMixKnob,    freq1Knob,    freq2Knob,
        balanceKnob,    ringMixKnob,    clipGainKnob,    wetDryMixKnob};
    return parameterID < kParameterCount ? knobs[parameterID] : nullptr;
}

UXRef<UXString> SNDistortionView::localized(const char* key, const char* table) const
{
    UXBundle* bundle = UXBundle::bundleForClass(className());
    // Without a bundle the key itself becomes the shown text.
    return bundle ? bundle->localizedString(key, "", table) : UXStr(key);
}

// --- binding ------------------------------------------------------------------------------------

void SNDistortionView::prepareData()
{
    for (uint32_t id : kKnobOrder) {
        if (KMKnobView* knob = knobForParameter(id)) {
            knob->setControlOwner(this);
            // The tag is the ID plus one, so parameter 0 has tag 1 and a tag of 0 can mean an
            // unbound knob. valueChanged and the gesture methods subtract the one again.
            knob->setControlTag(static_cast<int64_t>(id) + 1);
            knob->setControllable(true);
        }
    }
}

void SNDistortionView::registerParameters()
{
    OrvaneSNCustomViewBase::registerParameters();
    // Scope and element are the same here as in the reads and in setParameter, so the events heard
    // concern the parameters that the knobs set.
    for (uint32_t id : kRegistrationOrder)
        priv_addListenerForParameter(id, kSNScope_Global, 0);
}

void SNDistortionView::synchronizeUIWithParameterValues()
{
    KMParameterGroupView* groups[kGroupCount] = {delayGroup, ringModGroup, decimationGroup, overdriveGroup,
                                                 globalGroup};
    for (int g = 0; g < kGroupCount; ++g)
        if (groups[g])
            groups[g]->setTitle(localized(kGroupLooks[g].title, kStringTable).get());

    // Carries the delay time from the turn of parameter 0 to that of parameter 1.
    float delayTime = 0;
    for (uint32_t id : kKnobOrder) {
        float value = 0;
        // A failed read ends the whole pass: the remaining knobs and the base's synchronisation at
        // the end are skipped as well.
        if (SoundNodeGetParameter(mSN, id, kSNScope_Global, 0, &value) != kSNNoErr) {
            UXAssertionHandler::currentHandler()->handleFailureInMethod(
                "synchronizeUIWithParameterValues", this, kSourceFile, __LINE__, "%s",
                "[SNDistortionView synchronizeUIWithParameterValues] (x.1)");
            return; // the knobs read so far keep their values
        }
        const KnobEntry& entry = knobTable()[id];
        // Supplies the range and the name for this ID; the value was read separately above.
        const KMUnitParameter parameter(mSN, id, kSNScope_Global, 0);
        if (KMKnobView* knob = knobForParameter(id)) {
            // The range first: setControlValue clamps to the knob's current range.
            knob->setMinValue(parameter.info.mMinValue);
            knob->setMaxValue(parameter.info.mMaxValue);
            knob->setControlValue(value);
            switch (entry.caption) {
            case Caption::Name:
                knob->setLabelString(parameter.name.get());
                break;
            case Caption::Mix:
                knob->setLabelString(localized("Mix", kStringTable).get());
                break;
            case Caption::Balance:
                knob->setLabelString(localized("Balance", kStringTable).get());
                break;
            case Caption::Freq1:
            case Caption::Freq2: {
                // The number is put in after the translation, so one table entry serves both
                // knobs, for example "Freq 1" and "Freq 2" where the text is not translated.
                UXRef<UXString> format = localized("Freq %d", kStringTable);
                knob->setLabelString(
                    UXLocalizedStringWithFormat(format->UTF8String().c_str(), entry.caption == Caption::Freq1 ? 1 : 2)
                        .get());
                break;
            }
            }
            // The key has to be looked up in the table it was marked with. The decay row has no
            // key, so that knob's unit label is left untouched.
            if (entry.unitKey)
                knob->setValueUnitLabel((entry.unitTable == UnitTable::Parameters
                                             ? localized(entry.unitKey, kParameterStringTable)
                                             : localized(entry.unitKey, kStringTable))
                                            .get());
        }
        if (id == SNDistortionDelayView::kDelayTimeParameter) {
            delayTime = value; // the echo picture takes both values after the decay
        } else if (id == SNDistortionDelayView::kDecayParameter) {
            if (delayView) {
                // kKnobOrder begins with 0 and 1, so delayTime already holds the value just read
                // from the unit.
                delayView->setDelayTime(delayTime);
                delayView->setDecayTime(value);
            }
        } else {
            // IDs that no picture shows, such as the mixes and gains, pass through without effect.
            updatePicture(id, value);
        }
    }
    OrvaneSNCustomViewBase::synchronizeUIWithParameterValues();
}

void SNDistortionView::initializeView()
{
    OrvaneSNCustomViewBase::initializeView();
    setNeedsRealtimeDrawing(false);
    setHasDetails(false);
    UXDictionary* style = defaultKnobStyleDictionary(KMDefaultKnobStyleEntries::Seven);
    knobBackgroundImage();
    for (uint32_t id : kKnobOrder) {
        KMKnobView* knob = knobForParameter(id);
        if (!knob)
            continue;
        const KnobEntry& entry = knobTable()[id];
        // The common style goes on first, so that the scale and the group colours set below have
        // the last word.
        knob->setKnobStyleFromDictionary(style);
        // A base of 0 marks a linear knob, and its scale settings are then not touched.
        if (entry.logBase > 0) {
            knob->setLogarithmic(true);
            knob->setLogBase(entry.logBase);
        }
        const GroupLook& look = kGroupLooks[entry.group];
        knob->setFillColor(color(look.fill).get());
        knob->setHighlightColor(color(look.highlight).get());
    }
    // The casts give the braced list a single element type, which the loop needs because the three
    // pictures are different classes. This view is a UXObject, so the pictures hold it weakly and
    // need no setOwner(nullptr) when it goes.
    for (SNDistortionSubViewBase* picture :
         {static_cast<SNDistortionSubViewBase*>(delayView.get()), static_cast<SNDistortionSubViewBase*>(ringModView.get()),
          static_cast<SNDistortionSubViewBase*>(decimationView.get())})
        if (picture)
            picture->setOwner(this);
    KMParameterGroupView* groups[kGroupCount] = {delayGroup, ringModGroup, decimationGroup, overdriveGroup,
                                                 globalGroup};
    for (int g = 0; g < kGroupCount; ++g) {
        if (!groups[g])
            continue;
        groups[g]->setTitlePosition(kGroupLooks[g].titlePosition);
        groups[g]->setTitleColor(color(kGroupLooks[g].titleColor).get());
    }
}

void SNDistortionView::cleanup()
{
    for (SNDistortionSubViewBase* picture :
         {static_cast<SNDistortionSubViewBase*>(delayView.get()), static_cast<SNDistortionSubViewBase*>(ringModView.get()),
          static_cast<SNDistortionSubViewBase*>(decimationView.get())})
        if (picture)
            picture->cleanup();
    OrvaneSNCustomViewBase::cleanup();
}

// --- events -------------------------------------------------------------------------------------

void SNDistortionView::updatePicture(uint32_t parameter, float value)
{
    // Parameters 3 and 4 are the decimation and its rounding, and 12 is the ring modulator's
    // balance. The other IDs without a case belong to knobs that have no picture.
    switch (parameter) {
    case SNDistortionDelayView::kDelayTimeParameter:
        if (delayView)
            delayView->setDelayTime(value);
        break;
    case SNDistortionDelayView::kDecayParameter:
        if (delayView)
            delayView->setDecayTime(value);
        break;
    case 3:
        if (decimationView)
            decimationView->setDecimation(value);
        break;
    case 4:
        if (decimationView)
            decimationView->setRounding(value);
        break;
    case SNDistortionRingModView::kFreq1Parameter:
        // A changed frequency comes back from the picture through this view's setFreq1. That only
        // moves the knob and sets nothing on the unit, so the exchange ends there.
        if (ringModView)
            ringModView->setFreq1(value);
        break;
    case SNDistortionRingModView::kFreq2Parameter:
        if (ringModView)
            ringModView->setFreq2(value);
        break;
    case 12:
        if (ringModView)
            ringModView->setBalance(value);
        break;
    default:
        break;
    }
}

void SNDistortionView::priv_eventListener(UXObject* object, const SoundNodeEvent* event, float value)
{
    if (event && event->mEventType == kSNEvent_ParameterValueChange) {
        const uint32_t id = event->mArgument.mParameter.mParameterID;
        // An ID outside the sixteen is not handled here and falls through to the base, as do a
        // null event and the other event types. A handled change returns without telling the base.
        if (id < kParameterCount) {
            if (KMKnobView* knob = knobForParameter(id))
                knob->setControlValue(value);
            updatePicture(id, value);
            return;
        }
    }
    OrvaneSNCustomViewBase::priv_eventListener(object, event, value);
}

// Passes a gesture on a parameter to the knob that stands for it; an unknown ID or an unconnected
// knob is ignored.
void SNDistortionView::handleBeginGesture(uint32_t parameterID)
{
    if (KMKnobView* knob = knobForParameter(parameterID))
        knob->beginGesture();
}

void SNDistortionView::handleEndGesture(uint32_t parameterID)
{
    if (KMKnobView* knob = knobForParameter(parameterID))
        knob->endGesture();
}

// --- setting the unit ---------------------------------------------------------------------------

void SNDistortionView::setParameter(uint32_t parameter, float value, UXObject* sender, const char* method)
{
    SoundNodeParameter address{mSN, parameter, kSNScope_Global, 0};
    // The sender names the source of the change: the knob for a knob edit, this view for a
    // picture. A failure is only reported, under the name of the calling method, and the control
    // keeps the value it shows.
    if (SNParameterSet(mSNEventListener, sender, &address, value, 0) != kSNNoErr)
        UXAssertionHandler::currentHandler()->handleFailureInMethod(
            method, this, kSourceFile, __LINE__, "[SNDistortionView param %d changed:] SNParameterSet()",
            static_cast<int>(parameter));
}

void SNDistortionView::postGesture(uint32_t parameter, uint32_t eventType, UXObject* sender)
{
    // A gesture event carries the parameter's address but no value; begin and end differ only in
    // the event type.
    SoundNodeEvent event = SNMakeParameterEvent(eventType, mSN, parameter, kSNScope_Global, 0);
    SNEventListenerNotify(mSNEventListener, sender, &event);
}

void SNDistortionView::valueChanged(KMSynthParameterControlBase* control)
{
    // The check also protects the unsigned conversion below, where a tag of 0 would turn into
    // parameter 4294967295.
    if (!control || control->controlTag() < 1)
        return; // an unbound knob stands for no parameter
    // Tag 11, for example, sets parameter 10, the first frequency. The control base is not known
    // to be a UXObject, so the sender is found by a run-time cast and is null if the control is
    // none.
    setParameter(static_cast<uint32_t>(control->controlTag() - 1), control->controlValue(),
                 dynamic_cast<UXObject*>(control), "valueChanged:");
}

void SNDistortionView::postBeginGestureForControl(KMSynthParameterControlBase* control)
{
    if (control && control->controlTag() >= 1)
        postGesture(static_cast<uint32_t>(control->controlTag() - 1), kSNEvent_BeginParameterChangeGesture,
                    dynamic_cast<UXObject*>(control));
}

void SNDistortionView::postEndGestureForControl(KMSynthParameterControlBase* control)
{
    if (control && control->controlTag() >= 1)
        postGesture(static_cast<uint32_t>(control->controlTag() - 1), kSNEvent_EndParameterChangeGesture,
                    dynamic_cast<UXObject*>(control));
}

void SNDistortionView::updateParameter(uint32_t parameter, float value)
{
    // This sets the unit only. The matching knob is moved by a separate call, such as
    // setDelayTime, from the picture.
    setParameter(parameter, value, this, "updateParameter:value:");
}

void SNDistortionView::beginGesture(uint32_t parameter)
{
    postGesture(parameter, kSNEvent_BeginParameterChangeGesture, this);
}

void SNDistortionView::endGesture(uint32_t parameter)
{
    postGesture(parameter, kSNEvent_EndParameterChangeGesture, this);
}

// The pictures move their knobs; a value pushed into a knob is not reported back to the unit.
void SNDistortionView::setDelayTime(float value)
{
    // The knob clamps to its current range, so a value beyond it shows as the nearest limit.
    if (delayKnob)
        delayKnob->setControlValue(value);
}

void SNDistortionView::setDecayTime(float value)
{
    if (decayKnob)
        decayKnob->setControlValue(value);
}

void SNDistortionView::setFreq1(float value)
{
    if (freq1Knob)
        freq1Knob->setControlValue(value);
}

void SNDistortionView::setFreq2(float value)
{
    if (freq2Knob)
        freq2Knob->setControlValue(value);
}
