/*
 * Checks the decibel response of single filter sections, then of two equalizer units built from
 * them. The units are created by name from the catalog and driven mostly through the SoundNode
 * property and parameter calls, as a host would do it. A typical test sets parameters by number,
 * reads the response at chosen frequencies and compares it with the expected gain. Sample rate
 * matters throughout, since it sets the upper limit of the frequency parameters.
 */
#include "host/units/SNBiquad.h"
#include "host/units/SNMultibandFilterUnit.h"
#include "host/units/SNParametricEQUnit.h"
#include "host/units/SNSimulatedUnitCatalog.h"
#include "platform/base/UXArray.h"
#include "platform/soundnode/SoundNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

namespace {

// The dynamic_cast yields null when the catalog's unit is of another type, which leaves the
// returned reference empty. Callers therefore assert on it before use.
template <class Unit>
UXRef<Unit> make(const char* name)
{
    UXRef<SNSimulatedUnit> unit = SNSimulatedUnitCatalog::shared().makeUnit(name);
    return UXRef<Unit>(dynamic_cast<Unit*>(unit.get()));
}

SoundNodeParameterInfo readInfo(SNUnit* unit, uint32_t id)
{
    SoundNodeParameterInfo info{};
    uint32_t size = sizeof info;
    EXPECT_EQ(SoundNodeGetProperty(unit, kSNProperty_ParameterInfo, kSNScope_Global, id, &info, &size), kSNNoErr);
    // With this flag set the strings belong to the caller and are released here, so the pointers
    // in the returned copy must not be used afterwards. The tests read the mName text instead.
    if (info.mFlags & kSNParameterFlag_CallerOwnsStrings) {
        if (info.mNameString)
            info.mNameString->release();
        if (info.mUnitName)
            info.mUnitName->release();
    }
    return info;
}

// Property 52 at the frequencies given.
std::vector<double> response(SNUnit* unit, const std::vector<double>& frequencies)
{
    // The property is asked for with the full bin array, whatever number of frequencies is wanted;
    // the entries left over keep -1 as their frequency. The list passed in must not be longer than
    // kSNFrequencyResponseBinCount, as the loop below writes one bin per entry.
    std::vector<SoundNodeFrequencyResponseBin> bins(kSNFrequencyResponseBinCount, {-1.0, 0.0});
    for (size_t i = 0; i < frequencies.size(); ++i)
        bins[i].mFrequency = frequencies[i];
    uint32_t size = uint32_t(bins.size() * sizeof bins[0]);
    EXPECT_EQ(SoundNodeGetProperty(unit, kSNProperty_FrequencyResponse, kSNScope_Global, 0, bins.data(), &size),
              kSNNoErr);
    std::vector<double> out;
    for (size_t i = 0; i < frequencies.size(); ++i)
        out.push_back(bins[i].mMagnitude);
    return out;
}

// A failed ASSERT leaves just this helper, not the calling test, which then runs on with the old
// value.
void set(SNUnit* unit, uint32_t id, float value)
{
    ASSERT_EQ(SoundNodeSetParameter(unit, id, kSNScope_Global, 0, value, 0), kSNNoErr);
}

} // namespace

TEST(SectionBiquads, PeakingReachesItsGainAtTheCentreAndNotchCutsIt)
{
    const double fs = 44100;
    // The gain must be exact at the centre and fade to about 0 dB far away; a gain of 0 has to
    // leave the section flat.
    for (double gain : {-18.0, -6.0, 0.0, 12.0}) {
        const SNBiquad peak = SNBiquad::peaking(1000, 2, gain, fs);
        EXPECT_NEAR(peak.magnitudeDB(1000, fs), gain, 1e-6);
        EXPECT_NEAR(peak.magnitudeDB(20, fs), 0, 0.05);
        EXPECT_NEAR(peak.magnitudeDB(20000, fs), 0, 0.1);
    }
    const SNBiquad notch = SNBiquad::notch(1000, 4, fs);
    // An ideal notch has no finite level at its centre, so the test sets an upper bound instead of
    // an expected value.
    EXPECT_LT(notch.magnitudeDB(1000, fs), -100);
    EXPECT_NEAR(notch.magnitudeDB(100, fs), 0, 0.01);
    // A Q of zero or NaN still gives a finite, stable section.
    for (double q : {0.0, -1.0, std::nan("")}) {
        const double db = SNBiquad::peaking(1000, q, 6, fs).magnitudeDB(1000, fs);
        EXPECT_TRUE(std::isfinite(db)) << q;
        // The notch is read at 50 Hz because at its centre minus infinity would be a legitimate
        // result.
        EXPECT_TRUE(std::isfinite(SNBiquad::notch(1000, q, fs).magnitudeDB(50, fs))) << q;
    }
}

