/*
 * Checks the simulated dynamics unit through the same property and parameter calls a host uses,
 * plus its static transfer curve on its own. Each test makes a fresh unit from the shared catalog,
 * so no parameter or channel count carries over between tests. Meter readings depend on the input
 * source, the time rendered so far and the current curve parameters, so the tests set a source and
 * render before they read levels.
 */
#include "host/units/SNDynamicsProcessorUnit.h"
#include "host/units/SNSimulatedUnitCatalog.h"
#include "platform/soundnode/SoundNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

UXRef<SNDynamicsProcessorUnit> makeProcessor()
{
    // The cast gives null if the catalog returns nothing or another class, so the tests assert on
    // the reference before using it.
    UXRef<SNSimulatedUnit> unit = SNSimulatedUnitCatalog::shared().makeUnit(SNDynamicsProcessorUnit::kUnitName);
    return UXRef<SNDynamicsProcessorUnit>(dynamic_cast<SNDynamicsProcessorUnit*>(unit.get()));
}

std::vector<uint32_t> parameterList(SNUnit* unit)
{
    uint32_t size = 0;
    bool writable = false;
    // The first call gives only the size in bytes, which sizes the vector for the second call to
    // fill.
    EXPECT_EQ(SoundNodeGetPropertyInfo(unit, kSNProperty_ParameterList, kSNScope_Global, 0, &size, &writable),
              kSNNoErr);
    std::vector<uint32_t> ids(size / sizeof(uint32_t));
    EXPECT_EQ(SoundNodeGetProperty(unit, kSNProperty_ParameterList, kSNScope_Global, 0, ids.data(), &size), kSNNoErr);
    return ids;
}

float read(SNUnit* unit, uint32_t id)
{
    // -999 lies outside every level and setting expected here, so a read that writes nothing
    // cannot pass for a real value.
    float value = -999;
    EXPECT_EQ(SoundNodeGetParameter(unit, id, kSNScope_Global, 0, &value), kSNNoErr) << id;
    return value;
}

} // namespace

TEST(DynamicsProcessorUnit, TheCatalogMakesItWithSevenControlsAndThreeMetersPerChannel)
{
    UXRef<SNDynamicsProcessorUnit> unit = makeProcessor();
    ASSERT_TRUE(unit);
    EXPECT_EQ(parameterList(unit), (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6, 1000, 1001, 2000, 2001, 3000, 3001}));
    EXPECT_FLOAT_EQ(read(unit, 0), -20);
    EXPECT_FLOAT_EQ(read(unit, 1), 5);
    EXPECT_FLOAT_EQ(read(unit, 2), 2);
    EXPECT_FLOAT_EQ(read(unit, 3), -100);
    EXPECT_FLOAT_EQ(read(unit, 6), 0);
    // Metering rows cannot be written.
    EXPECT_NE(SoundNodeSetParameter(unit, 3000, kSNScope_Global, 0, 0, 0), kSNNoErr);
}

TEST(DynamicsProcessorUnit, TransferCurveCompressesAboveAndExpandsBelow)
{
    // Below E the distance is multiplied by R: -70 gives -60 + (-10 * 2) = -80. From E to T the
    // level passes unchanged. Above T an arctangent bends it: -10 gives about -20 + 6.39 = -13.61.
    struct Case {
        float x, expected;
    };
    // T -20, H 10, E -60, R 2.
    for (const Case& c : {Case{-40, -40}, Case{-20, -20}, Case{-60, -60}, Case{-70, -80}, Case{-100, -140},
                          Case{-10, static_cast<float>(-20 + std::atan(10 * (std::numbers::pi / 20)) / (std::numbers::pi / 20))}})
        EXPECT_NEAR(SNDynamicsProcessorUnit::transfer(c.x, -20, 10, -60, 2), c.expected, 1e-4) << c.x;
    // Far above the threshold the output approaches T + H.
    EXPECT_LT(SNDynamicsProcessorUnit::transfer(1000, -20, 10, -60, 2), -10);
    // The arctangent term stays under 10, so an input of 1000 gives about -10.04, just short of
    // the limit.
    EXPECT_GT(SNDynamicsProcessorUnit::transfer(1000, -20, 10, -60, 2), -10.1);
}

