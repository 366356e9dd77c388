/*
 * Turns dates into text and text back into dates, by a date style, a time style and a locale.
 * Formatting shifts the moment by the offset from UTC, splits it into calendar fields and lays
 * them out in one of three patterns: English, German or other. Parsing cuts the text into runs of
 * digits and letters, takes them in the order of the same patterns, checks each field and takes
 * the offset off again. The month and weekday names come from the system's locale data, while the
 * order of the fields is fixed here. The formatter-interface methods at the end wrap these two.
 */
#include "platform/ui/UXDateFormatter.h"

#include <langinfo.h>
#include <locale.h>
#include <time.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

// The names of a locale's months and weekdays, read once per formatting call.
struct Names {
    std::string months[12];
    std::string shortMonths[12];
    std::string weekdays[7];
};

Names namesFor(const std::string& identifier)
{
    // An identifier the system doesn't know falls back to the C locale's names; if even that can't
    // be opened, the names stay empty. They are copied into strings, so they outlive freelocale.
    Names names;
    locale_t loc = newlocale(LC_TIME_MASK, identifier.c_str(), static_cast<locale_t>(0));
    if (!loc)
        loc = newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(0));
    for (int i = 0; i < 12; ++i) {
        names.months[i] = loc ? nl_langinfo_l(MON_1 + i, loc) : "";
        names.shortMonths[i] = loc ? nl_langinfo_l(ABMON_1 + i, loc) : "";
    }
    for (int i = 0; i < 7; ++i)
        names.weekdays[i] = loc ? nl_langinfo_l(DAY_1 + i, loc) : "";
    if (loc)
        freelocale(loc);
    return names;
}

// Days from 1970-01-01 of a civil date, and back (proleptic Gregorian).
int64_t daysFromCivil(int64_t y, int m, int d)
{
    // Counts years from March, so that a leap day is the last day of its year; January and
    // February belong to the year before. The era is a block of 400 years, or 146097 days. For
    // 1970-01-01 y becomes 1969, era 4, yoe 369, doy 306 and doe 135080, and 4 * 146097 + 135080 -
    // 719468 is 0.
    y -= m <= 2;
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    int64_t yoe = y - era * 400;
    int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civilFromDays(int64_t z, int64_t* y, int* m, int* d)
{
    z += 719468;
    // The adjustment before the division makes it round down for negative days, so doe stays
    // within 0 to 146096.
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // mp counts months from March: 0 is March, 10 is January. Day 0 gives doy 306 and mp 10, hence
    // 1 January, and the year goes up by one for January and February.
    int64_t mp = (5 * doy + 2) / 153;
    *d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    *m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    *y = yoe + era * 400 + (*m <= 2);
}

// Needs m from 1 to 12, as it indexes the table with m - 1.
int daysInMonth(int64_t y, int m)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : days[m - 1];
}

// The machine's offset from UTC at a moment.
int localOffset(double unixSeconds)
{
    time_t t = static_cast<time_t>(std::floor(unixSeconds));
    struct tm local {};
    if (!localtime_r(&t, &local))
        return 0;
    // Seconds east of UTC, so local time is UTC plus this value.
    return static_cast<int>(local.tm_gmtoff);
}

std::string twoDigits(int v)
{
    std::string s = std::to_string(v);
    return s.size() < 2 ? "0" + s : s;
}

std::string lower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Splits text into runs of digits and runs of letters (anything else separates them);
// UTF-8 letters of month names stay inside their word.
std::vector<std::string> tokens(std::string_view text)
{
    std::vector<std::string> out;
    std::string current;
    int kind = 0; // 1 digits, 2 letters
    for (char ch : text) {
        unsigned char c = static_cast<unsigned char>(ch);
        // A change of kind ends a run even without a separator: "3/5/24" gives 3, 5, 24, and
        // "10:05pm" gives 10, 05, pm. Bytes from 0x80 up count as letters, which keeps a name such
        // as "März" whole.
        int k = std::isdigit(c) ? 1 : (std::isalpha(c) || c >= 0x80) ? 2 : 0;
        if (k != kind && !current.empty()) {
            out.push_back(current);
            current.clear();
        }
        kind = k;
        if (k)
            current += ch;
    }
    if (!current.empty())
        out.push_back(current);
    return out;
}

