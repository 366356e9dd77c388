#pragma once
// HostSession: one editor opened by tessel-host. It creates the simulated unit (the factory's
// default unless one is named), asks the factory for the view (or makes the generic parameter
// view when there is no factory), puts it in a window, applies saved state, runs the script,
// and writes the PNG, the saved state and the view dump asked for. Scripts run on a manual
// clock starting at 0; without one the system clock runs. The fail and answer steps that lead a
// script act before the editor opens, so the opening's calls can fail and the dialogs it shows
// find their answers. Runs without a window answer dialogs from the script's answers only: a
// modal dialog with none is cancelled and fails the run (HostModalAnswers).
//
// --unit-state-in restores the unit's saved state before the editor opens, --unit-state-out
// writes it at the end (after --state-out's editor state was taken).
//
// SIGTERM and SIGINT end a run cleanly (HostTermination): between steps, or within an advance,
// the session writes the PNG and the view dump asked for, takes the editor's saved state, closes
// the editor as the close op does, writes the saved state and flushes the trace; the run
// succeeds. A control tracking the mouse in the window finishes its tracking first.
//
// Every fault (unknown factory or unit, a factory without a view, unreadable input, an
// unwritable output, a bad script step) throws HostError with one clear message.

#include "host/app/HostCommandLine.h"
#include "host/app/HostScript.h"
#include "host/units/SNSimulatedUnit.h"
#include "platform/base/UXDictionary.h"
#include "platform/base/UXRef.h"
#include "platform/runloop/UXManualClock.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXModalAnswerSource.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXWindow.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class HostBundle;
class HostModalAnswers;
class HostTermination;
class HostTrace;
class UXMenu;
class UXMenuItem;

// A window system that shows the session's windows and feeds their input (the X11 display).
class HostWindowSystem {
public:
    virtual ~HostWindowSystem() = default;
    // Shows what changed since the last call.
    virtual void present() = 0;
    // False once the user closed the editor's window.
    virtual bool isOpen() const = 0;
};

class HostSession {
public:
    using WindowSystemMaker = std::function<std::unique_ptr<HostWindowSystem>(UXWindow* editorWindow)>;

    // `bundle` may be null when no factory is asked for.
    HostSession(const HostBundle* bundle, HostCommandLine options);
    ~HostSession();
    HostSession(const HostSession&) = delete;
    HostSession& operator=(const HostSession&) = delete;

    // Opens the window system with --window (without one, --window fails).
    void setWindowSystemMaker(WindowSystemMaker maker) { mWindowSystemMaker = std::move(maker); }

    // Everything the options ask for; throws HostError.
    void run();

    // --- parts, for the gallery and tests
    void open();
    void runStep(const HostScriptStep& step);
    // The window's pixels as the user sees them, or (`fullRedraw`) a fresh full redraw of them.
    void writePNG(const std::string& path, bool fullRedraw = false);
    UXView* editor() const { return mEditor.get(); }
    UXWindow* window() const { return mWindow.get(); }
    SNSimulatedUnit* unit() const { return mUnit.get(); }
    const std::string& unitName() const { return mUnitName; }

