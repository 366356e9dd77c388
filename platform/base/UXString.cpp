/*
 * Keeps text as well-formed UTF-8 and answers UTF-16 lengths and ranges, comparisons, case
 * mappings and numbers from it. Text enters through init(), which replaces ill-formed bytes and
 * works out the UTF-16 length and the ASCII flag in the same pass; the other methods rely on these
 * agreeing with the bytes. While the flag is set, a UTF-16 index is also a byte index, so range
 * methods can cut the bytes directly. Strings derived from a text are built by the factories and
 * handed through keepingMark(), so that the secret mark follows the text.
 */
#include "platform/base/UXString.h"

#include "platform/base/UXLocale.h"
#include "platform/base/UXLocaleFormat.h"

#include "platform/base/UXArray.h"
#include "platform/base/UXMutableString.h"
#include "platform/base/UXUTF8.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

namespace {

constexpr char32_t kReplacement = UXReplacementCharacter;

void appendUTF8(std::string& out, char32_t c) { UXAppendUTF8(out, c); }

char32_t decodeUTF8(std::string_view s, size_t& i) { return UXDecodeUTF8(s, i); }

// Lower case of ASCII, Latin-1 and Latin Extended-A letters.
char32_t lowerLatin(char32_t c)
{
    if (c >= 'A' && c <= 'Z')
        return c + 32;
    // Latin-1 letters start at U+00C0 and Latin Extended-A ends at U+017F; other scripts leave
    // here unchanged.
    if (c < 0xC0 || c > 0x17F)
        return c;
    // Latin-1 capitals sit 32 below their small letters. U+00D7, the multiplication sign, lies
    // among them and has no case.
    if (c <= 0xDE)
        return c == 0xD7 ? c : c + 32;
    if (c < 0x100)
        return c;
    // Must come before the parity rule: U+0130 is even and would otherwise become U+0131, the
    // dotless ı.
    if (c == 0x130)
        return 'i';
    if (c == 0x178)
        return 0xFF;
    if (c == 0x17F)
        return 's';
    // In these runs a capital is even and its small letter follows it: U+0100 gives U+0101.
    if ((c <= 0x137 || (c >= 0x14A && c <= 0x177)) && c % 2 == 0)
        return c + 1;
    // Here the parity is the other way round: U+0139 gives U+013A. U+0138 and U+0149 fall in
    // neither run and are kept.
    if (((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) && c % 2 == 1)
        return c + 1;
    return c;
}

// The reverse of lowerLatin() over the same blocks, one code point for one. ß (U+00DF) lies below
// the lower bound and so stays, as its usual upper case is two letters.
char32_t upperLatin(char32_t c)
{
    if (c >= 'a' && c <= 'z')
        return c - 32;
    if (c < 0xE0 || c > 0x17F)
        return c;
    if (c <= 0xFE)
        return c == 0xF7 ? c : c - 32;
    if (c == 0xFF)
        return 0x178;
    // Must come before the parity rule, which would turn the odd U+0131 into U+0130.
    if (c == 0x131)
        return 'I';
    if (c == 0x17F)
        return 'S';
    if (c >= 0x100 && ((c <= 0x137 || (c >= 0x14A && c <= 0x177)) && c % 2 == 1))
        return c - 1;
    if (((c >= 0x13A && c <= 0x148) || (c >= 0x17A && c <= 0x17E)) && c % 2 == 0)
        return c - 1;
    return c;
}

// Base letters of U+00C0…U+017F; '.' where the letter has no accent decomposition.
constexpr std::string_view kBaseLetters =
    "AAAAAA.CEEEEIIII"  // U+00C0
    ".NOOOOO..UUUUY.."  // U+00D0
    "aaaaaa.ceeeeiiii"  // U+00E0
    ".nooooo..uuuuy.y"  // U+00F0
    "AaAaAaCcCcCcCcDd"  // U+0100
    "..EeEeEeEeEeGgGg"  // U+0110
    "GgGgHh..IiIiIiIi"  // U+0120
    "I...JjKk.LlLlLl."  // U+0130
    "...NnNnNn...OoOo"  // U+0140
    "Oo..RrRrRrSsSsSs"  // U+0150
    "SsTtTt..UuUuUuUu"  // U+0160
    "UuUuWwYyYZzZzZz."; // U+0170

// Lies above U+10FFFF, so it cannot be mistaken for a decoded character.
constexpr char32_t kIgnored = 0xFFFFFFFF;

// The folded form of c for comparison, or kIgnored.
char32_t fold(char32_t c, UXStringCompareOptions options)
{
    // Accents go before case because the table holds base letters of both cases: É becomes E here
    // and then e below.
    if (options & UXDiacriticInsensitiveSearch) {
        if (c >= 0x300 && c <= 0x36F)
            return kIgnored;
        // The table is indexed from U+00C0: é is U+00E9, entry 41, which holds 'e'.
        if (c >= 0xC0 && c <= 0x17F && kBaseLetters[c - 0xC0] != '.')
            c = static_cast<unsigned char>(kBaseLetters[c - 0xC0]);
    }
    if (options & UXCaseInsensitiveSearch)
        c = lowerLatin(c);
    return c;
}

// Maps one code point at a time. The byte length may change, as U+0130 takes two bytes and its
// lower case 'i' one, so the reservation is only an estimate.
std::string mapCodePoints(std::string_view s, char32_t (*map)(char32_t))
{
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();)
        appendUTF8(out, map(decodeUTF8(s, i)));
    return out;
}

// Skips leading whitespace and a '+' that from_chars does not take.
std::string_view numberStart(std::string_view s)
{
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r'))
        ++i;
    s.remove_prefix(i);
    // A '+' before another sign is left in place, so "+-5" fails to parse and gives 0 rather than
    // -5.
    if (!s.empty() && s[0] == '+' && !(s.size() > 1 && (s[1] == '-' || s[1] == '+')))
        s.remove_prefix(1);
    return s;
}

// Parsing stops at the first character that cannot belong to the number, so "42px" gives 42.
template <class T>
T integerPrefix(std::string_view text)
{
    std::string_view s = numberStart(text);
    T value = 0;
    auto result = std::from_chars(s.data(), s.data() + s.size(), value);
    // from_chars leaves value untouched on overflow, so the limit is picked by the sign:
    // "-99999999999" as int32_t gives the minimum.
    if (result.ec == std::errc::result_out_of_range)
        return !s.empty() && s[0] == '-' ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
    return result.ec == std::errc() ? value : 0;
}

} // namespace