bool allDigits(const std::string& s, size_t maxLength)
{
    // The length limit also keeps the later atoi calls within the range of int.
    return !s.empty() && s.size() <= maxLength && s.find_first_not_of("0123456789") == std::string::npos;
}

} // namespace

bool UXDateFormatter::init()
{
    // The usual POSIX order of precedence: the first variable that is set and not empty decides,
    // even if its locale turns out to be unknown and "C" is taken.
    for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) {
            setLocaleIdentifier(value);
            break;
        }
    }
    return true;
}

void UXDateFormatter::setDateStyle(UXDateFormatterStyle style)
{
    // A value outside the styles is ignored and the earlier style stays.
    if (style >= UXDateFormatterNoStyle && style <= UXDateFormatterFullStyle)
        mDateStyle = style;
}

void UXDateFormatter::setTimeStyle(UXDateFormatterStyle style)
{
    if (style >= UXDateFormatterNoStyle && style <= UXDateFormatterFullStyle)
        mTimeStyle = style;
}

bool UXDateFormatter::setLocaleIdentifier(const std::string& identifier)
{
    // The locale is opened only to learn whether the system has it; on failure the formatter
    // switches to "C" rather than keeping its former locale.
    locale_t loc = newlocale(LC_TIME_MASK, identifier.c_str(), static_cast<locale_t>(0));
    if (!loc) {
        mLocale = "C";
        return false;
    }
    freelocale(loc);
    mLocale = identifier;
    return true;
}

UXDateFormatter::Language UXDateFormatter::language() const
{
    // Only the start of the identifier counts, so "en_US" and "en_GB" both get the month-first
    // pattern.
    if (mLocale == "C" || mLocale == "POSIX" || mLocale.rfind("C.", 0) == 0 || mLocale.rfind("en", 0) == 0)
        return Language::English;
    if (mLocale.rfind("de", 0) == 0)
        return Language::German;
    return Language::Other;
}

