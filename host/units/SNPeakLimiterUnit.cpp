#include "host/units/SNPeakLimiterUnit.h"

#include "host/units/SNSimulatedUnitCatalog.h"
#include "platform/base/UXMake.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace {

SNSimulatedParameter controlRow(uint32_t id, const char* name, uint32_t unit, float minValue, float maxValue,
                                float defaultValue)
{
    SNSimulatedParameter p;
    p.id = id;
    p.name = name;
    p.unit = unit;
    p.minValue = minValue;
    p.maxValue = maxValue;
    p.defaultValue = defaultValue;
    p.flags = kSNParameterFlag_IsReadable | kSNParameterFlag_IsWritable | kSNParameterFlag_HasName |
              kSNParameterFlag_CallerOwnsStrings;
    return p;
}

} // namespace

bool SNPeakLimiterUnit::init()
{
    mTableChannels = 2;
    if (!SNSimulatedUnit::init(kUnitName, parameterTable(mTableChannels)))
        return false;
    // The stored formats start with two channels; keep the table in step if that ever differs.
    applyChannelCount(channelCount());
    return true;
}

std::vector<SNSimulatedParameter> SNPeakLimiterUnit::parameterTable(uint32_t channels) const
{
    std::vector<SNSimulatedParameter> table = {
        controlRow(kAttackTimeParameter, "Attack Time", kSNParameterUnit_Seconds, 0.001f, 0.03f, 0.012f),
        controlRow(kDecayTimeParameter, "Decay Time", kSNParameterUnit_Seconds, 0.001f, 0.06f, 0.024f),
        controlRow(kPreGainParameter, "Pre-Gain", kSNParameterUnit_Decibels, -40, 40, 0),
    };
    for (uint32_t c = 0; c < std::min(channels, kMaxChannels); ++c) {
        SNSimulatedParameter meter;
        meter.id = kLimitingAmountParameter + c;
        meter.name = "Limiting Amount " + std::to_string(c + 1);
        meter.unit = kSNParameterUnit_Decibels;
        meter.minValue = 0;
        meter.maxValue = kMaxLimitingAmount;
        meter.defaultValue = 0;
        meter.flags = kSNParameterFlag_IsReadable | kSNParameterFlag_MeterReadOnly | kSNParameterFlag_HasName |
                      kSNParameterFlag_CallerOwnsStrings;
        // The unit owns its table, so the row never outlives the unit it reads.
        meter.meter = [this, c](double seconds) { return limitingAmount(c, seconds); };
        table.push_back(std::move(meter));
    }
    return table;
}

float SNPeakLimiterUnit::defaultLimitingAmount(float preGain, uint32_t channel, double seconds)
{
    const double ceiling = std::clamp(static_cast<double>(preGain) + 6.0, 0.0, double(kMaxLimitingAmount));
    const double phase = 2 * std::numbers::pi * (seconds / 2 + channel / 8.0);
    return static_cast<float>(ceiling * (0.5 + 0.5 * std::sin(phase)));
}

float SNPeakLimiterUnit::limitingAmount(uint32_t channel, double seconds) const
{
    MeterSource source;
    {
        std::lock_guard lock(mSourceMutex);
        source = mSource;
    }
    float amount = source ? source(channel, seconds)
                          : defaultLimitingAmount(parameterValue(kPreGainParameter).value_or(0), channel, seconds);
    if (std::isnan(amount))
        return 0;
    return std::clamp(amount, 0.0f, kMaxLimitingAmount);
}

void SNPeakLimiterUnit::setMeterSource(MeterSource source)
{
    std::lock_guard lock(mSourceMutex);
    mSource = std::move(source);
}

uint32_t SNPeakLimiterUnit::channelCount() const
{
    std::optional<SoundNodeStreamFormat> format =
        propertyValue<SoundNodeStreamFormat>(kSNProperty_StreamFormat, kSNScope_Output, 0);
    return format ? format->mChannelsPerFrame : 0;
}

bool SNPeakLimiterUnit::setChannelCount(uint32_t channels)
{
    if (channels == 0 || channels > kMaxChannels)
        return false;
    for (uint32_t scope : {kSNScope_Input, kSNScope_Output}) {
        std::optional<SoundNodeStreamFormat> format = propertyValue<SoundNodeStreamFormat>(kSNProperty_StreamFormat, scope, 0);
        if (!format)
            return false;
        format->mChannelsPerFrame = channels;
        // Stored quietly first, so the table follows before the format's own announcement.
        defineProperty(kSNProperty_StreamFormat, scope, 0, *format, true);
    }
    applyChannelCount(channels);
    std::optional<std::vector<uint8_t>> output = propertyData(kSNProperty_StreamFormat, kSNScope_Output, 0);
    if (output)
        changeProperty(kSNProperty_StreamFormat, kSNScope_Output, 0, *output);
    return true;
}

void SNPeakLimiterUnit::propertyDidChange(uint32_t id, uint32_t scope, uint32_t element)
{
    if (id == kSNProperty_StreamFormat && scope == kSNScope_Output && element == 0)
        applyChannelCount(channelCount());
}

void SNPeakLimiterUnit::applyChannelCount(uint32_t channels)
{
    channels = std::min(channels, kMaxChannels);
    if (channels == mTableChannels)
        return;
    mTableChannels = channels;
    setParameters(parameterTable(channels));
}

void SNPeakLimiterUnitRegister(SNSimulatedUnitCatalog& catalog)
{
    if (!catalog.contains(SNPeakLimiterUnit::kUnitName))
        catalog.registerUnit(SNPeakLimiterUnit::kUnitName,
                             [] { return UXRef<SNSimulatedUnit>(UX::make<SNPeakLimiterUnit>()); });
}
