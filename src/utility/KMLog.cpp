/*
 * Builds each log line on the calling thread, then writes it at once or hands it to a shared
 * queue. A scope's flags, or the defaults without a scope, decide what the prefix holds and
 * whether the queue is used. Both routes end in KMLogWriteLine(), which picks the destination.
 */
#include "src/utility/KMLog.h"

#include "platform/base/UXString.h"
#include "src/utility/KMLogFile.h"
#include "src/utility/KMLogLine.h"
#include "src/utility/KMLogQueue.h"
#include "src/utility/KMLogScope.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <syslog.h>

namespace {

// The queued closure owns the text but holds scope as a plain pointer, so the scope must outlive
// the queued line.
void emit(const KMLogScope* scope, int32_t level, bool asynchronous, std::string line)
{
    uint32_t flags = scope ? scope->flags() : uint32_t(kKMLogDefaultFlags);
    if (asynchronous || (flags & kKMLogFlagAsynchronous)) {
        KMLogQueue::shared().enqueue([scope, level, line = std::move(line)] { KMLogWriteLine(scope, level, line.c_str()); });
        return;
    }
    KMLogWriteLine(scope, level, line.c_str());
}

// Date and thread are looked up only when their flags ask for them; otherwise empty values are
// passed on. Being taken here, they describe the logging call, not the later write.
std::string linePrefix(const KMLogScope* scope, int32_t level, const char* file, int32_t line, const char* function)
{
    uint32_t flags = scope ? scope->flags() : uint32_t(kKMLogDefaultFlags);
    KMLocalDate date = (flags & kKMLogFlagTimeStamp) ? currentLocalDate() : KMLocalDate{};
    KMLogLineThread thread = (flags & kKMLogFlagThread) ? KMLogLineThread::current() : KMLogLineThread{};
    return KMLogLine::prefix(scope, level, {file, line, function}, date, thread);
}

} // namespace

void KMLogWriteLine(const KMLogScope* scope, int32_t level, const char* line)
{
    level = KMLogLine::effectiveLevel(level);
    if (scope) {
        if (KMLogFile* own = scope->ownLogFile()) {
            own->writeLine(line);
            if (scope->ownFileOnly())
                return;
        }
    }
    KMLogFile& general = KMLogFile::general();
    if (general.writeLine(line))
        return;
    // Reached only when the general file did not take the line. Level 0 maps to 2, 1 to 3, and 3
    // or more to 5 (notice). The "%s" keeps percent signs in the line from being read as formats.
    syslog(std::min(level + 2, 5), "%s", line);
    general.writeLineToOptionalLibrary(level, line);
}

void KMLogV(int32_t level, uint64_t scopeKey, bool asynchronous, const char* file, int32_t line,
            const char* function, const char* format, va_list arguments)
{
    KMLogFile::general();
    // Only the low 32 bits of the key count: 0x100000005 finds the same scope as 5.
    const KMLogScope* scope = KMLogScope::find(uint32_t(scopeKey));
    std::string text = KMLogLine::withFormat(linePrefix(scope, level, file, line, function), format, arguments);
    emit(scope, level, asynchronous, std::move(text));
}

void KMLog(int32_t level, uint64_t scopeKey, bool asynchronous, const char* file, int32_t line, const char* function,
           const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    KMLogV(level, scopeKey, asynchronous, file, line, function, format, arguments);
    va_end(arguments);
}

void KMLogString(int32_t level, uint64_t scopeKey, bool asynchronous, const char* file, int32_t line,
                 const char* function, const UXString* format, ...)
{
    KMLogFile::general();
    const KMLogScope* scope = KMLogScope::find(uint32_t(scopeKey));
    std::string message;
    // Without a format, or if formatting yields no string, the line is still logged with an empty
    // message.
    if (format) {
        va_list arguments;
        va_start(arguments, format);
        if (UXRef<UXString> formatted = UXString::stringWithFormatV(format->UTF8String().c_str(), arguments))
            message = formatted->UTF8String();
        va_end(arguments);
    }
    std::string text = KMLogLine::withMessage(linePrefix(scope, level, file, line, function), message);
    emit(scope, level, asynchronous, std::move(text));
}

void KMLogWrite(const char* format, ...)
{
    char buffer[KMLogLine::kBufferSize];
    va_list arguments;
    va_start(arguments, format);
    // Longer text is cut to fit the buffer, terminator included. The line gets no prefix and skips
    // the queue, so it can overtake lines still waiting there.
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    KMLogWriteLine(nullptr, kKMLogLevelNote, buffer);
}

void KMLogWaitForAsynchronousLines()
{
    KMLogQueue::shared().waitUntilEmpty();
}
