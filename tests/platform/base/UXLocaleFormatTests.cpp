/*
 * Checks printf-style formatting, decimal formatting and decimal parsing under explicit locale
 * conventions. Most tests pass one of the locale objects below, so the results do not depend on
 * what the machine has installed. Others check the scoped current locale, lookup of installed
 * locales by name, and that a changed process locale does not leak into the output. Tests that
 * need a German system locale skip themselves when it is absent.
 */
#include "platform/base/UXLocaleFormat.h"

#include "platform/base/UXString.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

namespace {

// The conventions tests pin, whatever locales the machine has generated.
const UXLocale kGerman(",", ".", {3});
const UXLocale kEnglish(".", ",", {3});
// Group sizes count leftwards from the decimal separator and the last one repeats, so {3, 2}
// writes 12345678 as 1,23,45,678.
const UXLocale kIndian(".", ",", {3, 2});
const UXLocale kFrench(",", "\u202f", {3}); // narrow no-break space: a multi-byte separator

std::string localized(const UXLocale& locale, const char* format, double value)
{
    return UXLocalizedStringWithFormat(locale, format, value)->UTF8String();
}

} // namespace

TEST(UXLocaleFormat, FloatConversionsUseTheLocaleDecimalSeparator)
{
    struct Case { const UXLocale* locale; const char* format; double value; const char* expected; };
    // The apostrophe flag turns grouping on. Zero padding goes between the sign and the digits,
    // and 2.25 to one digit is an exact tie that goes to the even 2,2. In the French width case
    // the text has 8 characters but 10 bytes, because the separator takes three, so counting bytes
    // would add no padding to reach 10.
    const Case cases[] = {
        {&kGerman, "%.1f", 2.5, "2,5"},
        {&kGerman, "%.0f", 100, "100"},
        {&kGerman, "%.0f", 1234567, "1234567"}, // grouping only on request
        {&kGerman, "%'.2f", 1234567.891, "1.234.567,89"},
        {&kGerman, "%.3e", 12345.678, "1,235e+04"},
        {&kGerman, "%g", 0.5, "0,5"},
        {&kGerman, "%8.2f|", -3.14159, "   -3,14|"},
        {&kGerman, "%-8.1f|", 2.25, "2,2     |"},
        {&kGerman, "%08.2f", -3.5, "-0003,50"},
        {&kGerman, "%+.1f", 2.0, "+2,0"},
        {&kGerman, "%.1f", std::numeric_limits<double>::infinity(), "inf"},
        {&kEnglish, "%'.1f", 1234.56, "1,234.6"},
        {&kIndian, "%'.0f", 12345678, "1,23,45,678"},
        {&kFrench, "%'10.1f|", 12345.5, "  12\u202f345,5|"}, // width counts characters
        {&kFrench, "%'.0f", 999, "999"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(localized(*c.locale, c.format, c.value), c.expected) << c.format << " " << c.value;
}

TEST(UXLocaleFormat, IntegersObjectsAndTextKeepTheirMeaning)
{
    auto label = UXStr("Freq");
    // Only the conversion with the apostrophe is grouped. The point in "a.b" has to survive, so
    // separators cannot be swapped in the finished string; they belong to each number as it is
    // written. "%5.2s" cuts "xyz" to two characters and then pads to five.
    EXPECT_EQ(UXLocalizedStringWithFormat(kGerman, "%@ %'d Hz, %u, %s, %5.2s|, %x, %c, 100%%", label.get(), 20000,
                                          7u, "a.b", "xyz", 255u, 'q')
                  ->UTF8String(),
              "Freq 20.000 Hz, 7, a.b,    xy|, ff, q, 100%");
    EXPECT_EQ(UXLocalizedStringWithFormat(kGerman, "%'lld %'ld %d", -1234567LL, 1000L, 1000)->UTF8String(),
              "-1.234.567 1.000 1000");
    // Each star takes its own int before the value: width 6 and precision 1 for 1.25, then width 4
    // for 7. Missing one would shift every argument after it.
    EXPECT_EQ(UXLocalizedStringWithFormat(kGerman, "%*.*f|%-*d|", 6, 1, 1.25, 4, 7)->UTF8String(), "   1,2|7   |");
    // The cast gives the variadic argument the object pointer type that %@ reads.
    EXPECT_EQ(UXLocalizedStringWithFormat(kGerman, "%@", static_cast<UXObject*>(nullptr))->UTF8String(), "(null)");
}

TEST(UXLocaleFormat, CurrentLocaleCanBePinned)
{
    {
        // The pinned locale lasts until the end of the scope and is used by the overload that
        // takes no locale.
        UXScopedLocale pinned(kGerman);
        EXPECT_EQ(UXLocale::current(), kGerman);
        EXPECT_EQ(UXLocalizedStringWithFormat("%.1f", 0.129)->UTF8String(), "0,1");
        {
            UXScopedLocale inner(kEnglish);
            EXPECT_EQ(UXLocalizedStringWithFormat("%.1f", 2.5)->UTF8String(), "2.5");
        }
        // Leaving the inner scope brings back the outer pin, not the environment's locale.
        EXPECT_EQ(UXLocale::current(), kGerman);
    }
    // The tests run under LC_ALL=C.UTF-8: the environment gives the C conventions.
    EXPECT_EQ(UXLocale::current().decimalSeparator(), ".");
}

TEST(UXLocaleFormat, NamedLocalesReadTheMachineTables)
{
    std::optional<UXLocale> c = UXLocale::named("C");
    ASSERT_TRUE(c);
    EXPECT_EQ(*c, UXLocale::cLocale());
    // An unknown name gives no value instead of quietly falling back to the C conventions.
    EXPECT_FALSE(UXLocale::named("xx_NOWHERE.UTF-8"));
    EXPECT_FALSE(UXLocale::named(""));
    std::optional<UXLocale> german = UXLocale::named("de_DE.UTF-8");
    if (!german)
        GTEST_SKIP() << "de_DE.UTF-8 is not generated on this machine";
    EXPECT_EQ(german->decimalSeparator(), ",");
    EXPECT_EQ(german->groupingSeparator(), ".");
}

TEST(UXLocaleFormat, CFormattingIgnoresTheProcessLocale)
{
    EXPECT_EQ(UXCStringWithFormat("%.1f %@", 2.5, UXStr("x").get())->UTF8String(), "2.5 x");
    // The name is copied before the next setlocale call can overwrite it.
    std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        GTEST_SKIP() << "de_DE.UTF-8 is not generated on this machine";
    // Both texts are made while the process uses a decimal comma, and the locale is restored
    // before they are compared. The point must come from the C rules and from kEnglish.
    std::string cText = UXCStringWithFormat("%.1f", 2.5)->UTF8String();
    std::string localizedText = localized(kEnglish, "%.1f", 2.5);
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(cText, "2.5");
    EXPECT_EQ(localizedText, "2.5");
}

TEST(UXLocaleFormat, DecimalStyle)
{
    struct Case { double value; int minDigits, maxDigits; const UXLocale* locale; bool grouping; const char* expected; };
    // The value is rounded to the maximum number of digits, then trailing zeros are dropped down
    // to the minimum: 1234.0 gives "1.234" with 0 to 2 digits and "1.234,0" with 1 to 2. Grouping
    // follows rounding, so 999999.999 first carries to 1000000 and then becomes 10,00,000. The
    // double nearest 0.05 lies slightly above it, so it rounds up to 0.1 and is no tie.
    const Case cases[] = {
        {1234.5678, 0, 2, &kGerman, true, "1.234,57"},
        {1234.5, 0, 2, &kGerman, true, "1.234,5"},
        {1234.0, 0, 2, &kGerman, true, "1.234"},
        {1234.0, 1, 2, &kGerman, true, "1.234,0"},
        {1234.0, 1, 2, &kGerman, false, "1234,0"},
        {-0.001, 0, 2, &kEnglish, true, "0"},
        {-0.5, 0, 0, &kEnglish, true, "0"}, // rounds (half to even) to -0, written without the sign
        {0.05, 0, 1, &kEnglish, true, "0.1"},
        {999999.999, 0, 2, &kIndian, true, "10,00,000"},
        {std::nan(""), 0, 2, &kEnglish, true, "NaN"},
        {-std::numeric_limits<double>::infinity(), 0, 2, &kEnglish, true, "-∞"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UXFormatDecimal(c.value, c.minDigits, c.maxDigits, *c.locale, c.grouping), c.expected)
            << c.value;
    }
}

TEST(UXLocaleFormat, ParseDecimal)
{
    struct Case { const char* text; const UXLocale* locale; bool ok; double value; };
    // Grouping separators may be left out, but when present they must stand where the locale puts
    // them. "1,500" is 1500 in English and "1,5" fails, rather than being read as 15. The Indian
    // locale likewise takes 12,34,567 and refuses 1,234,567. Overflow, hexadecimal and the words
    // for infinity and NaN are refused too.
    const Case cases[] = {
        {"2,5", &kGerman, true, 2.5},
        {" 1.234.567,25 ", &kGerman, true, 1234567.25},
        {"-1234", &kGerman, true, -1234},
        {"+0,5", &kGerman, true, 0.5},
        {",5", &kGerman, true, 0.5},
        {"1,5e3", &kGerman, true, 1500},
        {"2.5", &kGerman, false, 0},      // a point is grouping here, misplaced
        {"1.23,4", &kGerman, false, 0},
        {"1..234", &kGerman, false, 0},
        {"1,5", &kEnglish, false, 0},     // grouping separator out of place
        {"1,500", &kEnglish, true, 1500},
        {"12,34,567", &kIndian, true, 1234567},
        {"1,234,567", &kIndian, false, 0},
        {"12\u202f345,5", &kFrench, true, 12345.5},
        {"", &kGerman, false, 0},
        {"-", &kGerman, false, 0},
        {",", &kGerman, false, 0},
        {"1e", &kGerman, false, 0},
        {"1e400", &kEnglish, false, 0},
        {"abc", &kEnglish, false, 0},
        {"12abc", &kEnglish, false, 0},
        {"inf", &kEnglish, false, 0},
        {"nan", &kEnglish, false, 0},
        {"0x10", &kEnglish, false, 0},
    };
    for (const Case& c : cases) {
        // The odd start value shows that a failed parse leaves the output untouched.
        double value = -99;
        EXPECT_EQ(UXParseDecimal(c.text, *c.locale, &value), c.ok) << c.text;
        EXPECT_EQ(value, c.ok ? c.value : -99) << c.text;
    }
}

TEST(UXLocaleFormat, DecimalTextRoundTrips)
{
    // No value has more than six decimals, the limit passed below, so formatting loses nothing
    // that parsing would need.
    const double values[] = {0, 1, -2.5, 1234567.125, 0.001, 98765.4321};
    for (const UXLocale* locale : {&kGerman, &kEnglish, &kIndian, &kFrench}) {
        for (double value : values) {
            std::string text = UXFormatDecimal(value, 0, 6, *locale);
            double back = 0;
            ASSERT_TRUE(UXParseDecimal(text, *locale, &back)) << text;
            EXPECT_DOUBLE_EQ(back, value) << text;
        }
    }
}
