/*
 * Shows one menu in a borderless window and links open submenus into a cascade: a window owns its
 * child through mSubmenuWindow and knows its parent weakly through mSupermenuWindow. UXMenuView
 * reports pointer and key input here, and submenus open through openSubmenuAtIndex, at once or
 * from a one-shot timer. A choice made in whichever window goes through chooseItemAtIndex, which
 * hands the item, or null for none, to the root menu's finishTracking. dismiss takes a window down
 * together with its submenus, and mDismissing then blocks further opening and choosing.
 */
#include "platform/ui/UXMenuWindow.h"

#include "platform/graphics/UXColor.h"
#include "platform/runloop/UXRunLoop.h"
#include "platform/runloop/UXTimer.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXMenu.h"
#include "platform/ui/UXMenuView.h"
#include "platform/ui/UXScreen.h"

#include <algorithm>
#include <cmath>

UXMenuWindow::~UXMenuWindow() = default;

// The view is made first because the window takes its size from it. Fails without a menu or when
// the base window can't be set up. An empty menu with no minimum width would be 0 wide, hence the
// lower limit of 1.
bool UXMenuWindow::init(UXMenu* menu, UXMenuWindow* supermenuWindow)
{
    if (!menu)
        return false;
    UXRef<UXMenuView> view = UX::makeWithFrame<UXMenuView>(UXZeroRect);
    view->setMenu(menu);
    UXSize size = view->preferredSize();
    size.width = std::max(1.0, std::ceil(size.width));
    size.height = std::max(1.0, std::ceil(size.height));
    if (!UXWindow::init(UXMakeRect(0, 0, size.width, size.height), UXWindowStyleMaskBorderless))
        return false;
    mMenu = menu;
    mSupermenuWindow = supermenuWindow;
    setLevel(UXPopUpMenuWindowLevel);
    setHasShadow(true);
    setBackgroundColor(UXColor::whiteColor());
    setContentView(view);
    makeFirstResponder(view);
    return true;
}

UXMenu* UXMenuWindow::menu() const { return mMenu.lock().get(); }
// Null when the content view is missing or of another class, so callers check it.
UXMenuView* UXMenuWindow::menuView() const { return dynamic_cast<UXMenuView*>(contentView()); }

// Finds the top left corner that puts the item's upper edge at the point. Screen y grows upwards
// while the view's grows downwards, so an item 24 below the view's top, wanted at y = 500, needs
// the window's top at 524. Without an item, or with one not in this menu, the first row's position
// is used.
UXPoint UXMenuWindow::topLeftForItemAt(UXMenuItem* item, UXPoint point) const
{
    UXMenu* m = menu();
    UXMenuView* view = menuView();
    double offset = UXMenuView::kVerticalPadding;
    if (m && view && item) {
        long index = m->indexOfItem(item);
        if (index >= 0)
            offset = UXMinY(view->rectOfItemAtIndex(static_cast<size_t>(index)));
    }
    UXPoint topLeft{point.x, point.y + offset};
    // Keep the menu on the screen.
    UXRect screen = UXScreen::mainScreen()->frame();
    UXSize size = frame().size;
    // std::clamp needs its lower limit not to exceed the upper one. The inner max ensures that for
    // a menu wider than the screen, which is then aligned with the left edge.
    topLeft.x = std::clamp(topLeft.x, UXMinX(screen), std::max(UXMinX(screen), UXMaxX(screen) - size.width));
    // Limits the top edge, so the lowest allowed value is the screen's bottom plus the height. A
    // menu taller than the screen has its top at the screen's top and runs off below.
    topLeft.y = std::clamp(topLeft.y, std::min(UXMaxY(screen), UXMinY(screen) + size.height), UXMaxY(screen));
    return topLeft;
}

// --- the cascade ---------------------------------------------------------------------------------

UXMenuWindow* UXMenuWindow::supermenuWindow() const { return mSupermenuWindow.lock().get(); }

UXMenuWindow* UXMenuWindow::rootWindow()
{
    UXMenuWindow* window = this;
    while (UXMenuWindow* up = window->supermenuWindow())
        window = up;
    return window;
}

// Stops above a submenu with nothing lit: one opened by resting the pointer leaves the keys with
// its supermenu until an item in it is highlighted.
UXMenuWindow* UXMenuWindow::focusedWindow()
{
    UXMenuWindow* window = this;
    while (UXMenuWindow* down = window->submenuWindow()) {
        if (!down->menuView() || down->menuView()->highlightedIndex() < 0)
            break;
        window = down;
    }
    return window;
}

