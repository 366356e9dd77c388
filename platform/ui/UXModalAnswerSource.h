#pragma once
// UXModalAnswerSource: where alerts and open and save panels take their answer when a script, not
// a user, runs the program (tessel-host scripts, tests). Nothing is installed in an interactive
// run: the dialogs then wait for the user. With a source installed, every alert or panel that
// appears asks it once, before it waits for anything:
// - an answer: the dialog applies it (files chosen, then the steps run inside its window, then
//   the button pressed) and ends with that button's code;
// - no answer for a modal run (runModal): the dialog is cancelled at once (its Cancel code) and
//   the source is told through `unanswered`, so the run can fail naming the dialog's title;
// - no answer for a sheet: the sheet stays open for later steps.
// An answer of the wrong kind (files for an alert, a button index the dialog lacks) is refused
// by the dialog through `refused`, and the dialog is cancelled.

#include <functional>
#include <optional>
#include <string>
#include <vector>

class UXWindow;

struct UXModalQuestion {
    enum class Kind { Alert, OpenPanel, SavePanel };
    Kind kind = Kind::Alert;
    // The alert's message text, or the panel's title.
    std::string title;
    // The dialog's own window (its content view is where answer steps act).
    UXWindow* window = nullptr;
    // True when it runs as a sheet on another window, false when modal.
    bool sheet = false;
};

struct UXModalAnswer {
    // Paths to choose (open panel: one or more; save panel: exactly one). Empty: none.
    std::vector<std::string> files;
    // The button to press: an index (alerts: 0 = the first button added; panels: 1 = OK,
    // 0 = Cancel) or, when `buttonTitle` is set, the button with that title.
    std::optional<int> button;
    std::optional<std::string> buttonTitle;
    // Run inside the dialog's window after the files are chosen and before the button is
    // pressed. Empty: nothing.
    std::function<void(UXWindow&)> steps;
};

class UXModalAnswerSource {
public:
    virtual ~UXModalAnswerSource() = default;

    // The next answer for `question`, or none (see above).
    virtual std::optional<UXModalAnswer> answerFor(const UXModalQuestion& question) = 0;
    // A modal dialog found no answer and was cancelled.
    virtual void unanswered(const UXModalQuestion& question) = 0;
    // The dialog could not apply `answer`; `reason` says why ("alert has no button 3").
    virtual void refused(const UXModalQuestion& question, const std::string& reason) = 0;
    // The dialog ended with `code` (after an answer, or a user's press).
    virtual void ended(const UXModalQuestion& question, long code) = 0;

    // The process's source; null (the default) in interactive runs. Not owned.
    static UXModalAnswerSource* installed();
    static void install(UXModalAnswerSource* source);

    // Where dialogs and sheets report what they show, one JSON object a line: alerts
    // ({"alert":{..}}), panels ({"panel":{..}}), sheets begun ({"sheet":"ClassName"}); the
    // installed source reports the answers. Interactive runs with a trace set it too, so it does
    // not depend on a source being installed. Nothing is reported while no hook is set.
    using TraceHook = std::function<void(const std::string& line)>;
    static void setTraceHook(TraceHook hook);
    static bool isTracing();
    static void trace(const std::string& line);

    // What a dialog calls when it ended: the installed source's `ended`; with none (a user
    // answered) the trace gets the line itself. The line of an ended dialog:
    //   {"answered":{"kind":"alert"|"open"|"save","title":..,"code":..}} plus, when given, the
    //   script line of the answer ("line") and "cancelled":true.
    static void dialogEnded(const UXModalQuestion& question, long code);
    static std::string endedLine(const UXModalQuestion& question, long code, std::optional<int> scriptLine = {},
                                 bool cancelled = false);
    // "alert", "open" or "save".
    static const char* kindName(UXModalQuestion::Kind kind);
};
