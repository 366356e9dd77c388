/*
 * Gives the filter base class its two parameters and the band-pass section designed from them; the
 * default 600 cents become a width of 0.5 octave.
 */
#include "host/units/SNBandpassUnit.h"

std::vector<SNSimulatedParameter> SNBandpassUnit::parameterTable(double sampleRate) const
{
    const float nyquist = float(sampleRate / 2);
    return {row(kFrequencyParameter, "Center Frequency", kSNParameterUnit_Hertz, 20, nyquist, 5000),
            row(kShapeParameter, "Bandwidth", kSNParameterUnit_Cents, 100, 12000, 600)};
}

SNBiquad SNBandpassUnit::design(float frequency, float shape, double sampleRate) const
{
    return SNBiquad::bandPass(frequency, double(shape) / 1200.0, sampleRate);
}
