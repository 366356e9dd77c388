#pragma once
// SNNBandEQUnit: the "nbandeq" unit: up to 16 bands of one second-order section each.
//
// Parameters (global): 0 "Global Gain" (dB, -96 … 24); for band b = 0 … 15: 1000 + b bypass
// (boolean), 2000 + b filter type (indexed 0 … 10, names through property 16), 3000 + b
// frequency (Hz, 20 … half the sample rate, log-spaced defaults), 4000 + b gain (dB, -96 … 24),
// 5000 + b bandwidth (octaves, 0.05 … 5). Property 2200 is the band count (unsigned 32-bit,
// 1 … 16, default 4, settable; a set announces 2200 and the parameter list, 3). Property 52
// answers the dB sum of the unbypassed bands below the count plus the global gain.
//
// Filter types (the gain and bandwidth each uses):
//   0 parametric (both), 1 low pass and 2 high pass (Butterworth, neither), 3 resonant low pass,
//   4 resonant high pass, 5 band pass, 6 band stop (bandwidth), 7 low shelf, 8 high shelf (gain),
//   9 resonant low shelf, 10 resonant high shelf (both).

#include "host/units/SNSectionFilterUnit.h"

class SNNBandEQUnit : public SNSectionFilterUnit {
    UX_CLASS(SNNBandEQUnit, SNSectionFilterUnit)
public:
    static constexpr const char* kUnitName = "nbandeq";
    static constexpr uint32_t kMaxBands = 16;
    static constexpr uint32_t kGlobalGain = 0, kBypass = 1000, kFilterType = 2000, kFrequency = 3000, kGain = 4000,
                              kBandwidth = 5000;
    static constexpr uint32_t kNumberOfBandsProperty = 2200;
    static constexpr uint32_t kDefaultBands = 4;
    static constexpr uint32_t kFilterTypeCount = 11;

    bool init() override;
    std::vector<SNSimulatedParameter> parameterTable(double sampleRate) const override;
    std::vector<SNBiquad> sections(double sampleRate) const override;
    // Band counts outside 1 … 16 are refused (kSNErr_InvalidValue).
    SNStatus setProperty(uint32_t propertyID, uint32_t scope, uint32_t element, void* data,
                         uint32_t dataSize) override;

    uint32_t numberOfBands() const;
    // Test hook: makes the unit answer (and announce) any band count, out of range included.
    void answerBandCount(uint32_t count);

protected:
    std::string unitName() const override { return kUnitName; }
    SNStatus frequencyResponse(SoundNodeFrequencyResponseBin* bins, uint32_t count) override;
    void propertyDidChange(uint32_t id, uint32_t scope, uint32_t element) override;
};
