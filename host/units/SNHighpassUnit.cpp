/*
 * Supplies the rows and the filter section; the sample rate sets both the frequency ceiling and
 * the design.
 */
#include "host/units/SNHighpassUnit.h"

#include <cmath>

std::vector<SNSimulatedParameter> SNHighpassUnit::parameterTable(double sampleRate) const
{
    const float nyquist = float(sampleRate / 2);
    return {row(kFrequencyParameter, "Cutoff Frequency", kSNParameterUnit_Hertz, 10, nyquist, 1000),
            row(kShapeParameter, "Resonance", kSNParameterUnit_Decibels, -20, 40, 0)};
}

SNBiquad SNHighpassUnit::design(float frequency, float shape, double sampleRate) const
{
    // Q is linear: 0 dB gives 1, 20 dB gives 10.
    return SNBiquad::highPass(frequency, std::pow(10.0, double(shape) / 20.0), sampleRate);
}
