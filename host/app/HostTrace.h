#pragma once
// HostTrace: the trace file of tessel-host, one JSON object a line: every call from the bundle
// into the unit side (SNTraceWriter's lines; reads only when asked for), every logged line as
// {"log":".."} and every assertion failure as {"assertion":".."}, "t" being the time of the clock
// given. Each line is flushed as it is written, so the file is current while the host runs and
// stays whole if the host is killed. While it is installed it is the call observer, the log hook
// (lines still reach standard error) and the assertion handler.

#include "host/units/SNTraceWriter.h"
#include "platform/base/UXAssertionHandler.h"
#include "platform/base/UXLog.h"
#include "platform/soundnode/SNCallTrace.h"

#include <cstdio>
#include <functional>
#include <mutex>
#include <string>

class HostTrace {
public:
    using Clock = std::function<double()>;

    // Opens (truncates) the file; throws HostError when it cannot be written.
    HostTrace(const std::string& path, bool includeReads, Clock clock);
    ~HostTrace();
    HostTrace(const HostTrace&) = delete;
    HostTrace& operator=(const HostTrace&) = delete;

    void write(const std::string& line);
    // Flushes; throws HostError when the data could not be written.
    void finish();

private:
    class AssertionRecorder;

    std::string mPath;
    std::FILE* mFile = nullptr;
    std::mutex mMutex;
    SNTraceWriter mWriter;
    Clock mClock;
    SNCallObserver mPreviousObserver;
    UXLogHook mPreviousHook;
    UXRef<UXAssertionHandler> mPreviousHandler;
    UXRef<UXAssertionHandler> mRecorder;
    bool mFailed = false;
};
