/*
 * Mirrors toolkit windows as X windows and feeds X input back to the toolkit. Opening connects and
 * hooks the connection to the main run loop, which calls processEvents() when data arrives; an
 * event is matched by X id to a mirror, offered to the drop target first, and otherwise may become
 * a posted toolkit event. update() works the other way: it drops dead mirrors, creates missing
 * ones, then syncs, paints and sets cursors. Button and motion handling share the last pointer
 * position and the pending warp serial, so a change to one must keep the other in step.
 */
#include "platform/x11/UXX11Display.h"

#include "platform/base/UXLog.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXString.h"
#include "platform/runloop/UXRunLoop.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXCursor.h"
#include "platform/ui/UXEvent.h"
#include "platform/x11/UXX11Window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>
#include <poll.h>

#include <algorithm>
#include <cstdlib>

namespace {

// Compared with the X server's event times, not the run loop's clock, so events that wait in the
// queue still count by when the presses happened.
constexpr Time kDoubleClickMilliseconds = 400;

// A protocol error (a window the server no longer knows, say) is logged; Xlib's default handler
// would end the program.
int logXError(Display* display, XErrorEvent* error)
{
    // Zeroed and filled to one byte less than its size, so the text stays terminated even when it
    // is cut. The handler itself must not send X requests; XGetErrorText only looks the text up on
    // the client side.
    char text[256] = {};
    XGetErrorText(display, error->error_code, text, sizeof text - 1);
    UXLog("X error %d (%s) for request %d", int(error->error_code), text, int(error->request_code));
    return 0;
}
constexpr int kDoubleClickDistance = 4;

// Mod1 and Mod4 are usually Alt and Super. X reports the state from just before the event, so the
// press of a Shift key itself arrives without ShiftMask.
uint64_t modifierFlags(unsigned state)
{
    uint64_t flags = 0;
    if (state & ShiftMask)
        flags |= UXEventModifierFlagShift;
    if (state & ControlMask)
        flags |= UXEventModifierFlagControl;
    if (state & Mod1Mask)
        flags |= UXEventModifierFlagOption;
    if (state & Mod4Mask)
        flags |= UXEventModifierFlagCommand;
    if (state & LockMask)
        flags |= UXEventModifierFlagCapsLock;
    return flags;
}

} // namespace

// The order matters: the source stops watching the descriptor before it is closed, and mirrors and
// cursors go while the connection they belong to is still open. This also runs after a failed
// connect(), when mSource and mDisplay are null.
UXX11Display::~UXX11Display()
{
    if (mSource)
        mSource->invalidate();
    mWindows.clear();
    if (mDisplay && mInvisibleCursor)
        XFreeCursor(mDisplay, mInvisibleCursor);
    for (unsigned long shape : mShapeCursors)
        if (mDisplay && shape)
            XFreeCursor(mDisplay, shape);
    if (mDisplay)
        XCloseDisplay(mDisplay);
}

UXRef<UXX11Display> UXX11Display::open(const char* name, std::string* reason)
{
    UXRef<UXX11Display> display = UX::make<UXX11Display>();
    if (!display || !display->connect(name, reason))
        return {};
    return display;
}

bool UXX11Display::connect(const char* name, std::string* reason)
{
    // An empty name counts as missing and is not replaced by the environment's; only null falls
    // back to it.
    const char* target = name ? name : std::getenv("DISPLAY");
    if (!target || !*target) {
        if (reason)
            *reason = "DISPLAY is not set";
        return false;
    }
    mDisplay = XOpenDisplay(target);
    if (!mDisplay) {
        if (reason)
            *reason = std::string("cannot open the X display \"") + target + "\"";
        return false;
    }
    // The handler is process-wide, so it serves other connections too. Errors arrive
    // asynchronously, often well after the call that caused them.
    XSetErrorHandler(logXError);
    mDeleteWindow = XInternAtom(mDisplay, "WM_DELETE_WINDOW", False);
    mKeyMap.load(mDisplay);
    mDropTarget.load(mDisplay);
    // The display owns the source and the source owns this callback, so a strong reference here
    // would keep both alive for good. The lock holds the display only while the events are
    // handled.
    UXWeak<UXX11Display> weak(this);
    mSource = UXRunLoop::mainRunLoop()->addFileDescriptor(
        ConnectionNumber(mDisplay), POLLIN,
        [weak](int, short) {
            if (UXRef<UXX11Display> self = weak.lock())
                self->processEvents();
        },
        {UXRunLoopCommonModes()});
    return true;
}

