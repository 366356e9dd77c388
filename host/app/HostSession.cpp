/*
 * Runs one editor view against a simulated unit, from the opening to the files written at the end.
 * run() checks the output paths, sets aside the fail and answer steps a script starts with, lets
 * open() build unit, window and editor, then passes the remaining steps to runStep() or loops
 * until an interactive window closes. Steps that change something end in settle(), which drains
 * the run loop and the event queue before the next step looks at the result. Scripted time stands
 * still until advance() moves it. Errors are HostError exceptions; those found inside menu or
 * dialog callbacks are kept aside and thrown once the step is back in runStep().
 */
#include "host/app/HostSession.h"

#include "host/app/HostBundle.h"
#include "host/app/HostEditorWindow.h"
#include "host/app/HostError.h"
#include "host/app/HostInputFile.h"
#include "host/app/HostModalAnswers.h"
#include "host/app/HostTermination.h"
#include "host/app/HostTrace.h"
#include "host/app/HostViewDump.h"
#include "host/units/SNRenderedOutput.h"
#include "host/units/SNNetActivity.h"
#include "host/units/SNNetSendUnit.h"
#include "host/units/SNSimulatedUnitCatalog.h"
#include "platform/audiofile/UXAudioFileWriter.h"
#include "platform/base/UXError.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXPropertyList.h"
#include "platform/base/UXString.h"
#include "platform/base/UXData.h"
#include "platform/base/UXRandomSeed.h"
#include "platform/base/UXURL.h"
#include "platform/graphics/UXImage.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/runloop/UXRunLoop.h"
#include "platform/runloop/UXRunLoopMode.h"
#include "platform/ui/UXMenu.h"
#include "platform/ui/UXMenuItem.h"
#include "platform/services/UXHelpManager.h"
#include "platform/soundnode/SNGenericView.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXControlTint.h"
#include "platform/ui/UXPasteboard.h"
#include "src/framework/SNCustomViewPersistentData.h"
#include "src/framework/SNTesselUIBase.h"

#include <nlohmann/json.hpp>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// The display flags editors give the generic view.
constexpr uint32_t kGenericDisplayFlags = 4;
// Rendering and timers advance in steps no longer than this.
constexpr double kAdvanceStep = 0.01;

// Joins the catalog's names with ", " for the error that reports an unknown unit; an empty catalog
// gives an empty text.
std::string knownUnits()
{
    std::string list;
    for (const std::string& name : SNSimulatedUnitCatalog::shared().names())
        list += (list.empty() ? "" : ", ") + name;
    return list;
}

// The UTF-8 sequences of a text, one per character.
std::vector<std::string> characters(const std::string& text)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The high bits of the lead byte give the length: 0x41 is 1, 0xC3 (>> 5 is 0x6) is 2, 0xE2
        // (>> 4 is 0xE) is 3 and 0xF0 (>> 3 is 0x1E) is 4. A byte that fits no pattern, such as a
        // stray 0x80, counts as one character, so the loop moves on whatever the input holds.
        size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        // A sequence cut off by the end of the text is shortened to the bytes that are left.
        if (i + length > text.size())
            length = text.size() - i;
        out.push_back(text.substr(i, length));
        i += length;
    }
    return out;
}

// Encodes one code point in one to three bytes, which reaches up to 0xFFFF. For example 0xF700
// takes the last branch: 0xE0 | 0xF, 0x80 | 0x1C and 0x80 | 0x00 give EF 9C 80.
std::string utf8(char32_t c)
{
    std::string s;
    if (c < 0x80) {
        s += char(c);
    } else if (c < 0x800) {
        s += char(0xC0 | (c >> 6));
        s += char(0x80 | (c & 0x3F));
    } else {
        s += char(0xE0 | (c >> 12));
        s += char(0x80 | ((c >> 6) & 0x3F));
        s += char(0x80 | (c & 0x3F));
    }
    return s;
}

// A view can keep state in two unrelated ways, through the custom-view interface or as a generic
// view, and the interface is tried first. A null result for a view of neither type is what
// stateText() reports as "keeps no saved state".
UXRef<UXDictionary> persistentData(UXView* view)
{
    if (auto* editor = dynamic_cast<SNCustomViewPersistentData*>(view))
        return editor->customViewPersistentData();
    if (auto* generic = dynamic_cast<SNGenericView*>(view))
        return generic->customViewPersistentData();
    return {};
}

// Tries the two kinds in the same order as persistentData(), so a state goes back through the same
// interface it was read from. False means that the view is of neither kind and nothing was set.
bool setPersistentData(UXView* view, UXDictionary* data)
{
    if (auto* editor = dynamic_cast<SNCustomViewPersistentData*>(view)) {
        editor->setCustomViewPersistentData(data);
        return true;
    }
    if (auto* generic = dynamic_cast<SNGenericView*>(view)) {
        generic->setCustomViewPersistentData(data);
        return true;
    }
    return false;
}

} // namespace

// Stores its arguments and opens nothing; the work starts in run(). The bundle may be null: a
// named factory is then reported as unknown, while the generic view can still be opened.
HostSession::HostSession(const HostBundle* bundle, HostCommandLine options)
    : mBundle(bundle), mOptions(std::move(options))
{
}

// The order matters. The process-wide hooks capture this session, so they are emptied first and
// cannot call into it while it is being taken apart. The observers go before the editor leaves its
// superview, and the trace is released after the window, since notices caused by closing may still
// look at mTrace.
HostSession::~HostSession()
{
    if (mAnswersMenus) {
        UXMenu::setScriptedChooser({});
        UXHelpManager::setRecorder({});
    }
    // The callback given with an armed path captures this session too, so an empty path is handed
    // over in its place.
    if (mPathArmed)
        UXMenu::answerNextMenuWithPath({});
    if (mTracesDialogs)
        UXModalAnswerSource::setTraceHook({});
    mAnswers.reset();
    // The three registrations made in open() (frame change, Start, Stop) share the container as
    // their observer, so one call removes them together.
    if (mContainer)
        UXNotificationCenter::defaultCenter()->removeObserver(mContainer.get());
    if (mEditor)
        mEditor->removeFromSuperview();
    if (mWindow)
        mWindow->close();
    mWindowSystem.reset();
    mTrace.reset();
    // The loop was given a plain pointer to the clock; it has to let go before the mClock member
    // is destroyed after this body.
    if (mClock)
        UXRunLoop::mainRunLoop()->setClock(nullptr);
    mTermination.reset();
}

// Tells early, with a precise reason, whether an output can be written, without creating or
// touching the file. An empty path means that the output was not asked for and passes.
void HostSession::checkWritable(const std::string& path, const char* what)
{
    if (path.empty())
        return;
    std::error_code error;
    const fs::path p(path);
    if (fs::is_directory(p, error))
        throw HostError(std::string("cannot write the ") + what + " " + path + ": it is a folder");
    // A bare name such as "out.png" has no parent path, so the current folder is the one to test.
    const fs::path folder = p.has_parent_path() ? p.parent_path() : fs::path(".");
    if (!fs::is_directory(folder, error))
        throw HostError(std::string("cannot write the ") + what + " " + path + ": no folder " + folder.string());
    // An existing file needs write permission itself; a new one needs it on the folder that will
    // receive it.
    if (fs::exists(p, error) ? access(p.c_str(), W_OK) != 0 : access(folder.c_str(), W_OK) != 0)
        throw HostError(std::string("cannot write the ") + what + " " + path + ": permission denied");
}

void HostSession::writeText(const std::string& path, const std::string& text, const char* what)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out)
        out << text;
    // The flush is part of the test because a full disk may show up only when the buffered text is
    // written out. Left to the stream's destructor, that failure would be lost.
    if (!out || !out.flush())
        throw HostError(std::string("cannot write the ") + what + " " + path + ": " + std::strerror(errno));
}

// Shared by the editor's state and the unit's state; the text in what names the one that failed.
// HostInputFile::read() is given a size limit, so an unexpectedly large file is not meant to be
// taken in whole.
UXRef<UXDictionary> HostSession::readState(const std::string& path, const char* what)
{
    const std::string text = HostInputFile::read(path, what, kMaxStateBytes);
    UXRef<UXError> error;
    UXRef<UXDictionary> state = UXPropertyList::dictionaryWithJSONString(text, &error);
    if (!state) {
        // The parser may fail without filling in an error, so the reason is added only when there
        // is one.
        UXRef<UXString> reason = error ? error->localizedDescription() : UXRef<UXString>();
        throw HostError(std::string("the ") + what + " " + path + " is not a dictionary of property-list values" +
                        (reason ? ": " + reason->UTF8String() : std::string()));
    }
    return state;
}

