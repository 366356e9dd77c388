#pragma once
// UXMutableString: a UXString that can be edited in place. Indexes and ranges count UTF-16 code
// units, as UXString's do, and are clamped to the text. copy() answers an immutable UXString.
// Do not edit a string while it is a dictionary key elsewhere: dictionaries store copies of
// mutable keys, so they are safe, but a set or map of your own would not be.

#include "platform/base/UXString.h"

class UXMutableString : public UXString {
    UX_CLASS(UXMutableString, UXString)
public:
    static UXRef<UXMutableString> string();
    static UXRef<UXMutableString> stringWithString(std::string_view utf8);

    void setString(std::string_view utf8);
    void appendString(std::string_view utf8);
    // printf-style with %@, as UXString::stringWithFormat.
    void appendFormat(const char* format, ...);
    void insertStringAtIndex(std::string_view utf8, size_t index);
    void deleteCharactersInRange(size_t location, size_t length);
    void replaceCharactersInRange(size_t location, size_t length, std::string_view utf8);

    UXRef<UXString> copy() const override;
    // A snapshot, so that a later edit does not change a description already taken.
    UXRef<UXString> description() const override { return mSecret ? UXString::description() : copy(); }
};
