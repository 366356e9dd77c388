/*
 * Hands queued script answers to the dialogs that ask for them and keeps the first fault until
 * takeError collects it. answerFor moves the front answer out and notes its script line under the
 * dialog's window; refused and ended look that line up again. Construction installs the object as
 * the process-wide source and destruction puts the earlier one back, so instances can nest.
 */
#include "host/app/HostModalAnswers.h"

#include <utility>

HostModalAnswers::HostModalAnswers(std::string script, TraceWriter trace)
    : mScript(std::move(script)), mTrace(std::move(trace))
{
    mPrevious = UXModalAnswerSource::installed();
    UXModalAnswerSource::install(this);
}

HostModalAnswers::~HostModalAnswers()
{
    // If another source has been installed since, it stays in place.
    if (UXModalAnswerSource::installed() == this)
        UXModalAnswerSource::install(mPrevious);
}

void HostModalAnswers::push(int line, UXModalAnswer answer) { mQueue.push_back(Queued{line, std::move(answer)}); }

void HostModalAnswers::setCurrentStep(int line, const std::string& op)
{
    mStepLine = line;
    mStepOp = op;
}

// Leaves mError empty, so a fault is reported once and noteError can keep the next one.
std::optional<std::string> HostModalAnswers::takeError() { return std::exchange(mError, std::nullopt); }

void HostModalAnswers::noteError(const std::string& message)
{
    // The first fault is the one reported; what follows from it is not news.
    if (!mError)
        mError = message;
}

std::string HostModalAnswers::describe(const UXModalQuestion& question) const
{
    const char* what = question.kind == UXModalQuestion::Kind::Alert ? "alert" : question.kind == UXModalQuestion::Kind::OpenPanel
                                                                                   ? "open panel"
                                                                                   : "save panel";
    return std::string("the ") + what + " \"" + question.title + "\"";
}

std::optional<UXModalAnswer> HostModalAnswers::answerFor(const UXModalQuestion& question)
{
    if (mQueue.empty())
        return std::nullopt;
    Queued next = std::move(mQueue.front());
    mQueue.pop_front();
    // Keyed by window, so a dialog opened while another still runs does not mix up their lines.
    mTaken[question.window] = next.line;
    return std::move(next.answer);
}

void HostModalAnswers::unanswered(const UXModalQuestion& question)
{
    mCancelled[question.window] = true;
    // Before the first step (or without a script) the editor's opening showed it.
    const std::string where = mStepLine > 0 ? "script " + mScript + " line " + std::to_string(mStepLine) + " (" + mStepOp + ")"
                                            : std::string("while the editor opened");
    noteError(where + ": " + describe(question) + " opened with no answer queued; it was cancelled");
}

void HostModalAnswers::refused(const UXModalQuestion& question, const std::string& reason)
{
    auto taken = mTaken.find(question.window);
    // Without a noted answer the line of the running step is the nearest place to name.
    const int line = taken != mTaken.end() ? taken->second : mStepLine;
    noteError("script " + mScript + " line " + std::to_string(line) + " (answer): " + describe(question) +
         " cannot take the answer: " + reason);
}

void HostModalAnswers::ended(const UXModalQuestion& question, long code)
{
    // Both entries are dropped as the dialog ends; a later window at the same address would
    // otherwise inherit them.
    std::optional<int> line;
    if (auto taken = mTaken.find(question.window); taken != mTaken.end()) {
        line = taken->second;
        mTaken.erase(taken);
    }
    const bool cancelled = mCancelled.erase(question.window) > 0;
    if (mTrace)
        mTrace(endedLine(question, code, line, cancelled));
}