// Returns the child window, or null if none is shown. An index without an enabled submenu item
// closes whatever submenu is open; asking again for the one already open returns it unchanged.
UXMenuWindow* UXMenuWindow::openSubmenuAtIndex(long index)
{
    cancelSubmenuTimer();
    UXMenu* m = menu();
    UXMenuView* view = menuView();
    UXMenuItem* item = m && index >= 0 ? m->itemAtIndex(static_cast<size_t>(index)) : nullptr;
    if (!item || !item->hasSubmenu() || !item->isEnabled() || !view || mDismissing) {
        closeSubmenu();
        return nullptr;
    }
    if (mSubmenuWindow && mSubmenuIndex == index)
        return mSubmenuWindow.get();
    closeSubmenu();
    UXMenu* submenu = item->submenu();
    // Updated before the items are counted and the child measured, so that both see the changes.
    submenu->update();
    if (submenu->numberOfItems() == 0)
        return nullptr;
    // Must come before the child is made, because its init measures the rows with the submenu's
    // font.
    submenu->setFont(m->font());
    UXRef<UXMenuWindow> child = UX::make<UXMenuWindow>(submenu, this);
    if (!child)
        return nullptr;
    view->setHighlightedIndex(index);
    // Beside the item, the submenu's first item level with it: right of this window, left of it
    // where the screen ends.
    UXRect itemRect = view->convertRectToView(view->rectOfItemAtIndex(static_cast<size_t>(index)), nullptr);
    UXRect itemOnScreen = convertRectToScreen(itemRect);
    UXRect screen = UXScreen::mainScreen()->frame();
    UXSize size = child->frame().size;
    // The windows overlap by 1. If this one spans 300 to 500 and the child is 150 wide, x is 499;
    // on a screen ending at 600 the child would reach 649, so it goes to the left at 300 + 1 - 150
    // = 151.
    double x = UXMaxX(frame()) - 1;
    if (x + size.width > UXMaxX(screen))
        x = std::max(UXMinX(screen), UXMinX(frame()) + 1 - size.width);
    // The child's first row begins kVerticalPadding below its top edge, so the window is raised by
    // that much to bring the row level with the item.
    double top = UXMaxY(itemOnScreen) + UXMenuView::kVerticalPadding;
    top = std::clamp(top, std::min(UXMaxY(screen), UXMinY(screen) + size.height), UXMaxY(screen));
    child->setFrameTopLeftPoint(UXMakePoint(x, top));
    mSubmenuWindow = child;
    mSubmenuIndex = index;
    addChildWindow(child);
    child->orderFront();
    return child.get();
}

void UXMenuWindow::closeSubmenu()
{
    cancelSubmenuTimer();
    // The child is moved out and the fields reset before dismiss() runs, so code called from there
    // finds no open submenu.
    UXRef<UXMenuWindow> child = std::move(mSubmenuWindow);
    mSubmenuWindow = nullptr;
    mSubmenuIndex = -1;
    if (child)
        child->dismiss();
}

// mSubmenuTimerIndex keeps its old value; it counts only while mSubmenuTimer is set, which
// pointerHighlightedIndex checks along with it.
void UXMenuWindow::cancelSubmenuTimer()
{
    if (mSubmenuTimer)
        mSubmenuTimer->invalidate();
    mSubmenuTimer = nullptr;
}

void UXMenuWindow::pointerHighlightedIndex(long index)
{
    if (mDismissing)
        return;
    // Back on the item whose submenu is showing: a timer started for another item must not replace
    // it.
    if (index >= 0 && index == openSubmenuIndex()) {
        cancelSubmenuTimer();
        return;
    }
    // Mouse moves within one row arrive here repeatedly; restarting the timer would put off the
    // submenu as long as the pointer kept moving.
    if (index >= 0 && index == mSubmenuTimerIndex && mSubmenuTimer && mSubmenuTimer->isValid())
        return; // still resting on the item whose submenu is about to open
    UXMenu* m = menu();
    UXMenuItem* item = m && index >= 0 ? m->itemAtIndex(static_cast<size_t>(index)) : nullptr;
    // Called even when no submenu is open, because it also cancels a pending timer. With a submenu
    // open and the pointer over no item, the submenu stays.
    if (index >= 0 || !mSubmenuWindow)
        closeSubmenu();
    if (!item || !item->hasSubmenu())
        return;
    mSubmenuTimerIndex = index;
    // The pointer rests on the item: its submenu opens after the delay, unless it moves on.
    mSubmenuTimer = UXTimer::timer(kSubmenuDelay, false, this, [index](UXTimer* timer) {
        if (auto* window = dynamic_cast<UXMenuWindow*>(timer->target())) {
            window->mSubmenuTimer = nullptr;
            // The highlight can change without the pointer, so it is compared again once the delay
            // is over.
            if (window->menuView() && window->menuView()->highlightedIndex() == index)
                window->openSubmenuAtIndex(index);
        }
    });
    UXRunLoop::mainRunLoop()->addTimer(mSubmenuTimer, {UXRunLoopCommonModes()});
}

