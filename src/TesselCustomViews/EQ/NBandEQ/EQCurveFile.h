#pragma once
// EQCurveFile: the text form of a frequency response that the N-band EQ editor exports and
// imports. A header line ("Frequency", "Magnitude" in double quotes, joined by ", "), then one
// line per record: the frequency with one decimal, ", ", the magnitude with six decimals
// ("%.1f, %f"). Numbers are written and read in the C locale whatever the user's locale, so a
// file reads back to the same records everywhere.
//
// Reading skips a line holding a double quote and a line that does not split at ", " into
// exactly two finite numbers; it takes at most maxRecords records and ignores later lines.

#include "platform/soundnode/SoundNodeRecords.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class EQCurveFile {
public:
    // Most records an import takes.
    static constexpr uint32_t kMaxRecords = kSNFrequencyResponseBinCount;

    // The header and `count` record lines.
    static std::string format(const SoundNodeFrequencyResponseBin* records, uint32_t count);
    // The records of the text, in order.
    static std::vector<SoundNodeFrequencyResponseBin> parse(std::string_view text, uint32_t maxRecords = kMaxRecords);
};
