#pragma once
// The host's generic simulated unit, named "generic": one parameter of every unit type (IDs 0 to
// 26, the indexed one with value names), a metering parameter, a parameter that converts its own
// values to text, an expert parameter, parameters in two clumps, and render quality (property
// 26). The generic parameter view's tests and the host's default view run on it.

#include "host/units/SNSimulatedUnit.h"

class SNGenericUnit : public SNSimulatedUnit {
    UX_CLASS(SNGenericUnit, SNSimulatedUnit)
public:
    static constexpr uint32_t kIndexedParameter = kSNParameterUnit_Indexed;    // 1
    static constexpr uint32_t kBooleanParameter = kSNParameterUnit_Boolean;    // 2
    static constexpr uint32_t kCustomUnitParameter = kSNParameterUnit_CustomUnit; // 26
    static constexpr uint32_t kMeterParameter = 100;
    static constexpr uint32_t kTextParameter = 101;
    static constexpr uint32_t kExpertParameter = 102;
    static constexpr uint32_t kMainClump = 1;
    static constexpr uint32_t kLevelClump = 2;

    bool init() override;
    // The table of parameters it starts with.
    static std::vector<SNSimulatedParameter> defaultParameters();
};
