// Event routing through the application queue: mouse capture, tracking areas, modifier flags,
// timers during drags, keys and the responder chain, key windows and modal sessions.

#include "platform/base/UXDictionary.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXNumber.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/runloop/UXRunLoop.h"
#include "platform/runloop/UXTimer.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXCursor.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXTrackingArea.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXWindow.h"
#include "tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Sends made-up mouse, key and scroll events through the shared application and checks which view
// or window receives them, in what order and with what data. Recording views and windows append to
// one log owned by the test, so the order between receivers is visible, and most checks compare
// only the names in it. Some tests use the driver, which sends input to a window; others post to
// the queue themselves where events must wait for a modal session, a filtered fetch or the main
// loop. The queue, active state and cursor belong to the process, so tests that change them put
// them back or drain them.
struct Record {
    std::string what;
    // In a view's record this is in the view's own coordinates, in a window's record in window
    // coordinates.
    UXPoint location;
    uint64_t flags = 0;
    double dx = 0, dy = 0;
    // Not owned; tests compare it by identity with an object they keep alive themselves.
    UXObject* userData = nullptr;
    // Empty when no run loop mode is current, and also in records made by windows and timers.
    std::string mode;
};

// Records the events it gets; passes nothing on unless told to.
class RecordingView : public UXView {
    UX_CLASS(RecordingView, UXView)
public:
    std::string name;
    // Not owned and may stay null, in which case nothing is recorded. When set, the vector must
    // outlive the view's last event.
    std::vector<Record>* log = nullptr;
    bool firstMouse = false;
    bool acceptsFirst = false;
    // Looked at only by mouseDown and keyDown; the other handlers always keep the event.
    bool passOn = false;
    void note(const char* what, UXEvent* event)
    {
        if (!log)
            return;
        // Read while the event is being handled, so the record tells whether the handler ran in an
        // ordinary mode or inside a tracking loop.
        UXString* mode = UXRunLoop::mainRunLoop()->currentMode();
        // Converting from a null view means converting from window coordinates: a view at x 100
        // that is hit at window x 150 records 50.
        log->push_back(Record{name + ":" + what, convertPointFromView(event->locationInWindow(), nullptr),
                              event->modifierFlags(), event->deltaX(), event->deltaY(), event->userData(),
                              mode ? mode->UTF8String() : ""});
    }
    bool acceptsFirstMouse(UXEvent*) override { return firstMouse; }
    bool acceptsFirstResponder() const override { return acceptsFirst; }
    void mouseDown(UXEvent* e) override
    {
        // Recorded before the base class passes the event on, so a view's entry comes before that
        // of the responder after it.
        note("down", e);
        if (passOn)
            UXView::mouseDown(e);
    }
    void mouseDragged(UXEvent* e) override { note("dragged", e); }
    void mouseUp(UXEvent* e) override { note("up", e); }
    void rightMouseDown(UXEvent* e) override { note("rightDown", e); }
    void mouseEntered(UXEvent* e) override { note("entered", e); }
    void mouseExited(UXEvent* e) override { note("exited", e); }
    void mouseMoved(UXEvent* e) override { note("moved", e); }
    void scrollWheel(UXEvent* e) override { note("scroll", e); }
    void keyDown(UXEvent* e) override
    {
        // The temporary string lives until the call ends, and note copies the text, so the pointer
        // does not dangle.
        note(("key " + e->characters()->UTF8String()).c_str(), e);
        if (passOn)
            UXView::keyDown(e);
    }
};

// A window that records the mouse downs reaching it through the responder chain.
class RecordingWindow : public UXWindow {
    UX_CLASS(RecordingWindow, UXWindow)
public:
    std::vector<Record>* log = nullptr;
    // Asked through the override on each query, so a test can change its mind halfway.
    bool keyable = true;
    bool canBecomeKeyWindow() const override { return keyable; }
    void note(const char* what, UXEvent* e)
    {
        // The location is stored as it came, and the deltas, user data and mode are left blank, so
        // tests must not check these in a window's record.
        if (log)
            log->push_back(Record{std::string("window:") + what, e->locationInWindow(), e->modifierFlags(), 0, 0,
                                  nullptr, ""});
    }
    // The handlers here do not call the base class, so a mouse event that climbs the chain ends at
    // the window.
    void mouseDown(UXEvent* e) override { note("down", e); }
    void mouseDragged(UXEvent* e) override { note("dragged", e); }
    void mouseUp(UXEvent* e) override { note("up", e); }
};

// The view keeps the log's address, so the log must be declared where it outlives the events sent
// to the view.
UXRef<RecordingView> makeRecorder(const char* name, UXRect frame, std::vector<Record>* log)
{
    UXRef<RecordingView> view = UX::makeWithFrame<RecordingView>(frame);
    view->name = name;
    view->log = log;
    return view;
}

// Drops everything but the name and call, so that a whole sequence can be compared in one
// expectation.
std::vector<std::string> names(const std::vector<Record>& log)
{
    std::vector<std::string> out;
    for (const Record& r : log)
        out.push_back(r.what);
    return out;
}

} // namespace

