/*
 * Supplies the "pitch" unit's start table and hands it to the pitch family's init, which adds
 * render quality.
 */
#include "host/units/SNPitchUnit.h"

std::vector<SNSimulatedParameter> SNPitchUnit::defaultParameters()
{
    // Each row ends with its minimum, maximum and default.
    return {
        row(1, "Pitch Shift", kSNParameterUnit_Cents, -2400, 2400, 0),
        row(2, "Effect Blend", kSNParameterUnit_Percent, 0, 100, 100),
        row(3, "Smoothness", kSNParameterUnit_Percent, 0, 100, 50),
        row(4, "Tightness", kSNParameterUnit_Percent, 0, 100, 50),
    };
}

bool SNPitchUnit::init()
{
    return SNPitchFamilyUnit::init(kUnitName, defaultParameters());
}