TEST(SectionBiquads, OctaveBandwidthMapsToTheHalfGainPoints)
{
    // One octave: Q = sqrt(2) exactly; the half-gain points of a boost lie half an octave either
    // side of the centre (far below the Nyquist frequency, where the digital section is close to
    // the analog one).
    EXPECT_NEAR(SNBiquad::qForOctaves(1), std::sqrt(2.0), 1e-9);
    // A wider band means a lower Q. By the usual formula, sqrt(2^n) / (2^n - 1), one octave gives
    // 1.414, while zero octaves would divide by zero; the next check demands a finite result there
    // too.
    EXPECT_GT(SNBiquad::qForOctaves(0.05), SNBiquad::qForOctaves(3));
    EXPECT_TRUE(std::isfinite(SNBiquad::qForOctaves(0)));
    const double fs = 192000;
    // Two octaves reach one octave to either side of 1000 Hz, that is 500 and 2000 Hz, where half
    // of the 12 dB boost, 6 dB, is expected.
    const SNBiquad peak = SNBiquad::peaking(1000, SNBiquad::qForOctaves(2), 12, fs);
    // The half-gain of a peaking section's bandwidth is measured on the dB scale's midpoint.
    EXPECT_NEAR(peak.magnitudeDB(500, fs), 6, 0.3);
    EXPECT_NEAR(peak.magnitudeDB(2000, fs), 6, 0.3);
}

TEST(MultibandFilterUnit, TableFollowsTheSampleRateAndNamesTheFilterTypes)
{
    UXRef<SNMultibandFilterUnit> unit = make<SNMultibandFilterUnit>("multibandfilter");
    ASSERT_TRUE(unit);
    // Three parameters for the low band, three for each of three centre bands and three for the
    // high band. Centre band n starts at 3n with its frequency, then gain, then bandwidth: band 2
    // has its frequency at 6 and its gain at 7.
    EXPECT_EQ(unit->parameters().size(), 15u);
    struct Row {
        uint32_t id;
        const char* name;
        uint32_t unit;
        float minValue, maxValue;
    } rows[] = {
        {0, "Low Filter Type", kSNParameterUnit_Indexed, 0, 1},
        {1, "Low Frequency", kSNParameterUnit_Hertz, 10, 22050},
        {2, "Low Gain", kSNParameterUnit_Decibels, -18, 18},
        {6, "Center Frequency 2", kSNParameterUnit_Hertz, 10, 22050},
        {10, "Center Gain 3", kSNParameterUnit_Decibels, -18, 18},
        {11, "Bandwidth 3", kSNParameterUnit_Octaves, 0.05f, 3},
        {12, "High Filter Type", kSNParameterUnit_Indexed, 0, 1},
        {13, "High Frequency", kSNParameterUnit_Hertz, 10, 22050},
        {14, "High Gain", kSNParameterUnit_Decibels, -18, 18},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const SoundNodeParameterInfo info = readInfo(unit, r.id);
        EXPECT_STREQ(info.mName, r.name);
        EXPECT_EQ(info.mUnit, r.unit);
        EXPECT_EQ(info.mMinValue, r.minValue);
        EXPECT_EQ(info.mMaxValue, r.maxValue);
    }
    for (auto [id, first, second] : {std::tuple{0u, "Low Shelf", "High Pass"}, {12u, "High Shelf", "Low Pass"}}) {
        UXArray* names = nullptr;
        uint32_t size = sizeof names;
        ASSERT_EQ(SoundNodeGetProperty(unit, kSNProperty_ParameterValueNames, kSNScope_Global, id, &names, &size),
                  kSNNoErr);
        ASSERT_TRUE(names);
        ASSERT_EQ(names->count(), 2u);
        EXPECT_EQ(names->objectAtIndexAs<UXString>(0)->UTF8String(), first);
        EXPECT_EQ(names->objectAtIndexAs<UXString>(1)->UTF8String(), second);
        // The array handed out by the property call is the caller's to release, once its strings
        // have been compared.
        names->release();
    }

    // A lower rate clamps the high band's frequency into the new range.
    set(unit, 13, 20000);
    ASSERT_TRUE(unit->setSampleRate(32000));
    // The limit is half the sample rate: 32000 / 2 = 16000. The stored 20000 must come down with
    // it, not just the advertised range.
    EXPECT_EQ(readInfo(unit, 13).mMaxValue, 16000);
    EXPECT_EQ(*unit->parameterValue(13), 16000);
    // Zero and NaN give no usable frequency range, so the unit has to report failure.
    EXPECT_FALSE(unit->setSampleRate(0));
    EXPECT_FALSE(unit->setSampleRate(std::nan("")));
}