TEST(UXEventRouting, DragsAndUpGoToTheViewThatTookTheDown)
{
    UITestDriver driver;
    UXRef<UXWindow> window = driver.makeWindow(UXMakeRect(100, 100, 200, 100));
    std::vector<Record> log;
    UXRef<RecordingView> left = makeRecorder("left", UXMakeRect(0, 0, 100, 100), &log);
    UXRef<RecordingView> right = makeRecorder("right", UXMakeRect(100, 0, 100, 100), &log);
    window->contentView()->addSubview(left);
    window->contentView()->addSubview(right);

    // The down fixes the receiver for the gesture; what lies under the pointer afterwards does not
    // matter until the up.
    driver.mouseDown(window, UXPoint{50, 50});
    driver.dragTo(window, UXPoint{150, 40});  // over the right view
    driver.dragTo(window, UXPoint{400, -30}); // outside the window
    driver.mouseUp(window, UXPoint{400, -30});
    EXPECT_EQ(names(log), (std::vector<std::string>{"left:down", "left:dragged", "left:dragged", "left:up"}));
    // Locations arrive in window coordinates, deltas x right and y down.
    EXPECT_DOUBLE_EQ(log[1].location.x, 150);
    EXPECT_DOUBLE_EQ(log[1].dx, 100);
    // The pointer went from y 50 to y 40, which is down in the window's upward coordinates and
    // counts as +10.
    EXPECT_DOUBLE_EQ(log[1].dy, 10);
    EXPECT_DOUBLE_EQ(log[2].location.x, 400);
    // The up releases the view, which lets the next down be decided by position again.
    EXPECT_EQ(window->mouseDownView(), nullptr);

    // After the up, the next down goes to the view under the pointer again.
    log.clear();
    driver.click(window, UXPoint{150, 50});
    EXPECT_EQ(names(log), (std::vector<std::string>{"right:down", "right:up"}));
}

TEST(UXEventRouting, ModifierFlagsAndClickCountsArriveWithThePlatformBits)
{
    UITestDriver driver;
    UXRef<UXWindow> window = driver.makeWindow(UXMakeRect(0, 0, 100, 100));
    std::vector<Record> log;
    window->contentView()->addSubview(makeRecorder("v", UXMakeRect(0, 0, 100, 100), &log));
    const uint64_t flags[] = {UXEventModifierFlagShift, UXEventModifierFlagControl, UXEventModifierFlagOption,
                              UXEventModifierFlagCommand,
                              UXEventModifierFlagShift | UXEventModifierFlagOption};
    // Each click logs a down and an up, so five clicks give ten records and the down of click i is
    // at index 2 * i.
    for (uint64_t f : flags)
        driver.click(window, UXPoint{10, 10}, f);
    ASSERT_EQ(log.size(), 10u);
    EXPECT_EQ(log[0].flags, 0x20000u);
    EXPECT_EQ(log[2].flags, 0x40000u);
    EXPECT_EQ(log[4].flags, 0x80000u);
    EXPECT_EQ(log[6].flags, 0x100000u);
    // Combined flags are the union of their bits: 0x20000 and 0x80000 give 0xA0000.
    EXPECT_EQ(log[8].flags, 0xA0000u);

    // These events are built and inspected directly, never sent, so nothing is added to the log.
    UXRef<UXEvent> doubleClick = UXEvent::mouseEvent(UXEventTypeLeftMouseDown, UXPoint{1, 2}, 0, 3.5, window, 2);
    EXPECT_EQ(doubleClick->clickCount(), 2);
    EXPECT_EQ(doubleClick->timestamp(), 3.5);
    EXPECT_EQ(doubleClick->window(), window.get());
    EXPECT_EQ(UXEvent::mouseEvent(UXEventTypeRightMouseDown, UXPoint{}, 0, 0, nullptr)->buttonNumber(), 1);
    // The mask is one bit at the position of the type's number: type 6 gives 1 << 6, or 64.
    EXPECT_EQ(UXEventMaskFromType(UXEventTypeLeftMouseDragged), 1u << 6);
}

TEST(UXEventRouting, TrackingAreasSendEnteredExitedAndMovedWithTheirUserInfo)
{
    UITestDriver driver;
    UXRef<UXWindow> window = driver.makeWindow(UXMakeRect(0, 0, 300, 100));
    std::vector<Record> log;
    UXRef<RecordingView> panel = makeRecorder("panel", UXMakeRect(0, 0, 300, 100), &log);
    window->contentView()->addSubview(panel);
    // Two rows with "band" user info: entered/exited only (321), and with moved (323).
    UXRef<UXDictionary> band0 = UXDictionary::dictionaryWithEntries({{UXStr("band"), UXNumber::numberWithInt(0)}});
    UXRef<UXDictionary> band1 = UXDictionary::dictionaryWithEntries({{UXStr("band"), UXNumber::numberWithInt(1)}});
    panel->addTrackingArea(UXTrackingArea::trackingArea(UXMakeRect(0, 0, 100, 100), 321, panel, band0));
    // 323 is 321 plus 2, the bit that asks for moved events; the rest of the options are the same
    // for both areas.
    panel->addTrackingArea(UXTrackingArea::trackingArea(UXMakeRect(100, 0, 100, 100), 323, panel, band1));
    EXPECT_EQ(panel->trackingAreas().size(), 2u);

    // Areas assume the mouse starts inside (0x100): the first move outside the first area exits.
    driver.moveTo(window, UXPoint{250, 50});
    ASSERT_EQ(names(log), (std::vector<std::string>{"panel:exited", "panel:exited"}));
    log.clear();
    driver.moveTo(window, UXPoint{50, 50});
    driver.moveTo(window, UXPoint{60, 50});
    driver.moveTo(window, UXPoint{150, 50});
    driver.moveTo(window, UXPoint{160, 50});
    driver.moveTo(window, UXPoint{250, 50});
    // The move to 50 enters the first area and the one to 60 is silent, as that area does not ask
    // for moves. The move to 150 exits the first area before entering the second; an entry brings
    // no moved event of its own. Only 160 reports a move, and 250 exits.
    ASSERT_EQ(names(log), (std::vector<std::string>{"panel:entered", "panel:exited", "panel:entered",
                                                    "panel:moved", "panel:exited"}));
    EXPECT_EQ(log[0].userData, band0.get());
    EXPECT_EQ(log[1].userData, band0.get());
    EXPECT_EQ(log[2].userData, band1.get());
    EXPECT_EQ(log[3].userData, band1.get());
    EXPECT_DOUBLE_EQ(log[3].location.x, 160);

    // Areas are not active in the background application (0x40 only); removed areas are silent.
    log.clear();
    UXApplication::sharedApplication()->deactivate();
    driver.moveTo(window, UXPoint{50, 50});
    EXPECT_TRUE(log.empty());
    // Needed before the second check: with the application still inactive, silence would say
    // nothing about the removed areas.
    UXApplication::sharedApplication()->activate();
    // A copy of the list, so that removing areas does not disturb the loop and the areas stay
    // alive for the last check.
    std::vector<UXRef<UXTrackingArea>> areas = panel->trackingAreas();
    for (const UXRef<UXTrackingArea>& area : areas)
        panel->removeTrackingArea(area);
    driver.moveTo(window, UXPoint{150, 50});
    EXPECT_TRUE(log.empty());
    // A removed area no longer points to its former view.
    EXPECT_EQ(areas[0]->view(), nullptr);
}

