#pragma once
// HostModalAnswers: the answers a tessel-host script queues for alerts and open and save panels
// ("answer" steps). The next dialog that asks takes the first queued answer. While it lives it
// is the process's UXModalAnswerSource: in scripted runs and in runs without a window (where,
// with nothing queued, every modal dialog is cancelled and fails the run). What goes wrong on the way (a modal dialog that found no
// answer, an answer a dialog refused) is kept as the run's error, naming the script line at
// fault, for the session to fail the run with after the step. Each answer taken or button
// pressed gets a trace line with the dialog's return code (UXModalAnswerSource::endedLine):
//   {"answered":{"kind":"alert","title":"..","code":1000,"line":7}}
// ("line" is the answer step's; it is left out when no queued answer ended the dialog, and
// "cancelled":true marks a modal dialog cancelled for want of one). Interactive runs, which
// install no source, get the same lines from the dialogs themselves.

#include "platform/ui/UXModalAnswerSource.h"

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>

class HostModalAnswers : public UXModalAnswerSource {
public:
    using TraceWriter = std::function<void(const std::string& line)>;

    // `script` names the script in messages; `trace` (may be empty) takes the trace lines.
    HostModalAnswers(std::string script, TraceWriter trace);
    ~HostModalAnswers() override;
    HostModalAnswers(const HostModalAnswers&) = delete;
    HostModalAnswers& operator=(const HostModalAnswers&) = delete;

    // Queues the answer of the script step at `line`.
    void push(int line, UXModalAnswer answer);
    bool hasPending() const { return !mQueue.empty(); }
    // The script line of the first answer still queued (0 when none).
    int firstPendingLine() const { return mQueue.empty() ? 0 : mQueue.front().line; }
    // The step running now, named in the message of a dialog that found no answer.
    void setCurrentStep(int line, const std::string& op);
    // The first fault since the last call (and forgets it), or none.
    std::optional<std::string> takeError();
    // Keeps a fault of the run found while a dialog ran (the first one counts).
    void noteError(const std::string& message);

    std::optional<UXModalAnswer> answerFor(const UXModalQuestion& question) override;
    void unanswered(const UXModalQuestion& question) override;
    void refused(const UXModalQuestion& question, const std::string& reason) override;
    void ended(const UXModalQuestion& question, long code) override;

private:
    struct Queued {
        int line = 0;
        UXModalAnswer answer;
    };
    std::string describe(const UXModalQuestion& question) const;

    std::string mScript;
    TraceWriter mTrace;
    UXModalAnswerSource* mPrevious = nullptr;
    std::deque<Queued> mQueue;
    // The line of the answer each dialog took, by its window, until it ends.
    std::map<const UXWindow*, int> mTaken;
    std::map<const UXWindow*, bool> mCancelled;
    int mStepLine = 0;
    std::string mStepOp;
    std::optional<std::string> mError;
};
