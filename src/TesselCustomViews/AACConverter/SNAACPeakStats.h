#pragma once
// The peak and clip statistics of unit property 5302: four channel records of 24 bytes, source
// left (a mono unit's only source channel), source right, encoded left (a mono unit's only
// encoded channel) and encoded right.

#include <cstdint>

struct SNAACChannelPeakStats {
    float samplePeak = 0;       // dB, 0 is full scale
    float interSamplePeak = 0;  // dB
    int64_t clippedSamples = 0;
    int64_t interSampleClips = 0;
};
static_assert(sizeof(SNAACChannelPeakStats) == 24);

struct SNAACPeakStats {
    static constexpr float kFloorLevel = -60.0f;
    SNAACChannelPeakStats sourceLeft, sourceRight, encodedLeft, encodedRight;

    // Every peak at the floor, every count 0: what a failed read reports.
    static SNAACPeakStats floor()
    {
        SNAACPeakStats stats;
        for (SNAACChannelPeakStats* record : {&stats.sourceLeft, &stats.sourceRight, &stats.encodedLeft, &stats.encodedRight})
            *record = {kFloorLevel, kFloorLevel, 0, 0};
        return stats;
    }
};
static_assert(sizeof(SNAACPeakStats) == 96);
