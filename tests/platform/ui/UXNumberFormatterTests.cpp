/*
 * Checks number formatting in both directions: values to text under given styles, rounding modes
 * and locales, and text back to values, including the texts that must be refused. The tests set a
 * locale explicitly, so the results do not depend on the current one, except where picking up the
 * current locale is itself the subject. A formatter is usually shared by a whole test and its
 * settings accumulate, so the order of setters and expectations matters. Results are compared
 * exactly, without a tolerance, because formatting and parsing must not add an error of their own.
 */
#include "platform/ui/UXNumberFormatter.h"

#include "platform/base/UXMake.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace {

using Mode = UXNumberFormatter::RoundingMode;
using Style = UXNumberFormatter::Style;

// The arguments are the decimal separator, the grouping separator and the group sizes counted from
// the decimal point, the last size repeating. {3} gives 1,234,567 and {3, 2} gives 12,34,567. The
// French separator is a narrow no-break space, which takes three bytes in UTF-8, so it also covers
// separators longer than one char.
const UXLocale kEnglish(".", ",", {3});
const UXLocale kGerman(",", ".", {3});
const UXLocale kFrench(",", "\u202F", {3});
const UXLocale kIndian(".", ",", {3, 2});

// Starts from the defaults of the decimal style: no more than three fraction digits, grouping on,
// ties to even. Tests change only what they are about.
UXRef<UXNumberFormatter> decimalFormatter(const UXLocale& locale = kEnglish)
{
    UXRef<UXNumberFormatter> formatter = UX::make<UXNumberFormatter>();
    formatter->setLocale(locale);
    formatter->setNumberStyle(Style::Decimal);
    return formatter;
}

TEST(UXNumberFormatter, StylesHaveTheirDefaults)
{
    UXRef<UXNumberFormatter> formatter = UX::make<UXNumberFormatter>();
    formatter->setLocale(kEnglish);
    EXPECT_EQ(formatter->numberStyle(), Style::None);
    // Without a style there are no fraction digits and no grouping. Both values are ties and go to
    // the even neighbour, one down to 1234 and the other up to 1236.
    EXPECT_EQ(formatter->stringFromDouble(1234.5), "1234");
    EXPECT_EQ(formatter->stringFromDouble(1235.5), "1236");

    formatter->setNumberStyle(Style::Decimal);
    EXPECT_EQ(formatter->minimumFractionDigits(), 0);
    EXPECT_EQ(formatter->maximumFractionDigits(), 3);
    EXPECT_TRUE(formatter->usesGroupingSeparator());
    EXPECT_EQ(formatter->roundingMode(), Mode::HalfEven);
    EXPECT_EQ(formatter->stringFromDouble(1.23456), "1.235");
    EXPECT_EQ(formatter->stringFromDouble(1234567.5), "1,234,567.5");

    formatter->setNumberStyle(Style::Percent);
    // 0.256 is 25.6 percent, and the style keeps no fraction digits, so it shows as 26%.
    EXPECT_EQ(formatter->stringFromDouble(0.256), "26%");
    EXPECT_EQ(formatter->stringFromDouble(-12.5), "-1,250%");
    EXPECT_EQ(formatter->stringFromNumber(UXNumber::numberWithInt(3))->UTF8String(), "300%");
    // Reading divides by 100 again, and the percent sign may be left out: "25" means 0.25 here,
    // not 25.
    ASSERT_TRUE(formatter->numberFromString(UXStr("25%")));
    EXPECT_EQ(formatter->numberFromString(UXStr("25%"))->doubleValue(), 0.25);
    EXPECT_EQ(formatter->numberFromString(UXStr("25"))->doubleValue(), 0.25);
    // The percentage is the decimal form moved by two places, not the double times 100.
    formatter->setRoundingMode(Mode::Ceiling);
    // Ceiling exposes the difference: 0.55 * 100 in doubles is slightly above 55 and would be
    // rounded up to 56%.
    EXPECT_EQ(formatter->stringFromDouble(0.55), "55%");
    EXPECT_EQ(formatter->numberFromString(UXStr("56%"))->doubleValue(), 0.56);
}

