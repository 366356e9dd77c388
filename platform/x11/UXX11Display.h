#pragma once
// UXX11Display: the toolkit's windows shown on an X11 display. Every visible toolkit window gets
// an X window at its place on the screen (top-level windows managed by the window manager, child
// windows such as menus and tooltips unmanaged, above their parent) showing the window's backing
// surface; X mouse, wheel and key events are turned into toolkit events and posted to the
// application's queue (key codes by the key's place, see UXX11KeyMap); top-level windows take
// file names dropped through XDND into their drag sessions (UXX11DropTarget). The X connection is a
// file-descriptor source of the main run loop, in the common modes, so input arrives while
// controls track the mouse too. A window is copied to the screen only when its pixels changed or
// the server lost some; uploads() counts what was copied, so a caller can see that an idle window
// costs nothing.
//
//   std::string reason;
//   UXRef<UXX11Display> display = UXX11Display::open(nullptr, &reason); // null: no display
//   display->update();            // after the toolkit drew: mirror and paint the windows
//   display->isWindowClosed(w)    // the user closed w's X window
//
// The toolkit's cursor state is followed: over our windows the X pointer takes the shape of the
// current cursor (UXCursor::currentCursor, the top of the push/pop stack); while the cursor is
// hidden (UXCursor::hide) it is invisible; while the mouse is detached from the cursor
// (UXCursor::associateMouseAndCursorPosition(false), as knobs do during a drag) the pointer is
// warped back to where it was and each motion is reported as a delta. Events the server made
// before it carried out a warp count from where the pointer then was, so motions queued during a
// fast drag are each reported once.

#include "platform/base/UXObject.h"
#include "platform/base/UXRef.h"
#include "platform/base/UXWeak.h"
#include "platform/runloop/UXRunLoopFileSource.h"
#include "platform/ui/UXCursor.h"
#include "platform/ui/UXWindow.h"
#include "platform/x11/UXX11DropTarget.h"
#include "platform/x11/UXX11KeyMap.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class UXX11Window;
// Xlib's types, without its macros in every includer.
struct _XDisplay;
union _XEvent;

class UXX11Display : public UXObject {
    UX_CLASS(UXX11Display, UXObject)
public:
    ~UXX11Display() override;

    // Connects to the display named (null: $DISPLAY). Null, with the reason, when there is none.
    static UXRef<UXX11Display> open(const char* name, std::string* reason);

    _XDisplay* display() const { return mDisplay; }
    // The X window showing a toolkit window, 0 when it has none.
    unsigned long windowFor(const UXWindow* window) const; // an X Window

    // Creates, moves, maps and paints the X windows of the visible toolkit windows; unmaps and
    // drops those of windows no longer shown. Reads pending input first, and again at the end:
    // Xlib may have read events into its queue meanwhile, where the run loop's poll of the
    // connection would not see them.
    void update();
    // What was copied to X windows so far: frames (one window painted once), the areas they
    // held, and those areas' pixels summed.
    struct Uploads {
        uint64_t frames = 0;
        uint64_t areas = 0;
        uint64_t pixels = 0;
    };
    const Uploads& uploads() const { return mUploads; }
    // Reads the queued X events, posting the input to the application.
    void processEvents();
    // Whether the user asked the window manager to close the window.
    bool isWindowClosed(const UXWindow* window) const;
    // Whether the X pointer is now invisible over our windows (follows UXCursor::isHidden()).
    bool isPointerHidden() const { return mPointerHidden; }

private:
    bool connect(const char* name, std::string* reason);
    UXX11Window* mirrorFor(unsigned long xid) const;
    void handleEvent(_XEvent& event);
    // An event made after the server carried out our pending warp: the pointer was then at the pin.
    void followWarp(unsigned long serial);
    // Shows, shapes or hides the pointer over every mirrored window as the toolkit's cursor says.
    void applyPointerVisibility(bool windowsChanged);
    unsigned long invisibleCursor();
    // The X cursor of a toolkit cursor kind (made on first use).
    unsigned long shapeCursor(UXCursorKind kind);
    void paint(UXX11Window* mirror);

    _XDisplay* mDisplay = nullptr;
    unsigned long mDeleteWindow = 0; // the WM_DELETE_WINDOW atom
    UXX11KeyMap mKeyMap;
    UXX11DropTarget mDropTarget;
    UXRef<UXRunLoopFileSource> mSource;
    std::vector<UXRef<UXX11Window>> mWindows;
    Uploads mUploads;
    // Click counting.
    unsigned long mLastPressTime = 0;
    int mLastPressX = 0, mLastPressY = 0;
    unsigned mLastButton = 0;
    int mClickCount = 0;
    int mLastMotionX = 0, mLastMotionY = 0;
    // The pointer's visibility over our windows, and its invisible shape (made on first use).
    bool mPointerHidden = false;
    unsigned long mInvisibleCursor = 0;
    UXCursorKind mPointerKind = UXCursorKind::Arrow;
    std::array<unsigned long, static_cast<size_t>(UXCursorKind::OpenHand) + 1> mShapeCursors{};
    // While the mouse is detached from the cursor: where the pointer is kept, in which X window,
    // and the request number of the warp back there that the server has not yet been seen to
    // carry out (0: none).
    bool mPointerPinned = false;
    unsigned long mPinWindow = 0;
    int mPinX = 0, mPinY = 0;
    unsigned long mWarpSerial = 0;
};