// Searches from the deepest submenu upwards, because a submenu overlaps its supermenu and lies
// over it where they share a point. Null means the point is outside the whole cascade.
UXMenuWindow* UXMenuWindow::cascadeWindowAtScreenPoint(UXPoint point)
{
    std::vector<UXMenuWindow*> chain;
    for (UXMenuWindow* window = rootWindow(); window; window = window->submenuWindow())
        chain.push_back(window);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (UXPointInRect(point, (*it)->frame()))
            return *it;
    return nullptr;
}

// --- tracking ------------------------------------------------------------------------------------

void UXMenuWindow::trackDragAtScreenPoint(UXPoint point)
{
    UXMenuView* view = menuView();
    if (!view)
        return;
    UXRef<UXMenuWindow> keep(this);
    // -2 means that no drag has been seen yet; -1 is a real value, a press with nothing lit.
    if (mInitialIndex == -2)
        mInitialIndex = view->highlightedIndex();
    UXMenuWindow* under = cascadeWindowAtScreenPoint(point);
    // Outside the cascade the focused window takes the point, finds no item there and so drops its
    // highlight, unless a submenu is open.
    UXMenuWindow* target = under ? under : rootWindow()->focusedWindow();
    UXMenuView* targetView = target->menuView();
    if (!targetView)
        return;
    long index = targetView->indexOfItemAtPoint(targetView->convertPointFromView(target->convertPointFromScreen(point), nullptr));
    // Dragging within item 3 after pressing it changes nothing; reaching item 4, another window or
    // no item at all sets the flag, which trackMouseUpAtScreenPoint reads.
    if (target != this || index != mInitialIndex)
        mDraggedOntoItem = true;
    targetView->trackPointerAtIndex(index);
}

void UXMenuWindow::trackMouseUpAtScreenPoint(UXPoint point)
{
    // A plain click (no drag onto another item) leaves the menu open for a second click.
    if (mDraggedOntoItem)
        releaseAtScreenPoint(point);
}

void UXMenuWindow::releaseAtScreenPoint(UXPoint point)
{
    UXRef<UXMenuWindow> keep(this);
    UXMenuWindow* under = cascadeWindowAtScreenPoint(point);
    if (!under) {
        chooseItemAtIndex(-1);
        return;
    }
    // Choosing may dismiss the window under the pointer, which need not be this one.
    UXRef<UXMenuWindow> target(under);
    UXMenuView* view = target->menuView();
    long index = view ? view->indexOfItemAtPoint(view->convertPointFromView(target->convertPointFromScreen(point), nullptr))
                      : -1;
    // A release on a separator or a disabled item keeps the cascade open; on a submenu item it
    // opens the submenu.
    if (index >= 0)
        target->chooseItemAtIndex(index);
}

// A submenu item opens its submenu and tracking goes on. Otherwise the root menu finishes with the
// item, or with null for -1. Calls during dismissal are ignored.
void UXMenuWindow::chooseItemAtIndex(long index)
{
    UXRef<UXMenuWindow> keep(this);
    // Held to the end because item is a bare pointer obtained from this menu.
    UXRef<UXMenu> m = mMenu.lock();
    if (!m || mDismissing)
        return;
    UXMenuItem* item = index >= 0 ? m->itemAtIndex(static_cast<size_t>(index)) : nullptr;
    if (item && item->hasSubmenu()) {
        openSubmenuAtIndex(index);
        return;
    }
    UXRef<UXMenuWindow> root(rootWindow());
    if (UXRef<UXMenu> rootMenu = root->mMenu.lock())
        rootMenu->finishTracking(item);
}

