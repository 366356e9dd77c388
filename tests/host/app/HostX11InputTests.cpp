// Input through the XTest extension, as a real mouse and keyboard give it (the server moves the
// pointer and makes the events), into the X11 backend: a fast detached drag whose events queue up
// before the backend's warps take effect reports every motion once, and tessel-host --window
// turns knobs, drags graphs, clicks buttons and takes typed values from such input.
//
// Every wait is for a condition (an event read, a window mapped or gone, the host ended), bounded.

#include "HostTestSupport.h"

#include "platform/base/UXMake.h"
#include "platform/runloop/UXRunLoop.h"
#include "platform/runloop/UXRunLoopMode.h"
#include "platform/runloop/UXTimer.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXCursor.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXOpenPanel.h"
#include "platform/x11/UXX11Display.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/UITestDriver.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// Last: Xlib's macros would clash with the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>
#include <X11/keysym.h>

using nlohmann::json;

namespace {

// Polls `condition` until it holds or `seconds` pass; answers whether it held.
bool waitFor(const std::function<bool()>& condition, double seconds = 30)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Windows looked at may go away meanwhile (a pop-up closing): Xlib's default handler would end
// the program for that.
int ignoreXErrors(Display*, XErrorEvent*) { return 0; }

// A connection of our own that gives input through XTest.
class XTestInput {
public:
    explicit XTestInput(const std::string& display)
        : mDisplay(XOpenDisplay(display.c_str())), mPreviousHandler(XSetErrorHandler(ignoreXErrors))
    {
        int event = 0, error = 0, major = 0, minor = 0;
        mUsable = mDisplay && XTestQueryExtension(mDisplay, &event, &error, &major, &minor);
    }
    ~XTestInput()
    {
        if (mDisplay)
            XCloseDisplay(mDisplay);
        XSetErrorHandler(mPreviousHandler);
    }
    XTestInput(const XTestInput&) = delete;
    XTestInput& operator=(const XTestInput&) = delete;

    bool usable() const { return mUsable; }
    Display* display() const { return mDisplay; }
    // Each waits until the server carried the input out.
    void moveTo(int x, int y) { XTestFakeMotionEvent(mDisplay, -1, x, y, CurrentTime), sync(); }
    void moveBy(int dx, int dy) { XTestFakeRelativeMotionEvent(mDisplay, dx, dy, CurrentTime), sync(); }
    void button(bool down) { XTestFakeButtonEvent(mDisplay, 1, down ? True : False, CurrentTime), sync(); }
    void key(KeySym sym)
    {
        const KeyCode code = XKeysymToKeycode(mDisplay, sym);
        XTestFakeKeyEvent(mDisplay, code, True, CurrentTime);
        XTestFakeKeyEvent(mDisplay, code, False, CurrentTime);
        sync();
    }
    // Several relative motions sent at once, so their events queue up at the receiver.
    void burst(int count, int dx, int dy)
    {
        for (int i = 0; i < count; ++i)
            XTestFakeRelativeMotionEvent(mDisplay, dx, dy, CurrentTime);
        sync();
    }
    void pointer(int* x, int* y) const
    {
        Window root, child;
        int wx, wy;
        unsigned mask;
        XQueryPointer(mDisplay, DefaultRootWindow(mDisplay), &root, &child, x, y, &wx, &wy, &mask);
    }
    void sync() { XSync(mDisplay, False); }

private:
    Display* mDisplay;
    XErrorHandler mPreviousHandler;
    bool mUsable = false;
};

} // namespace

