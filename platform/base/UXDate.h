#pragma once
// UXDate: an immutable point in time, held as seconds (a double) since the reference date
// 2001-01-01T00:00:00Z. The ISO-8601 text is in UTC.

#include "platform/base/UXComparisonResult.h"
#include "platform/base/UXObject.h"
#include "platform/base/UXRef.h"

#include <string>
#include <string_view>

using UXTimeInterval = double;

// Seconds from 1970-01-01T00:00:00Z to the reference date.
inline constexpr UXTimeInterval UXTimeIntervalSince1970 = 978307200.0;

class UXDate : public UXObject {
    UX_CLASS(UXDate, UXObject)
public:
    UXDate() = default;
    // init() is now.
    bool init() override;
    bool init(UXTimeInterval secondsSinceReferenceDate);

    static UXRef<UXDate> now();
    static UXRef<UXDate> dateWithTimeIntervalSinceReferenceDate(UXTimeInterval seconds);
    static UXRef<UXDate> dateWithTimeIntervalSince1970(UXTimeInterval seconds);
    static UXRef<UXDate> dateWithTimeIntervalSinceNow(UXTimeInterval seconds);
    // 0001-01-01T00:00:00Z and 4001-01-01T00:00:00Z: before and after any date of interest.
    static UXRef<UXDate> distantPast();
    static UXRef<UXDate> distantFuture();
    // "YYYY-MM-DDTHH:MM:SS[.fraction](Z|±HH:MM|±HHMM)"; null for anything else or an impossible
    // date or time (month 13, February 30, hour 24, a leap second).
    static UXRef<UXDate> dateWithISO8601String(std::string_view text);

    UXTimeInterval timeIntervalSinceReferenceDate() const { return mSeconds; }
    UXTimeInterval timeIntervalSince1970() const { return mSeconds + UXTimeIntervalSince1970; }
    UXTimeInterval timeIntervalSinceDate(const UXDate* other) const;
    UXTimeInterval timeIntervalSinceNow() const;
    UXRef<UXDate> dateByAddingTimeInterval(UXTimeInterval seconds) const;

    UXComparisonResult compare(const UXDate* other) const;
    UXRef<UXDate> earlierDate(const UXDate* other) const;
    UXRef<UXDate> laterDate(const UXDate* other) const;

    // "2001-01-01T00:00:00Z", with up to six fraction digits when the time has a fraction
    // (rounded to the microsecond); "" for a non-finite time or a year outside 0…9999.
    std::string ISO8601String() const;

    // Equal when the seconds are exactly equal.
    bool isEqual(const UXObject* other) const override;
    bool isEqualToDate(const UXDate* other) const;
    size_t hash() const override;
    UXRef<UXString> description() const override;

private:
    UXTimeInterval mSeconds = 0;
};
