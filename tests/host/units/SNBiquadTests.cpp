#include "host/units/SNBiquad.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double fs = 44100;
// "Exact" within the precision of a double evaluation at 20 Hz and Q 100.
constexpr double kExact = 1e-6;

// |H| in dB at DC and at the Nyquist frequency, straight from the coefficients.
double dcDB(const SNBiquad& s)
{
    return 20 * std::log10(std::abs((s.b0 + s.b1 + s.b2) / (s.a0 + s.a1 + s.a2)));
}
double nyquistDB(const SNBiquad& s)
{
    return 20 * std::log10(std::abs((s.b0 - s.b1 + s.b2) / (s.a0 - s.a1 + s.a2)));
}

} // namespace

TEST(Biquad, PassFiltersHaveMagnitudeQAtTheirFrequency)
{
    struct Case {
        double f0, q;
    } cases[] = {{1000, 1}, {5000, 0.1}, {20, 100}, {15000, 1 / std::sqrt(2.0)}, {60, 3.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "f0 " << c.f0 << " Q " << c.q);
        EXPECT_NEAR(SNBiquad::lowPass(c.f0, c.q, fs).magnitudeDB(c.f0, fs), 20 * std::log10(c.q), kExact);
        EXPECT_NEAR(SNBiquad::highPass(c.f0, c.q, fs).magnitudeDB(c.f0, fs), 20 * std::log10(c.q), kExact);
    }
    // Butterworth low-pass: -3.01 dB at the cutoff, flat far below it, falling above it.
    const SNBiquad butterworth = SNBiquad::lowPass(1000, 1 / std::sqrt(2.0), fs);
    EXPECT_NEAR(butterworth.magnitudeDB(1000, fs), -3.0103, 1e-4);
    EXPECT_NEAR(butterworth.magnitudeDB(10, fs), 0, 1e-4);
    EXPECT_LT(butterworth.magnitudeDB(10000, fs), -39);
    EXPECT_LT(SNBiquad::highPass(1000, 1, fs).magnitudeDB(20, fs), -60);
}

TEST(Biquad, BandPassPeaksAtZeroAndShelvesReachTheirGain)
{
    for (double octaves : {0.1, 0.5, 1.0, 4.0, 10.0})
        for (double f0 : {20.0, 5000.0, 20000.0}) {
            SCOPED_TRACE(testing::Message() << "f0 " << f0 << " N " << octaves);
            const SNBiquad bp = SNBiquad::bandPass(f0, octaves, fs);
            EXPECT_NEAR(bp.magnitudeDB(f0, fs), 0, kExact);
            if (octaves <= 1 && f0 <= 5000) {
                EXPECT_LT(bp.magnitudeDB(f0 / 4, fs), -6);
            }
        }
    for (double gain : {-40.0, -6.0, 0.0, 12.5, 40.0}) {
        SCOPED_TRACE(testing::Message() << "gain " << gain);
        const SNBiquad low = SNBiquad::lowShelf(80, gain, fs);
        EXPECT_NEAR(dcDB(low), gain, 1e-9);
        EXPECT_NEAR(low.magnitudeDB(80, fs), gain / 2, kExact);
        EXPECT_NEAR(low.magnitudeDB(20000, fs), 0, 1e-3);
        const SNBiquad high = SNBiquad::highShelf(10000, gain, fs);
        EXPECT_NEAR(nyquistDB(high), gain, 1e-9);
        EXPECT_NEAR(high.magnitudeDB(10000, fs), gain / 2, kExact);
        EXPECT_NEAR(high.magnitudeDB(fs / 2, fs), gain, 1e-6) << "evaluated just below Nyquist";
        EXPECT_NEAR(high.magnitudeDB(20, fs), 0, 1e-3);
    }
}

TEST(Biquad, OutOfRangeFrequenciesStayFiniteAndClamped)
{
    const SNBiquad lp = SNBiquad::lowPass(1000, 1, fs);
    // At or below 0 Hz the curve is read at 1 Hz; above Nyquist it continues flat.
    EXPECT_EQ(lp.magnitudeDB(0, fs), lp.magnitudeDB(1, fs));
    EXPECT_EQ(lp.magnitudeDB(-5, fs), lp.magnitudeDB(1, fs));
    EXPECT_EQ(lp.magnitudeDB(NAN, fs), lp.magnitudeDB(1, fs));
    EXPECT_EQ(lp.magnitudeDB(24576, fs), lp.magnitudeDB(0.49999 * fs, fs));
    EXPECT_EQ(lp.magnitudeDB(1e30, fs), lp.magnitudeDB(0.49999 * fs, fs));
    // A design frequency beyond Nyquist is held just below it, not mirrored.
    const SNBiquad high = SNBiquad::highShelf(10000, 12, 16000);
    EXPECT_TRUE(std::isfinite(high.magnitudeDB(1000, 16000)));
    EXPECT_NEAR(high.magnitudeDB(100, 16000), 0, 0.1);
    // A zero of the response and a broken section answer the limits, never NaN.
    const SNBiquad bp = SNBiquad::bandPass(1000, 1, fs);
    EXPECT_GE(bp.magnitudeDB(0, fs), SNBiquad::kMinDB);
    SNBiquad zero{0, 0, 0, 1, 0, 0};
    EXPECT_EQ(zero.magnitudeDB(1000, fs), SNBiquad::kMinDB);
    SNBiquad pole{1, 0, 0, 0, 0, 0};
    EXPECT_EQ(pole.magnitudeDB(1000, fs), SNBiquad::kMaxDB);
    SNBiquad broken{NAN, 0, 0, 1, 0, 0};
    EXPECT_EQ(broken.magnitudeDB(1000, fs), SNBiquad::kMinDB);
    EXPECT_EQ(lp.magnitudeDB(1000, 0), SNBiquad::kMinDB);
}
