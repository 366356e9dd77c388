#pragma once
// SNPitchFamilyUnit: what the simulated pitch, time-pitch, varispeed and new time-pitch units
// share: a parameter table whose rows carry their names as strings, and render quality
// (property 26, global scope, element 0, an unsigned 32-bit value, writable), which starts at
// kDefaultRenderQuality.

#include "host/units/SNSimulatedUnit.h"

#include <string>
#include <vector>

class SNPitchFamilyUnit : public SNSimulatedUnit {
    UX_CLASS(SNPitchFamilyUnit, SNSimulatedUnit)
public:
    static constexpr uint32_t kDefaultRenderQuality = 64;

    using SNSimulatedUnit::init;
    // The table with render quality added.
    bool init(std::string name, std::vector<SNSimulatedParameter> parameters) override;

    // A readable, writable row with its name as a string.
    static SNSimulatedParameter row(uint32_t id, const char* name, uint32_t unit, float minValue, float maxValue,
                                    float defaultValue);
    // The same row, marked as an expert parameter.
    static SNSimulatedParameter expertRow(uint32_t id, const char* name, uint32_t unit, float minValue,
                                          float maxValue, float defaultValue);
};
