/*
 * Edits a string by building the new text and running it through init again. Appending goes
 * through setString, while inserting and deleting are special cases of replaceCharactersInRange.
 * mSecret steers edits away from the in-place path and makes copy() answer a secret string.
 */
#include "platform/base/UXMutableString.h"

#include <algorithm>
#include <cstring>

UXRef<UXMutableString> UXMutableString::string() { return stringWithString({}); }

UXRef<UXMutableString> UXMutableString::stringWithString(std::string_view utf8)
{
    UXRef<UXMutableString> string = UXRef<UXMutableString>::adopt(new UXMutableString());
    string->init(utf8);
    return string;
}

void UXMutableString::setString(std::string_view utf8)
{
    std::string text(utf8); // utf8 may view this string's own storage
    init(text);
    // A plain memset could be optimized away here, as text is not read again.
    if (mSecret)
        explicit_bzero(text.data(), text.size());
}

void UXMutableString::appendString(std::string_view utf8)
{
    std::string text = mUTF8 + std::string(utf8);
    setString(text);
    if (mSecret)
        explicit_bzero(text.data(), text.size());
}

void UXMutableString::appendFormat(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    // The tail is complete before the string changes, so the arguments may refer to this very
    // string.
    UXRef<UXString> tail = stringWithFormatV(format, arguments);
    va_end(arguments);
    appendString(tail->view());
}

void UXMutableString::replaceCharactersInRange(size_t location, size_t length, std::string_view utf8)
{
    location = std::min(location, mUTF16Length);
    // With location clamped first, the subtraction cannot wrap: in 5 units, location 3 and length
    // 10 leave a length of 2.
    length = std::min(length, mUTF16Length - location);
    std::string inserted(utf8);
    // In ASCII text one UTF-16 unit is one byte, so the range can index mUTF8 directly.
    if (mIsASCII && !mSecret) {
        mUTF8.replace(location, length, inserted);
        init(std::string(mUTF8));
        return;
    }
    std::u16string units = UTF16String();
    UXRef<UXString> before = stringWithUTF16String(std::u16string_view(units).substr(0, location));
    UXRef<UXString> after = stringWithUTF16String(std::u16string_view(units).substr(location + length));
    init(before->UTF8String() + inserted + after->UTF8String());
}

void UXMutableString::insertStringAtIndex(std::string_view utf8, size_t index)
{
    replaceCharactersInRange(index, 0, utf8);
}

void UXMutableString::deleteCharactersInRange(size_t location, size_t length)
{
    replaceCharactersInRange(location, length, {});
}

UXRef<UXString> UXMutableString::copy() const
{
    return mSecret ? secretStringWithUTF8String(mUTF8) : stringWithUTF8String(mUTF8);
}
