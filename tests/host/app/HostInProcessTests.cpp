// The host's parts in this process: the module loaded as tessel-host loads it, the host identity
// it declares, and the X11 display feeding toolkit events.

#include "HostTestSupport.h"

#include "host/app/HostApp.h"
#include "host/app/HostBundle.h"
#include "host/app/HostError.h"
#include "host/units/SNGenericUnit.h"
#include "platform/base/UXMake.h"
#include "platform/resources/UXBundle.h"
#include "platform/services/UXHostIdentity.h"
#include "platform/soundnode/SNGenericView.h"
#include "platform/graphics/UXBezierPath.h"
#include "platform/graphics/UXColor.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXCursor.h"
#include "platform/ui/UXScreen.h"
#include "platform/x11/UXX11Display.h"
#include "src/framework/SNTesselUIBase.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <filesystem>

// Last: Xlib's macros would clash with the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace {

// A press or release of the first button at X pixel (x, y) of the window.
XEvent buttonEvent(Display* display, unsigned long xid, int type, int x, int y, unsigned state)
{
    // XEvent is a union shared by every event type, so it is zeroed first; the fields not set
    // here, such as the time and the root coordinates, then go out as zero instead of leftover
    // stack contents.
    XEvent event{};
    event.xbutton.type = type;
    event.xbutton.display = display;
    event.xbutton.window = xid;
    event.xbutton.button = 1;
    event.xbutton.x = x;
    event.xbutton.y = y;
    // The modifiers and buttons held during the event: ShiftMask here is what the toolkit event
    // later shows as its shift flag.
    event.xbutton.state = state;
    event.xbutton.same_screen = True;
    return event;
}

TEST(HostBundle, LoadsAModuleAndMakesItsFactoriesViews)
{
    // Declared first and so destroyed last: the factory object made below runs code from the
    // module and must be gone before the bundle is.
    HostBundle bundle = HostBundle::load(TESSEL_FIXTURE_MODULE);
    const HostBundle::Factory* factory = bundle.factory("TesselTestViewFactory");
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(factory->defaultUnit, "generic");
    EXPECT_EQ(bundle.factory("Missing"), nullptr);

    UXRef<UXObject> made = bundle.createFactory("TesselTestViewFactory");
    // The cast crosses the library boundary. It succeeds only if the module and the host share one
    // type identity for SNTesselUIBase; a module with a separate class of that name would give
    // null here.
    auto* ui = dynamic_cast<SNTesselUIBase*>(made.get());
    ASSERT_NE(ui, nullptr) << "the module's factory is seen through the host's own class";
    EXPECT_EQ(ui->description()->UTF8String(), "Test Editor");
    // The view gets a bare pointer to the unit. Declaring the unit before the view makes the view
    // go first at the end of the test.
    UXRef<SNGenericUnit> unit = UX::make<SNGenericUnit>();
    UXRef<UXView> view = ui->uiViewForSoundNode(unit.get(), UXMakeSize(0, 0));
    auto* generic = dynamic_cast<SNGenericView*>(view.get());
    ASSERT_NE(generic, nullptr);
    EXPECT_EQ(generic->rows().size(), 4u);
    // An unknown name gives an empty reference, unlike HostBundle::load, which reports its
    // failures by throwing.
    EXPECT_FALSE(bundle.createFactory("Missing"));
}

