/*
 * Designs the unit's single section anew from the current parameter values.
 */
#include "host/units/SNFilterUnit.h"

std::vector<SNBiquad> SNFilterUnit::sections(double sampleRate) const
{
    return {design(value(kFrequencyParameter), value(kShapeParameter), sampleRate)};
}
