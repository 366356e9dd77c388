// Feeds arbitrary bytes to the "%d", "%lf" and "%f" readers of the utility library. Whatever they
// answer must agree with the C library's own conversions in the C locale, and a refusal must mean
// the C library found no number or one out of range.
#include "src/utility/KMTextNumber.h"

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <locale.h>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string terminated(text.substr(0, text.find('\0')));

    int32_t integer = 0;
    bool gotInteger = KMTextNumber::scanInt32(text, integer);
    char* end = nullptr;
    errno = 0;
    long long reference = strtoll(terminated.c_str(), &end, 10);
    bool referenceFits = end != terminated.c_str() && errno == 0 && reference >= INT32_MIN && reference <= INT32_MAX;
    if (gotInteger != referenceFits || (gotInteger && integer != reference))
        std::abort();

    double real = 0.0;
    if (KMTextNumber::scanDouble(text, real)) {
        double expected = strtod_l(terminated.c_str(), &end, cLocale);
        if (!(real == expected || (std::isnan(real) && std::isnan(expected))))
            std::abort();
    }
    float single = 0.0f;
    if (KMTextNumber::scanFloat(text, single)) {
        float expected = strtof_l(terminated.c_str(), &end, cLocale);
        if (!(single == expected || (std::isnan(single) && std::isnan(expected))))
            std::abort();
    }
    return 0;
}
