/*
 * Describes the delay unit's four parameters and registers a factory for it; the table is built
 * once, in init, from the default sample rate.
 */
#include "host/units/SNDelayUnit.h"

#include "host/units/SNSimulatedUnitCatalog.h"
#include "platform/base/UXMake.h"

std::vector<SNSimulatedParameter> SNDelayUnit::parameterTable(double sampleRate)
{
    // Only the cutoff's maximum follows the sample rate. Its default stays at 15000, so the rate
    // must be at least 30000 for the default to lie in range.
    return {SNNamedParameter(kWetDryMixParameter, "Dry/Wet Mix", kSNParameterUnit_Percent, 0, 100, 50),
            SNNamedParameter(kDelayTimeParameter, "Delay Time", kSNParameterUnit_Seconds, 0, 2, 1),
            SNNamedParameter(kFeedbackParameter, "Feedback", kSNParameterUnit_Percent, -100, 100, 50),
            SNNamedParameter(kLowpassCutoffParameter, "Lowpass Cutoff", kSNParameterUnit_Hertz, 10,
                             float(sampleRate / 2), 15000)};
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
