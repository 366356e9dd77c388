/*
 * Builds the coefficients of second-order filter sections and evaluates their response in dB. Each
 * design passes its frequency through angleOf, derives alpha, the term that sets the bandwidth,
 * and fills b0, b1, b2, a0, a1, a2 in that order. The coefficients are not divided by a0, so code
 * that filters with them must do that itself; magnitudeDB only takes a ratio of the two halves and
 * needs no such step. Nothing here keeps state between calls.
 */
#include "host/units/SNBiquad.h"

#include <algorithm>
#include <cmath>

namespace {

struct Angle {
    double w0, cs, sn, oneMinusCs; // 1 − cos ω0 as 2·sin²(ω0/2), exact for small ω0
};

// ω0 of a design frequency held inside (0, fs/2).
Angle angleOf(double f0, double fs)
{
    const double nyquist = 0.49999 * fs;
    // Written negated so that NaN also becomes 1 Hz. The upper limit is applied second and
    // therefore wins if the two conflict; at 44100 Hz, an f0 of 30000 becomes 22049.559.
    if (!(f0 > 1.0))
        f0 = 1.0;
    if (f0 > nyquist)
        f0 = nyquist;
    const double w0 = 2.0 * M_PI * f0 / fs;
    const double half = std::sin(w0 / 2.0);
    return {w0, std::cos(w0), std::sin(w0), 2.0 * half * half};
}

// A Q that keeps alpha finite and positive.
double usableQ(double q)
{
    return q > 1e-3 ? q : 1e-3;
}

double square(double x)
{
    return x * x;
}

} // namespace

// The b and a coefficients have the same sum, 2·(1 − cos ω0), which gives 0 dB at DC, while b0 −
// b1 + b2 = 0 blocks the Nyquist frequency. q divides as given, so it must be positive.
SNBiquad SNBiquad::lowPass(double f0, double q, double fs)
{
    const Angle a = angleOf(f0, fs);
    const double alpha = a.sn / (2.0 * q);
    return {a.oneMinusCs / 2, a.oneMinusCs, a.oneMinusCs / 2, 1 + alpha, -2 * a.cs, 1 - alpha};
}

// Mirror of lowPass: the b coefficients sum to zero, which blocks DC, and the gain at the Nyquist
// frequency is 0 dB. Here too q must be positive.
SNBiquad SNBiquad::highPass(double f0, double q, double fs)
{
    const Angle a = angleOf(f0, fs);
    const double alpha = a.sn / (2.0 * q);
    return {(1 + a.cs) / 2, -(1 + a.cs), (1 + a.cs) / 2, 1 + alpha, -2 * a.cs, 1 - alpha};
}

SNBiquad SNBiquad::bandPass(double f0, double octaves, double fs)
{
    const Angle a = angleOf(f0, fs);
    // The factor w0 / sin(w0) widens the band to make up for the way the bilinear transform
    // squeezes frequencies near Nyquist. The division relies on angleOf keeping w0 strictly
    // between 0 and π.
    const double alpha = a.sn * std::sinh(std::log(2.0) / 2.0 * octaves * a.w0 / a.sn);
    return {alpha, 0, -alpha, 1 + alpha, -2 * a.cs, 1 - alpha};
}

namespace {

// The shelf designs with their corner's alpha (sin w0 / 2Q).
SNBiquad lowShelfWithAlpha(double A, double cs, double alpha)
{
    // A is the square root of the linear gain, hence the 40 in the callers' exponent: the shelf
    // settles at A², so 12 dB gives A ≈ 1.995 and a gain of about 3.98.
    const double k = 2.0 * std::sqrt(A) * alpha;
    return {A * ((A + 1) - (A - 1) * cs + k), 2 * A * ((A - 1) - (A + 1) * cs), A * ((A + 1) - (A - 1) * cs - k),
            (A + 1) + (A - 1) * cs + k,       -2 * ((A - 1) + (A + 1) * cs),    (A + 1) + (A - 1) * cs - k};
}

SNBiquad highShelfWithAlpha(double A, double cs, double alpha)
{
    const double k = 2.0 * std::sqrt(A) * alpha;
    return {A * ((A + 1) + (A - 1) * cs + k), -2 * A * ((A - 1) + (A + 1) * cs), A * ((A + 1) + (A - 1) * cs - k),
            (A + 1) - (A - 1) * cs + k,       2 * ((A - 1) - (A + 1) * cs),      (A + 1) - (A - 1) * cs - k};
}

} // namespace

