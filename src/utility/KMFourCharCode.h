#pragma once
// Four-character codes: four bytes packed into 32 bits, the first byte most significant
// ('lrst' is 0x6C727374).

#include <cstdint>
#include <string>
#include <string_view>

namespace KMFourCharCode {

// The code of a text of exactly four bytes; false for any other length.
bool fromText(std::string_view text, uint32_t& code);
// The four bytes of a code as text.
std::string toText(uint32_t code);

} // namespace KMFourCharCode

namespace KMFourCharCode {

// The code of a UTF-8 text of exactly four characters, each in the range 0 to 255 (taken as one
// byte each); false for other lengths, wider characters or malformed UTF-8.
bool fromCharacters(std::string_view utf8, uint32_t& code);

} // namespace KMFourCharCode

// The code of a four-character literal: KMFourCC("lrst") == 0x6C727374.
constexpr uint32_t KMFourCC(const char (&text)[5])
{
    return (uint32_t(uint8_t(text[0])) << 24) | (uint32_t(uint8_t(text[1])) << 16) |
           (uint32_t(uint8_t(text[2])) << 8) | uint32_t(uint8_t(text[3]));
}
