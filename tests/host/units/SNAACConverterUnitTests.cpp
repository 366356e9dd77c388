// The AAC round-trip converter units: their parameters and presets, the monitor, reset and test
// properties, and the peak statistics the render clock drives (stereo and mono, held peaks, clip
// counts, the reset).

#include "host/units/SNAACConverterUnit.h"
#include "host/units/SNSimulatedUnitCatalog.h"
#include "platform/base/UXArray.h"
#include "platform/base/UXData.h"
#include "platform/soundnode/SoundNode.h"

#include <gtest/gtest.h>

namespace {

using Unit = SNAACConverterUnit;

// The catalog hands back the base type, so the cast gives null when the name yields no unit or one
// of another class; callers assert on the result before using it. The local reference ends on
// return, so the result has to hold its own.
UXRef<Unit> makeUnit(const char* name)
{
    UXRef<SNSimulatedUnit> unit = SNSimulatedUnitCatalog::shared().makeUnit(name);
    return UXRef<Unit>(dynamic_cast<Unit*>(unit.get()));
}

// Reads all channel records in one call. The size must be 96 even after a failed read, so a
// failing call has to leave it untouched. Without a status pointer a failure shows only through
// the values: the zeroed records don't match the -60 floor.
Unit::Stats readStats(Unit* unit, SNStatus* status = nullptr)
{
    Unit::Stats stats{};
    uint32_t size = sizeof stats;
    const SNStatus got = SoundNodeGetProperty(unit, Unit::kPeakStatsProperty, kSNScope_Global, 0, &stats, &size);
    if (status)
        *status = got;
    EXPECT_EQ(size, 96u);
    return stats;
}

// The value starts at -1, which no test expects, so a read that succeeds without writing is
// noticed.
float parameter(Unit* unit, uint32_t id)
{
    float value = -1;
    EXPECT_EQ(SoundNodeGetParameter(unit, id, kSNScope_Global, 0, &value), kSNNoErr);
    return value;
}

// The clip counts depend on the number of steps, so rounding must not add one. Ten additions of
// 0.01 can end a hair below 0.1; the 1e-9 margin stops the loop there instead of running an
// eleventh step.
void renderFor(Unit* unit, double seconds, double step = 0.01)
{
    for (double t = 0; t < seconds - 1e-9; t += step)
        unit->render(step);
}

} // namespace

TEST(AACConverterUnit, VariantsDifferInChannelsAndTheFormatRange)
{
    struct Case {
        const char* name;
        uint32_t channels;
        float formatMaximum;
    };
    for (const Case& c : {Case{Unit::kUnitName, 2, 2}, Case{Unit::kMonoUnitName, 1, 2}, Case{Unit::kV1UnitName, 2, 1}}) {
        SCOPED_TRACE(c.name);
        UXRef<Unit> unit = makeUnit(c.name);
        ASSERT_TRUE(unit);
        EXPECT_EQ(unit->channelCount(), c.channels);
        SoundNodeParameterInfo info{};
        uint32_t size = sizeof info;
        ASSERT_EQ(SoundNodeGetProperty(unit, kSNProperty_ParameterInfo, kSNScope_Global, Unit::kFormatParameter, &info,
                                       &size),
                  kSNNoErr);
        // The name arrives with a reference that the reader has to release, and it may be null.
        if (info.mNameString)
            info.mNameString->release();
        EXPECT_EQ(info.mMaxValue, c.formatMaximum);
        // Reads the same field again by its raw offset, so a changed struct layout fails here even
        // when the named read above still passes.
        float maximum = 0;
        std::memcpy(&maximum, reinterpret_cast<const char*>(&info) + 88, sizeof maximum);
        EXPECT_EQ(maximum, c.formatMaximum) << "the maximum lies at offset 88";
        EXPECT_EQ(parameter(unit, Unit::kFormatParameter), 0);
        EXPECT_EQ(parameter(unit, Unit::kStrategyParameter), 1);
        EXPECT_EQ(parameter(unit, Unit::kRateQualityParameter), 10);
        EXPECT_EQ(parameter(unit, Unit::kTestSignalLevelParameter), -12);
    }
}

