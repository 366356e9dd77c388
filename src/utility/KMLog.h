#pragma once
// Writing log lines through the scope registry. The scope key's low 32 bits name the scope (none
// registered: the default format, no name); a line is written whatever its level, so callers ask
// KMLogScope::shouldLog first (the KMLOG macro does). Lines go to the scope's own file, and unless
// the scope keeps to it, to the general log file, or without one to the system log (and the
// optional diagnostics library when the general output uses it).

#include "src/utility/KMLogScope.h"

#include <cstdarg>
#include <cstdint>

class UXString;

void KMLog(int32_t level, uint64_t scopeKey, bool asynchronous, const char* file, int32_t line, const char* function,
           const char* format, ...) __attribute__((format(printf, 7, 8)));
void KMLogV(int32_t level, uint64_t scopeKey, bool asynchronous, const char* file, int32_t line,
            const char* function, const char* format, va_list arguments);
// The same with a toolkit format string, which may use %@.
void KMLogString(int32_t level, uint64_t scopeKey, bool asynchronous, const char* file, int32_t line,
                 const char* function, const UXString* format, ...);
// Formats into 1024 bytes and writes the text to the general output.
void KMLogWrite(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Writes a finished line for the scope (or none) as a line of this level.
void KMLogWriteLine(const KMLogScope* scope, int32_t level, const char* line);
// Blocks until the asynchronous lines queued so far are written.
void KMLogWaitForAsynchronousLines();

// Logs when the scope asks for the level: KMLOG(key, level, "format", …).
#define KMLOG(scopeKey, level, ...)                                                                \
    do {                                                                                           \
        if (KMLogScope::shouldLog(uint64_t(scopeKey), (level)))                                   \
            KMLog((level), uint64_t(scopeKey), false, __FILE__, __LINE__, __func__, __VA_ARGS__); \
    } while (0)