unsigned long UXX11Display::windowFor(const UXWindow* window) const
{
    for (const UXRef<UXX11Window>& mirror : mWindows)
        if (mirror->isAlive() && mirror->window() == window)
            return mirror->xid();
    return 0;
}

// Unlike windowFor(), this does not ask whether the mirror's window is alive; handleEvent() checks
// that itself.
UXX11Window* UXX11Display::mirrorFor(unsigned long xid) const
{
    for (const UXRef<UXX11Window>& mirror : mWindows)
        if (mirror->xid() == xid)
            return mirror.get();
    return nullptr;
}

bool UXX11Display::isWindowClosed(const UXWindow* window) const
{
    for (const UXRef<UXX11Window>& mirror : mWindows)
        if (mirror->isAlive() && mirror->window() == window)
            return mirror->isClosedByUser();
    return false;
}

void UXX11Display::update()
{
    if (!mDisplay)
        return;
    processEvents();
    // Drop the mirrors of windows that are gone.
    mWindows.erase(std::remove_if(mWindows.begin(), mWindows.end(),
                                  [](const UXRef<UXX11Window>& mirror) { return !mirror->isAlive(); }),
                   mWindows.end());
    // Back to front, so each X window is raised above the ones below it.
    std::vector<UXRef<UXWindow>> ordered = UXApplication::sharedApplication()->orderedWindows();
    std::reverse(ordered.begin(), ordered.end());
    // A new X window has no cursor of its own yet, so applyPointerVisibility() must run through
    // the windows even when the toolkit's cursor has not changed.
    bool created = false;
    for (const UXRef<UXWindow>& window : ordered) {
        // A sheet shows in the X window of the window it is attached to.
        if (windowFor(window.get()) || window->isSheet())
            continue;
        const bool managed = !window->parentWindow();
        UXRef<UXX11Window> mirror = UX::make<UXX11Window>(mDisplay, window.get(), managed, mDeleteWindow);
        if (mirror) {
            if (managed)
                mDropTarget.makeAware(mirror->xid());
            mWindows.push_back(mirror);
            created = true;
        }
    }
    for (const UXRef<UXX11Window>& mirror : mWindows) {
        mirror->sync();
        paint(mirror.get());
    }
    applyPointerVisibility(created);
    processEvents();
}

// Only a paint that copied something counts as a frame: two windows that copy 3 areas and none add
// 1 frame and 3 areas.
void UXX11Display::paint(UXX11Window* mirror)
{
    const UXX11Window::Upload upload = mirror->paint();
    if (upload.areas == 0)
        return;
    ++mUploads.frames;
    mUploads.areas += upload.areas;
    mUploads.pixels += upload.pixels;
}

unsigned long UXX11Display::invisibleCursor()
{
    if (!mInvisibleCursor) {
        // One zero bit serves as both shape and mask. A zero in the mask is not drawn, so the
        // colours do not matter. The bitmap can be freed at once because the server keeps what the
        // cursor needs.
        static const char empty[1] = {0};
        Pixmap bitmap = XCreateBitmapFromData(mDisplay, DefaultRootWindow(mDisplay), empty, 1, 1);
        XColor black{};
        mInvisibleCursor = XCreatePixmapCursor(mDisplay, bitmap, bitmap, &black, &black, 0, 0);
        XFreePixmap(mDisplay, bitmap);
    }
    return mInvisibleCursor;
}

unsigned long UXX11Display::shapeCursor(UXCursorKind kind)
{
    const size_t index = static_cast<size_t>(kind);
    // The array ends at OpenHand, so a kind added after it gets 0 here until the array's size in
    // the header is changed as well.
    if (index >= mShapeCursors.size())
        return 0;
    if (!mShapeCursors[index]) {
        // The cursor font's glyphs; it has no open hand, so a dragged body shows the move cross.
        unsigned int glyph = XC_left_ptr;
        switch (kind) {
        case UXCursorKind::Arrow: glyph = XC_left_ptr; break;
        case UXCursorKind::Crosshair: glyph = XC_crosshair; break;
        case UXCursorKind::PointingHand: glyph = XC_hand2; break;
        case UXCursorKind::IBeam: glyph = XC_xterm; break;
        case UXCursorKind::ResizeLeftRight: glyph = XC_sb_h_double_arrow; break;
        case UXCursorKind::ResizeUpDown: glyph = XC_sb_v_double_arrow; break;
        case UXCursorKind::OpenHand: glyph = XC_fleur; break;
        }
        mShapeCursors[index] = XCreateFontCursor(mDisplay, glyph);
    }
    return mShapeCursors[index];
}

