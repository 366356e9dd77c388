#pragma once
// SNFilterUnit: a simulated unit of one second-order filter section with two global parameters
// (0 the frequency, 1 the width, resonance or gain), the base of the band-pass, high-pass,
// high-shelf, low-pass and low-shelf units. Everything else (property 52, the table that follows
// the sample rate) is the section-filter unit's.

#include "host/units/SNSectionFilterUnit.h"

class SNFilterUnit : public SNSectionFilterUnit {
    UX_CLASS(SNFilterUnit, SNSectionFilterUnit)
public:
    static constexpr uint32_t kFrequencyParameter = 0;
    static constexpr uint32_t kShapeParameter = 1;

    // The section for the two parameter values at a sample rate.
    virtual SNBiquad design(float frequency, float shape, double sampleRate) const = 0;

    // The one section of the current parameter values.
    std::vector<SNBiquad> sections(double sampleRate) const override;
};
