// Date formatting in date and time styles for two locales and a time zone, and reading the
// readable styles back, refusing impossible dates and times.

#include "platform/base/UXMake.h"
#include "platform/ui/UXDateFormatter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks the date formatter in both directions: the first test turns dates into text, the second
// reads text back and tries strings that must be refused. The tests get their formatters from one
// helper, which takes a locale and a pair of styles and pins the zone to GMT, so the expected
// strings do not depend on the zone of the machine. A check that needs another zone sets it on the
// formatter afterwards.
UXRef<UXDateFormatter> formatter(const char* locale, UXDateFormatterStyle date, UXDateFormatterStyle time)
{
    UXRef<UXDateFormatter> f = UX::make<UXDateFormatter>();
    // A non-fatal expectation, since GoogleTest's fatal ASSERT macros cannot be used in a function
    // that returns a value. A refused locale is reported by name and the formatter is still
    // returned.
    EXPECT_TRUE(f->setLocaleIdentifier(locale)) << locale;
    f->setDateStyle(date);
    f->setTimeStyle(time);
    f->setSecondsFromGMT(0);
    return f;
}

} // namespace

TEST(UXDateFormatterTest, FormatsEachStyleInTwoLocales)
{
    // One-digit day, month and second and an afternoon hour show the padding and clock rules:
    // "3/7/26" and "3:45 PM" against "07.03.26" and "15:45".
    UXRef<UXDate> date = UXDate::dateWithISO8601String("2026-03-07T15:45:07Z");
    ASSERT_TRUE(date);
    struct Case {
        const char* locale;
        UXDateFormatterStyle date;
        UXDateFormatterStyle time;
        const char* text;
    } cases[] = {
        {"C", UXDateFormatterLongStyle, UXDateFormatterNoStyle, "March 7, 2026"},
        {"C", UXDateFormatterShortStyle, UXDateFormatterNoStyle, "3/7/26"},
        {"C", UXDateFormatterMediumStyle, UXDateFormatterNoStyle, "Mar 7, 2026"},
        {"C", UXDateFormatterFullStyle, UXDateFormatterNoStyle, "Saturday, March 7, 2026"},
        {"C", UXDateFormatterNoStyle, UXDateFormatterShortStyle, "3:45 PM"},
        {"C", UXDateFormatterNoStyle, UXDateFormatterMediumStyle, "3:45:07 PM"},
        {"C", UXDateFormatterLongStyle, UXDateFormatterShortStyle, "March 7, 2026, 3:45 PM"},
        {"de_DE.UTF-8", UXDateFormatterLongStyle, UXDateFormatterNoStyle, "7. M\xc3\xa4rz 2026"},
        {"de_DE.UTF-8", UXDateFormatterShortStyle, UXDateFormatterNoStyle, "07.03.26"},
        {"de_DE.UTF-8", UXDateFormatterMediumStyle, UXDateFormatterNoStyle, "07.03.2026"},
        {"de_DE.UTF-8", UXDateFormatterFullStyle, UXDateFormatterNoStyle, "Samstag, 7. M\xc3\xa4rz 2026"},
        {"de_DE.UTF-8", UXDateFormatterNoStyle, UXDateFormatterShortStyle, "15:45"},
        {"de_DE.UTF-8", UXDateFormatterLongStyle, UXDateFormatterShortStyle, "7. M\xc3\xa4rz 2026, 15:45"},
    };
    for (const auto& c : cases) {
        UXRef<UXString> text = formatter(c.locale, c.date, c.time)->stringForObjectValue(date);
        // Stops before the next line dereferences a missing string.
        ASSERT_TRUE(text) << c.text;
        EXPECT_EQ(text->UTF8String(), c.text);
    }

    // The zone moves the clock, and midnight and noon read 12 in the English forms.
    UXRef<UXDateFormatter> english = formatter("C", UXDateFormatterLongStyle, UXDateFormatterShortStyle);
    // 15:45:07 less 16 hours is 23:45:07 on the day before, so the zone changes the date in the
    // text as well as the clock.
    english->setSecondsFromGMT(-16 * 3600);
    EXPECT_EQ(english->stringFromDate(date)->UTF8String(), "March 6, 2026, 11:45 PM");
    english->setSecondsFromGMT(0);
    EXPECT_EQ(english->stringFromDate(UXDate::dateWithISO8601String("2026-01-01T00:05:00Z"))->UTF8String(),
              "January 1, 2026, 12:05 AM");
    EXPECT_EQ(english->stringFromDate(UXDate::dateWithISO8601String("1999-12-31T12:00:00Z"))->UTF8String(),
              "December 31, 1999, 12:00 PM");
    // Not a date, or beyond the years the system keeps: no text.
    EXPECT_FALSE(english->stringForObjectValue(UXStr("March 7, 2026")));
    EXPECT_FALSE(english->stringFromDate(UXDate::dateWithTimeIntervalSince1970(1e15)));
    // A refused locale must leave the previous one in force, which the next line checks.
    EXPECT_FALSE(english->setLocaleIdentifier("xx_NOWHERE.UTF-8"));
    EXPECT_EQ(english->localeIdentifier(), "C");
}

