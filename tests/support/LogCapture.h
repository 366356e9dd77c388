#pragma once
// Captures UXLog lines for the lifetime of the object instead of writing them to standard error;
// restores the previous hook (an outer capture, or none) on destruction.

#include "platform/base/UXLog.h"

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The whole lines as they would have been written (prefix included, no newline).
    std::vector<std::string> lines() const;
    // The messages alone, without timestamp and process name.
    std::vector<std::string> messages() const;
    // True when some captured line contains the text.
    bool contains(std::string_view text) const;
    void clear();

private:
    mutable std::mutex mMutex;
    std::vector<UXLogRecord> mRecords;
    UXLogHook mPrevious;
};
