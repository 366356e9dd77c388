// Feeds arbitrary text to the number formatter's parser under a configuration chosen by the
// first byte (locale, style, grouping, suffix, fraction digits, rounding mode). A text that
// parses must format to a text that parses again to a number with the same text.
#include "platform/base/UXMake.h"
#include "platform/ui/UXNumberFormatter.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t config = data[0];
    static const UXLocale locales[] = {
        UXLocale(".", ",", {3}), UXLocale(",", ".", {3}), UXLocale(",", "\u202F", {3}), UXLocale(".", ",", {3, 2})};

    UXRef<UXNumberFormatter> formatter = UX::make<UXNumberFormatter>();
    formatter->setLocale(locales[config & 3]);
    formatter->setNumberStyle((config & 4) ? UXNumberFormatter::Style::Percent : UXNumberFormatter::Style::Decimal);
    formatter->setUsesGroupingSeparator((config & 8) != 0);
    if (config & 16) {
        formatter->setPositiveSuffix(UXStr(" Hz"));
        formatter->setNegativeSuffix(UXStr(" Hz"));
    }
    formatter->setMaximumFractionDigits((config >> 5) & 3 ? 1 + ((config >> 5) & 3) : 0);
    formatter->setRoundingMode(static_cast<UXNumberFormatter::RoundingMode>((config >> 5) % 7));

    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    UXRef<UXNumber> number = formatter->numberFromString(UXStr(text));
    UXRef<UXObject> object;
    UXRef<UXString> error;
    const bool accepted = formatter->getObjectValue(&object, UXStr(text), &error);
    if (accepted != bool(number) || (!accepted && !error))
        std::abort();
    if (!number)
        return 0;

    const UXRef<UXString> formatted = formatter->stringFromNumber(number);
    const UXRef<UXNumber> again = formatter->numberFromString(formatted);
    if (!again)
        std::abort();
    if (formatter->stringFromNumber(again)->UTF8String() != formatted->UTF8String())
        std::abort();
    return 0;
}
