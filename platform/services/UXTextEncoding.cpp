/*
 * Converts between UTF-8 and the two supported encodings, stopping at the first thing that does
 * not fit and telling its position. decode checks UTF-8 and passes it on unchanged, or looks bytes
 * up in kRomanHigh; encode goes the other way, one code point at a time, through romanByte and a
 * sorted reverse table built from kRomanHigh. Both directions therefore rest on the one table, and
 * a change there reaches both.
 */
#include "platform/services/UXTextEncoding.h"

#include "platform/base/UXUTF8.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

namespace {

// The code points of the bytes 0x80-0xFF of the 8-bit Roman code page.
constexpr std::array<char16_t, 128> kRomanHigh = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5, 0x00E7, 0x00E9, 0x00E8, // 80
    0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, 0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, // 90
    0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, // A0
    0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, // B0
    0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153, // C0
    0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, // D0
    0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1, 0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, // E0
    0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7, // F0
};

// The older place of the general currency sign, taken when writing only.
constexpr char32_t kCurrencySign = 0x00A4;
// Writing U+00A4 is not reversible: kRomanHigh has U+20AC at 0xDB, so the byte reads back as the
// euro sign.
constexpr unsigned char kCurrencyByte = 0xDB;

// Code point → byte for 0x80-0xFF, sorted by code point.
const std::array<std::pair<char16_t, unsigned char>, 128>& romanReverse()
{
    // Built on the first call and kept; the language makes this initialization safe when several
    // threads arrive together. Pairs sort by code point first, the order lower_bound needs.
    static const auto table = [] {
        std::array<std::pair<char16_t, unsigned char>, 128> pairs {};
        for (size_t i = 0; i < kRomanHigh.size(); ++i)
            pairs[i] = {kRomanHigh[i], static_cast<unsigned char>(0x80 + i)};
        std::sort(pairs.begin(), pairs.end());
        return pairs;
    }();
    return table;
}

std::optional<unsigned char> romanByte(char32_t c)
{
    if (c < 0x80)
        return static_cast<unsigned char>(c);
    // This has to come before the search, as U+00A4 is not in the table and would be refused
    // there.
    if (c == kCurrencySign)
        return kCurrencyByte;
    // The table's keys are 16 bits wide, so a code point such as U+1F600 cannot be among them.
    if (c > 0xFFFF)
        return std::nullopt;
    const auto& table = romanReverse();
    // Stored bytes start at 0x80, so a pair with byte 0 sorts just before the entry for c:
    // (0x00C4, 0) lands on (0x00C4, 0x80).
    auto found = std::lower_bound(table.begin(), table.end(), std::make_pair(static_cast<char16_t>(c), (unsigned char)0));
    // For a missing code point the search stops at the next larger key, so the key must be
    // compared: U+2192 lands on U+2202 and is refused.
    if (found == table.end() || found->first != c)
        return std::nullopt;
    return found->second;
}

void setReason(std::string* reason, std::string text)
{
    if (reason)
        *reason = std::move(text);
}

std::string unsupported(UXStringEncoding encoding)
{
    return "the text encoding " + std::to_string(encoding) + " is not supported";
}

} // namespace

bool UXTextEncoding::isSupported(UXStringEncoding encoding)
{
    return encoding == UXUTF8StringEncoding || encoding == UXRomanStringEncoding;
}

std::string UXTextEncoding::name(UXStringEncoding encoding)
{
    if (encoding == UXUTF8StringEncoding)
        return "UTF-8";
    if (encoding == UXRomanStringEncoding)
        return "8-bit Roman";
    return "encoding " + std::to_string(encoding);
}

UXRef<UXString> UXTextEncoding::decode(std::string_view bytes, UXStringEncoding encoding, std::string* reason)
{
    if (encoding == UXUTF8StringEncoding) {
        for (size_t i = 0; i < bytes.size();) {
            // The decoder moves i on, so the start is kept for the message: a byte 0xFF after "ab"
            // is reported at byte 2.
            const size_t start = i;
            bool wellFormed = true;
            UXDecodeUTF8(bytes, i, &wellFormed);
            if (!wellFormed) {
                setReason(reason, "invalid UTF-8 at byte " + std::to_string(start));
                return {};
            }
        }
        return UXStr(bytes);
    }
    if (encoding == UXRomanStringEncoding) {
        std::string utf8;
        utf8.reserve(bytes.size());
        for (char byte : bytes) {
            // char may be signed, and a negative value would index before the table. As unsigned,
            // 0x8A takes entry 0x0A, U+00E4.
            const auto b = static_cast<unsigned char>(byte);
            UXAppendUTF8(utf8, b < 0x80 ? char32_t(b) : char32_t(kRomanHigh[b - 0x80]));
        }
        return UXStr(utf8);
    }
    setReason(reason, unsupported(encoding));
    return {};
}

std::optional<std::string> UXTextEncoding::encode(std::string_view utf8, UXStringEncoding encoding, std::string* reason)
{
    if (encoding == UXUTF8StringEncoding)
        return std::string(utf8);
    if (encoding != UXRomanStringEncoding) {
        setReason(reason, unsupported(encoding));
        return std::nullopt;
    }
    std::string out;
    out.reserve(utf8.size());
    // Counts code points from 1, not bytes: in "éé→" the arrow is character 3, although it starts
    // at byte offset 4.
    size_t character = 0;
    for (size_t i = 0; i < utf8.size();) {
        const size_t start = i;
        ++character;
        const char32_t c = UXDecodeUTF8(utf8, i);
        const std::optional<unsigned char> byte = romanByte(c);
        if (!byte) {
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
            setReason(reason, "\"" + std::string(utf8.substr(start, i - start)) + "\" (" + code + ") at character " +
                                  std::to_string(character) + " has no 8-bit Roman form");
            return std::nullopt;
        }
        out.push_back(static_cast<char>(*byte));
    }
    return out;
}