TEST(UXNumberFormatter, RoundsTheDecimalFormToTheFractionDigits)
{
    // HalfUp sends ties away from zero (-2.5 to -3) and HalfDown towards it, while Ceiling and
    // Floor follow the sign: -1.01 with one digit gives -1 and -1.1. A result rounded to zero
    // loses its minus sign. 0.0005 with three digits is a tie between 0 and 0.001 and goes to the
    // even 0, whereas 0.00051 lies past the tie and goes up.
    const struct {
        double value;
        int minDigits, maxDigits;
        Mode mode;
        const char* text;
    } cases[] = {
        // Half to even works on the decimal form: 0.15 is a tie although its double lies below it.
        {0.125, 0, 2, Mode::HalfEven, "0.12"},
        {0.135, 0, 2, Mode::HalfEven, "0.14"},
        {0.15, 0, 1, Mode::HalfEven, "0.2"},
        {0.25, 0, 1, Mode::HalfEven, "0.2"},
        {2.5, 0, 0, Mode::HalfEven, "2"},
        {3.5, 0, 0, Mode::HalfEven, "4"},
        {-2.5, 0, 0, Mode::HalfEven, "-2"},
        {2.5000001, 0, 0, Mode::HalfEven, "3"},
        {1.005, 0, 2, Mode::HalfEven, "1"},
        {1.005, 2, 2, Mode::HalfEven, "1.00"},
        {1.005, 0, 2, Mode::HalfUp, "1.01"},
        {2.5, 0, 0, Mode::HalfUp, "3"},
        {-2.5, 0, 0, Mode::HalfUp, "-3"},
        {2.5, 0, 0, Mode::HalfDown, "2"},
        {2.51, 0, 0, Mode::HalfDown, "3"},
        {1.01, 0, 1, Mode::Ceiling, "1.1"},
        {-1.01, 0, 1, Mode::Ceiling, "-1"},
        {-1.01, 0, 1, Mode::Floor, "-1.1"},
        {1.99, 0, 0, Mode::Down, "1"},
        {1.01, 0, 0, Mode::Up, "2"},
        // Carries across the point and into a new group.
        {9.9996, 0, 3, Mode::HalfEven, "10"},
        {999.9996, 0, 3, Mode::HalfEven, "1,000"},
        // Values below the last place kept.
        {0.0004, 0, 3, Mode::HalfEven, "0"},
        {-0.0004, 0, 3, Mode::HalfEven, "0"},
        {0.0005, 0, 3, Mode::HalfEven, "0"},
        {0.0005, 0, 3, Mode::HalfUp, "0.001"},
        {0.00051, 0, 3, Mode::HalfEven, "0.001"},
        {0.0004, 0, 3, Mode::Up, "0.001"},
        {-0.0004, 0, 3, Mode::Ceiling, "0"},
        {-0.0004, 0, 3, Mode::Floor, "-0.001"},
        {-0.0, 0, 3, Mode::HalfEven, "0"},
        // Minimum digits pad, maximum digits cut.
        {5, 2, 3, Mode::HalfEven, "5.00"},
        {5.1, 2, 3, Mode::HalfEven, "5.10"},
        {5.12345, 2, 3, Mode::HalfEven, "5.123"},
        {0.000001234, 0, 9, Mode::HalfEven, "0.000001234"},
        {1e21, 0, 3, Mode::HalfEven, "1,000,000,000,000,000,000,000"},
        {123456.0, 1, 1, Mode::HalfEven, "123,456.0"},
    };
    UXRef<UXNumberFormatter> formatter = decimalFormatter();
    for (const auto& c : cases) {
        // The formatter is shared, so every row sets both limits and the mode. No row has a
        // minimum above its maximum, so the second setter cannot move the limit that the first one
        // set.
        formatter->setMaximumFractionDigits(c.maxDigits);
        formatter->setMinimumFractionDigits(c.minDigits);
        formatter->setRoundingMode(c.mode);
        EXPECT_EQ(formatter->stringFromDouble(c.value), c.text)
            << c.value << " digits " << c.minDigits << "-" << c.maxDigits << " mode " << int(c.mode);
    }
}

