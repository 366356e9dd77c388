#pragma once
// UXLog: the one way the platform and the system write diagnostics. Each call writes one line to
// standard error:
//   "2026-12-27 14:30:00.123 tessel-host[1234] message"
// (local time, process name and id), with a single trailing newline however the message ends.
// The format is printf-style and understands %@ (see UXString::stringWithFormat).
//
// Tests read the lines through a capture hook (tests/support/LogCapture installs one): while a
// hook is installed, lines go to the hook instead of standard error. Writing and the hook run
// under one mutex, so lines from several threads never interleave; a hook must not log itself.

#include <cstdarg>
#include <functional>
#include <string>
#include <string_view>


void UXLog(const char* format, ...);
void UXLogV(const char* format, va_list arguments);

// One logged line: the message as formatted (without the trailing newline) and the whole line as
// written (prefix included, without the newline).
struct UXLogRecord {
    std::string message;
    std::string line;
};

using UXLogHook = std::function<void(const UXLogRecord&)>;

// Installs a hook (or removes it with an empty function) and answers the previous one, so nested
// captures can restore it.
UXLogHook UXLogSetHook(UXLogHook hook);

// The name shown in the line; the program's own name unless set (the host sets "tessel-host").
void UXLogSetProcessName(std::string_view name);
std::string UXLogProcessName();
