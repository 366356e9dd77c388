/*
 * Builds a parameter table whose metering rows call back into the unit, and computes those meters
 * from the current parameter values and the time passed in. A reading takes the input level from
 * the installed source, or from a slow sine if there is none, adds the pre-gain and sends it
 * through the band's transfer curve; the compression amount is the difference between the two
 * levels. Attack, release, crossovers, band gains and post-gain do not enter the meters. The
 * source is guarded by a mutex, so it can be replaced while meters are read.
 */
#include "host/units/SNMultibandCompressorUnit.h"

#include "host/units/SNDynamicsProcessorUnit.h"
#include "host/units/SNSimulatedUnitCatalog.h"
#include "platform/base/UXMake.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace {

constexpr float kDefaultCrossovers[3] = {150, 1000, 6000};
constexpr float kDefaultThresholds[4] = {-20, -25, -30, -15};
constexpr float kDefaultHeadroom = 5;

std::string bandChannel(uint32_t band, uint32_t channel)
{
    return std::to_string(band + 1) + "." + std::to_string(channel + 1);
}

} // namespace

bool SNMultibandCompressorUnit::init()
{
    return initWithName(kUnitName);
}

std::vector<SNSimulatedParameter> SNMultibandCompressorUnit::parameterTable(uint32_t channels) const
{
    const float nyquist = static_cast<float>(sampleRate() / 2);
    std::vector<SNSimulatedParameter> table = {
        row(kAttackTimeParameter, "Attack Time", kSNParameterUnit_Seconds, 0.0001f, 0.2f, 0.001f, kControlFlags),
        row(kReleaseTimeParameter, "Release Time", kSNParameterUnit_Seconds, 0.01f, 3, 0.05f, kControlFlags),
    };
    for (uint32_t i = 0; i < 3; ++i)
        table.push_back(row(kCrossoverParameter + i, "Crossover " + std::to_string(i + 1), kSNParameterUnit_Hertz,
                            kMinCrossover, nyquist, kDefaultCrossovers[i], kControlFlags));
    // The row comes in by value, so the lambda tags its own copy and returns it. Band 0 lands in
    // clump 3, band 3 in clump 6.
    auto banded = [](SNSimulatedParameter p, uint32_t band) {
        p.flags |= kSNParameterFlag_HasClump;
        p.clumpID = kBandClump + band;
        return p;
    };
    for (uint32_t b = 0; b < kBandCount; ++b)
        table.push_back(banded(row(kThresholdParameter + b, "Threshold " + std::to_string(b + 1),
                                   kSNParameterUnit_Decibels, -100, 0, kDefaultThresholds[b], kControlFlags),
                               b));
    for (uint32_t b = 0; b < kBandCount; ++b)
        table.push_back(banded(row(kHeadroomParameter + b, "Headroom " + std::to_string(b + 1),
                                   kSNParameterUnit_Decibels, 0.1f, 40, kDefaultHeadroom, kControlFlags),
                               b));
    for (uint32_t b = 0; b < kBandCount; ++b)
        table.push_back(banded(row(kBandGainParameter + b, "Gain " + std::to_string(b + 1), kSNParameterUnit_Decibels,
                                   -40, 40, 0, kControlFlags),
                               b));
    table.push_back(row(kPreGainParameter, "Pre-Gain", kSNParameterUnit_Decibels, -40, 40, 0, kControlFlags));
    table.push_back(row(kPostGainParameter, "Post-Gain", kSNParameterUnit_Decibels, -40, 40, 0, kControlFlags));

    // Each band has a block of 1000 metering IDs. Channel 1000 of band 0 would get ID 2000, which
    // belongs to channel 0 of band 1, so the channel count has to stay bounded.
    channels = std::min(channels, kMaxChannels);
    using Meter = float (SNMultibandCompressorUnit::*)(uint32_t, uint32_t, double) const;
    // One metering row per band and channel. The unit owns its table, so no row outlives the
    // unit it reads.
    auto addMeters = [&](uint32_t (*id)(uint32_t, uint32_t), const char* name, float minValue, float maxValue,
                         Meter meter) {
        for (uint32_t b = 0; b < kBandCount; ++b)
            for (uint32_t c = 0; c < channels; ++c) {
                // The minimum is passed a second time as the default, so a level row defaults to
                // -120 dB and an amount row to 0. Band 2, channel 1 gives the input row ID 7001
                // and the name "Input Amplitude 3.2".
                SNSimulatedParameter p = row(id(b, c), std::string(name) + " " + bandChannel(b, c),
                                             kSNParameterUnit_Decibels, minValue, maxValue, minValue, kMeterFlags);
                // Band, channel and member pointer are captured by value because the loop
                // variables are gone by the time the meter is called.
                p.meter = [this, meter, b, c](double seconds) { return (this->*meter)(b, c, seconds); };
                table.push_back(std::move(p));
            }
    };
    addMeters(compressionAmountParameter, "Compression Amount", 0, kMaxCompressionAmount,
              &SNMultibandCompressorUnit::compressionAmount);
    addMeters(inputAmplitudeParameter, "Input Amplitude", kMinLevel, kMaxLevel, &SNMultibandCompressorUnit::inputLevel);
    addMeters(outputAmplitudeParameter, "Output Amplitude", kMinLevel, kMaxLevel,
              &SNMultibandCompressorUnit::outputLevel);
    return table;
}