SNBiquad SNBiquad::lowShelf(double f0, double gainDB, double fs)
{
    const Angle a = angleOf(f0, fs);
    // sin(w0) / 2 · √2 is the alpha of Q = 1/√2, and at slope 1 it does not depend on the gain.
    return lowShelfWithAlpha(std::pow(10.0, gainDB / 40.0), a.cs, a.sn / 2.0 * std::sqrt(2.0));
}

SNBiquad SNBiquad::highShelf(double f0, double gainDB, double fs)
{
    const Angle a = angleOf(f0, fs);
    return highShelfWithAlpha(std::pow(10.0, gainDB / 40.0), a.cs, a.sn / 2.0 * std::sqrt(2.0));
}

SNBiquad SNBiquad::resonantLowShelf(double f0, double gainDB, double q, double fs)
{
    const Angle a = angleOf(f0, fs);
    return lowShelfWithAlpha(std::pow(10.0, gainDB / 40.0), a.cs, a.sn / (2.0 * usableQ(q)));
}

SNBiquad SNBiquad::resonantHighShelf(double f0, double gainDB, double q, double fs)
{
    const Angle a = angleOf(f0, fs);
    return highShelfWithAlpha(std::pow(10.0, gainDB / 40.0), a.cs, a.sn / (2.0 * usableQ(q)));
}

SNBiquad SNBiquad::peaking(double f0, double q, double gainDB, double fs)
{
    const Angle a = angleOf(f0, fs);
    const double A = std::pow(10.0, gainDB / 40.0);
    const double alpha = a.sn / (2.0 * usableQ(q));
    // At f0 the response is (alpha · A) / (alpha / A) = A², the full gain. Negating gainDB swaps
    // numerator and denominator, so a cut exactly undoes the equal boost.
    return {1 + alpha * A, -2 * a.cs, 1 - alpha * A, 1 + alpha / A, -2 * a.cs, 1 - alpha / A};
}

SNBiquad SNBiquad::notch(double f0, double q, double fs)
{
    const Angle a = angleOf(f0, fs);
    const double alpha = a.sn / (2.0 * usableQ(q));
    return {1, -2 * a.cs, 1, 1 + alpha, -2 * a.cs, 1 - alpha};
}

double SNBiquad::qForOctaves(double octaves)
{
    // Keeps sinh away from zero, and catches NaN as well. One octave gives sinh(0.3466) ≈ 0.3536
    // and so a Q of about 1.414.
    if (!(octaves > 1e-3))
        octaves = 1e-3;
    return 1.0 / (2.0 * std::sinh(std::log(2.0) / 2.0 * octaves));
}

double SNBiquad::magnitudeDB(double f, double fs) const
{
    if (!(fs > 0) || !std::isfinite(fs))
        return kMinDB;
    if (!(f > 0)) // also NaN
        f = 1.0;
    f = std::min(f, 0.49999 * fs);
    // |H|² written with φ = 4·sin²(ω/2) instead of cos ω and cos 2ω: the expanded form cancels
    // to nothing at low frequencies and narrow resonances, this one keeps its precision.
    const double s = std::sin(M_PI * f / fs);
    const double phi = 4.0 * s * s;
    const double num = square(b0 + b1 + b2) - phi * (b0 * b1 + b1 * b2 + 4.0 * b0 * b2) + phi * phi * b0 * b2;
    const double den = square(a0 + a1 + a2) - phi * (a0 * a1 + a1 * a2 + 4.0 * a0 * a2) + phi * phi * a0 * a2;
    // Must precede the sign tests: NaN fails den > 0 too and would be reported as kMaxDB.
    if (std::isnan(num) || std::isnan(den))
        return kMinDB;
    // Tested before the numerator, so a section where both are zero answers kMaxDB.
    if (!(den > 0))
        return kMaxDB;
    if (!(num > 0))
        return kMinDB;
    const double db = 10.0 * std::log10(num / den);
    // Two infinite terms divide to NaN, which std::clamp would let through.
    if (std::isnan(db))
        return kMinDB;
    return std::clamp(db, kMinDB, kMaxDB);
}