TEST(UXX11Display, ThePointerTakesTheShapeOfTheCursorOnTopOfTheStack)
{
    PrivateXServer server;
    if (server.display().empty())
        GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
    XTestInput input(server.display());
    ASSERT_TRUE(input.usable()) << "the XTest extension";
    UITestDriver driver;
    std::string reason;
    UXRef<UXX11Display> display = UXX11Display::open(server.display().c_str(), &reason);
    ASSERT_TRUE(display) << reason;
    UXRef<UXWindow> window = driver.makeWindow(UXMakeRect(100, 100, 300, 200));
    display->update();
    const unsigned long xid = display->windowFor(window.get());
    ASSERT_NE(xid, 0u);
    Display* x = display->display();
    int eventBase = 0, errorBase = 0;
    if (!XFixesQueryExtension(x, &eventBase, &errorBase))
        GTEST_SKIP() << "no XFixes extension";
    int originX = 0, originY = 0;
    Window child;
    XTranslateCoordinates(x, xid, DefaultRootWindow(x), 0, 0, &originX, &originY, &child);
    input.moveTo(originX + 100, originY + 80);

    // The image of the pointer now shown, as its size and pixels.
    auto shape = [&] {
        display->update();
        XSync(x, False);
        std::vector<unsigned long> pixels;
        if (XFixesCursorImage* image = XFixesGetCursorImage(x)) {
            pixels.push_back(image->width);
            pixels.push_back(image->height);
            pixels.insert(pixels.end(), image->pixels, image->pixels + size_t(image->width) * image->height);
            XFree(image);
        }
        return pixels;
    };
    const auto arrow = shape();
    ASSERT_FALSE(arrow.empty());
    UXCursor::openHandCursor()->push();
    const auto hand = shape();
    EXPECT_NE(hand, arrow);
    UXCursor::resizeLeftRightCursor()->push();
    const auto leftRight = shape();
    EXPECT_NE(leftRight, hand);
    EXPECT_NE(leftRight, arrow);
    UXCursor::pop();
    EXPECT_EQ(shape(), hand);
    UXCursor::hide();
    EXPECT_NE(shape(), hand) << "hidden wins over the shape";
    UXCursor::unhide();
    UXCursor::pop();
    EXPECT_EQ(shape(), arrow);
    UXCursor::resetState();
    window->close();
    display->update();
}

TEST(UXX11Display, AFastDetachedDragThroughXTestReportsEachMotionOnceAndKeepsThePointerPinned)
{
    PrivateXServer server;
    if (server.display().empty())
        GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
    XTestInput input(server.display());
    ASSERT_TRUE(input.usable()) << "the XTest extension";
    UITestDriver driver;
    std::string reason;
    UXRef<UXX11Display> display = UXX11Display::open(server.display().c_str(), &reason);
    ASSERT_TRUE(display) << reason;
    UXRef<UXWindow> window = driver.makeWindow(UXMakeRect(100, 100, 300, 200));
    display->update();
    const unsigned long xid = display->windowFor(window.get());
    ASSERT_NE(xid, 0u);
    Display* x = display->display();
    UXApplication* app = UXApplication::sharedApplication();

    // Reads what the server made for the backend (after its own requests, warps included, were
    // carried out) until nothing more comes; answers the drags posted.
    std::vector<UXRef<UXEvent>> drags;
    auto pump = [&] {
        for (int round = 0; round < 100; ++round) {
            XSync(x, False);
            if (XPending(x) == 0)
                break;
            display->processEvents();
        }
        while (UXRef<UXEvent> event = app->nextEventMatchingMask(UXEventMaskAny, 0, nullptr, true))
            if (event->type() == UXEventTypeLeftMouseDragged)
                drags.push_back(event);
    };
    auto sumOf = [&](double (UXEvent::*delta)() const) {
        double sum = 0;
        for (const UXRef<UXEvent>& e : drags)
            sum += (e.get()->*delta)();
        return sum;
    };

    // Press in the window: its origin on the screen is the X window's.
    int originX = 0, originY = 0;
    Window child;
    XTranslateCoordinates(x, xid, DefaultRootWindow(x), 0, 0, &originX, &originY, &child);
    input.moveTo(originX + 100, originY + 80);
    input.button(true);
    pump();
    // A knob takes the drag: cursor hidden and detached.
    UXCursor::hide();
    UXCursor::associateMouseAndCursorPosition(false);

    // Two bursts: the first reaches the backend entirely before its first warp is carried out;
    // the second starts at the pin.
    for (int burst = 0; burst < 2; ++burst) {
        SCOPED_TRACE(burst);
        drags.clear();
        input.burst(10, 3, -1);
        pump();
        ASSERT_FALSE(drags.empty());
        EXPECT_DOUBLE_EQ(sumOf(&UXEvent::deltaX), 30);
        EXPECT_DOUBLE_EQ(sumOf(&UXEvent::deltaY), -10);
        for (const UXRef<UXEvent>& e : drags) {
            EXPECT_DOUBLE_EQ(e->locationInWindow().x, 100) << "the drag stays where it began";
            EXPECT_DOUBLE_EQ(e->locationInWindow().y, window->frame().size.height - 80);
        }
        int px = 0, py = 0;
        input.pointer(&px, &py);
        EXPECT_EQ(px, originX + 100);
        EXPECT_EQ(py, originY + 80);
    }

    // Released and attached again: motion is plain motion.
    UXCursor::associateMouseAndCursorPosition(true);
    UXCursor::unhide();
    input.button(false);
    pump();
    drags.clear();
    input.button(true);
    input.burst(4, 5, 0);
    pump();
    EXPECT_DOUBLE_EQ(sumOf(&UXEvent::deltaX), 20);
    ASSERT_FALSE(drags.empty());
    EXPECT_DOUBLE_EQ(drags.back()->locationInWindow().x, 120);
    input.button(false);
    pump();
    UXCursor::resetState();
    window->close();
    display->update();
}

