/*
 * Turns numbers into text and text into numbers by working on strings of decimal digits, so
 * rounding never sees binary error. Doubles and integers are both reduced to digits, a decimal
 * point position and a sign, which formatDigits rounds, pads, groups and wraps in affixes. In the
 * other direction, parse strips the affixes and sign, checks the digits and their grouping,
 * rebuilds a plain number for std::from_chars and tests the limits last. The percent factor is
 * applied by moving the decimal point in both directions, and the style alone decides it.
 */
#include "platform/ui/UXNumberFormatter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Only these four ASCII characters count as space; a no-break space in the text or in an affix is
// not trimmed.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The result is a view into the caller's text, so it must not outlive that text.
std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string_view affix(const UXString* text)
{
    return text ? trimmed(text->view()) : std::string_view();
}

// An empty string counts as all zeros. formatDigits relies on this when nothing follows the
// rounding digit and when there is no fraction.
bool allZeros(const std::string& digits)
{
    return std::all_of(digits.begin(), digits.end(), [](char c) { return c == '0'; });
}

} // namespace

bool UXNumberFormatter::init()
{
    // The locale comes first, then the style, which gives the affixes their first values.
    mLocale = UXLocale::current();
    setNumberStyle(Style::None);
    return true;
}

void UXNumberFormatter::setNumberStyle(Style style)
{
    // The rounding mode, locale, minimum and maximum survive a style change. Custom affixes and
    // fraction limits do not, so set those after the style.
    mStyle = style;
    mMinimumFractionDigits = 0;
    mMaximumFractionDigits = style == Style::Decimal ? 3 : 0;
    mUsesGroupingSeparator = style != Style::None;
    mPositivePrefix = UXStr("");
    mNegativePrefix = UXStr("-");
    mPositiveSuffix = UXStr(style == Style::Percent ? "%" : "");
    mNegativeSuffix = UXStr(style == Style::Percent ? "%" : "");
}

void UXNumberFormatter::setMinimumFractionDigits(int digits)
{
    mMinimumFractionDigits = std::clamp(digits, 0, kMaximumFractionDigitsLimit);
    // Raises the maximum when needed: a minimum of 5 with a maximum of 3 leaves both at 5.
    mMaximumFractionDigits = std::max(mMaximumFractionDigits, mMinimumFractionDigits);
}

void UXNumberFormatter::setMaximumFractionDigits(int digits)
{
    mMaximumFractionDigits = std::clamp(digits, 0, kMaximumFractionDigitsLimit);
    // Lowers the minimum when needed: a maximum of 0 with a minimum of 2 leaves both at 0.
    mMinimumFractionDigits = std::min(mMinimumFractionDigits, mMaximumFractionDigits);
}

// ---- Formatting

std::string UXNumberFormatter::groupIntegerDigits(const std::string& digits) const
{
    const std::vector<int>& sizes = mLocale.groupSizes();
    // Each size must be positive, because a size of 0 would leave end unchanged and the loop below
    // would never finish.
    const bool grouping = mUsesGroupingSeparator && mLocale.groups() &&
                          std::all_of(sizes.begin(), sizes.end(), [](int size) { return size > 0; });
    if (!grouping)
        return digits;
    std::vector<std::string> groups; // right to left
    size_t end = digits.size();
    for (size_t index = 0; end > 0; ++index) {
        // The last size repeats for all further groups: with sizes 3 and 2, 1234567 is cut into
        // 567, 34 and 12 and joined as "12,34,567".
        const size_t size = static_cast<size_t>(sizes[std::min(index, sizes.size() - 1)]);
        const size_t start = end > size ? end - size : 0;
        groups.push_back(digits.substr(start, end - start));
        end = start;
    }
    std::string out;
    for (size_t i = groups.size(); i-- > 0;) {
        out += groups[i];
        if (i > 0)
            out += mLocale.groupingSeparator();
    }
    return out;
}

