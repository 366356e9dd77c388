/*
 * Brings 8-bit text to UTF-8, testing a tag for strict UTF-8 first and falling back to Latin-1,
 * which accepts any byte.
 */
#include "platform/audiofile/UXLatin1Text.h"

#include <cstdint>

std::string UXLatin1Text::utf8FromLatin1(std::string_view bytes)
{
    std::string text;
    text.reserve(bytes.size());
    for (char c : bytes) {
        auto byte = static_cast<uint8_t>(c);
        if (byte < 0x80) {
            text.push_back(c);
        } else {
            // Values 0x80 to 0xFF always take two bytes: 0xE9 becomes 0xC3 0xA9.
            text.push_back(static_cast<char>(0xC0 | (byte >> 6)));
            text.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
        }
    }
    return text;
}

std::string UXLatin1Text::utf8FromPaddedField(std::string_view field)
{
    // Without a NUL, end is npos and substr takes the whole field, so a completely filled field
    // needs no terminator.
    size_t end = field.find('\0');
    return utf8FromLatin1(field.substr(0, end));
}

std::string UXLatin1Text::utf8FromTag(std::string_view bytes)
{
    return isWellFormedUTF8(bytes) ? std::string(bytes) : utf8FromLatin1(bytes);
}

bool UXLatin1Text::isWellFormedUTF8(std::string_view bytes)
{
    size_t i = 0;
    while (i < bytes.size()) {
        auto lead = static_cast<uint8_t>(bytes[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        size_t length;
        uint32_t minimum;
        uint32_t value;
        if ((lead & 0xE0) == 0xC0) {
            length = 2, minimum = 0x80, value = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, minimum = 0x800, value = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, minimum = 0x10000, value = lead & 0x07;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is refused before its bytes are read.
        if (bytes.size() - i < length)
            return false;
        for (size_t k = 1; k < length; ++k) {
            auto next = static_cast<uint8_t>(bytes[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            value = (value << 6) | (next & 0x3F);
        }
        // Refuses overlong forms (0xC0 0x80 decodes to 0, below the minimum 0x80), values beyond
        // Unicode's last code point, and surrogates.
        if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}
