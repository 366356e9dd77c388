/*
 * Gives each band five parameters, found by adding the band index to a fixed ID base, and builds
 * one section for each band that is below the band count and not bypassed. The table has rows for
 * all 16 bands whatever the count, which is a property and not a parameter. The global gain is no
 * section: frequencyResponse adds it to the curve the base class returns.
 */
#include "host/units/SNNBandEQUnit.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr double kButterworthQ = 0.70710678118654752;

const std::vector<std::string>& filterTypeNames()
{
    // The position of a name is the filter type's value, so this order must match the cases in
    // sections: index 5, "Band Pass", is case 5 there.
    static const std::vector<std::string> names = {
        "Parametric",  "Low Pass",   "High Pass",  "Resonant Low Pass",  "Resonant High Pass", "Band Pass",
        "Band Stop",   "Low Shelf",  "High Shelf", "Resonant Low Shelf", "Resonant High Shelf"};
    return names;
}

} // namespace

bool SNNBandEQUnit::init()
{
    if (!SNSectionFilterUnit::init())
        return false;
    defineProperty(kNumberOfBandsProperty, kSNScope_Global, 0, kDefaultBands, true);
    return true;
}

std::vector<SNSimulatedParameter> SNNBandEQUnit::parameterTable(double sampleRate) const
{
    const float nyquist = float(sampleRate / 2);
    std::vector<SNSimulatedParameter> table;
    table.push_back(row(kGlobalGain, "Global Gain", kSNParameterUnit_Decibels, -96, 24, 0));
    for (uint32_t b = 0; b < kMaxBands; ++b) {
        const std::string n = " " + std::to_string(b + 1);
        SNSimulatedParameter bypass = row(kBypass + b, ("Bypass Band" + n).c_str(), kSNParameterUnit_Boolean, 0, 1, 0);
        table.push_back(bypass);
        SNSimulatedParameter type =
            row(kFilterType + b, ("Filter Type" + n).c_str(), kSNParameterUnit_Indexed, 0, kFilterTypeCount - 1, 0);
        type.valueNames = filterTypeNames();
        table.push_back(type);
        // Log-spaced from 40 Hz up, an octave and a little apart.
        const float frequency = float(40 * std::pow(2.0, b * 0.6));
        // Steps of 0.6 octave put band 0 at 40 Hz, band 5 at 320 Hz and band 15 at 20480 Hz.
        table.push_back(row(kFrequency + b, ("Frequency" + n).c_str(), kSNParameterUnit_Hertz, 20, nyquist, frequency));
        table.push_back(row(kGain + b, ("Gain" + n).c_str(), kSNParameterUnit_Decibels, -96, 24, 0));
        table.push_back(row(kBandwidth + b, ("Bandwidth" + n).c_str(), kSNParameterUnit_Octaves, 0.05f, 5, 1));
    }
    return table;
}

std::vector<SNBiquad> SNNBandEQUnit::sections(double fs) const
{
    std::vector<SNBiquad> cascade;
    // answerBandCount can store a count above 16. The cap keeps the loop to bands that have rows:
    // band 16 would look for a bypass parameter 1016, which the table lacks.
    const uint32_t bands = std::min(numberOfBands(), kMaxBands);
    for (uint32_t b = 0; b < bands; ++b) {
        // A bypassed band adds no section, so the cascade may be shorter than the count, or empty.
        if (value(kBypass + b) >= 0.5f)
            continue;
        const double f = value(kFrequency + b), g = value(kGain + b);
        const double q = SNBiquad::qForOctaves(value(kBandwidth + b));
        const double octaves = value(kBandwidth + b);
        // Rounding lets a value between two types pick the nearest: 2.6 selects 3. Type 0 and
        // values outside 1 to 10 fall to the parametric default.
        switch (static_cast<int>(std::lround(value(kFilterType + b)))) {
        case 1: cascade.push_back(SNBiquad::lowPass(f, kButterworthQ, fs)); break;
        case 2: cascade.push_back(SNBiquad::highPass(f, kButterworthQ, fs)); break;
        case 3: cascade.push_back(SNBiquad::lowPass(f, q, fs)); break;
        case 4: cascade.push_back(SNBiquad::highPass(f, q, fs)); break;
        // bandPass takes the width in octaves directly, which is why both the octaves and the Q
        // are kept.
        case 5: cascade.push_back(SNBiquad::bandPass(f, octaves, fs)); break;
        case 6: cascade.push_back(SNBiquad::notch(f, q, fs)); break;
        case 7: cascade.push_back(SNBiquad::lowShelf(f, g, fs)); break;
        case 8: cascade.push_back(SNBiquad::highShelf(f, g, fs)); break;
        case 9: cascade.push_back(SNBiquad::resonantLowShelf(f, g, q, fs)); break;
        case 10: cascade.push_back(SNBiquad::resonantHighShelf(f, g, q, fs)); break;
        default: cascade.push_back(SNBiquad::peaking(f, q, g, fs)); break;
        }
    }
    return cascade;
}

SNStatus SNNBandEQUnit::frequencyResponse(SoundNodeFrequencyResponseBin* bins, uint32_t count)
{
    // The base class fills the bins first; if it fails, its status is returned and no gain is
    // added.
    SNStatus status = SNSectionFilterUnit::frequencyResponse(bins, count);
    if (status != kSNNoErr)
        return status;
    const double global = value(kGlobalGain);
    // The sum is clamped again because the gain can push a bin past the limits.
    for (uint32_t i = 0; i < count; ++i)
        bins[i].mMagnitude = std::clamp(bins[i].mMagnitude + global, SNBiquad::kMinDB, SNBiquad::kMaxDB);
    return kSNNoErr;
}

SNStatus SNNBandEQUnit::setProperty(uint32_t propertyID, uint32_t scope, uint32_t element, void* data,
                                    uint32_t dataSize)
{
    // Only a complete band-count write is range-checked here. Null data, another size or another
    // element goes to the base class, which gives its own answer.
    if (propertyID == kNumberOfBandsProperty && scope == kSNScope_Global && element == 0 && data &&
        dataSize == sizeof(uint32_t)) {
        uint32_t count = 0;
        // Copied bytewise because the caller's pointer need not be aligned for a 32-bit read.
        std::memcpy(&count, data, sizeof count);
        if (count < 1 || count > kMaxBands)
            return kSNErr_InvalidValue;
    }
    return SNSectionFilterUnit::setProperty(propertyID, scope, element, data, dataSize);
}

void SNNBandEQUnit::propertyDidChange(uint32_t id, uint32_t scope, uint32_t element)
{
    // A new band count changes which parameters are in use: the parameter list is announced.
    if (id == kNumberOfBandsProperty && scope == kSNScope_Global && element == 0)
        setParameters(parameters());
    // Runs for the band count too, so the base class hears of that change as well.
    SNSectionFilterUnit::propertyDidChange(id, scope, element);
}

uint32_t SNNBandEQUnit::numberOfBands() const
{
    // The fallback covers calls made before init has defined the property.
    return propertyValue<uint32_t>(kNumberOfBandsProperty, kSNScope_Global, 0).value_or(kDefaultBands);
}

void SNNBandEQUnit::answerBandCount(uint32_t count)
{
    // Goes round setProperty and its range test, so numberOfBands then returns the count as given,
    // be it 0 or 40.
    changeProperty(kNumberOfBandsProperty, kSNScope_Global, 0, bytesOf(count));
}