TEST(AACConverterUnit, PresetRecordsSetTheThreeParameters)
{
    UXRef<Unit> unit = makeUnit(Unit::kUnitName);
    UXArray* presets = nullptr;
    uint32_t size = sizeof presets;
    ASSERT_EQ(SoundNodeGetProperty(unit, kSNProperty_FactoryPresets, kSNScope_Global, 0, &presets, &size), kSNNoErr);
    // The property hands over its reference to the array; adopting it releases it once when the
    // test ends.
    UXRef<UXArray> owned = UXRef<UXArray>::adopt(presets);
    ASSERT_EQ(owned->count(), 4u);
    const float expected[4][3] = {{0, 1, 14}, {0, 1, 10}, {1, 0, 7}, {1, 1, 16}};
    const char* names[4] = {"Cadenzo Plus", "128 kbps AAC", "Streaming", "High Quality"};
    // Going down puts preset 1 (0, 1, 10) right after preset 2 (1, 0, 7), so all three values have
    // to change. Going up, it would follow preset 0 (0, 1, 14) and only the third would.
    for (int n = 3; n >= 0; --n) {
        auto* data = dynamic_cast<UXData*>(owned->objectAtIndex(n));
        ASSERT_TRUE(data && data->length() == sizeof(SoundNodePreset));
        SoundNodePreset record;
        std::memcpy(&record, data->bytes(), sizeof record);
        EXPECT_EQ(record.mPresetNumber, n);
        ASSERT_TRUE(record.mPresetName);
        EXPECT_EQ(record.mPresetName->UTF8String(), names[n]);
        ASSERT_EQ(SoundNodeSetProperty(unit, kSNProperty_PresentPreset, kSNScope_Global, 0, &record, sizeof record),
                  kSNNoErr);
        EXPECT_EQ(parameter(unit, 0), expected[n][0]);
        EXPECT_EQ(parameter(unit, 1), expected[n][1]);
        EXPECT_EQ(parameter(unit, 2), expected[n][2]);
    }
}

