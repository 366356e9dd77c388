/*
 * Turns printf-style formats and doubles into text with a locale's separators, and reads such text
 * back into a double. The printf-style functions all end in formatLocalized, which walks the
 * format, takes each argument, has snprintf write numbers in C conventions, swaps the separators
 * in localizeNumber and then pads. UXFormatDecimal starts from the same printfOne but trims and
 * groups by itself, while UXParseDecimal rewrites localized text into C form for from_chars.
 * Separators must go in before padding, because grouping lengthens the field that the width is
 * measured against. CLocaleScope must be alive while a number is printed, since the later steps
 * look for a '.'.
 */
#include "platform/base/UXLocaleFormat.h"

#include "platform/base/UXString.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <locale.h>
#include <vector>

namespace {

// Runs snprintf-family code under the C conventions on this thread only.
class CLocaleScope {
public:
    CLocaleScope()
    {
        // The C locale object is made once, on first use, and kept for the life of the process, so
        // a scope costs two uselocale calls. If newlocale fails, mPrevious stays null and the
        // thread keeps the locale it had.
        static locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
        if (cLocale)
            mPrevious = uselocale(cLocale);
    }
    ~CLocaleScope()
    {
        // For a thread without a locale of its own, uselocale answers LC_GLOBAL_LOCALE, which is
        // not null. A null here therefore means only that the constructor did not switch.
        if (mPrevious)
            uselocale(mPrevious);
    }
    // A copy would restore the previous locale a second time, possibly in the middle of another
    // scope.
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t mPrevious = static_cast<locale_t>(nullptr);
};

size_t characterCount(const std::string& text)
{
    size_t count = 0;
    // UTF-8 continuation bytes have 10 as their top two bits and are not counted: "€" is E2 82 AC,
    // so only E2 counts and the result is 1. A combining mark still counts as a character of its
    // own.
    for (unsigned char c : text)
        count += (c & 0xC0) != 0x80;
    return count;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
// Formats a single value. The spec must suit T, because snprintf reads the argument by the spec
// alone. It must hold ".*" exactly when hasPrecision is set, since the precision is then passed as
// an int ahead of the value.
template <class T>
std::string printfOne(const std::string& spec, bool hasPrecision, int precision, T value)
{
    std::vector<char> buffer(128);
    // Two attempts are enough: snprintf answers the full length even when it cuts the text. A
    // result of 400 characters resizes the buffer to 401, the extra byte being for the terminating
    // null, and the second attempt fits.
    for (int attempt = 0; attempt < 2; ++attempt) {
        int needed = hasPrecision ? std::snprintf(buffer.data(), buffer.size(), spec.c_str(), precision, value)
                                  : std::snprintf(buffer.data(), buffer.size(), spec.c_str(), value);
        if (needed < 0)
            return {};
        if (static_cast<size_t>(needed) < buffer.size())
            return std::string(buffer.data(), static_cast<size_t>(needed));
        buffer.resize(static_cast<size_t>(needed) + 1);
    }
    return {};
}
#pragma GCC diagnostic pop

// One parsed conversion: flags, width and precision taken apart so the number can be localized
// before the field is padded.
struct Conversion {
    bool left = false, zero = false, group = false;
    std::string signFlags; // '+', ' ', '#' passed on to printf
    bool hasWidth = false;
    int width = 0;
    bool hasPrecision = false;
    int precision = 0;
    // The modifier letters as written, such as "ll". They choose the va_arg type and also go back
    // into the spec, so that both describe the same argument.
    std::string length;
    char conversion = 0;

    // The printf spec without width and grouping; precision as '*' when present.
    std::string spec() const
    {
        // For "%+08.2f" this gives "%+.*f": the 0 and the 8 are left to pad(), and the 2 travels
        // as an argument.
        std::string s = "%" + signFlags;
        if (hasPrecision)
            s += ".*";
        return s + length + conversion;
    }
};

// Localizes the C text of a number: decimal point replaced, integer digits grouped on request.
std::string localizeNumber(const std::string& text, const UXLocale& locale, bool group, bool hex)
{
    // The sign, or the blank that the ' ' flag prints, is stepped over so that groupDigits gets
    // digits only.
    size_t digitsStart = 0;
    while (digitsStart < text.size() && (text[digitsStart] == '-' || text[digitsStart] == '+' || text[digitsStart] == ' '))
        ++digitsStart;
    // A hex float looks like "0x1.8p+1", so the decimal digit scan below would stop at the x. Only
    // its dot is replaced here, and nothing is grouped.
    if (hex)
        return text.substr(0, digitsStart) + [&] {
            std::string rest = text.substr(digitsStart);
            size_t dot = rest.find('.');
            if (dot != std::string::npos)
                rest.replace(dot, 1, locale.decimalSeparator());
            return rest;
        }();
    // With groups of three, "." as grouping and "," as decimal separator, "-1234567.50" splits
    // into "-", "1234567" and ".50" and becomes "-1.234.567,50". An exponent stays in rest
    // unchanged.
    size_t digitsEnd = digitsStart;
    while (digitsEnd < text.size() && text[digitsEnd] >= '0' && text[digitsEnd] <= '9')
        ++digitsEnd;
    std::string integer = text.substr(digitsStart, digitsEnd - digitsStart);
    std::string rest = text.substr(digitsEnd);
    if (!rest.empty() && rest[0] == '.')
        rest.replace(0, 1, locale.decimalSeparator());
    if (group)
        integer = locale.groupDigits(integer);
    return text.substr(0, digitsStart) + integer + rest;
}

// Appends the field, filled up to the width in characters; a field already that wide goes in whole
// and is never cut. The caller uses numeric to say whether the '0' flag may apply to this field.
void pad(std::string& out, const std::string& field, const Conversion& c, bool numeric)
{
    size_t length = characterCount(field);
    size_t width = c.hasWidth && c.width > 0 ? static_cast<size_t>(c.width) : 0;
    if (length >= width) {
        out += field;
        return;
    }
    // Zeros need the '0' flag, a numeric field and no '-' flag: "%05d" of -42 gives "-0042", while
    // "%-05d" gives "-42" and two blanks.
    std::string fill(width - length, c.zero && numeric && !c.left ? '0' : ' ');
    if (c.left) {
        out += field + std::string(width - length, ' ');
    } else if (fill[0] == '0') {
        // Zeros go after the sign and a "0x" prefix.
        size_t at = 0;
        while (at < field.size() && (field[at] == '-' || field[at] == '+' || field[at] == ' '))
            ++at;
        // "%#08x" of 255 arrives as "0xff" and leaves as "0x0000ff". Without this step the zeros
        // would land in front of the prefix.
        if (field.compare(at, 2, "0x") == 0 || field.compare(at, 2, "0X") == 0)
            at += 2;
        out += field.substr(0, at) + fill + field.substr(at);
    } else {
        out += fill + field;
    }
}

// Makes one pass over the format; a null format gives an empty string. Each branch must take
// exactly the argument type its conversion and length call for, because one wrong va_arg throws
// off the arguments after it.
std::string formatLocalized(const UXLocale& locale, const char* format, va_list arguments)
{
    // Held for the whole walk, so a description() called for %@ also runs under the C locale on
    // this thread.
    CLocaleScope cLocale;
    std::string out;
    va_list args;
    // Reading from a copy leaves the caller's list where it was; the va_end below belongs to this
    // va_copy, not to the caller's va_start.
    va_copy(args, arguments);
    for (const char* p = format; p && *p;) {
        if (*p != '%') {
            out.push_back(*p++);
            continue;
        }
        // Remembers where the '%' stands, so that an unknown conversion can be copied out as
        // written.
        const char* start = p++;
        if (*p == '%') {
            out.push_back('%');
            ++p;
            continue;
        }
        Conversion c;
        // Flags may come in any order and may repeat. A '0' is taken as a flag here, which is why
        // a literal width below starts with 1 to 9.
        for (;; ++p) {
            if (*p == '-')
                c.left = true;
            else if (*p == '0')
                c.zero = true;
            else if (*p == '\'')
                c.group = true;
            else if (*p == '+' || *p == ' ' || *p == '#')
                c.signFlags.push_back(*p);
            else
                break;
        }
        if (*p == '*') {
            c.hasWidth = true;
            c.width = va_arg(args, int);
            // As in printf, a negative '*' width means the '-' flag with the positive width: -8
            // pads on the right up to 8.
            if (c.width < 0) {
                c.left = true;
                c.width = -c.width;
            }
            ++p;
        } else if (*p >= '1' && *p <= '9') {
            c.hasWidth = true;
            // Once the width reaches 100000, further digits are read but ignored. The largest
            // result is 999999, so the int cannot overflow; the precision below is limited the
            // same way.
            for (; *p >= '0' && *p <= '9'; ++p)
                c.width = c.width < 100000 ? c.width * 10 + (*p - '0') : c.width;
        }
        if (*p == '.') {
            ++p;
            // A '.' with no digits after it means precision 0, as in printf: "%.f" of 2.7 prints
            // "3".
            c.hasPrecision = true;
            if (*p == '*') {
                c.precision = va_arg(args, int);
                if (c.precision < 0)
                    c.hasPrecision = false; // a negative precision counts as none
                ++p;
            } else {
                for (; *p >= '0' && *p <= '9'; ++p)
                    c.precision = c.precision < 100000 ? c.precision * 10 + (*p - '0') : c.precision;
            }
        }
        // Letters are collected without checking the combination. "h" and "hh" match none of the
        // length tests below and are read as int, which is what C promotes short and char
        // arguments to.
        while (*p && std::string_view("hlLqjzt").find(*p) != std::string_view::npos)
            c.length.push_back(*p++);
        if (!*p)
            break; // a conversion cut short at the end of the format: ignored
        c.conversion = *p++;
        const std::string& length = c.length;
        switch (c.conversion) {
        case '@': {
            const UXObject* object = va_arg(args, const UXObject*);
            UXRef<UXString> text = object ? object->description() : UXRef<UXString>();
            // A null object prints "(null)", whereas an object whose description() is null prints
            // as empty text, with padding only.
            pad(out, object ? (text ? text->UTF8String() : std::string()) : std::string("(null)"), c, false);
            break;
        }
        case 'd': case 'i': {
            std::string spec = c.spec();
            std::string text;
            if (length == "l")
                text = printfOne(spec, c.hasPrecision, c.precision, va_arg(args, long));
            else if (length == "ll" || length == "q" || length == "j")
                text = printfOne(spec, c.hasPrecision, c.precision, va_arg(args, long long));
            else if (length == "z" || length == "t")
                text = printfOne(spec, c.hasPrecision, c.precision, va_arg(args, ptrdiff_t));
            else
                text = printfOne(spec, c.hasPrecision, c.precision, va_arg(args, int));
            // A precision switches zero padding off, as in printf: "%08.3d" of 5 gives five blanks
            // and "005".
            pad(out, localizeNumber(text, locale, c.group, false), c, !c.hasPrecision);
            break;
        }
        case 'u': case 'o': case 'x': case 'X': case 'c': {
            std::string spec = c.spec();
            std::string text;
            if (length == "l")
                text = printfOne(spec, c.hasPrecision, c.precision, va_arg(args, unsigned long));
            else if (length == "ll" || length == "q" || length == "j")
                text = printfOne(spec, c.hasPrecision, c.precision, va_arg(args, unsigned long long));
            else if (length == "z" || length == "t")
                text = printfOne(spec, c.hasPrecision, c.precision, va_arg(args, size_t));
            else
                text = printfOne(spec, c.hasPrecision, c.precision, va_arg(args, unsigned int));
            // Only 'u' is localized. Octal and hex digits are never grouped, and 'c' is filled
            // with blanks even under the '0' flag.
            bool decimal = c.conversion == 'u';
            pad(out, decimal ? localizeNumber(text, locale, c.group, false) : text, c,
                c.conversion != 'c' && !c.hasPrecision);
            break;
        }
        case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': case 'a': case 'A': {
            std::string spec = c.spec();
            std::string text;
            // Infinities and NaN are printed as words, so they skip localizeNumber and get blanks
            // rather than zeros as filling.
            bool finite = true;
            if (length == "L") {
                long double value = va_arg(args, long double);
                finite = std::isfinite(value);
                text = printfOne(spec, c.hasPrecision, c.precision, value);
            } else {
                double value = va_arg(args, double);
                finite = std::isfinite(value);
                text = printfOne(spec, c.hasPrecision, c.precision, value);
            }
            bool hex = c.conversion == 'a' || c.conversion == 'A';
            bool exponent = c.conversion == 'e' || c.conversion == 'E' || c.conversion == 'g' || c.conversion == 'G';
            // Grouping applies to plain digits only (printf ignores it for exponent forms too).
            pad(out, finite ? localizeNumber(text, locale, c.group && !exponent && !hex, hex) : text, c, finite);
            break;
        }
        case 's': {
            const char* text = va_arg(args, const char*);
            std::string value = text ? text : "(null)";
            if (c.hasPrecision && static_cast<size_t>(c.precision) < value.size())
                value.resize(static_cast<size_t>(c.precision));
            pad(out, value, c, false);
            break;
        }
        case 'p':
            pad(out, printfOne("%p", false, 0, va_arg(args, void*)), c, false);
            break;
        default:
            out.append(start, static_cast<size_t>(p - start)); // unknown conversion: kept, no argument taken
            break;
        }
    }
    va_end(args);
    return out;
}

} // namespace

