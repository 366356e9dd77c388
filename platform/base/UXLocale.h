#pragma once
// UXLocale: the numeric conventions of a locale — decimal separator, grouping separator and
// group sizes — as a plain value. Formatting (UXLocaleFormat.h) takes one explicitly, so tests
// construct the locale they need instead of depending on what the machine has generated.
//
// UXLocale::current() is the user's locale: LC_ALL, else LC_NUMERIC, else LANG from the
// environment, read once through newlocale() without touching the process-global locale. A name
// the machine does not know falls back to the C conventions. Tests pin it with UXScopedLocale.

#include <optional>
#include <string>
#include <vector>

class UXLocale {
public:
    // The C conventions: "." and no grouping.
    UXLocale() = default;
    UXLocale(std::string decimalSeparator, std::string groupingSeparator, std::vector<int> groupSizes);

    static UXLocale cLocale() { return UXLocale(); }
    // The conventions of a locale installed on this machine ("de_DE.UTF-8"); none when unknown.
    static std::optional<UXLocale> named(const std::string& name);
    static UXLocale current();

    const std::string& decimalSeparator() const { return mDecimalSeparator; }
    const std::string& groupingSeparator() const { return mGroupingSeparator; }
    // Sizes from the decimal point leftwards; the last repeats ({3} groups by thousands,
    // {3, 2} gives 12,34,567). Empty: no grouping.
    const std::vector<int>& groupSizes() const { return mGroupSizes; }
    bool groups() const { return !mGroupingSeparator.empty() && !mGroupSizes.empty(); }

    // The digits grouped: "1234567" → "1,234,567".
    std::string groupDigits(const std::string& digits) const;

    bool operator==(const UXLocale& other) const = default;

private:
    std::string mDecimalSeparator = ".";
    std::string mGroupingSeparator;
    std::vector<int> mGroupSizes;
};

// Replaces UXLocale::current() for its lifetime (tests), restoring the previous value afterwards.
class UXScopedLocale {
public:
    explicit UXScopedLocale(const UXLocale& locale);
    ~UXScopedLocale();
    UXScopedLocale(const UXScopedLocale&) = delete;
    UXScopedLocale& operator=(const UXScopedLocale&) = delete;

private:
    std::optional<UXLocale> mPrevious;
};
