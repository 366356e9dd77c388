/*
 * Converts between a count of seconds since the reference date and ISO-8601 text, with calendar
 * arithmetic done on whole days since 1970. Parsing checks each field, forms Unix seconds, then
 * shifts them to the reference date; formatting shifts back and splits the number into days,
 * seconds and microseconds. Dates are not changed after init, so arithmetic returns new objects.
 * Text keeps only microseconds, so a date read back from its own text may not be exactly equal.
 */
#include "platform/base/UXDate.h"

#include "platform/base/UXString.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d)
{
    // Years are counted from March, which puts the leap day at the very end; January and February
    // therefore belong to the year before.
    y -= m <= 2;
    // Division truncates toward zero, so negative years are shifted first to round down. That
    // keeps yoe within 0 to 399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // (153 * m + 2) / 5 is the number of days before month m, with March as 0: April gives 155 / 5
    // = 31.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days, and 719468 is the day number of 1970-01-01 counted from
    // 0000-03-01. For that date era is 4 and doe 135080, so the sum is 584388 + 135080 - 719468 =
    // 0.
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void civilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days before dividing by 365. Day 1460, a February 29, gives 1459 / 365 =
    // 3 and stays in year 3; plain division would give 4.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<int64_t>(yoe) + era * 400 + (m <= 2);
}

unsigned daysInMonth(int64_t y, unsigned m)
{
    static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    // m must be 1 to 12, since it indexes the table.
    return m == 2 && leap ? 29 : kDays[m - 1];
}

UXTimeInterval systemNow()
{
    using namespace std::chrono;
    // system_clock counts from 1970, so the result is moved to the 2001 reference date.
    return duration<double>(system_clock::now().time_since_epoch()).count() - UXTimeIntervalSince1970;
}

// Reads exactly n digits at text[pos].
bool readDigits(std::string_view text, size_t& pos, size_t n, unsigned& out)
{
    // On failure pos stays put, though out may already hold part of a number.
    if (pos + n > text.size())
        return false;
    out = 0;
    for (size_t i = 0; i < n; ++i) {
        char c = text[pos + i];
        if (c < '0' || c > '9')
            return false;
        out = out * 10 + static_cast<unsigned>(c - '0');
    }
    pos += n;
    return true;
}

bool expect(std::string_view text, size_t& pos, char c)
{
    if (pos >= text.size() || text[pos] != c)
        return false;
    ++pos;
    return true;
}

template <class T>
UXRef<UXDate> makeDate(T seconds)
{
    UXRef<UXDate> date = UXRef<UXDate>::adopt(new UXDate());
    date->init(seconds);
    return date;
}

} // namespace

bool UXDate::init()
{
    mSeconds = systemNow();
    return true;
}

bool UXDate::init(UXTimeInterval secondsSinceReferenceDate)
{
    mSeconds = secondsSinceReferenceDate;
    return true;
}

UXRef<UXDate> UXDate::now() { return makeDate(systemNow()); }
UXRef<UXDate> UXDate::dateWithTimeIntervalSinceReferenceDate(UXTimeInterval seconds) { return makeDate(seconds); }
UXRef<UXDate> UXDate::dateWithTimeIntervalSince1970(UXTimeInterval seconds)
{
    return makeDate(seconds - UXTimeIntervalSince1970);
}
UXRef<UXDate> UXDate::dateWithTimeIntervalSinceNow(UXTimeInterval seconds) { return makeDate(systemNow() + seconds); }
// 2000 Gregorian years are five eras: 5 * 146097 * 86400 = 63113904000 seconds on either side of
// 2001-01-01.
UXRef<UXDate> UXDate::distantPast() { return makeDate(-63113904000.0); }
UXRef<UXDate> UXDate::distantFuture() { return makeDate(63113904000.0); }

UXRef<UXDate> UXDate::dateWithISO8601String(std::string_view text)
{
    size_t pos = 0;
    unsigned year, month, day, hour, minute, second;
    if (!readDigits(text, pos, 4, year) || !expect(text, pos, '-') || !readDigits(text, pos, 2, month) ||
        !expect(text, pos, '-') || !readDigits(text, pos, 2, day) || !expect(text, pos, 'T') ||
        !readDigits(text, pos, 2, hour) || !expect(text, pos, ':') || !readDigits(text, pos, 2, minute) ||
        !expect(text, pos, ':') || !readDigits(text, pos, 2, second))
        return {};
    // The order matters: the month is checked before daysInMonth uses it as an index.
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour > 23 || minute > 59 ||
        second > 59)
        return {};
    double fraction = 0;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        double scale = 0.1;
        size_t digits = 0;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            // Later digits are still consumed, so a long fraction is accepted and merely cut
            // short.
            if (digits < 9) // beyond nanoseconds a double cannot tell the difference
                fraction += (text[pos] - '0') * scale;
            scale /= 10;
            ++pos;
            ++digits;
        }
        if (digits == 0)
            return {};
    }
    int offsetSeconds = 0;
    if (pos < text.size() && text[pos] == 'Z') {
        ++pos;
    } else if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        int sign = text[pos] == '-' ? -1 : 1;
        ++pos;
        unsigned offsetHours, offsetMinutes;
        if (!readDigits(text, pos, 2, offsetHours))
            return {};
        if (pos < text.size() && text[pos] == ':')
            ++pos;
        if (!readDigits(text, pos, 2, offsetMinutes) || offsetHours > 23 || offsetMinutes > 59)
            return {};
        // A positive offset means local time is ahead of UTC, so it is subtracted below:
        // 02:00:00+02:00 is 00:00:00Z.
        offsetSeconds = sign * static_cast<int>(offsetHours * 3600 + offsetMinutes * 60);
    } else {
        return {};
    }
    if (pos != text.size())
        return {};
    int64_t days = daysFromCivil(year, month, day);
    // days is a signed 64-bit value, which makes the whole sum signed and lets dates before 1970
    // come out negative.
    double unixSeconds = static_cast<double>(days * 86400 + hour * 3600 + minute * 60 + second - offsetSeconds);
    return makeDate(unixSeconds - UXTimeIntervalSince1970 + fraction);
}