std::string UXNumberFormatter::formatDigits(std::string digits, int pointPosition, bool negative) const
{
    // Each leading zero removed moves the point one place left, so the value stays the same and
    // digits[0] becomes the first significant digit.
    while (digits.size() > 1 && digits[0] == '0') {
        digits.erase(0, 1);
        --pointPosition;
    }
    if (digits.empty() || allZeros(digits)) {
        digits = "0";
        pointPosition = 1;
    }

    // Round to the last fraction digit kept.
    const long long keep = static_cast<long long>(pointPosition) + mMaximumFractionDigits;
    // keep is the number of leading digits that survive. For 0.125 with two fraction digits,
    // digits is "125", the point position 0 and keep 2: first is '5', rest is empty and kept is
    // "12". That is a tie with an even last digit, so HalfEven gives 0.12 and HalfUp gives 0.13.
    if (keep < static_cast<long long>(digits.size())) {
        // With a negative keep, the value is under a tenth of the last kept place, so the rounding
        // digit is an implied 0 and no half mode can round it up.
        const char first = keep >= 0 ? digits[static_cast<size_t>(keep)] : '0';
        const std::string rest = keep >= 0 ? digits.substr(static_cast<size_t>(keep) + 1) : digits;
        const bool restNonZero = !allZeros(rest);
        const bool anyDiscarded = first != '0' || restNonZero;
        std::string kept = keep > 0 ? digits.substr(0, static_cast<size_t>(keep)) : std::string();
        const bool lastKeptOdd = !kept.empty() && (kept.back() - '0') % 2 == 1;
        const bool above = first > '5' || (first == '5' && restNonZero);
        const bool tie = first == '5' && !restNonZero;
        bool away = false;
        // The digits carry no sign, so away means a larger magnitude. Ceiling therefore grows only
        // positive numbers and Floor only negative ones: with no fraction digits, Ceiling makes
        // 1.2 into 2 and -1.2 into -1.
        switch (mRoundingMode) {
        case RoundingMode::Ceiling: away = anyDiscarded && !negative; break;
        case RoundingMode::Floor: away = anyDiscarded && negative; break;
        case RoundingMode::Down: away = false; break;
        case RoundingMode::Up: away = anyDiscarded; break;
        case RoundingMode::HalfEven: away = above || (tie && lastKeptOdd); break;
        case RoundingMode::HalfDown: away = above; break;
        case RoundingMode::HalfUp: away = above || tie; break;
        }
        if (keep < 0) {
            // Every digit lies below the last kept place: zero, or one unit of that place.
            digits = away ? "1" : "0";
            // Places the single 1 in the last kept place: 0.0004 rounded Up to two digits has keep
            // -1 and point position 1 - 2 = -1, which prints as 0.01.
            pointPosition = away ? 1 - mMaximumFractionDigits : 1;
        } else {
            if (away) {
                // The extra zero gives a carry room to land, and the point moves along with it.
                // 9.99 to one digit keeps "99", which becomes "099" and then "100" with the point
                // after two digits: 10.
                kept.insert(kept.begin(), '0');
                ++pointPosition;
                size_t i = kept.size();
                while (i-- > 0) {
                    if (kept[i] == '9') {
                        kept[i] = '0';
                    } else {
                        ++kept[i];
                        break;
                    }
                }
            }
            // kept is empty here only when keep is 0 and nothing was rounded up, so the result is
            // plain zero.
            digits = kept.empty() ? "0" : kept;
            if (kept.empty())
                pointPosition = 1;
        }
    }

    std::string integer;
    std::string fraction;
    const size_t length = digits.size();
    // The point may lie outside the digits on either side. "5" with position -2 becomes 0.005, and
    // "12" with position 4 becomes 1200.
    if (pointPosition <= 0) {
        integer = "0";
        fraction = std::string(static_cast<size_t>(-pointPosition), '0') + digits;
    } else {
        const size_t point = static_cast<size_t>(pointPosition);
        integer = digits.substr(0, std::min(point, length));
        if (point > length)
            integer.append(point - length, '0');
        if (point < length)
            fraction = digits.substr(point);
    }
    // A carry slot that was not needed leaves a zero in front, as in "013" for 1.3, and it must go
    // before grouping counts the digits.
    while (integer.size() > 1 && integer[0] == '0')
        integer.erase(0, 1);
    // Trailing zeros go only down to the minimum, and the next step pads up to it: 1.5 with a
    // minimum of 2 gives 1.50.
    while (fraction.size() > static_cast<size_t>(mMinimumFractionDigits) && fraction.back() == '0')
        fraction.pop_back();
    if (fraction.size() < static_cast<size_t>(mMinimumFractionDigits))
        fraction.append(static_cast<size_t>(mMinimumFractionDigits) - fraction.size(), '0');
    // Decided after rounding and before the affixes are chosen, so -0.3 with no fraction digits,
    // or a negative zero, prints as 0 with the positive affixes.
    if (allZeros(integer) && allZeros(fraction))
        negative = false;

    const UXString* prefix = negative ? mNegativePrefix.get() : mPositivePrefix.get();
    std::string out(prefix ? prefix->view() : std::string_view());
    out += groupIntegerDigits(integer);
    if (!fraction.empty()) {
        out += mLocale.decimalSeparator();
        out += fraction;
    }
    const UXString* suffix = negative ? mNegativeSuffix.get() : mPositiveSuffix.get();
    if (suffix)
        out += suffix->view();
    return out;
}