std::string UXFormatWithLocaleV(const UXLocale& locale, const char* format, va_list arguments)
{
    return formatLocalized(locale, format, arguments);
}

UXRef<UXString> UXLocalizedStringWithFormatV(const UXLocale& locale, const char* format, va_list arguments)
{
    return UXString::stringWithUTF8String(formatLocalized(locale, format, arguments));
}

UXRef<UXString> UXLocalizedStringWithFormat(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    // The current locale is asked for on each call, so a UXScopedLocale takes effect on the very
    // next one.
    UXRef<UXString> text = UXLocalizedStringWithFormatV(UXLocale::current(), format, arguments);
    va_end(arguments);
    return text;
}

UXRef<UXString> UXLocalizedStringWithFormat(const UXLocale& locale, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    UXRef<UXString> text = UXLocalizedStringWithFormatV(locale, format, arguments);
    va_end(arguments);
    return text;
}

UXRef<UXString> UXCStringWithFormatV(const char* format, va_list arguments)
{
    return UXString::stringWithUTF8String(formatLocalized(UXLocale::cLocale(), format, arguments));
}

UXRef<UXString> UXCStringWithFormat(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    UXRef<UXString> text = UXCStringWithFormatV(format, arguments);
    va_end(arguments);
    return text;
}

std::string UXFormatDecimal(double value, int minFractionDigits, int maxFractionDigits, const UXLocale& locale,
                            bool grouping)
{
    // NaN and the infinities must leave first, because printf writes them as words and the code
    // below would treat those as integer digits.
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value < 0 ? "-∞" : "∞";
    // Clamping the maximum first keeps the minimum from exceeding it: 5 and 2 become 2 and 2.
    // Negative counts become 0.
    maxFractionDigits = std::clamp(maxFractionDigits, 0, 340);
    minFractionDigits = std::clamp(minFractionDigits, 0, maxFractionDigits);
    std::string text;
    {
        CLocaleScope cLocale;
        text = printfOne("%.*f", true, maxFractionDigits, value);
    }
    bool negative = !text.empty() && text[0] == '-';
    if (negative)
        text.erase(0, 1);
    // With maxFractionDigits at 0 there is no dot; dot is then npos, and substr takes the whole
    // text as the integer part.
    size_t dot = text.find('.');
    std::string integer = text.substr(0, dot);
    std::string fraction = dot == std::string::npos ? std::string() : text.substr(dot + 1);
    while (fraction.size() > static_cast<size_t>(minFractionDigits) && fraction.back() == '0')
        fraction.pop_back();
    // -0.004 with two digits is printed as "-0.00". Both parts hold nothing but zeros, so the sign
    // goes.
    if (negative && integer.find_first_not_of('0') == std::string::npos
        && fraction.find_first_not_of('0') == std::string::npos)
        negative = false; // rounding to zero: no "-0"
    std::string out = negative ? "-" : "";
    out += grouping ? locale.groupDigits(integer) : integer;
    if (!fraction.empty())
        out += locale.decimalSeparator() + fraction;
    return out;
}

