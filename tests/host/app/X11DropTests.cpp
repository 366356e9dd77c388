// File names dropped on the X11 window through XDND: the URI lists a drop brings (only local
// file URIs become paths), and under Xvfb a source of our own (Xlib, its own connection) that
// enters, moves, leaves and drops on a toolkit window shown by the backend, with the view
// receiving the paths and the operation mask of the source's action list and suggestion.

#include "HostTestSupport.h"

#include "platform/base/UXArray.h"
#include "platform/base/UXMake.h"
#include "platform/ui/UXDraggingInfo.h"
#include "platform/ui/UXPasteboard.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXWindow.h"
#include "platform/x11/UXX11Display.h"
#include "platform/x11/UXX11DropTarget.h"
#include "tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// Last: Xlib's macros would clash with the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

TEST(X11Drop, OnlyLocalFileURIsOfAURIListBecomeDecodedPaths)
{
    const struct {
        const char* list;
        std::vector<std::string> paths;
    } cases[] = {
        {"file:///tmp/a%20b.wav\r\nfile://localhost/tmp/c.aif\r\n", {"/tmp/a b.wav", "/tmp/c.aif"}},
        {"file:/tmp/short\nFILE:///tmp/Upper%C3%A9", {"/tmp/short", "/tmp/Upper\xc3\xa9"}},
        // Comments, other schemes and hosts, relative paths and blank lines are left out.
        {"# a comment\r\nhttp://example.org/x.wav\r\nfile://otherhost/tmp/x\r\n\r\nfile:relative\r\nfile:///ok",
         {"/ok"}},
        // Malformed or NUL escapes drop that URI only; a query or fragment is not the path.
        {"file:///bad%2\nfile:///bad%zz\nfile:///nul%00x\nfile:///q.wav?x=1\nfile:///f.wav#part", {"/q.wav", "/f.wav"}},
        {"file:///%2e%2E/%25", {"/../%"}},
        {"file:///latin%FF.wav\nfile:///a b", {}}, // not UTF-8; an unescaped space
        {"", {}},
        {"file://", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        EXPECT_EQ(UXX11DropTarget::filePathsInURIList(c.list), c.paths);
    }
}

namespace {

// Polls `condition` until it holds or `seconds` pass; answers whether it held.
bool waitFor(const std::function<bool()>& condition, double seconds = 20)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// A drag source of the XDND protocol on a connection of its own: it owns the selection, lists
// its actions, sends enter, position, leave and drop, answers the conversion of the selection
// with its URI list and records the target's status and finished messages.
class XdndSource {
public:
    explicit XdndSource(const std::string& display) : mDisplay(XOpenDisplay(display.c_str()))
    {
        if (!mDisplay)
            return;
        mWindow = XCreateSimpleWindow(mDisplay, DefaultRootWindow(mDisplay), 0, 0, 1, 1, 0, 0, 0);
        for (const char* name : {"XdndAware", "XdndEnter", "XdndPosition", "XdndStatus", "XdndLeave", "XdndDrop",
                                 "XdndFinished", "XdndSelection", "XdndActionList", "text/uri-list",
                                 "XdndActionCopy", "XdndActionLink", "XdndActionMove", "XdndActionPrivate"})
            mAtoms.push_back(XInternAtom(mDisplay, name, False));
        XSetSelectionOwner(mDisplay, atom("XdndSelection"), mWindow, CurrentTime);
        XSync(mDisplay, False);
    }
    ~XdndSource()
    {
        if (mDisplay)
            XCloseDisplay(mDisplay);
    }
    XdndSource(const XdndSource&) = delete;
    XdndSource& operator=(const XdndSource&) = delete;

    Display* display() const { return mDisplay; }
    Atom atom(const char* name) const { return XInternAtom(mDisplay, name, True); }

    // The target's XdndAware version, 0 when it has none.
    long awareVersion(Window target) const
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        long version = 0;
        if (XGetWindowProperty(mDisplay, target, atom("XdndAware"), 0, 1, False, XA_ATOM, &type, &format, &count,
                               &remaining, &data) == Success &&
            count == 1)
            version = long(*reinterpret_cast<Atom*>(data));
        if (data)
            XFree(data);
        return version;
    }
    void setActions(const std::vector<const char*>& actions)
    {
        std::vector<Atom> atoms;
        for (const char* action : actions)
            atoms.push_back(atom(action));
        if (atoms.empty())
            XDeleteProperty(mDisplay, mWindow, atom("XdndActionList"));
        else
            XChangeProperty(mDisplay, mWindow, atom("XdndActionList"), XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<unsigned char*>(atoms.data()), int(atoms.size()));
        XSync(mDisplay, False);
    }
    void setURIList(std::string list) { mURIList = std::move(list); }

    void enter(Window target) { send(target, "XdndEnter", {long(mWindow), 5L << 24, long(atom("text/uri-list")), 0, 0}); }
    void position(Window target, int rootX, int rootY, const char* action)
    {
        send(target, "XdndPosition", {long(mWindow), 0, (long(rootX) << 16) | rootY, CurrentTime, long(atom(action))});
    }
    void leave(Window target) { send(target, "XdndLeave", {long(mWindow), 0, 0, 0, 0}); }
    void drop(Window target) { send(target, "XdndDrop", {long(mWindow), 0, CurrentTime, 0, 0}); }

    // Handles what arrived: the conversion request and the target's answers.
    void pump()
    {
        XSync(mDisplay, False);
        while (XPending(mDisplay) > 0) {
            XEvent event;
            XNextEvent(mDisplay, &event);
            if (event.type == SelectionRequest)
                answer(event.xselectionrequest);
            else if (event.type == ClientMessage && event.xclient.message_type == atom("XdndStatus"))
                statuses.push_back({(event.xclient.data.l[1] & 1) != 0, Atom(event.xclient.data.l[4])});
            else if (event.type == ClientMessage && event.xclient.message_type == atom("XdndFinished"))
                finished.push_back({(event.xclient.data.l[1] & 1) != 0, Atom(event.xclient.data.l[2])});
        }
    }

    struct Answer {
        bool accepted;
        Atom action;
    };
    std::vector<Answer> statuses, finished;
    int conversions = 0;

private:
    void send(Window target, const char* type, std::vector<long> data)
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.display = mDisplay;
        event.xclient.window = target;
        event.xclient.message_type = atom(type);
        event.xclient.format = 32;
        for (size_t i = 0; i < data.size(); ++i)
            event.xclient.data.l[i] = data[i];
        XSendEvent(mDisplay, target, False, NoEventMask, &event);
        XSync(mDisplay, False);
    }
    void answer(const XSelectionRequestEvent& request)
    {
        ++conversions;
        XEvent notify{};
        notify.xselection.type = SelectionNotify;
        notify.xselection.display = mDisplay;
        notify.xselection.requestor = request.requestor;
        notify.xselection.selection = request.selection;
        notify.xselection.target = request.target;
        notify.xselection.time = request.time;
        notify.xselection.property = None;
        if (request.target == atom("text/uri-list")) {
            XChangeProperty(mDisplay, request.requestor, request.property, request.target, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(mURIList.data()), int(mURIList.size()));
            notify.xselection.property = request.property;
        }
        XSendEvent(mDisplay, request.requestor, False, NoEventMask, &notify);
        XSync(mDisplay, False);
    }

    Display* mDisplay = nullptr;
    Window mWindow = 0;
    std::vector<Atom> mAtoms;
    std::string mURIList;
};