TEST(UXNumberFormatter, FormatsIntegersExactlyAndSpecialValues)
{
    UXRef<UXNumberFormatter> formatter = decimalFormatter();
    // This is 2^53 + 1, which a double cannot hold; a detour through double would end in 992. The
    // next two are the ends of the 64-bit ranges: the lowest signed value has no positive
    // counterpart in its type, and the highest unsigned one does not fit a signed integer.
    EXPECT_EQ(formatter->stringFromNumber(UXNumber::numberWithLongLong(9007199254740993))->UTF8String(),
              "9,007,199,254,740,993");
    EXPECT_EQ(formatter->stringFromNumber(UXNumber::numberWithLongLong(std::numeric_limits<int64_t>::min()))
                  ->UTF8String(),
              "-9,223,372,036,854,775,808");
    EXPECT_EQ(formatter->stringFromNumber(UXNumber::numberWithUnsignedLongLong(UINT64_MAX))->UTF8String(),
              "18,446,744,073,709,551,615");
    EXPECT_EQ(formatter->stringFromNumber(UXNumber::numberWithInt(0))->UTF8String(), "0");
    EXPECT_EQ(formatter->stringFromNumber(UXNumber::numberWithFloat(0.1f))->UTF8String(), "0.1");
    // No number gives no string, rather than an empty one or "0".
    EXPECT_EQ(formatter->stringFromNumber(nullptr), nullptr);
    EXPECT_EQ(formatter->stringFromDouble(std::nan("")), "NaN");
    EXPECT_EQ(formatter->stringFromDouble(INFINITY), "\u221E");
    EXPECT_EQ(formatter->stringFromDouble(-INFINITY), "-\u221E");
    EXPECT_EQ(formatter->stringForObjectValue(UXStr("12")), nullptr); // not a number
    EXPECT_EQ(formatter->stringForObjectValue(UXNumber::numberWithDouble(12.5))->UTF8String(), "12.5");
}

TEST(UXNumberFormatter, AffixesAndGrouping)
{
    UXRef<UXNumberFormatter> formatter = decimalFormatter();
    // Positive and negative numbers have separate affixes, so a unit has to be set for both.
    formatter->setPositiveSuffix(UXStr(" Hz"));
    formatter->setNegativeSuffix(UXStr(" Hz"));
    formatter->setMaximumFractionDigits(1);
    EXPECT_EQ(formatter->stringFromDouble(440), "440 Hz");
    EXPECT_EQ(formatter->stringFromDouble(-3.54), "-3.5 Hz");
    EXPECT_EQ(formatter->stringFromDouble(20000), "20,000 Hz");
    formatter->setUsesGroupingSeparator(false);
    EXPECT_EQ(formatter->stringFromDouble(20000), "20000 Hz");

    formatter->setPositivePrefix(UXStr("+"));
    // A negative prefix replaces the default minus sign instead of being added to it. With one
    // fraction digit, 1.25 is a tie and goes to the even 1.2.
    formatter->setNegativePrefix(UXStr("\u2212"));
    EXPECT_EQ(formatter->stringFromDouble(1.25), "+1.2 Hz");
    EXPECT_EQ(formatter->stringFromDouble(-1.25), "\u22121.2 Hz");
    // A null affix is stored as an empty one: the getter returns an empty string, neither null nor
    // the former sign.
    formatter->setNegativePrefix(nullptr);
    EXPECT_EQ(formatter->negativePrefix()->UTF8String(), "");

    // Fraction limits move each other along when they cross.
    formatter->setMaximumFractionDigits(2);
    // The limit set last wins. From a maximum of 2, a minimum of 4 raises the maximum to 4; a
    // maximum of 1 then pulls the minimum down to 1. Values outside the range are clamped, -5 to 0
    // and 1000000 to the formatter's upper limit.
    formatter->setMinimumFractionDigits(4);
    EXPECT_EQ(formatter->maximumFractionDigits(), 4);
    formatter->setMaximumFractionDigits(1);
    EXPECT_EQ(formatter->minimumFractionDigits(), 1);
    formatter->setMaximumFractionDigits(-5);
    EXPECT_EQ(formatter->maximumFractionDigits(), 0);
    formatter->setMinimumFractionDigits(1000000);
    EXPECT_EQ(formatter->minimumFractionDigits(), UXNumberFormatter::kMaximumFractionDigitsLimit);
}

