#pragma once
// The optional external diagnostics library. It is looked for once per process at two fixed
// locations in a root-owned library folder; the first that opens is used, and it is available only
// when it has all four entry points. A file that root does not own, or that others than root may
// change (the file or its folder), is not loaded: this library runs with the user's rights.

#include <cstdint>
#include <string>
#include <vector>

// Entry points of the diagnostics library, looked up by these names:
//   void tessel_diagnostics_initialize(const void* argument);
//   void tessel_diagnostics_flush(uint64_t deadlineHostTime);   // host time: nanoseconds
//   void tessel_diagnostics_write_line(int32_t level, const char* line);
//   void tessel_diagnostics_start_new_log(const char* name);
inline constexpr const char* kKMLogLibraryInitializeName = "tessel_diagnostics_initialize";
inline constexpr const char* kKMLogLibraryFlushName = "tessel_diagnostics_flush";
inline constexpr const char* kKMLogLibraryWriteLineName = "tessel_diagnostics_write_line";
inline constexpr const char* kKMLogLibraryStartNewLogName = "tessel_diagnostics_start_new_log";

inline constexpr const char* kKMLogLibraryPrimaryPath = "/usr/local/lib/tessel-diagnostics/libtessel-diagnostics.so";
inline constexpr const char* kKMLogLibrarySecondaryPath = "/usr/local/lib/libtessel-diagnostics.so";

class KMOptionalLogLibrary {
public:
    using InitializeFunction = void (*)(const void* argument);
    using FlushFunction = void (*)(uint64_t deadlineHostTime);
    using WriteLineFunction = void (*)(int32_t level, const char* line);
    using StartNewLogFunction = void (*)(const char* name);

    // The process's library, loaded from the fixed locations on first query.
    static const KMOptionalLogLibrary& shared();
    // Loads from the given paths, in order; requireRootOwned applies the ownership check.
    static KMOptionalLogLibrary load(const std::vector<std::string>& paths, bool requireRootOwned);

    bool isAvailable() const { return mAvailable; }
    const std::string& path() const { return mPath; } // the file that opened, or empty

    InitializeFunction initialize = nullptr;
    FlushFunction flush = nullptr;
    WriteLineFunction writeLine = nullptr;
    StartNewLogFunction startNewLog = nullptr;

private:
    bool mAvailable = false;
    std::string mPath;
};
