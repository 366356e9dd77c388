#pragma once
// Builds sound-bank bytes in memory for the tests and benchmarks that need banks of a size or
// shape no committed fixture has (scripts/make_soundbank_fixtures.py writes the small ones).

#include <cstdint>
#include <string>

namespace SoundBankBuilder {

inline void putWord(std::string& bytes, size_t at, uint32_t value)
{
    for (int k = 0; k < 4; ++k)
        bytes[at + size_t(k)] = char((value >> (8 * k)) & 0xFF);
}

inline std::string word(uint32_t value)
{
    std::string bytes(4, '\0');
    putWord(bytes, 0, value);
    return bytes;
}

// A RIFF chunk of the given ID and data, padded to even size.
inline std::string chunk(const std::string& id, const std::string& data)
{
    std::string out = id + word(uint32_t(data.size())) + data;
    if (data.size() % 2)
        out.push_back('\0');
    return out;
}

inline std::string list(const std::string& type, const std::string& chunks) { return chunk("LIST", type + chunks); }

// A NUL-terminated text, as the information lists hold names.
inline std::string text(const std::string& name) { return name + std::string(1, '\0'); }

// A SoundFont preset header record: 20-byte name, preset, bank, then 14 bytes we skip.
inline std::string presetRecord(const std::string& name, uint16_t preset, uint16_t bank)
{
    std::string record = name.substr(0, 20);
    record.resize(20, '\0');
    record += std::string{char(preset & 0xFF), char(preset >> 8), char(bank & 0xFF), char(bank >> 8)};
    record.resize(38, '\0');
    return record;
}

// A SoundFont of an INFO list's chunks and preset records (the terminal one included), with
// other top-level chunks between the two lists.
inline std::string soundFont(const std::string& info, const std::string& presets, const std::string& more = "")
{
    return chunk("RIFF", "sfbk" + list("INFO", info) + more + list("pdta", chunk("phdr", presets)));
}

// A DLS instrument: its header (no regions), the bank word and program, and its name.
inline std::string dlsInstrument(const std::string& name, uint32_t bank, uint32_t program)
{
    return list("ins ", chunk("insh", word(0) + word(bank) + word(program)) + list("INFO", chunk("INAM", text(name))));
}

inline std::string dls(const std::string& name, const std::string& instruments)
{
    return chunk("RIFF", "DLS " + list("lins", instruments) + list("INFO", chunk("INAM", text(name))));
}

} // namespace SoundBankBuilder
