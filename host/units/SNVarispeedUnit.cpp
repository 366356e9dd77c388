/*
 * Hands the pitch-family base two parameters with matching ranges: 2400 cents is two octaves, a
 * rate of 4.
 */
#include "host/units/SNVarispeedUnit.h"

std::vector<SNSimulatedParameter> SNVarispeedUnit::defaultParameters()
{
    return {
        row(0, "Playback Rate", kSNParameterUnit_Rate, 0.25f, 4, 1),
        row(1, "Playback Cents", kSNParameterUnit_Cents, -2400, 2400, 0),
    };
}

bool SNVarispeedUnit::init()
{
    return SNPitchFamilyUnit::init(kUnitName, defaultParameters());
}
