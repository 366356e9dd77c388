/*
 * Tests the four-band compressor from outside, setting controls and reading meters by parameter id
 * through the SoundNode calls. Input levels come from a function the test installs, and render()
 * moves the clock that function receives, so each expected meter value can be worked out by hand.
 * Output levels are compared with the dynamics processor's transfer curve, which ties the two
 * units to the same arithmetic. Changing the channel count adds or removes meter ids but must
 * leave the controls as they were.
 */
#include "host/units/SNDynamicsProcessorUnit.h"
#include "host/units/SNMultibandCompressorUnit.h"
#include "host/units/SNSimulatedUnitCatalog.h"
#include "platform/soundnode/SoundNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace {

using Unit = SNMultibandCompressorUnit;

// Gives null when the catalog's unit is of another type; each test asserts on that first.
UXRef<Unit> makeCompressor()
{
    UXRef<SNSimulatedUnit> unit = SNSimulatedUnitCatalog::shared().makeUnit(Unit::kUnitName);
    return UXRef<Unit>(dynamic_cast<Unit*>(unit.get()));
}

float read(SNUnit* unit, uint32_t id)
{
    // -999 lies outside the ranges of the controls and meters read here, so a failed get also
    // shows up in the caller's comparison.
    float value = -999;
    EXPECT_EQ(SoundNodeGetParameter(unit, id, kSNScope_Global, 0, &value), kSNNoErr) << id;
    return value;
}

// Searches by id, because ids need not match row positions. The row is returned as a copy, or
// nullopt if the id is absent.
std::optional<SNSimulatedParameter> rowOf(const Unit* unit, uint32_t id)
{
    for (const SNSimulatedParameter& p : unit->parameters())
        if (p.id == id)
            return p;
    return std::nullopt;
}

} // namespace

TEST(MultibandCompressorUnit, ControlsHaveTheirRangesDefaultsAndBandClumps)
{
    UXRef<Unit> unit = makeCompressor();
    ASSERT_TRUE(unit);
    struct Case {
        uint32_t id;
        float minValue, maxValue, defaultValue;
        std::optional<uint32_t> clump;
    };
    // Ids 5 to 8, 9 to 12 and 13 to 16 each run from band 0 to band 3, and a band's clump is 3
    // plus its index: id 12 is band 3 of the second group, so clump 6. Controls that serve the
    // whole unit have no clump.
    const Case cases[] = {
        {0, 0.0001f, 0.2f, 0.001f, std::nullopt}, {1, 0.01f, 3, 0.05f, std::nullopt},
        {2, 20, 22050, 150, std::nullopt},        {3, 20, 22050, 1000, std::nullopt},
        {4, 20, 22050, 6000, std::nullopt},       {5, -100, 0, -20, 3},
        {6, -100, 0, -25, 4},                     {7, -100, 0, -30, 5},
        {8, -100, 0, -15, 6},                     {9, 0.1f, 40, 5, 3},
        {12, 0.1f, 40, 5, 6},                     {13, -40, 40, 0, 3},
        {16, -40, 40, 0, 6},                      {17, -40, 40, 0, std::nullopt},
        {18, -40, 40, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        std::optional<SNSimulatedParameter> p = rowOf(unit, c.id);
        ASSERT_TRUE(p);
        EXPECT_FLOAT_EQ(p->minValue, c.minValue);
        EXPECT_FLOAT_EQ(p->maxValue, c.maxValue);
        // The default is read as the live value of a fresh unit, so the unit must start at it and
        // not just list it.
        EXPECT_FLOAT_EQ(read(unit, c.id), c.defaultValue);
        EXPECT_FALSE(p->name.empty());
        EXPECT_EQ((p->flags & kSNParameterFlag_HasClump) != 0, c.clump.has_value());
        // The clump id is compared only where the flag says there is one.
        if (c.clump) {
            EXPECT_EQ(p->clumpID, *c.clump);
        }
    }
}

TEST(MultibandCompressorUnit, SetsAreClampedToTheRangeAndCrossoversStayInTheOrderSent)
{
    UXRef<Unit> unit = makeCompressor();
    ASSERT_TRUE(unit);
    struct Case {
        uint32_t id;
        float sent, stored;
    };
    // The ranges hold at both ends, and a clamped set still reports success: crossover 2 takes -50
    // as 20, crossover 4 takes 30000 as 22050.
    for (const Case& c : {Case{2, 0, 20}, Case{2, -50, 20}, Case{4, 30000, 22050}, Case{7, 12, 0},
                          Case{7, -400, -100}, Case{11, 0, 0.1f}, Case{11, 90, 40}, Case{17, -41, -40}}) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(SoundNodeSetParameter(unit, c.id, kSNScope_Global, 0, c.sent, 0), kSNNoErr);
        EXPECT_FLOAT_EQ(read(unit, c.id), c.stored);
    }
    // Crossover 1 below crossover 0 is kept as sent.
    ASSERT_EQ(SoundNodeSetParameter(unit, 2, kSNScope_Global, 0, 5000, 0), kSNNoErr);
    ASSERT_EQ(SoundNodeSetParameter(unit, 3, kSNScope_Global, 0, 100, 0), kSNNoErr);
    EXPECT_FLOAT_EQ(read(unit, 2), 5000);
    EXPECT_FLOAT_EQ(read(unit, 3), 100);
    // Not a number is refused, and the meters cannot be written.
    EXPECT_NE(SoundNodeSetParameter(unit, 5, kSNScope_Global, 0, std::nanf(""), 0), kSNNoErr);
    EXPECT_NE(SoundNodeSetParameter(unit, 3000, kSNScope_Global, 0, 1, 0), kSNNoErr);
}

