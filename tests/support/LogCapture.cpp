/*
 * Stores each log record through a hook that holds `this`, under the mutex that the readers also
 * take, so logging from another thread cannot disturb them. Nested captures must end in reverse
 * order.
 */
#include "tests/support/LogCapture.h"

LogCapture::LogCapture()
{
    mPrevious = UXLogSetHook([this](const UXLogRecord& record) {
        std::lock_guard<std::mutex> lock(mMutex);
        mRecords.push_back(record);
    });
}

LogCapture::~LogCapture()
{
    // Runs before the members are destroyed, so later log lines no longer reach them through the
    // hook.
    UXLogSetHook(std::move(mPrevious));
}

// Returns copies, so the caller can use them after the lock is gone.
std::vector<std::string> LogCapture::lines() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    std::vector<std::string> result;
    for (const UXLogRecord& record : mRecords)
        result.push_back(record.line);
    return result;
}

std::vector<std::string> LogCapture::messages() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    std::vector<std::string> result;
    for (const UXLogRecord& record : mRecords)
        result.push_back(record.message);
    return result;
}

bool LogCapture::contains(std::string_view text) const
{
    std::lock_guard<std::mutex> lock(mMutex);
    for (const UXLogRecord& record : mRecords) {
        if (record.line.find(text) != std::string::npos)
            return true;
    }
    return false;
}

void LogCapture::clear()
{
    std::lock_guard<std::mutex> lock(mMutex);
    mRecords.clear();
}