namespace {

// tessel-host run in the background on a display, its window found on the screen.
class WindowedHost {
public:
    WindowedHost(const std::vector<std::string>& arguments, const std::string& display, const std::string& folder)
        : mErrPath(folder + "/err")
    {
        std::vector<std::string> args{TESSEL_HOST_PROGRAM};
        args.insert(args.end(), arguments.begin(), arguments.end());
        mPid = fork();
        if (mPid == 0) {
            setenv("DISPLAY", display.c_str(), 1);
            if (!freopen(mErrPath.c_str(), "w", stderr) || !freopen("/dev/null", "w", stdout))
                _exit(126);
            std::vector<char*> argv;
            for (std::string& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
    }
    ~WindowedHost()
    {
        if (mPid > 0 && !mEnded) {
            kill(mPid, SIGKILL);
            waitpid(mPid, nullptr, 0);
        }
    }
    WindowedHost(const WindowedHost&) = delete;
    WindowedHost& operator=(const WindowedHost&) = delete;

    bool started() const { return mPid > 0; }
    // Waits for the editor's window (the one top-level window mapped); answers whether it came.
    bool findWindow(Display* display)
    {
        mDisplay = display;
        return waitFor([&] {
            mWindow = topLevel(false);
            return mWindow != 0 && windowSize().second > 0;
        });
    }
    // A mapped window of our host that the window manager does not manage (pop-ups), or 0.
    Window popUp() const { return topLevel(true); }
    // How many managed top-level windows are mapped.
    int mappedWindowCount() const
    {
        Window root, parent, *children = nullptr;
        unsigned count = 0;
        int mapped = 0;
        if (XQueryTree(mDisplay, DefaultRootWindow(mDisplay), &root, &parent, &children, &count))
            for (unsigned i = 0; i < count; ++i) {
                XWindowAttributes attributes;
                mapped += XGetWindowAttributes(mDisplay, children[i], &attributes) &&
                          attributes.map_state == IsViewable && !attributes.override_redirect;
            }
        if (children)
            XFree(children);
        return mapped;
    }
    std::pair<int, int> windowSize() const
    {
        XWindowAttributes attributes;
        if (!mWindow || !XGetWindowAttributes(mDisplay, mWindow, &attributes))
            return {0, 0};
        return {attributes.width, attributes.height};
    }
    // The screen point of an editor point (y up from the window's bottom, scale 1).
    std::pair<int, int> screenPoint(int x, int y) const
    {
        int sx = 0, sy = 0;
        Window child;
        XTranslateCoordinates(mDisplay, mWindow, DefaultRootWindow(mDisplay), x, windowSize().second - y, &sx, &sy,
                              &child);
        return {sx, sy};
    }
    void focus() const
    {
        XSetInputFocus(mDisplay, mWindow, RevertToPointerRoot, CurrentTime);
        XSync(mDisplay, False);
    }
    // Asks to close the window as a window manager would, then waits for the host to end;
    // answers its exit status (-1: it did not end in time, or not normally).
    int close()
    {
        XEvent message{};
        message.xclient.type = ClientMessage;
        message.xclient.window = mWindow;
        message.xclient.message_type = XInternAtom(mDisplay, "WM_PROTOCOLS", False);
        message.xclient.format = 32;
        message.xclient.data.l[0] = long(XInternAtom(mDisplay, "WM_DELETE_WINDOW", False));
        XSendEvent(mDisplay, mWindow, False, NoEventMask, &message);
        XSync(mDisplay, False);
        int status = 0;
        if (!waitFor([&] { return waitpid(mPid, &status, WNOHANG) == mPid; }))
            return -1;
        mEnded = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string errors() const { return readFile(mErrPath); }

private:
    Window topLevel(bool overrideRedirect) const
    {
        Window root, parent, *children = nullptr;
        unsigned count = 0;
        Window found = 0;
        if (XQueryTree(mDisplay, DefaultRootWindow(mDisplay), &root, &parent, &children, &count)) {
            for (unsigned i = 0; i < count; ++i) {
                XWindowAttributes attributes;
                if (XGetWindowAttributes(mDisplay, children[i], &attributes) && attributes.map_state == IsViewable &&
                    bool(attributes.override_redirect) == overrideRedirect)
                    found = children[i];
            }
        }
        if (children)
            XFree(children);
        return found;
    }

    std::string mErrPath;
    pid_t mPid = -1;
    bool mEnded = false;
    Display* mDisplay = nullptr;
    Window mWindow = 0;
};

std::vector<json> traceOf(const std::string& path, const char* call)
{
    std::vector<json> out;
    for (const std::string& line : readLines(path)) {
        const json entry = json::parse(line);
        if (entry.value("call", "") == call)
            out.push_back(entry);
    }
    return out;
}

// tessel-host --window on an Xvfb of the test's own, with XTest input and a trace.
class HostWindowInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (server.display().empty())
            GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
        input = std::make_unique<XTestInput>(server.display());
        ASSERT_TRUE(input->usable()) << "the XTest extension";
    }
    // Opens the factory's editor and waits for its window.
    void open(const char* factory) { openWith({"open", factory, "--window", "--trace", trace}); }
    void openWith(const std::vector<std::string>& arguments)
    {
        host = std::make_unique<WindowedHost>(arguments, server.display(), folder.path().string());
        ASSERT_TRUE(host->started());
        ASSERT_TRUE(host->findWindow(input->display())) << host->errors();
    }
    // Moves the pointer to the editor point and clicks there.
    void clickAt(int x, int y)
    {
        const auto [sx, sy] = host->screenPoint(x, y);
        input->moveTo(sx, sy);
        input->button(true);
        input->button(false);
    }
    // How many lines of the trace hold the key.
    size_t traceLinesWith(const char* key) const
    {
        size_t count = 0;
        for (const std::string& line : readLines(trace))
            count += json::parse(line).contains(key);
        return count;
    }

    PrivateXServer server;
    TemporaryFolder folder;
    const std::string trace = (folder.path() / "trace.jsonl").string();
    // The host ends before the connection it was watched through.
    std::unique_ptr<XTestInput> input;
    std::unique_ptr<WindowedHost> host;
};

} // namespace

TEST_F(HostWindowInput, XTestInputTurnsAKnobTypesAValueAndClicksAButton)
{
    ASSERT_NO_FATAL_FAILURE(open("SNPitchFactory"));

    // The fourth knob (parameter 4, 0…100 at 50, half a unit per point): pressed, it detaches
    // the pointer and shows its pop-up slider; ten quick 3-point moves right turn it by 15.
    const auto [knobX, knobY] = host->screenPoint(335, 86);
    input->moveTo(knobX, knobY);
    input->button(true);
    ASSERT_TRUE(waitFor([&] { return host->popUp() != 0; })) << "the knob's pop-up slider";
    input->burst(10, 3, 0);
    input->button(false);
    ASSERT_TRUE(waitFor([&] { return host->popUp() == 0; })) << "the release removes the pop-up";
    int px = 0, py = 0;
    input->pointer(&px, &py);
    EXPECT_EQ(px, knobX) << "the pointer stayed where the drag began";
    EXPECT_EQ(py, knobY);

    // The third knob's value field: clicked, typed into, Return.
    host->focus();
    const auto [fieldX, fieldY] = host->screenPoint(239, 54);
    input->moveTo(fieldX, fieldY);
    input->button(true);
    input->button(false);
    input->key(XK_7);
    input->key(XK_0);
    input->key(XK_Return);

    // The expert-settings button: the generic view opens below and the window grows.
    const int closedHeight = host->windowSize().second;
    const auto [buttonX, buttonY] = host->screenPoint(206, 20);
    input->moveTo(buttonX, buttonY);
    input->button(true);
    input->button(false);
    ASSERT_TRUE(waitFor([&] { return host->windowSize().second > closedHeight; })) << "the details area opens";

    ASSERT_EQ(host->close(), 0) << host->errors();
    std::vector<json> knob, typed;
    for (const json& set : traceOf(trace, "SNParameterSet"))
        (set["parameter"] == 4 ? knob : typed).push_back(set);
    ASSERT_FALSE(knob.empty());
    double last = 50;
    for (const json& set : knob) {
        EXPECT_GT(set["value"].get<double>(), last) << "every motion turns it on";
        last = set["value"];
    }
    EXPECT_DOUBLE_EQ(last, 65) << "30 points, each counted once";
    ASSERT_EQ(typed.size(), 1u);
    EXPECT_EQ(typed[0]["parameter"], 3);
    EXPECT_DOUBLE_EQ(typed[0]["value"].get<double>(), 70);
    std::vector<int> gestures;
    for (const json& notify : traceOf(trace, "SNEventListenerNotify")) {
        EXPECT_EQ(notify["parameter"], 4);
        gestures.push_back(notify["type"]);
    }
    EXPECT_EQ(gestures, (std::vector<int>{1, 2}));
    bool genericView = false;
    for (const json& add : traceOf(trace, "SNEventListenerAddEventType"))
        genericView = genericView || add.value("sender", "") == "SNGenericView";
    EXPECT_TRUE(genericView) << "the button showed the generic parameter view";
}

TEST_F(HostWindowInput, XTestInputDragsAGraphHandle)
{
    ASSERT_NO_FATAL_FAILURE(open("SNLowpassViewFactory"));

    // The low-pass handle dragged left and up in eight steps; the same drag as a script gives
    // the same edits.
    std::string script = "{\"op\":\"mouseDown\",\"x\":375,\"y\":112}\n";
    const auto [fromX, fromY] = host->screenPoint(375, 112);
    input->moveTo(fromX, fromY);
    input->button(true);
    for (int i = 1; i <= 8; ++i) {
        const int x = 375 + (227 - 375) * i / 8, y = 112 + (160 - 112) * i / 8;
        const auto [sx, sy] = host->screenPoint(x, y);
        input->moveTo(sx, sy);
        script += "{\"op\":\"mouseDragged\",\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y) + "}\n";
    }
    input->button(false);
    script += "{\"op\":\"mouseUp\",\"x\":227,\"y\":160}\n";
    ASSERT_EQ(host->close(), 0) << host->errors();

