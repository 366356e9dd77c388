#pragma once
// SNParametricEQUnit: the "parametriceq" unit: one peaking section with the global parameters
// 0 "Center Frequency" (Hz, 20 to half the sample rate, default 1000), 1 "Q" (1 to 20, default 2)
// and 2 "Gain" (dB, -20 to 20, default 0).

#include "host/units/SNSectionFilterUnit.h"

class SNParametricEQUnit : public SNSectionFilterUnit {
    UX_CLASS(SNParametricEQUnit, SNSectionFilterUnit)
public:
    static constexpr const char* kUnitName = "parametriceq";
    static constexpr uint32_t kFrequency = 0, kQ = 1, kGain = 2;

    std::vector<SNSimulatedParameter> parameterTable(double sampleRate) const override;
    std::vector<SNBiquad> sections(double sampleRate) const override;

protected:
    std::string unitName() const override { return kUnitName; }
};
