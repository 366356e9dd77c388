/*
 * Binds three knobs, a meter and a peak history to a limiter unit. The unit keeps attack and
 * release in seconds while the knobs show milliseconds, so values are multiplied by 1000 on the
 * way in and divided on the way out. Knob changes go to the unit through valueChanged, and the
 * unit's changes return through priv_eventListener. Tags set in prepareData tie each knob to its
 * parameter and must be in place before a knob reports anything. Separately, doRealtimeDrawing
 * polls the limiting amounts for the meter and the history.
 */
#include "src/TesselCustomViews/Limiter/SNLimiterView.h"

#include "platform/base/UXAssertionHandler.h"
#include "platform/graphics/UXColor.h"
#include "platform/resources/UXBundle.h"
#include "platform/soundnode/SNEventListener.h"
#include "platform/soundnode/SoundNode.h"
#include "src/controls/KMKnobDefaultStyle.h"
#include "src/utility/KMUnitParameter.h"

#include <algorithm>

namespace {

constexpr const char* kSourceFile = "SNLimiterView";
constexpr const char* kStringTable = "CustomTesselView";
constexpr float kMillisecondsPerSecond = 1000;
constexpr double kAttackLogBase = 1.55;
constexpr double kReleaseLogBase = 1.5;

// Without a bundle the key itself is shown.
UXRef<UXString> localized(const char* key)
{
    UXBundle* bundle = UXBundle::bundleForClass(SNLimiterView::staticClassName());
    if (!bundle)
        return UXStr(key);
    return bundle->localizedString(key, {}, kStringTable);
}

// Range and caption of a knob from the unit's info, and its value when it was read, with values
// multiplied by `scale`.
void configureKnob(KMKnobView* knob, const KMUnitParameter& parameter, const float* value, float scale)
{
    if (!knob)
        return;
    // Limits and value take the same scale, or the knob would stand at the wrong place: 0.008 s
    // with scale 1000 shows as 8. A null value leaves the knob's current one.
    knob->setMinValue(parameter.info.mMinValue * scale);
    knob->setMaxValue(parameter.info.mMaxValue * scale);
    if (value)
        knob->setControlValue(*value * scale);
    knob->setLabelString(parameter.name.get());
}

} // namespace

// --- binding ----------------------------------------------------------------------------------------

void SNLimiterView::prepareData()
{
    // The order has to follow the parameter IDs, because the tag comes from the position.
    KMKnobView* knobs[] = {attackKnob.get(), releaseKnob.get(), preGainKnob.get()};
    for (int64_t i = 0; i < 3; ++i) {
        if (!knobs[i])
            continue;
        knobs[i]->setControlOwner(this);
        // The tag is the parameter ID plus one. The third knob gets 3, which valueChanged and
        // postGesture turn back into 2; they ignore tags below 1.
        knobs[i]->setControlTag(i + 1);
        knobs[i]->setControllable(true);
    }
    if (meter) {
        AxisSettings* axis = meter->axisSettings();
        axis->setMinValue(0);
        // doRealtimeDrawing multiplies the average by the same constant, so the two must stay in
        // step.
        axis->setMaxValue(kMeterScale);
        axis->setLogBase(0);
        axis->setGridLineCount(3);
        meter->setRightMargin(0);
        meter->setLeftMargin(0);
        meter->setBottomMargin(24);
        meter->setHorizontal(true);
        meter->setGraphBorderColor(UXColor::colorWithDeviceWhite(1.0, 0.5));
        meter->setNeedsDisplay(true);
    }
}

// Changes of these parameters then arrive in priv_eventListener. The limiting amounts get no
// listener here, as they are polled.
void SNLimiterView::registerParameters()
{
    SNChannelSpecificView::registerParameters();
    for (uint32_t id : {kAttackParameter, kReleaseParameter, kPreGainParameter})
        priv_addListenerForParameter(id, kSNScope_Global, 0);
}