// Seconds since open() noted the start. In a scripted run this is the script's own time, as the
// loop then reads the manual clock.
double HostSession::now() const { return UXRunLoop::mainRunLoop()->now() - mStartTime; }

// Builds the run in an order that later parts rely on: clock, unit, injected failures, peers,
// trace, dialog answers, unit state, editor, window. The editor comes late so that its very first
// calls to the unit already meet the failures, the restored state and the trace. A HostError can
// leave it half done; the destructor tests each part before undoing it.
void HostSession::open()
{
    UXRunLoop* loop = UXRunLoop::mainRunLoop();
    // The manual clock has to be in place before mStartTime is read below, otherwise now() would
    // subtract a time of one clock from a time of the other.
    if (!mOptions.script.empty()) {
        mClock = UX::make<UXManualClock>();
        loop->setClock(mClock.get());
        // Menus of a scripted run take the script's choices; with none pending they close.
        mAnswersMenus = true;
        UXMenu::setScriptedChooser([this](UXMenu* menu) { return chooseInMenu(menu); });
        // Help opens nothing in a scripted run; the trace records the anchor asked for.
        UXHelpManager::setRecorder([this](const UXHelpRequest& request) {
            // The trace is made further down, so its presence is tested when help is asked for,
            // not when the recorder is installed.
            if (mTrace)
                mTrace->write(nlohmann::json({{"help", request.anchor}})
                                  .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
        });
    }
    mStartTime = loop->now();

    // The unit: the one named, else the factory's default.
    const HostBundle::Factory* factory = nullptr;
    if (!mOptions.factory.empty()) {
        // Without a bundle the lookup gives null as well, and the message then says that the
        // bundle has "none".
        factory = mBundle ? mBundle->factory(mOptions.factory) : nullptr;
        if (!factory) {
            std::string known;
            if (mBundle)
                for (const HostBundle::Factory& f : mBundle->factories())
                    known += (known.empty() ? "" : ", ") + f.className;
            throw HostError("unknown factory \"" + mOptions.factory + "\" (the bundle has: " +
                            (known.empty() ? std::string("none") : known) + ")");
        }
    }
    // Set before the unit is made, so random numbers drawn while it is being built already come
    // from the fixed seed.
    if (mOptions.randomSeed)
        UXSetFixedRandomSeed(mOptions.randomSeed);
    // The unit asked for by name wins, then the default of the chosen factory, then "generic". A
    // factory combined with an explicit unit therefore opens that factory's editor on the explicit
    // unit.
    mUnitName = !mOptions.unit.empty() ? mOptions.unit : factory ? factory->defaultUnit : std::string("generic");
    mUnit = SNSimulatedUnitCatalog::shared().makeUnit(mUnitName);
    if (!mUnit)
        throw HostError("unknown unit \"" + mUnitName + "\" (known units: " + knownUnits() + ")");
    if (mOptions.channels && !mUnit->setChannelCount(*mOptions.channels))
        throw HostError("the unit \"" + mUnitName + "\" cannot take " + std::to_string(*mOptions.channels) + " channels");
    // These steps stood at the head of the script. Injecting them now lets them affect the
    // restoring of state and the making of the editor, which happen before the first ordinary step
    // runs.
    for (const HostScriptStep& step : mOpeningFailures)
        injectFailure(step);
    if (!mOptions.renderOut.empty()) {
        // The cast tells whether this kind of unit can keep what it renders. Keeping is switched
        // on before the session renders anything, so finish() gets the output from the first frame
        // on.
        auto* rendered = dynamic_cast<SNRenderedOutput*>(mUnit.get());
        if (!rendered)
            throw HostError("the unit \"" + mUnitName + "\" renders no audio to write (--render-out)");
        rendered->setKeepsRenderedOutput(true);
    }
    startPeers();

    if (!mOptions.trace.empty()) {
        // The trace asks for the time through now(), so its lines carry seconds since the opening
        // and follow the script's clock when there is one.
        mTrace = std::make_unique<HostTrace>(mOptions.trace, mOptions.traceReads, [this] { return now(); });
        // Alerts, panels and sheets report what they show to the trace.
        mTracesDialogs = true;
        UXModalAnswerSource::setTraceHook([this](const std::string& line) {
            if (mTrace)
                mTrace->write(line);
        });
    }
    // A scripted run answers alerts and panels from its answer steps, and a run without a
    // window has nobody to answer them: neither waits for a user. Only an interactive window
    // leaves them to the user.
    if (!mOptions.script.empty() || !mOptions.window)
        mAnswers = std::make_unique<HostModalAnswers>(mOptions.script, [this](const std::string& line) {
            if (mTrace)
                mTrace->write(line);
        });
    // As a host loads a document: the unit's state first, then the editor.
    if (!mOptions.unitStateIn.empty())
        restoreUnitState(mOptions.unitStateIn);
    // An answer step merely queues its answer, so it can run although neither window nor editor
    // exists yet. It has to be queued here because the editor may show a dialog while it is being
    // made.
    for (const HostScriptStep& step : mOpeningAnswers)
        runStep(step);
    if (mAnswers)
        mAnswers->setCurrentStep(0, ""); // what the opening shows is the opening's

    const UXSize size = mOptions.size.value_or(UXMakeSize(SNGenericView::defaultWidth, 300));
    if (factory) {
        // The factory object stays in a member for as long as the editor is open; closeEditor()
        // lets go of it after the editor.
        mFactory = mBundle->createFactory(factory->className);
        // The cast fails both when the bundle made nothing and when the class it made offers no
        // view for a unit, so one test covers the two cases.
        auto* maker = dynamic_cast<SNTesselUIBase*>(mFactory.get());
        if (!maker)
            throw HostError("the bundle could not make the factory " + factory->className);
        mEditor = maker->uiViewForSoundNode(mUnit.get(), size);
        if (!mEditor)
            throw HostError("the factory " + factory->className + " made no view for the unit \"" + mUnitName + "\"");
    } else {
        UXRef<SNGenericView> generic = SNGenericView::genericView(mUnit.get(), size, kGenericDisplayFlags, nullptr);
        if (!generic)
            throw HostError("could not make the generic parameter view for the unit \"" + mUnitName + "\"");
        mEditor = generic;
    }

    // The saved state is applied before the view has a window, so the first drawing already shows
    // it.
    if (!mOptions.stateIn.empty()) {
        UXRef<UXDictionary> state = readState(mOptions.stateIn);
        if (!setPersistentData(mEditor.get(), state.get()))
            throw HostError(std::string("the editor ") + mEditor->className() + " keeps no saved state");
    }

    // The window: the editor at the origin of a plain content view, so closing it can remove
    // it from its superview as a host does.
    UXSize editorSize = mEditor->frame().size;
    // Written as a negated comparison so that a NaN size is caught too: NaN >= 1 is false and its
    // negation true. An editor that reports 0 by 0 gets the requested size for its window.
    if (!(editorSize.width >= 1) || !(editorSize.height >= 1))
        editorSize = size;
    const UXRect screen = UXScreen::mainScreen() ? UXScreen::mainScreen()->frame() : UXMakeRect(0, 0, 1440, 900);
    // Screen y grows upwards, so the top margin is taken off the screen's upper edge. On a 1440 by
    // 900 screen at the origin, a 400 by 300 editor gets x = 40 and y = 900 - 40 - 300 = 560,
    // which puts its top 40 below the screen's top.
    const UXRect content =
        UXMakeRect(screen.origin.x + 40, UXMaxY(screen) - 40 - editorSize.height, editorSize.width, editorSize.height);
    mWindow = UX::make<HostEditorWindow>(content, uint32_t(UXWindowStyleMaskBorderless));
    if (!mWindow)
        throw HostError("could not make the editor's window");
    mWindow->setBackingScaleFactor(mOptions.scale);
    mWindow->setTitle(UXStr(mEditor->className()).get());
    // The container has exactly the editor's size. With the editor at its origin, editor
    // coordinates and container coordinates differ by no offset, which windowPoint() relies on.
    mContainer = UX::makeWithFrame<UXView>(UXMakeRect(0, 0, editorSize.width, editorSize.height));
    mWindow->setContentView(mContainer.get());
    mEditor->setFrameOrigin(UXMakePoint(0, 0));
    mContainer->addSubview(mEditor.get());
    // The window follows the editor's size at once (as a host's window does), so no drawing
    // ever shows the editor larger than its window.
    mEditor->setPostsFrameChangedNotifications(true);
    UXNotificationCenter::defaultCenter()->addObserver(mContainer.get(), UXViewFrameDidChangeNotification(), mEditor.get(),
                                                       [this](UXNotification*) { syncWindowSize(); });
    // An editor that plays (the file player) tells its host when playback starts and stops.
    for (const char* name : {"Start", "Stop"})
        UXNotificationCenter::defaultCenter()->addObserver(mContainer.get(), UXStr(name).get(), mEditor.get(),
                                                           [this, name](UXNotification*) {
                                                               // The captured name points to a string literal, so
                                                               // it is still valid when the notice arrives long
                                                               // after this loop has ended.
                                                               if (mTrace)
                                                                   mTrace->write(nlohmann::json({{"notification", name}}).dump());
                                                           });
    mWindow->makeKeyAndOrderFront();

    if (mOptions.window) {
        // The window system is supplied from outside as a maker function. A run without a visible
        // window needs none, so its absence is an error only here.
        if (!mWindowSystemMaker)
            throw HostError("this tessel-host was built without a window system");
        mWindowSystem = mWindowSystemMaker(mWindow.get());
    }
    // Lets work the editor put off while opening run now, so the first step meets a finished,
    // drawn editor.
    settle();
    // A dialog the opening showed and nothing answered fails the run.
    if (mAnswers)
        if (std::optional<std::string> error = mAnswers->takeError())
            throw HostError(*error);
}

// Brings the session to rest: work due on the loop first, then posted events, then the window's
// size, then drawing, then showing the result on the real window. Later stages depend on earlier
// ones, since an event may resize the editor and the new size must be in place before the windows
// are updated. The manual clock is not moved here, so timers set for later stay pending in a
// scripted run.
void HostSession::settle()
{
    // Inside a modal dialog (its answer's steps) the loop runs in the modal-panel mode, as the
    // dialog's own loop does.
    UXString* mode = UXApplication::sharedApplication()->modalWindow() ? UXModalPanelRunLoopMode() : nullptr;
    UXRunLoop::mainRunLoop()->runUntilIdle(mode);
    UXApplication::sharedApplication()->processPendingEvents(mode);
    syncWindowSize();
    UXApplication::sharedApplication()->updateWindows();
    if (mWindowSystem)
        mWindowSystem->present();
}

// Called from the editor's frame notice and from settle(), so it has to be harmless when there is
// nothing to do. Example for a change: a window at y 560 with height 300 has its top at 860; when
// the editor becomes 200 high, the new y is 860 - 200 = 660 and the top stays where it was.
void HostSession::syncWindowSize()
{
    // Once the editor is closed or has been moved to another superview, its frame says nothing
    // about this window.
    if (!mWindow || !mEditor || mClosed || mEditor->superview() != mContainer.get())
        return;
    const UXSize size = mEditor->frame().size;
    const UXRect frame = mWindow->frame();
    // Sizes below 1 are ignored, so an editor that shrinks to nothing for a moment does not
    // collapse the window. The test for equal sizes also ends the recursion when setting the
    // window's frame sends another frame notice.
    if (size.width < 1 || size.height < 1 || (frame.size.width == size.width && frame.size.height == size.height))
        return;
    // Keep the top-left corner, as the editor grows or shrinks downwards.
    mWindow->setFrame(UXMakeRect(frame.origin.x, UXMaxY(frame) - size.height, size.width, size.height), false);
    // Resizing the window may have moved its subviews; the editor goes back to the origin, where
    // windowPoint() expects it.
    mEditor->setFrameOrigin(UXMakePoint(0, 0));
}

// Decides where events go: to the dialog whose answer steps are running, else to the attached
// sheet when the step asks for one, else to the editor's window. runStep() has already refused a
// sheet step with no sheet attached.
UXWindow* HostSession::targetWindow() const
{
    if (mStepWindow)
        return mStepWindow;
    if (mStepInSheet && mWindow)
        return mWindow->attachedSheet();
    return mWindow.get();
}

// Turns a script's point into the coordinates of the window that will receive the event. For a
// dialog or a sheet the point is measured in that window's content view; if it has none, the point
// is passed on unchanged.
UXPoint HostSession::windowPoint(UXPoint editorPoint) const
{
    UXWindow* target = targetWindow();
    if (target && target != mWindow.get())
        return target->contentView() ? target->contentView()->convertPointToView(editorPoint, nullptr) : editorPoint;
    // The editor sits at the origin of the content view, which fills the window.
    return mContainer->convertPointToView(editorPoint, nullptr);
}

void HostSession::postMouse(UXEventType type, UXPoint editorPoint, uint64_t flags, int clickCount)
{
    const UXPoint p = windowPoint(editorPoint);
    // The movement is measured from the last point used, so a drag gives each event its own share.
    // The vertical part has the opposite sign of the change in editor y: going from y = 100 to y =
    // 90 gives dy = 10.
    const double dx = editorPoint.x - mLastMouse.x;
    const double dy = -(editorPoint.y - mLastMouse.y);
    mLastMouse = editorPoint;
    UXRef<UXEvent> event = UXEvent::mouseEvent(type, p, flags, now(), targetWindow(), clickCount, dx, dy);
    UXApplication::sharedApplication()->postEvent(event.get());
    // The event is handled completely before the caller posts the next, so the release of a click
    // comes after all that the press set off.
    settle();
}

// Queues press and release together and settles once, so the release is already waiting while the
// press is being handled. Key events carry a place as well; the last mouse point serves for it.
void HostSession::postKey(const std::string& chars, uint16_t keyCode, uint64_t flags)
{
    UXRef<UXString> text = UXStr(chars);
    for (UXEventType type : {UXEventTypeKeyDown, UXEventTypeKeyUp}) {
        UXRef<UXEvent> event = UXEvent::keyEvent(type, windowPoint(mLastMouse), flags, now(), targetWindow(), text.get(),
                                                 text.get(), false, keyCode);
        UXApplication::sharedApplication()->postEvent(event.get());
    }
    settle();
}

// There are three ways to name a key, tried in this order: an explicit key code, a name from the
// table, and a single character, which is left to typeText(). The first two go out through
// press(), which adds the flags that belong to the key itself to the modifiers of the step.
void HostSession::typeKey(const HostScriptStep& step)
{
    // A key as the platform types it: its characters and the flags of the key itself (the
    // numeric pad's, the function keys') come from the key code's table in UXEvent.
    auto press = [&](uint16_t code, const std::string& chars) {
        postKey(chars, code, step.modifiers | UXModifierFlagsForKeyCode(code));
    };
    auto plain = [](uint16_t code) {
        // A code that types nothing gives 0; it becomes an empty text instead of a text holding a
        // NUL character.
        const char32_t c = UXCharacterForKeyCode(code);
        return c ? utf8(c) : std::string();
    };
    if (step.keyCode) {
        // Characters given in the step replace those the key code would type, so a script can
        // imitate another keyboard layout.
        press(*step.keyCode, step.chars.empty() ? plain(*step.keyCode) : step.chars);
        return;
    }
    // Built once, on the first key step, and shared from then on. Two names may stand for one
    // code, as Return and Enter do; the keypad and function keys are added by the loops below.
    static const std::map<std::string, uint16_t> named = [] {
        std::map<std::string, uint16_t> keys = {
            {"Return", UXKeyCodeReturn}, {"Enter", UXKeyCodeReturn}, {"Tab", UXKeyCodeTab},
            {"Escape", UXKeyCodeEscape}, {"Delete", UXKeyCodeDelete}, {"Backspace", UXKeyCodeDelete},
            {"Space", UXKeyCodeSpace}, {"Left", UXKeyCodeLeftArrow}, {"Right", UXKeyCodeRightArrow},
            {"Up", UXKeyCodeUpArrow}, {"Down", UXKeyCodeDownArrow}, {"KeypadEnter", UXKeyCodeKeypadEnter},
            {"Home", UXKeyCodeHome}, {"End", UXKeyCodeEnd}, {"PageUp", UXKeyCodePageUp},
            {"PageDown", UXKeyCodePageDown}, {"ForwardDelete", UXKeyCodeForwardDelete}, {"Help", UXKeyCodeHelp},
            {"Clear", UXKeyCodeKeypadClear},
        };
        const uint16_t keypad[10] = {UXKeyCodeKeypad0, UXKeyCodeKeypad1, UXKeyCodeKeypad2, UXKeyCodeKeypad3,
                                     UXKeyCodeKeypad4, UXKeyCodeKeypad5, UXKeyCodeKeypad6, UXKeyCodeKeypad7,
                                     UXKeyCodeKeypad8, UXKeyCodeKeypad9};
        for (int digit = 0; digit < 10; ++digit)
            keys["Keypad" + std::to_string(digit)] = keypad[digit];
        for (int number = 1; number <= 16; ++number)
            keys["F" + std::to_string(number)] = UXKeyCodeForFunctionKey(number);
        return keys;
    }();
    if (auto found = named.find(step.key); found != named.end()) {
        press(found->second, plain(found->second));
        return;
    }
    // Counts characters, not bytes, so "é" (two bytes in UTF-8) is accepted as one key while an
    // unknown name such as "Foo" counts three and fails.
    const std::vector<std::string> chars = characters(step.key);
    if (chars.size() != 1)
        stepFailed(step, "unknown key \"" + step.key +
                             "\" (a character, or Return, Enter, Tab, Escape, Delete, Backspace, Space, Left, Right, Up, "
                             "Down, KeypadEnter, Keypad0 to Keypad9, F1 to F16, Home, End, PageUp, PageDown, "
                             "ForwardDelete, Help, Clear)");
    typeText(step);
}

// Serves both kinds of step: a Key step brings its single character in key, a Type step its whole
// text in text. The text is typed character by character, with a settle() after each, so an editor
// can react between two letters.
void HostSession::typeText(const HostScriptStep& step)
{
    const std::string& text = step.op == HostScriptStep::Op::Key ? step.key : step.text;
    for (const std::string& c : characters(text)) {
        bool shift = false;
        // The key code is looked up for single bytes only; a longer character goes out with
        // UXKeyCodeNone and its text alone. The cast through uint8_t keeps a byte of 0x80 or more
        // from becoming a huge code point where char is signed. If the lookup reports that the
        // character needs shift, that flag is added below.
        const uint16_t code = c.size() == 1 ? UXKeyCodeForCharacter(char32_t(uint8_t(c[0])), &shift) : UXKeyCodeNone;
        postKey(c, code, step.modifiers | (shift ? uint64_t(UXEventModifierFlagShift) : 0));
    }
}

// Moves time forward in slices, so timers and rendering alternate finely rather than in one jump:
// 0.025 s becomes 0.01, 0.01 and about 0.005. With stopOnRequest a request to end the program
// breaks off between two slices. Zero or negative seconds do nothing.
void HostSession::advance(double seconds, bool stopOnRequest)
{
    double left = seconds;
    while (left > 0 && !(stopOnRequest && terminationRequested())) {
        const double dt = std::min(left, kAdvanceStep);
        // The slice is rendered before its time passes, so timers that fire in this slice, such as
        // a meter's, find the audio that belongs to it.
        if (mUnit && mUnit->isRendering())
            mUnit->render(dt);
        // The manual clock is simply set forward and settle() then runs what has come due. Without
        // it the loop has to spend the real time.
        if (mClock)
            mClock->advance(dt);
        else
            UXRunLoop::mainRunLoop()->run(nullptr, UXRunLoop::mainRunLoop()->now() + dt);
        settle();
        left -= dt;
    }
}

// Called by the menu code when a menu opens in a scripted run. The returned item is the choice;
// null closes the menu without one. A waiting choice made of a path is not handled here but
// through armPathChoice().
UXMenuItem* HostSession::chooseInMenu(UXMenu* menu)
{
    // A path being followed has its menu open already: another menu meanwhile is dismissed.
    if (mPendingChoices.empty() || !menu || !mPendingChoices.front().path.empty())
        return nullptr;
    // A copy, as the queued step is erased on the next line and its fields are still needed below.
    const HostScriptStep step = mPendingChoices.front();
    mPendingChoices.erase(mPendingChoices.begin());
    // The choice that has now moved to the front may be a path, which has to be armed before the
    // next menu opens.
    armPathChoice();
    std::string items;
    for (size_t i = 0; i < menu->numberOfItems(); ++i) {
        UXMenuItem* item = menu->itemAtIndex(i);
        const std::string title = item && item->title() ? item->title()->UTF8String() : std::string();
        if (title == step.item)
            return item;
        items += (items.empty() ? "" : ", ") + title;
    }
    // An exception here would pass through the menu's own code, so the message is stored and
    // runStep() throws it after the step. It names the line of the choose step, which may lie well
    // before the step that opened the menu.
    mChoiceError = "script " + mOptions.script + " line " + std::to_string(step.line) + " (choose): the menu has no item \"" +
                   step.item + "\" (it has: " + items + ")";
    return nullptr;
}

// Hands the front choice to the menu code if it is a path and no other is armed. One path is in
// force at a time, which keeps the choices in script order; calling this when there is nothing to
// arm has no effect.
void HostSession::armPathChoice()
{
    if (mPathArmed || mPendingChoices.empty() || mPendingChoices.front().path.empty())
        return;
    const HostScriptStep& step = mPendingChoices.front();
    // The line is copied for the callback because the queued step may be gone or moved in memory
    // by the time it runs.
    const int line = step.line;
    mPathArmed = true;
    UXMenu::answerNextMenuWithPath(step.path, step.hold, [this, line](UXMenuItem*, const std::string& error) {
        // Cleared first; otherwise the armPathChoice() call at the end of this callback would
        // return at once and later paths would stay unarmed.
        mPathArmed = false;
        // The front is removed only if it is still the choice this callback was made for, so a
        // different one waiting there is not lost.
        if (!mPendingChoices.empty() && mPendingChoices.front().line == line)
            mPendingChoices.erase(mPendingChoices.begin());
        // The first error is kept, as it is usually the cause of those that follow.
        if (!error.empty() && mChoiceError.empty())
            mChoiceError = "script " + mOptions.script + " line " + std::to_string(line) + " (choose): " + error;
        armPathChoice();
    });
}

void HostSession::saveState(const std::string& path)
{
    writeText(path, stateText(), "saved state");
}

// Gives the text instead of writing it, so finish() can take the state while the editor exists and
// write it after the editor has been closed.
std::string HostSession::stateText()
{
    if (mClosed || !mEditor)
        throw HostError("there is no editor to save the state of: it was closed");
    UXRef<UXDictionary> state = persistentData(mEditor.get());
    if (!state)
        throw HostError(std::string("the editor ") + mEditor->className() + " keeps no saved state");
    UXRef<UXError> error;
    std::optional<std::string> text = UXPropertyList::JSONStringWithPropertyList(state.get(), UXPropertyList::Format::Pretty, &error);
    if (!text)
        throw HostError(std::string("the editor's saved state cannot be written as JSON") +
                        (error ? ": " + error->localizedDescription()->UTF8String() : std::string()));
    return *text + "\n";
}

void HostSession::restoreState(const std::string& path)
{
    if (mClosed || !mEditor)
        throw HostError("there is no editor to restore the state of: it was closed");
    UXRef<UXDictionary> state = readState(path);
    if (!setPersistentData(mEditor.get(), state.get()))
        throw HostError(std::string("the editor ") + mEditor->className() + " keeps no saved state");
    // Lets the editor work through the new values, so a picture or dump taken by the next step
    // shows them.
    settle();
}

// Works after the editor was closed too: the dump then gets a null view, but still the window.
void HostSession::dumpViews(const std::string& path)
{
    settle();
    writeText(path, HostViewDump::dump(mClosed ? nullptr : mEditor.get(), mWindow.get()).dump(2) + "\n", "view dump");
}

void HostSession::writePNG(const std::string& path, bool fullRedraw)
{
    settle();
    // Inside an answer's steps the picture is the dialog's own window.
    UXWindow* window = mStepWindow ? mStepWindow : mWindow.get();
    // With no window the image is null, which ends in the same error as a picture that could not
    // be written.
    UXRef<UXImage> image = window ? window->snapshot(fullRedraw) : UXRef<UXImage>();
    if (!image || !image->writeToPNGFile(path))
        throw HostError("cannot write the PNG " + path);
}

void HostSession::closeEditor()
{
    // Makes a second call harmless: a script may have closed the editor before finish() asks for
    // it again.
    if (mClosed)
        return;
    // Set before the view is taken out, so a frame notice sent during the removal finds
    // syncWindowSize() inactive.
    mClosed = true;
    // As a host closes an editor: out of its superview, then let go of it.
    mEditor->removeFromSuperview();
    // The editor is let go before the factory that made it, so code of the editor that runs on
    // release still finds its maker held.
    mEditor = nullptr;
    mFactory = nullptr;
    settle();
    // Gives the time after closing a chance to show its effects: timers and delayed calls the
    // editor left behind come due within this second.
    advance(1.0);
}

void HostSession::stepFailed(const HostScriptStep& step, const std::string& reason) const
{
    throw HostError("script " + mOptions.script + " line " + std::to_string(step.line) + " (" + step.opName + "): " + reason);
}

// Turns an answer step into what the dialog code takes: files, a button by number or title, and
// steps to run inside the dialog. The answer is used later, when a dialog opens.
UXModalAnswer HostSession::modalAnswer(const HostScriptStep& step)
{
    UXModalAnswer answer;
    answer.files = step.files;
    if (step.button)
        answer.button = int(*step.button);
    answer.buttonTitle = step.buttonTitle;
    // The inner steps are captured by value because the script step they come from need not exist
    // any more when the dialog opens.
    if (!step.answerSteps.empty())
        answer.steps = [this, steps = step.answerSteps](UXWindow& window) {
            // Keeps the dialog's window alive while its steps run, even if one of them closes it.
            UXRef<UXWindow> keep(&window);
            // Sends events and pictures to the dialog. The previous window is put back afterwards,
            // so a dialog opened from within a dialog's steps nests correctly.
            UXWindow* outer = std::exchange(mStepWindow, &window);
            // Points inside the dialog are measured in its own content view, so movement starts
            // from (0, 0) there. The old point comes back afterwards, so the next movement in the
            // editor is measured from where the mouse was.
            const UXPoint lastMouse = std::exchange(mLastMouse, UXMakePoint(0, 0));
            try {
                for (const HostScriptStep& inner : steps)
                    runStep(inner);
            } catch (const HostError& error) {
                // Not through the dialog's code: the fault is the run's, the dialog goes on.
                if (mAnswers)
                    mAnswers->noteError(error.what());
            }
            mStepWindow = outer;
            mLastMouse = lastMouse;
        };
    return answer;
}

// Runs one step and turns whatever goes wrong into an error that names a script line. It is
// re-entered when a step opens a dialog whose answer has steps of its own.
void HostSession::runStep(const HostScriptStep& step)
{
    using Op = HostScriptStep::Op;
    // Steps inside a dialog run in the middle of the step that opened it. They leave the
    // current-step label and the picking up of dialog errors to that outer step.
    const bool outermost = !mStepWindow;
    if (mAnswers && outermost)
        mAnswers->setCurrentStep(step.line, step.opName);
    const bool wasInSheet = std::exchange(mStepInSheet, step.inSheet);
    // Restores the flag through a destructor because a step can leave by an exception. Without it
    // a failing sheet step inside a dialog would leave the outer step aiming at the sheet.
    struct RestoreSheet {
        bool& flag;
        bool value;
        ~RestoreSheet() { flag = value; }
    } restoreSheet{mStepInSheet, wasInSheet};
    try {
        if (step.inSheet && (!mWindow || !mWindow->attachedSheet()))
            stepFailed(step, "no sheet is attached to the editor's window");
        switch (step.op) {
        case Op::MouseDown: postMouse(UXEventTypeLeftMouseDown, step.point, step.modifiers, step.clickCount); break;
        case Op::MouseDragged: postMouse(UXEventTypeLeftMouseDragged, step.point, step.modifiers, step.clickCount); break;
        case Op::MouseUp: postMouse(UXEventTypeLeftMouseUp, step.point, step.modifiers, step.clickCount); break;
        case Op::MouseMoved: postMouse(UXEventTypeMouseMoved, step.point, step.modifiers, 0); break;
        case Op::Click:
            postMouse(UXEventTypeLeftMouseDown, step.point, step.modifiers, step.clickCount);
            postMouse(UXEventTypeLeftMouseUp, step.point, step.modifiers, step.clickCount);
            break;
        case Op::Drag:
            postMouse(UXEventTypeLeftMouseDown, step.point, step.modifiers, step.clickCount);
            // The pointer moves along a straight line in equal parts: four steps from (0, 0) to
            // (10, 20) give (2.5, 5), (5, 10), (7.5, 15) and (10, 20). As i reaches step.steps,
            // the last drag event is already at the end point where the button is released.
            for (int i = 1; i <= step.steps; ++i) {
                const double f = double(i) / step.steps;
                postMouse(UXEventTypeLeftMouseDragged,
                          UXMakePoint(step.point.x + (step.to.x - step.point.x) * f,
                                      step.point.y + (step.to.y - step.point.y) * f),
                          step.modifiers, step.clickCount);
            }
            postMouse(UXEventTypeLeftMouseUp, step.to, step.modifiers, step.clickCount);
            break;
        case Op::Scroll: {
            // Scrolling moves the pointer as well, so the next mouse event measures its movement
            // from here.
            mLastMouse = step.point;
            UXRef<UXEvent> event = UXEvent::scrollEvent(windowPoint(step.point), step.modifiers, now(), targetWindow(), step.dx, step.dy);
            UXApplication::sharedApplication()->postEvent(event.get());
            settle();
            break;
        }
        case Op::Key: typeKey(step); break;
        case Op::Type: typeText(step); break;
        // The true lets a request to end the program cut a long wait short.
        case Op::Advance: advance(step.seconds, true); break;
        case Op::Automate: {
            const SNStatus status = mUnit->automateParameter(step.parameter, step.scope, step.element, step.value);
            if (status != kSNNoErr)
                stepFailed(step, "the unit refused parameter " + std::to_string(step.parameter) + " (status " +
                                     std::to_string(status) + ")");
            settle();
            break;
        }
        case Op::Render: mUnit->setRendering(step.on); break;
        // The files named in steps are not covered by the checks at the start of run(), so they
        // are tested here, which gives a clearer reason than a failed write.
        case Op::Snapshot: checkWritable(step.file, "PNG"); writePNG(step.file, step.full); break;
        case Op::DumpViews: checkWritable(step.file, "view dump"); dumpViews(step.file); break;
        case Op::SaveState: checkWritable(step.file, "saved state"); saveState(step.file); break;
        case Op::RestoreState: restoreState(step.file); break;
        // Only queues the choice, so it has to stand before the step that opens the menu.
        case Op::Choose: mPendingChoices.push_back(step); armPathChoice(); break;
        case Op::Answer:
            if (mAnswers)
                mAnswers->push(step.line, modalAnswer(step));
            break;
        case Op::Close: closeEditor(); break;
        case Op::Fail: injectFailure(step); break;
        case Op::SetProperty: setUnitProperty(step); break;
        case Op::Preset: choosePreset(step); break;
        case Op::SaveUnitState:
            checkWritable(step.file, "unit state");
            saveUnitState(step.file);
            break;
        // The settle() stands here rather than in restoreUnitState(), because open() calls that
        // function too, before there is an editor to settle.
        case Op::RestoreUnitState: restoreUnitState(step.file); settle(); break;
        case Op::Drop: dropFiles(step); break;
        case Op::ResetUnit: {
            traceHostLine("resetUnit", nlohmann::ordered_json::object());
            const SNStatus status = mUnit->reset(kSNScope_Global, 0);
            if (status != kSNNoErr)
                stepFailed(step, "the unit refused the reset (status " + std::to_string(status) + ")");
            settle();
            break;
        }
        case Op::Wait: SNNetActivity::shared().wait(step.seconds); break;
        case Op::MIDI: sendMIDI(step); break;
        case Op::Unit: runUnitHook(step); break;
        case Op::DumpUnit: checkWritable(step.file, "unit dump"); dumpUnit(step.file); break;
        case Op::Channels:
            if (!mUnit->setChannelCount(step.count))
                stepFailed(step, "the unit \"" + mUnitName + "\" cannot take " + std::to_string(step.count) + " channels");
            settle();
            break;
        case Op::Resize:
            // After a close there is no editor, and the step then changes nothing.
            if (mEditor)
                mEditor->setFrameSize(UXMakeSize(step.width, step.height));
            settle();
            break;
        case Op::ControlTint:
            UXSetCurrentControlTint(static_cast<UXControlTint>(step.tint));
            if (mWindow && mWindow->contentView())
                mWindow->contentView()->setNeedsDisplay(true); // every view shows the new tint
            settle();
            break;
        case Op::Activate:
            // As when the user turns to another program and back: the window resigns or
            // becomes key, with its notices.
            if (step.on) {
                UXApplication::sharedApplication()->activate();
                if (mWindow && !mWindow->isKeyWindow())
                    mWindow->makeKeyWindow();
            } else {
                UXApplication::sharedApplication()->deactivate();
            }
            settle();
            break;
        }
        // Throws what a menu callback stored during this step. The message already names its own
        // line, so the handler below passes it on unchanged.
        if (!mChoiceError.empty())
            throw HostError(mChoiceError);
        // Faults noted by dialogs, including those from an answer's inner steps, surface here once
        // the outermost step is done.
        if (mAnswers && outermost)
            if (std::optional<std::string> error = mAnswers->takeError())
                throw HostError(*error);
    } catch (const HostError& error) {
        const std::string message = error.what();
        // rfind with position 0 tests the start only. A message that already names a script line
        // passes unchanged; another, such as "cannot write the PNG x", gets the script, line and
        // name of this step in front.
        if (message.rfind("script ", 0) == 0)
            throw;
        stepFailed(step, message);
    }
}

void HostSession::injectFailure(const HostScriptStep& step)
{
    mUnit->injectFailure(step.call, step.id, step.scope, step.element, step.failure);
}

// Sets a unit property as another client of the unit would, so the editor has to follow a change
// it did not make itself.
void HostSession::setUnitProperty(const HostScriptStep& step)
{
    const std::string name = "property " + std::to_string(step.id) + " (scope " + std::to_string(step.scope) +
                             ", element " + std::to_string(step.element) + ")";
    // For text, URL, array and dictionary properties the bytes hold nothing but a pointer. This
    // reference keeps the object alive until the unit has taken the value.
    UXRef<UXObject> keep;
    std::vector<uint8_t> bytes = propertyBytes(step, name, &keep);
    const std::optional<SNSimulatedProperty> declaration = mUnit->propertyDeclaration(step.id);
    nlohmann::ordered_json line = {{"property", step.id}, {"scope", step.scope}, {"element", step.element}};
    // The value appears in the trace only if the unit declares the property and can describe these
    // bytes; otherwise the line goes without it.
    if (std::optional<nlohmann::ordered_json> value =
            declaration ? declaration->describe(bytes.data(), uint32_t(bytes.size())) : std::nullopt)
        line["value"] = *value;
    // Traced before the call, so the lines that the change sets off come after it.
    traceHostLine("setProperty", line);
    const SNStatus status = mUnit->setProperty(step.id, step.scope, step.element, bytes.data(), uint32_t(bytes.size()));
    if (status != kSNNoErr)
        stepFailed(step, "the unit refused " + name + " (status " + std::to_string(status) + ")");
    settle();
}

// Converts the JSON value of a step into the bytes the property takes. The unit's declaration
// decides the form; without one, the size of the current value does. On any mismatch it throws
// through stepFailed(), so a returned vector is ready to be set. For reference kinds, keep
// receives the object the bytes point to.
std::vector<uint8_t> HostSession::propertyBytes(const HostScriptStep& step, const std::string& name, UXRef<UXObject>* keep)
{
    using Kind = SNSimulatedProperty::Kind;
    // The current value is needed for its size and, with records, for the fields the step does not
    // mention. A property the unit holds no value for can therefore not be set.
    std::optional<std::vector<uint8_t>> stored = mUnit->propertyData(step.id, step.scope, step.element);
    if (!stored)
        stepFailed(step, "the unit \"" + mUnitName + "\" keeps no " + name);
    const std::optional<SNSimulatedProperty> declared = mUnit->propertyDeclaration(step.id);
    const nlohmann::json value = nlohmann::json::parse(step.valueJSON);
    auto wrong = [&](const char* what) {
        stepFailed(step, name + " holds " + what);
    };
    if (declared && declared->isReference()) {
        // A reference to a new object, as another client passes one.
        UXRef<UXObject> object;
        if (declared->kind == Kind::String && value.is_string())
            object = UXStr(value.get<std::string>());
        else if (declared->kind == Kind::URL && value.is_string()) {
            // A file URL's text, or a path (a text with another scheme is neither).
            const std::string text = value.get<std::string>();
            UXRef<UXURL> url = text.find("://") == std::string::npos ? UXURL::fileURLWithPath(text) : UXURL::URLWithString(text);
            if (!url || !url->isFileURL())
                wrong("a URL: a file path or a file URL");
            object = url;
        } else if ((declared->kind == Kind::Array && value.is_array()) ||
                   (declared->kind == Kind::Dictionary && value.is_object())) {
            UXRef<UXError> error;
            object = UXPropertyList::propertyListWithJSONString(step.valueJSON, &error);
            if (!object)
                stepFailed(step, "the value is not a property list" +
                                     (error ? ": " + error->localizedDescription()->UTF8String() : std::string()));
        }
        // Still null here means that the JSON type does not suit the declared kind, for example a
        // number for a text property.
        if (!object)
            wrong(declared->kindName());
        *keep = object;
        // What is copied is the address of the object, and copying bytes adds no reference. That
        // is why the caller's keep must outlive the use of the vector.
        UXObject* pointer = object.get();
        std::vector<uint8_t> bytes(sizeof pointer);
        std::memcpy(bytes.data(), &pointer, sizeof pointer);
        return bytes;
    }
    std::vector<uint8_t> bytes = *stored;
    if (declared && declared->kind == Kind::Record) {
        // The named number fields given; the others keep what the unit holds.
        if (!value.is_object())
            wrong("a record: an object of its fields");
        for (auto entry = value.begin(); entry != value.end(); ++entry) {
            auto field = std::find_if(declared->fields.begin(), declared->fields.end(),
                                      [&](const SNSimulatedProperty::Field& f) { return f.name == entry.key(); });
            using Type = SNSimulatedProperty::Field::Type;
            // Names are matched exactly, and a field that is not a number is refused in the same
            // way as an unknown one.
            if (field == declared->fields.end() || !field->isNumber())
                stepFailed(step, name + " has no number field \"" + entry.key() + "\"");
            if (!entry->is_number())
                stepFailed(step, "the field \"" + entry.key() + "\" is a number");
            const double d = entry->get<double>();
            uint8_t* at = bytes.data() + field->offset;
            // The field has to lie wholly inside the bytes held before anything is copied there:
            // offset 8 and width 8 in a value of 12 bytes give 16 > 12 and fail.
            if (field->offset + field->width() > bytes.size())
                stepFailed(step, name + " is shorter than its field \"" + entry.key() + "\"");
            if (field->type == Type::UInt8 || field->type == Type::UInt64) {
                // 18446744073709549568 is the largest double below 2 to the 64th.
                const double most = field->type == Type::UInt8 ? 255.0 : 18446744073709549568.0;
                if (!entry->is_number_unsigned() || d > most)
                    stepFailed(step, "the field \"" + entry.key() + "\" is a whole number from 0 to " +
                                         (field->type == Type::UInt8 ? "255" : "18446744073709551615"));
                // Read once more as an integer, because a double is exact only up to 2 to the 53rd
                // for whole numbers and would change the low digits of larger ones.
                const uint64_t u = entry->get<uint64_t>();
                if (field->type == Type::UInt8)
                    *at = uint8_t(u);
                else
                    std::memcpy(at, &u, sizeof u);
            } else if (field->type == Type::Float64) {
                // memcpy instead of a cast pointer, as a field's offset in the byte vector need
                // not suit the alignment of a double.
                std::memcpy(at, &d, sizeof d);
            } else if (field->type == Type::Float32) {
                const float f = float(d);
                std::memcpy(at, &f, sizeof f);
            } else if (field->type == Type::Int32) {
                // The floor test turns away fractions such as 1.5, and the range test comes before
                // the conversion, which is undefined for a value that does not fit.
                if (d < -2147483648.0 || d > 2147483647.0 || d != std::floor(d))
                    stepFailed(step, "the field \"" + entry.key() + "\" is a whole 32-bit number");
                const int32_t i = int32_t(d);
                std::memcpy(at, &i, sizeof i);
            } else {
                if (d < 0 || d > 4294967295.0 || d != std::floor(d))
                    stepFailed(step, "the field \"" + entry.key() + "\" is a whole number from 0 to 4294967295");
                const uint32_t u = uint32_t(d);
                std::memcpy(at, &u, sizeof u);
            }
        }
        return bytes;
    }
    if (declared && declared->kind == Kind::Range) {
        // [low, high], a byte each.
        if (!value.is_array() || value.size() != 2 || !value[0].is_number_unsigned() || !value[1].is_number_unsigned() ||
            value[0].get<uint64_t>() > 255 || value[1].get<uint64_t>() > 255)
            wrong("a range: [low, high] of whole numbers from 0 to 255");
        return {uint8_t(value[0].get<uint64_t>()), uint8_t(value[1].get<uint64_t>())};
    }
    if (declared && declared->kind == Kind::UInt64) {
        if (!value.is_number_unsigned())
            wrong("a whole number from 0");
        const uint64_t u = value.get<uint64_t>();
        // Copies no more than the vector holds, so a stored value shorter than 8 bytes is not
        // overrun.
        std::memcpy(bytes.data(), &u, std::min(bytes.size(), sizeof u));
        return bytes;
    }
    // A number in the property's own width: as declared, else 4 bytes a whole number and 8 a
    // 64-bit float.
    const Kind kind = declared ? declared->kind : bytes.size() == 4 ? Kind::UInt32 : bytes.size() == 8 ? Kind::Float64 : Kind::Bytes;
    // An undeclared value of, say, 12 bytes has become Bytes and is refused here. A number whose
    // stored size differs from that of its kind is refused too, so the copies below fill the
    // vector exactly.
    if (kind == Kind::Bytes || bytes.size() != SNSimulatedProperty::number(kind).size())
        stepFailed(step, name + " holds " + std::to_string(bytes.size()) +
                             " bytes: setProperty sets numbers, texts, URLs, arrays, dictionaries and records the unit declares");
    if (!value.is_number())
        wrong(SNSimulatedProperty::number(kind).kindName());
    const double d = step.number;
    if (kind == Kind::UInt32) {
        // Checked before the cast, since converting a negative or too large double to uint32_t is
        // undefined. 7 passes; -1, 1.5 and 4294967296 do not.
        if (d < 0 || d > double(std::numeric_limits<uint32_t>::max()) || d != std::floor(d))
            wrong("a whole number from 0 to 4294967295");
        const uint32_t u = uint32_t(d);
        std::memcpy(bytes.data(), &u, sizeof u);
    } else if (kind == Kind::Int32) {
        if (d < -2147483648.0 || d > 2147483647.0 || d != std::floor(d))
            wrong("a whole number from -2147483648 to 2147483647");
        const int32_t i = int32_t(d);
        std::memcpy(bytes.data(), &i, sizeof i);
    } else if (kind == Kind::Float32) {
        const float f = float(d);
        std::memcpy(bytes.data(), &f, sizeof f);
    } else {
        std::memcpy(bytes.data(), &d, sizeof d);
    }
    return bytes;
}

// Picks a factory preset by its place in the unit's own list, as a host's preset menu does, and
// makes that record the present preset.
void HostSession::choosePreset(const HostScriptStep& step)
{
    UXArray* handed = nullptr;
    uint32_t size = sizeof handed;
    const SNStatus status = mUnit->getProperty(kSNProperty_FactoryPresets, kSNScope_Global, 0, &handed, &size);
    // The unit hands over a reference with the array, so it is adopted without taking another;
    // that way it is released exactly once. A refusal, an unexpected size or a null array all lead
    // to the error below.
    UXRef<UXArray> presets = status == kSNNoErr && size == sizeof handed ? UXRef<UXArray>::adopt(handed) : UXRef<UXArray>();
    if (!presets)
        stepFailed(step, "the unit \"" + mUnitName + "\" has no factory presets (status " + std::to_string(status) + ")");
    const auto number = size_t(step.number);
    // The index is tested before the array is asked. With 3 presets the numbers 0 to 2 are valid,
    // and 3 gives null and the error.
    auto* record = number < presets->count() ? presets->objectAtIndexAs<UXData>(number) : nullptr;
    if (!record)
        stepFailed(step, "the unit \"" + mUnitName + "\" has " + std::to_string(presets->count()) +
                             " factory presets, numbered from 0");
    traceHostLine("preset", {{"number", number}});
    // The unit gets back the very record it listed, as a copy of its bytes; nothing is built from
    // the number itself.
    std::vector<uint8_t> bytes(record->bytes(), record->bytes() + record->length());
    const SNStatus set = mUnit->setProperty(kSNProperty_PresentPreset, kSNScope_Global, 0, bytes.data(),
                                            uint32_t(bytes.size()));
    if (set != kSNNoErr)
        stepFailed(step, "the unit refused preset " + std::to_string(number) + " (status " + std::to_string(set) + ")");
    settle();
}

// Needs the unit but no editor, so it still works after the editor was closed. The trace line
// follows the write and so stands for a file that was really written.
void HostSession::saveUnitState(const std::string& path)
{
    UXRef<UXError> error;
    std::optional<std::string> text =
        UXPropertyList::JSONStringWithPropertyList(mUnit->savedState().get(), UXPropertyList::Format::Pretty, &error);
    if (!text)
        throw HostError("the unit's saved state cannot be written as JSON" +
                        (error ? ": " + error->localizedDescription()->UTF8String() : std::string()));
    writeText(path, *text + "\n", "unit state");
    traceHostLine("saveUnitState", {{"file", path}});
}

void HostSession::restoreUnitState(const std::string& path)
{
    UXRef<UXDictionary> state = readState(path, "unit state");
    // Written before the restore, so changes the unit reports while taking the state come after
    // their cause in the trace.
    traceHostLine("restoreUnitState", {{"file", path}});
    std::string reason;
    if (!mUnit->restoreSavedState(state.get(), &reason))
        throw HostError("the unit state " + path + " does not fit the unit \"" + mUnitName + "\": " + reason);
}

void HostSession::sendMIDI(const HostScriptStep& step)
{
    traceHostLine("midi", {{"status", step.midiStatus}, {"data1", step.midiData1}, {"data2", step.midiData2}});
    // As a sequencer sends it: straight to the unit, not through the bundle's calls.
    const SNStatus status = mUnit->MIDIEvent(step.midiStatus, step.midiData1, step.midiData2, 0);
    if (status != kSNNoErr)
        stepFailed(step, "the unit refused the MIDI event (status " + std::to_string(status) + ")");
    settle();
}

void HostSession::runUnitHook(const HostScriptStep& step)
{
    nlohmann::ordered_json line = {{"hook", step.hook}};
    const nlohmann::json arguments = nlohmann::json::parse(step.argumentsJSON);
    // The arguments stand beside the hook's name in the trace line, while runHook() gets them as
    // their own object.
    for (auto field = arguments.begin(); field != arguments.end(); ++field)
        line[field.key()] = field.value();
    traceHostLine("unit", line);
    std::string error;
    if (!mUnit->runHook(step.hook, arguments, &error))
        stepFailed(step, error);
    settle();
}

void HostSession::dumpUnit(const std::string& path)
{
    // The replace handler puts a substitute for text that is not valid UTF-8; with the default
    // handler dump() would throw on it.
    writeText(path, mUnit->dumpState().dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n", "unit dump");
    traceHostLine("dumpUnit", {{"file", path}});
}

// Records what the host itself did, in the same trace as the other lines. The ordered JSON type
// keeps the time and the action in front: preset 3 at 1.5 s gives
// {"t":1.5,"host":"preset","number":3}. Without a trace it does nothing.
void HostSession::traceHostLine(const char* what, const nlohmann::ordered_json& fields)
{
    if (!mTrace)
        return;
    nlohmann::ordered_json line = {{"t", now()}, {"host", what}};
    for (auto field = fields.begin(); field != fields.end(); ++field)
        line[field.key()] = field.value();
    mTrace->write(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

// Plays the target side of a file drag directly on the window: the drag enters at the point, then
// either leaves again or is dropped. The paths travel on a pasteboard under the file-names type,
// where a view looks for them.
void HostSession::dropFiles(const HostScriptStep& step)
{
    if (!mWindow)
        stepFailed(step, "no window to drop on");
    UXRef<UXMutableArray> paths = UXMutableArray::array();
    for (const std::string& file : step.files)
        paths->addObject(UXStr(file).get());
    UXRef<UXPasteboard> pasteboard = UXPasteboard::pasteboard();
    pasteboard->setPropertyList(paths.get(), UXFilenamesPboardType());
    mLastMouse = step.point;
    const UXPoint at = windowPoint(step.point);
    // The answer of the view to the entering drag, given the operations the source allows. It goes
    // into the trace together with the outcome.
    const uint32_t operation = mWindow->dragEnteredAtPoint(at, pasteboard.get(), step.operations);
    nlohmann::json line = {{"host", "drop"}, {"operation", operation}};
    // With leave the drag goes out without a drop, and the line has "left" in place of
    // "performed".
    if (step.leave) {
        mWindow->dragExited();
        line["left"] = true;
    } else {
        line["performed"] = mWindow->dragDroppedAtPoint(at);
    }
    if (mTrace)
        mTrace->write(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    settle();
}

bool HostSession::terminationRequested() const
{
    // Before run() has made the termination object, the answer is no.
    return mTermination && mTermination->isRequested();
}

// Writes the requested outputs in an order set by what each needs. Picture and view dump want the
// living editor, and so does the editor's state, which is taken before the close. The unit's state
// is saved after it, so it includes what the editor changed in the unit while closing.
void HostSession::finish(bool closeFirst)
{
    if (!mOptions.png.empty())
        writePNG(mOptions.png);
    if (!mOptions.dumpViews.empty())
        dumpViews(mOptions.dumpViews);
    // stateText() throws once the editor is closed, so the text is fetched now and written further
    // down.
    const std::string state = mOptions.stateOut.empty() ? std::string() : stateText();
    if (closeFirst)
        closeEditor();
    if (!mOptions.stateOut.empty())
        writeText(mOptions.stateOut, state, "saved state");
    if (!mOptions.unitStateOut.empty())
        saveUnitState(mOptions.unitStateOut);
    if (!mOptions.renderOut.empty())
        if (auto* rendered = dynamic_cast<SNRenderedOutput*>(mUnit.get())) {
            const std::vector<float> frames = rendered->renderedOutput();
            const uint32_t channels = rendered->renderedChannels();
            // The samples of the channels are counted together, so the number of frames is the
            // total divided by the channels: 96000 samples in 2 channels are 48000 frames.
            if (UXAudioFileWriteFloatWAV(mOptions.renderOut, frames.data(), frames.size() / channels, channels,
                                         rendered->renderedRate()) != kUXAudioFileNoErr)
                throw HostError("cannot write the rendered output " + mOptions.renderOut);
        }
    // Finished last, because saveUnitState() above still adds a line.
    if (mTrace)
        mTrace->finish();
}

// The whole life of a session: check, load, open, run the steps, report leftovers, wait for the
// user if interactive, then write the results. It throws HostError on the first fault, in which
// case finish() is not reached.
void HostSession::run()
{
    // Output paths are tested before anything opens, so a mistyped folder stops the run at once
    // rather than after the script has been played.
    checkWritable(mOptions.png, "PNG");
    checkWritable(mOptions.stateOut, "saved state");
    checkWritable(mOptions.dumpViews, "view dump");
    checkWritable(mOptions.trace, "trace");
    checkWritable(mOptions.unitStateOut, "unit state");
    checkWritable(mOptions.renderOut, "rendered output");
    std::vector<HostScriptStep> steps;
    if (!mOptions.script.empty())
        steps = HostScript::load(mOptions.script);
    size_t first = 0;
    // The fail and answer steps a script starts with act before the editor opens.
    for (; first < steps.size(); ++first) {
        if (steps[first].op == HostScriptStep::Op::Fail)
            mOpeningFailures.push_back(steps[first]);
        else if (steps[first].op == HostScriptStep::Op::Answer)
            mOpeningAnswers.push_back(steps[first]);
        else
            break;
    }
    // Made before open(), so a request to end the program that comes during the opening is already
    // noticed.
    mTermination = std::make_unique<HostTermination>();

    open();
    if (mOptions.render) {
        mUnit->setRendering(true);
        settle();
    }
    for (size_t i = first; i < steps.size(); ++i) {
        // Closing the window or asking the program to end skips the remaining steps; the outputs
        // are still written below.
        if ((mWindowSystem && !mWindowSystem->isOpen()) || terminationRequested())
            break;
        runStep(steps[i]);
    }
    // A choice or answer nobody used means that the expected menu or dialog did not appear, which
    // fails the run. After a request to end, the steps that would have used them may have been
    // skipped, so they are not counted then.
    if (!terminationRequested()) {
        if (!mPendingChoices.empty()) {
            const HostScriptStep& choice = mPendingChoices.front();
            // Armed, but no longer pending in the menu code: a menu has taken the path and is
            // waiting out its hold time. More time is needed, not another menu, so the message
            // says that.
            if (mPathArmed && !UXMenu::hasPendingPath())
                stepFailed(choice, "the menu is still open: the choice comes " + std::to_string(choice.hold) +
                                       " s after it opened (advance the time)");
            stepFailed(choice, "no menu opened to choose \"" + choice.item + "\" in");
        }
        if (mAnswers && mAnswers->hasPending())
            throw HostError("script " + mOptions.script + " line " + std::to_string(mAnswers->firstPendingLine()) +
                            " (answer): no panel or alert asked for an answer");
    }

    // Interactive: with a window and no script, run until the user closes it. Each pass sleeps
    // until a timer, a perform, input or a signal is due, so an idle editor wakes only for its
    // own timers; a rendering unit renders the real time that passed.
    if (mWindowSystem && steps.empty()) {
        UXRunLoop* loop = UXRunLoop::mainRunLoop();
        double rendered = loop->now();
        while (mWindowSystem->isOpen() && !terminationRequested()) {
            loop->runOnce(nullptr, UXDistantFuture);
            const double time = loop->now();
            if (mUnit->isRendering())
                mUnit->render(time - rendered);
            // Moved on even while the unit is not rendering. Otherwise the first render after a
            // pause would have to produce the whole pause as well.
            rendered = time;
            settle();
        }
        // Input read together with the request to close still reaches the editor.
        settle();
    }

    // After a request to end, the editor is closed in the orderly way before the results are
    // written; otherwise it stays open until the destructor.
    finish(terminationRequested());
}

// Creates one network sending unit per peer option and puts it into listening. It runs before the
// editor is made, so the peers are there when the editor first looks for them. A name or port that
// does not work fails the run.
void HostSession::startPeers()
{
    for (const HostPeerOption& peer : mOptions.peers) {
        UXRef<SNSimulatedUnit> unit = SNSimulatedUnitCatalog::shared().makeUnit(SNNetSendUnit::kUnitName);
        const std::string what = "--peer \"" + peer.name + "\"";
        UXRef<UXString> password = UXString::secretStringWithUTF8String("");
        if (!peer.passwordFile.empty()) {
            std::string text = HostInputFile::read(peer.passwordFile, "password file", 64 * 1024);
            // The password is the first line without its line end: "abc\r\n" gives "abc", and a
            // file with no line end is taken whole. The string view avoids one more plain copy of
            // the text in memory.
            password = UXString::secretStringWithUTF8String(std::string_view(text).substr(0, text.find_first_of("\r\n")));
            // Wipes the file's text once the secret string has been made. explicit_bzero is used
            // because an ordinary memset on a buffer about to die may be optimised away.
            explicit_bzero(text.data(), text.size());
        }
        UXRef<UXString> name = UXString::stringWithUTF8String(peer.name);
        // Reference properties are passed as the address of a pointer, so these locals are needed,
        // and name and password have to live until the calls below are done.
        UXString* nameData = name.get();
        UXString* passwordData = password.get();
        uint32_t port = peer.port, connect = 0;
        // Straight to the unit: a peer's calls are not the editor's and stay out of the trace.
        if (!unit || unit->setProperty(SNNetSendUnit::kServiceNameProperty, kSNScope_Global, 0, &nameData, sizeof nameData) != kSNNoErr)
            throw HostError(what + ": the name is not a service name");
        // Port and password have to be set before the disconnect property, as writing 0 to that
        // one is what makes the unit connect.
        unit->setProperty(SNNetSendUnit::kPortProperty, kSNScope_Global, 0, &port, sizeof port);
        unit->setProperty(SNNetSendUnit::kPasswordProperty, kSNScope_Global, 0, &passwordData, sizeof passwordData);
        unit->setProperty(SNNetSendUnit::kDisconnectProperty, kSNScope_Global, 0, &connect, sizeof connect);
        // Success is read back from the property: a value other than 0 means that the unit is
        // still disconnected and could not listen on the port.
        if (unit->propertyValue<uint32_t>(SNNetSendUnit::kDisconnectProperty, kSNScope_Global, 0) != 0u)
            throw HostError(what + ": cannot listen on port " + std::to_string(peer.port));
        // Held in a member so that the peer goes on listening after this function returns, for as
        // long as the session exists.
        mPeers.push_back(unit);
    }
}
