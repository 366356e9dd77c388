#pragma once
// UTF-8 encoding and decoding of single code points, shared by UXString and the text codecs.

#include <string>
#include <string_view>

inline constexpr char32_t UXReplacementCharacter = 0xFFFD;

// Appends the UTF-8 form of the code point (at most U+10FFFF, no surrogates).
void UXAppendUTF8(std::string& out, char32_t c);

// Decodes the code point at s[i] and advances i; i must be below s.size(). An ill-formed sequence
// (stray continuation byte, truncated or overlong sequence, surrogate, value above U+10FFFF)
// answers U+FFFD, sets *wellFormed to false when given, and advances over its maximal
// well-formed prefix (at least one byte), as Unicode recommends.
char32_t UXDecodeUTF8(std::string_view s, size_t& i, bool* wellFormed = nullptr);
