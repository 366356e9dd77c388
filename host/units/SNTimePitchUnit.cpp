/*
 * Sets up a pitch-family unit by handing the base class a fixed table of four parameters.
 */
#include "host/units/SNTimePitchUnit.h"

std::vector<SNSimulatedParameter> SNTimePitchUnit::defaultParameters()
{
    // Id 2 is skipped, so an id is not a position in this table.
    return {
        row(0, "Playback Rate", kSNParameterUnit_Rate, 0.25f, 4, 1),
        row(1, "Pitch Shift", kSNParameterUnit_Cents, -2400, 2400, 0),
        row(3, "Smoothness", kSNParameterUnit_Percent, 0, 100, 50),
        row(4, "Tightness", kSNParameterUnit_Percent, 0, 100, 50),
    };
}

bool SNTimePitchUnit::init()
{
    return SNPitchFamilyUnit::init(kUnitName, defaultParameters());
}