void UXX11Display::applyPointerVisibility(bool windowsChanged)
{
    const bool hidden = UXCursor::isHidden();
    const UXCursorKind kind = UXCursor::currentCursor()->kind();
    // update() calls this each time, so an unchanged cursor must cost no requests.
    if (hidden == mPointerHidden && kind == mPointerKind && !windowsChanged)
        return;
    mPointerHidden = hidden;
    mPointerKind = kind;
    for (const UXRef<UXX11Window>& mirror : mWindows) {
        // Hiding wins over the shape. The arrow is shown by removing the window's own cursor,
        // which lets the parent's show through.
        if (hidden)
            XDefineCursor(mDisplay, mirror->xid(), invisibleCursor());
        else if (kind == UXCursorKind::Arrow)
            XUndefineCursor(mDisplay, mirror->xid());
        else
            XDefineCursor(mDisplay, mirror->xid(), shapeCursor(kind));
    }
}

// An event's serial is the last request the server had handled when it made the event. With a warp
// numbered 500, an event of serial 499 still counts from the old position, and one of serial 500
// or more counts from the pin.
void UXX11Display::followWarp(unsigned long serial)
{
    if (mWarpSerial == 0 || serial < mWarpSerial)
        return;
    mWarpSerial = 0;
    mLastMotionX = mPinX;
    mLastMotionY = mPinY;
}

void UXX11Display::processEvents()
{
    if (!mDisplay)
        return;
    // XPending flushes our requests and reads what has arrived without waiting. XNextEvent would
    // block on an empty queue, so it is called only when something is there.
    while (XPending(mDisplay) > 0) {
        XEvent event;
        XNextEvent(mDisplay, &event);
        handleEvent(event);
    }
}

