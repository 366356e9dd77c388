#pragma once
// The text of one log line: time stamp, level or failure prefix, thread, scope name, source place
// and function, as the scope's flags ask, then the message. A line is at most 1023 bytes, except
// that a message given as a toolkit string keeps its whole text when it is below 16 KB.

#include "src/utility/KMLocalDate.h"

#include <cstdarg>
#include <cstdint>
#include <string>

class KMLogScope;

struct KMLogLinePlace {
    const char* file = nullptr; // a path; only the part after its last '/' is shown
    int32_t line = 0;
    const char* function = nullptr;
};

struct KMLogLineThread {
    std::string name;         // empty when the thread has no name
    const void* id = nullptr; // shown when it has none
    static KMLogLineThread current();
};

namespace KMLogLine {

inline constexpr size_t kBufferSize = 1024;
inline constexpr size_t kLargeMessageLimit = 16 * 1024;

// Failure kinds (0 to -4) count as errors once their prefix is written.
int32_t effectiveLevel(int32_t level);
std::string prefix(const KMLogScope* scope, int32_t level, const KMLogLinePlace& place, const KMLocalDate& date,
                   const KMLogLineThread& thread);
// The prefix and a message from a printf-style byte format, cut to the buffer.
std::string withFormat(const std::string& prefix, const char* format, va_list arguments);
// The prefix and a UTF-8 message; kept whole below 16 KB, otherwise cut to the buffer. Cuts never
// split a UTF-8 character.
std::string withMessage(const std::string& prefix, const std::string& message);

} // namespace KMLogLine
