#pragma once
// Fixed-point numbers read as sign and magnitude: 16.16 in 32 bits and 32.32 in 64 bits. The
// magnitude is taken in the unsigned type, so the most negative value reads without overflow; the
// top bit of the magnitude (bit 31, resp. 63) is not part of the integer part.

#include <cstdint>

class UXNumber;

double fixedFromInt32(int32_t x);
double fixed64FromInt64(int64_t x);
// The number read as signed 32-bit (resp. 64-bit); no number reads as 0.
double fixedFromNumber(const UXNumber* number);
double fixed64FromNumber(const UXNumber* number);
