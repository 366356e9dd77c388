#pragma once
// SNDistortionUnit: the "distortion" unit the distortion editor opens on. Sixteen global
// parameters (element 0), clamped to their ranges by the table-driven base:
//    0 "Delay"               ms, 0.1 to 500, default 100
//    1 "Decay"               rate, 0.1 to 50, default 20
//    2 "Delay Mix"           percent, 0 to 100, default 50
//    3 "Decimation"          percent, 0 to 100, default 50
//    4 "Rounding"            percent, 0 to 100, default 0
//    5 "Decimation Mix"      percent, 0 to 100, default 50
//    6 "Linear Term"         linear gain, 0 to 1, default 1
//    7 "Squared Term"        linear gain, 0 to 20, default 0
//    8 "Cubic Term"          linear gain, 0 to 20, default 0
//    9 "Polynomial Mix"      percent, 0 to 100, default 50
//   10 "Ring Mod Freq 1"     Hz, 0.5 to 8000, default 100
//   11 "Ring Mod Freq 2"     Hz, 0.5 to 8000, default 1000
//   12 "Ring Mod Balance"    percent, 0 to 100, default 50
//   13 "Ring Mod Mix"        percent, 0 to 100, default 0
//   14 "Soft Clip Gain"      dB, -80 to 20, default -6
//   15 "Final Mix"           percent, 0 to 100, default 50
// The editor reads no rendering or metering of it.

#include "host/units/SNSimulatedUnit.h"

class SNSimulatedUnitCatalog;

class SNDistortionUnit : public SNSimulatedUnit {
    UX_CLASS(SNDistortionUnit, SNSimulatedUnit)
public:
    static constexpr const char* kUnitName = "distortion";
    static constexpr uint32_t kParameterCount = 16;

    bool init() override;
    static std::vector<SNSimulatedParameter> parameterTable();
};

// Adds "distortion" to a catalog; idempotent.
void SNDistortionUnitRegister(SNSimulatedUnitCatalog& catalog);
