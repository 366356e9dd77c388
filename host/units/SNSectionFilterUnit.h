#pragma once
// SNSectionFilterUnit: a simulated unit whose response is a cascade of second-order sections
// built from its global parameters: the base of the single-filter units (one section, see
// SNFilterUnit), the multi-band filter and the parametric EQ units.
//
// Property 52 answers the sum of the sections' magnitudes in dB at each frequency the caller
// wrote. Frequency limits that follow the sample rate are rebuilt when the output stream format
// (property 8) changes, by a host's set or by setSampleRate: the table is replaced (announcing
// property 3), values outside the new range are clamped (announcing their value changes), and
// property 8 is announced.

#include "host/units/SNBiquad.h"
#include "host/units/SNSimulatedUnit.h"

#include <string>
#include <vector>

class SNSectionFilterUnit : public SNSimulatedUnit {
    UX_CLASS(SNSectionFilterUnit, SNSimulatedUnit)
public:
    bool init() override;

    // Sets the output stream format's sample rate as the host would; false (and nothing changes)
    // for a rate that is not finite and positive.
    bool setSampleRate(double sampleRate);

    // The parameter table at a sample rate.
    virtual std::vector<SNSimulatedParameter> parameterTable(double sampleRate) const = 0;
    // The sections for the current parameter values at a sample rate.
    virtual std::vector<SNBiquad> sections(double sampleRate) const = 0;

    // The summed magnitude in dB at frequency f, clamped to SNBiquad's range.
    double magnitudeDB(double f) const;

protected:
    // The unit's catalog name.
    virtual std::string unitName() const = 0;

    SNStatus frequencyResponse(SoundNodeFrequencyResponseBin* bins, uint32_t count) override;
    void propertyDidChange(uint32_t id, uint32_t scope, uint32_t element) override;

    // A readable, writable, named global parameter row with the default clamped into its range.
    static SNSimulatedParameter row(uint32_t id, const char* name, uint32_t unit, float minValue, float maxValue,
                                    float defaultValue);
    // The value of a global parameter, 0 for one the table lacks.
    float value(uint32_t id) const { return parameterValue(id).value_or(0); }

private:
    void applySampleRate(double sampleRate);

    double mTableSampleRate = defaultSampleRate;
};