float SNMultibandCompressorUnit::defaultInputLevel(uint32_t band, uint32_t channel, double seconds)
{
    // Dividing by 2.0 keeps the half seconds: band 1 has a period of 2.5 s, where integer division
    // would give it band 0's 2 s.
    const double period = 2 + band / 2.0;
    // Each channel runs an eighth of a turn ahead of the one before. Channel 2 at time 0 is a
    // quarter turn in, so it reads -30 + 25 = -5 dB.
    const double phase = 2 * std::numbers::pi * (seconds / period + channel / 8.0);
    return static_cast<float>(-30 + 25 * std::sin(phase));
}

float SNMultibandCompressorUnit::value(uint32_t id, float fallback) const
{
    return parameterValue(id).value_or(fallback);
}

float SNMultibandCompressorUnit::inputLevel(uint32_t band, uint32_t channel, double seconds) const
{
    if (band >= kBandCount)
        return kMinLevel;
    InputSource source;
    {
        // The source is copied under the lock and called after its release, so a slow source does
        // not block setInputSource and a source that calls setInputSource does not deadlock.
        std::lock_guard lock(mSourceMutex);
        source = mSource;
    }
    const float level = (source ? source(band, channel, seconds) : defaultInputLevel(band, channel, seconds)) +
                        value(kPreGainParameter, 0);
    // NaN has to be caught before the clamp, whose comparisons would all be false and let it
    // through.
    if (std::isnan(level))
        return kMinLevel;
    return std::clamp(level, kMinLevel, kMaxLevel);
}

float SNMultibandCompressorUnit::outputLevel(uint32_t band, uint32_t channel, double seconds) const
{
    // Without this test band 4 would take parameter 9, the first band's headroom, as its
    // threshold.
    if (band >= kBandCount)
        return kMinLevel;
    const float in = inputLevel(band, channel, seconds);
    // The band's compressor alone: no expander (ratio 1 below the floor of the range).
    const float out = SNDynamicsProcessorUnit::transfer(in, value(kThresholdParameter + band, -20),
                                                        value(kHeadroomParameter + band, kDefaultHeadroom), kMinLevel, 1);
    if (std::isnan(out))
        return kMinLevel;
    return std::clamp(out, kMinLevel, kMaxLevel);
}

float SNMultibandCompressorUnit::compressionAmount(uint32_t band, uint32_t channel, double seconds) const
{
    // outputLevel works out the input level again, so the source runs twice for each amount. It
    // should give the same answer for the same arguments, or the difference mixes two readings.
    const float amount = inputLevel(band, channel, seconds) - outputLevel(band, channel, seconds);
    if (std::isnan(amount))
        return 0;
    return std::clamp(amount, 0.0f, kMaxCompressionAmount);
}

void SNMultibandCompressorUnit::setInputSource(InputSource source)
{
    // A reading already under way keeps its copy of the old source, so what that source captured
    // must outlive the reading.
    std::lock_guard lock(mSourceMutex);
    mSource = std::move(source);
}

void SNMultibandCompressorUnitRegister(SNSimulatedUnitCatalog& catalog)
{
    if (!catalog.contains(SNMultibandCompressorUnit::kUnitName))
        catalog.registerUnit(SNMultibandCompressorUnit::kUnitName,
                             [] { return UXRef<SNSimulatedUnit>(UX::make<SNMultibandCompressorUnit>()); });
}