void SNLimiterView::synchronizeUIWithParameterValues()
{
    // A value that cannot be read is reported and leaves its knob's value as it is; the other
    // knobs, the group and the base are brought up to date all the same.
    float values[3] = {};
    // Both arrays are indexed by parameter ID, so the three IDs must lie within 0 to 2.
    bool read[3] = {};
    for (uint32_t id : {kAttackParameter, kReleaseParameter, kPreGainParameter}) {
        read[id] = SoundNodeGetParameter(mSN, id, kSNScope_Global, 0, &values[id]) == kSNNoErr;
        if (!read[id])
            UXAssertionHandler::currentHandler()->handleFailureInMethod(
                "synchronizeUIWithParameterValues", this, kSourceFile, __LINE__, "%s",
                "[SNLimiterView synchronizeUIWithParameterValues] (x.1)");
    }
    // Null marks a failed read, which configureKnob takes as "keep the value"; range and caption
    // are still set.
    auto valueOf = [&](uint32_t id) { return read[id] ? &values[id] : nullptr; };

    if (groupView) {
        groupView->setTitle(localized("PEAK LIMITER").get());
        groupView->setTitlePosition(1);
        groupView->setTitleColor(UXColor::colorWithDeviceRed(0.5, 0.67, 0.79, 1.0));
    }
    // One record is reused: each assignment replaces the info and name that the next configureKnob
    // call reads.
    KMUnitParameter parameter(mSN, kAttackParameter, kSNScope_Global, 0);
    configureKnob(attackKnob, parameter, valueOf(kAttackParameter), kMillisecondsPerSecond);
    if (attackKnob)
        attackKnob->setValueUnitLabel(localized("ms").get());
    parameter = KMUnitParameter(mSN, kReleaseParameter, kSNScope_Global, 0);
    configureKnob(releaseKnob, parameter, valueOf(kReleaseParameter), kMillisecondsPerSecond);
    if (releaseKnob)
        releaseKnob->setValueUnitLabel(localized("ms").get());
    parameter = KMUnitParameter(mSN, kPreGainParameter, kSNScope_Global, 0);
    // Pre-gain is not a time, so it goes through unscaled; priv_eventListener and valueChanged
    // make the same exception.
    configureKnob(preGainKnob, parameter, valueOf(kPreGainParameter), 1);
    SNChannelSpecificView::synchronizeUIWithParameterValues();
}

void SNLimiterView::initializeView()
{
    SNChannelSpecificView::initializeView();
    // The meter and history depend on repeated calls of doRealtimeDrawing, as nothing else here
    // feeds them.
    setNeedsRealtimeDrawing(true);
    setHasDetails(false);
    UXDictionary* style = defaultKnobStyleDictionary(KMDefaultKnobStyleEntries::Nine);
    if (groupView)
        groupView->setDefaultKnobStyle(style);
    for (KMKnobView* knob : {attackKnob.get(), releaseKnob.get(), preGainKnob.get()})
        if (knob)
            knob->setKnobStyleFromDictionary(style);
    // Attack and release each get a logarithmic scale with its own base; pre-gain is left as the
    // style sets it.
    if (attackKnob) {
        attackKnob->setLogarithmic(true);
        attackKnob->setLogBase(kAttackLogBase);
    }
    if (releaseKnob) {
        releaseKnob->setLogarithmic(true);
        releaseKnob->setLogBase(kReleaseLogBase);
    }
}

// --- events -----------------------------------------------------------------------------------------

KMKnobView* SNLimiterView::knobForParameter(uint32_t parameterID) const
{
    // Null means either an unknown parameter or a knob that is not connected, and callers treat
    // both alike.
    switch (parameterID) {
    case kAttackParameter:
        return attackKnob.get();
    case kReleaseParameter:
        return releaseKnob.get();
    case kPreGainParameter:
        return preGainKnob.get();
    default:
        return nullptr;
    }
}

void SNLimiterView::priv_eventListener(UXObject* object, const SoundNodeEvent* event, float value)
{
    if (event && event->mEventType == kSNEvent_ParameterValueChange) {
        const uint32_t id = event->mArgument.mParameter.mParameterID;
        // A change with no knob to show it goes on to the base, as do null events and other event
        // types.
        if (KMKnobView* knob = knobForParameter(id)) {
            knob->setControlValue(id == kPreGainParameter ? value : value * kMillisecondsPerSecond);
            return;
        }
    }
    SNChannelSpecificView::priv_eventListener(object, event, value);
}

void SNLimiterView::handleBeginGesture(uint32_t parameterID)
{
    // Called with the parameter's ID, not the knob's tag, so nothing is subtracted here.
    if (KMKnobView* knob = knobForParameter(parameterID))
        knob->beginGesture();
}

