#pragma once
// SNMultibandCompressorUnit: the "multibandcompressor" unit, four frequency bands split by three
// crossovers, each band with its own soft-knee compressor.
//
// Parameters (global scope, element 0): 0 "Attack Time" (seconds, 0.0001 to 0.2, default 0.001),
// 1 "Release Time" (seconds, 0.01 to 3, default 0.05), 2 + i "Crossover i+1" (Hz, 20 to half the
// sample rate, defaults 150, 1000, 6000), 5 + b "Threshold b+1" (dB, -100 to 0, defaults -20, -25,
// -30, -15), 9 + b "Headroom b+1" (dB, 0.1 to 40, default 5), 13 + b "Gain b+1" (dB, -40 to 40,
// default 0), 17 "Pre-Gain" and 18 "Post-Gain" (dB, -40 to 40, default 0). The per-band rows
// (threshold, headroom, gain) are in clump 3 + b. Values set are clamped to their range; the
// crossovers are stored as sent, in whatever order.
//
// Read-only metering per band b and output channel c, computed from the render clock:
// 1000 (b + 1) + c "Compression Amount b+1.c+1" (dB of gain reduction, 0 to 40),
// 5000 + 1000 b + c "Input Amplitude b+1.c+1" and 9000 + 1000 b + c "Output Amplitude b+1.c+1"
// (dB, -120 to 20). The default input level of band b, channel c, moves with a period of
// 2 + b / 2 seconds: -30 + 25 sin(2π(t / (2 + b / 2) + c / 8)) plus the pre-gain; the output is
// that level through the band's compression curve, the amount what the curve takes off.
// setInputSource replaces the input level.
//
// The channel count is the output stream format's channels per frame (2 by default); changing
// it rebuilds the metering rows.

#include "host/units/SNChannelMeteredUnit.h"

#include <functional>
#include <mutex>

class SNMultibandCompressorUnit : public SNChannelMeteredUnit {
    UX_CLASS(SNMultibandCompressorUnit, SNChannelMeteredUnit)
public:
    static constexpr const char* kUnitName = "multibandcompressor";
    static constexpr uint32_t kBandCount = 4;
    static constexpr uint32_t kAttackTimeParameter = 0;
    static constexpr uint32_t kReleaseTimeParameter = 1;
    static constexpr uint32_t kCrossoverParameter = 2;          // + crossover 0..2
    static constexpr uint32_t kThresholdParameter = 5;          // + band
    static constexpr uint32_t kHeadroomParameter = 9;           // + band
    static constexpr uint32_t kBandGainParameter = 13;          // + band
    static constexpr uint32_t kPreGainParameter = 17;
    static constexpr uint32_t kPostGainParameter = 18;
    static constexpr uint32_t kBandClump = 3;                   // + band
    static constexpr float kMinCrossover = 20;
    static constexpr float kMinLevel = -120;
    static constexpr float kMaxLevel = 20;
    static constexpr float kMaxCompressionAmount = 40;

    // Metering parameter IDs of band b, channel c.
    static constexpr uint32_t compressionAmountParameter(uint32_t b, uint32_t c) { return 1000 * (b + 1) + c; }
    static constexpr uint32_t inputAmplitudeParameter(uint32_t b, uint32_t c) { return 5000 + 1000 * b + c; }
    static constexpr uint32_t outputAmplitudeParameter(uint32_t b, uint32_t c) { return 9000 + 1000 * b + c; }

    // The input level (dB) of a band and channel after `seconds` of rendered audio.
    using InputSource = std::function<float(uint32_t band, uint32_t channel, double seconds)>;

    bool init() override;
    std::vector<SNSimulatedParameter> parameterTable(uint32_t channels) const override;

    // Replaces the input levels (null restores the default).
    void setInputSource(InputSource source);
    static float defaultInputLevel(uint32_t band, uint32_t channel, double seconds);

    // The metered values of a band and channel for the current parameter values, clamped to
    // their ranges and never NaN.
    float inputLevel(uint32_t band, uint32_t channel, double seconds) const;
    float outputLevel(uint32_t band, uint32_t channel, double seconds) const;
    float compressionAmount(uint32_t band, uint32_t channel, double seconds) const;

private:
    float value(uint32_t id, float fallback) const;

    mutable std::mutex mSourceMutex;
    InputSource mSource;
};

class SNSimulatedUnitCatalog;

// Adds the "multibandcompressor" unit to a catalog; a name already there is left as it is.
void SNMultibandCompressorUnitRegister(SNSimulatedUnitCatalog& catalog);