TEST(HostBundle, MissingOrForeignFilesAreRefused)
{
    TemporaryFolder folder;
    const std::string text = (folder.path() / "text.so").string();
    writeFile(text, "not a library");
    struct Case {
        std::string path;
        std::string message;
    };
    // The folder exists, yet it must be refused with the same words as a path that does not: only
    // a regular file gets as far as the loader, where the text file fails.
    const Case cases[] = {
        {(folder.path() / "none").string(), "no bundle at"},
        {text, "cannot load the bundle"},
        {folder.path().string(), "no bundle at"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            HostBundle::load(c.path);
            // Reached only if load returned. The failure is recorded without leaving the loop, so
            // the remaining cases still run; an exception other than HostError would end the test
            // instead.
            ADD_FAILURE() << "loaded";
        } catch (const HostError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

// Runs the whole command in this process rather than a child, because the identity it declares is
// process-wide state that can only be asked for here, after run has returned.
TEST(HostApp, RunsUnderTheHostIdentityAskedFor)
{
    TemporaryFolder folder;
    const std::string png = (folder.path() / "g.png").string();
    ASSERT_EQ(HostApp::run({"--host-identity", "com.example.OtherHost", "2.1", "open", "--unit", "generic", "--png", png}), 0);
    UXRef<UXHostIdentity> identity = UXHostIdentity::mainHostIdentity();
    ASSERT_TRUE(identity);
    EXPECT_EQ(identity->bundleIdentifier()->UTF8String(), "com.example.OtherHost");
    // The one version argument, "2.1", is told in two forms: packed into a number here, and as the
    // unchanged text below.
    EXPECT_EQ(identity->numericVersion(), 0x02108000u);
    EXPECT_EQ(identity->shortVersionString()->UTF8String(), "2.1");
    // The main bundle tells the same.
    ASSERT_TRUE(UXBundle::mainBundle()->bundleIdentifier());
    EXPECT_EQ(UXBundle::mainBundle()->bundleIdentifier()->UTF8String(), "com.example.OtherHost");
    EXPECT_TRUE(std::filesystem::exists(png));

    // A second run without the option must go back to the host's own identity; one left over from
    // the run before would show here.
    ASSERT_EQ(HostApp::run({"open", "--unit", "generic", "--png", png}), 0);
    EXPECT_EQ(UXHostIdentity::mainHostIdentity()->bundleIdentifier()->UTF8String(), "org.tessel.tessel-host");
    // "two" is no version number, so the run is turned down with status 2, although the list
    // command after it is a valid one.
    EXPECT_EQ(HostApp::run({"--host-identity", "com.example.OtherHost", "two", "list"}), 2);
    // The application object is shared by the whole process, so it is reset for the tests that run
    // after this one.
    UXApplication::sharedApplication()->reset();
}

// Input takes the full way round: XSendEvent hands it to the server, the server returns it to this
// connection, processEvents turns it into toolkit events, and the test takes those from the
// application's queue.
TEST(UXX11Display, ShowsWindowsAndPostsTheirInput)
{
    PrivateXServer server;
    if (server.display().empty())
        GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
    UITestDriver driver;
    std::string reason;
    UXRef<UXX11Display> display = UXX11Display::open(server.display().c_str(), &reason);
    ASSERT_TRUE(display) << reason;
    // A failed open gives an empty reference and puts its explanation in reason.
    EXPECT_FALSE(UXX11Display::open(":9999", &reason));
    EXPECT_NE(reason.find("cannot open the X display"), std::string::npos);

    UXRef<UXWindow> window = driver.makeWindow(UXMakeRect(100, 100, 200, 120));
    // Set before the first update, so the X window is created at two pixels a point.
    window->setBackingScaleFactor(2);
    display->update();
    const unsigned long xid = display->windowFor(window.get());
    ASSERT_NE(xid, 0u);
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(display->display(), xid, &attributes));
    EXPECT_EQ(attributes.width, 2 * int(window->frame().size.width)) << "pixels at the backing scale";
    EXPECT_EQ(attributes.map_state, IsViewable);

    // A press at X pixel (40, 30) is a mouse down at base point (20, height - 15).
    UXApplication* app = UXApplication::sharedApplication();
    // Drops whatever showing the window has queued, so the next two events taken are the two sent
    // below.
    app->discardEventsMatchingMask(UXEventMaskAny);
    XEvent press = buttonEvent(display->display(), xid, ButtonPress, 40, 30, ShiftMask);
    // The server delivers a sent event only to clients that selected one of the mask's event types
    // on this window. The result tells that the event could be encoded, not that anyone received
    // it.
    ASSERT_TRUE(XSendEvent(display->display(), xid, False, ButtonPressMask, &press));
    XEvent key{};
    key.xkey.type = KeyPress;
    key.xkey.display = display->display();
    key.xkey.window = xid;
    // Key codes belong to the server's keyboard map, so the code for Return is looked up rather
    // than written down.
    key.xkey.keycode = XKeysymToKeycode(display->display(), XK_Return);
    key.xkey.same_screen = True;
    ASSERT_TRUE(XSendEvent(display->display(), xid, False, KeyPressMask, &key));
    // Waits until the server has handled both sends. Their events are then in this connection's
    // queue, and processEvents finds them without having to wait.
    XSync(display->display(), False);
    display->processEvents();

    // The last argument takes the event off the queue, so this call gets the press and the next
    // one the key, in the order they were sent.
    UXRef<UXEvent> down = app->nextEventMatchingMask(UXEventMaskAny, 0, nullptr, true);
    ASSERT_TRUE(down);
    EXPECT_EQ(down->type(), UXEventTypeLeftMouseDown);
    EXPECT_EQ(down->window(), window.get());
    EXPECT_DOUBLE_EQ(down->locationInWindow().x, 20);
    EXPECT_DOUBLE_EQ(down->locationInWindow().y, window->frame().size.height - 15);
    EXPECT_TRUE(down->modifierFlags() & UXEventModifierFlagShift);
    UXRef<UXEvent> typed = app->nextEventMatchingMask(UXEventMaskAny, 0, nullptr, true);
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->type(), UXEventTypeKeyDown);
    EXPECT_EQ(typed->keyCode(), UXKeyCodeReturn);

    // A window that is closed loses its X window at the next update.
    window->close();
    display->update();
    XGetWindowAttributes(display->display(), xid, &attributes);
    EXPECT_NE(attributes.map_state, IsViewable);
}

// A view filled with one colour.
class FilledView : public UXView {
public:
    // Used without a check in drawRect, so it has to be set before the first update draws the
    // view.
    UXRef<UXColor> color;
    void drawRect(UXRect) override
    {
        color->set();
        UXBezierPath::fillRect(bounds());
    }
};

TEST(UXX11Display, OnlyTheChangedPartOfAWindowGoesToTheServer)
{
    PrivateXServer server;
    if (server.display().empty())
        GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE("scale " + std::to_string(int(scale)));
        UITestDriver driver;
        std::string reason;
        UXRef<UXX11Display> display = UXX11Display::open(server.display().c_str(), &reason);
        ASSERT_TRUE(display) << reason;
        // At the screen's top left, so the X window lies on the screen at both scales.
        const double top = UXScreen::mainScreen() ? UXMaxY(UXScreen::mainScreen()->frame()) : 900;
        UXRef<UXWindow> window = driver.makeWindow(UXMakeRect(0, top - 200, 300, 200), UXWindowStyleMaskBorderless);
        window->setBackingScaleFactor(scale);
        window->setBackgroundColor(UXColor::colorWithDeviceRed(1, 0, 0, 1));
        // In the 200 point high window, with y up, this covers x 20 to 60 and, counted from the
        // top, y 200 - 80 = 120 to 200 - 30 = 170. The points sampled below are chosen against
        // these edges.
        UXRef<FilledView> patch = UX::makeWithFrame<FilledView>(UXMakeRect(20, 30, 40, 50));
        patch->color = UXColor::colorWithDeviceRed(0, 0, 1, 1);
        window->contentView()->addSubview(patch.get());
        display->update();
        const unsigned long xid = display->windowFor(window.get());
        ASSERT_NE(xid, 0u);
        auto colour = [&](double x, double y) { // toolkit points from the window's top left
            XSync(display->display(), False);
            XImage* image =
                XGetImage(display->display(), xid, int(x * scale), int(y * scale), 1, 1, AllPlanes, ZPixmap);
            // A failed read counts as black, which none of the checks expects, so it shows up as a
            // wrong colour.
            const unsigned long pixel = image ? XGetPixel(image, 0, 0) : 0;
            if (image)
                XDestroyImage(image);
            // Keeps the low 24 bits, red, green and blue, so that the value compares with
            // 0xRRGGBB.
            return pixel & 0xffffff;
        };
        EXPECT_EQ(colour(40, 140), 0x0000ffu) << "the patch, 30 to 80 points up from the bottom";
        EXPECT_EQ(colour(150, 50), 0xff0000u);

        // Green painted on the X window behind the toolkit's back shows where nothing is sent.
        GC gc = XCreateGC(display->display(), xid, 0, nullptr);
        XSetForeground(display->display(), gc, 0x00ff00);
        // Drawing into a window raises no expose event, so the display has no cause to repaint the
        // green by itself.
        XFillRectangle(display->display(), xid, gc, 0, 0, unsigned(300 * scale), unsigned(200 * scale));
        XFreeGC(display->display(), gc);
        // Taken after the first full paint, so the difference below measures the single update
        // that follows.
        const uint64_t pixels = display->uploads().pixels;
        patch->color = UXColor::colorWithDeviceRed(1, 1, 0, 1);
        // Assigning the colour tells the view nothing; without this call the update would find
        // nothing to redraw.
        patch->setNeedsDisplay(true);
        display->update();
        EXPECT_EQ(colour(40, 140), 0xffff00u) << "the changed patch went";
        // One point inside the patch's top left corner, to catch an area that is cut short or
        // shifted; (10, 140) below lies 10 points outside its left edge.
        EXPECT_EQ(colour(21, 121), 0xffff00u);
        EXPECT_EQ(colour(150, 50), 0x00ff00u) << "the rest did not";
        EXPECT_EQ(colour(10, 140), 0x00ff00u);
        // Exactly the patch: 40 * 50 = 2000 pixels at scale 1 and 8000 at scale 2, where the whole
        // window would be 60000 and 240000.
        EXPECT_EQ(display->uploads().pixels - pixels, uint64_t(40 * 50 * scale * scale));
        window->close();
        display->update();
    }
}