TEST(UXEventRouting, TrackingAreasFollowDragsOnlyWhenAskedAndSeeTheWindowLeft)
{
    UITestDriver driver;
    UXRef<UXWindow> window = driver.makeWindow(UXMakeRect(0, 0, 200, 100));
    std::vector<Record> log;
    UXRef<RecordingView> view = makeRecorder("v", UXMakeRect(0, 0, 200, 100), &log);
    window->contentView()->addSubview(view);
    UXRef<UXTrackingArea> plain = UXTrackingArea::trackingArea(
        UXMakeRect(100, 0, 100, 100), UXTrackingMouseEnteredAndExited | UXTrackingActiveAlways, view, UXStr("plain"));
    // Same rectangle and view as the first area; only the drag option and the user data differ, so
    // the user data tells which area sent an event.
    UXRef<UXTrackingArea> duringDrag = UXTrackingArea::trackingArea(
        UXMakeRect(100, 0, 100, 100),
        UXTrackingMouseEnteredAndExited | UXTrackingActiveAlways | UXTrackingEnabledDuringMouseDrag, view,
        UXStr("drag"));
    view->addTrackingArea(plain);
    view->addTrackingArea(duringDrag);
    driver.mouseDown(window, UXPoint{50, 50});
    driver.dragTo(window, UXPoint{150, 50});
    // One entry only, from the area that follows drags, and it comes before the dragged event that
    // caused it.
    ASSERT_EQ(names(log), (std::vector<std::string>{"v:down", "v:entered", "v:dragged"}));
    EXPECT_EQ(log[1].userData, duringDrag->userInfo());
    // The other area catches up at the mouse up.
    driver.mouseUp(window, UXPoint{150, 50});
    // The two new records are the up and then the late entry of the plain area, which is why the
    // entry is at index 4.
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[4].what, "v:entered");
    EXPECT_EQ(log[4].userData, plain->userInfo());

    // Moving onto another window exits both areas of this one.
    log.clear();
    // The new window starts at x 300, clear of the first one, so moving into it takes the pointer
    // out of both areas.
    UXRef<UXWindow> other = driver.makeWindow(UXMakeRect(300, 0, 100, 100));
    driver.moveTo(other, UXPoint{50, 50});
    EXPECT_EQ(names(log), (std::vector<std::string>{"v:exited", "v:exited"}));
}

TEST(UXEventRouting, DefaultModeTimersFireDuringAnOrdinaryDrag)
{
    UITestDriver driver;
    UXRef<UXWindow> window = driver.makeWindow(UXMakeRect(0, 0, 100, 100));
    std::vector<Record> log;
    UXRef<RecordingView> view = makeRecorder("v", UXMakeRect(0, 0, 100, 100), &log);
    window->contentView()->addSubview(view);
    int fired = 0;
    // The timer writes to the same log as the view, so the sequence shows when it fired relative
    // to the drags.
    UXRef<UXTimer> timer = UXTimer::scheduledTimer(0.1, true, view, [&](UXTimer*) {
        ++fired;
        log.push_back(Record{"timer", UXZeroPoint, 0, 0, 0, nullptr, ""});
    });
    ASSERT_NE(timer, nullptr);
    driver.mouseDown(window, UXPoint{10, 10});
    driver.dragTo(window, UXPoint{20, 10});
    // With a period of 0.1, this step covers the firings at 0.1 and 0.2. The next one moves the
    // clock from 0.25 to 0.35 and covers 0.3, which makes three.
    driver.advance(0.25);
    driver.dragTo(window, UXPoint{30, 10});
    driver.advance(0.1);
    driver.mouseUp(window, UXPoint{30, 10});
    // The timer repeats and its callback refers to local variables, so it has to be stopped before
    // the test returns.
    timer->invalidate();
    EXPECT_EQ(fired, 3);
    EXPECT_EQ(names(log), (std::vector<std::string>{"v:down", "v:dragged", "timer", "timer", "v:dragged", "timer",
                                                    "v:up"}));
    // The drags were plain events, not a nested tracking loop in another mode.
    for (const Record& r : log)
        EXPECT_NE(r.mode, UXEventTrackingRunLoopMode()->UTF8String());
}

