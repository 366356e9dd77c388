/*
 * Converts between code points and UTF-8, one at a time. The encoder does not check its input,
 * while the decoder answers U+FFFD for each ill-formed part, so decoding and re-encoding a text
 * makes it well-formed.
 */
#include "platform/base/UXUTF8.h"

void UXAppendUTF8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        // U+20AC splits into 4, 6 and 6 bits: E2 82 AC.
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

char32_t UXDecodeUTF8(std::string_view s, size_t& i, bool* wellFormed)
{
    // The flag is only ever cleared, so the caller sets it to true beforehand.
    const auto illFormed = [wellFormed] {
        if (wellFormed)
            *wellFormed = false;
        return UXReplacementCharacter;
    };
    // Needs i below s.size(). At least this byte is consumed, so decoding loops always move
    // forward.
    unsigned char lead = static_cast<unsigned char>(s[i++]);
    if (lead < 0x80)
        return lead;
    size_t needed;
    char32_t c;
    unsigned char low = 0x80, high = 0xBF; // the allowed range of the first continuation byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        needed = 1;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        needed = 2;
        c = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0; // no overlong forms
        if (lead == 0xED)
            high = 0x9F; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        needed = 3;
        c = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F; // nothing above U+10FFFF
    } else {
        return illFormed();
    }
    for (size_t k = 0; k < needed; ++k) {
        if (i >= s.size())
            return illFormed();
        unsigned char next = static_cast<unsigned char>(s[i]);
        // The offending byte is not consumed: E2 82 41 gives U+FFFD, and the next call reads 41 as
        // 'A'.
        if (next < (k == 0 ? low : 0x80) || next > (k == 0 ? high : 0xBF))
            return illFormed();
        c = c << 6 | (next & 0x3F);
        ++i;
    }
    return c;
}