std::string UXNumberFormatter::stringFromDouble(double value) const
{
    if (std::isnan(value))
        return "NaN";
    const bool negative = std::signbit(value);
    const double magnitude = std::fabs(value);
    // Infinity must leave here, since std::to_chars writes it without the 'e' that the code below
    // searches for.
    if (std::isinf(magnitude)) {
        const UXString* prefix = negative ? mNegativePrefix.get() : mPositivePrefix.get();
        const UXString* suffix = negative ? mNegativeSuffix.get() : mPositiveSuffix.get();
        std::string out(prefix ? prefix->view() : "");
        out += "\u221E";
        if (suffix)
            out += suffix->view();
        return out;
    }
    // The shortest decimal form that reads back as the same double: "d.ddde±x".
    char buffer[64];
    // The shortest form has at most 17 significant digits, so it fits the buffer. 0.15 gives
    // "1.5e-01", hence digits "15" and exponent -1; the point position is exponent + 1 = 0.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
    const std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));
    const size_t e = text.find('e');
    std::string digits;
    for (char c : text.substr(0, e)) {
        if (isDigit(c))
            digits.push_back(c);
    }
    int exponent = 0;
    std::string_view exponentText = text.substr(e + 1);
    // std::from_chars does not accept a leading '+', so "+03" would leave the exponent at 0.
    if (!exponentText.empty() && exponentText.front() == '+')
        exponentText.remove_prefix(1);
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
    // The multiplier (1 or 100) moves the decimal point of the decimal form, so 0.55 is exactly 55 %.
    return formatDigits(std::move(digits), exponent + 1 + (multiplier() == 100 ? 2 : 0), negative);
}

UXRef<UXString> UXNumberFormatter::stringFromNumber(const UXNumber* number) const
{
    if (!number)
        return nullptr;
    if (!number->isInteger())
        return UXStr(stringFromDouble(number->doubleValue()));
    // Integers keep every digit, also beyond the 53 bits of a double.
    bool negative = false;
    unsigned long long magnitude = 0;
    // Unsigned kinds are read as unsigned, because values above the long long maximum would
    // otherwise come out negative.
    if (number->kind() == UXNumber::Kind::UInt32 || number->kind() == UXNumber::Kind::UInt64) {
        magnitude = number->unsignedLongLongValue();
    } else {
        const long long value = number->longLongValue();
        negative = value < 0;
        // Subtracting in unsigned arithmetic also works for the lowest long long, whose negation
        // would overflow as a signed value.
        magnitude = negative ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    }
    std::string digits = std::to_string(magnitude);
    // Appending zeros multiplies by 100 without the overflow a 64-bit product could have: 7
    // becomes "700" and prints as 700%.
    if (multiplier() == 100 && magnitude != 0)
        digits += "00";
    const int point = static_cast<int>(digits.size());
    return UXStr(formatDigits(std::move(digits), point, negative));
}

