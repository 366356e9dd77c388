/*
 * Turns a frequency response into text and back. Writing puts a header before the records and
 * formats numbers without the locale. Reading walks the text line by line, drops lines that do not
 * hold exactly two finite numbers, and stops at the record limit. Neither direction reports an
 * error: unusable input yields fewer records or none.
 */
#include "src/TesselCustomViews/EQ/NBandEQ/EQCurveFile.h"

#include <charconv>
#include <cmath>

namespace {

void appendFixed(std::string& out, double value, int decimals)
{
    // The largest double has 309 digits before the point; with a sign, the point and six decimals
    // that makes 317 characters, so 400 suffice.
    char buffer[400];
    // to_chars does not look at the locale: the decimal point is always '.'.
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (error == std::errc())
        out.append(buffer, end);
    else
        out += "0";
}

// The whole of `part` as a finite number, in the C locale.
bool readNumber(std::string_view part, double& value)
{
    const char* first = part.data();
    const char* last = first + part.size();
    // from_chars rejects a leading plus sign, so it is skipped here.
    if (first != last && *first == '+')
        ++first;
    auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    // Text left after the number fails the whole part, and isfinite is needed because from_chars
    // also accepts "inf" and "nan".
    return error == std::errc() && end == last && std::isfinite(value);
}

} // namespace

std::string EQCurveFile::format(const SoundNodeFrequencyResponseBin* records, uint32_t count)
{
    std::string text = "\"Frequency\", \"Magnitude\"\n";
    text.reserve(text.size() + size_t(count) * 24);
    for (uint32_t i = 0; records && i < count; ++i) {
        appendFixed(text, records[i].mFrequency, 1);
        text += ", ";
        appendFixed(text, records[i].mMagnitude, 6);
        text += '\n';
    }
    return text;
}

std::vector<SoundNodeFrequencyResponseBin> EQCurveFile::parse(std::string_view text, uint32_t maxRecords)
{
    std::vector<SoundNodeFrequencyResponseBin> records;
    size_t start = 0;
    while (start < text.size() && records.size() < maxRecords) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        // After a last line without a newline, start becomes text.size() + 1, which ends the loop.
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.find('"') != std::string_view::npos)
            continue;
        const size_t comma = line.find(", ");
        if (comma == std::string_view::npos || line.find(", ", comma + 2) != std::string_view::npos)
            continue;
        double frequency = 0, magnitude = 0;
        if (readNumber(line.substr(0, comma), frequency) && readNumber(line.substr(comma + 2), magnitude))
            records.push_back({frequency, magnitude});
    }
    return records;
}
