#pragma once
// The current date and time of day in the system time zone, to the millisecond.

#include <cstdint>
#include <ctime>

struct KMLocalDate {
    int32_t year = 0;   // e.g. 2026
    int32_t month = 0;  // 1 to 12
    int32_t day = 0;    // 1 to 31
    int32_t hour = 0;   // 0 to 23
    int32_t minute = 0; // 0 to 59
    int32_t second = 0; // 0 to 60 (leap second)
    int32_t millisecond = 0;
};

// The local date of a wall-clock time; the system time zone is looked up once per process.
KMLocalDate localDateFromTime(const timespec& wallClock);
KMLocalDate currentLocalDate();
