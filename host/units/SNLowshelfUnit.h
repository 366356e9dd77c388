#pragma once
// SNLowshelfUnit: the "lowshelf" low-shelf unit: 0 "Cutoff Frequency" (Hz, 10 to 200, default 80), 1 "Gain" (dB, -40 to
// 40, default 0); a slope-1 low shelf. Its ranges do not depend on the sample rate, but a
// sample-rate change still announces the parameter list.

#include "host/units/SNFilterUnit.h"

class SNLowshelfUnit : public SNFilterUnit {
    UX_CLASS(SNLowshelfUnit, SNFilterUnit)
public:
    static constexpr const char* kUnitName = "lowshelf";

    std::vector<SNSimulatedParameter> parameterTable(double sampleRate) const override;
    SNBiquad design(float frequency, float shape, double sampleRate) const override;

protected:
    std::string unitName() const override { return kUnitName; }
};
