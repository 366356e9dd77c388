/*
 * Checks dates held as seconds from the start of 2001 in UTC, and their ISO 8601 text. Formatting
 * and parsing are tested against the same table, so the two must agree with each other as well as
 * with the expected text. The remaining tests cover offsets, refused text, comparison and
 * arithmetic.
 */
#include "platform/base/UXDate.h"

#include "platform/base/UXString.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

namespace {

TEST(UXDateTests, ISO8601TextInBothDirections)
{
    // January and February 2001 have 59 days, so 59 days less a second is the last second of
    // February. The leap day is 1,154 days in: three years of 365 days, then 31 and 28.
    struct Case {
        double seconds;
        const char* text;
    } cases[] = {
        {0, "2001-01-01T00:00:00Z"},
        {-UXTimeIntervalSince1970, "1970-01-01T00:00:00Z"},
        {-1, "2000-12-31T23:59:59Z"},
        {-0.25, "2000-12-31T23:59:59.75Z"},
        {0.5, "2001-01-01T00:00:00.5Z"},
        {0.000001, "2001-01-01T00:00:00.000001Z"},
        {86400.0 * 59 - 1, "2001-02-28T23:59:59Z"},
        {99705600.0, "2004-02-29T00:00:00Z"}, // a leap day
        {817949520.0, "2026-12-03T00:12:00Z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        UXRef<UXDate> date = UXDate::dateWithTimeIntervalSinceReferenceDate(c.seconds);
        EXPECT_EQ(date->ISO8601String(), c.text);
        UXRef<UXDate> parsed = UXDate::dateWithISO8601String(c.text);
        ASSERT_TRUE(parsed);
        // Parsing has to give back the seconds almost to the last bit, so fractions can't be
        // dropped or rounded coarsely.
        EXPECT_DOUBLE_EQ(parsed->timeIntervalSinceReferenceDate(), c.seconds);
    }
    // Leading zeros of the microseconds stay, trailing ones go; before the epoch the fraction
    // counts up from the earlier second.
    EXPECT_EQ(UXDate::dateWithTimeIntervalSinceReferenceDate(-0.00125)->ISO8601String(), "2000-12-31T23:59:59.99875Z");
    EXPECT_EQ(UXDate::dateWithTimeIntervalSinceReferenceDate(1.00002)->ISO8601String(), "2001-01-01T00:00:01.00002Z");
    // A fraction that rounds up carries into the seconds.
    EXPECT_EQ(UXDate::dateWithTimeIntervalSinceReferenceDate(59.9999996)->ISO8601String(), "2001-01-01T00:01:00Z");
    // Not a number has no date, so the text is empty.
    EXPECT_EQ(UXDate::dateWithTimeIntervalSinceReferenceDate(NAN)->ISO8601String(), "");
}

TEST(UXDateTests, OffsetsAreAppliedAndImpossibleTextRejected)
{
    UXRef<UXDate> utc = UXDate::dateWithISO8601String("2001-01-01T12:00:00Z");
    // The offset is subtracted to reach UTC: 14:30 less 2:30 is 12:00, and 07:00 less minus 5:00
    // is 12:00 as well. The colon in the offset is optional.
    for (const char* same : {"2001-01-01T14:30:00+02:30", "2001-01-01T14:30:00+0230", "2001-01-01T07:00:00-05:00"}) {
        SCOPED_TRACE(same);
        UXRef<UXDate> date = UXDate::dateWithISO8601String(same);
        ASSERT_TRUE(date);
        EXPECT_TRUE(date->isEqual(utc));
    }
    // Each entry breaks one rule: a missing time or zone, a field out of range, a day the month
    // doesn't have, a fraction without digits, trailing text, a one-digit field or a blank for the
    // T. Hour 24 and second 60 are refused too.
    for (const char* bad : {"", "2001-01-01", "2001-01-01T12:00:00", "2001-13-01T00:00:00Z", "2001-02-29T00:00:00Z",
                            "2001-04-31T00:00:00Z", "2001-01-01T24:00:00Z", "2001-01-01T00:60:00Z",
                            "2001-01-01T00:00:60Z", "2001-01-01T00:00:00.Z", "2001-01-01T00:00:00Zjunk",
                            "2001-1-01T00:00:00Z", "2001-01-01T00:00:00+2:00", "2001-01-01 00:00:00Z"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(UXDate::dateWithISO8601String(bad));
    }
}

TEST(UXDateTests, NowComparisonAndArithmetic)
{
    double expected = static_cast<double>(std::time(nullptr)) - UXTimeIntervalSince1970;
    // std::time drops the fraction and the clock moves on between the two calls, so an exact match
    // can't be expected.
    EXPECT_NEAR(UXDate::now()->timeIntervalSinceReferenceDate(), expected, 2.0);
    // Counting from 1970 differs from the internal count by a constant, so adding 10 to that
    // constant gives 10.
    UXRef<UXDate> a = UXDate::dateWithTimeIntervalSince1970(UXTimeIntervalSince1970 + 10);
    EXPECT_DOUBLE_EQ(a->timeIntervalSinceReferenceDate(), 10);
    UXRef<UXDate> b = a->dateByAddingTimeInterval(0.5);
    EXPECT_EQ(a->compare(b), UXOrderedAscending);
    EXPECT_EQ(b->compare(a), UXOrderedDescending);
    EXPECT_EQ(a->compare(UXDate::dateWithTimeIntervalSinceReferenceDate(10)), UXOrderedSame);
    EXPECT_DOUBLE_EQ(b->timeIntervalSinceDate(a), 0.5);
    // Both answer one of the two objects themselves, hence the pointer comparison.
    EXPECT_EQ(a->earlierDate(b).get(), a.get());
    EXPECT_EQ(a->laterDate(b).get(), b.get());
    EXPECT_EQ(UXDate::distantPast()->compare(UXDate::now()), UXOrderedAscending);
    // The far dates are ordinary values that still fit four-digit years, so they format like the
    // others.
    EXPECT_EQ(UXDate::distantFuture()->ISO8601String(), "4001-01-01T00:00:00Z");
    EXPECT_EQ(UXDate::distantPast()->ISO8601String(), "0001-01-01T00:00:00Z");
    EXPECT_TRUE(a->isEqual(UXDate::dateWithTimeIntervalSinceReferenceDate(10)));
    // Equal dates must hash alike to work as keys.
    EXPECT_EQ(a->hash(), UXDate::dateWithTimeIntervalSinceReferenceDate(10)->hash());
    EXPECT_FALSE(a->isEqual(b));
}

} // namespace
