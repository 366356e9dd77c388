/*
 * Turns a test's gestures into events, posts them to the shared application's queue and routes
 * them, stamped with a manual clock's time. Mouse gestures go through postMouse, which leaves
 * routing to the end of a Batch while one is alive. mLast carries the pointer location between
 * calls, giving deltas their starting point and key events their location. The run loop,
 * application, cursor, screen scale and invalidation observer are shared by the whole process, so
 * two drivers must not be alive at once.
 */
#include "tests/support/UITestDriver.h"

#include "platform/base/UXMake.h"
#include "platform/base/UXString.h"
#include "platform/runloop/UXRunLoop.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXCursor.h"
#include "platform/ui/UXScreen.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace {

UXApplication* app() { return UXApplication::sharedApplication(); }

// The characters a key types without modifiers, for keys that have no printable character.
std::string charactersForKeyCode(uint16_t keyCode, bool shift)
{
    // Has no four-byte form, so it suits code points below 0x10000. For example 0xE9 becomes the
    // bytes 0xC3 0xA9.
    auto utf8 = [](char32_t c) {
        std::string out;
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xc0 | (c >> 6));
            out += char(0x80 | (c & 0x3f));
        } else {
            out += char(0xe0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3f));
            out += char(0x80 | (c & 0x3f));
        }
        return out;
    };
    switch (keyCode) {
    case UXKeyCodeReturn: return utf8(UXCharacterReturn);
    case UXKeyCodeTab: return utf8(UXCharacterTab);
    case UXKeyCodeDelete: return utf8(UXCharacterDelete);
    case UXKeyCodeEscape: return utf8(UXCharacterEscape);
    case UXKeyCodeLeftArrow: return utf8(UXCharacterLeftArrow);
    case UXKeyCodeRightArrow: return utf8(UXCharacterRightArrow);
    case UXKeyCodeDownArrow: return utf8(UXCharacterDownArrow);
    case UXKeyCodeUpArrow: return utf8(UXCharacterUpArrow);
    case UXKeyCodeSpace: return " ";
    default: break;
    }
    // Searches the key table backwards: the first printable character that maps to this key with
    // the same Shift state wins. Space was handled above, hence the start at 0x21; a key with no
    // match types nothing.
    for (char32_t c = 0x21; c < 0x7f; ++c) {
        bool needsShift = false;
        if (UXKeyCodeForCharacter(c, &needsShift) == keyCode && needsShift == shift)
            return std::string(1, char(c));
    }
    return {};
}

} // namespace

UITestDriver::UITestDriver()
{
    mClock = UX::make<UXManualClock>();
    // Work left from before is dropped first, so that none of it can fire on the new clock.
    UXRunLoop::mainRunLoop()->removeAllWork();
    UXRunLoop::mainRunLoop()->setClock(mClock);
    app()->reset();
    UXCursor::resetState();
    UXScreen::mainScreen()->setBackingScaleFactor(1);
}

UITestDriver::~UITestDriver()
{
    // The observer captures this driver, so it must not outlive it. Clearing it first also keeps
    // the teardown below from being recorded.
    UXView::setInvalidationObserver(nullptr);
    app()->reset();
    UXCursor::resetState();
    UXScreen::mainScreen()->setBackingScaleFactor(1);
    UXRunLoop::mainRunLoop()->removeAllWork();
    UXRunLoop::mainRunLoop()->setClock(nullptr);
}

double UITestDriver::now() const { return mClock->now(); }

void UITestDriver::advance(double seconds)
{
    mClock->advance(seconds);
    processEvents();
}

UXRef<UXWindow> UITestDriver::makeWindow(UXRect contentRect, uint32_t styleMask)
{
    UXRef<UXWindow> window = UX::make<UXWindow>(contentRect, styleMask);
    if (!window)
        return window;
    window->orderFront();
    window->makeKeyWindow();
    return window;
}

void UITestDriver::postMouse(UXEventType type, UXWindow* window, UXPoint point, uint64_t flags, int clickCount,
                             double dx, double dy)
{
    UXRef<UXEvent> event = UXEvent::mouseEvent(type, point, flags, now(), window, clickCount, dx, dy);
    app()->postEvent(event);
    if (!mBatching)
        processEvents();
}

