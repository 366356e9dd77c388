#pragma once
// UXString: an immutable text, stored as UTF-8, with UTF-16 access for the callers that count in
// UTF-16 units. printf-style formatting understands %@, which inserts an object's description.

#include "platform/base/UXObject.h"
#include "platform/base/UXRef.h"

#include <cstdarg>
#include <string>
#include <string_view>

class UXString : public UXObject {
    UX_CLASS(UXString, UXObject)
public:
    UXString() = default;

    bool init() override { return true; }
    bool init(std::string_view utf8);

    static UXRef<UXString> stringWithUTF8String(std::string_view utf8);
    // printf-style; %@ takes a const UXObject* (null prints "(null)").
    static UXRef<UXString> stringWithFormat(const char* format, ...);
    static UXRef<UXString> stringWithFormatV(const char* format, va_list arguments);

    const std::string& UTF8String() const { return mUTF8; }
    std::string_view view() const { return mUTF8; }

    UXRef<UXString> description() const override;
    bool isEqual(const UXObject* other) const override;
    size_t hash() const override;
    bool isEqualToString(const UXString* other) const;

protected:
    std::string mUTF8;
};

// The UXString of a literal or other UTF-8 text.
inline UXRef<UXString> UXStr(std::string_view utf8) { return UXString::stringWithUTF8String(utf8); }
