/*
 * Checks the conversions that turn raw numbers and text into values: fixed-point numbers,
 * four-character codes, and integers or floating values scanned from text. The tests are tables of
 * inputs with their expected results, where an empty optional means the conversion must refuse.
 * The converters that can refuse report success as a bool and write through a reference, so the
 * loops preload that variable with a marker and also check that a refusal leaves it alone.
 */
#include "platform/base/UXNumber.h"
#include "src/utility/KMFixedPoint.h"
#include "src/utility/KMFourCharCode.h"
#include "src/utility/KMTextNumber.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <optional>
#include <string>

namespace {

// The sign is taken off first and the magnitude is then split at bit 16. For -0x00018000 the
// magnitude is 0x18000: integer part 1, fraction 0x8000 / 65536 = 0.5, giving -1.5.
TEST(KMFixedPoint, SixteenSixteenReadsSignAndMagnitude)
{
    struct Case {
        int32_t raw;
        double expected;
    };
    const Case cases[] = {
        {0x00018000, 1.5},
        {-0x00018000, -1.5},
        {0, 0.0},
        {0x00000001, 1.0 / 65536.0},
        {0x7FFFFFFF, 32767.0 + 65535.0 / 65536.0},
        // The magnitude of the most negative value is 0x80000000: bit 31 is not integer part.
        {INT32_MIN, -0.0},
        {-0x7FFFFFFF, -(32767.0 + 65535.0 / 65536.0)},
    };
    for (const Case& c : cases) {
        // EXPECT_DOUBLE_EQ treats 0.0 and -0.0 as equal, so the INT32_MIN row checks the zero but
        // not its sign.
        EXPECT_DOUBLE_EQ(fixedFromInt32(c.raw), c.expected) << c.raw;
        EXPECT_DOUBLE_EQ(fixedFromNumber(UXNum(c.raw)), c.expected) << c.raw;
    }
    EXPECT_EQ(fixedFromNumber(nullptr), 0.0);
    // Numbers of other kinds are read as signed 32-bit first.
    EXPECT_DOUBLE_EQ(fixedFromNumber(UXNum(98304.7)), 1.5);
}

TEST(KMFixedPoint, ThirtyTwoThirtyTwoReadsSignAndMagnitude)
{
    struct Case {
        int64_t raw;
        double expected;
    };
    // The same split at bit 32. The INT64_MAX row needs 63 significant bits and a double has 53,
    // so both sides round to 2147483648.0.
    const Case cases[] = {
        {int64_t(0x0000000180000000), 1.5},
        {-int64_t(0x0000000180000000), -1.5},
        {int64_t(0x0000000000000001), 1.0 / 4294967296.0},
        {INT64_MIN, -0.0},
        {INT64_MAX, 2147483647.0 + 4294967295.0 / 4294967296.0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(fixed64FromInt64(c.raw), c.expected) << c.raw;
        EXPECT_DOUBLE_EQ(fixed64FromNumber(UXNum(c.raw)), c.expected) << c.raw;
    }
    EXPECT_EQ(fixed64FromNumber(nullptr), 0.0);
}

TEST(KMFourCharCode, PacksFourCharactersFirstMostSignificant)
{
    // The two results differ because fromCharacters needs four characters of at most 255 each,
    // while fromText needs four bytes, whatever they encode.
    struct Case {
        std::string text;
        std::optional<uint32_t> fromCharacters;
        std::optional<uint32_t> fromText;
    };
    // The literals are split after the hex escapes because a, b and c are hex digits too and would
    // otherwise be read as part of the escape.
    const Case cases[] = {
        {"lrst", 0x6C727374u, 0x6C727374u},
        {"    ", 0x20202020u, 0x20202020u},
        {"abc", std::nullopt, std::nullopt},
        {"abcde", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        // Latin-1 characters are one byte of the code; the text is five UTF-8 bytes.
        {"\xC3\xA9" "abc", 0xE9616263u, std::nullopt},
        // Two-byte UTF-8 making four bytes but only two characters.
        {"\xC3\xA9\xC3\xA9", std::nullopt, 0xC3A9C3A9u},
        // A character above 255, an overlong form and a broken sequence.
        {"\xE2\x82\xAC" "abc", std::nullopt, std::nullopt},
        {"\xC1\x81" "abc", std::nullopt, std::nullopt},
        {"\xC3" "abc", std::nullopt, 0xC3616263u},
    };
    for (const Case& c : cases) {
        uint32_t code = 0xDEADBEEF;
        EXPECT_EQ(KMFourCharCode::fromCharacters(c.text, code), c.fromCharacters.has_value()) << c.text;
        EXPECT_EQ(code, c.fromCharacters.value_or(0xDEADBEEF)) << c.text;
        // The marker is put back so that the first conversion's result cannot pass for the
        // second's.
        code = 0xDEADBEEF;
        EXPECT_EQ(KMFourCharCode::fromText(c.text, code), c.fromText.has_value()) << c.text;
        EXPECT_EQ(code, c.fromText.value_or(0xDEADBEEF)) << c.text;
    }
    EXPECT_EQ(KMFourCharCode::toText(0x6C727374u), "lrst");
}

TEST(KMTextNumber, ScansIntegersLikePercentDButRefusesOverflow)
{
    struct Case {
        std::string text;
        std::optional<int32_t> expected;
    };
    // "5abc" gives 5 because scanning stops at the first character that is not a digit. The last
    // row passes its length, 3, to keep the embedded zero byte, and splits the literal so that the
    // 2 does not join the octal escape.
    const Case cases[] = {
        {"42", 42},
        {"  -7", -7},
        {"+3", 3},
        {"5abc", 5},
        {"0", 0},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"-", std::nullopt},
        {"abc", std::nullopt},
        {std::string("1\0" "2", 3), 1},
    };
    for (const Case& c : cases) {
        int32_t value = 12345;
        EXPECT_EQ(KMTextNumber::scanInt32(c.text, value), c.expected.has_value()) << c.text;
        EXPECT_EQ(value, c.expected.value_or(12345)) << c.text;
    }
}

TEST(KMTextNumber, ScansFloatingValuesWithAPointWhateverTheLocale)
{
    struct Case {
        std::string text;
        std::optional<double> expected;
    };
    // A value beyond the double range is refused, not turned into infinity. A comma ends the
    // number, so "1,5" gives 1.0.
    const Case cases[] = {
        {"1.5", 1.5},
        {" -0.25x", -0.25},
        {"1e3", 1000.0},
        {"7", 7.0},
        {"1e999", std::nullopt},
        {"-1e999", std::nullopt},
        {"", std::nullopt},
        {"x1", std::nullopt},
        {"1,5", 1.0},
    };
    for (const Case& c : cases) {
        double value = -99.0;
        EXPECT_EQ(KMTextNumber::scanDouble(c.text, value), c.expected.has_value()) << c.text;
        EXPECT_DOUBLE_EQ(value, c.expected.value_or(-99.0)) << c.text;
    }
    float single = 0.0f;
    EXPECT_TRUE(KMTextNumber::scanFloat("2.5", single));
    EXPECT_FLOAT_EQ(single, 2.5f);
    // 1e60 fits a double but not a float, so the range has to be judged for the narrower type. The
    // refusal leaves the earlier 2.5 in place.
    EXPECT_FALSE(KMTextNumber::scanFloat("1e60", single)) << "beyond the float range";
    EXPECT_FLOAT_EQ(single, 2.5f);
}

} // namespace