// Posts the events of a whole gesture before routing any, so a view that runs its own tracking
// loop from mouseDown finds the rest of the gesture in the queue.
struct UITestDriver::Batch {
    UITestDriver& driver;
    explicit Batch(UITestDriver& d) : driver(d) { driver.mBatching = true; }
    ~Batch()
    {
        // Cleared before routing, so a handler that calls the driver back gets its events routed
        // at once. It is a flag, not a counter: the end of a nested batch would end the outer one
        // too.
        driver.mBatching = false;
        driver.processEvents();
    }
};

void UITestDriver::mouseDown(UXWindow* window, UXPoint point, uint64_t flags, int clickCount)
{
    mLast = point;
    postMouse(UXEventTypeLeftMouseDown, window, point, flags, clickCount);
}

void UITestDriver::mouseUp(UXWindow* window, UXPoint point, uint64_t flags, int clickCount)
{
    // A detached mouse has not moved the cursor, so the up is reported at the last location,
    // whatever point was passed.
    if (!UXCursor::isMouseAssociated())
        point = mLast;
    mLast = point;
    postMouse(UXEventTypeLeftMouseUp, window, point, flags, clickCount);
}

void UITestDriver::dragTo(UXWindow* window, UXPoint point, uint64_t flags)
{
    // From (10, 20) to (13, 24) the event reports dx 3 and dy -4.
    double dx = point.x - mLast.x;
    double dy = -(point.y - mLast.y); // deltas grow downwards
    // While detached, mLast stays put and each delta is measured from that same place: two calls
    // of dragBy(0, 4) both report dy -4 at an unchanged location.
    if (UXCursor::isMouseAssociated())
        mLast = point;
    postMouse(UXEventTypeLeftMouseDragged, window, mLast, flags, 1, dx, dy);
}

void UITestDriver::dragBy(UXWindow* window, double dx, double dy, uint64_t flags)
{
    dragTo(window, UXPoint{mLast.x + dx, mLast.y + dy}, flags);
}

void UITestDriver::click(UXWindow* window, UXPoint point, uint64_t flags, int clickCount)
{
    Batch batch(*this);
    mouseDown(window, point, flags, clickCount);
    mouseUp(window, point, flags, clickCount);
}

void UITestDriver::drag(UXWindow* window, UXPoint from, UXPoint to, int steps, uint64_t flags)
{
    // At least one step, which avoids a division by zero and makes sure a drag precedes the up.
    steps = std::max(steps, 1);
    // Everything below is posted before the view sees the mouse down, so the association checks in
    // dragTo and mouseUp use the state from before the gesture.
    Batch batch(*this);
    mouseDown(window, from, flags);
    for (int i = 1; i <= steps; ++i) {
        // Four steps from x 0 to x 100 give drags at 25, 50, 75 and 100, so the up adds no
        // movement.
        double f = double(i) / steps;
        dragTo(window, UXPoint{from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f}, flags);
    }
    mouseUp(window, to, flags);
}

void UITestDriver::rightClick(UXWindow* window, UXPoint point, uint64_t flags)
{
    mLast = point;
    Batch batch(*this);
    postMouse(UXEventTypeRightMouseDown, window, point, flags, 1);
    postMouse(UXEventTypeRightMouseUp, window, point, flags, 1);
}

void UITestDriver::moveTo(UXWindow* window, UXPoint point, uint64_t flags)
{
    // Unlike dragTo, a move updates the location even while the mouse is detached.
    double dx = point.x - mLast.x;
    double dy = -(point.y - mLast.y);
    mLast = point;
    postMouse(UXEventTypeMouseMoved, window, point, flags, 0, dx, dy);
}

void UITestDriver::scroll(UXWindow* window, UXPoint point, double dx, double dy, uint64_t flags)
{
    // Posted without postMouse, so it is routed even during a batch, and mLast keeps its value.
    app()->postEvent(UXEvent::scrollEvent(point, flags, now(), window, dx, dy));
    processEvents();
}

void UITestDriver::pressKey(uint16_t keyCode, uint64_t flags, std::string_view characters)
{
    std::string plain = characters.empty() ? charactersForKeyCode(keyCode, (flags & UXEventModifierFlagShift) != 0)
                                            : std::string(characters);
    UXRef<UXString> chars = UXStr(plain);
    // Read once before routing, so both events name the same window even if handling the key down
    // changes the key window.
    UXWindow* window = app()->keyWindow();
    app()->postEvent(UXEvent::keyEvent(UXEventTypeKeyDown, mLast, flags, now(), window, chars, chars, false, keyCode));
    app()->postEvent(UXEvent::keyEvent(UXEventTypeKeyUp, mLast, flags, now(), window, chars, chars, false, keyCode));
    processEvents();
}