TEST(UXEventRouting, KeysGoToTheFirstResponderAndUnhandledEventsWalkTheChain)
{
    UITestDriver driver;
    UXRef<RecordingWindow> window = UX::make<RecordingWindow>(UXMakeRect(0, 0, 100, 100), UXWindowStyleMaskTitled);
    window->makeKeyAndOrderFront();
    std::vector<Record> log;
    window->log = &log;
    UXRef<RecordingView> outer = makeRecorder("outer", UXMakeRect(0, 0, 100, 100), &log);
    UXRef<RecordingView> field = makeRecorder("field", UXMakeRect(10, 10, 50, 20), &log);
    // Only the inner view accepts first responder and passes events on. The outer view receives
    // what is passed up and, for now, keeps it.
    field->acceptsFirst = true;
    field->passOn = true;
    outer->addSubview(field);
    window->contentView()->addSubview(outer);

    // Clicking a view that accepts first responder makes it first responder.
    driver.click(window, UXPoint{20, 20});
    EXPECT_EQ(window->firstResponder(), field.get());
    // The click itself was logged by both views, so it is cleared before the keys are checked.
    log.clear();
    driver.typeText("aB");
    driver.pressKey(UXKeyCodeReturn);
    // Every key appears twice, first at the field and then at the outer view, and goes no further
    // because the outer view does not pass it on.
    ASSERT_EQ(names(log), (std::vector<std::string>{"field:key a", "outer:key a", "field:key B", "outer:key B",
                                                    "field:key \r", "outer:key \r"}));
    // Index 2 is the field's record of the capital B, which the driver types with Shift held.
    EXPECT_EQ(log[2].flags, UXEventModifierFlagShift);
    log.clear();
    // The position of the 1 key with Shift produces the character "!", so characters follow the
    // modifiers and not only the key code.
    driver.pressKey(UXKeyCode1, UXEventModifierFlagShift);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0].what, "field:key !");

    // A mouse down the views pass on reaches the window.
    log.clear();
    outer->passOn = true;
    // The point is outside the field, so the outer view takes the down and passes it to the
    // window. It remains the view that took the down, and so the up comes to it and not to the
    // window.
    driver.click(window, UXPoint{80, 80});
    EXPECT_EQ(names(log), (std::vector<std::string>{"outer:down", "window:down", "outer:up"}));
    // A down on the title bar (outside every view) keeps the rest of the gesture in the window.
    log.clear();
    // The content is 100 points high, so y 110 is above it. The drag ends over the outer view, yet
    // that view gets nothing, because no view took the down.
    driver.drag(window, UXPoint{50, 110}, UXPoint{50, 50}, 2);
    EXPECT_EQ(names(log), (std::vector<std::string>{"window:down", "window:dragged", "window:dragged", "window:up"}));

    // Keys no one handles are counted at the end of the chain.
    window->makeFirstResponder(window);
    // The count is kept for the whole process, so the test compares the difference and not a fixed
    // number.
    int before = UXResponder::unhandledKeyDownCount();
    driver.pressKey(UXKeyCodeEscape);
    EXPECT_EQ(UXResponder::unhandledKeyDownCount(), before + 1);
}

TEST(UXEventRouting, KeyCodesFollowTheUSPositions)
{
    // Characters that share a key have the same code and differ in shift: "1" and "!" are both 18.
    struct Case {
        char32_t character;
        uint16_t code;
        bool shift;
    } cases[] = {
        {'a', 0, false}, {'s', 1, false}, {'z', 6, false}, {'Q', 12, true}, {'1', 18, false}, {'!', 18, true},
        {'0', 29, false}, {'5', 23, false}, {'6', 22, false}, {'o', 31, false}, {'p', 35, false},
        {'\r', 36, false}, {'l', 37, false}, {'k', 40, false}, {'m', 46, false}, {'.', 47, false},
        {'\t', 48, false}, {' ', 49, false}, {0x7f, 51, false}, {0x1b, 53, false},
        {UXCharacterLeftArrow, 123, false}, {UXCharacterRightArrow, 124, false},
        {UXCharacterDownArrow, 125, false}, {UXCharacterUpArrow, 126, false},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected value, so the check fails if the function does
        // not write to it.
        bool shift = !c.shift;
        EXPECT_EQ(UXKeyCodeForCharacter(c.character, &shift), c.code) << uint32_t(c.character);
        EXPECT_EQ(shift, c.shift) << uint32_t(c.character);
    }
    // A character without a key on this layout gives the none code; the shift argument may be left
    // out.
    EXPECT_EQ(UXKeyCodeForCharacter(0x263A), UXKeyCodeNone);
}

TEST(UXEventRouting, FirstClickIntoAnInactiveWindowOnlyActivatesUnlessTheViewAcceptsIt)
{
    UITestDriver driver;
    UXRef<UXWindow> front = driver.makeWindow(UXMakeRect(0, 0, 100, 100));
    UXRef<UXWindow> back = driver.makeWindow(UXMakeRect(200, 0, 100, 100));
    // Set explicitly, because the test depends on the other window not being key at the first
    // click.
    front->makeKeyWindow();
    std::vector<Record> log;
    UXRef<RecordingView> view = makeRecorder("v", UXMakeRect(0, 0, 100, 100), &log);
    back->contentView()->addSubview(view);
    driver.click(back, UXPoint{50, 50});
    // The first click still has an effect: it makes the window key, although the view sees neither
    // its down nor its up.
    EXPECT_TRUE(back->isKeyWindow());
    EXPECT_EQ(names(log), (std::vector<std::string>{})); // the up has no view that took a down
    // Takes the key state away again, so that the second click also meets a window that is not
    // key. The only difference is then the view's answer.
    front->makeKeyWindow();
    view->firstMouse = true;
    driver.click(back, UXPoint{50, 50});
    EXPECT_EQ(names(log), (std::vector<std::string>{"v:down", "v:up"}));
}

