/*
 * Turns three parameters into one peaking filter section: the table sets their ranges, and
 * sections reads their current values.
 */
#include "host/units/SNParametricEQUnit.h"

std::vector<SNSimulatedParameter> SNParametricEQUnit::parameterTable(double sampleRate) const
{
    // The top frequency is half the rate: 44100 Hz gives 22050.
    return {row(kFrequency, "Center Frequency", kSNParameterUnit_Hertz, 20, float(sampleRate / 2), 1000),
            row(kQ, "Q", kSNParameterUnit_Generic, 1, 20, 2),
            row(kGain, "Gain", kSNParameterUnit_Decibels, -20, 20, 0)};
}

std::vector<SNBiquad> SNParametricEQUnit::sections(double fs) const
{
    return {SNBiquad::peaking(value(kFrequency), value(kQ), value(kGain), fs)};
}
