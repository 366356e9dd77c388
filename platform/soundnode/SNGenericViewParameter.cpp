/*
 * Reads a parameter's info record from a sound unit and turns it into a description a control can
 * use, then converts between values, positions along the range and text. parameterList() gives the
 * IDs, and read() builds the description for one ID. read() leaves a finite range with minValue <=
 * maxValue, which clamp(), fraction() and valueAtFraction() depend on. Both text conversions ask
 * the unit first when the flags say so, and fall back to value names, On/Off or plain numbers when
 * it gives no usable answer.
 */
#include "platform/soundnode/SNGenericViewParameter.h"

#include "platform/base/UXArray.h"
#include "platform/base/UXString.h"
#include "platform/soundnode/SoundNode.h"
#include "platform/soundnode/SoundNodeRecords.h"
#include "platform/soundnode/SoundNodeTypes.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char* standardUnitLabel(uint32_t unit)
{
    switch (unit) {
    case kSNParameterUnit_Percent: return "%";
    case kSNParameterUnit_Seconds: return "s";
    case kSNParameterUnit_SampleFrames: return "samples";
    case kSNParameterUnit_Phase: return "\u00B0";
    case kSNParameterUnit_Rate: return "x";
    case kSNParameterUnit_Hertz: return "Hz";
    case kSNParameterUnit_Cents: return "cents";
    case kSNParameterUnit_RelativeSemitones: return "semitones";
    case kSNParameterUnit_MIDINoteNumber: return "note";
    case kSNParameterUnit_Decibels: return "dB";
    case kSNParameterUnit_Degrees: return "\u00B0";
    case kSNParameterUnit_Meters: return "m";
    case kSNParameterUnit_AbsoluteCents: return "cents";
    case kSNParameterUnit_Octaves: return "octaves";
    case kSNParameterUnit_BPM: return "BPM";
    case kSNParameterUnit_Beats: return "beats";
    case kSNParameterUnit_Milliseconds: return "ms";
    default: return "";
    }
}

std::string trimmed(std::string_view text)
{
    size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return std::string(text.substr(begin, end - begin));
}

} // namespace

std::vector<uint32_t> SNGenericViewParameter::parameterList(SNUnit* unit, uint32_t scope)
{
    uint32_t size = 0;
    if (SoundNodeGetPropertyInfo(unit, kSNProperty_ParameterList, scope, 0, &size, nullptr) != kSNNoErr)
        return {};
    // A unit could announce any size; a list of more than 65536 IDs is not a parameter list.
    if (size == 0 || size % sizeof(uint32_t) != 0 || size > 65536 * sizeof(uint32_t))
        return {};
    std::vector<uint32_t> ids(size / sizeof(uint32_t));
    uint32_t ioSize = size;
    if (SoundNodeGetProperty(unit, kSNProperty_ParameterList, scope, 0, ids.data(), &ioSize) != kSNNoErr)
        return {};
    // The unit may write fewer IDs than it announced: 40 bytes announced and 12 written leave 3
    // IDs. The minimum keeps a larger reported size from adding zero entries the unit never wrote.
    ids.resize(std::min<size_t>(ids.size(), ioSize / sizeof(uint32_t)));
    return ids;
}

