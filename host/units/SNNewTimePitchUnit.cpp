/*
 * Supplies the start table of the "newtimepitch" unit; init hands it to the pitch family's init,
 * which adds render quality.
 */
#include "host/units/SNNewTimePitchUnit.h"

std::vector<SNSimulatedParameter> SNNewTimePitchUnit::defaultParameters()
{
    // The IDs have gaps: "Overlap" has ID 4 but sits at index 2.
    return {
        row(0, "Playback Rate", kSNParameterUnit_Rate, 0.0312f, 32, 1),
        row(1, "Pitch", kSNParameterUnit_Cents, -2400, 2400, 0),
        expertRow(4, "Overlap", kSNParameterUnit_Generic, 3, 32, 8),
        expertRow(6, "Enable Peak Locking", kSNParameterUnit_Boolean, 0, 1, 1),
    };
}

bool SNNewTimePitchUnit::init()
{
    return SNPitchFamilyUnit::init(kUnitName, defaultParameters());
}
