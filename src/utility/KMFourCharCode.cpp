/*
 * Packs four characters into a 32-bit code and back. A two-byte UTF-8 character counts as two in
 * fromText() but as one in fromCharacters(); both write code only on success.
 */
#include "src/utility/KMFourCharCode.h"

bool KMFourCharCode::fromText(std::string_view text, uint32_t& code)
{
    if (text.size() != 4)
        return false;
    uint32_t value = 0;
    // The uint8_t cast keeps a negative char from sign-extending over the bytes already packed.
    for (char c : text)
        value = (value << 8) | uint8_t(c);
    code = value;
    return true;
}

std::string KMFourCharCode::toText(uint32_t code)
{
    std::string text(4, '\0');
    for (int i = 0; i < 4; ++i)
        text[size_t(i)] = char((code >> (24 - 8 * i)) & 0xFF);
    return text;
}

bool KMFourCharCode::fromCharacters(std::string_view utf8, uint32_t& code)
{
    uint32_t value = 0;
    int count = 0;
    for (size_t i = 0; i < utf8.size();) {
        uint8_t lead = uint8_t(utf8[i]);
        uint32_t character;
        if (lead < 0x80) {
            character = lead;
            i += 1;
        } else if ((lead & 0xE0) == 0xC0 && i + 1 < utf8.size() && (uint8_t(utf8[i + 1]) & 0xC0) == 0x80) {
            // For example, C3 A9 gives (3 << 6) | 0x29 = 0xE9.
            character = (uint32_t(lead & 0x1F) << 6) | (uint8_t(utf8[i + 1]) & 0x3F);
            i += 2;
        } else {
            // Three- and four-byte sequences encode characters above 255; anything else is malformed.
            return false;
        }
        // C4 80 decodes to 0x100, too wide for a byte; C1 81 decodes to 0x41 and is refused as
        // overlong.
        if (character > 0xFF || character < (lead < 0x80 ? 0u : 0x80u))
            return false; // overlong forms of ASCII are not characters
        if (++count > 4)
            return false;
        value = (value << 8) | character;
    }
    if (count != 4)
        return false;
    code = value;
    return true;
}