void UXX11Display::handleEvent(XEvent& event)
{
    UXApplication* app = UXApplication::sharedApplication();
    // For a SelectionNotify this field is the requestor, which is how the reply to a drop finds
    // its window.
    UXX11Window* mirror = mirrorFor(event.xany.window);
    if (!mirror)
        return;
    // Holds the toolkit window for the whole of the handling, since drop handlers run toolkit code
    // that may let go of it.
    UXRef<UXWindow> window(mirror->window());
    if (!window)
        return;
    // XDND messages are client messages too, so the drop target must see them before the close
    // request is looked for below.
    if (mDropTarget.handleEvent(event, mirror))
        return;
    const double now = UXRunLoop::mainRunLoop()->now();
    switch (event.type) {
    case Expose:
        mirror->expose(event.xexpose.x, event.xexpose.y, event.xexpose.width, event.xexpose.height);
        // The count says how many more exposes of the same series follow. Counts of 2, 1 and 0
        // record three areas and paint once.
        if (event.xexpose.count == 0)
            paint(mirror);
        break;
    case ClientMessage:
        if (Atom(event.xclient.data.l[0]) == mDeleteWindow)
            mirror->setClosedByUser();
        break;
    case ButtonPress:
    case ButtonRelease: {
        const XButtonEvent& b = event.xbutton;
        const UXPoint location = mirror->basePoint(b.x, b.y);
        const uint64_t flags = modifierFlags(b.state);
        // Buttons 4 to 7 are wheel steps: 4 gives dy 1, 5 gives dy -1, 6 gives dx 1 and 7 gives dx
        // -1. The press makes the event and the release is swallowed. Leaving here keeps wheel
        // steps out of the click count.
        if (b.button >= 4 && b.button <= 7) {
            if (event.type == ButtonPress) {
                const double dy = b.button == 4 ? 1 : b.button == 5 ? -1 : 0;
                const double dx = b.button == 6 ? 1 : b.button == 7 ? -1 : 0;
                app->postEvent(UXEvent::scrollEvent(location, flags, now, window.get(), dx, dy).get());
            }
            break;
        }
        if (event.type == ButtonPress) {
            // Each press is compared with the one before it, not with the first: presses at 1000,
            // 1300 and 1650 ms on one spot count 1, 2 and 3. The distance is checked on each axis
            // separately. A release carries the count of the latest press.
            const bool again = b.button == mLastButton && b.time - mLastPressTime <= kDoubleClickMilliseconds &&
                               std::abs(b.x - mLastPressX) <= kDoubleClickDistance &&
                               std::abs(b.y - mLastPressY) <= kDoubleClickDistance;
            mClickCount = again ? mClickCount + 1 : 1;
            mLastButton = b.button;
            mLastPressTime = b.time;
            mLastPressX = b.x;
            mLastPressY = b.y;
        }
        UXEventType type;
        if (b.button == 1)
            type = event.type == ButtonPress ? UXEventTypeLeftMouseDown : UXEventTypeLeftMouseUp;
        else if (b.button == 3)
            type = event.type == ButtonPress ? UXEventTypeRightMouseDown : UXEventTypeRightMouseUp;
        else
            type = event.type == ButtonPress ? UXEventTypeOtherMouseDown : UXEventTypeOtherMouseUp;
        // The position is overwritten just below; what matters here is that a warp already carried
        // out is no longer pending. Otherwise the next motion would jump back to the pin and
        // report a wrong delta.
        followWarp(b.serial);
        mLastMotionX = b.x;
        mLastMotionY = b.y;
        app->postEvent(UXEvent::mouseEvent(type, location, flags, now, window.get(), mClickCount).get());
        break;
    }
    case MotionNotify: {
        const XMotionEvent& m = event.xmotion;
        UXEventType type = UXEventTypeMouseMoved;
        // With several buttons down, the left one decides, then the right, then the middle.
        if (m.state & Button1Mask)
            type = UXEventTypeLeftMouseDragged;
        else if (m.state & Button3Mask)
            type = UXEventTypeRightMouseDragged;
        else if (m.state & Button2Mask)
            type = UXEventTypeOtherMouseDragged;
        const double scale = window->backingScaleFactor();
        // The motion since the previous event: the pointer was where that event saw it, or at
        // the pin if a warp of ours took effect in between. Events the server made before it
        // carried out the warp still count from where the pointer was, so a fast drag whose
        // events queue up reports each motion once.
        followWarp(m.serial);
        // In X pixels; the event below gets them divided by the backing scale. From 100 to 103 at
        // scale 2 is a delta of 1.5.
        const int moveX = m.x - mLastMotionX, moveY = m.y - mLastMotionY;
        mLastMotionX = m.x;
        mLastMotionY = m.y;
        int x = m.x, y = m.y;
        if (!UXCursor::isMouseAssociated()) {
            // Detached: the pointer stays where the drag began; motion only reports deltas.
            if (!mPointerPinned) {
                mPointerPinned = true;
                mPinWindow = m.window;
                // The previous position, before this motion: coming from 100 to 103, the pin is
                // 100, and the 3 is still reported as a delta.
                mPinX = m.x - moveX;
                mPinY = m.y - moveY;
            }
            if (m.window == mPinWindow) {
                if (moveX == 0 && moveY == 0)
                    break; // the motion our own warp caused
                x = mPinX;
                y = mPinY;
                // One warp at a time: the next one when this one is seen to have happened.
                if ((m.x != mPinX || m.y != mPinY) && mWarpSerial == 0) {
                    // Must be read before the call below, which uses this number up. The flush
                    // sends the warp now instead of leaving it in Xlib's output buffer.
                    mWarpSerial = NextRequest(mDisplay);
                    XWarpPointer(mDisplay, None, mPinWindow, 0, 0, 0, 0, mPinX, mPinY);
                    XFlush(mDisplay);
                }
            }
        } else {
            // The next time the mouse is detached, a new pin is taken from where the pointer is
            // then.
            mPointerPinned = false;
        }
        app->postEvent(UXEvent::mouseEvent(type, mirror->basePoint(x, y), modifierFlags(m.state), now, window.get(),
                                           type == UXEventTypeMouseMoved ? 0 : mClickCount, moveX / scale,
                                           moveY / scale)
                           .get());
        break;
    }
    case KeyPress:
    case KeyRelease: {
        // The code by the key's place, the characters by the layout (see UXX11KeyMap).
        char buffer[32] = {};
        KeySym keysym = 0;
        const int length = XLookupString(&event.xkey, buffer, sizeof buffer - 1, &keysym, nullptr);
        const std::string_view typed(buffer, size_t(std::max(length, 0)));
        const uint16_t keyCode = mKeyMap.keyCodeFor(event.xkey.keycode, keysym, typed);
        const std::string characters =
            UXX11KeyMap::charactersFor(keyCode, typed, (event.xkey.state & ShiftMask) != 0);
        // A key with neither a code nor characters tells the toolkit nothing, so it is dropped.
        if (characters.empty() && keyCode == UXKeyCodeNone)
            break;
        UXRef<UXString> text = UXStr(characters);
        const uint64_t flags = modifierFlags(event.xkey.state) | UXModifierFlagsForKeyCode(keyCode);
        app->postEvent(UXEvent::keyEvent(event.type == KeyPress ? UXEventTypeKeyDown : UXEventTypeKeyUp,
                                         mirror->basePoint(event.xkey.x, event.xkey.y), flags, now, window.get(),
                                         text.get(), text.get(), false, keyCode)
                           .get());
        break;
    }
    default:
        break;
    }
}
