#pragma once
// Number text in two flavours:
// - for people: the user's (or a given) locale decides the decimal separator, and the grouping
//   separator where grouping is asked for;
// - for files and protocols: always the C conventions, whatever locale the process runs in.
// Neither changes the process-global locale.
//
// The printf-style functions understand the conversions of UXString::stringWithFormat, %@
// included. In the localized ones every floating-point conversion uses the locale's decimal
// separator; digits are grouped only where the format asks with the "'" flag ("%'d", "%'.2f"),
// as printf does. Field widths count characters, so multi-byte separators pad correctly.

#include "platform/base/UXLocale.h"
#include "platform/base/UXRef.h"

#include <cstdarg>
#include <string>
#include <string_view>

class UXString;

UXRef<UXString> UXLocalizedStringWithFormat(const char* format, ...);
UXRef<UXString> UXLocalizedStringWithFormat(const UXLocale& locale, const char* format, ...);
UXRef<UXString> UXLocalizedStringWithFormatV(const UXLocale& locale, const char* format, va_list arguments);

// The text of a printf-style format (with %@ for an object's description) in the locale's
// conventions; fields are padded by characters, not bytes. UXString::stringWithFormat uses it
// with the C conventions.
std::string UXFormatWithLocaleV(const UXLocale& locale, const char* format, va_list arguments);

// C conventions regardless of the process locale ("%.1f" of 2.5 is always "2.5").
UXRef<UXString> UXCStringWithFormat(const char* format, ...);
UXRef<UXString> UXCStringWithFormatV(const char* format, va_list arguments);

// A decimal-style number: rounded to at most maxFractionDigits, trailing zeros dropped down to
// minFractionDigits, the integer digits grouped when `grouping` is set. Negative zero prints "0".
// Infinities print "∞" / "-∞" and NaN "NaN".
std::string UXFormatDecimal(double value, int minFractionDigits, int maxFractionDigits, const UXLocale& locale,
                            bool grouping = true);

// Parses the whole text (surrounding spaces allowed) as a decimal number of the locale: optional
// sign, digits with grouping separators only at the locale's group boundaries, the locale's
// decimal separator, an optional exponent. Answers false for anything else, or a value out of
// range; *out is untouched then.
bool UXParseDecimal(std::string_view text, const UXLocale& locale, double* out);
