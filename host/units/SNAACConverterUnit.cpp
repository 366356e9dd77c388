/*
 * Simulates the converter's statistics from the test signal level alone, without looking at
 * samples. init() sets up parameters, presets and properties in the base class. render() turns the
 * level into held peaks and clip counts, getProperty() copies these into the stored property just
 * before the base class answers a read, and propertyDidChange() clears them on a reset.
 * mStatsMutex guards the statistics and the reported format; it is not held during calls into the
 * base class, which may come back to this object.
 */
#include "host/units/SNAACConverterUnit.h"

#include "host/units/SNSimulatedUnitCatalog.h"
#include "platform/base/UXMake.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

bool isGlobal(uint32_t scope, uint32_t element) { return scope == kSNScope_Global && element == 0; }

// The value is an index into names, so the maximum must be one less than their number: three names
// go with a maximum of 2.
SNSimulatedParameter indexedParameter(uint32_t id, const char* name, float maximum, float defaultValue,
                                      std::vector<std::string> names)
{
    SNSimulatedParameter p = SNNamedParameter(id, name, kSNParameterUnit_Indexed, 0, maximum, defaultValue);
    p.valueNames = std::move(names);
    return p;
}

// A preset lists three parameters only; the test signal level is not among them.
SNSimulatedUnit::Preset preset(const char* name, float format, float strategy, float rate)
{
    using P = SNAACConverterUnit;
    return {0,
            name,
            {{P::kFormatParameter, kSNScope_Global, 0, format},
             {P::kStrategyParameter, kSNScope_Global, 0, strategy},
             {P::kRateQualityParameter, kSNScope_Global, 0, rate}}};
}

} // namespace

bool SNAACConverterUnit::init(const char* name, uint32_t channels, bool hasHEV2)
{
    // The names and the maximum must shrink together: without HE-AACv2 there are two names and the
    // maximum is 1.
    std::vector<std::string> formats = {"AAC", "HE-AAC"};
    if (hasHEV2)
        formats.push_back("HE-AACv2");
    std::vector<SNSimulatedParameter> table = {
        indexedParameter(kFormatParameter, "Format", hasHEV2 ? 2 : 1, 0, formats),
        indexedParameter(kStrategyParameter, "Strategy", 2, 1, {"ABR", "VBRC", "VBR"}),
        SNNamedParameter(kRateQualityParameter, "Bit Rate or Quality", kSNParameterUnit_Generic, 0, 127, 10),
        SNNamedParameter(kTestSignalLevelParameter, "Test Signal Level", kSNParameterUnit_Decibels, -60, 6, -12),
    };
    if (!SNSimulatedUnit::init(name, std::move(table)))
        return false;
    // Two channels skip the call, so this relies on the base class starting out with two.
    if (channels != 2 && !setChannelCount(channels))
        return false;
    setFactoryPresets({preset("Cadenzo Plus", 0, 1, 14), preset("128 kbps AAC", 0, 1, 10),
                       preset("Streaming", 1, 0, 7), preset("High Quality", 1, 1, 16)});
    // Typed as uint32_t because propertyDidChange() reads the reset property back as that type.
    const uint32_t zero = 0;
    defineProperty(kMonitorSourceProperty, kSNScope_Global, 0, zero, true);
    defineProperty(kResetStatsProperty, kSNScope_Global, 0, zero, true);
    defineProperty(kListeningTestProperty, kSNScope_Global, 0, zero, true);
    // The statistics are put in after the base answered a read (sizes, failures, the record).
    using Field = SNSimulatedProperty::Field;
    std::vector<Field> fields;
    const char* records[] = {"sourceLeft", "sourceRight", "encodedLeft", "encodedRight"};
    // The names must follow the order of Stats, whose records are 24 bytes long with the two
    // floats first. For i = 2, the encoded left channel, the sample peak is at offset 48 and the
    // inter-sample peak at 52.
    for (uint32_t i = 0; i < 4; ++i) {
        fields.push_back({std::string(records[i]) + "SamplePeak", i * 24, Field::Type::Float32});
        fields.push_back({std::string(records[i]) + "InterSamplePeak", i * 24 + 4, Field::Type::Float32});
    }
    declareProperty(kPeakStatsProperty, SNSimulatedProperty::record(sizeof(Stats), std::move(fields)));
    defineProperty(kPeakStatsProperty, kSNScope_Global, 0, Stats{}, false);
    return true;
}

SNStatus SNAACConverterUnit::getProperty(uint32_t propertyID, uint32_t scope, uint32_t element, void* outData,
                                         uint32_t* ioDataSize)
{
    if (propertyID == kPeakStatsProperty && isGlobal(scope, element)) {
        // The stored copy follows the statistics, so the trace of the read shows what it answers.
        const Stats now = stats();
        defineProperty(kPeakStatsProperty, kSNScope_Global, 0, now, false);
    }
    return SNSimulatedUnit::getProperty(propertyID, scope, element, outData, ioDataSize);
}