void UITestDriver::typeText(std::string_view text)
{
    size_t i = 0;
    while (i < text.size()) {
        // One UTF-8 sequence at a time.
        unsigned char lead = static_cast<unsigned char>(text[i]);
        // The lead byte tells the length: 0xC3 starts two bytes, 0xE2 three. substr clips a
        // sequence cut short by the end of the text.
        size_t length = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
        std::string_view piece = text.substr(i, length);
        i += length;
        bool shift = false;
        // Only ASCII is looked up; other characters travel as text with no key code.
        uint16_t code = length == 1 ? UXKeyCodeForCharacter(char32_t(lead), &shift) : UXKeyCodeNone;
        pressKey(code, shift ? UXEventModifierFlagShift : 0, piece);
    }
}

void UITestDriver::flagsChanged(uint64_t flags)
{
    app()->postEvent(UXEvent::keyEvent(UXEventTypeFlagsChanged, mLast, flags, now(), app()->keyWindow(), nullptr,
                                       nullptr, false, 0));
    processEvents();
}

void UITestDriver::send(UXEvent* event)
{
    app()->postEvent(event);
    processEvents();
}

size_t UITestDriver::processEvents() { return app()->processPendingEvents(); }

void UITestDriver::startRecordingInvalidations()
{
    mInvalidations.clear();
    // Views are recorded as bare pointers that do not keep them alive, so use them for comparison
    // once a view may be gone.
    UXView::setInvalidationObserver([this](UXView* view, UXRect rect) { mInvalidations.push_back({view, rect}); });
}

std::vector<UXRect> UITestDriver::invalidationsOf(const UXView* view) const
{
    std::vector<UXRect> rects;
    for (const Invalidation& i : mInvalidations)
        if (i.view == view)
            rects.push_back(i.rect);
    return rects;
}

UXRef<UXGraphicsContext> UITestDriver::snapshot(UXWindow* window)
{
    return window ? window->snapshotContext() : nullptr;
}

UITestDriver::RGBA UITestDriver::pixel(UXGraphicsContext* snapshot, UXWindow* window, UXPoint point)
{
    if (!snapshot || !window)
        return {};
    double scale = snapshot->backingScaleFactor();
    double px = std::floor(point.x * scale);
    // Rows count down from the top. With height 100 and scale 2, y 99.75 falls in row 0, while y 0
    // gives row 200, just past a 200-row image.
    double py = std::floor((window->frame().size.height - point.y) * scale);
    // Written as a negation because comparisons with NaN are false. It must come before the casts,
    // since converting NaN or a huge value to int is undefined.
    if (!(px >= 0 && py >= 0 && px < snapshot->pixelsWide() && py < snapshot->pixelsHigh()))
        return {}; // outside the image (or not a number)
    int x = int(px);
    int y = int(py);
    UXRef<UXColor> color = snapshot->colorAtPixel(x, y);
    if (!color)
        return {};
    return {color->redComponent(), color->greenComponent(), color->blueComponent(), color->alphaComponent()};
}

UITestDriver::RGBA UITestDriver::pixelAt(UXWindow* window, UXPoint point)
{
    UXRef<UXGraphicsContext> shot = snapshot(window);
    return pixel(shot, window, point);
}

bool UITestDriver::writePNG(UXWindow* window, const std::string& name)
{
    const char* folder = std::getenv("TESSEL_TEST_PNG_DIR");
    // An empty variable counts as unset.
    if (!folder || !*folder)
        return false;
    UXRef<UXGraphicsContext> shot = snapshot(window);
    if (!shot)
        return false;
    std::filesystem::path path = std::filesystem::path(folder) / (name + ".png");
    return shot->writeToPNGFile(path.string());
}

bool UIColorNear(const UITestDriver::RGBA& color, double r, double g, double b, double a, double tolerance)
{
    // The limits are inclusive and alpha counts too, so with the default a of 1 a transparent
    // pixel does not match.
    return std::fabs(color.r - r) <= tolerance && std::fabs(color.g - g) <= tolerance &&
           std::fabs(color.b - b) <= tolerance && std::fabs(color.a - a) <= tolerance;
}
