/*
 * Builds the limiter's parameter table and works out the gain reduction its meter rows show. Each
 * meter row calls limitingAmount, which asks the installed source or, without one, uses a sine
 * wave scaled by the pre-gain. The source is shared by the setter and the readers, so both take
 * mSourceMutex to reach it.
 */
#include "host/units/SNPeakLimiterUnit.h"

#include "host/units/SNSimulatedUnitCatalog.h"
#include "platform/base/UXMake.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

bool SNPeakLimiterUnit::init()
{
    return initWithName(kUnitName);
}

std::vector<SNSimulatedParameter> SNPeakLimiterUnit::parameterTable(uint32_t channels) const
{
    std::vector<SNSimulatedParameter> table = {
        SNNamedParameter(kAttackTimeParameter, "Attack Time", kSNParameterUnit_Seconds, 0.001f, 0.03f, 0.012f),
        SNNamedParameter(kDecayTimeParameter, "Decay Time", kSNParameterUnit_Seconds, 0.001f, 0.06f, 0.024f),
        SNNamedParameter(kPreGainParameter, "Pre-Gain", kSNParameterUnit_Decibels, -40, 40, 0),
    };
    // Channel 0 gets ID 1000 and the name "Limiting Amount 1". Zero channels give no meter rows.
    for (uint32_t c = 0; c < std::min(channels, kMaxChannels); ++c) {
        SNSimulatedParameter meter;
        meter.id = kLimitingAmountParameter + c;
        meter.name = "Limiting Amount " + std::to_string(c + 1);
        meter.unit = kSNParameterUnit_Decibels;
        meter.minValue = 0;
        meter.maxValue = kMaxLimitingAmount;
        meter.defaultValue = 0;
        meter.flags = kSNParameterFlag_IsReadable | kSNParameterFlag_MeterReadOnly | kSNParameterFlag_HasName |
                      kSNParameterFlag_CallerOwnsStrings;
        // The unit owns its table, so the row never outlives the unit it reads.
        meter.meter = [this, c](double seconds) { return limitingAmount(c, seconds); };
        table.push_back(std::move(meter));
    }
    return table;
}

float SNPeakLimiterUnit::defaultLimitingAmount(float preGain, uint32_t channel, double seconds)
{
    // At pre-gain 0 the ceiling is 6 dB, so channel 0 shows 3 at 0 s, 6 at 0.5 s and 0 at 1.5 s. A
    // pre-gain of -6 or less gives 0 throughout.
    const double ceiling = std::clamp(static_cast<double>(preGain) + 6.0, 0.0, double(kMaxLimitingAmount));
    const double phase = 2 * std::numbers::pi * (seconds / 2 + channel / 8.0);
    return static_cast<float>(ceiling * (0.5 + 0.5 * std::sin(phase)));
}

float SNPeakLimiterUnit::limitingAmount(uint32_t channel, double seconds) const
{
    // The source is copied under the lock and called after the lock is released, so a source that
    // itself calls setMeterSource does not deadlock.
    MeterSource source;
    {
        std::lock_guard lock(mSourceMutex);
        source = mSource;
    }
    float amount = source ? source(channel, seconds)
                          : defaultLimitingAmount(parameterValue(kPreGainParameter).value_or(0), channel, seconds);
    // Comparisons with NaN are false, so the clamp below would let it through.
    if (std::isnan(amount))
        return 0;
    return std::clamp(amount, 0.0f, kMaxLimitingAmount);
}

void SNPeakLimiterUnit::setMeterSource(MeterSource source)
{
    std::lock_guard lock(mSourceMutex);
    mSource = std::move(source);
}





void SNPeakLimiterUnitRegister(SNSimulatedUnitCatalog& catalog)
{
    if (!catalog.contains(SNPeakLimiterUnit::kUnitName))
        catalog.registerUnit(SNPeakLimiterUnit::kUnitName,
                             [] { return UXRef<SNSimulatedUnit>(UX::make<SNPeakLimiterUnit>()); });
}
