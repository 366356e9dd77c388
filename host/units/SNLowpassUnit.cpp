/*
 * Supplies the rows and the section of a resonant low pass, turning the resonance from dB into a
 * Q.
 */
#include "host/units/SNLowpassUnit.h"

#include <cmath>

std::vector<SNSimulatedParameter> SNLowpassUnit::parameterTable(double sampleRate) const
{
    const float nyquist = float(sampleRate / 2);
    return {row(kFrequencyParameter, "Cutoff Frequency", kSNParameterUnit_Hertz, 10, nyquist, 5000),
            row(kShapeParameter, "Resonance", kSNParameterUnit_Decibels, -20, 40, 0)};
}

SNBiquad SNLowpassUnit::design(float frequency, float shape, double sampleRate) const
{
    // A resonance of 40 dB gives a Q of 100, -20 dB a Q of 0.1.
    return SNBiquad::lowPass(frequency, std::pow(10.0, double(shape) / 20.0), sampleRate);
}