TEST(UXEventRouting, MouseDownsGoToTheWindowUnderThePointer)
{
    UITestDriver driver;
    UXRef<UXWindow> lower = driver.makeWindow(UXMakeRect(0, 0, 200, 200), UXWindowStyleMaskBorderless);
    UXRef<UXWindow> upper = driver.makeWindow(UXMakeRect(50, 50, 50, 50), UXWindowStyleMaskBorderless);
    // The higher level decides the stacking, so ordering the normal window to the front on the
    // next line does not cover this one.
    upper->setLevel(UXFloatingWindowLevel);
    lower->orderFront(); // a normal window stays below the floating one
    std::vector<Record> log;
    lower->contentView()->addSubview(makeRecorder("lower", UXMakeRect(0, 0, 200, 200), &log));
    upper->contentView()->addSubview(makeRecorder("upper", UXMakeRect(0, 0, 50, 50), &log));
    // The event names the lower window, but the pointer is over the floating one.
    driver.click(lower, UXPoint{60, 60});
    ASSERT_EQ(names(log), (std::vector<std::string>{"upper:down", "upper:up"}));
    // The lower window starts at the screen's origin, so the click is at screen point 60,60; less
    // the upper window's corner at 50,50 this leaves 10.
    EXPECT_DOUBLE_EQ(log[0].location.x, 10); // re-based into the upper window
    log.clear();
    // This point is outside the floating window, which covers 50 to 100, so the event stays with
    // the window it names.
    driver.click(lower, UXPoint{150, 150});
    EXPECT_EQ(names(log), (std::vector<std::string>{"lower:down", "lower:up"}));
    EXPECT_EQ(UXApplication::sharedApplication()->windowAtScreenPoint(UXPoint{60, 60}), upper.get());
    // Scrolls go to the view under the pointer.
    log.clear();
    driver.scroll(lower, UXPoint{150, 150}, 0, 3);
    EXPECT_EQ(names(log), (std::vector<std::string>{"lower:scroll"}));
    // The scroll amount arrives with the sign it was sent with.
    EXPECT_DOUBLE_EQ(log[0].dy, 3);
}

TEST(UXEventRouting, KeyStateNotificationsAndOverridableKeyability)
{
    UITestDriver driver;
    UXRef<UXWindow> a = driver.makeWindow(UXMakeRect(0, 0, 100, 100));
    UXRef<RecordingWindow> b = UX::make<RecordingWindow>(UXMakeRect(200, 0, 100, 100), UXWindowStyleMaskTitled);
    b->orderFront();
    UXRef<UXView> observer = UX::make<UXView>();
    std::vector<std::string> notes;
    auto center = UXNotificationCenter::defaultCenter();
    // A null object subscribes to the notification from every window, so the callback sorts them
    // by sender: whatever is not the first window counts as the second.
    center->addObserver(observer, UXWindowDidBecomeKeyNotification(), nullptr, [&](UXNotification* n) {
        notes.push_back(n->object() == a.get() ? "a+" : "b+");
    });
    center->addObserver(observer, UXWindowDidResignKeyNotification(), nullptr, [&](UXNotification* n) {
        notes.push_back(n->object() == a.get() ? "a-" : "b-");
    });
    ASSERT_TRUE(a->isKeyWindow());
    b->makeKeyWindow();
    EXPECT_TRUE(b->isKeyWindow());
    EXPECT_FALSE(a->isKeyWindow());
    // Takes effect only when the window next asks to become key; it is key already and stays so
    // until the other window takes over.
    b->keyable = false;
    a->makeKeyWindow();
    // Leaves the other window key and posts nothing, so this call adds no entry to the notes.
    b->makeKeyWindow(); // refused now
    EXPECT_TRUE(a->isKeyWindow());
    // Closing the key window hands the key state to the next window that can take it.
    b->keyable = true;
    b->makeKeyWindow();
    b->close();
    EXPECT_FALSE(b->isVisible());
    EXPECT_TRUE(a->isKeyWindow());
    // Four changes of key window, two notes each, and the window losing the state is always told
    // first. The last pair comes from closing the second window.
    EXPECT_EQ(notes, (std::vector<std::string>{"a-", "b+", "b-", "a+", "a-", "b+", "b-", "a+"}));
    // The callbacks refer to local variables, so they must be gone before the test returns. It
    // also keeps the borderless window below out of the notes.
    center->removeObserver(observer);
    // Borderless windows do not become key by default.
    UXRef<UXWindow> borderless = driver.makeWindow(UXMakeRect(0, 0, 10, 10), UXWindowStyleMaskBorderless);
    EXPECT_FALSE(borderless->isKeyWindow());
}

TEST(UXEventRouting, ModalSessionsRunInTheModalPanelModeAndFilterOtherWindows)
{
    UITestDriver driver;
    UXRef<UXWindow> main = driver.makeWindow(UXMakeRect(0, 0, 100, 100));
    UXRef<UXWindow> panel = UX::make<UXWindow>(UXMakeRect(200, 0, 100, 100), UXWindowStyleMaskTitled);
    std::vector<Record> log;
    main->contentView()->addSubview(makeRecorder("main", UXMakeRect(0, 0, 100, 100), &log));
    UXRef<RecordingView> button = makeRecorder("panel", UXMakeRect(0, 0, 100, 100), &log);
    panel->contentView()->addSubview(button);
    UXApplication* app = UXApplication::sharedApplication();

    // The click into the main window is dropped; the click into the panel stops the session.
    app->postEvent(UXEvent::mouseEvent(UXEventTypeLeftMouseDown, UXPoint{50, 50}, 0, 0, main));
    app->postEvent(UXEvent::mouseEvent(UXEventTypeLeftMouseUp, UXPoint{50, 50}, 0, 0, main));
    app->postEvent(UXEvent::mouseEvent(UXEventTypeLeftMouseDown, UXPoint{50, 50}, 0, 0, panel));
    app->postEvent(UXEvent::mouseEvent(UXEventTypeLeftMouseUp, UXPoint{50, 50}, 0, 0, panel));
    // Built but not yet on any run loop, so it cannot fire during the first session; it is added
    // further down for runModalForWindow.
    UXRef<UXTimer> stop = UXTimer::timer(0, false, nullptr, [&](UXTimer*) { app->stopModalWithCode(UXModalResponseOK); });
    UXModalSession* session = app->beginModalSessionForWindow(panel);
    EXPECT_EQ(app->modalWindow(), panel.get());
    // A single pass routes the queued events and returns. Nobody has asked for a stop, so the
    // answer is to continue.
    EXPECT_EQ(app->runModalSession(session), UXModalResponseContinue);
    // The main window's view logs nothing, although its click was posted first.
    EXPECT_EQ(names(log), (std::vector<std::string>{"panel:down", "panel:up"}));
    // A session opened with begin has to be ended by hand; only then does the application have no
    // modal window.
    app->endModalSession(session);
    EXPECT_EQ(app->modalWindow(), nullptr);

    // runModalForWindow: timers of the modal-panel mode run; nothing else can come, so a session
    // nobody stops ends as aborted instead of hanging.
    UXRunLoop::mainRunLoop()->addTimer(stop, UXModalPanelRunLoopMode());
    EXPECT_EQ(app->runModalForWindow(panel), UXModalResponseOK);
    // The timer fired once and does not repeat, so this second run has nothing left to stop it.
    EXPECT_EQ(app->runModalForWindow(panel), UXModalResponseAbort);
}