bool UXString::init(std::string_view utf8)
{
    std::string previous;
    // The capacity, not the size, bounds this test, because wipe() clears the whole capacity.
    if (mSecret && utf8.data() >= mUTF8.data() && utf8.data() < mUTF8.data() + mUTF8.capacity()) {
        // Text viewing the buffer about to be wiped: a copy, wiped in turn on the way out.
        previous.assign(utf8);
        utf8 = previous;
    }
    if (mSecret)
        wipe();
    // Declared after previous and so destroyed before it, while the buffer to be cleared still
    // exists.
    struct WipeOnExit {
        std::string& text;
        ~WipeOnExit()
        {
            if (!text.empty())
                explicit_bzero(text.data(), text.size());
        }
    } wipeCopy{previous};
    mUTF8.clear();
    mUTF8.reserve(utf8.size());
    mUTF16Length = 0;
    mIsASCII = true;
    for (size_t i = 0; i < utf8.size();) {
        unsigned char byte = static_cast<unsigned char>(utf8[i]);
        if (byte < 0x80) { // the common case, byte by byte
            mUTF8.push_back(static_cast<char>(byte));
            ++mUTF16Length;
            ++i;
            continue;
        }
        mIsASCII = false;
        char32_t c = decodeUTF8(utf8, i);
        appendUTF8(mUTF8, c);
        // Code points from U+10000 need a surrogate pair in UTF-16, so U+1F600 counts as two
        // units.
        mUTF16Length += c >= 0x10000 ? 2 : 1;
    }
    return true;
}

UXRef<UXString> UXString::string() { return stringWithUTF8String({}); }

UXRef<UXString> UXString::secretStringWithUTF8String(std::string_view utf8)
{
    UXRef<UXString> string = UXRef<UXString>::adopt(new UXString());
    string->mSecret = true;
    string->init(utf8);
    return string;
}

// The wipe has to happen in the body: mUTF8 releases its buffer as soon as the body ends.
UXString::~UXString()
{
    if (mSecret)
        wipe();
}

// Uses explicit_bzero because a compiler may drop a plain memset on memory about to be freed.
// Size, length and ASCII flag are unchanged, so the string holds zero bytes until it is refilled
// or freed.
void UXString::wipe()
{
    // The whole capacity: an edit may have left older text beyond the current end.
    if (mUTF8.capacity() > 0)
        explicit_bzero(mUTF8.data(), mUTF8.capacity());
}

// Hands derived back as it is when no mark is needed: this string is not secret, or derived is
// null, already marked or this very object. Otherwise the caller gets a marked copy and the
// unmarked buffer is zeroed.
UXRef<UXString> UXString::keepingMark(UXRef<UXString> derived) const
{
    if (!mSecret || !derived || derived->mSecret)
        return derived;
    if (derived.get() == this)
        return derived;
    // Strings are shared (string() may answer a common empty one): mark a copy of our own.
    UXRef<UXString> marked = secretStringWithUTF8String(derived->mUTF8);
    // Has to follow the copy, which reads from this buffer.
    derived->wipe();
    return marked;
}

