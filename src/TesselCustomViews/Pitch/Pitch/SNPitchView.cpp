/*
 * Drives four knobs, two of which change meaning with the bound unit. prepareData looks for ID 0
 * in the unit's parameter list and keeps the answer in isTimePitch; listener registration,
 * synchronisation and the lookup from parameter to knob all branch on that flag, so prepareData
 * has to run before them. Synchronisation sets captions and ranges first, then reads the values
 * and moves the knobs.
 */
#include "src/TesselCustomViews/Pitch/Pitch/SNPitchView.h"

#include "platform/soundnode/SoundNode.h"
#include "src/TesselCustomViews/Pitch/SNKnobLabel.h"
#include "src/utility/HostNeedsCompactLayout.h"

#include <vector>

namespace {

constexpr const char* kFileName = "SNPitchView";
constexpr const char* kSynchronizeFailure = "[SNPitchView synchronizeUIWithParameterValues] (x.1)";
constexpr const char* kSetFailureFormat = "[SNPitchView param %d changed:] SNParameterSet()";

constexpr float kRateMin = 0.25f, kRateMax = 4.0f, kRateLogBase = 1.314f;
// 2400 cents are two octaves, a factor of 4 either way, the same reach as the rate limits 0.25 and
// 4.
constexpr float kCentsMin = -2400, kCentsMax = 2400;
constexpr float kPercentMin = 0, kPercentMax = 100;

} // namespace

KMKnobView* SNPitchView::knobForParameter(uint32_t parameterID) const
{
    if (!isShownParameter(parameterID))
        return nullptr;
    switch (parameterID) {
    case 0: return firstParamKnob.get();
    // Parameter 1 changes place with the mode: it is the second knob beside rate (0), but the
    // first knob beside parameter 2.
    case 1: return isTimePitch ? secondParamKnob.get() : firstParamKnob.get();
    case 2: return secondParamKnob.get();
    case 3: return smoothnessKnob.get();
    case 4: return tightnessKnob.get();
    default: return nullptr;
    }
}

bool SNPitchView::isShownParameter(uint32_t parameterID) const
{
    // Only the parameters of the mode are registered; the check keeps a stray event off the knobs.
    if (parameterID == 0)
        return isTimePitch;
    if (parameterID == 2)
        return !isTimePitch;
    return parameterID == 1 || parameterID == 3 || parameterID == 4;
}

void SNPitchView::prepareData()
{
    // Reset before the reads, so a failed read leaves pitch mode rather than the mode of the
    // previous unit.
    isTimePitch = false;
    uint32_t size = 0;
    bool writable = false;
    if (SoundNodeGetPropertyInfo(mSN, kSNProperty_ParameterList, kSNScope_Global, 0, &size, &writable) != kSNNoErr)
        return;
    std::vector<uint32_t> ids(size / sizeof(uint32_t));
    // Counted in whole IDs, so the call is never offered more bytes than the vector holds: a size
    // of 18 gives 4 IDs and 16 bytes.
    uint32_t readSize = static_cast<uint32_t>(ids.size() * sizeof(uint32_t));
    if (SoundNodeGetProperty(mSN, kSNProperty_ParameterList, kSNScope_Global, 0, ids.data(), &readSize) != kSNNoErr)
        return;
    // The vector starts zero-filled, so entries the read did not fill must be dropped; a leftover
    // 0 would pass for ID 0 and switch on time-pitch mode.
    ids.resize(readSize / sizeof(uint32_t));
    for (uint32_t id : ids)
        if (id == 0)
            isTimePitch = true;

    // Each tag is the parameter ID plus 1: in time-pitch mode the first two knobs show 0 and 1 and
    // get tags 1 and 2, in pitch mode they show 1 and 2 and get 2 and 3.
    bindKnob(firstParamKnob.get(), isTimePitch ? 1 : 2);
    bindKnob(secondParamKnob.get(), isTimePitch ? 2 : 3);
    bindKnob(smoothnessKnob.get(), 4);
    bindKnob(tightnessKnob.get(), 5);

    primeHostNeedsCompactLayout();
    // Reached only when the list was read; the early returns leave the details setting as it was.
    setHasDetails(!hostNeedsCompactLayout());
}

