/*
 * Supplies the rows and the section of a high shelf, whose gain is passed on in dB, unconverted.
 */
#include "host/units/SNHighshelfUnit.h"

std::vector<SNSimulatedParameter> SNHighshelfUnit::parameterTable(double sampleRate) const
{
    // At 48000 Hz the cutoff runs from 10000 to 24000.
    const float nyquist = float(sampleRate / 2);
    return {row(kFrequencyParameter, "Cutoff Frequency", kSNParameterUnit_Hertz, 10000, nyquist, 10000),
            row(kShapeParameter, "Gain", kSNParameterUnit_Decibels, -40, 40, 0)};
}

SNBiquad SNHighshelfUnit::design(float frequency, float shape, double sampleRate) const
{
    return SNBiquad::highShelf(frequency, shape, sampleRate);
}
