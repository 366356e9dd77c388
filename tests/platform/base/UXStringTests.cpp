/*
 * Checks strings mostly through tables of inputs and expected results: repair of ill-formed UTF-8,
 * UTF-16 indexing, comparison options, case mapping, splitting, number parsing and formatting. The
 * view is UTF-8, while length, indexes and ranges count UTF-16 units, so a character beyond U+FFFF
 * counts as two. Input that is out of range or unreadable has a defined result, such as an empty
 * string, zero, a clamped number or U+FFFD.
 */
#include "platform/base/UXString.h"

#include "platform/base/UXArray.h"
#include "platform/base/UXNumber.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(UXStringTests, IllFormedUTF8IsReplacedPartByPart)
{
    // EF BF BD is U+FFFD. A sequence that starts well but is cut short is replaced as a whole, so
    // E2 82 before x gives one replacement. Bytes that cannot belong to a valid sequence are
    // replaced singly: A0 may not follow ED, so the surrogate ED A0 80 gives three.
    struct Case {
        // Views carry a length, which lets the last row contain a NUL. A literal is split where b
        // follows a hex escape, because b would be read as another hex digit.
        std::string_view in, out;
    } cases[] = {
        {"plain", "plain"},
        {"caf\xC3\xA9", "caf\xC3\xA9"},
        {"\xF0\x9F\x8E\xB5", "\xF0\x9F\x8E\xB5"},
        {"a\x80" "b", "a\xEF\xBF\xBD" "b"},                    // stray continuation byte
        {"\xC3", "\xEF\xBF\xBD"},                              // truncated at the end
        {"\xE2\x82" "x", "\xEF\xBF\xBD" "x"},                  // truncated 3-byte form: one U+FFFD
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},              // overlong '/'
        {"\xE0\x80\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}, // overlong, 3 bytes
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}, // a surrogate
        {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}, // above U+10FFFF
        {"\xFF", "\xEF\xBF\xBD"},
        {std::string_view("a\0b", 3), std::string_view("a\0b", 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.in));
        EXPECT_EQ(UXStr(c.in)->view(), c.out);
    }
    // Text that comes in through a format argument is repaired in the same way.
    EXPECT_EQ(UXString::stringWithFormat("%s!", "\xFF")->view(), "\xEF\xBF\xBD!");
}

TEST(UXStringTests, UTF16LengthUnitsAndRanges)
{
    UXRef<UXString> text = UXStr("a\xC3\xA9\xF0\x9F\x8E\xB5z"); // a é 🎵 z
    // a and é take one unit each, the note takes two and z takes one: five units, although the
    // UTF-8 text has eight bytes.
    EXPECT_EQ(text->length(), 5u);
    EXPECT_EQ(text->UTF16String(), u"a\u00E9\U0001F3B5z");
    EXPECT_EQ(text->characterAtIndex(1), u'\u00E9');
    EXPECT_EQ(text->characterAtIndex(2), char16_t(0xD83C));
    EXPECT_EQ(text->characterAtIndex(3), char16_t(0xDFB5));
    // Index 5 is one past the end and gives 0.
    EXPECT_EQ(text->characterAtIndex(5), 0);
    // The arguments are a start and a length, so units 1 to 3 are é and both halves of the note.
    EXPECT_EQ(text->substringWithRange(1, 3)->view(), "\xC3\xA9\xF0\x9F\x8E\xB5");
    // The cut leaves the high surrogate D83C on its own. It has no UTF-8 form, so U+FFFD takes its
    // place.
    EXPECT_EQ(text->substringToIndex(3)->view(), "a\xC3\xA9\xEF\xBF\xBD"); // half a pair
    EXPECT_EQ(text->substringFromIndex(4)->view(), "z");
    // A start past the end gives an empty text, and a length that is too large is cut to what is
    // there.
    EXPECT_EQ(text->substringFromIndex(99)->view(), "");
    EXPECT_EQ(UXStr("hello")->substringWithRange(1, 99)->view(), "ello");
    EXPECT_EQ(UXString::stringWithUTF16String(u"x\xD800y")->view(), "x\xEF\xBF\xBDy");
    EXPECT_TRUE(UXString::stringWithUTF16String(text->UTF16String())->isEqual(text));
}