// A file-name destination that takes links only, as a list of sound files linked into a
// document does; it records what it saw.
class LinkOnlyDropView : public UXView {
    UX_CLASS(LinkOnlyDropView, UXView)
public:
    std::vector<std::string> calls;
    std::vector<std::string> paths;
    uint32_t mask = 0;
    bool initWithFrame(UXRect frame) override
    {
        if (!UXView::initWithFrame(frame))
            return false;
        registerForDraggedTypes(UXArray::arrayWithObjects({UXFilenamesPboardType()}));
        return true;
    }
    uint32_t draggingEntered(UXDraggingInfo* info) override
    {
        calls.push_back("entered");
        mask = info->draggingSourceOperationMask();
        return mask & UXDragOperationLink;
    }
    uint32_t draggingUpdated(UXDraggingInfo* info) override
    {
        calls.push_back("updated");
        return info->draggingSourceOperationMask() & UXDragOperationLink;
    }
    void draggingExited(UXDraggingInfo*) override { calls.push_back("exited"); }
    bool performDragOperation(UXDraggingInfo* info) override
    {
        calls.push_back("perform");
        auto* files = dynamic_cast<UXArray*>(info->draggingPasteboard()->propertyListForType(UXFilenamesPboardType()));
        for (size_t i = 0; files && i < files->count(); ++i)
            paths.push_back(files->objectAtIndexAs<UXString>(i)->UTF8String());
        return true;
    }
    void concludeDragOperation(UXDraggingInfo*) override { calls.push_back("conclude"); }
};

} // namespace