UXRef<UXString> UXString::stringWithUTF16String(std::u16string_view utf16)
{
    std::string utf8;
    utf8.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size(); ++i) {
        char32_t c = utf16[i];
        // A high surrogate counts only with a low one right after it; either half alone falls
        // through to the replacement below.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
            // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. The
            // extra step of i then passes over the low half.
            c = 0x10000 + ((c - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = kReplacement;
        }
        appendUTF8(utf8, c);
    }
    return stringWithUTF8String(utf8);
}

UXRef<UXString> UXString::stringWithUTF8String(std::string_view utf8)
{
    UXRef<UXString> string = UXRef<UXString>::adopt(new UXString());
    string->init(utf8);
    return string;
}

UXRef<UXString> UXString::stringWithFormat(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    UXRef<UXString> string = stringWithFormatV(format, arguments);
    // The list must be closed in the function that opened it, so the result is held until then.
    va_end(arguments);
    return string;
}

UXRef<UXString> UXString::stringWithFormatV(const char* format, va_list arguments)
{
    return stringWithUTF8String(UXFormatWithLocaleV(UXLocale::cLocale(), format, arguments));
}

std::u16string UXString::UTF16String() const
{
    std::u16string out;
    out.reserve(mUTF16Length);
    if (mIsASCII) {
        out.assign(mUTF8.begin(), mUTF8.end());
        return out;
    }
    for (size_t i = 0; i < mUTF8.size();) {
        char32_t c = decodeUTF8(mUTF8, i);
        if (c >= 0x10000) {
            // The offset above 0x10000 splits into ten high and ten low bits: U+1F600 leaves
            // 0xF600, giving D83D and DE00.
            out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

char16_t UXString::characterAtIndex(size_t index) const
{
    if (index >= mUTF16Length)
        return 0;
    if (mIsASCII)
        return static_cast<char16_t>(mUTF8[index]);
    // Converts the whole text on each call, so a loop over non-ASCII text is better served by one
    // UTF16String().
    return UTF16String()[index];
}

UXRef<UXString> UXString::substringWithRange(size_t location, size_t length) const
{
    // The location is clamped first so that the subtraction below cannot wrap, and location +
    // length is never computed, so huge values are fine. Location 10 in a text of 4 units becomes
    // 4 with length 0, an empty string.
    location = std::min(location, mUTF16Length);
    length = std::min(length, mUTF16Length - location);
    if (mIsASCII)
        return keepingMark(stringWithUTF8String(std::string_view(mUTF8).substr(location, length)));
    // The temporary UTF-16 text lives until the end of this statement, which keeps the view into
    // it valid during the call.
    return keepingMark(stringWithUTF16String(std::u16string_view(UTF16String()).substr(location, length)));
}

UXRef<UXString> UXString::substringFromIndex(size_t index) const
{
    return substringWithRange(index, mUTF16Length);
}

UXRef<UXString> UXString::substringToIndex(size_t index) const { return substringWithRange(0, index); }

UXComparisonResult UXString::compare(const UXString* other, UXStringCompareOptions options) const
{
    // A null string sorts before any text, even an empty one.
    if (!other)
        return UXOrderedDescending;
    if (options == UXStringCompareNone) {
        // UTF-8 byte order is code point order.
        int order = mUTF8.compare(other->mUTF8);
        return order < 0 ? UXOrderedAscending : (order > 0 ? UXOrderedDescending : UXOrderedSame);
    }
    // The next folded code point, or -1 at the end.
    auto next = [options](std::string_view text, size_t& i) -> int64_t {
        // Ignored marks are skipped on each side separately, so with the diacritic option "e"
        // followed by U+0301 equals "e".
        while (i < text.size()) {
            char32_t c = fold(decodeUTF8(text, i), options);
            if (c != kIgnored)
                return c;
        }
        return -1;
    };
    std::string_view a = mUTF8, b = other->mUTF8;
    size_t i = 0, j = 0;
    while (true) {
        // The signed 64-bit type puts the end marker -1 below every code point, so a text sorts
        // before its own extensions: "ab" comes before "abc".
        int64_t ca = next(a, i), cb = next(b, j);
        if (ca != cb)
            return ca < cb ? UXOrderedAscending : UXOrderedDescending;
        if (ca < 0)
            return UXOrderedSame; // both ended
    }
}

UXRef<UXString> UXString::lowercaseString() const
{
    return keepingMark(stringWithUTF8String(mapCodePoints(mUTF8, lowerLatin)));
}

UXRef<UXString> UXString::uppercaseString() const
{
    return keepingMark(stringWithUTF8String(mapCodePoints(mUTF8, upperLatin)));
}

UXRef<UXString> UXString::stringByAppendingString(std::string_view tail) const
{
    return keepingMark(stringWithUTF8String(mUTF8 + std::string(tail)));
}

UXRef<UXString> UXString::stringByTrimmingWhitespace() const
{
    constexpr std::string_view kSpace = " \t\r\n";
    // Searching bytes is enough, since an ASCII byte never occurs inside a multi-byte UTF-8
    // sequence.
    size_t first = mUTF8.find_first_not_of(kSpace);
    // Reached for an empty text as well as one of whitespace alone.
    if (first == std::string::npos)
        return keepingMark(string());
    size_t last = mUTF8.find_last_not_of(kSpace);
    return keepingMark(stringWithUTF8String(std::string_view(mUTF8).substr(first, last - first + 1)));
}

UXRef<UXArray> UXString::componentsSeparatedByString(std::string_view separator) const
{
    UXArray::Storage pieces;
    // An empty separator would be found at 0 each time and the loop below would never advance.
    if (separator.empty()) {
        pieces.push_back(UXRef<UXString>(const_cast<UXString*>(this)));
        return UXArray::arrayWithVector(pieces);
    }
    std::string_view rest = mUTF8;
    while (true) {
        size_t at = rest.find(separator);
        // With no separator left, at is npos and substr takes the whole rest. "a,,b" split at ","
        // gives "a", "" and "b", and an empty text gives one empty piece.
        pieces.push_back(keepingMark(stringWithUTF8String(rest.substr(0, at))));
        if (at == std::string_view::npos)
            break;
        rest.remove_prefix(at + separator.size());
    }
    return UXArray::arrayWithVector(pieces);
}

double UXString::doubleValue() const
{
    std::string_view s = numberStart(mUTF8);
    double value = 0;
    auto result = std::from_chars(s.data(), s.data() + s.size(), value);
    // value is untouched on a range error, but ptr marks the end of the number, so strtod gets
    // just the matched characters.
    if (result.ec == std::errc::result_out_of_range) {
        // Overflow gives ±HUGE_VAL, underflow 0, as strtod does.
        std::string digits(s.data(), result.ptr);
        return std::strtod(digits.c_str(), nullptr);
    }
    return result.ec == std::errc() ? value : 0;
}

float UXString::floatValue() const { return static_cast<float>(doubleValue()); }

int32_t UXString::intValue() const { return integerPrefix<int32_t>(mUTF8); }

int64_t UXString::longLongValue() const { return integerPrefix<int64_t>(mUTF8); }

bool UXString::boolValue() const
{
    std::string_view s = numberStart(mUTF8);
    if (s.empty())
        return false;
    if (s[0] == 'Y' || s[0] == 'y' || s[0] == 'T' || s[0] == 't')
        return true;
    if (s[0] == '-')
        s.remove_prefix(1);
    // Leading zeros don't decide: "-007" is true, while "0" and "0.5" are false because no digit
    // from 1 to 9 follows the zeros directly.
    while (!s.empty() && s[0] == '0')
        s.remove_prefix(1);
    return !s.empty() && s[0] >= '1' && s[0] <= '9';
}

UXRef<UXString> UXString::copy() const { return UXRef<UXString>(const_cast<UXString*>(this)); }

UXRef<UXMutableString> UXString::mutableCopy() const
{
    UXRef<UXMutableString> copy = UXRef<UXMutableString>::adopt(new UXMutableString());
    // Carried over by hand, as keepingMark() would answer a UXString rather than a mutable one.
    copy->mSecret = mSecret;
    copy->init(mUTF8);
    return copy;
}

UXRef<UXString> UXString::description() const
{
    if (mSecret)
        return UXStr("(secret)");
    return UXRef<UXString>(const_cast<UXString*>(this));
}

bool UXString::isEqual(const UXObject* other) const
{
    // The cast gives null for null or for an object of another class, which then compares unequal.
    return isEqualToString(dynamic_cast<const UXString*>(other));
}

bool UXString::isEqualToString(const UXString* other) const
{
    // Compares bytes only: the secret mark plays no part, and é as one code point differs from "e"
    // with a combining accent.
    return other && other->mUTF8 == mUTF8;
}

size_t UXString::hash() const
{
    // Covers the same bytes that isEqualToString() compares, so equal strings have equal hashes.
    return std::hash<std::string>()(mUTF8);
}