// Opens the cascade along the titles and chooses the last one, at once or after holdSeconds. For
// two titles, the first must have a submenu and the second must not. A failure ends tracking and
// then gives done a null item and the reason.
void UXMenuWindow::followPath(const std::vector<std::string>& titles, double holdSeconds, PathHandler done)
{
    UXRef<UXMenuWindow> keep(this);
    UXRef<UXMenuWindow> window(this);
    // Captures by reference, so it must not outlive this call; choose below copies what it needs
    // because a timer may run it later.
    auto fail = [&](const std::string& reason) {
        chooseItemAtIndex(-1);
        if (done)
            done(nullptr, reason);
    };
    if (titles.empty())
        return fail("the path names no item");
    for (size_t depth = 0; depth < titles.size(); ++depth) {
        UXMenu* m = window->menu();
        UXMenuView* view = window->menuView();
        long index = m ? m->indexOfItemWithTitle(titles[depth]) : -1;
        UXMenuItem* item = index >= 0 ? m->itemAtIndex(static_cast<size_t>(index)) : nullptr;
        if (!item || item->isHidden() || !item->isEnabled() || !view) {
            std::string known;
            if (m)
                for (const auto& each : m->itemArray())
                    if (!each->isSeparatorItem() && !each->isHidden())
                        known += (known.empty() ? "" : ", ") + each->title()->UTF8String();
            return fail("the menu \"" + (m ? m->title()->UTF8String() : std::string()) + "\" has no " +
                        (item ? "enabled item \"" : "item \"") + titles[depth] + "\" (it has: " + known + ")");
        }
        const bool last = depth + 1 == titles.size();
        if (last && item->hasSubmenu())
            return fail("\"" + titles[depth] + "\" opens a submenu; the path ends before a choice");
        if (!last && !item->hasSubmenu())
            return fail("\"" + titles[depth] + "\" has no submenu to go on into");
        view->setHighlightedIndex(index);
        if (last)
            break;
        UXRef<UXMenuWindow> next(window->openSubmenuAtIndex(index));
        // Null, for example, when the submenu is empty after its update.
        if (!next)
            return fail("the submenu \"" + titles[depth] + "\" could not be shown");
        window = next;
    }
    UXMenuView* leafView = window->menuView();
    long leaf = leafView->highlightedIndex();
    auto choose = [leaf, done](UXMenuWindow* leafWindow) {
        UXRef<UXMenuWindow> keepLeaf(leafWindow);
        UXRef<UXMenu> m = leafWindow->mMenu.lock();
        // Referenced before choosing, so that done can still be given the item whatever the action
        // does to the menu.
        UXRef<UXMenuItem> item = m ? m->itemAtIndex(static_cast<size_t>(leaf)) : nullptr;
        leafWindow->chooseItemAtIndex(leaf);
        if (done)
            done(item, {});
    };
    if (holdSeconds <= 0)
        return choose(window);
    // The root holds the timer, so a new path replaces a waiting one and dismissing the root
    // cancels it.
    UXMenuWindow* root = rootWindow();
    if (root->mPathTimer)
        root->mPathTimer->invalidate();
    // Weak, so that the waiting timer does not keep a closed submenu window alive.
    UXWeak<UXMenuWindow> weakLeaf(window.get());
    root->mPathTimer = UXTimer::timer(holdSeconds, false, root, [weakLeaf, choose](UXTimer* timer) {
        if (auto* r = dynamic_cast<UXMenuWindow*>(timer->target()))
            r->mPathTimer = nullptr;
        if (UXRef<UXMenuWindow> leafWindow = weakLeaf.lock(); leafWindow && leafWindow->isVisible())
            choose(leafWindow);
    });
    UXRunLoop::mainRunLoop()->addTimer(root->mPathTimer, {UXRunLoopCommonModes()});
}

void UXMenuWindow::resignKeyWindow()
{
    UXWindow::resignKeyWindow();
    // Another window took the key state (a click elsewhere): the menu goes away unchosen.
    if (!mDismissing && isVisible() && !supermenuWindow())
        chooseItemAtIndex(-1);
}

void UXMenuWindow::sendEvent(UXEvent* event)
{
    // The pointer moving over a menu highlights the item under it (menus track without a press).
    if (event && event->type() == UXEventTypeMouseMoved)
        if (UXMenuView* view = menuView())
            view->trackPointerAtIndex(
                view->indexOfItemAtPoint(view->convertPointFromView(event->locationInWindow(), nullptr)));
    UXWindow::sendEvent(event);
}

// The order matters: the flag goes up first so that nested calls return at once, timers stop next,
// and submenus leave before their supermenu.
void UXMenuWindow::dismiss()
{
    if (mDismissing)
        return;
    // Leaving the parent's list of child windows may drop the last other reference to this window.
    UXRef<UXMenuWindow> keep(this);
    mDismissing = true;
    cancelSubmenuTimer();
    if (mPathTimer)
        mPathTimer->invalidate();
    mPathTimer = nullptr;
    if (UXRef<UXMenuWindow> child = std::move(mSubmenuWindow))
        child->dismiss();
    mSubmenuWindow = nullptr;
    if (UXWindow* parent = parentWindow())
        parent->removeChildWindow(this);
    orderOut();
    // Key state is handed back after this window has left the screen, and only to a window that
    // still exists and is visible.
    if (UXRef<UXWindow> previous = mPreviousKeyWindow.lock(); previous && previous->isVisible())
        previous->makeKeyWindow();
}
