#pragma once
// SNBandpassUnit: the "bandpass" band-pass unit: 0 "Center Frequency" (Hz, 20 to fs/2, default 5000), 1 "Bandwidth"
// (cents, 100 to 12000, default 600); a 0 dB-peak band-pass section whose width in octaves is
// the bandwidth / 1200.

#include "host/units/SNFilterUnit.h"

class SNBandpassUnit : public SNFilterUnit {
    UX_CLASS(SNBandpassUnit, SNFilterUnit)
public:
    static constexpr const char* kUnitName = "bandpass";

    std::vector<SNSimulatedParameter> parameterTable(double sampleRate) const override;
    SNBiquad design(float frequency, float shape, double sampleRate) const override;

protected:
    std::string unitName() const override { return kUnitName; }
};
