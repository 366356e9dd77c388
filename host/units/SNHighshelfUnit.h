#pragma once
// SNHighshelfUnit: the "highshelf" high-shelf unit: 0 "Cutoff Frequency" (Hz, 10000 to fs/2, default 10000), 1 "Gain"
// (dB, -40 to 40, default 0); a slope-1 high shelf. At a sample rate of 20000 or less the
// frequency range shrinks to the single value 10000 and the section is designed just below
// the Nyquist frequency.

#include "host/units/SNFilterUnit.h"

class SNHighshelfUnit : public SNFilterUnit {
    UX_CLASS(SNHighshelfUnit, SNFilterUnit)
public:
    static constexpr const char* kUnitName = "highshelf";

    std::vector<SNSimulatedParameter> parameterTable(double sampleRate) const override;
    SNBiquad design(float frequency, float shape, double sampleRate) const override;

protected:
    std::string unitName() const override { return kUnitName; }
};