TEST(UXNumberFormatter, LocaleSeparators)
{
    // Each text is both the expected output and the input to read back. 1234567.5 is exact as a
    // double, so the comparison can be exact too. The C locale writes no grouping separators.
    const struct {
        const UXLocale& locale;
        const char* text;
        double value;
    } cases[] = {
        {kEnglish, "1,234,567.5", 1234567.5},
        {kGerman, "1.234.567,5", 1234567.5},
        {kFrench, "1\u202F234\u202F567,5", 1234567.5},
        {kIndian, "12,34,567.5", 1234567.5},
        {UXLocale::cLocale(), "1234567.5", 1234567.5},
    };
    for (const auto& c : cases) {
        UXRef<UXNumberFormatter> formatter = decimalFormatter(c.locale);
        EXPECT_EQ(formatter->stringFromDouble(c.value), c.text);
        UXRef<UXNumber> parsed = formatter->numberFromString(UXStr(c.text));
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_EQ(parsed->doubleValue(), c.value) << c.text;
    }

    // A new formatter takes the current locale.
    UXScopedLocale german(kGerman);
    // Must be made after the scoped locale is in place, and without setLocale, because the point
    // is which locale a fresh formatter starts with.
    UXRef<UXNumberFormatter> formatter = UX::make<UXNumberFormatter>();
    formatter->setNumberStyle(Style::Decimal);
    EXPECT_EQ(formatter->stringFromDouble(1234.5), "1.234,5");
}

// Turns a refused text into an empty optional, so that a refusal cannot be mistaken for a parsed
// zero.
std::optional<double> parsed(const UXNumberFormatter& formatter, const char* text)
{
    UXRef<UXNumber> number = formatter.numberFromString(UXStr(text));
    if (!number)
        return std::nullopt;
    return number->doubleValue();
}

TEST(UXNumberFormatter, ParsesWholeTexts)
{
    UXRef<UXNumberFormatter> formatter = decimalFormatter();
    formatter->setPositiveSuffix(UXStr(" Hz"));
    formatter->setNegativeSuffix(UXStr(" Hz"));
    // Affixes and grouping are optional, but what is there must be right: the suffix only once,
    // and groups of exactly three after the first, so "1,23" and "12,34,567" fail. Either side of
    // the decimal point may be empty, but not both. A plus sign is read although no prefix is set.
    // Exponents, hexadecimal, NaN and infinity are refused, even though the formatter itself
    // writes the last two.
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"440", 440},
        {" 440 ", 440},
        {"440 Hz", 440},
        {"440Hz", 440},
        {"  440   Hz ", 440},
        {"-3.5 Hz", -3.5},
        {"+2", 2},
        {"1,234.5", 1234.5},
        {"1,234,567", 1234567},
        {".5", 0.5},
        {"5.", 5},
        {"0.1234567", 0.1234567}, // more digits than shown are kept
        {"-0", 0},
        {"- 5", -5}, // spaces between an affix and the number are ignored
        // Refused.
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"abc", std::nullopt},
        {"Hz", std::nullopt},
        {".", std::nullopt},
        {"440 kHz", std::nullopt},
        {"440 Hz Hz", std::nullopt},
        {"4 40", std::nullopt},
        {"1 234", std::nullopt},
        {"1,23", std::nullopt},
        {"12,34,567", std::nullopt},
        {"1,,234", std::nullopt},
        {",123", std::nullopt},
        {"1,234,", std::nullopt},
        {"1.2.3", std::nullopt},
        {"1e3", std::nullopt},
        {"0x10", std::nullopt},
        {"NaN", std::nullopt},
        {"\u221E", std::nullopt},
        {"--5", std::nullopt},
        {"+-5", std::nullopt},
        {"5-", std::nullopt},
        {"\xD9\xA3", std::nullopt}, // a digit of another script
        {"1\xFF", std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<double> value = parsed(*formatter, c.text);
        EXPECT_EQ(value.has_value(), c.value.has_value()) << '"' << c.text << '"';
        // The expectation above does not stop the test, so the values are read only when both
        // exist.
        if (value && c.value) {
            EXPECT_EQ(*value, *c.value) << '"' << c.text << '"';
        }
    }
    // -0 compares equal to 0, so the table cannot tell whether the sign was kept.
    EXPECT_TRUE(std::signbit(*parsed(*formatter, "-0")));
    EXPECT_EQ(formatter->numberFromString(nullptr), nullptr);

    // 400 digits overflow a double.
    EXPECT_FALSE(parsed(*formatter, std::string(400, '9').c_str()));
    // Without grouping a grouping separator is not part of a number.
    formatter->setUsesGroupingSeparator(false);
    // This setting stays on the shared formatter, so the German checks below make new ones, which
    // still group.
    EXPECT_FALSE(parsed(*formatter, "1,234"));
    EXPECT_EQ(parsed(*formatter, "1234"), 1234);
    // Texts of one locale do not parse in another.
    EXPECT_FALSE(parsed(*decimalFormatter(kGerman), "1,234.5"));
    // Grouping may be left out even while it is switched on.
    EXPECT_EQ(parsed(*decimalFormatter(kGerman), "1234,5"), 1234.5);
}