// ---- Parsing

bool UXNumberFormatter::readIntegerDigits(std::string_view text, size_t& pos, std::string& digits) const
{
    const std::vector<int>& sizes = mLocale.groupSizes();
    const std::string& separator = mLocale.groupingSeparator();
    // When both separators are the same text, grouping is off and that text is read as the decimal
    // separator.
    const bool grouping = mUsesGroupingSeparator && mLocale.groups() && separator != mLocale.decimalSeparator() &&
                          std::all_of(sizes.begin(), sizes.end(), [](int size) { return size > 0; });
    std::vector<size_t> groups{0}; // digit counts between separators, left to right
    while (pos < text.size()) {
        if (isDigit(text[pos])) {
            digits.push_back(text[pos++]);
            ++groups.back();
            continue;
        }
        // A separator counts only between digits.
        if (grouping && groups.back() > 0 && text.substr(pos, separator.size()) == separator &&
            pos + separator.size() < text.size() && isDigit(text[pos + separator.size()])) {
            // A separator with no digit after it is not consumed. In "1," it stays for parse,
            // which refuses it as leftover text unless it matches a suffix.
            pos += separator.size();
            groups.push_back(0);
            continue;
        }
        break;
    }
    // Separators are optional: "1234567" is accepted even when the formatter groups.
    if (groups.size() == 1)
        return true;
    // Right to left, each group but the leftmost has the locale's size; the leftmost at most that.
    for (size_t i = 0; i < groups.size(); ++i) {
        // Walks from the right as groupIntegerDigits does, so the same sizes apply. With size 3,
        // "12,34" has counts 2 and 2, and the rightmost fails because it is not 3; "1,234" passes
        // because the leftmost may be shorter.
        const size_t group = groups[groups.size() - 1 - i];
        const size_t size = static_cast<size_t>(sizes[std::min(i, sizes.size() - 1)]);
        const bool leftmost = i == groups.size() - 1;
        if (leftmost ? (group == 0 || group > size) : group != size)
            return false;
    }
    return true;
}

