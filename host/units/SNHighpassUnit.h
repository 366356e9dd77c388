#pragma once
// SNHighpassUnit: the "highpass" high-pass unit: 0 "Cutoff Frequency" (Hz, 10 to fs/2, default 1000), 1 "Resonance"
// (dB, -20 to 40, default 0); a high-pass section with Q = 10^(resonance/20), so the magnitude
// at the cutoff is the resonance.

#include "host/units/SNFilterUnit.h"

class SNHighpassUnit : public SNFilterUnit {
    UX_CLASS(SNHighpassUnit, SNFilterUnit)
public:
    static constexpr const char* kUnitName = "highpass";

    std::vector<SNSimulatedParameter> parameterTable(double sampleRate) const override;
    SNBiquad design(float frequency, float shape, double sampleRate) const override;

protected:
    std::string unitName() const override { return kUnitName; }
};
