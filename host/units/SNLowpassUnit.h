#pragma once
// SNLowpassUnit: the "lowpass" low-pass unit: 0 "Cutoff Frequency" (Hz, 10 to fs/2, default 5000), 1 "Resonance"
// (dB, -20 to 40, default 0); a low-pass section with Q = 10^(resonance/20), so the magnitude at
// the cutoff is the resonance.

#include "host/units/SNFilterUnit.h"

class SNLowpassUnit : public SNFilterUnit {
    UX_CLASS(SNLowpassUnit, SNFilterUnit)
public:
    static constexpr const char* kUnitName = "lowpass";

    std::vector<SNSimulatedParameter> parameterTable(double sampleRate) const override;
    SNBiquad design(float frequency, float shape, double sampleRate) const override;

protected:
    std::string unitName() const override { return kUnitName; }
};