UXNumberFormatter::ParseResult UXNumberFormatter::parse(std::string_view text, double& value) const
{
    std::string_view s = trimmed(text);
    bool negative = false;
    const std::string_view negativePrefix = affix(mNegativePrefix);
    const std::string_view positivePrefix = affix(mPositivePrefix);
    // The negative prefix is tried first, so it wins when both prefixes match.
    if (!negativePrefix.empty() && s.substr(0, negativePrefix.size()) == negativePrefix) {
        negative = true;
        s.remove_prefix(negativePrefix.size());
    } else if (!positivePrefix.empty() && s.substr(0, positivePrefix.size()) == positivePrefix) {
        s.remove_prefix(positivePrefix.size());
    }
    s = trimmed(s);
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        // A sign after the negative prefix is refused, so "--5" fails with the default prefix.
        // After a positive prefix a '-' is still accepted and makes the number negative.
        if (negative)
            return ParseResult::Invalid;
        negative = s.front() == '-';
        // No spaces are skipped after this sign, so "+ 5" fails with the default prefixes, while
        // "- 5" passes because its '-' was taken as the prefix.
        s.remove_prefix(1);
    }

    size_t pos = 0;
    std::string integer;
    if (!readIntegerDigits(s, pos, integer))
        return ParseResult::Invalid;
    std::string fraction;
    const std::string& decimalSeparator = mLocale.decimalSeparator();
    // An empty separator would match at any position, hence the first test.
    if (!decimalSeparator.empty() && s.substr(pos, decimalSeparator.size()) == decimalSeparator) {
        pos += decimalSeparator.size();
        while (pos < s.size() && isDigit(s[pos]))
            fraction.push_back(s[pos++]);
    }
    // ".5" and "5." both pass, but a separator alone does not.
    if (integer.empty() && fraction.empty())
        return ParseResult::Invalid;

    const std::string_view rest = trimmed(s.substr(pos));
    // Either suffix is accepted whatever the sign, and so is none: in Percent style "55" and "55%"
    // both read as 0.55.
    if (!rest.empty() && rest != affix(mPositiveSuffix) && rest != affix(mNegativeSuffix))
        return ParseResult::Invalid;

    // Rebuilt with '.' and without grouping, the one form std::from_chars reads in any locale:
    // "1,234.5" becomes "1234.5".
    std::string plain = negative ? "-" : "";
    plain += integer.empty() ? "0" : integer;
    if (!fraction.empty())
        plain += "." + fraction;
    if (multiplier() == 100)
        plain += "e-2"; // read as the decimal number divided by 100, rounded once
    double parsed = 0;
    const auto result = std::from_chars(plain.data(), plain.data() + plain.size(), parsed);
    // A number too large for a double ends here as Invalid, even when a maximum is set.
    if (result.ec != std::errc() || result.ptr != plain.data() + plain.size() || !std::isfinite(parsed))
        return ParseResult::Invalid;

    // Both limits are inclusive and compare the stored value, not the displayed one: in Percent
    // style a maximum of 1 admits "100%". value is written only on success.
    if (mMinimum && parsed < mMinimum->doubleValue())
        return ParseResult::BelowMinimum;
    if (mMaximum && parsed > mMaximum->doubleValue())
        return ParseResult::AboveMaximum;
    value = parsed;
    return ParseResult::Ok;
}

UXRef<UXNumber> UXNumberFormatter::numberFromString(const UXString* string) const
{
    double value = 0;
    if (!string || parse(string->view(), value) != ParseResult::Ok)
        return nullptr;
    return UXNumber::numberWithDouble(value);
}

UXRef<UXString> UXNumberFormatter::stringForObjectValue(const UXObject* object) const
{
    // The cast gives null for a null object or one of another class, and stringFromNumber answers
    // null for that.
    return stringFromNumber(dynamic_cast<const UXNumber*>(object));
}

bool UXNumberFormatter::getObjectValue(UXRef<UXObject>* object, const UXString* string,
                                       UXRef<UXString>* errorDescription) const
{
    double value = 0;
    const ParseResult result = string ? parse(string->view(), value) : ParseResult::Invalid;
    if (result == ParseResult::Ok) {
        // Both out parameters may be null, so a caller can just test whether the text is valid. On
        // failure, object is left untouched.
        if (object)
            *object = UXNumber::numberWithDouble(value);
        return true;
    }
    if (errorDescription) {
        if (result == ParseResult::BelowMinimum) {
            // The limit is written with this formatter's own style and rounding, so a minimum of
            // 0.1 in default Percent style reads "10%". The local reference keeps the text alive
            // during the formatting call.
            UXRef<UXString> limit = stringFromNumber(mMinimum);
            *errorDescription = UXString::stringWithFormat(kUXNumberFormatterBelowMinimumError,
                                                           static_cast<const UXObject*>(limit.get()));
        } else if (result == ParseResult::AboveMaximum) {
            UXRef<UXString> limit = stringFromNumber(mMaximum);
            *errorDescription = UXString::stringWithFormat(kUXNumberFormatterAboveMaximumError,
                                                           static_cast<const UXObject*>(limit.get()));
        } else {
            *errorDescription = UXStr(kUXNumberFormatterInvalidNumberError);
        }
    }
    return false;
}