TEST(UXX11Display, AnAttachedSheetIsDrawnAtTheTopOfItsWindowsXWindowAndTakesItsClicks)
{
    PrivateXServer server;
    if (server.display().empty())
        GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
    UITestDriver driver;
    std::string reason;
    UXRef<UXX11Display> display = UXX11Display::open(server.display().c_str(), &reason);
    ASSERT_TRUE(display) << reason;
    // Borderless, so the content fills the frame and X pixels from the top left match window
    // points.
    UXRef<UXWindow> window = driver.makeWindow(UXMakeRect(100, 100, 300, 200), UXWindowStyleMaskBorderless);
    window->setBackgroundColor(UXColor::colorWithDeviceRed(1, 0, 0, 1));
    UXRef<UXWindow> sheet = UX::make<UXWindow>(UXMakeRect(0, 0, 100, 60), uint32_t(UXWindowStyleMaskTitled));
    sheet->setBackgroundColor(UXColor::colorWithDeviceRed(0, 0, 1, 1));
    // A button over the whole sheet ends it with code 3.
    UXRef<UXButton> button = UXButton::buttonWithTitle("");
    // The button covers the whole sheet, so it must let the sheet's blue through for the colour
    // checks.
    button->setTransparent(true);
    button->setFrame(UXMakeRect(0, 0, 100, 60));
    // The 3 returns through the handler given to beginSheet and lands in codes, which is how the
    // test knows the click arrived.
    button->setAction([&](UXControl*) { window->endSheet(sheet.get(), 3); });
    sheet->contentView()->addSubview(button.get());
    std::vector<long> codes;
    window->beginSheet(sheet.get(), [&](long code) { codes.push_back(code); });
    display->update();
    const unsigned long xid = display->windowFor(window.get());
    ASSERT_NE(xid, 0u);
    EXPECT_EQ(display->windowFor(sheet.get()), 0u) << "no X window of its own";

    // X pixels from the top left: the sheet spans x 100-200, y 0-60.
    auto colour = [&](int x, int y) {
        XSync(display->display(), False);
        XImage* image = XGetImage(display->display(), xid, x, y, 1, 1, AllPlanes, ZPixmap);
        const unsigned long pixel = image ? XGetPixel(image, 0, 0) : 0;
        if (image)
            XDestroyImage(image);
        return pixel & 0xffffff;
    };
    // Two points 5 pixels inside the sheet's top and bottom edges, then one beside it and one
    // below it, where the parent must still show.
    EXPECT_EQ(colour(150, 5), 0x0000ffu);
    EXPECT_EQ(colour(150, 55), 0x0000ffu);
    EXPECT_EQ(colour(20, 5), 0xff0000u);
    EXPECT_EQ(colour(150, 120), 0xff0000u);

    // A click on the parent's X window where the sheet is reaches the sheet.
    UXApplication* app = UXApplication::sharedApplication();
    app->discardEventsMatchingMask(UXEventMaskAny);
    // A click needs both halves. (150, 30) is the middle of the sheet in the parent's pixels.
    for (int type : {ButtonPress, ButtonRelease}) {
        XEvent press = buttonEvent(display->display(), xid, type, 150, 30, 0);
        ASSERT_TRUE(XSendEvent(display->display(), xid, False, ButtonPressMask | ButtonReleaseMask, &press));
    }
    XSync(display->display(), False);
    display->processEvents();
    // The display only queues the toolkit events; the driver has to dispatch them before the
    // button can act.
    driver.processEvents();
    // Comparing the whole list also catches a handler that is called twice.
    EXPECT_EQ(codes, std::vector<long>{3});

    // Ordered out, it is gone from the window's pixels.
    sheet->orderOut();
    display->update();
    // Nothing in the parent itself changed, yet its red has to be painted again where the sheet
    // was.
    EXPECT_EQ(colour(150, 5), 0xff0000u);
}

} // namespace