std::optional<SNGenericViewParameter> SNGenericViewParameter::read(SNUnit* unit, uint32_t id, uint32_t scope,
                                                                   SNStatus* outStatus)
{
    SoundNodeParameterInfo info;
    uint32_t size = sizeof info;
    SNStatus status = SoundNodeGetProperty(unit, kSNProperty_ParameterInfo, scope, id, &info, &size);
    // The strings of the record: ours to release when the record says so. The record starts
    // zeroed, so a string pointer that is set was put there by the unit, even when it then
    // reports the wrong size.
    UXRef<UXString> nameString, unitName;
    if (status == kSNNoErr) {
        // Our own references are taken before the record's are released, so the strings stay
        // usable below in either ownership case.
        nameString = info.mNameString;
        unitName = info.mUnitName;
        if (info.mFlags & kSNParameterFlag_CallerOwnsStrings) {
            if (info.mNameString)
                info.mNameString->release();
            if (info.mUnitName)
                info.mUnitName->release();
        }
    }
    // Tested after the strings have been dealt with; an earlier return would leak strings the
    // caller owns.
    if (status == kSNNoErr && size != sizeof info)
        status = kSNErr_WrongSize;
    if (outStatus)
        *outStatus = status;
    if (status != kSNNoErr)
        return std::nullopt;

    SNGenericViewParameter p;
    p.id = id;
    p.scope = scope;
    // The fixed mName buffer is the fallback, and strnlen bounds the read in case the name fills
    // it without a terminator.
    if ((info.mFlags & kSNParameterFlag_HasName) && nameString)
        p.name = nameString->UTF8String();
    else
        p.name.assign(info.mName, strnlen(info.mName, sizeof info.mName));
    p.unit = info.mUnit;
    p.flags = info.mFlags;
    p.hasClump = (info.mFlags & kSNParameterFlag_HasClump) != 0;
    p.clumpID = p.hasClump ? info.mClumpID : 0;
    if (info.mUnit == kSNParameterUnit_CustomUnit && unitName)
        p.unitName = unitName->UTF8String();
    // Order matters: the maximum is checked against the final minimum, and clamp() reads unit,
    // minValue and maxValue. A record of 5..2 becomes 5..5, and a NaN minimum becomes 0.
    p.minValue = std::isfinite(info.mMinValue) ? info.mMinValue : 0.0f;
    p.maxValue = std::isfinite(info.mMaxValue) && info.mMaxValue >= p.minValue ? info.mMaxValue : p.minValue;
    p.defaultValue = p.clamp(info.mDefaultValue);

    if (info.mUnit == kSNParameterUnit_Indexed) {
        UXArray* names = nullptr;
        uint32_t namesSize = sizeof names;
        if (SoundNodeGetProperty(unit, kSNProperty_ParameterValueNames, scope, id, &names, &namesSize) ==
                kSNNoErr &&
            namesSize == sizeof names && names) {
            UXRef<UXArray> owned = UXRef<UXArray>::adopt(names);
            for (UXObject* object : *owned) {
                const UXString* text = dynamic_cast<const UXString*>(object);
                // An entry that is not a string still takes a place, since a name's index is its
                // offset from minValue.
                p.valueNames.push_back(text ? text->UTF8String() : std::string());
            }
        }
    }

    // The meter flag comes first, so a read-only Boolean is shown as a meter. An indexed parameter
    // without names becomes a slider, though clamp() still gives it whole values.
    if (info.mFlags & kSNParameterFlag_MeterReadOnly)
        p.kind = Kind::Meter;
    else if (info.mUnit == kSNParameterUnit_Boolean)
        p.kind = Kind::CheckBox;
    else if (info.mUnit == kSNParameterUnit_Indexed && !p.valueNames.empty())
        p.kind = Kind::PopUp;
    else
        p.kind = Kind::Slider;
    return p;
}

bool SNGenericViewParameter::isWritable() const
{
    return (flags & kSNParameterFlag_IsWritable) && !(flags & kSNParameterFlag_MeterReadOnly);
}

bool SNGenericViewParameter::isExpert() const { return (flags & kSNParameterFlag_Expert) != 0; }

bool SNGenericViewParameter::isHighResolution() const { return (flags & kSNParameterFlag_HighResolution) != 0; }

bool SNGenericViewParameter::isDiscrete() const
{
    return unit == kSNParameterUnit_Indexed || unit == kSNParameterUnit_Boolean;
}

float SNGenericViewParameter::clamp(float value) const
{
    if (std::isnan(value))
        return minValue;
    value = std::clamp(value, minValue, maxValue);
    // The bounds are made whole too: for 0.5..3.7 a value of 3.6 rounds to 4 and is brought back
    // to 3. The max() keeps the upper bound from falling below the lower one when the range holds
    // no whole number, which std::clamp does not allow.
    if (isDiscrete())
        value = std::clamp(std::nearbyint(value), std::ceil(minValue), std::max(std::floor(maxValue), std::ceil(minValue)));
    return value;
}

double SNGenericViewParameter::fraction(float value) const
{
    // Worked in double so that the difference of two large floats cannot overflow. In 20..120 a
    // value of 45 gives 0.25.
    const double range = double(maxValue) - double(minValue);
    if (!(range > 0) || std::isnan(value))
        return 0;
    return std::clamp((double(value) - double(minValue)) / range, 0.0, 1.0);
}

float SNGenericViewParameter::valueAtFraction(double f) const
{
    if (std::isnan(f))
        f = 0;
    f = std::clamp(f, 0.0, 1.0);
    // The way back from fraction(): 0.25 of 20..120 gives 45. clamp() then moves discrete
    // parameters to a whole value and catches rounding from the cast to float.
    return clamp(float(double(minValue) + f * (double(maxValue) - double(minValue))));
}

std::string SNGenericViewParameter::unitLabel() const
{
    if (unit == kSNParameterUnit_CustomUnit)
        return unitName;
    return standardUnitLabel(unit);
}

