/*
 * Builds one diagnostic line from a printf-style message and hands it to a hook or to standard
 * error. UXLog passes its arguments to UXLogV, which formats the message, then takes logMutex() to
 * add the prefix and deliver the line. The same mutex guards the hook and the process name, and it
 * is not recursive, so code running under it must not call back into these functions.
 */
#include "platform/base/UXLog.h"

#include "platform/base/UXString.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <unistd.h>

namespace {

std::mutex& logMutex()
{
    // Built on first use, so logging also works from static constructors that run early.
    static std::mutex mutex;
    return mutex;
}

// Both guarded by logMutex().
UXLogHook& currentHook()
{
    static UXLogHook hook;
    return hook;
}

std::string& processNameOverride()
{
    static std::string name;
    return name;
}

std::string timestamp()
{
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t seconds = system_clock::to_time_t(now);
    auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    if (millis < 0)
        millis += 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char buffer[64];
    size_t length = std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &local);
    std::snprintf(buffer + length, sizeof buffer - length, ".%03d", static_cast<int>(millis));
    return buffer;
}

void writeAll(const std::string& text)
{
    const char* data = text.data();
    size_t left = text.size();
    // write() may take only part of the text, or be interrupted before taking any; the loop goes
    // on from where data stands.
    while (left > 0) {
        ssize_t written = ::write(STDERR_FILENO, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return; // nowhere to report a failing standard error
        data += written;
        left -= static_cast<size_t>(written);
    }
}

// The caller must hold logMutex().
std::string processNameLocked()
{
    if (!processNameOverride().empty())
        return processNameOverride();
    return program_invocation_short_name ? program_invocation_short_name : "";
}

} // namespace

void UXLog(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    UXLogV(format, arguments);
    va_end(arguments);
}

void UXLogV(const char* format, va_list arguments)
{
    UXLogRecord record;
    // Formatted before the lock is taken: %@ runs an object's description(), and one that logs
    // would otherwise wait for a mutex its own thread holds.
    record.message = UXString::stringWithFormatV(format ? format : "", arguments)->UTF8String();
    if (!record.message.empty() && record.message.back() == '\n')
        record.message.pop_back();

    std::lock_guard<std::mutex> lock(logMutex());
    record.line = timestamp() + " " + processNameLocked() + "[" + std::to_string(::getpid()) + "] "
                  + record.message;
    if (currentHook()) {
        currentHook()(record);
        return;
    }
    writeAll(record.line + "\n");
}

UXLogHook UXLogSetHook(UXLogHook hook)
{
    std::lock_guard<std::mutex> lock(logMutex());
    // After the swap, hook holds the previous one. Hooks run under this mutex, so no call through
    // currentHook() is still running at this point.
    std::swap(currentHook(), hook);
    return hook;
}

void UXLogSetProcessName(std::string_view name)
{
    std::lock_guard<std::mutex> lock(logMutex());
    processNameOverride().assign(name);
}

std::string UXLogProcessName()
{
    std::lock_guard<std::mutex> lock(logMutex());
    return processNameLocked();
}
