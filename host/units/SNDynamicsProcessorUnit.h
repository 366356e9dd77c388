#pragma once
// SNDynamicsProcessorUnit: the "dynamicsprocessor" unit, a compressor with a soft knee above a
// threshold and a downward expander below an expansion threshold.
//
// Parameters (global scope, element 0): 0 "Threshold" (dB, -100 to 20, default -20), 1 "Headroom"
// (dB, 0.1 to 40, default 5), 2 "Expansion Ratio" (1 to 50, default 2), 3 "Expansion Threshold"
// (dB, -120 to 0, default -100), 4 "Attack Time" (seconds, 0.0001 to 0.2, default 0.001),
// 5 "Release Time" (seconds, 0.01 to 3, default 0.05), 6 "Master Gain" (dB, -40 to 40, default 0);
// and three read-only metering rows per output channel c, computed from the render clock:
// 1000 + c "Compression Amount c+1" (dB of gain reduction, 0 to 40), 2000 + c "Input Amplitude
// c+1" and 3000 + c "Output Amplitude c+1" (dB, -120 to 20; the output before the master gain).
//
// The default input level of channel c swings between -55 and -5 dB every two seconds,
// -30 + 25 sin(2π(t / 2 + c / 8)) at t seconds of rendered audio; the output is that level through
// the static transfer curve of parameters 0-3, and the compression amount what the compressor
// part takes off. setInputSource replaces the input level.
//
// The channel count is the output stream format's channels per frame (2 by default); changing
// it (setChannelCount, or a host's set of property 8) rebuilds the metering rows.

#include "host/units/SNChannelMeteredUnit.h"

#include <functional>
#include <mutex>

class SNDynamicsProcessorUnit : public SNChannelMeteredUnit {
    UX_CLASS(SNDynamicsProcessorUnit, SNChannelMeteredUnit)
public:
    static constexpr const char* kUnitName = "dynamicsprocessor";
    static constexpr uint32_t kThresholdParameter = 0;
    static constexpr uint32_t kHeadroomParameter = 1;
    static constexpr uint32_t kExpansionRatioParameter = 2;
    static constexpr uint32_t kExpansionThresholdParameter = 3;
    static constexpr uint32_t kAttackTimeParameter = 4;
    static constexpr uint32_t kReleaseTimeParameter = 5;
    static constexpr uint32_t kMasterGainParameter = 6;
    static constexpr uint32_t kCompressionAmountParameter = 1000; // + channel index
    static constexpr uint32_t kInputAmplitudeParameter = 2000;    // + channel index
    static constexpr uint32_t kOutputAmplitudeParameter = 3000;   // + channel index
    static constexpr float kMinLevel = -120;
    static constexpr float kMaxLevel = 20;
    static constexpr float kMaxCompressionAmount = 40;

    // The input level (dB) of a channel after `seconds` of rendered audio.
    using InputSource = std::function<float(uint32_t channel, double seconds)>;

    bool init() override;
    std::vector<SNSimulatedParameter> parameterTable(uint32_t channels) const override;


    // Replaces the input levels (null restores the default).
    void setInputSource(InputSource source);
    static float defaultInputLevel(uint32_t channel, double seconds);

    // The static transfer curve: above the threshold T, T + atan((x − T)·k) / k with
    // k = (π/2) / H; below the expansion threshold E, E + (x − E)·R; x in between.
    static float transfer(float x, float threshold, float headroom, float expansionThreshold, float ratio);

    // The metered values of a channel for the current parameter values.
    float inputLevel(uint32_t channel, double seconds) const;
    float outputLevel(uint32_t channel, double seconds) const;
    float compressionAmount(uint32_t channel, double seconds) const;

private:
    float value(uint32_t id, float fallback) const;

    mutable std::mutex mSourceMutex;
    InputSource mSource;
};

class SNSimulatedUnitCatalog;

// Adds the "dynamicsprocessor" unit to a catalog; a name already there is left as it is.
void SNDynamicsProcessorUnitRegister(SNSimulatedUnitCatalog& catalog);
