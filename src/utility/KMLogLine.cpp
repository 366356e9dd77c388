/*
 * Builds a log line in two steps: prefix writes the parts the scope's flags ask for, then
 * withFormat or withMessage adds the message. Nothing is written out here. Date and thread come in
 * as arguments, so the caller decides which moment and which thread the line describes.
 */
#include "src/utility/KMLogLine.h"

#include "src/utility/KMLogScope.h"
#include "src/utility/KMThreadName.h"

#include <cstdio>
#include <cstring>
#include <pthread.h>
#include <vector>

namespace {

// Appends formatted text of any length, measuring it in a first pass and writing it in a second. A
// pass uses up its va_list, hence the copy.
void appendFormat(std::string& text, const char* format, ...) __attribute__((format(printf, 2, 3)));
void appendFormat(std::string& text, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    va_list again;
    va_copy(again, arguments);
    int length = std::vsnprintf(nullptr, 0, format, arguments);
    va_end(arguments);
    if (length > 0) {
        size_t start = text.size();
        // The extra byte is for the terminating zero that vsnprintf writes; the resize after it
        // drops that byte again.
        text.resize(start + size_t(length) + 1);
        std::vsnprintf(text.data() + start, size_t(length) + 1, format, again);
        text.resize(start + size_t(length));
    }
    va_end(again);
}

// The longest head of the text of at most `limit` bytes that ends on a character boundary.
void cutToCharacters(std::string& text, size_t limit)
{
    if (text.size() <= limit)
        return;
    size_t end = limit;
    // text[end] is the first byte to go. While it is a UTF-8 continuation byte the cut would split
    // a character, so end moves back to the lead byte. With a three-byte character at 1021 to 1023
    // and a limit of 1023, end stops at 1021 and the whole character goes.
    while (end > 0 && (uint8_t(text[end]) & 0xC0) == 0x80)
        --end;
    text.resize(end);
}

const char* failurePrefix(int32_t level)
{
    switch (level) {
    case kKMLogLevelAssertion: return "ASSERTION FAILURE: ";
    case kKMLogLevelFailIf: return "FAILIF FAILURE: ";
    case kKMLogLevelInvariant: return "INVARIANT FAILURE: ";
    case kKMLogLevelPrecondition: return "PRECONDITION FAILURE: ";
    case kKMLogLevelException: return "EXCEPTION: ";
    default: return nullptr;
    }
}

// The prefixes are padded to ten characters so that what follows lines up. Level 7 gets blanks
// only, and levels outside 1 to 7 get null.
const char* levelPrefix(int32_t level)
{
    static const char* const kPrefixes[7] = {"ERROR:    ", "WARNING:  ", "NOTE:     ", "info:     ",
                                             "details:  ", "minutiae: ", "          "};
    return level >= 1 && level <= 7 ? kPrefixes[level - 1] : nullptr;
}

} // namespace

// Describes the calling thread, so it has to run where the line is logged; on the log queue's
// thread it would describe that thread instead.
KMLogLineThread KMLogLineThread::current()
{
    return {KMThreadName::current(), reinterpret_cast<const void*>(pthread_self())};
}

int32_t KMLogLine::effectiveLevel(int32_t level)
{
    return level <= 0 ? kKMLogLevelError : level;
}

std::string KMLogLine::prefix(const KMLogScope* scope, int32_t level, const KMLogLinePlace& place,
                              const KMLocalDate& date, const KMLogLineThread& thread)
{
    uint32_t flags = scope ? scope->flags() : uint32_t(kKMLogDefaultFlags);
    std::string text;
    if (flags & kKMLogFlagTimeStamp)
        appendFormat(text, "%.2d:%.2d:%.2d.%.3d ", date.hour, date.minute, date.second, date.millisecond);
    // The five known failure prefixes are written even without the level-prefix flag; the flag
    // decides only whether other levels below zero get the error prefix.
    if (level <= 0) {
        // Failure kinds beyond the known five are written as plain errors.
        if (const char* failure = failurePrefix(level))
            text += failure;
        else if (flags & kKMLogFlagLevelPrefix)
            text += levelPrefix(kKMLogLevelError);
        level = effectiveLevel(level);
    } else if (flags & kKMLogFlagLevelPrefix) {
        if (const char* prefix = levelPrefix(level))
            text += prefix;
    }
    if (flags & kKMLogFlagThread) {
        if (!thread.name.empty())
            appendFormat(text, "[%s] ", thread.name.c_str());
        else
            appendFormat(text, "[%p] ", thread.id);
    }
    if (scope) {
        // The copy keeps the text valid while it is formatted, even if the scope is renamed
        // meanwhile. Failures, errors and warnings show it as >name>, milder levels as <name>.
        std::string name = scope->name();
        if (!name.empty())
            appendFormat(text, level <= kKMLogLevelWarning ? ">%s> " : "<%s> ", name.c_str());
    }
    if (flags & kKMLogFlagFileAndLine) {
        if (place.file && *place.file) {
            const char* slash = std::strrchr(place.file, '/');
            appendFormat(text, "%s:%d: ", slash ? slash + 1 : place.file, int(place.line));
        } else {
            appendFormat(text, "%d: ", int(place.line));
        }
    }
    if ((flags & kKMLogFlagFunction) && place.function && *place.function)
        appendFormat(text, "%s: ", place.function);
    cutToCharacters(text, kBufferSize - 1);
    return text;
}

std::string KMLogLine::withFormat(const std::string& prefix, const char* format, va_list arguments)
{
    std::string line = prefix;
    if (!format)
        return line;
    char buffer[kBufferSize];
    // The buffer limits the message alone to 1023 bytes, and the cut below limits the joined line:
    // a 100-byte prefix leaves 923 bytes for the message.
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    line += buffer;
    cutToCharacters(line, kBufferSize - 1);
    return line;
}

std::string KMLogLine::withMessage(const std::string& prefix, const std::string& message)
{
    std::string line = prefix + message;
    // The message's own size decides, whatever the prefix adds: 16383 bytes stay whole, while
    // 16384 bring the entire line down to 1023 bytes or slightly less.
    if (line.size() >= kBufferSize && message.size() >= kLargeMessageLimit)
        cutToCharacters(line, kBufferSize - 1);
    return line;
}
