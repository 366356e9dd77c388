/*
 * Parses a leading number from a text that need not be terminated, writing the output only on
 * success. Integers are scanned by hand; floating-point values go through the C library on a
 * terminated copy, with a "C" locale passed explicitly so that the process's locale has no say.
 */
#include "src/utility/KMTextNumber.h"

#include <cerrno>
#include <cmath>
#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

locale_t cLocale()
{
    // Made once, on first use, and kept for the life of the process. newlocale can return 0, which
    // is why the callers test it and fall back to the plain functions.
    static locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return locale;
}

} // namespace

bool KMTextNumber::scanInt32(std::string_view text, int32_t& value)
{
    size_t i = 0;
    while (i < text.size() && isSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    size_t firstDigit = i;
    int64_t magnitude = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        magnitude = magnitude * 10 + (text[i] - '0');
        // Testing after each digit keeps the 64-bit magnitude from overflowing on long input. One
        // more than INT32_MAX is let through so that "-2147483648" parses; the check on the signed
        // result then refuses "2147483648".
        if (magnitude > int64_t(INT32_MAX) + 1)
            return false;
        ++i;
    }
    if (i == firstDigit)
        return false;
    int64_t result = negative ? -magnitude : magnitude;
    if (result > INT32_MAX || result < INT32_MIN)
        return false;
    value = int32_t(result);
    return true;
}

bool KMTextNumber::scanDouble(std::string_view text, double& value)
{
    // strtod needs a terminated text; embedded NULs end the number as they would for sscanf.
    std::string copy(text.substr(0, text.find('\0')));
    const char* start = copy.c_str();
    char* end = nullptr;
    errno = 0;
    double result = cLocale() ? strtod_l(start, &end, cLocale()) : strtod(start, &end);
    if (end == start)
        return false;
    // ERANGE is also set on underflow, where the tiny or zero result is still accepted; only an
    // overflow to infinity is refused.
    if (errno == ERANGE && (result == HUGE_VAL || result == -HUGE_VAL))
        return false;
    value = result;
    return true;
}

bool KMTextNumber::scanFloat(std::string_view text, float& value)
{
    std::string copy(text.substr(0, text.find('\0')));
    const char* start = copy.c_str();
    char* end = nullptr;
    errno = 0;
    // Parsing straight to float rounds once, where narrowing a double would round twice.
    float result = cLocale() ? strtof_l(start, &end, cLocale()) : strtof(start, &end);
    if (end == start)
        return false;
    if (errno == ERANGE && (result == HUGE_VALF || result == -HUGE_VALF))
        return false;
    value = result;
    return true;
}