TEST(UXStringTests, CompareWithCaseAndDiacriticOptions)
{
    using O = UXStringCompareOptions;
    // The two options work independently. Without options B sorts before a by character code, and
    // ignoring case reverses that. Ignoring accents alone still leaves É different from e, because
    // their case differs.
    const O none = UXStringCompareNone, caseless = UXCaseInsensitiveSearch, accentless = UXDiacriticInsensitiveSearch;
    // Ignoring accents also skips combining marks, so e followed by U+0301 equals é, and a
    // trailing mark adds nothing. ø and ł do not decompose into a letter and a mark in Unicode, so
    // they stay different from o and l.
    struct Case {
        const char *a, *b;
        O options;
        UXComparisonResult expected;
    } cases[] = {
        {"abc", "abd", none, UXOrderedAscending},
        {"abc", "ab", none, UXOrderedDescending},
        {"B", "a", none, UXOrderedAscending},
        {"B", "a", caseless, UXOrderedDescending},
        {"Gain", "gAIN", caseless, UXOrderedSame},
        {"\xC3\x89t\xC3\xA9", "\xC3\xA9T\xC3\x89", caseless, UXOrderedSame},       // ÉTÉ
        {"\xC3\xA9t\xC3\xA9", "ete", caseless, UXOrderedDescending},
        {"\xC3\xA9t\xC3\xA9", "ete", accentless, UXOrderedSame},
        {"\xC3\x89t\xC3\xA9", "ete", accentless, UXOrderedAscending},             // É vs e: case differs
        {"\xC3\x89t\xC3\xA9", "ETE", caseless | accentless, UXOrderedSame},
        {"e\xCC\x81", "\xC3\xA9", accentless, UXOrderedSame},                      // combining acute
        {"\xC5\xBD" "a\xC4\x8D", "ZAC", caseless | accentless, UXOrderedSame},     // Žač (Extended-A)
        {"\xC5\xB8", "\xC3\xBF", caseless, UXOrderedSame},                         // Ÿ ÿ
        {"\xC4\xB0", "i", caseless, UXOrderedSame},                                // İ
        {"\xC3\xB8", "o", caseless | accentless, UXOrderedDescending},             // ø has no accent
        {"\xC5\x82", "l", accentless, UXOrderedDescending},                        // ł neither
        {"\xC5\xBF", "S", caseless, UXOrderedSame},                                // long s
        {"a\xCC\x81", "a", accentless, UXOrderedSame},                              // trailing mark
        {"ab", "a\xCC\x81", accentless, UXOrderedDescending},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(UXStr(c.a)->compare(UXStr(c.b), c.options), c.expected);
        // Swapping the operands must reverse the order. The negation relies on the ascending and
        // descending constants being opposites and on the value for equal being zero.
        EXPECT_EQ(UXStr(c.b)->compare(UXStr(c.a), c.options), -c.expected);
    }
    EXPECT_EQ(UXStr("a")->caseInsensitiveCompare(UXStr("A")), UXOrderedSame);
    // A null operand sorts before a text.
    EXPECT_EQ(UXStr("a")->compare(nullptr), UXOrderedDescending);
    // A NUL character is compared like any other, not skipped.
    EXPECT_EQ(UXStr(std::string_view("a\0b", 3))->compare(UXStr("ab"), caseless), UXOrderedAscending);
}