    const std::string scripted = (folder.path() / "scripted.jsonl").string();
    writeFile((folder.path() / "drag.jsonl").string(), script);
    HostRun run = runHost({"open", "SNLowpassViewFactory", "--script", (folder.path() / "drag.jsonl").string(),
                           "--trace", scripted});
    ASSERT_EQ(run.status, 0) << run.err;

    auto edits = [](const std::string& path) {
        std::vector<std::string> out;
        for (const std::string& line : readLines(path)) {
            json entry = json::parse(line);
            if (entry.value("call", "") != "SNEventListenerNotify" && entry.value("call", "") != "SNParameterSet")
                continue;
            entry.erase("t");
            out.push_back(entry.dump());
        }
        return out;
    };
    const std::vector<std::string> fromX11 = edits(trace);
    EXPECT_EQ(traceOf(trace, "SNEventListenerNotify").size(), 4u) << "begin and end of cutoff and resonance";
    EXPECT_GE(traceOf(trace, "SNParameterSet").size(), 2u);
    EXPECT_EQ(fromX11, edits(scripted));
}

// The open panel run modally on the system clock, shown by the X11 backend from inside its own
// loop: a click at the end of the path field, a typed "/b.dls" and Return choose the file.
TEST(UXX11Display, TypingAPathInTheOpenPanelAndPressingReturnChoosesTheFile)
{
    PrivateXServer server;
    if (server.display().empty())
        GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
    XTestInput input(server.display());
    ASSERT_TRUE(input.usable()) << "the XTest extension";
    std::string reason;
    UXRef<UXX11Display> display = UXX11Display::open(server.display().c_str(), &reason);
    ASSERT_TRUE(display) << reason;
    TemporaryFolder folder;
    std::ofstream(folder.path() / "a.sf2") << "x";
    std::ofstream(folder.path() / "b.dls") << "x";
    UXApplication* app = UXApplication::sharedApplication();

    UXRef<UXOpenPanel> panel = UXOpenPanel::openPanel();
    panel->setAllowedFileTypes(std::vector<std::string>{"sf2", "dls"});
    panel->setDirectoryURL(UXURL::fileURLWithPathIsDirectory(folder.path().string(), true).get());
    // Where the typist clicks, in the X window's pixels: the end of the path field.
    std::atomic<unsigned long> xid{0};
    std::atomic<int> clickX{0}, clickY{0};
    app->setWindowPresenter([&] {
        display->update();
        if (!xid && display->windowFor(panel.get())) {
            UXRect field = panel->pathField()->frame();
            clickX = int(field.origin.x + field.size.width - 6);
            clickY = int(panel->frame().size.height - (field.origin.y + field.size.height / 2));
            xid = display->windowFor(panel.get());
        }
    });
    // Nothing hangs: a panel still open after 30 seconds is cancelled.
    UXRef<UXTimer> guard = UXTimer::timer(30, false, nullptr, [&](UXTimer*) { panel->cancel(nullptr); });
    UXRunLoop::mainRunLoop()->addTimer(guard, UXModalPanelRunLoopMode());

    std::thread typist([&] {
        if (!waitFor([&] { return xid != 0; }))
            return;
        Display* x = input.display();
        int rootX = 0, rootY = 0;
        Window child;
        XTranslateCoordinates(x, xid, DefaultRootWindow(x), clickX, clickY, &rootX, &rootY, &child);
        input.moveTo(rootX, rootY);
        input.button(true);
        input.button(false);
        for (KeySym sym : {XK_slash, XK_b, XK_period, XK_d, XK_l, XK_s, XK_Return})
            input.key(sym);
    });
    const long code = panel->runModal();
    typist.join();
    guard->invalidate();
    app->setWindowPresenter({});
    EXPECT_EQ(code, UXModalResponseOK);
    ASSERT_TRUE(panel->URL());
    EXPECT_EQ(panel->URL()->path(), (folder.path() / "b.dls").string());
    EXPECT_FALSE(panel->isVisible());
    display->update();
    XWindowAttributes attributes{};
    if (unsigned long shown = display->windowFor(panel.get());
        shown && XGetWindowAttributes(input.display(), shown, &attributes)) {
        EXPECT_NE(attributes.map_state, IsViewable) << "the panel's X window is gone from the screen";
    }
    app->reset();
}

