#pragma once
// SNVarispeedUnit: the "varispeed" unit: 0 "Playback Rate" (rate, 0.25 to 4, default 1)
// and 1 "Playback Cents" (cents, -2400 to 2400, default 0).

#include "host/units/SNPitchFamilyUnit.h"

class SNVarispeedUnit : public SNPitchFamilyUnit {
    UX_CLASS(SNVarispeedUnit, SNPitchFamilyUnit)
public:
    static constexpr const char* kUnitName = "varispeed";

    bool init() override;
    // The table it starts with.
    static std::vector<SNSimulatedParameter> defaultParameters();
};