TEST(DynamicsProcessorUnit, MetersFollowTheRenderClockAndTheCurveParameters)
{
    UXRef<SNDynamicsProcessorUnit> unit = makeProcessor();
    ASSERT_TRUE(unit);
    // After 0.5 s channel 0 gets -10 + 0.5 = -9.5 and channel 1 gets -10 - 20 + 0.5 = -29.5, one
    // on each side of the threshold at -20.
    unit->setInputSource([](uint32_t channel, double seconds) { return static_cast<float>(-10.0 - 20.0 * channel + seconds); });
    unit->setRendering(true);
    unit->render(0.5);
    // Channel 0: input -9.5 dB, above the threshold of -20: compressed.
    const float in0 = read(unit, 2000);
    EXPECT_NEAR(in0, -9.5, 0.01);
    const float out0 = read(unit, 3000);
    EXPECT_NEAR(out0, SNDynamicsProcessorUnit::transfer(in0, -20, 5, -100, 2), 1e-4);
    EXPECT_NEAR(read(unit, 1000), in0 - out0, 1e-4);
    // Channel 1: input -29.5 dB, between the thresholds: unchanged, nothing taken off.
    EXPECT_NEAR(read(unit, 2001), -29.5, 0.01);
    EXPECT_NEAR(read(unit, 3001), -29.5, 0.01);
    EXPECT_FLOAT_EQ(read(unit, 1001), 0);
    // Raising the expansion threshold above channel 1's level expands it.
    ASSERT_EQ(SoundNodeSetParameter(unit, 3, kSNScope_Global, 0, -25, 0), kSNNoErr);
    // No render comes between the write and this read, so meters must use the new curve at once:
    // -25 + (-4.5 * 2) = -34.
    EXPECT_NEAR(read(unit, 3001), -25 + (-29.5 - -25) * 2, 0.02);
    // Master gain is not part of the metered output.
    ASSERT_EQ(SoundNodeSetParameter(unit, 6, kSNScope_Global, 0, 12, 0), kSNNoErr);
    EXPECT_NEAR(read(unit, 3000), out0, 1e-4);
    // The clock moves the levels.
    unit->render(1.0);
    // Render times add up: 0.5 + 1.0 = 1.5 s, hence -10 + 1.5 = -8.5.
    EXPECT_NEAR(read(unit, 2000), -8.5, 0.01);
    // Levels outside -120…20 are clamped, not-a-number reads as silence.
    unit->setInputSource([](uint32_t, double) { return std::nanf(""); });
    EXPECT_FLOAT_EQ(read(unit, 2000), -120);
    unit->setInputSource([](uint32_t, double) { return 300.0f; });
    EXPECT_FLOAT_EQ(read(unit, 2000), 20);
}

TEST(DynamicsProcessorUnit, ChannelCountRebuildsTheMeteringRows)
{
    UXRef<SNDynamicsProcessorUnit> unit = makeProcessor();
    ASSERT_TRUE(unit);
    ASSERT_TRUE(unit->setChannelCount(3));
    EXPECT_EQ(unit->channelCount(), 3u);
    std::vector<uint32_t> ids = parameterList(unit);
    // A metering ID is its row's base, 1000, 2000 or 3000, plus the channel index, so the third
    // channel adds the IDs ending in 2.
    for (uint32_t id : {1002u, 2002u, 3002u})
        EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
    ASSERT_TRUE(unit->setChannelCount(1));
    ids = parameterList(unit);
    EXPECT_EQ(std::find(ids.begin(), ids.end(), 1001u), ids.end());
    float value = 0;
    EXPECT_NE(SoundNodeGetParameter(unit, 3001, kSNScope_Global, 0, &value), kSNNoErr);
    EXPECT_FALSE(unit->setChannelCount(0));
    EXPECT_FALSE(unit->setChannelCount(SNDynamicsProcessorUnit::kMaxChannels + 1));
    // Both refused counts, zero and one past the maximum, leave the earlier count in force.
    EXPECT_EQ(unit->channelCount(), 1u);
}
