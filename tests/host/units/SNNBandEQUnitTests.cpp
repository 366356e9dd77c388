// The simulated N-band EQ: its response is the sum of the unbypassed bands below the band count
// plus the global gain, each band from the design its filter type names; the count is held to
// 1 … 16 and its change announces the parameter list.

#include "host/units/SNNBandEQUnit.h"
#include "platform/base/UXMake.h"
#include "platform/soundnode/SoundNode.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

UXRef<SNNBandEQUnit> makeUnit()
{
    UXRef<SNNBandEQUnit> unit = UX::make<SNNBandEQUnit>();
    EXPECT_TRUE(unit);
    return unit;
}

void set(SNNBandEQUnit* unit, uint32_t id, float value)
{
    ASSERT_EQ(SoundNodeSetParameter(unit, id, kSNScope_Global, 0, value, 0), kSNNoErr) << id;
}

TEST(SNNBandEQUnit, TheResponseSumsTheUnbypassedBandsBelowTheCountAndTheGlobalGain)
{
    UXRef<SNNBandEQUnit> unit = makeUnit();
    EXPECT_EQ(unit->numberOfBands(), 4u);
    // Band 0 peaks 6 dB at 1 kHz, band 5 (beyond the count) 12 dB; every other band is flat.
    set(unit, 3000, 1000);
    set(unit, 4000, 6);
    set(unit, 3005, 1000);
    set(unit, 4005, 12);
    set(unit, 0, 2);
    EXPECT_NEAR(unit->magnitudeDB(1000) + 2, 8, 1e-3); // magnitudeDB is the bands' sum only
    SoundNodeFrequencyResponseBin bins[2] = {{1000, 0}, {-1, 0}};
    uint32_t size = sizeof bins;
    ASSERT_EQ(SoundNodeGetProperty(unit, kSNProperty_FrequencyResponse, kSNScope_Global, 0, bins, &size), kSNNoErr);
    EXPECT_NEAR(bins[0].mMagnitude, 8, 1e-3);

    const uint32_t six = 6;
    ASSERT_EQ(SoundNodeSetProperty(unit, SNNBandEQUnit::kNumberOfBandsProperty, kSNScope_Global, 0, &six, 4), kSNNoErr);
    EXPECT_NEAR(unit->magnitudeDB(1000), 18, 1e-3);
    set(unit, 1000, 1); // band 0 bypassed
    EXPECT_NEAR(unit->magnitudeDB(1000), 12, 1e-3);
}

TEST(SNNBandEQUnit, EachFilterTypeUsesItsDesign)
{
    struct Case {
        int type;
        double at;      // Hz, with the band at 1 kHz, 6 dB, 1 octave
        double low, high;
    };
    for (Case c : {Case{0, 1000, 5.99, 6.01},     // parametric: the gain at the centre
                   Case{1, 8000, -200, -30},     // Butterworth low pass: far above the corner
                   Case{2, 125, -200, -30},      // Butterworth high pass: far below
                   Case{3, 1000, 2, 200},        // resonant low pass: a peak at the corner
                   Case{5, 1000, -0.01, 0.01},   // band pass: 0 dB at the centre
                   Case{5, 8000, -200, -10},
                   Case{6, 1000, -200, -40},     // band stop: nothing at the centre
                   Case{7, 20, 5.9, 6.01},       // low shelf: the gain far below
                   Case{8, 20, -0.05, 0.05},     // high shelf: nothing far below
                   Case{10, 20000, 5.9, 6.1}}) { // resonant high shelf: the gain far above
        SCOPED_TRACE(testing::Message() << "type " << c.type << " at " << c.at);
        UXRef<SNNBandEQUnit> unit = makeUnit();
        set(unit, 3000, 1000);
        set(unit, 4000, 6);
        set(unit, 5000, 1);
        set(unit, 2000, float(c.type));
        const double db = unit->magnitudeDB(c.at);
        EXPECT_GE(db, c.low);
        EXPECT_LE(db, c.high);
    }
}

TEST(SNNBandEQUnit, TheBandCountStaysWithinOneToSixteenAndOnlyTheHookAnswersOthers)
{
    UXRef<SNNBandEQUnit> unit = makeUnit();
    for (uint32_t count : {0u, 17u, 100u}) {
        SCOPED_TRACE(count);
        EXPECT_EQ(SoundNodeSetProperty(unit, SNNBandEQUnit::kNumberOfBandsProperty, kSNScope_Global, 0, &count, 4),
                  kSNErr_InvalidValue);
        EXPECT_EQ(unit->numberOfBands(), 4u);
    }
    unit->answerBandCount(20);
    uint32_t answered = 0, size = sizeof answered;
    ASSERT_EQ(SoundNodeGetProperty(unit, SNNBandEQUnit::kNumberOfBandsProperty, kSNScope_Global, 0, &answered, &size),
              kSNNoErr);
    EXPECT_EQ(answered, 20u);
    // Its response still uses only the sixteen bands there are.
    EXPECT_TRUE(std::isfinite(unit->magnitudeDB(1000)));
}

} // namespace
