/*
 * Converts fixed-point integers to doubles by splitting the magnitude into fraction and integer
 * part, then restoring the sign.
 */
#include "src/utility/KMFixedPoint.h"

#include "platform/base/UXNumber.h"

double fixedFromInt32(int32_t x)
{
    // Negating as unsigned is defined even for INT32_MIN. For -98304 the magnitude is 0x18000,
    // giving 0.5 + 1, then -1.5.
    uint32_t magnitude = x < 0 ? 0u - uint32_t(x) : uint32_t(x);
    double value = double(magnitude & 0xFFFFu) / 65536.0 + double((magnitude >> 16) & 0x7FFFu);
    return x < 0 ? -value : value;
}

double fixed64FromInt64(int64_t x)
{
    uint64_t magnitude = x < 0 ? 0u - uint64_t(x) : uint64_t(x);
    double value = double(magnitude & 0xFFFFFFFFu) / 4294967296.0 + double((magnitude >> 32) & 0x7FFFFFFFu);
    return x < 0 ? -value : value;
}

double fixedFromNumber(const UXNumber* number)
{
    return number ? fixedFromInt32(number->intValue()) : 0.0;
}

double fixed64FromNumber(const UXNumber* number)
{
    return number ? fixed64FromInt64(number->longLongValue()) : 0.0;
}