TEST(MultibandCompressorUnit, EachBandMetersItsOwnCurveFromTheRenderClock)
{
    UXRef<Unit> unit = makeCompressor();
    ASSERT_TRUE(unit);
    // Band b, channel c: -5 - 10 b - 20 c dB, rising 1 dB a second.
    unit->setInputSource([](uint32_t band, uint32_t channel, double seconds) {
        // For example, band 2, channel 1 at 0.5 s gives -5 - 20 - 20 + 0.5 = -44.5 dB.
        return static_cast<float>(-5.0 - 10.0 * band - 20.0 * channel + seconds);
    });
    unit->setRendering(true);
    unit->render(0.5);
    // The defaults of ids 5 to 8, one threshold a band.
    const float thresholds[4] = {-20, -25, -30, -15};
    for (uint32_t b = 0; b < 4; ++b) {
        for (uint32_t c = 0; c < 2; ++c) {
            SCOPED_TRACE(testing::Message() << "band " << b << " channel " << c);
            const float in = read(unit, Unit::inputAmplitudeParameter(b, c));
            EXPECT_NEAR(in, -4.5 - 10.0 * b - 20.0 * c, 0.01);
            const float out = read(unit, Unit::outputAmplitudeParameter(b, c));
            // The 5 is the default of ids 9 to 12, which this test leaves alone; the thresholds
            // differ by band, so a meter using another band's curve would show.
            EXPECT_NEAR(out, SNDynamicsProcessorUnit::transfer(in, thresholds[b], 5, -120, 1), 1e-4);
            EXPECT_NEAR(read(unit, Unit::compressionAmountParameter(b, c)), in - out, 1e-4);
        }
    }
    // Band 0, channel 0 is at -4.5 dB, above its -20 dB threshold, so some compression must show.
    EXPECT_GT(read(unit, Unit::compressionAmountParameter(0, 0)), 0);
    EXPECT_FLOAT_EQ(read(unit, Unit::compressionAmountParameter(3, 1)), 0) << "band 3 channel 1 is below -15 dB";
    // A band's threshold changes only that band; the pre-gain raises every input.
    ASSERT_EQ(SoundNodeSetParameter(unit, 5 + 1, kSNScope_Global, 0, 0, 0), kSNNoErr);
    // Band 1, channel 0 is at -14.5 dB, now below its threshold of 0. Nothing is rendered between
    // the set and this read, so the meter has to follow the control at once.
    EXPECT_FLOAT_EQ(read(unit, Unit::compressionAmountParameter(1, 0)), 0);
    EXPECT_GT(read(unit, Unit::compressionAmountParameter(0, 0)), 0);
    ASSERT_EQ(SoundNodeSetParameter(unit, Unit::kPreGainParameter, kSNScope_Global, 0, 3, 0), kSNNoErr);
    // -5 - 20 + 0.5 from the source plus 3 of pre-gain.
    EXPECT_NEAR(read(unit, Unit::inputAmplitudeParameter(2, 0)), -21.5, 0.01);
    // The clock moves the levels.
    unit->render(1.0);
    // render() takes a length of time, not a position: 0.5 and 1.0 add up to 1.5 s, which gives -5
    // - 20 + 1.5 + 3 = -20.5.
    EXPECT_NEAR(read(unit, Unit::inputAmplitudeParameter(2, 0)), -20.5, 0.01);

    // Out-of-range and not-a-number inputs read clamped, never NaN.
    struct Case {
        float input, in, out, amount;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // The output for the highest level a meter can show, 20 dB, with band 0's settings.
    const float top = SNDynamicsProcessorUnit::transfer(20, -20, 5, -120, 1);
    for (const Case& c : {Case{std::nanf(""), -120, -120, 0}, Case{-inf, -120, -120, 0}, Case{500, 20, top, 20 - top},
                          Case{inf, 20, top, 20 - top}}) {
        SCOPED_TRACE(c.input);
        // The function refers to c, so the meters must be read before this round of the loop ends.
        unit->setInputSource([&](uint32_t, uint32_t, double) { return c.input; });
        // Takes back the 3 dB set above, so that the input level is the source's value alone.
        ASSERT_EQ(SoundNodeSetParameter(unit, Unit::kPreGainParameter, kSNScope_Global, 0, 0, 0), kSNNoErr);
        ASSERT_EQ(SoundNodeSetParameter(unit, 5, kSNScope_Global, 0, -20, 0), kSNNoErr);
        EXPECT_FLOAT_EQ(read(unit, Unit::inputAmplitudeParameter(0, 0)), c.in);
        EXPECT_NEAR(read(unit, Unit::outputAmplitudeParameter(0, 0)), c.out, 1e-4);
        EXPECT_NEAR(read(unit, Unit::compressionAmountParameter(0, 0)), c.amount, 1e-4);
    }
}

TEST(MultibandCompressorUnit, ChannelCountRebuildsFourBandsOfMeteringRows)
{
    UXRef<Unit> unit = makeCompressor();
    ASSERT_TRUE(unit);
    // Three channels make channel index 2 valid in each of the four bands.
    ASSERT_TRUE(unit->setChannelCount(3));
    float value = 0;
    for (uint32_t b = 0; b < 4; ++b)
        for (uint32_t id : {Unit::compressionAmountParameter(b, 2), Unit::inputAmplitudeParameter(b, 2),
                            Unit::outputAmplitudeParameter(b, 2)})
            EXPECT_EQ(SoundNodeGetParameter(unit, id, kSNScope_Global, 0, &value), kSNNoErr) << id;
    ASSERT_TRUE(unit->setChannelCount(1));
    // With one channel, index 1 is gone even in the last band, while index 0 stays.
    EXPECT_NE(SoundNodeGetParameter(unit, Unit::compressionAmountParameter(3, 1), kSNScope_Global, 0, &value), kSNNoErr);
    EXPECT_EQ(SoundNodeGetParameter(unit, Unit::compressionAmountParameter(3, 0), kSNScope_Global, 0, &value), kSNNoErr);
    // The control values survive the rebuild.
    ASSERT_EQ(SoundNodeSetParameter(unit, 7, kSNScope_Global, 0, -44, 0), kSNNoErr);
    ASSERT_TRUE(unit->setChannelCount(4));
    // Checked after growing from one channel to four, so a rebuild that reset the controls would
    // give the default -30.
    EXPECT_FLOAT_EQ(read(unit, 7), -44);
}