std::string SNGenericViewParameter::numberText(float value) const
{
    // 64 bytes hold the longest result: a sign, 39 digits, the point and 4 decimals for the
    // largest float.
    char buffer[64];
    if (!std::isfinite(value))
        return "-";
    // Without the high-resolution flag, decimals shrink as the magnitude grows: 5 gives "5.00",
    // 440 gives "440.0" and 2500 gives "2500".
    if (isDiscrete() || unit == kSNParameterUnit_MIDINoteNumber || unit == kSNParameterUnit_MIDIController ||
        unit == kSNParameterUnit_SampleFrames)
        std::snprintf(buffer, sizeof buffer, "%.0f", double(value));
    else if (isHighResolution())
        std::snprintf(buffer, sizeof buffer, "%.4f", double(value));
    else if (std::fabs(value) >= 1000)
        std::snprintf(buffer, sizeof buffer, "%.0f", double(value));
    else if (std::fabs(value) >= 100)
        std::snprintf(buffer, sizeof buffer, "%.1f", double(value));
    else
        std::snprintf(buffer, sizeof buffer, "%.2f", double(value));
    std::string text = buffer;
    // Small negatives round to a signed zero: -0.001 prints as "-0.00" and becomes "0.00".
    if (text == "-0" || text == "-0.0" || text == "-0.00" || text == "-0.0000")
        text.erase(0, 1);
    return text;
}

std::string SNGenericViewParameter::textForValue(SNUnit* sn, float value) const
{
    if (flags & kSNParameterFlag_ValuesHaveStrings) {
        SoundNodeValueToTextRequest request;
        request.mParameterID = id;
        request.mValue = &value;
        request.mString = nullptr;
        uint32_t size = sizeof request;
        if (SoundNodeGetProperty(sn, kSNProperty_ParameterValueToText, scope, 0, &request, &size) == kSNNoErr &&
            request.mString) {
            UXRef<UXString> text = UXRef<UXString>::adopt(request.mString);
            return text->UTF8String();
        }
    }
    if (kind == Kind::CheckBox)
        return value >= 0.5f ? "On" : "Off";
    if (kind == Kind::PopUp) {
        // Names count from minValue: with a minimum of 1, value 3 shows the third name. Without a
        // name at that index the number is shown.
        const long index = std::lround(double(value) - double(minValue));
        if (index >= 0 && size_t(index) < valueNames.size())
            return valueNames[size_t(index)];
    }
    return numberText(value);
}

std::optional<float> SNGenericViewParameter::valueForText(SNUnit* sn, std::string_view typed) const
{
    const std::string text = trimmed(typed);
    if (text.empty())
        return std::nullopt;
    if (flags & kSNParameterFlag_ValuesHaveStrings) {
        UXRef<UXString> string = UXStr(text);
        SoundNodeTextToValueRequest request;
        request.mParameterID = id;
        request.mString = string.get();
        uint32_t size = sizeof request;
        if (SoundNodeGetProperty(sn, kSNProperty_ParameterTextToValue, scope, 0, &request, &size) == kSNNoErr &&
            std::isfinite(request.mValue))
            return clamp(request.mValue);
    }
    // Inverse of the pop-up lookup in textForValue(). The match is case-sensitive, and of equal
    // names the first wins.
    for (size_t i = 0; i < valueNames.size(); ++i)
        if (valueNames[i] == text)
            return clamp(float(double(minValue) + double(i)));
    if (kind == Kind::CheckBox) {
        if (text == "On" || text == "on")
            return 1.0f;
        if (text == "Off" || text == "off")
            return 0.0f;
    }
    // A number, optionally followed by the unit label.
    std::string number = text;
    const std::string label = unitLabel();
    // "440 Hz" becomes "440". The text must be longer than the label, so a bare "Hz" is left whole
    // and fails the number test below.
    if (!label.empty() && number.size() > label.size() && number.ends_with(label))
        number = trimmed(std::string_view(number).substr(0, number.size() - label.size()));
    char* end = nullptr;
    const float value = std::strtof(number.c_str(), &end);
    // The whole text must be consumed, so "12abc" is refused; so are "inf", "nan" and numbers too
    // large for a float.
    if (end == number.c_str() || end != number.c_str() + number.size() || !std::isfinite(value))
        return std::nullopt;
    return clamp(value);
}

std::string SNGenericViewParameter::minimumText(SNUnit* sn) const { return textForValue(sn, minValue); }

std::string SNGenericViewParameter::maximumText(SNUnit* sn) const { return textForValue(sn, maxValue); }
