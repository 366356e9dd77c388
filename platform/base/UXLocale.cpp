/*
 * Supplies decimal and grouping conventions for numbers, read from the C library by name or from
 * the environment. current() prefers an override set by UXScopedLocale and otherwise uses
 * environment conventions cached on first need. Both are shared by all threads under one mutex.
 */
#include "platform/base/UXLocale.h"

#include <algorithm>
#include <climits>
#include <langinfo.h>
#include <locale.h>
#include <mutex>

namespace {

std::mutex& localeMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Both guarded by localeMutex().
std::optional<UXLocale>& overrideLocale()
{
    static std::optional<UXLocale> locale;
    return locale;
}

std::optional<UXLocale>& environmentLocale()
{
    static std::optional<UXLocale> locale;
    return locale;
}

// Reads the numeric conventions of a locale_t: a name of "" means the environment's.
std::optional<UXLocale> conventionsOf(const char* name)
{
    // Creates a separate locale object, so the process's global locale is untouched. An unknown
    // name makes it fail.
    locale_t locale = newlocale(LC_NUMERIC_MASK, name, static_cast<locale_t>(nullptr));
    if (!locale)
        return std::nullopt;
    // The text is copied into strings because the library's pointers may not outlive freelocale.
    std::string decimal = nl_langinfo_l(RADIXCHAR, locale);
    std::string grouping = nl_langinfo_l(THOUSEP, locale);
    std::vector<int> sizes;
    // The C library's grouping string: one byte per group; CHAR_MAX stops grouping, 0 (or the
    // end) repeats the last size.
    for (const char* g = nl_langinfo_l(GROUPING, locale); g && *g && *g != CHAR_MAX; ++g) {
        if (*g <= 0)
            break;
        sizes.push_back(*g);
    }
    freelocale(locale);
    if (decimal.empty())
        decimal = ".";
    return UXLocale(decimal, grouping, sizes);
}

} // namespace

UXLocale::UXLocale(std::string decimalSeparator, std::string groupingSeparator, std::vector<int> groupSizes)
    : mDecimalSeparator(decimalSeparator.empty() ? "." : std::move(decimalSeparator))
    , mGroupingSeparator(std::move(groupingSeparator))
{
    for (int size : groupSizes) {
        // A size of zero must not get in: groupDigits would never advance.
        if (size <= 0)
            break;
        mGroupSizes.push_back(size);
    }
}

std::optional<UXLocale> UXLocale::named(const std::string& name)
{
    if (name.empty())
        return std::nullopt;
    return conventionsOf(name.c_str());
}

// Answers a copy, so nothing guarded is used outside the lock. Environment changes after the first
// read go unnoticed.
UXLocale UXLocale::current()
{
    std::lock_guard<std::mutex> lock(localeMutex());
    if (overrideLocale())
        return *overrideLocale();
    if (!environmentLocale())
        environmentLocale() = conventionsOf("").value_or(UXLocale());
    return *environmentLocale();
}

UXScopedLocale::UXScopedLocale(const UXLocale& locale)
{
    std::lock_guard<std::mutex> lock(localeMutex());
    // Keeping the earlier override lets scopes nest, provided they end in reverse order.
    mPrevious = overrideLocale();
    overrideLocale() = locale;
}

UXScopedLocale::~UXScopedLocale()
{
    std::lock_guard<std::mutex> lock(localeMutex());
    overrideLocale() = mPrevious;
}

// Expects digits only, as a sign or decimal point would be counted too. Sizes 3, 2 turn "1234567"
// into 567, 34, 12 and then, with a comma, "12,34,567".
std::string UXLocale::groupDigits(const std::string& digits) const
{
    if (!groups())
        return digits;
    std::string out;
    size_t end = digits.size(); // the digits not yet placed are digits[0, end)
    size_t groupIndex = 0;
    std::vector<std::string> groupsRightToLeft;
    while (end > 0) {
        // Past the end of the list the last size repeats.
        size_t size = static_cast<size_t>(mGroupSizes[std::min(groupIndex, mGroupSizes.size() - 1)]);
        size_t start = end > size ? end - size : 0;
        groupsRightToLeft.push_back(digits.substr(start, end - start));
        end = start;
        ++groupIndex;
    }
    for (size_t i = groupsRightToLeft.size(); i-- > 0;) {
        out += groupsRightToLeft[i];
        if (i > 0)
            out += mGroupingSeparator;
    }
    return out;
}