// Moves one index through sign, integer digits, fraction and exponent, copying each into cText,
// and then requires that nothing is left over. Words such as "inf" or "nan" fail for want of
// digits.
bool UXParseDecimal(std::string_view text, const UXLocale& locale, double* out)
{
    auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);

    std::string cText; // the number rewritten in C conventions for from_chars
    size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        // from_chars takes a leading '-' but not a leading '+', so a plus sign is only skipped.
        if (text[i] == '-')
            cText.push_back('-');
        ++i;
    }
    // Integer digits, possibly grouped.
    std::string written; // as typed, separators included
    // Kept apart from written so that the grouping can be checked afterwards. With "," between
    // thousands, "12,34" gives the digits "1234", which group as "1,234", so the text is refused;
    // a plain "1234" has no separators and passes.
    std::string digits;
    const std::string& separator = locale.groupingSeparator();
    while (i < text.size()) {
        if (text[i] >= '0' && text[i] <= '9') {
            digits.push_back(text[i]);
            written.push_back(text[i]);
            ++i;
        } else if (!separator.empty() && !digits.empty() && text.substr(i, separator.size()) == separator
                   && text.substr(i, locale.decimalSeparator().size()) != locale.decimalSeparator()) {
            // A grouping separator counts only after a first digit, and only where the decimal
            // separator does not match, so the decimal one wins if a locale uses the same text for
            // both.
            written += separator;
            i += separator.size();
        } else {
            break;
        }
    }
    if (written != digits && (!locale.groups() || locale.groupDigits(digits) != written))
        return false; // separators out of place
    cText += digits;
    std::string fraction;
    const std::string& decimal = locale.decimalSeparator();
    // One side of the separator may be empty: in C conventions "5." goes on as "5" and ".5" stays
    // ".5", but "." alone fails the next test.
    if (text.substr(i, decimal.size()) == decimal) {
        i += decimal.size();
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            fraction.push_back(text[i++]);
    }
    if (digits.empty() && fraction.empty())
        return false;
    if (!fraction.empty())
        cText += "." + fraction;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        cText.push_back('e');
        ++i;
        if (i < text.size() && (text[i] == '-' || text[i] == '+'))
            cText.push_back(text[i++]);
        // Taken after the sign, so "1e" and "1e-" both fail for lack of exponent digits.
        size_t exponentStart = cText.size();
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            cText.push_back(text[i++]);
        if (cText.size() == exponentStart)
            return false;
    }
    // Leftover text refuses the whole input, such as the "x" in "12x" or the second dot in
    // "1.2.3".
    if (i != text.size())
        return false;
    double value = 0;
    auto [end, error] = std::from_chars(cText.data(), cText.data() + cText.size(), value);
    // For a value such as 1e999 from_chars reports result_out_of_range, which ends here before
    // *out is written.
    if (error != std::errc() || end != cText.data() + cText.size() || !std::isfinite(value))
        return false;
    // A null out turns the call into a plain validity check.
    if (out)
        *out = value;
    return true;
}