TEST(UXEventRouting, DetachedMouseKeepsTheCursorStillWhileDragsReportDeltas)
{
    UITestDriver driver;
    UXRef<UXWindow> window = driver.makeWindow(UXMakeRect(0, 0, 100, 100));
    std::vector<Record> log;
    window->contentView()->addSubview(makeRecorder("knob", UXMakeRect(0, 0, 100, 100), &log));
    driver.mouseDown(window, UXPoint{50, 50});
    UXCursor::hide();
    // Done after the down, so the pointer is frozen at 50,50 while the gesture goes on.
    UXCursor::associateMouseAndCursorPosition(false);
    UXCursor::lastMouseDelta(); // discard what came before
    driver.dragBy(window, 5, 0);
    driver.dragBy(window, 3, -2);
    // The moves add up between reads: 5 + 3 across, and 2 down, since a window change of -2 counts
    // as +2 downwards.
    UXPoint delta = UXCursor::lastMouseDelta();
    EXPECT_DOUBLE_EQ(delta.x, 8);
    EXPECT_DOUBLE_EQ(delta.y, 2);
    EXPECT_DOUBLE_EQ(UXCursor::lastMouseDelta().x, 0); // read and reset
    // One down and two drags: the view is still sent drags although the pointer does not move.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_DOUBLE_EQ(log[2].location.x, 50); // the pointer stayed put
    // Each event carries its own step, 3 here, and not the running total of 8.
    EXPECT_DOUBLE_EQ(log[2].dx, 3);
    EXPECT_DOUBLE_EQ(UXApplication::sharedApplication()->mouseLocation().x, 50);
    EXPECT_TRUE(UXCursor::isHidden());
    // The association and the hidden state are shared by the whole process, so both are restored
    // before the test goes on.
    UXCursor::associateMouseAndCursorPosition(true);
    UXCursor::unhide();
    driver.mouseUp(window, UXPoint{60, 50});
    EXPECT_FALSE(UXCursor::isHidden());

    // The cursor stack: push and pop return to what was there; pop never empties it.
    UXCursor::crosshairCursor()->push();
    EXPECT_EQ(UXCursor::currentCursor(), UXCursor::crosshairCursor());
    UXCursor::pop();
    // The first pop undid the push; this one finds only the last cursor and leaves it, so the
    // arrow remains.
    UXCursor::pop();
    EXPECT_EQ(UXCursor::currentCursor(), UXCursor::arrowCursor());
    // Unlike push, this replaces the current cursor without adding one to go back to.
    UXCursor::pointingHandCursor()->set();
    EXPECT_EQ(UXCursor::currentCursor(), UXCursor::pointingHandCursor());
}

TEST(UXEventRouting, TrackingAreaActivityFollowsKeyWindowAndFirstResponderOptions)
{
    UITestDriver driver;
    UXRef<UXWindow> window = driver.makeWindow(UXMakeRect(0, 0, 200, 100));
    UXRef<UXWindow> other = driver.makeWindow(UXMakeRect(300, 0, 100, 100));
    std::vector<Record> log;
    UXRef<RecordingView> keyOnly = makeRecorder("key", UXMakeRect(0, 0, 100, 100), &log);
    UXRef<RecordingView> firstOnly = makeRecorder("first", UXMakeRect(100, 0, 100, 100), &log);
    firstOnly->acceptsFirst = true;
    window->contentView()->addSubview(keyOnly);
    window->contentView()->addSubview(firstOnly);
    // In-visible-rect areas ignore their own rectangle and follow the view's visible part.
    keyOnly->addTrackingArea(UXTrackingArea::trackingArea(
        UXZeroRect, UXTrackingMouseEnteredAndExited | UXTrackingActiveInKeyWindow | UXTrackingInVisibleRect, keyOnly,
        nullptr));
    // Becomes active only while its own view is first responder, however the pointer moves.
    firstOnly->addTrackingArea(UXTrackingArea::trackingArea(
        UXMakeRect(0, 0, 100, 100), UXTrackingMouseEnteredAndExited | UXTrackingActiveWhenFirstResponder, firstOnly,
        nullptr));

    other->makeKeyWindow(); // the window with the areas is not key: nothing is active
    // These two moves would cross both views, so the empty log shows that it is the options that
    // hold the areas back.
    driver.moveTo(window, UXPoint{50, 50});
    driver.moveTo(window, UXPoint{150, 50});
    EXPECT_TRUE(log.empty());

    // Activates the first area only; the other waits for its view and not for the window.
    window->makeKeyWindow();
    driver.moveTo(window, UXPoint{50, 50});
    driver.moveTo(window, UXPoint{150, 50}); // the second view is not first responder yet
    EXPECT_EQ(names(log), (std::vector<std::string>{"key:entered", "key:exited"}));

    log.clear();
    window->makeFirstResponder(firstOnly);
    // The pointer was already inside this rectangle at 150. As the area was inactive then, its
    // entry is reported by the first move after it became active.
    driver.moveTo(window, UXPoint{160, 50});
    driver.moveTo(window, UXPoint{50, 50});
    // The move from the second view to the first is reported as an exit followed by an entry.
    EXPECT_EQ(names(log), (std::vector<std::string>{"first:entered", "first:exited", "key:entered"}));
}

