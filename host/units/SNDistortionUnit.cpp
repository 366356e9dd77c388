/*
 * Supplies the distortion unit's fixed parameter table and registers a factory for the unit. init
 * hands the table and the unit's name to the base class, and no parameter depends on the sample
 * rate or channel count.
 */
#include "host/units/SNDistortionUnit.h"

#include "host/units/SNSimulatedUnitCatalog.h"
#include "platform/base/UXMake.h"

std::vector<SNSimulatedParameter> SNDistortionUnit::parameterTable()
{
    constexpr uint32_t percent = kSNParameterUnit_Percent;
    constexpr uint32_t gain = kSNParameterUnit_LinearGain;
    // Each row gives id, name, unit, minimum, maximum and default, in that order. The ids run from
    // 0 to 15 without gaps. kParameterCount in the header is a separate constant, so adding or
    // removing a row means changing it as well.
    return {SNNamedParameter(0, "Delay", kSNParameterUnit_Milliseconds, 0.1f, 500, 100),
            SNNamedParameter(1, "Decay", kSNParameterUnit_Rate, 0.1f, 50, 20),
            SNNamedParameter(2, "Delay Mix", percent, 0, 100, 50),
            SNNamedParameter(3, "Decimation", percent, 0, 100, 50),
            SNNamedParameter(4, "Rounding", percent, 0, 100, 0),
            SNNamedParameter(5, "Decimation Mix", percent, 0, 100, 50),
            SNNamedParameter(6, "Linear Term", gain, 0, 1, 1),
            SNNamedParameter(7, "Squared Term", gain, 0, 20, 0),
            SNNamedParameter(8, "Cubic Term", gain, 0, 20, 0),
            SNNamedParameter(9, "Polynomial Mix", percent, 0, 100, 50),
            SNNamedParameter(10, "Ring Mod Freq 1", kSNParameterUnit_Hertz, 0.5f, 8000, 100),
            SNNamedParameter(11, "Ring Mod Freq 2", kSNParameterUnit_Hertz, 0.5f, 8000, 1000),
            SNNamedParameter(12, "Ring Mod Balance", percent, 0, 100, 50),
            SNNamedParameter(13, "Ring Mod Mix", percent, 0, 100, 0),
            SNNamedParameter(14, "Soft Clip Gain", kSNParameterUnit_Decibels, -80, 20, -6),
            SNNamedParameter(15, "Final Mix", percent, 0, 100, 50)};
}

bool SNDistortionUnit::init()
{
    return SNSimulatedUnit::init(kUnitName, parameterTable());
}

void SNDistortionUnitRegister(SNSimulatedUnitCatalog& catalog)
{
    // The check leaves an entry already held under this name in place. The factory makes a new
    // unit on each call.
    if (!catalog.contains(SNDistortionUnit::kUnitName))
        catalog.registerUnit(SNDistortionUnit::kUnitName,
                             [] { return UXRef<SNSimulatedUnit>(UX::make<SNDistortionUnit>()); });
}
