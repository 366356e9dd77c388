#pragma once
// UXTextEncoding: conversion between UTF-8 text and the bytes of a text encoding, strict in both
// directions: nothing is replaced or dropped silently.
//
// Encodings are numbered as the system numbers them: UTF-8 (4) and the 8-bit Roman code page
// (30), whose bytes 0x00-0x7F are ASCII and 0x80-0xFF the 128 characters of its table. When
// writing that code page, U+00A4 (the general currency sign) becomes 0xDB as the euro sign does,
// since older tables of the code page have it there; every other character outside the table is
// refused.

#include "platform/base/UXRef.h"
#include "platform/base/UXString.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

using UXStringEncoding = uint32_t;
inline constexpr UXStringEncoding UXUTF8StringEncoding = 4;
inline constexpr UXStringEncoding UXRomanStringEncoding = 30;

class UXTextEncoding {
public:
    // Whether the number is one of the encodings above.
    static bool isSupported(UXStringEncoding encoding);
    // "UTF-8", "8-bit Roman", or "encoding <n>".
    static std::string name(UXStringEncoding encoding);

    // The text of the bytes; null with *reason set (when given) for bytes that are not well-formed
    // UTF-8 ("invalid UTF-8 at byte 12") or an unsupported encoding. The code page decodes every
    // byte.
    static UXRef<UXString> decode(std::string_view bytes, UXStringEncoding encoding, std::string* reason = nullptr);
    // The bytes of the text (UTF-8, as UXString holds it); none with *reason set for a character
    // the encoding cannot hold ("“→” (U+2192) at character 3 has no 8-bit Roman form") or an
    // unsupported encoding.
    static std::optional<std::string> encode(std::string_view utf8, UXStringEncoding encoding,
                                             std::string* reason = nullptr);
};
