/*
 * Gathers three sources into one file of JSON lines: calls seen by the call observer, messages
 * from the log hook and failures from the assertion handler. The constructor opens the file before
 * it installs the three, and the destructor puts the previous ones back before it closes the file.
 * The lines meet in write(), whose mutex guards the file and the failure flag. A failed write is
 * only remembered there; finish() turns it into an exception.
 */
#include "host/app/HostTrace.h"

#include "host/app/HostError.h"
#include "platform/base/UXMake.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>

// Writes each assertion failure to the trace, then logs and records it as the default does.
class HostTrace::AssertionRecorder : public UXAssertionHandler {
    UX_CLASS(AssertionRecorder, UXAssertionHandler)
public:
    HostTrace* trace = nullptr;

protected:
    void handleFailure(const UXAssertionFailure& failure) override
    {
        if (trace) {
            std::string where = failure.method;
            if (!failure.objectClass.empty())
                where = "[" + failure.objectClass + " " + failure.method + "]";
            // The replace handler turns invalid UTF-8 in the text into replacement characters;
            // with the default one dump() would throw.
            nlohmann::json line = {{"t", trace->mClock ? trace->mClock() : 0.0},
                                   {"assertion", where + ": " + failure.description}};
            trace->write(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
        }
        UXAssertionHandler::handleFailure(failure);
    }
};

HostTrace::HostTrace(const std::string& path, bool includeReads, Clock clock)
    : mPath(path), mWriter(includeReads), mClock(std::move(clock))
{
    // Opened before anything is installed: if this throws, the destructor does not run, so a hook
    // set earlier would stay behind with a dangling pointer.
    mFile = std::fopen(path.c_str(), "w");
    if (!mFile)
        throw HostError("cannot write the trace " + path + ": " + std::strerror(errno));

    mPreviousObserver = SNSetCallObserver([this](const SNCallRecord& record) {
        const std::string line = mWriter.line(record, mClock ? mClock() : 0.0);
        if (!line.empty())
            write(line);
    });
    mPreviousHook = UXLogSetHook([this](const UXLogRecord& record) {
        std::fprintf(stderr, "%s\n", record.line.c_str());
        nlohmann::json line = {{"t", mClock ? mClock() : 0.0}, {"log", record.message}};
        write(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    });
    UXRef<AssertionRecorder> recorder = UX::make<AssertionRecorder>();
    recorder->trace = this;
    mRecorder = recorder;
    mPreviousHandler = UXAssertionHandler::setCurrentHandler(recorder.get());
}

HostTrace::~HostTrace()
{
    UXAssertionHandler::setCurrentHandler(mPreviousHandler.get());
    // A reference held elsewhere could keep the recorder alive longer than the trace, so its
    // pointer back is cleared.
    if (auto* recorder = dynamic_cast<AssertionRecorder*>(mRecorder.get()))
        recorder->trace = nullptr;
    UXLogSetHook(std::move(mPreviousHook));
    SNSetCallObserver(std::move(mPreviousObserver));
    if (mFile)
        std::fclose(mFile);
}

void HostTrace::write(const std::string& line)
{
    std::lock_guard lock(mMutex);
    if (!mFile)
        return;
    // Flushed line by line, so a host that is killed or crashes leaves every line so far.
    if (std::fputs(line.c_str(), mFile) < 0 || std::fputc('\n', mFile) == EOF || std::fflush(mFile) != 0)
        mFailed = true;
}

void HostTrace::finish()
{
    std::lock_guard lock(mMutex);
    if (mFile && std::fflush(mFile) != 0)
        mFailed = true;
    // The flag is not cleared, so one lost line makes every later finish() throw, even when its
    // own flush works.
    if (mFailed)
        throw HostError("could not write the whole trace to " + mPath);
}