TEST(UXDateFormatterTest, ReadsItsOwnFormsAndRefusesImpossibleOnes)
{
    // A leap day checks the calendar on the way back. The seconds are zero because the short time
    // style drops them; other seconds would be lost in the text and the comparison below would
    // fail.
    UXRef<UXDate> date = UXDate::dateWithISO8601String("2024-02-29T09:05:00Z");
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
        for (auto dateStyle : {UXDateFormatterShortStyle, UXDateFormatterLongStyle}) {
            UXRef<UXDateFormatter> f = formatter(locale, dateStyle, UXDateFormatterShortStyle);
            UXRef<UXString> text = f->stringFromDate(date);
            UXRef<UXObject> parsed;
            ASSERT_TRUE(f->getObjectValue(&parsed, text, nullptr)) << text->UTF8String();
            auto* back = dynamic_cast<UXDate*>(parsed.get());
            ASSERT_NE(back, nullptr);
            EXPECT_TRUE(back->isEqualToDate(date)) << text->UTF8String() << " read as " << back->ISO8601String();
        }
    }
    // A time alone falls on 2001-01-01, in the formatter's zone.
    UXRef<UXDateFormatter> clock = formatter("de_DE.UTF-8", UXDateFormatterNoStyle, UXDateFormatterShortStyle);
    // The text is read as local time one hour ahead of GMT, so 15:45 becomes 14:45 in the ISO
    // string.
    clock->setSecondsFromGMT(3600);
    EXPECT_EQ(clock->dateFromString(UXStr("15:45"))->ISO8601String(), "2001-01-01T14:45:00Z");

    UXRef<UXDateFormatter> english = formatter("C", UXDateFormatterLongStyle, UXDateFormatterShortStyle);
    UXRef<UXDateFormatter> german = formatter("de_DE.UTF-8", UXDateFormatterLongStyle, UXDateFormatterNoStyle);
    // Each row breaks one thing: a day the month lacks, an abbreviation that is no month name,
    // hour 13 with PM, minute 60, a missing AM or PM, trailing text, an empty string, February 29
    // outside a leap year, a month in the wrong language, a missing year.
    struct Refusal {
        UXDateFormatter* formatter;
        const char* text;
    } refusals[] = {
        {english, "February 30, 2026, 3:45 PM"}, {english, "Febr 3, 2026, 3:45 PM"},
        {english, "March 7, 2026, 13:45 PM"},    {english, "March 7, 2026, 3:60 AM"},
        {english, "March 7, 2026, 3:45"},        {english, "March 7, 2026, 3:45 PM and more"},
        {english, ""},                           {german, "29. Februar 2023"},
        {german, "7. March 2026"},               {german, "7. M\xc3\xa4rz"},
    };
    for (const auto& r : refusals) {
        // Starts as a string so that any write shows: a date or null stored on failure would make
        // the cast below return null.
        UXRef<UXObject> parsed = UXStr("untouched");
        UXRef<UXString> why;
        EXPECT_FALSE(r.formatter->getObjectValue(&parsed, UXStr(r.text), &why)) << r.text;
        EXPECT_TRUE(why && !why->isEmpty()) << r.text;
        EXPECT_NE(dynamic_cast<UXString*>(parsed.get()), nullptr) << r.text; // left alone
    }
    // The same day refused above for 2023 is accepted here, because 2024 is a leap year.
    EXPECT_TRUE(german->dateFromString(UXStr("29. februar 2024"))); // month names in any case
}
