/*
 * Checks which bins a simulated unit fills when its frequency response is read through
 * SoundNodeGetProperty. The caller lays out the frequencies and may end the list early with a
 * negative one; the unit's override then gets only the count of bins before that end and writes
 * their magnitudes. ShelfUnit stands in as the unit and keeps the count, so the test can compare
 * both what was asked and what was written.
 */
#include "host/units/SNSimulatedUnit.h"
#include "platform/base/UXMake.h"
#include "platform/soundnode/SoundNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// A unit whose response is its gain parameter (ID 0) at every frequency below 1 kHz and 0 dB above.
class ShelfUnit : public SNSimulatedUnit {
    UX_CLASS(ShelfUnit, SNSimulatedUnit)
public:
    bool init() override
    {
        // The ID keeps its default, which has to be the 0 that frequencyResponse looks up.
        SNSimulatedParameter gain;
        gain.name = "Gain";
        gain.unit = kSNParameterUnit_Decibels;
        gain.minValue = -24;
        gain.maxValue = 24;
        gain.defaultValue = 6;
        return SNSimulatedUnit::init("shelf", {gain});
    }
    uint32_t lastCount = 0;

protected:
    SNStatus frequencyResponse(SoundNodeFrequencyResponseBin* bins, uint32_t count) override
    {
        lastCount = count;
        // Nothing in the test sets the gain, so this is the default 6, the magnitude expected at
        // 100 Hz.
        const float gain = parameterValue(0).value_or(0);
        for (uint32_t i = 0; i < count; ++i)
            bins[i].mMagnitude = bins[i].mFrequency < 1000 ? gain : 0.0;
        return kSNNoErr;
    }
};

} // namespace

TEST(SimulatedFrequencyResponse, TheUnitReadsTheFrequenciesAndWritesOnlyMagnitudesUpToTheEnd)
{
    UXRef<ShelfUnit> unit = UX::make<ShelfUnit>();
    ASSERT_TRUE(unit);
    // Magnitudes start at 99 because the unit writes only 6 or 0 here, so an untouched bin shows.
    std::vector<SoundNodeFrequencyResponseBin> bins(kSNFrequencyResponseBinCount, {0.0, 99.0});
    bins[0].mFrequency = 100;
    bins[1].mFrequency = 5000;
    bins[2].mFrequency = -1.0; // ends the list
    // Below 1 kHz, so a scan running past the end mark would write 6 here.
    bins[3].mFrequency = 200;
    uint32_t size = uint32_t(bins.size() * sizeof bins[0]);
    ASSERT_EQ(SoundNodeGetProperty(unit, kSNProperty_FrequencyResponse, 0, 0, bins.data(), &size), kSNNoErr);
    EXPECT_EQ(unit->lastCount, 2u);
    EXPECT_EQ(bins[0].mMagnitude, 6.0);
    EXPECT_EQ(bins[1].mMagnitude, 0.0);
    EXPECT_EQ(bins[0].mFrequency, 100.0) << "frequencies are the caller's";
    EXPECT_EQ(bins[2].mMagnitude, 99.0) << "nothing at or after the end is written";
    EXPECT_EQ(bins[3].mMagnitude, 99.0);

    // A full list has no terminator: all 1024 are answered.
    for (size_t i = 0; i < bins.size(); ++i)
        bins[i].mFrequency = 20.0 * std::pow(1000.0, double(i) / double(bins.size()));
    // The exponent stays below 1, so the frequencies run from 20 Hz to just under 20 kHz and none
    // is negative.
    ASSERT_EQ(SoundNodeGetProperty(unit, kSNProperty_FrequencyResponse, 0, 0, bins.data(), &size), kSNNoErr);
    EXPECT_EQ(unit->lastCount, kSNFrequencyResponseBinCount);

    unit->setInitialized(false);
    EXPECT_EQ(SoundNodeGetProperty(unit, kSNProperty_FrequencyResponse, 0, 0, bins.data(), &size),
              kSNErr_NotInitialized);
    // Initialized again, so that the next refusal can only come from the size.
    unit->setInitialized(true);
    size = 8; // less than one record
    EXPECT_EQ(SoundNodeGetProperty(unit, kSNProperty_FrequencyResponse, 0, 0, bins.data(), &size), kSNErr_WrongSize);
}
