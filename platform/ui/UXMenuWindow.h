#pragma once
// UXMenuWindow: the borderless pop-up-menu-level window that shows a menu while it is open. The
// window of the menu that was popped up (the root) becomes key so that keys reach it and a click
// in another window (which takes the key state) dismisses the menu. A control that opened it with
// a mouse down forwards its drags and its mouse up here: a press that drags onto an item and lets
// go chooses it, a plain click leaves the menu open for a second click.
//
// Cascades: an item with a submenu opens that submenu in a further menu window beside the item
// (to the right, to the left where the screen ends) when the pointer rests on the item for
// kSubmenuDelay or clicks it. Each submenu window is a child window of the one it came from and
// never becomes key; the root routes keys to the deepest window the user has moved into. Choosing
// an item in any window of the cascade closes them all and hands the item to the root menu.

#include "platform/base/UXWeak.h"
#include "platform/runloop/UXTimer.h"
#include "platform/ui/UXWindow.h"

#include <functional>
#include <string>
#include <vector>

class UXMenu;
class UXMenuItem;
class UXMenuView;
class UXTimer;

class UXMenuWindow : public UXWindow {
    UX_CLASS(UXMenuWindow, UXWindow)
public:
    UXMenuWindow() = default;
    ~UXMenuWindow() override;

    // How long the pointer rests on an item with a submenu before the submenu opens.
    static constexpr double kSubmenuDelay = 0.2;

    using UXWindow::init;
    bool init(UXMenu* menu) { return init(menu, nullptr); }
    // `supermenuWindow`: the window whose item opened this one (null for the root).
    bool init(UXMenu* menu, UXMenuWindow* supermenuWindow);
    UXMenu* menu() const;
    UXMenuView* menuView() const;

    // The point of the window's top-left corner for `item`'s top-left corner to be at `point`
    // (screen coordinates).
    UXPoint topLeftForItemAt(UXMenuItem* item, UXPoint point) const;

    // --- the cascade ----------------------------------------------------------------------------
    UXMenuWindow* supermenuWindow() const;
    UXMenuWindow* submenuWindow() const { return mSubmenuWindow.get(); }
    UXMenuWindow* rootWindow();
    // The deepest open window whose menu the user has moved into (an item highlighted), else the
    // root: where keys go.
    UXMenuWindow* focusedWindow();
    // The index of the item whose submenu is open here, or -1.
    long openSubmenuIndex() const { return mSubmenuWindow ? mSubmenuIndex : -1; }
    // Opens the submenu of the item at the index beside it (closing another open one); answers
    // the submenu's window, null when the item has no submenu.
    UXMenuWindow* openSubmenuAtIndex(long index);
    void closeSubmenu();
    // The pointer highlighted the item at the index: a submenu item opens its submenu after the
    // delay; another item closes the open submenu.
    void pointerHighlightedIndex(long index);

    // Forwarded tracking of the press that opened the menu (screen coordinates).
    void trackDragAtScreenPoint(UXPoint point);
    void trackMouseUpAtScreenPoint(UXPoint point);
    // A release at a screen point: chooses the item under it in any window of the cascade,
    // dismisses outside them all.
    void releaseAtScreenPoint(UXPoint point);

    // Chooses the item at the index (-1: dismiss every window of the cascade). An item with a
    // submenu opens it instead.
    void chooseItemAtIndex(long index);

    // Follows a path of item titles from this window as a user would: each title but the last is
    // a submenu item that is highlighted and opened; the last is highlighted and chosen after
    // `holdSeconds` of the run loop's time (at once for 0), so that the open cascade can be seen
    // meanwhile. `done` runs after the choice with the chosen item, or with null and the reason
    // when a title is missing (the cascade is then closed unchosen).
    using PathHandler = std::function<void(UXMenuItem* chosen, const std::string& error)>;
    void followPath(const std::vector<std::string>& titles, double holdSeconds, PathHandler done);

    bool canBecomeKeyWindow() const override { return !mSupermenuWindow.address(); }
    bool canBecomeMainWindow() const override { return false; }
    void resignKeyWindow() override;
    void sendEvent(UXEvent* event) override;

    // Leaves the screen (with every submenu window) and gives the key state back to the window
    // that had it.
    void dismiss();
    void setPreviousKeyWindow(UXWindow* window) { mPreviousKeyWindow = window; }

private:
    // The window of the cascade at a screen point, deepest first, or null.
    UXMenuWindow* cascadeWindowAtScreenPoint(UXPoint point);
    void cancelSubmenuTimer();

    UXWeak<UXMenu> mMenu;
    UXWeak<UXWindow> mPreviousKeyWindow;
    UXWeak<UXMenuWindow> mSupermenuWindow;
    UXRef<UXMenuWindow> mSubmenuWindow;
    long mSubmenuIndex = -1;
    UXRef<UXTimer> mSubmenuTimer;
    long mSubmenuTimerIndex = -1;
    UXRef<UXTimer> mPathTimer;
    bool mDraggedOntoItem = false;
    long mInitialIndex = -2;
    bool mDismissing = false;
};
