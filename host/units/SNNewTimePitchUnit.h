#pragma once
// SNNewTimePitchUnit: the "newtimepitch" unit: 0 "Playback Rate" (rate, 0.0312 to 32,
// default 1), 1 "Pitch" (cents, -2400 to 2400, default 0), and two expert parameters for the
// details area: 4 "Overlap" (generic, 3 to 32, default 8) and 6 "Enable Peak Locking" (boolean,
// default on).

#include "host/units/SNPitchFamilyUnit.h"

class SNNewTimePitchUnit : public SNPitchFamilyUnit {
    UX_CLASS(SNNewTimePitchUnit, SNPitchFamilyUnit)
public:
    static constexpr const char* kUnitName = "newtimepitch";

    bool init() override;
    // The table it starts with.
    static std::vector<SNSimulatedParameter> defaultParameters();
};
