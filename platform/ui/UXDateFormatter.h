#pragma once
// UXDateFormatter: shows dates as text in a date style and a time style, in the conventions of
// a locale and in a time zone, and reads the same forms back.
//
//   style    en (and the C locale)             de                         others
//   short    12/27/26          3:45 PM         27.12.26       15:45       27/12/2026   15:45
//   medium   Dec 27, 2026      3:45:07 PM      27.12.2026     15:45:07    27 Dec 2026  15:45:07
//   long     December 27, 2026                 27. Dezember 2026          27 December 2026
//   full     Sunday, December 27, 2026         Sonntag, 27. Dezember 2026
// Long and full time styles show as medium. With both styles the date comes first, then ", "
// and the time. Month and weekday names come from the locale's LC_TIME data (English for the C
// locale). Reading takes the short and long date styles and the short and medium time styles:
// a day, a month and a year that exist, hours and minutes in range; a time without a date falls
// on 2001-01-01, a date without a time at midnight, in the formatter's time zone.

#include "platform/base/UXDate.h"
#include "platform/ui/UXFormatter.h"

#include <optional>
#include <string>

enum UXDateFormatterStyle : int {
    UXDateFormatterNoStyle = 0,
    UXDateFormatterShortStyle = 1,
    UXDateFormatterMediumStyle = 2,
    UXDateFormatterLongStyle = 3,
    UXDateFormatterFullStyle = 4,
};

class UXDateFormatter : public UXFormatter {
    UX_CLASS(UXDateFormatter, UXFormatter)
public:
    UXDateFormatter() = default;
    // Long date, no time, the user's locale (LC_ALL, LC_TIME or LANG) and time zone.
    bool init() override;

    UXDateFormatterStyle dateStyle() const { return mDateStyle; }
    void setDateStyle(UXDateFormatterStyle style);
    UXDateFormatterStyle timeStyle() const { return mTimeStyle; }
    void setTimeStyle(UXDateFormatterStyle style);
    // A locale name as installed ("de_DE.UTF-8", "C"); an unknown one falls back to C. Answers
    // whether the locale was found.
    const std::string& localeIdentifier() const { return mLocale; }
    bool setLocaleIdentifier(const std::string& identifier);
    // Seconds east of UTC; unset means the machine's zone at each date.
    std::optional<int> secondsFromGMT() const { return mSecondsFromGMT; }
    void setSecondsFromGMT(std::optional<int> seconds) { mSecondsFromGMT = seconds; }

    UXRef<UXString> stringFromDate(const UXDate* date) const;
    UXRef<UXDate> dateFromString(const UXString* text, UXRef<UXString>* error = nullptr) const;

    UXRef<UXString> stringForObjectValue(const UXObject* object) const override;
    bool getObjectValue(UXRef<UXObject>* object, const UXString* string,
                        UXRef<UXString>* errorDescription) const override;

private:
    enum class Language { English, German, Other };
    Language language() const;

    UXDateFormatterStyle mDateStyle = UXDateFormatterLongStyle;
    UXDateFormatterStyle mTimeStyle = UXDateFormatterNoStyle;
    std::string mLocale = "C";
    std::optional<int> mSecondsFromGMT;
};
