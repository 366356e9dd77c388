#pragma once
// SNAACConverterUnit: the simulated AAC round-trip converter. Three variants: "aacconverter"
// (stereo, offers HE-AACv2), "aacconverter-mono" (one channel) and "aacconverter-v1" (stereo,
// parameter 0's maximum 1, so no HE-AACv2). Global parameters:
//     0 "Format"               indexed 0..2 (0..1 for the v1 unit): "AAC", "HE-AAC", "HE-AACv2"; 0
//     1 "Strategy"             indexed 0..2: "ABR", "VBRC", "VBR"; default 1
//     2 "Bit Rate or Quality"  generic 0..127: a bit-rate table index unless the strategy is VBR,
//                              a quality while it is; default 10
//   100 "Test Signal Level"    decibels -60..6, default -12: the level of the simulated signal,
//                              which drives the statistics of 5302 (the editor never shows it)
// Factory presets (24 and 36): 0 "Cadenzo Plus" (0, 1, 14), 1 "128 kbps AAC" (0, 1, 10),
// 2 "Streaming" (1, 0, 7), 3 "High Quality" (1, 1, 16).
// Properties (global scope, element 0):
//   5301 (u32) the monitored signal: 0 the encoded one, non-zero the source; default 0
//   5302 (96 bytes, read only) the peak statistics, four channel records of 24 bytes (source
//        left, source right, encoded left, encoded right): sample peak and inter-sample peak
//        (float dB), clipped-sample and inter-sample clip counts (int64)
//   5303 (u32) a set of 1 puts the statistics back to -60 dB and 0 counts
//   5304 (u32) non-zero while a listening test runs
// Each set is stored and announced. While the unit renders, each channel's sample peak is the
// test-signal level (the right channel 1 dB lower), its inter-sample peak 0.5 dB above that, the
// encoded signal's peaks 0.3 dB above the source's; the highest of each since the last reset is
// held. While a peak is above 0 dB its clip count grows by one per 1000 rendered frames, at
// least one per render step. A mono unit fills only the left records (the right ones stay at
// the floor). The saved state holds the parameters.

#include "host/units/SNSimulatedUnit.h"

#include <array>
#include <mutex>
#include <optional>

class SNSimulatedUnitCatalog;

class SNAACConverterUnit : public SNSimulatedUnit {
    UX_CLASS(SNAACConverterUnit, SNSimulatedUnit)
public:
    static constexpr const char* kUnitName = "aacconverter";
    static constexpr const char* kMonoUnitName = "aacconverter-mono";
    static constexpr const char* kV1UnitName = "aacconverter-v1";

    static constexpr uint32_t kFormatParameter = 0;
    static constexpr uint32_t kStrategyParameter = 1;
    static constexpr uint32_t kRateQualityParameter = 2;
    static constexpr uint32_t kTestSignalLevelParameter = 100;

    static constexpr uint32_t kMonitorSourceProperty = 5301;
    static constexpr uint32_t kPeakStatsProperty = 5302;
    static constexpr uint32_t kResetStatsProperty = 5303;
    static constexpr uint32_t kListeningTestProperty = 5304;

    static constexpr float kFloorLevel = -60.0f;
    static constexpr double kFramesPerClip = 1000.0;

    // One channel's record of 5302.
    struct ChannelStats {
        float samplePeak = kFloorLevel;
        float interSamplePeak = kFloorLevel;
        int64_t clippedSamples = 0;
        int64_t interSampleClips = 0;
    };
    static_assert(sizeof(ChannelStats) == 24);
    using Stats = std::array<ChannelStats, 4>; // source L, source R, encoded L, encoded R
    static_assert(sizeof(Stats) == 96);

    bool init() override { return init(kUnitName, 2, true); }
    bool init(const char* name, uint32_t channels, bool hasHEV2);

    SNStatus getProperty(uint32_t propertyID, uint32_t scope, uint32_t element, void* outData,
                         uint32_t* ioDataSize) override;
    SNStatus getParameter(uint32_t parameterID, uint32_t scope, uint32_t element, float* outValue) override;
    void render(double seconds) override;

    Stats stats() const;
    // Test hook: parameter 0 reads as this value (nullopt: its own), as a unit reporting a format
    // the editor does not know would.
    void setReportedFormat(std::optional<float> format);

protected:
    void propertyDidChange(uint32_t id, uint32_t scope, uint32_t element) override;

private:
    void resetStats();

    mutable std::mutex mStatsMutex;
    Stats mStats;
    std::optional<float> mReportedFormat;
};

// Adds the three variants to a catalog; idempotent.
void SNAACConverterUnitRegister(SNSimulatedUnitCatalog& catalog);
