/*
 * Models a compressor and expander whose meters are computed on demand instead of from audio. A
 * metering row calls back into the unit with a time in seconds; inputLevel supplies the level from
 * the installed source or the default sine, and outputLevel and compressionAmount pass it through
 * transfer with the current parameter values. Attack, release and master gain are in the table but
 * do not enter these calculations. Only the input source is shared under mSourceMutex.
 */
#include "host/units/SNDynamicsProcessorUnit.h"

#include "host/units/SNSimulatedUnitCatalog.h"
#include "platform/base/UXMake.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

bool SNDynamicsProcessorUnit::init()
{
    return initWithName(kUnitName);
}

std::vector<SNSimulatedParameter> SNDynamicsProcessorUnit::parameterTable(uint32_t channels) const
{
    std::vector<SNSimulatedParameter> table = {
        row(kThresholdParameter, "Threshold", kSNParameterUnit_Decibels, -100, 20, -20, kControlFlags),
        row(kHeadroomParameter, "Headroom", kSNParameterUnit_Decibels, 0.1f, 40, 5, kControlFlags),
        row(kExpansionRatioParameter, "Expansion Ratio", kSNParameterUnit_Rate, 1, 50, 2, kControlFlags),
        row(kExpansionThresholdParameter, "Expansion Threshold", kSNParameterUnit_Decibels, -120, 0, -100,
            kControlFlags),
        row(kAttackTimeParameter, "Attack Time", kSNParameterUnit_Seconds, 0.0001f, 0.2f, 0.001f, kControlFlags),
        row(kReleaseTimeParameter, "Release Time", kSNParameterUnit_Seconds, 0.01f, 3, 0.05f, kControlFlags),
        row(kMasterGainParameter, "Master Gain", kSNParameterUnit_Decibels, -40, 40, 0, kControlFlags),
    };
    // Same cap as in the base class. Each meter kind has 1000 ids before the next kind begins, so
    // the channel count must never exceed that.
    channels = std::min(channels, kMaxChannels);
    // The unit owns its table, so no row outlives the unit it reads.
    for (uint32_t c = 0; c < channels; ++c) {
        const std::string n = std::to_string(c + 1);
        SNSimulatedParameter amount = row(kCompressionAmountParameter + c, "Compression Amount " + n,
                                          kSNParameterUnit_Decibels, 0, kMaxCompressionAmount, 0, kMeterFlags);
        // c is captured by value because the loop variable is gone by the time the meter runs.
        amount.meter = [this, c](double seconds) { return compressionAmount(c, seconds); };
        table.push_back(std::move(amount));
    }
    // Separate loops keep the rows in ascending id order: two channels give 1000, 1001, 2000,
    // 2001, 3000, 3001.
    for (uint32_t c = 0; c < channels; ++c) {
        SNSimulatedParameter input = row(kInputAmplitudeParameter + c, "Input Amplitude " + std::to_string(c + 1),
                                         kSNParameterUnit_Decibels, kMinLevel, kMaxLevel, kMinLevel, kMeterFlags);
        input.meter = [this, c](double seconds) { return inputLevel(c, seconds); };
        table.push_back(std::move(input));
    }
    for (uint32_t c = 0; c < channels; ++c) {
        SNSimulatedParameter output = row(kOutputAmplitudeParameter + c, "Output Amplitude " + std::to_string(c + 1),
                                          kSNParameterUnit_Decibels, kMinLevel, kMaxLevel, kMinLevel, kMeterFlags);
        output.meter = [this, c](double seconds) { return outputLevel(c, seconds); };
        table.push_back(std::move(output));
    }
    return table;
}

float SNDynamicsProcessorUnit::transfer(float x, float threshold, float headroom, float expansionThreshold,
                                        float ratio)
{
    if (std::isnan(x))
        return x;
    // The headroom test prevents a division by zero. This branch comes first, so the compressor
    // wins when the expansion threshold is set above the threshold.
    if (x > threshold && headroom > 0) {
        // With this k the curve leaves the threshold at slope 1 and approaches threshold +
        // headroom without passing it. For threshold -20, headroom 5 and x = -5, k ≈ 0.314 and the
        // result is about -15.67.
        const double k = (std::numbers::pi / 2) / headroom;
        return static_cast<float>(threshold + std::atan((x - threshold) * k) / k);
    }
    // Each dB below the expansion threshold becomes ratio dB: with -100 and ratio 2, an input of
    // -110 gives -120.
    if (x < expansionThreshold)
        return expansionThreshold + (x - expansionThreshold) * ratio;
    return x;
}

float SNDynamicsProcessorUnit::defaultInputLevel(uint32_t channel, double seconds)
{
    // Each channel runs an eighth of a cycle ahead of the one before: at 0 seconds channel 0 reads
    // -30 dB and channel 2 reads -5 dB.
    const double phase = 2 * std::numbers::pi * (seconds / 2 + channel / 8.0);
    return static_cast<float>(-30 + 25 * std::sin(phase));
}

float SNDynamicsProcessorUnit::value(uint32_t id, float fallback) const
{
    // The fallbacks passed by the callers repeat the defaults in parameterTable; change both
    // together.
    return parameterValue(id).value_or(fallback);
}

float SNDynamicsProcessorUnit::inputLevel(uint32_t channel, double seconds) const
{
    InputSource source;
    {
        // The source is copied under the lock and called after its release, so it may itself call
        // setInputSource without deadlock. A replaced source can therefore still finish a call
        // already under way.
        std::lock_guard lock(mSourceMutex);
        source = mSource;
    }
    const float level = source ? source(channel, seconds) : defaultInputLevel(channel, seconds);
    // std::clamp would pass NaN on to the meters.
    if (std::isnan(level))
        return kMinLevel;
    return std::clamp(level, kMinLevel, kMaxLevel);
}

float SNDynamicsProcessorUnit::outputLevel(uint32_t channel, double seconds) const
{
    const float out = transfer(inputLevel(channel, seconds), value(kThresholdParameter, -20),
                               value(kHeadroomParameter, 5), value(kExpansionThresholdParameter, -100),
                               value(kExpansionRatioParameter, 2));
    // A steep ratio goes far below the meter's range: -120 in, with expansion threshold -100 and
    // ratio 50, comes out as -1100 and is shown as -120.
    return std::clamp(out, kMinLevel, kMaxLevel);
}

float SNDynamicsProcessorUnit::compressionAmount(uint32_t channel, double seconds) const
{
    const float in = inputLevel(channel, seconds);
    const float threshold = value(kThresholdParameter, -20);
    if (!(in > threshold))
        return 0;
    // Only the compressor part: the expander sits below the threshold and never reduces here.
    const float reduced = transfer(in, threshold, value(kHeadroomParameter, 5), kMinLevel, 1);
    // With the default parameters an input of -5 dB gives about 10.67. A low threshold can exceed
    // the row's maximum: at -100 with headroom 5, the same input loses about 90 dB and reads 40.
    return std::clamp(in - reduced, 0.0f, kMaxCompressionAmount);
}

void SNDynamicsProcessorUnit::setInputSource(InputSource source)
{
    std::lock_guard lock(mSourceMutex);
    mSource = std::move(source);
}





void SNDynamicsProcessorUnitRegister(SNSimulatedUnitCatalog& catalog)
{
    if (!catalog.contains(SNDynamicsProcessorUnit::kUnitName))
        catalog.registerUnit(SNDynamicsProcessorUnit::kUnitName,
                             [] { return UXRef<SNSimulatedUnit>(UX::make<SNDynamicsProcessorUnit>()); });
}