// A null date gives 0, the same answer as an identical time.
UXTimeInterval UXDate::timeIntervalSinceDate(const UXDate* other) const { return other ? mSeconds - other->mSeconds : 0; }

UXTimeInterval UXDate::timeIntervalSinceNow() const { return mSeconds - systemNow(); }

UXRef<UXDate> UXDate::dateByAddingTimeInterval(UXTimeInterval seconds) const { return makeDate(mSeconds + seconds); }

UXComparisonResult UXDate::compare(const UXDate* other) const
{
    // Null sorts before every date.
    if (!other)
        return UXOrderedDescending;
    if (mSeconds < other->mSeconds)
        return UXOrderedAscending;
    if (mSeconds > other->mSeconds)
        return UXOrderedDescending;
    return UXOrderedSame;
}

UXRef<UXDate> UXDate::earlierDate(const UXDate* other) const
{
    // Returns this date on a tie or when other is null.
    return UXRef<UXDate>(const_cast<UXDate*>(other && compare(other) == UXOrderedDescending ? other : this));
}

UXRef<UXDate> UXDate::laterDate(const UXDate* other) const
{
    return UXRef<UXDate>(const_cast<UXDate*>(other && compare(other) == UXOrderedAscending ? other : this));
}

std::string UXDate::ISO8601String() const
{
    if (!std::isfinite(mSeconds))
        return {};
    double unixSeconds = mSeconds + UXTimeIntervalSince1970;
    // Work in whole microseconds so that rounding carries into the seconds correctly.
    double micros = std::round(unixSeconds * 1e6);
    // Keeps the value within int64_t, whose limit is about 9.22e18; converting a larger double
    // would be undefined.
    if (std::fabs(micros) > 9.0e18)
        return {};
    int64_t total = static_cast<int64_t>(micros);
    // Rounds down so the fraction is not negative. For -0.25 Unix seconds, total is -250000,
    // seconds is -1 and fraction is 750000. The days below round the same way, to -1, giving
    // 1969-12-31T23:59:59.75Z.
    int64_t seconds = total >= 0 ? total / 1000000 : -((-total + 999999) / 1000000);
    int64_t fraction = total - seconds * 1000000;
    int64_t days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
    int64_t secondOfDay = seconds - days * 86400;
    int64_t year;
    unsigned month, day;
    civilFromDays(days, year, month, day);
    if (year < 0 || year > 9999)
        return {};
    char buffer[48];
    int n = std::snprintf(buffer, sizeof buffer, "%04lld-%02u-%02uT%02lld:%02lld:%02lld", static_cast<long long>(year),
                          month, day, static_cast<long long>(secondOfDay / 3600),
                          static_cast<long long>(secondOfDay / 60 % 60), static_cast<long long>(secondOfDay % 60));
    std::string text(buffer, static_cast<size_t>(n));
    if (fraction) {
        // Six digits of microseconds (the fraction lies in 0 ..< 1000000), trailing zeros dropped.
        std::string part(6, '0');
        // Fills from the right so leading zeros survive: 50 microseconds become "000050", then
        // "00005".
        for (int64_t rest = fraction, i = 5; i >= 0; --i, rest /= 10)
            part[static_cast<size_t>(i)] = static_cast<char>('0' + rest % 10);
        while (!part.empty() && part.back() == '0')
            part.pop_back();
        text += "." + part;
    }
    return text + "Z";
}

bool UXDate::isEqual(const UXObject* other) const { return isEqualToDate(dynamic_cast<const UXDate*>(other)); }

bool UXDate::isEqualToDate(const UXDate* other) const { return other && other->mSeconds == mSeconds; }

// 0.0 and -0.0 compare equal, so both are hashed as 0.0.
size_t UXDate::hash() const { return std::hash<double>()(mSeconds == 0 ? 0.0 : mSeconds); }

UXRef<UXString> UXDate::description() const
{
    std::string text = ISO8601String();
    // Times with no ISO text, such as infinity, show their raw seconds.
    if (text.empty())
        return UXString::stringWithFormat("<UXDate %g>", mSeconds);
    return UXStr(text);
}