// Answers null for a null date, a time that isn't finite or one outside the supported years. These
// checks come before the conversions to integers, which such values could overflow.
UXRef<UXString> UXDateFormatter::stringFromDate(const UXDate* date) const
{
    if (!date)
        return {};
    double unix = date->timeIntervalSince1970();
    // Years 1…9999 only, as the rest of the system keeps them.
    if (!std::isfinite(unix) || unix < -62135596800.0 || unix > 253402300799.0)
        return {};
    int offset = mSecondsFromGMT ? *mSecondsFromGMT : localOffset(unix);
    // Rounds down here and for the days, so moments before 1970 land on the right day: local -1
    // gives day -1 and second 86399, which is 1969-12-31 23:59:59.
    double local = std::floor(unix) + offset;
    int64_t days = static_cast<int64_t>(std::floor(local / 86400));
    int64_t secondsOfDay = static_cast<int64_t>(local - double(days) * 86400);
    int64_t year;
    int month, day;
    civilFromDays(days, &year, &month, &day);
    // Day 0 gives 4, Thursday. Adding 7 lifts the negative remainder of earlier days: day -1 gives
    // 3, Wednesday.
    int weekday = static_cast<int>(((days % 7) + 7 + 4) % 7); // 1970-01-01 was a Thursday (0 = Sunday)
    int hour = static_cast<int>(secondsOfDay / 3600), minute = static_cast<int>(secondsOfDay / 60 % 60),
        second = static_cast<int>(secondsOfDay % 60);

    Names names = namesFor(mLocale);
    Language lang = language();
    std::string y = std::to_string(year), d = std::to_string(day);
    std::string dateText;
    switch (mDateStyle) {
    case UXDateFormatterNoStyle: break;
    case UXDateFormatterShortStyle:
        // 5 March 2024 reads "3/5/24" in English, "05.03.24" in German and "05/03/2024" otherwise.
        dateText = lang == Language::English  ? std::to_string(month) + "/" + d + "/" + twoDigits(int(year % 100))
                   : lang == Language::German ? twoDigits(day) + "." + twoDigits(month) + "." + twoDigits(int(year % 100))
                                              : twoDigits(day) + "/" + twoDigits(month) + "/" + y;
        break;
    case UXDateFormatterMediumStyle:
        dateText = lang == Language::English  ? names.shortMonths[month - 1] + " " + d + ", " + y
                   : lang == Language::German ? twoDigits(day) + "." + twoDigits(month) + "." + y
                                              : d + " " + names.shortMonths[month - 1] + " " + y;
        break;
    case UXDateFormatterLongStyle:
    case UXDateFormatterFullStyle:
        dateText = lang == Language::English  ? names.months[month - 1] + " " + d + ", " + y
                   : lang == Language::German ? d + ". " + names.months[month - 1] + " " + y
                                              : d + " " + names.months[month - 1] + " " + y;
        // Only the full style puts the weekday in front, as in "Tuesday, March 5, 2024".
        if (mDateStyle == UXDateFormatterFullStyle)
            dateText = names.weekdays[weekday] + ", " + dateText;
        break;
    }
    std::string timeText;
    if (mTimeStyle != UXDateFormatterNoStyle) {
        // Medium, long and full times look the same here; only the short one leaves out the
        // seconds.
        bool seconds = mTimeStyle != UXDateFormatterShortStyle;
        if (lang == Language::English) {
            // On the 12-hour clock hours 0 and 12 both show as 12, and 13 shows as 1.
            int h12 = hour % 12 == 0 ? 12 : hour % 12;
            timeText = std::to_string(h12) + ":" + twoDigits(minute) + (seconds ? ":" + twoDigits(second) : "") +
                       (hour < 12 ? " AM" : " PM");
        } else {
            timeText = twoDigits(hour) + ":" + twoDigits(minute) + (seconds ? ":" + twoDigits(second) : "");
        }
    }
    // The comma appears only between two parts; with both styles off the result is an empty
    // string, not null.
    if (!dateText.empty() && !timeText.empty())
        return UXStr(dateText + ", " + timeText);
    return UXStr(dateText + timeText);
}

