#pragma once
// SNPeakLimiterUnit: the "peaklimiter" unit: 0 "Attack Time" (seconds, 0.001 to 0.03, default
// 0.012), 1 "Decay Time" (seconds, 0.001 to 0.06, default 0.024), 2 "Pre-Gain" (dB, -40 to 40,
// default 0), and one read-only metering parameter per output channel c, 1000 + c "Limiting
// Amount c+1" (dB of gain reduction, 0 to 20), computed from the render clock.
//
// The default limiting follows the pre-gain: with g = clamp(pre-gain + 6, 0, 20) dB, channel c
// reduces by g × (0.5 + 0.5 sin(2π(t / 2 + c / 8))) at t seconds of rendered audio, so a quiet
// setting limits nothing and a hot one swings every two seconds. setMeterSource replaces it.
//
// The channel count is the output stream format's channels per frame (2 by default). Changing it
// (setChannelCount, or a host's set of the output format, property 8) rebuilds the metering rows
// (announcing property 3) and announces property 8.

#include "host/units/SNChannelMeteredUnit.h"

#include <functional>

class SNPeakLimiterUnit : public SNChannelMeteredUnit {
    UX_CLASS(SNPeakLimiterUnit, SNChannelMeteredUnit)
public:
    static constexpr const char* kUnitName = "peaklimiter";
    static constexpr uint32_t kAttackTimeParameter = 0;
    static constexpr uint32_t kDecayTimeParameter = 1;
    static constexpr uint32_t kPreGainParameter = 2;
    static constexpr uint32_t kLimitingAmountParameter = 1000; // + channel index
    static constexpr float kMaxLimitingAmount = 20;

    // The limiting amount (dB) of a channel after `seconds` of rendered audio.
    using MeterSource = std::function<float(uint32_t channel, double seconds)>;

    bool init() override;

    std::vector<SNSimulatedParameter> parameterTable(uint32_t channels) const override;


    // Replaces how the limiting amounts are computed (null restores the default); values are
    // clamped to 0…kMaxLimitingAmount.
    void setMeterSource(MeterSource source);
    // The default limiting amount for a pre-gain.
    static float defaultLimitingAmount(float preGain, uint32_t channel, double seconds);

private:
    float limitingAmount(uint32_t channel, double seconds) const;

    mutable std::mutex mSourceMutex;
    MeterSource mSource;
};

class SNSimulatedUnitCatalog;

// Adds the "peaklimiter" unit to a catalog; a name already there is left as it is.
void SNPeakLimiterUnitRegister(SNSimulatedUnitCatalog& catalog);
