/*
 * Converts between frame counts and clock-like time text. Formatting divides the frames by the
 * rate, splits the result into whole seconds and rounded milliseconds, then breaks the seconds
 * into hours, minutes and seconds. Parsing works from the right: the fraction after the last dot
 * is cut off, the colon-separated parts are read by leadingNumber, and the sum in seconds is
 * multiplied by the rate. The UXString versions only wrap the plain-text ones, and nothing is kept
 * between calls.
 */
#include "src/player/SNStringUtilities.h"

#include <cmath>
#include <cstdio>

namespace {

// Two digits, or more when the value needs them.
std::string twoDigits(uint64_t value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02llu", static_cast<unsigned long long>(value));
    return buffer;
}

// The leading integer value of a text: blanks skipped, an optional sign, digits; 0 without
// digits. Held at the 64-bit limits instead of overflowing.
int64_t leadingNumber(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' ||
                               text[i] == '\v' || text[i] == '\f'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    // Only the magnitude is gathered here, and the sign is applied at the end.
    uint64_t magnitude = 0;
    constexpr uint64_t limit = uint64_t(INT64_MAX);
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        uint64_t digit = uint64_t(text[i] - '0');
        // The test comes before the multiplication, so the product cannot wrap. Once held at the
        // limit, the value stays there however many digits follow.
        magnitude = magnitude > (limit - digit) / 10 ? limit : magnitude * 10 + digit;
    }
    // The magnitude never exceeds INT64_MAX, so the lowest result is -INT64_MAX and the negation
    // cannot overflow.
    return negative ? -int64_t(magnitude) : int64_t(magnitude);
}

} // namespace

std::string SNStringUtilities::formattedTimeText(uint64_t frames, double sampleRate, bool showMilliseconds)
{
    uint64_t wholeSeconds = 0;
    uint64_t milliseconds = 0;
    // A rate that is 0, negative or not a number gives no time at all.
    if (frames != 0 && sampleRate > 0.0 && std::isfinite(sampleRate)) {
        double t = double(frames) / sampleRate;
        // This bound is 2^64. Converting a double that large to uint64_t is undefined in C++, so
        // the seconds are held at the maximum instead.
        if (t >= 18446744073709551616.0) {
            wholeSeconds = UINT64_MAX;
        } else {
            wholeSeconds = uint64_t(t);
            milliseconds = uint64_t(std::round((t - double(wholeSeconds)) * 1000.0));
            if (milliseconds >= 1000) { // 0.9996 s is 00:01.000
                milliseconds = 0;
                ++wholeSeconds;
            }
        }
    }
    // For example, 3725 seconds give 1 hour with 125 left, then 2 minutes and 5 seconds, written "
    // 1:02:05".
    uint64_t hours = wholeSeconds / 3600;
    uint64_t rest = wholeSeconds - hours * 3600;
    uint64_t minutes = rest / 60;
    uint64_t seconds = rest - minutes * 60;

    std::string text;
    if (hours != 0) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%2llu:", static_cast<unsigned long long>(hours));
        text = buffer;
    }
    text += twoDigits(minutes) + ":" + twoDigits(seconds);
    if (showMilliseconds) {
        // The carry above keeps the milliseconds at 999 or less, so the dot, three digits and
        // terminator fit in the buffer.
        char buffer[8];
        std::snprintf(buffer, sizeof buffer, ".%03u", unsigned(milliseconds));
        text += buffer;
    }
    return text;
}

UXRef<UXString> SNStringUtilities::formattedTimeStringForFrameCount(uint64_t frames, double sampleRate,
                                                                    bool showMilliseconds)
{
    return UXStr(formattedTimeText(frames, sampleRate, showMilliseconds));
}

// Example: "00:01.500" at 44100 gives a fraction of 500 / 1000 = 0.5 and 1 second, so 1.5 * 44100
// = 66150 frames.
uint64_t SNStringUtilities::frameCountForTimeText(std::string_view text, double sampleRate)
{
    double fraction = 0.0;
    if (size_t dot = text.rfind('.'); dot != std::string_view::npos) {
        std::string_view digits = text.substr(dot + 1);
        if (!digits.empty()) {
            // Dividing by the number of characters as a power of ten makes leading zeros count:
            // "5" is 0.5 but "05" is 0.05.
            fraction = double(leadingNumber(digits)) / std::pow(10.0, double(digits.size()));
            text = text.substr(0, dot);
        }
    }

    int64_t seconds = 0;
    int64_t minutes = 0;
    int64_t hours = 0;
    size_t colon = text.rfind(':');
    if (colon == std::string_view::npos) {
        seconds = leadingNumber(text);
    } else {
        std::string_view secondsPart = text.substr(colon + 1);
        // A seconds part of any other length counts as 0.
        if (secondsPart.size() == 1 || secondsPart.size() == 2)
            seconds = leadingNumber(secondsPart);
        std::string_view rest = text.substr(0, colon);
        size_t restColon = rest.rfind(':');
        // Hours are split off only when exactly two characters follow the earlier colon. In
        // "1:02:05" the rest is "1:02", giving 2 minutes and 1 hour; without such a split the rest
        // is read as minutes.
        if (restColon != std::string_view::npos && rest.size() - restColon - 1 == 2) {
            minutes = leadingNumber(rest.substr(restColon + 1));
            hours = leadingNumber(rest.substr(0, restColon));
        } else {
            minutes = leadingNumber(rest);
        }
    }

    // The whole part is summed in double precision (no integer overflow), then the seconds are
    // single precision as the stored texts expect.
    double whole = double(seconds) + (double(minutes) * 60.0 + double(hours) * 3600.0);
    float total = float(fraction) + float(whole);
    // A time or rate below zero counts as 0 (two negatives must not make a count), as does NaN.
    if (!(total > 0.0f) || !(sampleRate > 0.0))
        return 0;
    double frames = double(total) * sampleRate;
    // Checked before the conversion, which would be undefined for a value out of range. An
    // infinite product is caught here too; smaller ones are cut to whole frames.
    if (frames >= double(kMaximumFrameCount))
        return kMaximumFrameCount;
    return uint64_t(frames);
}

uint64_t SNStringUtilities::frameCountForFormattedTimeString(const UXString* text, double sampleRate)
{
    return text ? frameCountForTimeText(text->view(), sampleRate) : 0;
}

int32_t SNStringUtilities::stringContainsChar(const UXString* text, char character)
{
    if (!text)
        return -1;
    size_t found = text->view().rfind(character);
    // A position too large for int32_t is also answered with -1 rather than narrowed to a wrong
    // index.
    return found == std::string_view::npos || found > size_t(INT32_MAX) ? -1 : int32_t(found);
}
