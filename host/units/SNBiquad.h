#pragma once
// SNBiquad: the coefficients of one second-order filter section and its magnitude response.
// The designs are the standard second-order ones: f0 in Hz, fs the sample rate; f0 is kept
// inside (0, fs/2) so that a centre above the Nyquist frequency still gives a stable section.

struct SNBiquad {
    double b0 = 1, b1 = 0, b2 = 0, a0 = 1, a1 = 0, a2 = 0;

    static SNBiquad lowPass(double f0, double q, double fs);
    static SNBiquad highPass(double f0, double q, double fs);
    // Band-pass with a 0 dB peak, the width in octaves.
    static SNBiquad bandPass(double f0, double octaves, double fs);
    // Shelves with slope 1; gain in dB.
    static SNBiquad lowShelf(double f0, double gainDB, double fs);
    static SNBiquad highShelf(double f0, double gainDB, double fs);
    // Shelves whose corner resonates with quality q (q = 1/sqrt(2) is the plain shelf).
    static SNBiquad resonantLowShelf(double f0, double gainDB, double q, double fs);
    static SNBiquad resonantHighShelf(double f0, double gainDB, double q, double fs);
    // Peaking section: gainDB at f0, 0 dB far from it; q ≤ 0 (or NaN) is taken as 0.001.
    static SNBiquad peaking(double f0, double q, double gainDB, double fs);
    // Notch: no output at f0, 0 dB far from it; q as for peaking.
    static SNBiquad notch(double f0, double q, double fs);
    // The Q of a peaking section whose bandwidth is `octaves` (between its half-gain points);
    // octaves ≤ 0 answer the Q of 0.001 octaves.
    static double qForOctaves(double octaves);

    // 10·log10|H|² at frequency f, in dB. f ≤ 0 is taken as 1 Hz and f at or beyond fs/2 as
    // 0.49999·fs, so the curve continues flat above the Nyquist frequency. The answer is clamped
    // to [-200, 200] and is never NaN.
    double magnitudeDB(double f, double fs) const;

    static constexpr double kMinDB = -200;
    static constexpr double kMaxDB = 200;
};
