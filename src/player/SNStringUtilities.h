#pragma once
// SNStringUtilities: the file player's time text, [h:]mm:ss[.mmm], from a frame count at a
// sample rate and back. Hours appear only when not 0 and are written "%2d" (a leading blank below
// 10); milliseconds only when asked for. Milliseconds that round to 1000 carry into the seconds.
// Parsing never yields a wrapped count: a negative or non-finite result is 0 and a result beyond
// 2^63 - 1 frames is held there.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/UXString.h"

class SNStringUtilities {
public:
    static UXRef<UXString> formattedTimeStringForFrameCount(uint64_t frames, double sampleRate, bool showMilliseconds);
    static std::string formattedTimeText(uint64_t frames, double sampleRate, bool showMilliseconds);

    static uint64_t frameCountForFormattedTimeString(const UXString* text, double sampleRate);
    static uint64_t frameCountForTimeText(std::string_view text, double sampleRate);

    // Index of the last occurrence of `character`; -1 when the text is null or lacks it.
    static int32_t stringContainsChar(const UXString* text, char character);

    // The largest count the parser answers.
    static constexpr uint64_t kMaximumFrameCount = uint64_t(INT64_MAX);
};