void SNPitchView::registerParameters()
{
    SNPitchViewBase::registerParameters();
    // Listens to four parameters: 0, 1, 3 and 4 in time-pitch mode, 1, 2, 3 and 4 in pitch mode.
    for (uint32_t id : {isTimePitch ? 0u : 2u, 1u, 3u, 4u})
        priv_addListenerForParameter(id, kSNScope_Global, 0);
}

void SNPitchView::synchronizeUIWithParameterValues()
{
    UXRef<UXString> percent = localized("%", kPitchParameterStringsTable);
    KMKnobView* first = firstParamKnob.get();
    KMKnobView* second = secondParamKnob.get();
    if (isTimePitch) {
        if (first) {
            first->setLabelString(localized("Rate").get());
            first->setValueUnitLabel(UXStr("").get());
            first->setMinValue(kRateMin);
            first->setMaxValue(kRateMax);
            first->setMidpointFillDrawingMode(false);
            first->setLogarithmic(true);
            first->setLogBase(kRateLogBase);
        }
        if (second) {
            second->setLabelString(localized("Pitch").get());
            second->setValueUnitLabel(localized("Cents").get());
            second->setMinValue(kCentsMin);
            second->setMaxValue(kCentsMax);
            second->setMidpointFillDrawingMode(true);
        }
        if (groupView)
            groupView->setTitle(localized("TIME PITCH").get());
    } else {
        setKnobLabelFromParameterName(mSN, 1, first);
        setKnobLabelFromParameterName(mSN, 2, second);
        if (first) {
            first->setValueUnitLabel(localized("Cents").get());
            first->setMinValue(kCentsMin);
            first->setMaxValue(kCentsMax);
        }
        if (second) {
            second->setValueUnitLabel(percent.get());
            second->setMinValue(kPercentMin);
            second->setMaxValue(kPercentMax);
        }
        if (groupView)
            groupView->setTitle(localized("PITCH").get());
    }
    for (KMKnobView* knob : {smoothnessKnob.get(), tightnessKnob.get()}) {
        if (knob) {
            knob->setMinValue(kPercentMin);
            knob->setMaxValue(kPercentMax);
        }
    }

    // A value that cannot be read is reported and leaves its knob as it is.
    const char* method = "synchronizeUIWithParameterValues";
    // Both arrays are indexed by parameter ID, 0 to 4; the slot of the ID the mode does not use
    // stays unread.
    float values[5] = {};
    bool read[5] = {};
    for (uint32_t id : {1u, isTimePitch ? 0u : 2u, 3u, 4u})
        read[id] = readParameter(id, &values[id], method, kFileName, kSynchronizeFailure);
    const uint32_t firstID = isTimePitch ? 0 : 1;
    const uint32_t secondID = isTimePitch ? 1 : 2;
    if (first && read[firstID])
        first->setControlValue(values[firstID]);
    if (second && read[secondID])
        second->setControlValue(values[secondID]);
    for (auto [knob, id] : {std::pair{smoothnessKnob.get(), 3u}, std::pair{tightnessKnob.get(), 4u}}) {
        if (!knob)
            continue;
        if (read[id])
            knob->setControlValue(values[id]);
        // Unit and caption do not depend on the read, so they are set even when the value could
        // not be fetched.
        knob->setValueUnitLabel(percent.get());
        setKnobLabelFromParameterName(mSN, id, knob);
    }

    SNPitchViewBase::synchronizeUIWithParameterValues();
}

void SNPitchView::initializeView()
{
    SNPitchViewBase::initializeView();
    // Details stay off until prepareData has read a unit's parameter list and the host needs no
    // compact layout.
    setHasDetails(false);
    applyDefaultKnobStyle({firstParamKnob.get(), secondParamKnob.get(), smoothnessKnob.get(), tightnessKnob.get()});
}

const char* SNPitchView::setFailureFormat() const
{
    return kSetFailureFormat;
}

const char* SNPitchView::reportFileName() const
{
    return kFileName;
}