TEST(UXNumberFormatter, LimitsRefuseOutOfRangeTexts)
{
    UXRef<UXNumberFormatter> formatter = decimalFormatter();
    formatter->setPositiveSuffix(UXStr(" Hz"));
    // Both limits are inclusive, as the rows "20" and "20000 Hz" show, and may be held as
    // different kinds of number.
    formatter->setMinimum(UXNumber::numberWithDouble(20));
    formatter->setMaximum(UXNumber::numberWithInt(20000));
    // The messages show the limit as the formatter itself writes it, with grouping and suffix:
    // 20000 becomes "20,000 Hz". A text that is no number gets a general message instead of one
    // about a limit.
    const struct {
        const char* text;
        bool accepted;
        double value;
        const char* error;
    } cases[] = {
        {"20", true, 20, nullptr},
        {"20000 Hz", true, 20000, nullptr},
        {"1000.5", true, 1000.5, nullptr},
        {"19.9999", false, 0, "The value must be at least 20 Hz"},
        {"-100", false, 0, "The value must be at least 20 Hz"},
        {"20000.001", false, 0, "The value must be at most 20,000 Hz"},
        {"loud", false, 0, "Invalid number"},
    };
    for (const auto& c : cases) {
        // Filled in beforehand to show that a refused text leaves the caller's object as it was.
        UXRef<UXObject> value = UXStr("untouched");
        UXRef<UXString> error;
        EXPECT_EQ(formatter->getObjectValue(&value, UXStr(c.text), &error), c.accepted) << c.text;
        if (c.accepted) {
            auto number = ux_dynamic_cast<UXNumber>(value);
            ASSERT_TRUE(number) << c.text;
            EXPECT_EQ(number->doubleValue(), c.value) << c.text;
            EXPECT_EQ(error, nullptr);
        } else {
            EXPECT_TRUE(value->isEqual(UXStr("untouched"))) << c.text;
            ASSERT_TRUE(error) << c.text;
            EXPECT_EQ(error->UTF8String(), c.error);
            // The limits also apply on this path, which has no message to give and returns null.
            EXPECT_EQ(formatter->numberFromString(UXStr(c.text)), nullptr);
        }
    }
    // Limits refuse texts only; formatting shows any value.
    EXPECT_EQ(formatter->stringFromDouble(5), "5 Hz");
    UXRef<UXString> error;
    // A null text is refused with the general message, and the missing place for the result does
    // no harm on that path.
    EXPECT_FALSE(formatter->getObjectValue(nullptr, nullptr, &error));
    EXPECT_EQ(error->UTF8String(), "Invalid number");
}

TEST(UXNumberFormatter, FormattedTextsReadBack)
{
    UXRef<UXNumberFormatter> formatter = decimalFormatter(kGerman);
    formatter->setPositiveSuffix(UXStr(" dB"));
    formatter->setNegativeSuffix(UXStr(" dB"));
    formatter->setMinimumFractionDigits(1);
    formatter->setMaximumFractionDigits(2);
    // Each value has no more than two decimals, so formatting loses nothing and the text must read
    // back as the same double. 1234.5 goes through "1.234,5 dB", with grouping, decimal comma and
    // suffix together; 1e15 needs several groups, and -0.01 uses the last digit kept.
    for (double value : {0.0, -96.0, 12.25, 1234.5, -0.01, 1e15}) {
        const std::string text = formatter->stringFromDouble(value);
        EXPECT_EQ(parsed(*formatter, text.c_str()), value) << text;
    }
}

} // namespace