void SNLimiterView::handleEndGesture(uint32_t parameterID)
{
    if (KMKnobView* knob = knobForParameter(parameterID))
        knob->endGesture();
}

// --- the knobs' owner -------------------------------------------------------------------------------

void SNLimiterView::valueChanged(KMSynthParameterControlBase* control)
{
    if (!control || control->controlTag() < 1)
        return;
    // Undoes the tag's offset. Attack and release then go back to seconds: a knob at 8 sends
    // 0.008.
    const auto id = static_cast<uint32_t>(control->controlTag() - 1);
    float value = control->controlValue();
    if (id != kPreGainParameter)
        value /= kMillisecondsPerSecond;
    SoundNodeParameter parameter{mSN, id, kSNScope_Global, 0};
    // The control is named as the sender. The dynamic_cast is needed because the parameter is
    // typed as the control base, and it yields null if the object is no UXObject. A refused change
    // is reported and the knob is not set back.
    if (SNParameterSet(mSNEventListener, dynamic_cast<UXObject*>(control), &parameter, value, 0) != kSNNoErr)
        UXAssertionHandler::currentHandler()->handleFailureInMethod(
            "valueChanged:", this, kSourceFile, __LINE__, "[SNLimiterView param %d changed:] SNParameterSet()",
            static_cast<int>(id));
}

void SNLimiterView::postGesture(KMSynthParameterControlBase* control, uint32_t eventType)
{
    if (!control || control->controlTag() < 1)
        return;
    // Same tag rule as in valueChanged, so a gesture and the changes within it name the same
    // parameter.
    const auto id = static_cast<uint32_t>(control->controlTag() - 1);
    SoundNodeEvent event = SNMakeParameterEvent(eventType, mSN, id, kSNScope_Global, 0);
    SNEventListenerNotify(mSNEventListener, dynamic_cast<UXObject*>(control), &event);
}

void SNLimiterView::postBeginGestureForControl(KMSynthParameterControlBase* control)
{
    postGesture(control, kSNEvent_BeginParameterChangeGesture);
}

void SNLimiterView::postEndGestureForControl(KMSynthParameterControlBase* control)
{
    postGesture(control, kSNEvent_EndParameterChangeGesture);
}

// --- metering ---------------------------------------------------------------------------------------

float SNLimiterView::limitAmount(uint32_t channel)
{
    // The channels' amounts have consecutive IDs: channel 1 is read from kLimitAmountParameter +
    // 1. A failed read is reported but does not end the method.
    const uint32_t id = kLimitAmountParameter + channel;
    float value = 0.0f;
    if (SoundNodeGetParameter(mSN, id, kSNScope_Global, 0, &value) != kSNNoErr)
        UXAssertionHandler::currentHandler()->handleFailureInMethod(
            "limitAmount:", this, kSourceFile, __LINE__, "[SNLimiterView limitAmount:] SoundNodeGetParameter(%d)",
            static_cast<int>(id));
    const SoundNodeParameter parameter{mSN, id, kSNScope_Global, 0};
    return SNParameterValueToLinear(value, &parameter);
}

void SNLimiterView::doRealtimeDrawing()
{
    // The cap keeps limitAmount within the IDs it may ask for.
    const uint32_t channels = std::min(numChannels(), kMaxMeteredChannels);
    float sum = 0;
    for (uint32_t c = 0; c < channels; ++c)
        sum += limitAmount(c);
    // Amounts of 0.2 and 0.4 on two channels average 0.3. With no channels the division is skipped
    // and the meter gets 0.
    const float average = channels == 0 ? 0.0f : sum / static_cast<float>(channels);
    if (meter)
        meter->setLevel(average * kMeterScale);
    // Passes that find loopIndex at 0, 1 or 2 collect the highest average, and the pass that finds
    // 3 hands it to the history. Averages of 0.1, 0.4 and 0.2 thus become one entry of 0.4, and
    // the history moves one step every four passes while the meter moves at each.
    if (loopIndex <= 2) {
        ++loopIndex;
        maxPeak = std::max(maxPeak, average);
    } else {
        if (peakGraph)
            peakGraph->addLevel(maxPeak);
        // Cleared even without a graph, so an old peak never carries over into the next round.
        maxPeak = 0;
        loopIndex = 0;
    }
}
