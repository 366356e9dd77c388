/*
 * Supplies the rows and the section of a low shelf; the sample rate matters to the design alone.
 */
#include "host/units/SNLowshelfUnit.h"

std::vector<SNSimulatedParameter> SNLowshelfUnit::parameterTable(double sampleRate) const
{
    (void)sampleRate;
    // The 200 Hz ceiling is below half of any sample rate above 400.
    return {row(kFrequencyParameter, "Cutoff Frequency", kSNParameterUnit_Hertz, 10, 200, 80),
            row(kShapeParameter, "Gain", kSNParameterUnit_Decibels, -40, 40, 0)};
}

SNBiquad SNLowshelfUnit::design(float frequency, float shape, double sampleRate) const
{
    return SNBiquad::lowShelf(frequency, shape, sampleRate);
}
