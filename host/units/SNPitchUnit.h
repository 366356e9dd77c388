#pragma once
// SNPitchUnit: the "pitch" unit, a pitch shifter with a blend: 1 "Pitch Shift" (cents,
// -2400 to 2400, default 0), 2 "Effect Blend" (percent, 0 to 100, default 100), 3 "Smoothness" and
// 4 "Tightness" (percent, 0 to 100, default 50). It has no parameter 0, so its editor works in pitch
// mode.

#include "host/units/SNPitchFamilyUnit.h"

class SNPitchUnit : public SNPitchFamilyUnit {
    UX_CLASS(SNPitchUnit, SNPitchFamilyUnit)
public:
    static constexpr const char* kUnitName = "pitch";

    bool init() override;
    // The table it starts with.
    static std::vector<SNSimulatedParameter> defaultParameters();
};
