#pragma once
// UXMenuWindow: the borderless pop-up-menu-level window that shows a menu while it is open. It
// becomes key so that keys reach it and a click in another window (which takes the key state)
// dismisses the menu. A control that opened it with a mouse down forwards its drags and its
// mouse up here: a press that drags onto an item and lets go chooses it, a plain click leaves
// the menu open for a second click.

#include "platform/base/UXWeak.h"
#include "platform/ui/UXWindow.h"

class UXMenu;
class UXMenuItem;
class UXMenuView;

class UXMenuWindow : public UXWindow {
    UX_CLASS(UXMenuWindow, UXWindow)
public:
    UXMenuWindow() = default;
    ~UXMenuWindow() override;

    using UXWindow::init;
    bool init(UXMenu* menu);
    UXMenu* menu() const;
    UXMenuView* menuView() const;

    // The point of the window's top-left corner for `item`'s top-left corner to be at `point`
    // (screen coordinates).
    UXPoint topLeftForItemAt(UXMenuItem* item, UXPoint point) const;

    // Forwarded tracking of the press that opened the menu (screen coordinates).
    void trackDragAtScreenPoint(UXPoint point);
    void trackMouseUpAtScreenPoint(UXPoint point);

    // Chooses the item at the index (-1: dismiss).
    void chooseItemAtIndex(long index);

    bool canBecomeKeyWindow() const override { return true; }
    bool canBecomeMainWindow() const override { return false; }
    void resignKeyWindow() override;

    // Leaves the screen and gives the key state back to the window that had it.
    void dismiss();
    void setPreviousKeyWindow(UXWindow* window) { mPreviousKeyWindow = window; }

private:
    UXWeak<UXMenu> mMenu;
    UXWeak<UXWindow> mPreviousKeyWindow;
    bool mDraggedOntoItem = false;
    long mInitialIndex = -2;
    bool mDismissing = false;
};
