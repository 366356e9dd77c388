/*
 * Checks the graphic EQ unit through its parameter table, the SoundNode parameter calls and its
 * own methods. The tests that need a unit build a fresh one from the shared catalog, so no setting
 * carries over from one to the next. Gains are addressed by band index, while the band count has
 * an id of its own that decides how many bands are in use. The frequency lookup is static and is
 * tested without a unit.
 */
#include "host/units/SNGraphicEQUnit.h"
#include "host/units/SNSimulatedUnitCatalog.h"
#include "platform/soundnode/SoundNode.h"

#include <gtest/gtest.h>

namespace {

UXRef<SNGraphicEQUnit> makeGraphicEQ()
{
    UXRef<SNSimulatedUnit> unit = SNSimulatedUnitCatalog::shared().makeUnit("graphiceq");
    // The cast gives null if the catalog returns another type, so callers assert the result before
    // using it.
    return UXRef<SNGraphicEQUnit>(dynamic_cast<SNGraphicEQUnit*>(unit.get()));
}

} // namespace

TEST(SNGraphicEQUnit, TableHas31GainsAndTheBandCountIn31BandModeByDefault)
{
    UXRef<SNGraphicEQUnit> unit = makeGraphicEQ();
    ASSERT_TRUE(unit);
    const std::vector<SNSimulatedParameter> table = unit->parameters();
    ASSERT_EQ(table.size(), 32u);
    for (uint32_t band = 0; band < 31; ++band) {
        SCOPED_TRACE(band);
        EXPECT_EQ(table[band].id, band);
        EXPECT_EQ(table[band].unit, uint32_t(kSNParameterUnit_Decibels));
        EXPECT_EQ(table[band].minValue, -20);
        EXPECT_EQ(table[band].maxValue, 20);
        EXPECT_EQ(table[band].defaultValue, 0);
    }
    EXPECT_EQ(table[0].name, "20Hz");
    EXPECT_EQ(table[18].name, "1.25kHz");
    // Row and id part here: the count sits in row 31, but 31 is not its id, and reading id 31
    // fails.
    EXPECT_EQ(table[31].id, SNGraphicEQUnit::kBandCountParameter);
    EXPECT_EQ(table[31].unit, uint32_t(kSNParameterUnit_Indexed));
    EXPECT_EQ(table[31].valueNames, (std::vector<std::string>{"10 Bands", "31 Bands"}));
    EXPECT_EQ(unit->bandCount(), 31u);
}

TEST(SNGraphicEQUnit, BandCountIs31OnlyForExactlyOneAndGainsAreClamped)
{
    UXRef<SNGraphicEQUnit> unit = makeGraphicEQ();
    ASSERT_TRUE(unit);
    const struct {
        float value;
        uint32_t bands;
    } cases[] = {{0, 10}, {1, 31}, {0.5f, 10}, {0.999f, 10}};
    // 0.5 follows 1, so the unit must really go back from 31 bands to 10; a value that rounds to 1
    // is not enough.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        ASSERT_EQ(SoundNodeSetParameter(unit, SNGraphicEQUnit::kBandCountParameter, kSNScope_Global, 0, c.value, 0),
                  kSNNoErr);
        EXPECT_EQ(unit->bandCount(), c.bands);
    }
    // An out-of-range gain is no error: 35 is accepted and stored as 20.
    ASSERT_EQ(SoundNodeSetParameter(unit, 30, kSNScope_Global, 0, 35, 0), kSNNoErr);
    EXPECT_EQ(unit->parameterValue(30), 20.0f);
    ASSERT_EQ(SoundNodeSetParameter(unit, 3, kSNScope_Global, 0, -21, 0), kSNNoErr);
    EXPECT_EQ(unit->parameterValue(3), -20.0f);
    float out = 0;
    EXPECT_EQ(SoundNodeGetParameter(unit, 31, kSNScope_Global, 0, &out), kSNErr_InvalidParameter);
}

TEST(SNGraphicEQUnit, FlattenZeroesEveryBandIncludingThoseHiddenInTenBandMode)
{
    UXRef<SNGraphicEQUnit> unit = makeGraphicEQ();
    ASSERT_TRUE(unit);
    unit->automateParameter(SNGraphicEQUnit::kBandCountParameter, kSNScope_Global, 0, 0);
    unit->automateParameter(2, kSNScope_Global, 0, 6);
    // Band 25 lies beyond the ten bands now in use, yet must be zeroed too.
    unit->automateParameter(25, kSNScope_Global, 0, -12);
    unit->flatten();
    for (uint32_t band = 0; band < 31; ++band)
        EXPECT_EQ(unit->parameterValue(band), 0.0f) << band;
    // The count still reads 0, so flattening leaves the ten-band mode alone.
    EXPECT_EQ(unit->parameterValue(SNGraphicEQUnit::kBandCountParameter), 0.0f);
}

TEST(SNGraphicEQUnit, BandFrequenciesOfBothSets)
{
    EXPECT_EQ(SNGraphicEQUnit::bandFrequency(0, true), 20);
    EXPECT_EQ(SNGraphicEQUnit::bandFrequency(17, true), 1000);
    EXPECT_EQ(SNGraphicEQUnit::bandFrequency(30, true), 20000);
    // One past the last band of either set gives 0: index 31 here, index 10 below.
    EXPECT_EQ(SNGraphicEQUnit::bandFrequency(31, true), 0);
    EXPECT_EQ(SNGraphicEQUnit::bandFrequency(0, false), 32);
    EXPECT_EQ(SNGraphicEQUnit::bandFrequency(9, false), 16384);
    EXPECT_EQ(SNGraphicEQUnit::bandFrequency(10, false), 0);
}
