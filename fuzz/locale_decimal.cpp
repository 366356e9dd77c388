// Parses arbitrary text as a decimal number under several locales' conventions; whatever parses
// must format to a text that parses again.
#include "platform/base/UXLocaleFormat.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static const UXLocale locales[] = {
        UXLocale(),
        UXLocale(",", ".", {3}),
        UXLocale(".", ",", {3, 2}),
        UXLocale(",", "\u202f", {3}),
        UXLocale(".", "'", {4}),
    };
    const UXLocale& locale = locales[data[0] % std::size(locales)];
    std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    double value = 0;
    if (!UXParseDecimal(text, locale, &value))
        return 0;
    if (!std::isfinite(value))
        std::abort();
    for (bool grouping : {false, true}) {
        double back = 0;
        if (!UXParseDecimal(UXFormatDecimal(value, 0, 6, locale, grouping), locale, &back))
            std::abort();
    }
    return 0;
}
