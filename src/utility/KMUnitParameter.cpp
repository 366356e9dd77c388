/*
 * Takes a snapshot of one parameter's description from its unit, then uses it to clamp, format and
 * parse values. Both constructors end in fill(), which queries the unit once for the info record
 * and derives the name, label and value names from it. Current values are not kept: value() asks
 * the unit each time. Text conversion tries the value names or the unit's own conversion first and
 * falls back to locale-aware number formatting.
 */
#include "src/utility/KMUnitParameter.h"

#include "platform/base/UXMake.h"
#include "platform/base/UXNumber.h"
#include "platform/soundnode/SoundNode.h"
#include "platform/ui/UXNumberFormatter.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string_view>

// address() reinterprets this object as a SoundNodeParameter, so these four fields must keep their
// offsets; moving one stops the build here instead of sending calls to a wrong address.
static_assert(offsetof(KMUnitParameter, unit) == offsetof(SoundNodeParameter, mUnit));
static_assert(offsetof(KMUnitParameter, parameterID) == offsetof(SoundNodeParameter, mParameterID));
static_assert(offsetof(KMUnitParameter, scope) == offsetof(SoundNodeParameter, mScope));
static_assert(offsetof(KMUnitParameter, element) == offsetof(SoundNodeParameter, mElement));

namespace {

constexpr uint32_t kCustomUnitType = kSNParameterUnit_CustomUnit;

// The short label of each unit type up to 25; 26 (custom) takes the info's unit name.
const char* labelForUnitType(uint32_t unitType)
{
    // The position in the table is the unit type, so an entry may not be dropped or moved; nullptr
    // marks a type without a label.
    static const char* const labels[] = {
        nullptr, nullptr, "T/F", "%", "Secs", "Samps", "Degr.", nullptr, "Hz", "Cents", "S-T", "MIDI", "MIDI",
        "dB", "Gain", "Degr.", "%", "Gain", "L/R", "Mtrs", "Cents", "8ve", "BPM", "Beats", "msecs", "Ratio",
    };
    return unitType < std::size(labels) ? labels[unitType] : nullptr;
}

// trunc(maximum + 1 - minimum) as a count of values, within the 16-bit field's range.
int16_t clampedCount(double count)
{
    // Written as a negated comparison so that NaN gives 0 as well as zero and negative counts.
    if (!(count > 0))
        return 0;
    // The limit is applied before the cast, since converting a double outside the 16-bit range is
    // undefined: a count of 40000 becomes 32767.
    return static_cast<int16_t>(std::min(std::trunc(count), 32767.0));
}

} // namespace

KMUnitParameter::KMUnitParameter(SNUnit* unit_, uint32_t parameterID_, uint32_t scope_, uint32_t element_)
    : unit(unit_), parameterID(parameterID_), scope(scope_), element(element_)
{
    fill();
}

KMUnitParameter::KMUnitParameter(const SoundNodeParameter& parameter)
    : KMUnitParameter(parameter.mUnit, parameter.mParameterID, parameter.mScope, parameter.mElement)
{
}

void KMUnitParameter::fill()
{
    uint32_t size = sizeof info;
    bool answered = SoundNodeGetProperty(unit, kSNProperty_ParameterInfo, scope, parameterID, &info, &size) == kSNNoErr;
    // A failed call may have left the record partly written. Zeroing it clears the flags, gives an
    // empty name and makes the later steps run on known values.
    if (!answered)
        info = SoundNodeParameterInfo{};
    // With this flag the strings in the record arrive with a reference that must be let go here.
    // The name's is adopted by the smart pointer; the unit name's is released by hand below.
    const bool callerOwns = answered && (info.mFlags & kSNParameterFlag_CallerOwnsStrings);

    if (answered && (info.mFlags & kSNParameterFlag_HasName) && info.mNameString)
        name = callerOwns ? UXRef<UXString>::adopt(info.mNameString) : UXRef<UXString>(info.mNameString);
    else // the name text is read within its 52 bytes, terminated or not
        name = UXStr(std::string_view(info.mName, strnlen(info.mName, sizeof info.mName)));

    uint32_t unitType = info.mUnit;
    if (unitType == kCustomUnitType) {
        // The text is copied into unitLabel before the release, because view() reads from the
        // string being released.
        if (info.mUnitName)
            unitLabel = UXStr(info.mUnitName->view());
        if (callerOwns && info.mUnitName) {
            info.mUnitName->release();
            info.mUnitName = nullptr; // released: no stale reference is kept
        }
    } else if (const char* label = labelForUnitType(unitType)) {
        unitLabel = UXStr(label);
    }

    // Both ends of the range count, hence the added 1: a range of 0 to 127 has 128 values.
    double span = static_cast<double>(info.mMaxValue) + 1.0 - static_cast<double>(info.mMinValue);
    if (unitType == kSNParameterUnit_Indexed) {
        UXArray* names = nullptr;
        uint32_t namesSize = sizeof names;
        SNStatus status = SoundNodeGetProperty(unit, kSNProperty_ParameterValueNames, scope, parameterID, &names,
                                               &namesSize);
        // The returned array is adopted only on success; a successful call that leaves names null
        // also ends in the fallback, which counts from the range and leaves valueNames empty.
        UXRef<UXArray> owned = status == kSNNoErr ? UXRef<UXArray>::adopt(names) : UXRef<UXArray>();
        if (owned) {
            valueNames = owned;
            valueCount = static_cast<int16_t>(std::min<size_t>(owned->count(), 32767));
        } else {
            valueCount = clampedCount(span);
        }
    } else if (unitType == kSNParameterUnit_MIDINoteNumber || unitType == kSNParameterUnit_MIDIController) {
        valueCount = clampedCount(span);
    }
}

