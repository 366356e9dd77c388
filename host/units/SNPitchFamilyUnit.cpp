/*
 * Sets up what the pitch units have in common: a parameter table plus a render quality property,
 * with helpers that build the rows.
 */
#include "host/units/SNPitchFamilyUnit.h"

bool SNPitchFamilyUnit::init(std::string name, std::vector<SNSimulatedParameter> parameters)
{
    // Render quality is defined only after the base init has succeeded; a failure there is passed
    // on.
    if (!SNSimulatedUnit::init(std::move(name), std::move(parameters)))
        return false;
    defineProperty(kSNProperty_RenderQuality, kSNScope_Global, 0, uint32_t(kDefaultRenderQuality), true);
    return true;
}

SNSimulatedParameter SNPitchFamilyUnit::row(uint32_t id, const char* name, uint32_t unit, float minValue,
                                            float maxValue, float defaultValue)
{
    return SNNamedParameter(id, name, unit, minValue, maxValue, defaultValue);
}

SNSimulatedParameter SNPitchFamilyUnit::expertRow(uint32_t id, const char* name, uint32_t unit, float minValue,
                                                  float maxValue, float defaultValue)
{
    SNSimulatedParameter p = row(id, name, unit, minValue, maxValue, defaultValue);
    // Added with OR, so the flags set by row stay.
    p.flags |= kSNParameterFlag_Expert;
    return p;
}
