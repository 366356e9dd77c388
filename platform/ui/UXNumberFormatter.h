#pragma once
// UXNumberFormatter: numbers as text in a locale's conventions, and text back to numbers.
//
// Formatting rounds the number's shortest decimal form (what 0.15 reads as, not its binary
// approximation) to at most maximumFractionDigits with the rounding mode (half to even by
// default), drops trailing zeros down to minimumFractionDigits, groups the integer digits when
// usesGroupingSeparator is on, and wraps the text in the positive or negative prefix and suffix.
// A value that rounds to zero prints without the negative affixes. NaN prints "NaN", infinities
// "∞" inside the affixes.
//
// Parsing reads the whole text or fails:
// - spaces around the text, and between the affixes and the number, are ignored;
// - the prefix and the suffix may each be present or absent (compared without their spaces), so
//   "440 Hz", "440Hz" and "440" all read 440 for the suffix " Hz";
// - a negative number starts with the negative prefix or '-', a '+' may start a positive one;
// - grouping separators are accepted only when the formatter groups, and only between digits at
//   the locale's group boundaries ("1,234,567", not "12,34");
// - one decimal separator of the locale, digits on at least one side of it;
// - no exponents, no "NaN" or "∞": the decimal style never writes them, so a text holding one was
//   not meant as a number;
// - the value (before any rounding) must lie within minimum and maximum when they are set.
// Parsed numbers are doubles.

#include "platform/base/UXLocale.h"
#include "platform/base/UXNumber.h"
#include "platform/base/UXRef.h"
#include "platform/base/UXString.h"
#include "platform/ui/UXFormatter.h"

#include <string>
#include <string_view>

// Error descriptions of getObjectValue; %@ is the limit in the formatter's own text.
inline constexpr const char* kUXNumberFormatterInvalidNumberError = "Invalid number";
inline constexpr const char* kUXNumberFormatterBelowMinimumError = "The value must be at least %@";
inline constexpr const char* kUXNumberFormatterAboveMaximumError = "The value must be at most %@";

class UXNumberFormatter : public UXFormatter {
    UX_CLASS(UXNumberFormatter, UXFormatter)
public:
    enum class Style {
        None,    // whole numbers, no grouping
        Decimal, // up to 3 fraction digits, grouped
        Percent, // the number times 100, whole, grouped, with a "%" suffix
    };
    enum class RoundingMode {
        Ceiling,  // toward +∞
        Floor,    // toward -∞
        Down,     // toward zero
        Up,       // away from zero
        HalfEven, // to nearest, ties to the even digit
        HalfDown, // to nearest, ties toward zero
        HalfUp,   // to nearest, ties away from zero
    };
    // Fraction digits beyond this are not kept (the smallest double has 324 decimal places).
    static constexpr int kMaximumFractionDigitsLimit = 340;

    UXNumberFormatter() = default;
    // A formatter of style None in the current locale (UXLocale::current()).
    bool init() override;

    // Setting the style resets the fraction digits, grouping, multiplier and affixes to its defaults.
    Style numberStyle() const { return mStyle; }
    void setNumberStyle(Style style);

    const UXLocale& locale() const { return mLocale; }
    void setLocale(const UXLocale& locale) { mLocale = locale; }

    int minimumFractionDigits() const { return mMinimumFractionDigits; }
    int maximumFractionDigits() const { return mMaximumFractionDigits; }
    // Each clamps to 0…kMaximumFractionDigitsLimit and moves the other limit along when they cross.
    void setMinimumFractionDigits(int digits);
    void setMaximumFractionDigits(int digits);

    RoundingMode roundingMode() const { return mRoundingMode; }
    void setRoundingMode(RoundingMode mode) { mRoundingMode = mode; }

    // Grouping needs the locale to have a grouping separator as well.
    bool usesGroupingSeparator() const { return mUsesGroupingSeparator; }
    void setUsesGroupingSeparator(bool uses) { mUsesGroupingSeparator = uses; }

    // Affixes; null reads as empty. Defaults: prefixes "" and "-", suffixes "".
    UXString* positivePrefix() const { return mPositivePrefix.get(); }
    UXString* positiveSuffix() const { return mPositiveSuffix.get(); }
    UXString* negativePrefix() const { return mNegativePrefix.get(); }
    UXString* negativeSuffix() const { return mNegativeSuffix.get(); }
    void setPositivePrefix(UXString* text) { mPositivePrefix = orEmpty(text); }
    void setPositiveSuffix(UXString* text) { mPositiveSuffix = orEmpty(text); }
    void setNegativePrefix(UXString* text) { mNegativePrefix = orEmpty(text); }
    void setNegativeSuffix(UXString* text) { mNegativeSuffix = orEmpty(text); }

    // Limits of parsed values; null for none. They do not affect formatting.
    UXNumber* minimum() const { return mMinimum.get(); }
    UXNumber* maximum() const { return mMaximum.get(); }
    void setMinimum(UXNumber* number) { mMinimum = number; }
    void setMaximum(UXNumber* number) { mMaximum = number; }

    // The number's text; null for a null number.
    UXRef<UXString> stringFromNumber(const UXNumber* number) const;
    std::string stringFromDouble(double value) const;
    // The number a whole text stands for; null when it stands for none or lies out of range.
    UXRef<UXNumber> numberFromString(const UXString* string) const;

    UXRef<UXString> stringForObjectValue(const UXObject* object) const override;
    bool getObjectValue(UXRef<UXObject>* object, const UXString* string,
                        UXRef<UXString>* errorDescription) const override;

private:
    enum class ParseResult { Ok, Invalid, BelowMinimum, AboveMaximum };
    ParseResult parse(std::string_view text, double& value) const;
    // Formats a non-negative magnitude given as decimal digits with the decimal point after
    // pointPosition of them (which may lie outside the digits).
    std::string formatDigits(std::string digits, int pointPosition, bool negative) const;
    std::string groupIntegerDigits(const std::string& digits) const;
    bool readIntegerDigits(std::string_view text, size_t& pos, std::string& digits) const;
    int multiplier() const { return mStyle == Style::Percent ? 100 : 1; }
    static UXRef<UXString> orEmpty(UXString* text) { return text ? UXRef<UXString>(text) : UXStr(""); }

    Style mStyle = Style::None;
    UXLocale mLocale;
    int mMinimumFractionDigits = 0;
    int mMaximumFractionDigits = 0;
    RoundingMode mRoundingMode = RoundingMode::HalfEven;
    bool mUsesGroupingSeparator = false;
    UXRef<UXString> mPositivePrefix;
    UXRef<UXString> mPositiveSuffix;
    UXRef<UXString> mNegativePrefix;
    UXRef<UXString> mNegativeSuffix;
    UXRef<UXNumber> mMinimum;
    UXRef<UXNumber> mMaximum;
};
