#pragma once
// UXX11Window: the X window that shows one toolkit window for UXX11Display: kept at the toolkit
// window's screen place and size (in pixels of its backing scale), painted from its backing
// surface. Only what changed is copied: the areas the toolkit window drew since the last paint
// and those the server exposed (all of it once mapped or resized). On a 24- or 32-bit true-colour
// visual with the backing's channel layout each area goes on its own with XPutImage straight from
// the backing's pixels (an XImage header on the stack, over memory the backing owns, so nothing
// is allocated per copy); on other visuals the whole window goes through a Cairo surface on the X
// window, made for that copy. A sheet has no X window of its own: the window
// it is attached to shows it, drawn as in its snapshots, so it sits at the window's top wherever
// the window manager puts the window.

#include "platform/base/UXObject.h"
#include "platform/base/UXWeak.h"
#include "platform/ui/UXWindow.h"

#include <cstdint>
#include <vector>

struct _XDisplay;
struct _XGC;
struct _cairo_surface;

class UXX11Window : public UXObject {
    UX_CLASS(UXX11Window, UXObject)
public:
    ~UXX11Window() override;

    using UXObject::init;
    // `managed`: a top-level window the window manager decorates; otherwise an unmanaged one
    // (menus, tooltips) placed exactly.
    bool init(_XDisplay* display, UXWindow* window, bool managed, unsigned long deleteWindow);

    unsigned long xid() const { return mXid; }
    UXWindow* window() const { return mWindow.lock().get(); }
    bool isAlive() const { return !mWindow.expired(); }
    bool isClosedByUser() const { return mClosedByUser; }
    void setClosedByUser() { mClosedByUser = true; }

    // What one paint copied to the X window: how many areas and their pixels (summed).
    struct Upload {
        size_t areas = 0;
        uint64_t pixels = 0;
    };

    // Follows the toolkit window's frame and visibility.
    void sync();
    // Brings the toolkit window's drawing up to date and copies what changed; nothing when no
    // pixel did.
    Upload paint();
    // The server lost this area of the window (pixels, from the top left): the next paint copies it.
    void expose(int x, int y, int width, int height);
    void unmap();

    // Toolkit base coordinates of an X position in the window (pixels, y down).
    UXPoint basePoint(int x, int y) const;

private:
    _XDisplay* mDisplay = nullptr;
    unsigned long mXid = 0;
    UXWeak<UXWindow> mWindow;
    bool mMapped = false;
    bool mClosedByUser = false;
    int mX = 0, mY = 0;
    unsigned mWidth = 0, mHeight = 0;
    // The X window as a Cairo surface, of mSurfaceWidth × mSurfaceHeight pixels.
    _cairo_surface* mSurface = nullptr;
    unsigned mSurfaceWidth = 0, mSurfaceHeight = 0;
    _XGC* mGC = nullptr; // for XPutImage, made at the first copy
    // Copies the boxes (pixels, y down, inside the window) of an ARGB32 image surface of the
    // window's size with XPutImage; false, copying nothing, when the visual does not take its pixels.
    bool putAreas(_cairo_surface* source, const std::vector<UXRect>& boxes);
    bool mNeedsFullPaint = true;
    std::vector<UXRect> mExposed; // pixels, y down
    UXWeak<UXWindow> mShownSheet;  // the sheet the last paint showed
};