SNStatus SNAACConverterUnit::getParameter(uint32_t parameterID, uint32_t scope, uint32_t element, float* outValue)
{
    const SNStatus status = SNSimulatedUnit::getParameter(parameterID, scope, element, outValue);
    std::lock_guard lock(mStatsMutex);
    // Only the answer to a successful read is replaced. The stored parameter keeps its value,
    // which shows again after setReportedFormat(nullopt).
    if (status == kSNNoErr && outValue && parameterID == kFormatParameter && isGlobal(scope, element) &&
        mReportedFormat)
        *outValue = *mReportedFormat;
    return status;
}

void SNAACConverterUnit::setReportedFormat(std::optional<float> format)
{
    std::lock_guard lock(mStatsMutex);
    mReportedFormat = format;
}

void SNAACConverterUnit::render(double seconds)
{
    // Taken before the base class renders, so the state at the start of the step decides whether
    // it counts.
    const bool rendering = isRendering();
    SNSimulatedUnit::render(seconds);
    // Written as a negation so that NaN is turned away too; seconds <= 0 would let it through.
    if (!rendering || !(seconds > 0))
        return;
    const float level = parameterValue(kTestSignalLevelParameter).value_or(kFloorLevel);
    const double frames = seconds * sampleRate();
    // At 48000 Hz a step of 0.1 s has 4800 frames and counts 4 clips; one of 0.01 s has 480, which
    // rounds down to 0 and is raised to 1. The remainder is not carried into the next step.
    const int64_t clips = std::max<int64_t>(1, int64_t(std::floor(frames / kFramesPerClip)));
    const bool stereo = channelCount() >= 2;
    std::lock_guard lock(mStatsMutex);
    // Peaks are held, but clips are judged by this step's peak, so the counts stop growing when
    // the level falls. At a level of exactly 0 dB the sample peak does not clip, while the
    // inter-sample peak of 0.5 does.
    auto update = [clips](ChannelStats& record, float samplePeak) {
        const float interSamplePeak = samplePeak + 0.5f;
        record.samplePeak = std::max(record.samplePeak, samplePeak);
        record.interSamplePeak = std::max(record.interSamplePeak, interSamplePeak);
        if (samplePeak > 0.0f)
            record.clippedSamples += clips;
        if (interSamplePeak > 0.0f)
            record.interSampleClips += clips;
    };
    // At the default level of -12 the source's left record gets -12 and -11.5, and the encoded one
    // -11.7 and -11.2. The right records get 1 dB less each.
    update(mStats[0], level);
    update(mStats[2], level + 0.3f);
    if (stereo) {
        update(mStats[1], level - 1.0f);
        update(mStats[3], level - 1.0f + 0.3f);
    }
}

SNAACConverterUnit::Stats SNAACConverterUnit::stats() const
{
    std::lock_guard lock(mStatsMutex);
    return mStats;
}

void SNAACConverterUnit::resetStats()
{
    std::lock_guard lock(mStatsMutex);
    mStats = Stats{};
}

void SNAACConverterUnit::propertyDidChange(uint32_t id, uint32_t scope, uint32_t element)
{
    SNSimulatedUnit::propertyDidChange(id, scope, element);
    // Values other than 1 are stored without effect. Nothing here puts the property back to 0
    // after the reset.
    if (id == kResetStatsProperty && isGlobal(scope, element) &&
        propertyValue<uint32_t>(kResetStatsProperty, kSNScope_Global, 0).value_or(0) == 1)
        resetStats();
}

void SNAACConverterUnitRegister(SNSimulatedUnitCatalog& catalog)
{
    using U = SNAACConverterUnit;
    // The arguments after the type are those of init(): name, channel count and whether HE-AACv2
    // is offered. A name that is already taken keeps its first entry.
    if (!catalog.contains(U::kUnitName))
        catalog.registerUnit(U::kUnitName, [] { return UXRef<SNSimulatedUnit>(UX::make<U>(U::kUnitName, 2u, true)); });
    if (!catalog.contains(U::kMonoUnitName))
        catalog.registerUnit(U::kMonoUnitName,
                             [] { return UXRef<SNSimulatedUnit>(UX::make<U>(U::kMonoUnitName, 1u, true)); });
    if (!catalog.contains(U::kV1UnitName))
        catalog.registerUnit(U::kV1UnitName,
                             [] { return UXRef<SNSimulatedUnit>(UX::make<U>(U::kV1UnitName, 2u, false)); });
}
