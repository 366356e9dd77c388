#include "host/units/SNDelayUnit.h"

#include "host/units/SNSimulatedUnitCatalog.h"
#include "platform/base/UXMake.h"

namespace {

SNSimulatedParameter row(uint32_t id, const char* name, uint32_t unit, float minValue, float maxValue,
                         float defaultValue)
{
    SNSimulatedParameter p;
    p.id = id;
    p.name = name;
    p.unit = unit;
    p.minValue = minValue;
    p.maxValue = maxValue;
    p.defaultValue = defaultValue;
    p.flags = kSNParameterFlag_IsReadable | kSNParameterFlag_IsWritable | kSNParameterFlag_HasName |
              kSNParameterFlag_CallerOwnsStrings;
    return p;
}

} // namespace

std::vector<SNSimulatedParameter> SNDelayUnit::parameterTable(double sampleRate)
{
    return {row(kWetDryMixParameter, "Dry/Wet Mix", kSNParameterUnit_Percent, 0, 100, 50),
            row(kDelayTimeParameter, "Delay Time", kSNParameterUnit_Seconds, 0, 2, 1),
            row(kFeedbackParameter, "Feedback", kSNParameterUnit_Percent, -100, 100, 50),
            row(kLowpassCutoffParameter, "Lowpass Cutoff", kSNParameterUnit_Hertz, 10, float(sampleRate / 2), 15000)};
}

bool SNDelayUnit::init()
{
    return SNSimulatedUnit::init(kUnitName, parameterTable(defaultSampleRate));
}

void SNDelayUnitRegister(SNSimulatedUnitCatalog& catalog)
{
    if (!catalog.contains(SNDelayUnit::kUnitName))
        catalog.registerUnit(SNDelayUnit::kUnitName, [] { return UXRef<SNSimulatedUnit>(UX::make<SNDelayUnit>()); });
}