TEST(UXStringTests, CaseMappingPrefixSuffixAndPieces)
{
    // ß keeps its form here and is not expanded to SS.
    EXPECT_EQ(UXStr("Gain \xC3\x89 \xC5\xBD \xC3\x9F 1")->uppercaseString()->view(), "GAIN \xC3\x89 \xC5\xBD \xC3\x9F 1");
    // The multiplication sign U+00D7 sits among the capital letters of Latin-1 but is no letter.
    // Adding the usual 32 would turn it into the division sign.
    EXPECT_EQ(UXStr("Gain \xC3\x89 \xC5\xBD \xC3\x97")->lowercaseString()->view(), "gain \xC3\xA9 \xC5\xBE \xC3\x97");
    // Both characters map out of their own range: ÿ, U+00FF, becomes U+0178, and the dotless ı
    // becomes a plain I. The text shrinks from four bytes to three, so the result cannot be
    // assumed to have the input's size.
    EXPECT_EQ(UXStr("\xC3\xBF\xC4\xB1")->uppercaseString()->view(), "\xC5\xB8I");
    UXRef<UXString> name = UXStr("Preset.json");
    EXPECT_TRUE(name->hasSuffix(".json"));
    EXPECT_FALSE(name->hasSuffix("preset.json"));
    EXPECT_TRUE(name->hasPrefix("Pre"));
    EXPECT_TRUE(name->hasPrefix(""));
    // A suffix longer than the text is simply no match.
    EXPECT_FALSE(UXStr("a")->hasSuffix("ba"));
    EXPECT_TRUE(name->containsString("t.j"));
    EXPECT_EQ(name->stringByAppendingString("~")->view(), "Preset.json~");
    EXPECT_EQ(UXStr(" \t x y \n")->stringByTrimmingWhitespace()->view(), "x y");
    EXPECT_EQ(UXStr(" \t\n")->stringByTrimmingWhitespace()->view(), "");
    // Neighbouring separators and one at the end produce empty pieces, so three commas give four
    // pieces.
    EXPECT_EQ(UXStr("a,,b,")->componentsSeparatedByString(",")->description()->view(), "(a, , b, )");
    // An empty separator does not split, and the result is one piece.
    EXPECT_EQ(UXStr("ab")->componentsSeparatedByString("")->count(), 1u);
}

TEST(UXStringTests, NumbersAtTheStartOfTheText)
{
    // The conversions read the same text by different rules. doubleValue takes an exponent and
    // intValue does not, so 1e3 gives 1000 and 1. intValue stops at the decimal point and clamps
    // to the int32 range. boolValue is true for YES although its number is 0, and false for 0.0.
    struct Case {
        const char* text;
        double d;
        int32_t i;
        bool b;
    } cases[] = {
        {"1.5", 1.5, 1, true},
        {"  -2.25dB", -2.25, -2, true},
        {"+3", 3, 3, true},
        {"x1", 0, 0, false},
        {"", 0, 0, false},
        {"1e3", 1000, 1, true},
        {"99999999999", 99999999999.0, INT32_MAX, true},
        {"-99999999999", -99999999999.0, INT32_MIN, true},
        {"YES", 0, 0, true},
        {"0.0", 0, 0, false},
        {"007", 7, 7, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        UXRef<UXString> s = UXStr(c.text);
        EXPECT_DOUBLE_EQ(s->doubleValue(), c.d);
        EXPECT_EQ(s->intValue(), c.i);
        EXPECT_EQ(s->boolValue(), c.b);
    }
    // A double that is too large becomes infinity, while an integer is clamped:
    // 9223372036854775808 is one more than INT64_MAX.
    EXPECT_TRUE(std::isinf(UXStr("1e999")->doubleValue()));
    EXPECT_EQ(UXStr("9223372036854775808")->longLongValue(), INT64_MAX);
    EXPECT_FLOAT_EQ(UXStr("0.1")->floatValue(), 0.1f);
}

TEST(UXStringTests, FormatTakesPrintfArgumentsAndObjects)
{
    // 2.25 is exact in binary and lies halfway between 2.2 and 2.3. The tie goes to the even
    // digit, and the result is padded to a width of five. A null object prints as (null).
    EXPECT_EQ(UXString::stringWithFormat("%d|%5.1f|%s|%@|%@|%%|%llu", 42, 2.25, "x", UXStr("obj").get(),
                                         static_cast<UXObject*>(nullptr), 18446744073709551615ull)->view(),
              "42|  2.2|x|obj|(null)|%|18446744073709551615");
    EXPECT_EQ(UXString::stringWithFormat("%@", UXArray::arrayWithObjects({UXNum(1), UXStr("b")}).get())->view(), "(1, b)");
    // The star takes its width from the arguments, so 4 is the width and 7 the value; reading them
    // in another order would shift what follows.
    EXPECT_EQ(UXString::stringWithFormat("%*d", 4, 7)->view(), "   7");
    // Equal strings must have equal hashes, or a lookup by hash would miss them.
    EXPECT_EQ(UXStr("x")->hash(), UXStr("x")->hash());
    EXPECT_TRUE(UXStr("x")->isEqual(UXStr("x")));
    EXPECT_FALSE(UXStr("x")->isEqual(UXNum(1)));
}

} // namespace