namespace {

XEvent motionEvent(Display* display, unsigned long xid, int x, int y)
{
    XEvent motion{};
    motion.xmotion.type = MotionNotify;
    motion.xmotion.display = display;
    motion.xmotion.window = xid;
    motion.xmotion.x = x;
    motion.xmotion.y = y;
    // The first button counts as held, which makes the motion a drag, not a plain move.
    motion.xmotion.state = Button1Mask;
    motion.xmotion.same_screen = True;
    return motion;
}

} // namespace

TEST(UXX11Display, AHiddenDetachedCursorKeepsThePointerInPlaceAndReportsDeltas)
{
    PrivateXServer server;
    if (server.display().empty())
        GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
    UITestDriver driver;
    std::string reason;
    UXRef<UXX11Display> display = UXX11Display::open(server.display().c_str(), &reason);
    ASSERT_TRUE(display) << reason;
    UXRef<UXWindow> window = driver.makeWindow(UXMakeRect(100, 100, 200, 120));
    display->update();
    const unsigned long xid = display->windowFor(window.get());
    ASSERT_NE(xid, 0u);
    Display* x = display->display();
    UXApplication* app = UXApplication::sharedApplication();

    // A drag step while attached: the pointer's place is reported as it is.
    XEvent first = motionEvent(x, xid, 50, 60);
    ASSERT_TRUE(XSendEvent(x, xid, False, PointerMotionMask, &first));
    XSync(x, False);
    display->processEvents();
    app->discardEventsMatchingMask(UXEventMaskAny);

    // A knob takes the drag: cursor hidden and detached.
    UXCursor::hide();
    UXCursor::associateMouseAndCursorPosition(false);
    // The cursor calls only change toolkit state; the update carries it over to the X pointer.
    display->update();
    EXPECT_TRUE(display->isPointerHidden());

    XEvent moved = motionEvent(x, xid, 58, 57);
    ASSERT_TRUE(XSendEvent(x, xid, False, PointerMotionMask, &moved));
    XSync(x, False);
    display->processEvents();
    UXRef<UXEvent> drag = app->nextEventMatchingMask(UXEventMaskAny, 0, nullptr, true);
    ASSERT_TRUE(drag);
    EXPECT_EQ(drag->type(), UXEventTypeLeftMouseDragged);
    // The step from x 50 to 58 is reported as a delta of 8, while the location stays at 50.
    EXPECT_DOUBLE_EQ(drag->deltaX(), 8);
    EXPECT_DOUBLE_EQ(drag->locationInWindow().x, 50) << "the pointer stays where the drag began";
    XSync(x, False);
    Window root, child;
    int rootX, rootY, winX, winY;
    unsigned mask;
    // A sent motion event does not move the server's real pointer, so finding it at (50, 60) shows
    // that the display placed it there.
    ASSERT_TRUE(XQueryPointer(x, xid, &root, &child, &rootX, &rootY, &winX, &winY, &mask));
    EXPECT_EQ(winX, 50);
    EXPECT_EQ(winY, 60);

    // The drag ends: the cursor comes back and motion is plain motion again.
    UXCursor::associateMouseAndCursorPosition(true);
    UXCursor::unhide();
    display->update();
    EXPECT_FALSE(display->isPointerHidden());
    // Cursor state belongs to the process, not to this window or display, so it is cleared for
    // later tests.
    UXCursor::resetState();
    window->close();
    display->update();
}