TEST(AACConverterUnit, StereoStatisticsFollowTheLevelHoldTheHighestAndCountClips)
{
    UXRef<Unit> unit = makeUnit(Unit::kUnitName);
    // Nothing moves while the unit does not render.
    unit->render(1);
    Unit::Stats stats = readStats(unit);
    for (const Unit::ChannelStats& record : stats) {
        EXPECT_EQ(record.samplePeak, -60.0f);
        EXPECT_EQ(record.clippedSamples, 0);
    }

    unit->setRendering(true);
    ASSERT_EQ(unit->automateParameter(Unit::kTestSignalLevelParameter, kSNScope_Global, 0, 1.0f), kSNNoErr);
    renderFor(unit, 0.1); // ten steps of 441 frames: one clip each
    stats = readStats(unit);
    // At a level of 1.0 the left channel peaks at the level and the right 1 dB lower. Records 2
    // and 3 add 0.3 to records 0 and 1, and an inter-sample peak lies 0.5 above its sample peak.
    EXPECT_FLOAT_EQ(stats[0].samplePeak, 1.0f);
    EXPECT_FLOAT_EQ(stats[0].interSamplePeak, 1.5f);
    EXPECT_FLOAT_EQ(stats[1].samplePeak, 0.0f);
    EXPECT_FLOAT_EQ(stats[1].interSamplePeak, 0.5f);
    EXPECT_FLOAT_EQ(stats[2].samplePeak, 1.3f);
    EXPECT_FLOAT_EQ(stats[3].samplePeak, 0.3f);
    // A peak above 0 dB counts at least one clip per step, although 441 frames are fewer than
    // 1000. Record 1 peaks at exactly 0 and counts none, while its inter-sample peak of 0.5 counts
    // in every step.
    EXPECT_EQ(stats[0].clippedSamples, 10);
    EXPECT_EQ(stats[0].interSampleClips, 10);
    EXPECT_EQ(stats[1].clippedSamples, 0) << "a peak of exactly 0 dB does not clip";
    EXPECT_EQ(stats[1].interSampleClips, 10);
    EXPECT_EQ(stats[3].clippedSamples, 10);

    // A long step counts one clip per 1000 frames.
    unit->render(1.0);
    // One second is 44100 frames, which gives 44 clips with the last 100 frames dropped, on top of
    // the 10 from before.
    EXPECT_EQ(readStats(unit)[0].clippedSamples, 10 + 44);

    // A lower level keeps the held peaks and stops the counts.
    unit->automateParameter(Unit::kTestSignalLevelParameter, kSNScope_Global, 0, -20.0f);
    // At -20 even the inter-sample peak, 0.5 higher, stays below 0 dB, so these ten steps add no
    // clips.
    renderFor(unit, 0.1);
    stats = readStats(unit);
    EXPECT_FLOAT_EQ(stats[0].samplePeak, 1.0f);
    EXPECT_EQ(stats[0].clippedSamples, 54);

    // 5303 = 1 goes back to the floor, stored and announced like any set.
    const uint32_t one = 1;
    ASSERT_EQ(SoundNodeSetProperty(unit, Unit::kResetStatsProperty, kSNScope_Global, 0, &one, sizeof one), kSNNoErr);
    EXPECT_EQ(unit->propertyValue<uint32_t>(Unit::kResetStatsProperty, kSNScope_Global, 0), 1u);
    stats = readStats(unit);
    for (const Unit::ChannelStats& record : stats) {
        EXPECT_EQ(record.samplePeak, -60.0f);
        EXPECT_EQ(record.interSamplePeak, -60.0f);
        EXPECT_EQ(record.clippedSamples, 0);
        EXPECT_EQ(record.interSampleClips, 0);
    }
    // The reset clears the statistics but neither the level nor the rendering state: the next
    // steps lift the peak from the floor to the -20 set earlier, not to the old 1.0.
    renderFor(unit, 0.02);
    EXPECT_FLOAT_EQ(readStats(unit)[0].samplePeak, -20.0f);
}

TEST(AACConverterUnit, MonoFillsOnlyTheLeftRecordsAndFailuresCanBeInjected)
{
    UXRef<Unit> unit = makeUnit(Unit::kMonoUnitName);
    unit->setRendering(true);
    unit->automateParameter(Unit::kTestSignalLevelParameter, kSNScope_Global, 0, 2.0f);
    renderFor(unit, 0.05);
    Unit::Stats stats = readStats(unit);
    EXPECT_FLOAT_EQ(stats[0].samplePeak, 2.0f);
    EXPECT_FLOAT_EQ(stats[2].samplePeak, 2.3f);
    // Records without a channel stay at the -60 floor rather than at zero, which would read as a
    // full-scale peak.
    EXPECT_EQ(stats[1].samplePeak, -60.0f);
    EXPECT_EQ(stats[3].samplePeak, -60.0f);
    EXPECT_EQ(stats[1].clippedSamples, 0);

    SNSimulatedFailure failure;
    failure.status = kSNErr_InvalidProperty;
    // The failure is tied to this one call and property, so the parameter read at the end still
    // succeeds.
    unit->injectFailure(SNSimulatedCall::GetProperty, Unit::kPeakStatsProperty, failure);
    SNStatus status = kSNNoErr;
    readStats(unit, &status);
    EXPECT_EQ(status, kSNErr_InvalidProperty);

    // 99 lies far above the format's maximum of 2 and is still read back unchanged, so a reported
    // format is not clamped to the parameter's range.
    unit->setReportedFormat(99);
    EXPECT_EQ(parameter(unit, Unit::kFormatParameter), 99);
}
