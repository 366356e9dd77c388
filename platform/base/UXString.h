#pragma once
// UXString: an immutable text, stored as UTF-8, with UTF-16 access for the callers that count in
// UTF-16 units. printf-style formatting understands %@, which inserts an object's description.
//
// Text that is not well-formed UTF-8 (stray continuation bytes, truncated or overlong sequences,
// surrogates, values above U+10FFFF) is stored with each maximal ill-formed part replaced by
// U+FFFD, so every UXString is valid UTF-8; unpaired UTF-16 surrogates become U+FFFD as well.
//
// A secret (a password typed into a secure field or answered by the credential store) is a
// string with the secret mark: its description(), and so %@ formatting and everything printed
// through it, reads "(secret)"; copies and every string made from its text (substrings, case
// mappings, appends, pieces) keep the mark; its buffer is wiped when it is freed or, in a
// mutable string, replaced. UTF8String() and view() still give the text to code that needs it.
//
// Comparison is by Unicode code point. The case-insensitive option folds ASCII, Latin-1 and
// Latin Extended-A letters to lower case (ſ folds to s; ß and the dotless ı stay as they are).
// The diacritic-insensitive option maps the Latin-1 and Latin Extended-A letters whose canonical
// decomposition is a base letter with accents (é, Å, ç, ñ, Ŕ, ž, …) to that base letter and
// ignores combining marks U+0300–U+036F; letters with strokes or ligatures (ø, đ, ł, æ, œ, ĳ)
// have no such decomposition and are kept. Other scripts compare unfolded.

#include "platform/base/UXComparisonResult.h"
#include "platform/base/UXObject.h"
#include "platform/base/UXRef.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class UXArray;
class UXMutableString;

enum UXStringCompareOptions : unsigned {
    UXStringCompareNone = 0,
    UXCaseInsensitiveSearch = 1u << 0,
    UXDiacriticInsensitiveSearch = 1u << 1,
};
inline UXStringCompareOptions operator|(UXStringCompareOptions a, UXStringCompareOptions b)
{
    return static_cast<UXStringCompareOptions>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

class UXString : public UXObject {
    UX_CLASS(UXString, UXObject)
public:
    UXString() = default;

    bool init() override { return true; }
    bool init(std::string_view utf8);

    static UXRef<UXString> string();
    static UXRef<UXString> stringWithUTF8String(std::string_view utf8);
    static UXRef<UXString> stringWithUTF16String(std::u16string_view utf16);
    // A string of the text carrying the secret mark.
    static UXRef<UXString> secretStringWithUTF8String(std::string_view utf8);
    ~UXString() override;
    // printf-style; %@ takes a const UXObject* (null prints "(null)").
    static UXRef<UXString> stringWithFormat(const char* format, ...);
    static UXRef<UXString> stringWithFormatV(const char* format, va_list arguments);

    const std::string& UTF8String() const { return mUTF8; }
    std::string_view view() const { return mUTF8; }
    bool isEmpty() const { return mUTF8.empty(); }
    bool isSecret() const { return mSecret; }

    // UTF-16 access: the length in UTF-16 code units, a unit (0 out of range), the whole text.
    size_t length() const { return mUTF16Length; }
    char16_t characterAtIndex(size_t index) const;
    std::u16string UTF16String() const;
    // Ranges in UTF-16 units, clamped to the text; half a surrogate pair cut off becomes U+FFFD.
    UXRef<UXString> substringFromIndex(size_t index) const;
    UXRef<UXString> substringToIndex(size_t index) const;
    UXRef<UXString> substringWithRange(size_t location, size_t length) const;

    UXComparisonResult compare(const UXString* other, UXStringCompareOptions options = UXStringCompareNone) const;
    UXComparisonResult caseInsensitiveCompare(const UXString* other) const
    {
        return compare(other, UXCaseInsensitiveSearch);
    }
    bool hasPrefix(std::string_view prefix) const { return view().starts_with(prefix); }
    bool hasSuffix(std::string_view suffix) const { return view().ends_with(suffix); }
    bool containsString(std::string_view part) const { return view().find(part) != std::string_view::npos; }

    // Case mapping of ASCII, Latin-1 and Latin Extended-A letters; everything else is kept.
    UXRef<UXString> lowercaseString() const;
    UXRef<UXString> uppercaseString() const;
    UXRef<UXString> stringByAppendingString(std::string_view tail) const;
    // Without leading and trailing spaces, tabs, carriage returns and newlines.
    UXRef<UXString> stringByTrimmingWhitespace() const;
    // The pieces between separators (the text itself when it has none; empty pieces kept).
    UXRef<UXArray> componentsSeparatedByString(std::string_view separator) const;

    // The number at the start of the text after spaces, C locale ("1.5" whatever the user's
    // locale); 0 when there is none. Integers saturate at their limits.
    double doubleValue() const;
    float floatValue() const;
    int32_t intValue() const;
    int64_t longLongValue() const;
    // True for text starting (after spaces) with Y, y, T, t or a non-zero digit.
    bool boolValue() const;

    // An immutable string of the same text (this one, unless it is a UXMutableString).
    virtual UXRef<UXString> copy() const;
    UXRef<UXMutableString> mutableCopy() const;

    UXRef<UXString> description() const override;
    bool isEqual(const UXObject* other) const override;
    size_t hash() const override;
    bool isEqualToString(const UXString* other) const;

protected:
    // The string answered, with this one's secret mark.
    UXRef<UXString> keepingMark(UXRef<UXString> derived) const;
    // Overwrites the text's whole buffer (a secret's, before it is freed or replaced).
    void wipe();

    std::string mUTF8;
    bool mSecret = false;
    size_t mUTF16Length = 0;
    bool mIsASCII = true;
};

// The UXString of a literal or other UTF-8 text.
inline UXRef<UXString> UXStr(std::string_view utf8) { return UXString::stringWithUTF8String(utf8); }