    // Checks before anything runs that each output can be written.
    static void checkWritable(const std::string& path, const char* what);
    // Saved states larger than this are refused before they are read (an editor's state is a
    // few kilobytes; parsing takes about forty times the file's size in memory).
    static constexpr uint64_t kMaxStateBytes = 4 * 1024 * 1024;
    // `what` names the file in messages ("saved state", "unit state").
    static UXRef<UXDictionary> readState(const std::string& path, const char* what = "saved state");
    static void writeText(const std::string& path, const std::string& text, const char* what);

private:
    double now() const;
    void settle();
    void syncWindowSize();
    // The window mouse and key steps act in: a dialog's while its answer's steps run, the
    // attached sheet for "in":"sheet", else the editor's.
    UXWindow* targetWindow() const;
    // A step's point (the editor's coordinates, or the content view's of the target window)
    // in the target window's base coordinates.
    UXPoint windowPoint(UXPoint editorPoint) const;
    // The answer a dialog takes from an answer step; its steps run in the dialog's window.
    UXModalAnswer modalAnswer(const HostScriptStep& step);
    void postMouse(UXEventType type, UXPoint editorPoint, uint64_t flags, int clickCount);
    void postKey(const std::string& characters, uint16_t keyCode, uint64_t flags);
    void typeKey(const HostScriptStep& step);
    void typeText(const HostScriptStep& step);
    // Renders and runs the loop for `seconds`; with stopOnRequest, stops early when a signal asked
    // the host to end.
    void advance(double seconds, bool stopOnRequest = false);
    bool terminationRequested() const;
    // The outputs the options ask for at the end of a run; closeFirst (a signal) closes the
    // editor after its state was taken and before that is written.
    void finish(bool closeFirst);
    void injectFailure(const HostScriptStep& step);
    void setUnitProperty(const HostScriptStep& step);
    // The unit's property bytes for a step's value, as the unit declares the property; `keep`
    // holds a reference value while it is set.
    std::vector<uint8_t> propertyBytes(const HostScriptStep& step, const std::string& name, UXRef<UXObject>* keep);
    // Chooses factory preset n as a host's preset menu does: its record of property 24 written
    // to property 36.
    void choosePreset(const HostScriptStep& step);
    void saveUnitState(const std::string& path);
    // The midi, unit and dumpUnit steps.
    void sendMIDI(const HostScriptStep& step);
    void runUnitHook(const HostScriptStep& step);
    void dumpUnit(const std::string& path);
    void restoreUnitState(const std::string& path);
    // A line of the host's own doing in the trace: "t" and "host" (`what`), then the fields.
    void traceHostLine(const char* what, const nlohmann::ordered_json& fields);
    // Gives UXMenu the path of the first pending choice when it is one and none is given yet.
    void armPathChoice();
    // A file-name drag over the editor, dropped or leaving; its answer goes to the trace.
    void dropFiles(const HostScriptStep& step);
    // The scripted answer to a menu being shown: the next pending choice's item.
    UXMenuItem* chooseInMenu(UXMenu* menu);
    void saveState(const std::string& path);
    // The editor's saved state as the JSON saveState writes.
    std::string stateText();
    void restoreState(const std::string& path);
    void dumpViews(const std::string& path);
    void closeEditor();
    [[noreturn]] void stepFailed(const HostScriptStep& step, const std::string& reason) const;
    // --peer: further "netsend" units without an editor, listening and published.
    void startPeers();
    std::vector<UXRef<SNSimulatedUnit>> mPeers;

    const HostBundle* mBundle;
    HostCommandLine mOptions;
    WindowSystemMaker mWindowSystemMaker;
    std::unique_ptr<HostWindowSystem> mWindowSystem;
    std::unique_ptr<HostTrace> mTrace;
    std::unique_ptr<HostTermination> mTermination;
    std::vector<HostScriptStep> mOpeningFailures;
    std::vector<HostScriptStep> mOpeningAnswers;
    UXRef<UXManualClock> mClock;
    double mStartTime = 0;
    std::string mUnitName;
    UXRef<SNSimulatedUnit> mUnit;
    UXRef<UXObject> mFactory;
    UXRef<UXView> mEditor;
    UXRef<UXView> mContainer;
    UXRef<UXWindow> mWindow;
    UXPoint mLastMouse{0, 0};
    bool mClosed = false;
    bool mAnswersMenus = false;
    bool mPathArmed = false; // UXMenu holds the path of mPendingChoices' first
    std::string mChoiceError;
    std::vector<HostScriptStep> mPendingChoices;
    std::unique_ptr<HostModalAnswers> mAnswers;
    UXWindow* mStepWindow = nullptr; // the dialog whose answer's steps are running
    bool mStepInSheet = false;       // the step running acts in the attached sheet
    bool mTracesDialogs = false;
};