TEST(UXEventRouting, CursorRectanglesAndCursorUpdateEvents)
{
    UITestDriver driver;
    UXRef<UXWindow> window = driver.makeWindow(UXMakeRect(0, 0, 200, 100));
    std::vector<Record> log;
    UXRef<RecordingView> view = makeRecorder("v", UXMakeRect(100, 0, 100, 100), &log);
    window->contentView()->addSubview(view);
    // The rectangle is in the view's coordinates. The view starts at x 100, so it covers window x
    // 100 to 150: 120 is inside and 170 is not.
    view->addCursorRect(UXMakeRect(0, 0, 50, 100), UXCursor::crosshairCursor());
    EXPECT_EQ(window->cursorForLocation(UXPoint{120, 50}), UXCursor::crosshairCursor());
    EXPECT_EQ(window->cursorForLocation(UXPoint{170, 50}), nullptr);
    // Drops the rectangles already registered, so a point that had a cursor before has none now.
    window->discardCursorRects();
    EXPECT_EQ(window->cursorForLocation(UXPoint{120, 50}), nullptr);

    // Counts cursor updates and is given no log, so the handlers it inherits record nothing.
    struct CursorUpdater : public RecordingView {
        int updates = 0;
        void cursorUpdate(UXEvent* e) override
        {
            ++updates;
            EXPECT_EQ(e->type(), UXEventTypeCursorUpdate);
        }
    };
    // Built by hand, so the initialiser has to be called separately on the next line before the
    // view is used.
    UXRef<CursorUpdater> updater = UXRef<CursorUpdater>::adopt(new CursorUpdater);
    updater->initWithFrame(UXMakeRect(0, 0, 100, 100));
    window->contentView()->addSubview(updater);
    updater->addTrackingArea(UXTrackingArea::trackingArea(UXMakeRect(0, 0, 100, 100),
                                                          UXTrackingCursorUpdate | UXTrackingActiveAlways, updater,
                                                          nullptr));
    driver.moveTo(window, UXPoint{50, 50});
    driver.moveTo(window, UXPoint{60, 50});
    // Sent on entering the area; the second move stays inside it and adds none.
    EXPECT_EQ(updater->updates, 1);
}

TEST(UXEventRouting, ChildWindowsTakeTheClicksOverThemAndScreenEventsFindTheirWindow)
{
    UITestDriver driver;
    UXRef<UXWindow> parent = driver.makeWindow(UXMakeRect(100, 100, 200, 200));
    // The child's frame is in screen coordinates. It covers screen 150 to 200, which is 50 to 100
    // measured from the parent's corner at 100,100.
    UXRef<UXWindow> child = UX::make<UXWindow>(UXMakeRect(150, 150, 50, 50), UXWindowStyleMaskBorderless);
    parent->addChildWindow(child);
    std::vector<Record> log;
    parent->contentView()->addSubview(makeRecorder("parent", UXMakeRect(0, 0, 200, 200), &log));
    child->contentView()->addSubview(makeRecorder("child", UXMakeRect(0, 0, 50, 50), &log));
    // This names the parent, but the point is at screen 160,160 and so inside the child, where it
    // becomes 10,10. The next click, at screen 110,110, misses the child.
    driver.click(parent, UXPoint{60, 60});
    driver.click(parent, UXPoint{10, 10});
    EXPECT_EQ(names(log), (std::vector<std::string>{"child:down", "child:up", "parent:down", "parent:up"}));
    EXPECT_DOUBLE_EQ(log[0].location.x, 10);

    // An event without a window carries a screen location (as the window system posts them).
    log.clear();
    UXApplication* app = UXApplication::sharedApplication();
    app->postEvent(UXEvent::mouseEvent(UXEventTypeLeftMouseDown, UXPoint{160, 160}, 0, 0, nullptr));
    app->postEvent(UXEvent::mouseEvent(UXEventTypeLeftMouseUp, UXPoint{160, 160}, 0, 0, nullptr));
    driver.processEvents();
    // The same screen point as the first click finds the same window, this time without a window
    // in the event.
    EXPECT_EQ(names(log), (std::vector<std::string>{"child:down", "child:up"}));
    EXPECT_DOUBLE_EQ(app->mouseLocation().x, 160);
    // Nowhere: dropped.
    app->postEvent(UXEvent::mouseEvent(UXEventTypeLeftMouseDown, UXPoint{1000, 1000}, 0, 0, nullptr));
    // The dropped event still counts as processed; only the log shows that nobody received it.
    EXPECT_EQ(driver.processEvents(), 1u);
    EXPECT_EQ(log.size(), 2u);
}

