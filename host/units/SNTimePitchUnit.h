#pragma once
// SNTimePitchUnit: the "timepitch" unit, which changes rate and pitch together: 0 "Playback
// Rate" (rate, 0.25 to 4, default 1), 1 "Pitch Shift" (cents, -2400 to 2400, default 0), 3
// "Smoothness" and 4 "Tightness" (percent, 0 to 100, default 50). Its parameter 0 puts the pitch
// editor in time-pitch mode.

#include "host/units/SNPitchFamilyUnit.h"

class SNTimePitchUnit : public SNPitchFamilyUnit {
    UX_CLASS(SNTimePitchUnit, SNPitchFamilyUnit)
public:
    static constexpr const char* kUnitName = "timepitch";

    bool init() override;
    // The table it starts with.
    static std::vector<SNSimulatedParameter> defaultParameters();
};
