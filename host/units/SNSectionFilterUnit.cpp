/*
 * Computes the response of a filter unit as the sum of its sections and keeps the parameter table
 * in step with the output sample rate. Derived units supply the table and the sections. A new rate
 * arrives through setSampleRate or through a host's format change, and both paths end in
 * applySampleRate, which remembers the last rate used so the table is rebuilt only once.
 */
#include "host/units/SNSectionFilterUnit.h"

#include <algorithm>
#include <cmath>

bool SNSectionFilterUnit::init()
{
    return SNSimulatedUnit::init(unitName(), parameterTable(defaultSampleRate));
}

SNSimulatedParameter SNSectionFilterUnit::row(uint32_t id, const char* name, uint32_t unit, float minValue,
                                              float maxValue, float defaultValue)
{
    SNSimulatedParameter p;
    p.id = id;
    p.name = name;
    p.unit = unit;
    p.minValue = minValue;
    // std::clamp needs ordered bounds. With minimum 20 and maximum 10 the range becomes 20 to 20,
    // and the default 20.
    p.maxValue = std::max(minValue, maxValue);
    p.defaultValue = std::clamp(defaultValue, p.minValue, p.maxValue);
    p.flags = kSNParameterFlag_IsReadable | kSNParameterFlag_IsWritable | kSNParameterFlag_HasName |
              kSNParameterFlag_CallerOwnsStrings;
    return p;
}

double SNSectionFilterUnit::magnitudeDB(double f) const
{
    const double fs = sampleRate();
    double sum = 0;
    // Sections in series multiply their gains, which in decibels is a sum.
    for (const SNBiquad& section : sections(fs))
        sum += section.magnitudeDB(f, fs);
    return std::clamp(sum, SNBiquad::kMinDB, SNBiquad::kMaxDB);
}

SNStatus SNSectionFilterUnit::frequencyResponse(SoundNodeFrequencyResponseBin* bins, uint32_t count)
{
    const double fs = sampleRate();
    const std::vector<SNBiquad> cascade = sections(fs);
    for (uint32_t i = 0; i < count; ++i) {
        double sum = 0;
        for (const SNBiquad& section : cascade)
            sum += section.magnitudeDB(bins[i].mFrequency, fs);
        bins[i].mMagnitude = std::clamp(sum, SNBiquad::kMinDB, SNBiquad::kMaxDB);
    }
    return kSNNoErr;
}

bool SNSectionFilterUnit::setSampleRate(double sampleRate)
{
    // Written as a negated comparison so that NaN is refused too.
    if (!(sampleRate > 0) || !std::isfinite(sampleRate))
        return false;
    std::optional<SoundNodeStreamFormat> format =
        propertyValue<SoundNodeStreamFormat>(kSNProperty_StreamFormat, kSNScope_Output, 0);
    if (!format)
        return false;
    format->mSampleRate = sampleRate;
    // Stored quietly first so the ranges follow before the format's own announcement.
    defineProperty(kSNProperty_StreamFormat, kSNScope_Output, 0, *format, true);
    applySampleRate(sampleRate);
    changeProperty(kSNProperty_StreamFormat, kSNScope_Output, 0, bytesOf(*format));
    return true;
}

void SNSectionFilterUnit::propertyDidChange(uint32_t id, uint32_t scope, uint32_t element)
{
    if (id == kSNProperty_StreamFormat && scope == kSNScope_Output && element == 0)
        applySampleRate(sampleRate());
}

void SNSectionFilterUnit::applySampleRate(double sampleRate)
{
    if (sampleRate == mTableSampleRate)
        return;
    // Stored before anything is announced, so a nested call with the same rate returns at once.
    mTableSampleRate = sampleRate;
    std::vector<SNSimulatedParameter> table = parameterTable(sampleRate);
    setParameters(table);
    for (const SNSimulatedParameter& p : table) {
        // setParameters keeps old values even outside the new range: 22000 with a new maximum of
        // 20000 is moved to 20000 and announced here.
        const float current = parameterValue(p.id, p.scope, p.element).value_or(p.defaultValue);
        const float clamped = std::clamp(current, p.minValue, p.maxValue);
        if (clamped != current)
            automateParameter(p.id, p.scope, p.element, clamped);
    }
}
