#pragma once
// SNFilterUnit: a simulated unit of one second-order filter section with two global parameters
// (0 the frequency, 1 the width, resonance or gain), the base of the band-pass, high-pass,
// high-shelf, low-pass and low-shelf units.
//
// Property 52 answers the section's magnitude in dB at each frequency the caller wrote.
// Frequency limits that follow the sample rate are rebuilt when the output stream format
// (property 8) changes, by a host's set or by setSampleRate: the table is replaced (announcing
// property 3), values outside the new range are clamped (announcing their value changes), and
// property 8 is announced.

#include "host/units/SNBiquad.h"
#include "host/units/SNSimulatedUnit.h"

class SNFilterUnit : public SNSimulatedUnit {
    UX_CLASS(SNFilterUnit, SNSimulatedUnit)
public:
    static constexpr uint32_t kFrequencyParameter = 0;
    static constexpr uint32_t kShapeParameter = 1;

    bool init() override;

    // Sets the output stream format's sample rate as the host would; false (and nothing changes)
    // for a rate that is not finite and positive.
    bool setSampleRate(double sampleRate);

    // The parameter table at a sample rate.
    virtual std::vector<SNSimulatedParameter> parameterTable(double sampleRate) const = 0;
    // The section for the two parameter values at a sample rate.
    virtual SNBiquad design(float frequency, float shape, double sampleRate) const = 0;

protected:
    // The unit's catalog name.
    virtual std::string unitName() const = 0;

    SNStatus frequencyResponse(SoundNodeFrequencyResponseBin* bins, uint32_t count) override;
    void propertyDidChange(uint32_t id, uint32_t scope, uint32_t element) override;

    // A global parameter row with the default clamped into its range.
    static SNSimulatedParameter row(uint32_t id, const char* name, uint32_t unit, float minValue, float maxValue,
                                    float defaultValue);

private:
    // Rebuilds the table for a rate other than the one it was built for.
    void applySampleRate(double sampleRate);

    double mTableSampleRate = defaultSampleRate;
};
