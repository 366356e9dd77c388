/*
 * Breaks a wall-clock time into local calendar fields, with milliseconds cut, not rounded, from
 * the nanoseconds.
 */
#include "src/utility/KMLocalDate.h"

#include <mutex>

namespace {

// POSIX does not require localtime_r to load the time zone, so this must run before it.
void loadSystemTimeZoneOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { tzset(); });
}

} // namespace

KMLocalDate localDateFromTime(const timespec& wallClock)
{
    loadSystemTimeZoneOnce();
    tm local{};
    time_t seconds = wallClock.tv_sec;
    KMLocalDate date;
    // On failure the date stays all zeros, recognisable by month 0.
    if (!localtime_r(&seconds, &local))
        return date;
    date.year = local.tm_year + 1900;
    date.month = local.tm_mon + 1;
    date.day = local.tm_mday;
    date.hour = local.tm_hour;
    date.minute = local.tm_min;
    date.second = local.tm_sec;
    date.millisecond = int32_t(wallClock.tv_nsec / 1000000);
    return date;
}

KMLocalDate currentLocalDate()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return localDateFromTime(now);
}
