#pragma once
// UXX11Window: the X window that shows one toolkit window for UXX11Display: kept at the toolkit
// window's screen place and size (in pixels of its backing scale), painted from its backing
// surface.

#include "platform/base/UXObject.h"
#include "platform/base/UXWeak.h"
#include "platform/ui/UXWindow.h"

struct _XDisplay;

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

    // Follows the toolkit window's frame, visibility and drawing.
    void sync();
    void paint();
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
};