TEST(UXEventRouting, NextEventMatchingMaskTakesOnlyMatchingEvents)
{
    UITestDriver driver;
    UXApplication* app = UXApplication::sharedApplication();
    // Placed ahead of the mouse up, so that the search below has to skip it and leave it in the
    // queue.
    app->postEvent(UXEvent::mouseEvent(UXEventTypeMouseMoved, UXPoint{}, 0, 0, nullptr));
    app->postEvent(UXEvent::mouseEvent(UXEventTypeLeftMouseUp, UXPoint{}, 0, 0, nullptr));
    UXEventMask upOnly = UXEventMaskFromType(UXEventTypeLeftMouseUp);
    // The last argument, false, returns the event without taking it from the queue, so the count
    // below is still two.
    UXRef<UXEvent> peeked = app->nextEventMatchingMask(upOnly, UXDistantFuture, nullptr, false);
    ASSERT_NE(peeked, nullptr);
    EXPECT_EQ(peeked->type(), UXEventTypeLeftMouseUp);
    EXPECT_EQ(app->queuedEventCount(), 2u);
    // Taking the event gives the very object seen before, and now one event is left: the move that
    // does not match.
    EXPECT_EQ(app->nextEventMatchingMask(upOnly, UXDistantFuture, nullptr, true), peeked);
    EXPECT_EQ(app->queuedEventCount(), 1u);
    // Nothing matching and a manual clock: null at once, after the due work of the mode ran.
    int fired = 0;
    UXRef<UXTimer> timer = UXTimer::timer(0, false, nullptr, [&](UXTimer*) { ++fired; });
    // The timer is only in the tracking mode, so its firing below shows that the call ran that
    // mode while it looked for an event.
    UXRunLoop::mainRunLoop()->addTimer(timer, UXEventTrackingRunLoopMode());
    EXPECT_EQ(app->nextEventMatchingMask(upOnly, UXDistantFuture, UXEventTrackingRunLoopMode(), true), nullptr);
    EXPECT_EQ(fired, 1);
    // Clears the move left over from above, so that it does not reach whatever uses the shared
    // queue next.
    app->discardEventsMatchingMask(UXEventMaskAny);
    EXPECT_EQ(app->queuedEventCount(), 0u);
}

namespace {

// Tracks the mouse in a loop of its own from mouseDown, as controls do.
class TrackingLoopView : public UXView {
    UX_CLASS(TrackingLoopView, UXView)
public:
    std::vector<std::string> seen;
    std::string mode;
    // Takes the rest of the gesture out of the queue itself and returns only at the up or when no
    // event is left. Because it removes the events it fetches, normal routing does not deliver
    // them a second time.
    void mouseDown(UXEvent* event) override
    {
        seen.push_back("down");
        UXEventMask mask = UXEventMaskFromType(UXEventTypeLeftMouseDragged) | UXEventMaskFromType(UXEventTypeLeftMouseUp);
        UXApplication* app = UXApplication::sharedApplication();
        for (;;) {
            UXRef<UXEvent> next = app->nextEventMatchingMask(mask, UXDistantFuture, UXEventTrackingRunLoopMode(), true);
            // With nothing left to wait for, the fetch returns null; without this check the loop
            // would dereference it.
            if (!next)
                break;
            seen.push_back(next->type() == UXEventTypeLeftMouseUp ? "up" : "drag");
            if (next->type() == UXEventTypeLeftMouseUp)
                break;
        }
    }
    // Noted under a different text, so that an up delivered by normal routing can be told from the
    // one fetched by the loop.
    void mouseUp(UXEvent*) override { seen.push_back("routed up"); }
};

} // namespace

TEST(UXEventRouting, AViewTrackingInItsOwnLoopFindsTheWholeGestureQueued)
{
    UITestDriver driver;
    UXRef<UXWindow> window = driver.makeWindow(UXMakeRect(0, 0, 100, 100));
    UXRef<TrackingLoopView> view = UX::makeWithFrame<TrackingLoopView>(UXMakeRect(0, 0, 100, 100));
    window->contentView()->addSubview(view);
    // The handler runs during routing and cannot wait for later input, so the three drags and the
    // up must already be queued when the down is delivered.
    driver.drag(window, UXPoint{10, 10}, UXPoint{50, 10}, 3);
    EXPECT_EQ(view->seen, (std::vector<std::string>{"down", "drag", "drag", "drag", "up"}));
    view->seen.clear();
    driver.click(window, UXPoint{10, 10});
    EXPECT_EQ(view->seen, (std::vector<std::string>{"down", "up"}));
    // Nothing is left over: the loop consumed the up that ended the gesture.
    EXPECT_EQ(UXApplication::sharedApplication()->queuedEventCount(), 0u);
}

namespace {

// Ends the application's main loop from inside an event handler. The down is recorded first, so
// the log shows that the event which stops the loop was itself delivered.
class StoppingView : public RecordingView {
public:
    void mouseDown(UXEvent* e) override
    {
        RecordingView::mouseDown(e);
        UXApplication::sharedApplication()->stop();
    }
};

} // namespace

TEST(UXEventRouting, TheMainLoopRoutesEventsUntilStopped)
{
    UITestDriver driver;
    UXRef<UXWindow> window = driver.makeWindow(UXMakeRect(0, 0, 100, 100));
    std::vector<Record> log;
    // Built by hand like the cursor view above, so the frame, name and log are all set here before
    // any event arrives.
    UXRef<StoppingView> view = UXRef<StoppingView>::adopt(new StoppingView);
    view->initWithFrame(UXMakeRect(0, 0, 100, 100));
    view->name = "v";
    view->log = &log;
    window->contentView()->addSubview(view);
    UXApplication* app = UXApplication::sharedApplication();
    // Both events are queued before the loop starts, so the stop happens with one of them still
    // waiting.
    app->postEvent(UXEvent::mouseEvent(UXEventTypeLeftMouseDown, UXPoint{5, 5}, 0, 0, window));
    app->postEvent(UXEvent::mouseEvent(UXEventTypeLeftMouseUp, UXPoint{5, 5}, 0, 0, window));
    app->run(); // the down handler stops the loop
    EXPECT_FALSE(app->isRunning());
    EXPECT_EQ(names(log), (std::vector<std::string>{"v:down"}));
    // The stop takes effect after the current event: the up is neither routed nor thrown away.
    EXPECT_EQ(app->queuedEventCount(), 1u);
    // A stopped application can be run again, and the earlier stop does not end this run early.
    app->run(); // nothing stops it now: it routes the rest and returns once idle
    EXPECT_EQ(names(log), (std::vector<std::string>{"v:down", "v:up"}));
}