UXRef<UXDate> UXDateFormatter::dateFromString(const UXString* text, UXRef<UXString>* error) const
{
    // Every failure goes through here: it answers a null date and gives the reason if the caller
    // asked for one. On success *error is left untouched.
    auto refuse = [&](const char* why) {
        if (error)
            *error = UXStr(why);
        return UXRef<UXDate>();
    };
    if (!text)
        return refuse("There is no text.");
    // Only short and long dates and short and medium times can be read back.
    if (mDateStyle == UXDateFormatterMediumStyle || mDateStyle == UXDateFormatterFullStyle ||
        mTimeStyle >= UXDateFormatterLongStyle)
        return refuse("Dates in this style cannot be read.");
    if (mDateStyle == UXDateFormatterNoStyle && mTimeStyle == UXDateFormatterNoStyle)
        return refuse("The formatter has no style.");
    std::vector<std::string> parts = tokens(text->view());
    Language lang = language();
    // The number of parts used so far; the time starts after the date's three, or at 0 when there
    // is no date.
    size_t next = 0;
    // With a time style alone, the time falls on 1 January 2001.
    int64_t year = 2001;
    int month = 1, day = 1;
    if (mDateStyle != UXDateFormatterNoStyle) {
        Names names = namesFor(mLocale);
        std::string dayText, monthText, yearText;
        if (mDateStyle == UXDateFormatterShortStyle) {
            if (parts.size() < 3)
                return refuse("The date is incomplete.");
            if (lang == Language::English)
                monthText = parts[0], dayText = parts[1];
            else
                dayText = parts[0], monthText = parts[1];
            yearText = parts[2];
            if (!allDigits(monthText, 2))
                return refuse("The month is not a number.");
            month = std::atoi(monthText.c_str());
        } else {
            if (parts.size() < 3)
                return refuse("The date is incomplete.");
            std::string name = lang == Language::English ? parts[0] : parts[1];
            dayText = lang == Language::English ? parts[1] : parts[0];
            yearText = parts[2];
            // 0 means no match. Names are compared in lower case with the full names of the
            // formatter's locale, so abbreviations are refused.
            month = 0;
            for (int i = 0; i < 12; ++i)
                if (lower(names.months[i]) == lower(name))
                    month = i + 1;
            if (!month)
                return refuse("The month is not a month's name.");
        }
        if (!allDigits(dayText, 2) || !allDigits(yearText, 4))
            return refuse("The day or the year is not a number.");
        day = std::atoi(dayText.c_str());
        year = std::atoi(yearText.c_str());
        // In the short style one or two digits mean this century: "24" is 2024, while "1999" stays
        // as written. In the long style "24" is the year 24.
        if (mDateStyle == UXDateFormatterShortStyle && yearText.size() <= 2)
            year += 2000;
        // The month is checked first because daysInMonth relies on it. 29 February passes only in
        // leap years.
        if (month < 1 || month > 12 || year < 1 || day < 1 || day > daysInMonth(year, month))
            return refuse("There is no such day.");
        next = 3;
    }
    int hour = 0, minute = 0, second = 0;
    if (mTimeStyle != UXDateFormatterNoStyle) {
        bool seconds = mTimeStyle == UXDateFormatterMediumStyle;
        size_t needed = seconds ? 3 : 2;
        if (parts.size() < next + needed)
            return refuse("The time is incomplete.");
        for (size_t i = 0; i < needed; ++i)
            if (!allDigits(parts[next + i], 2))
                return refuse("The time is not made of numbers.");
        hour = std::atoi(parts[next].c_str());
        minute = std::atoi(parts[next + 1].c_str());
        second = seconds ? std::atoi(parts[next + 2].c_str()) : 0;
        next += needed;
        if (lang == Language::English) {
            // English times need their AM or PM. It is a part of its own, so the count is checked
            // again before reading it.
            if (parts.size() <= next)
                return refuse("The time has no AM or PM.");
            std::string half = lower(parts[next++]);
            if ((half != "am" && half != "pm") || hour < 1 || hour > 12)
                return refuse("The hour is not one of 1 to 12 AM or PM.");
            // 12 AM becomes 0, 12 PM stays 12 and 3 PM becomes 15.
            hour = hour % 12 + (half == "pm" ? 12 : 0);
        }
        if (hour > 23 || minute > 59 || second > 59)
            return refuse("There is no such time.");
    }
    // Leftover digits or letters refuse the text; trailing punctuation and spaces pass, since
    // tokens() drops them.
    if (next != parts.size())
        return refuse("The text goes on after the date.");
    double local = double(daysFromCivil(year, month, day)) * 86400 + hour * 3600 + minute * 60 + second;
    int offset = mSecondsFromGMT ? *mSecondsFromGMT : localOffset(local);
    // Takes off the offset that stringFromDate adds: 01:00 on 1 January 2001 at a fixed offset of
    // 3600 gives 978307200, midnight UTC.
    return UXDate::dateWithTimeIntervalSince1970(local - offset);
}

UXRef<UXString> UXDateFormatter::stringForObjectValue(const UXObject* object) const
{
    // An object that isn't a date becomes null in the cast, and so gives a null string.
    return stringFromDate(dynamic_cast<const UXDate*>(object));
}

bool UXDateFormatter::getObjectValue(UXRef<UXObject>* object, const UXString* string,
                                     UXRef<UXString>* errorDescription) const
{
    UXRef<UXDate> date = dateFromString(string, errorDescription);
    if (!date)
        return false;
    // Callers may pass null to check the text only; *object changes only on success.
    if (object)
        *object = date;
    return true;
}