TEST_F(HostWindowInput, AModalAlertAndASheetAreAnsweredWithXTestInput)
{
    const std::string views = (folder.path() / "views.json").string();
    ASSERT_NO_FATAL_FAILURE(openWith({"--bundle", TESSEL_FIXTURE_MODULE, "open", "TesselDialogViewFactory", "--window",
                                      "--trace", trace, "--dump-views", views}));
    // The modal alert shows as a window of its own; Return presses its default button.
    clickAt(60, 72);
    ASSERT_TRUE(waitFor([&] { return host->mappedWindowCount() == 2; })) << "the alert's window";
    EXPECT_EQ(traceLinesWith("alert"), 0u) << "an alert's line is written when it ends";
    input->key(XK_Return);
    ASSERT_TRUE(waitFor([&] { return host->mappedWindowCount() == 1; })) << "the alert leaves";
    ASSERT_TRUE(waitFor([&] { return traceLinesWith("alert") == 1; })) << host->errors();

    // The sheet shows inside the editor's window: typed into, then OK clicked there.
    clickAt(60, 32);
    ASSERT_TRUE(waitFor([&] { return traceLinesWith("sheet") == 1; })) << host->errors();
    EXPECT_EQ(host->mappedWindowCount(), 1) << "no X window of the sheet's own";
    input->key(XK_1);
    input->key(XK_2);
    clickAt(90 + 200, 80 + 24); // the sheet's OK, the sheet at (90, 80) of the editor
    ASSERT_EQ(host->close(), 0) << host->errors();
    const json dump = json::parse(readFile(views));
    EXPECT_EQ(dump["editor"]["subviews"][0]["stringValue"], "sheet 1 12") << "after \"alert 1000\"";
    // The user's press is in the trace, without a script line.
    std::vector<json> answered;
    for (const std::string& line : readLines(trace))
        if (json entry = json::parse(line); entry.contains("answered"))
            answered.push_back(entry["answered"]);
    const std::vector<json> expected = {{{"kind", "alert"}, {"title", "Replace the preset?"}, {"code", 1000}}};
    EXPECT_EQ(answered, expected);
    EXPECT_TRUE(dump["window"]["childWindows"].empty());
}
