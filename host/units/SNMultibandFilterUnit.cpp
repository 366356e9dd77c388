/*
 * Describes 15 parameters and turns their current values into a cascade of five sections, in the
 * order low band, three peaks, high band. The table and the cascade compute the peak IDs
 * separately by the same formula, so a change to the layout has to be made in both. Sections are
 * built afresh on each call.
 */
#include "host/units/SNMultibandFilterUnit.h"

#include <cmath>
#include <string>

namespace {

// One over the square root of two, the Q of a second-order section with no peak at the cutoff,
// where it is about 3 dB down.
constexpr double kButterworthQ = 0.70710678118654752;

SNSimulatedParameter typeRow(uint32_t id, const char* name, const char* off, const char* on)
{
    SNSimulatedParameter p;
    p.id = id;
    p.name = name;
    p.unit = kSNParameterUnit_Indexed;
    p.minValue = 0;
    p.maxValue = 1;
    p.defaultValue = 0;
    p.flags = kSNParameterFlag_IsReadable | kSNParameterFlag_IsWritable | kSNParameterFlag_HasName |
              kSNParameterFlag_CallerOwnsStrings;
    // The names are in value order: 0 shows the first and 1 the second.
    p.valueNames = {off, on};
    return p;
}

} // namespace

std::vector<SNSimulatedParameter> SNMultibandFilterUnit::parameterTable(double sampleRate) const
{
    const float nyquist = float(sampleRate / 2);
    std::vector<SNSimulatedParameter> table;
    table.push_back(typeRow(kLowType, "Low Filter Type", "Low Shelf", "High Pass"));
    table.push_back(row(kLowFrequency, "Low Frequency", kSNParameterUnit_Hertz, 10, nyquist, 80));
    table.push_back(row(kLowGain, "Low Gain", kSNParameterUnit_Decibels, -18, 18, 0));
    const float centres[3] = {250, 1000, 4000};
    for (uint32_t n = 0; n < 3; ++n) {
        // Peaks take three IDs each: the last one, n = 2, has 9, 10 and 11, ending just before the
        // high band's 12.
        const uint32_t id = kFirstPeak + 3 * n;
        const std::string number = std::to_string(n + 1);
        table.push_back(row(id, ("Center Frequency " + number).c_str(), kSNParameterUnit_Hertz, 10, nyquist,
                            centres[n]));
        table.push_back(row(id + 1, ("Center Gain " + number).c_str(), kSNParameterUnit_Decibels, -18, 18, 0));
        table.push_back(row(id + 2, ("Bandwidth " + number).c_str(), kSNParameterUnit_Octaves, 0.05f, 3, 1));
    }
    table.push_back(typeRow(kHighType, "High Filter Type", "High Shelf", "Low Pass"));
    table.push_back(row(kHighFrequency, "High Frequency", kSNParameterUnit_Hertz, 10, nyquist, 12000));
    table.push_back(row(kHighGain, "High Gain", kSNParameterUnit_Decibels, -18, 18, 0));
    return table;
}

// The cascade has five sections even at 0 dB gain, as a flat band is not left out.
std::vector<SNBiquad> SNMultibandFilterUnit::sections(double fs) const
{
    std::vector<SNBiquad> cascade;
    // A type of 0.5 or more selects the pass filter.
    if (value(kLowType) >= 0.5f)
        cascade.push_back(SNBiquad::highPass(value(kLowFrequency), kButterworthQ, fs));
    else
        cascade.push_back(SNBiquad::lowShelf(value(kLowFrequency), value(kLowGain), fs));
    for (uint32_t n = 0; n < 3; ++n) {
        const uint32_t id = kFirstPeak + 3 * n;
        // IDs run frequency, gain, bandwidth, but peaking takes frequency, Q, gain, so id + 2 is
        // read before id + 1. The bandwidth is in octaves and has to become a Q first.
        cascade.push_back(SNBiquad::peaking(value(id), SNBiquad::qForOctaves(value(id + 2)), value(id + 1), fs));
    }
    if (value(kHighType) >= 0.5f)
        cascade.push_back(SNBiquad::lowPass(value(kHighFrequency), kButterworthQ, fs));
    else
        cascade.push_back(SNBiquad::highShelf(value(kHighFrequency), value(kHighGain), fs));
    return cascade;
}