TEST(X11Drop, ASourceOfOurOwnDropsFilesOnTheWindowWithTheMaskOfItsActionList)
{
    PrivateXServer server;
    if (server.display().empty())
        GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
    UITestDriver driver;
    std::string reason;
    UXRef<UXX11Display> display = UXX11Display::open(server.display().c_str(), &reason);
    ASSERT_TRUE(display) << reason;
    UXRef<UXWindow> window = driver.makeWindow(UXMakeRect(100, 100, 300, 200));
    UXRef<LinkOnlyDropView> view = UX::makeWithFrame<LinkOnlyDropView>(UXMakeRect(20, 20, 160, 120));
    window->contentView()->addSubview(view);
    display->update();
    const Window target = display->windowFor(window.get());
    ASSERT_NE(target, 0u);

    XdndSource source(server.display());
    ASSERT_TRUE(source.display());
    EXPECT_EQ(source.awareVersion(target), 5);
    // The view's middle on the screen: X pixels from the window's top-left corner.
    int overX = 0, overY = 0, outsideX = 0, outsideY = 0;
    Window child = None;
    XTranslateCoordinates(source.display(), target, DefaultRootWindow(source.display()), 100, 200 - 80, &overX, &overY,
                          &child);
    XTranslateCoordinates(source.display(), target, DefaultRootWindow(source.display()), 250, 20, &outsideX,
                          &outsideY, &child);
    // Both sides read their input until `condition` holds.
    auto exchange = [&](const std::function<bool()>& condition) {
        return waitFor([&] {
            XSync(display->display(), False);
            display->processEvents();
            source.pump();
            return condition();
        });
    };

    // A link-or-copy source suggesting a copy: the view learns both, answers link, gets the
    // two local files of the list (the web address is left out) and the source hears link.
    source.setActions({"XdndActionLink", "XdndActionCopy"});
    source.setURIList("file:///tmp/first%20take.wav\r\nhttp://example.org/x.wav\r\nfile://localhost/tmp/second.aif\r\n");
    source.enter(target);
    source.position(target, overX, overY, "XdndActionCopy");
    ASSERT_TRUE(exchange([&] { return source.statuses.size() == 1; }));
    EXPECT_TRUE(source.statuses[0].accepted);
    EXPECT_EQ(source.statuses[0].action, source.atom("XdndActionLink"));
    EXPECT_EQ(view->mask, uint32_t(UXDragOperationLink | UXDragOperationCopy));
    source.position(target, overX + 3, overY + 2, "XdndActionCopy");
    ASSERT_TRUE(exchange([&] { return source.statuses.size() == 2; }));
    source.drop(target);
    ASSERT_TRUE(exchange([&] { return source.finished.size() == 1; }));
    EXPECT_EQ(source.conversions, 1);
    EXPECT_TRUE(source.finished[0].accepted);
    EXPECT_EQ(source.finished[0].action, source.atom("XdndActionLink"));
    EXPECT_EQ(view->paths, (std::vector<std::string>{"/tmp/first take.wav", "/tmp/second.aif"}));
    EXPECT_EQ(view->calls, (std::vector<std::string>{"entered", "updated", "updated", "perform", "conclude"}));
    EXPECT_FALSE(window->isDragging());

    // Copy only (no action list): refused while over the view; the drop is finished unaccepted
    // without asking for the data.
    view->calls.clear();
    view->paths.clear();
    source.statuses.clear();
    source.finished.clear();
    source.setActions({});
    source.enter(target);
    source.position(target, overX, overY, "XdndActionCopy");
    ASSERT_TRUE(exchange([&] { return source.statuses.size() == 1; }));
    EXPECT_FALSE(source.statuses[0].accepted);
    EXPECT_EQ(source.statuses[0].action, Atom(None));
    EXPECT_EQ(view->mask, uint32_t(UXDragOperationCopy));
    source.drop(target);
    ASSERT_TRUE(exchange([&] { return source.finished.size() == 1; }));
    EXPECT_FALSE(source.finished[0].accepted);
    EXPECT_EQ(source.conversions, 1);
    EXPECT_TRUE(view->paths.empty());
    EXPECT_EQ(view->calls, (std::vector<std::string>{"entered", "exited"}));

    // A link that moves off the view and leaves: entered, exited, nothing dropped.
    view->calls.clear();
    source.statuses.clear();
    source.enter(target);
    source.position(target, overX, overY, "XdndActionLink");
    source.position(target, outsideX, outsideY, "XdndActionLink");
    ASSERT_TRUE(exchange([&] { return source.statuses.size() == 2; }));
    EXPECT_TRUE(source.statuses[0].accepted);
    EXPECT_FALSE(source.statuses[1].accepted) << "no destination outside the view";
    source.leave(target);
    ASSERT_TRUE(exchange([&] { return !window->isDragging(); }));
    EXPECT_EQ(view->calls, (std::vector<std::string>{"entered", "exited"}));
    EXPECT_EQ(view->mask, uint32_t(UXDragOperationLink));

    window->close();
    display->update();
}