float KMUnitParameter::value() const
{
    float current = 0;
    if (SoundNodeGetParameter(unit, parameterID, scope, element, &current) != kSNNoErr)
        return 0;
    return current;
}

SNStatus KMUnitParameter::setValue(SNEventListenerRef listener, UXObject* sender, float newValue) const
{
    float clamped = newValue;
    // The limits come from the info record taken in fill(), not from a fresh query.
    if (clamped > info.mMaxValue)
        clamped = info.mMaxValue;
    if (clamped < info.mMinValue)
        clamped = info.mMinValue;
    return SNParameterSet(listener, sender, address(), clamped, 0);
}

float KMUnitParameter::currentOrGiven(const float* given) const
{
    return given ? *given : value();
}

UXRef<UXString> KMUnitParameter::stringFromValue(const float* given) const
{
    if (valueCount != 0 && valueNames) {
        // Names are counted from the minimum: with a minimum of 1, a value of 3.7 truncates to 3
        // and picks index 2, the third name.
        double index = std::trunc(static_cast<double>(currentOrGiven(given))) - std::trunc(info.mMinValue);
        // Both limits matter, as valueCount is capped at 32767 and the array has its own length.
        // An index outside them, or an entry that is not a string, falls through to the number
        // text at the end.
        if (index >= 0 && index < valueCount && index < static_cast<double>(valueNames->count())) {
            if (auto* text = dynamic_cast<UXString*>(valueNames->objectAtIndex(static_cast<size_t>(index))))
                return UXRef<UXString>(text);
        }
    } else if (info.mFlags & kSNParameterFlag_ValuesHaveStrings) {
        SoundNodeValueToTextRequest request;
        request.mParameterID = parameterID;
        request.mValue = given;
        // Cleared before the call so that a non-null pointer afterwards must come from the unit.
        request.mString = nullptr;
        uint32_t size = sizeof request;
        if (SoundNodeGetProperty(unit, kSNProperty_ParameterValueToText, scope, 0, &request, &size) == kSNNoErr
            && request.mString)
            return UXRef<UXString>::adopt(request.mString);
        if (request.mString) // a failed call that still handed out a text: ours to release
            request.mString->release();
    }
    // Cents may be shown without a fraction; other units keep at least one fraction digit whenever
    // the formatter is allowed any.
    bool cents = info.mUnit == kSNParameterUnit_Cents || info.mUnit == kSNParameterUnit_AbsoluteCents;
    return formatParameterValue(currentOrGiven(given), this, 4, cents ? 0 : 1);
}

float KMUnitParameter::valueFromString(const UXString* text) const
{
    if (info.mFlags & kSNParameterFlag_ValuesHaveStrings) {
        SoundNodeTextToValueRequest request;
        request.mParameterID = parameterID;
        // The request field is not const, so the cast is needed to pass the text along.
        request.mString = const_cast<UXString*>(text);
        uint32_t size = sizeof request;
        if (SoundNodeGetProperty(unit, kSNProperty_ParameterTextToValue, scope, 0, &request, &size) == kSNNoErr)
            return request.mValue;
    }
    // Reached without a conversion flag and also when the unit's conversion reports an error.
    return static_cast<float>(parseParameterValue(text, this));
}

UXRef<UXString> KMUnitParameter::formatParameterValue(double value, const KMUnitParameter* parameter, int digits,
                                                      int minimumFractionDigits)
{
    if (!parameter)
        return {};
    const SoundNodeParameterInfo& info = parameter->info;
    // Hertz ranges are wide, so precision follows the value itself there; for other units it
    // follows the range and stays the same for all values.
    double span = info.mUnit == kSNParameterUnit_Hertz ? value
                                                       : static_cast<double>(info.mMaxValue) - info.mMinValue;
    // Digits before the point are taken off the budget. With 4 digits, a span of 100 has magnitude
    // 2 and leaves 1 fraction digit; 20000 Hz has magnitude 4, giving -1, which is raised to 0.
    // The lower bound keeps zero and negative spans out of the logarithm.
    double magnitude = std::trunc(std::log10(std::max(span, 0.000001)));
    int fractionDigits = std::isfinite(magnitude) ? digits - 1 - static_cast<int>(magnitude) : 0;
    if (fractionDigits < 0)
        fractionDigits = 0;
    // Placed after the calculation so that it overrides both the span and the digits argument.
    if (info.mFlags & kSNParameterFlag_HighResolution)
        fractionDigits = 4;

    UXRef<UXNumberFormatter> formatter = UX::make<UXNumberFormatter>();
    formatter->setNumberStyle(UXNumberFormatter::Style::Decimal);
    formatter->setMaximumFractionDigits(fractionDigits);
    // The minimum drops to 0 together with the maximum, since it may not ask for digits the
    // maximum forbids.
    formatter->setMinimumFractionDigits(fractionDigits > 0 ? minimumFractionDigits : 0);
    return formatter->stringFromNumber(UXNumber::numberWithDouble(value));
}

double KMUnitParameter::parseParameterValue(const UXString* text, const KMUnitParameter* parameter)
{
    // Worked out first because both a null text and one that does not parse return it.
    double fallback = parameter ? parameter->info.mDefaultValue : 0.0;
    if (!text)
        return fallback;
    UXRef<UXNumberFormatter> formatter = UX::make<UXNumberFormatter>();
    formatter->setNumberStyle(UXNumberFormatter::Style::Decimal);
    UXRef<UXNumber> number = formatter->numberFromString(text);
    return number ? number->doubleValue() : fallback;
}
