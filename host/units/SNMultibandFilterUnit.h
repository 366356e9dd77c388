#pragma once
// SNMultibandFilterUnit: the "multibandfilter" unit of five sections and 15 global parameters:
//   0 "Low Filter Type" (indexed: 0 "Low Shelf", 1 "High Pass"), 1 "Low Frequency" (Hz),
//   2 "Low Gain" (dB, -18 to 18);
//   3, 6, 9 "Center Frequency n" (Hz), 4, 7, 10 "Center Gain n" (dB, -18 to 18),
//   5, 8, 11 "Bandwidth n" (octaves, 0.05 to 3) for the peaking sections n = 1, 2, 3;
//   12 "High Filter Type" (indexed: 0 "High Shelf", 1 "Low Pass"), 13 "High Frequency" (Hz),
//   14 "High Gain" (dB, -18 to 18).
// Frequencies run from 10 Hz to half the sample rate. The pass filters are Butterworth sections
// (their band's gain is not used); the shelves and peaks take their band's gain.

#include "host/units/SNSectionFilterUnit.h"

class SNMultibandFilterUnit : public SNSectionFilterUnit {
    UX_CLASS(SNMultibandFilterUnit, SNSectionFilterUnit)
public:
    static constexpr const char* kUnitName = "multibandfilter";
    static constexpr uint32_t kLowType = 0, kLowFrequency = 1, kLowGain = 2;
    static constexpr uint32_t kFirstPeak = 3; // frequency, gain, bandwidth of each of three peaks
    static constexpr uint32_t kHighType = 12, kHighFrequency = 13, kHighGain = 14;
    static constexpr uint32_t kParameterCount = 15;

    std::vector<SNSimulatedParameter> parameterTable(double sampleRate) const override;
    std::vector<SNBiquad> sections(double sampleRate) const override;

protected:
    std::string unitName() const override { return kUnitName; }
};
