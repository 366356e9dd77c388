#pragma once
// UXLatin1Text: the 8-bit texts of outside files made UTF-8. Sound banks store names as
// NUL-padded Latin-1; audio-file tags are UTF-8 in some formats and 8-bit text in others.

#include <string>
#include <string_view>

class UXLatin1Text {
public:
    // Each byte as the code point of the same value, in UTF-8.
    static std::string utf8FromLatin1(std::string_view bytes);
    // A NUL-padded text field: the bytes up to the first NUL (the rest is padding), as Latin-1.
    // Trailing blanks are kept.
    static std::string utf8FromPaddedField(std::string_view field);
    // The text itself when it is well-formed UTF-8, else read as Latin-1.
    static std::string utf8FromTag(std::string_view bytes);
    static bool isWellFormedUTF8(std::string_view bytes);
};