TEST(MultibandFilterUnit, ResponseIsTheSumOfItsFiveSections)
{
    UXRef<SNMultibandFilterUnit> unit = make<SNMultibandFilterUnit>("multibandfilter");
    ASSERT_TRUE(unit);
    // All gains 0 and both bands shelves: flat.
    for (double db : response(unit, {20, 250, 1000, 4000, 15000}))
        EXPECT_NEAR(db, 0, 1e-6);

    set(unit, 7, 12); // section 2 (1000 Hz) boosted
    set(unit, 2, -6); // low shelf at 80 Hz cut
    // Decibels of sections in series add up. At 1000 Hz the low shelf contributes almost nothing,
    // leaving +12; 15 Hz lies far below the shelf's 80 Hz, so the full -6 shows and the peak does
    // not.
    std::vector<double> db = response(unit, {1000, 15});
    EXPECT_NEAR(db[0], 12, 0.3);
    EXPECT_NEAR(db[1], -6, 0.3);

    // Switching the low band to the high pass removes the lows whatever its gain says; the
    // high band to the low pass removes the highs.
    set(unit, 0, 1);
    set(unit, 12, 1);
    set(unit, 13, 2000);
    db = response(unit, {10, 1000, 16000});
    EXPECT_LT(db[0], -20);
    // The tolerance is wider than before because the low pass at 2000 Hz already affects the level
    // an octave below.
    EXPECT_NEAR(db[1], 12, 1.0);
    EXPECT_LT(db[2], -40);
    // The direct method and the property must agree, so both have to follow the current parameter
    // values.
    EXPECT_NEAR(unit->magnitudeDB(16000), db[2], 1e-9);
}

TEST(ParametricEQUnit, OnePeakWithFrequencyQAndGain)
{
    UXRef<SNParametricEQUnit> unit = make<SNParametricEQUnit>("parametriceq");
    ASSERT_TRUE(unit);
    const SoundNodeParameterInfo f = readInfo(unit, 0);
    EXPECT_EQ(f.mMinValue, 20);
    EXPECT_EQ(f.mMaxValue, 22050);
    EXPECT_EQ(readInfo(unit, 1).mMinValue, 1);
    EXPECT_EQ(readInfo(unit, 1).mMaxValue, 20);
    EXPECT_EQ(readInfo(unit, 2).mMinValue, -20);
    EXPECT_EQ(readInfo(unit, 2).mMaxValue, 20);

    set(unit, 0, 500);
    set(unit, 2, -15);
    std::vector<double> db = response(unit, {500, 50, 10000});
    EXPECT_NEAR(db[0], -15, 1e-3);
    // A decade away on either side the cut must have faded to less than 1 dB.
    EXPECT_GT(db[1], -1);
    EXPECT_GT(db[2], -1);
    // A higher Q narrows the cut.
    const double wide = response(unit, {700})[0];
    set(unit, 1, 20);
    // 700 Hz lies on the flank of the 500 Hz cut, so narrowing it lifts the level there toward 0
    // dB, here by more than 5 dB.
    EXPECT_GT(response(unit, {700})[0], wide + 5);

    ASSERT_TRUE(unit->setSampleRate(96000));
    // The limit also rises with the rate: 96000 / 2 = 48000.
    EXPECT_EQ(readInfo(unit, 0).mMaxValue, 48000);
}
