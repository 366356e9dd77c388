#include "platform/ui/UXMenuWindow.h"

#include "platform/graphics/UXColor.h"
#include "platform/ui/UXMenu.h"
#include "platform/ui/UXMenuView.h"
#include "platform/ui/UXScreen.h"

#include <algorithm>
#include <cmath>

UXMenuWindow::~UXMenuWindow() = default;

bool UXMenuWindow::init(UXMenu* menu)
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
    setLevel(UXPopUpMenuWindowLevel);
    setHasShadow(true);
    setBackgroundColor(UXColor::whiteColor());
    setContentView(view);
    makeFirstResponder(view);
    return true;
}

UXMenu* UXMenuWindow::menu() const { return mMenu.lock().get(); }
UXMenuView* UXMenuWindow::menuView() const { return dynamic_cast<UXMenuView*>(contentView()); }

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
    topLeft.x = std::clamp(topLeft.x, UXMinX(screen), std::max(UXMinX(screen), UXMaxX(screen) - size.width));
    topLeft.y = std::clamp(topLeft.y, std::min(UXMaxY(screen), UXMinY(screen) + size.height), UXMaxY(screen));
    return topLeft;
}

void UXMenuWindow::trackDragAtScreenPoint(UXPoint point)
{
    UXMenuView* view = menuView();
    if (!view)
        return;
    long index = view->indexOfItemAtPoint(view->convertPointFromView(convertPointFromScreen(point), nullptr));
    if (mInitialIndex == -2)
        mInitialIndex = view->highlightedIndex();
    if (index != mInitialIndex)
        mDraggedOntoItem = true;
    view->setHighlightedIndex(index);
}

void UXMenuWindow::trackMouseUpAtScreenPoint(UXPoint point)
{
    UXMenuView* view = menuView();
    if (!view)
        return;
    UXRef<UXMenuWindow> keep(this);
    // A plain click (no drag onto another item) leaves the menu open for a second click.
    if (!mDraggedOntoItem)
        return;
    long index = view->indexOfItemAtPoint(view->convertPointFromView(convertPointFromScreen(point), nullptr));
    chooseItemAtIndex(index);
}

void UXMenuWindow::chooseItemAtIndex(long index)
{
    UXRef<UXMenu> m = mMenu.lock();
    if (!m || mDismissing)
        return;
    UXMenuItem* item = index >= 0 ? m->itemAtIndex(static_cast<size_t>(index)) : nullptr;
    m->finishTracking(item);
}

void UXMenuWindow::resignKeyWindow()
{
    UXWindow::resignKeyWindow();
    // Another window took the key state (a click elsewhere): the menu goes away unchosen.
    if (!mDismissing && isVisible())
        chooseItemAtIndex(-1);
}

void UXMenuWindow::dismiss()
{
    if (mDismissing)
        return;
    UXRef<UXMenuWindow> keep(this);
    mDismissing = true;
    if (UXWindow* parent = parentWindow())
        parent->removeChildWindow(this);
    orderOut();
    if (UXRef<UXWindow> previous = mPreviousKeyWindow.lock(); previous && previous->isVisible())
        previous->makeKeyWindow();
}
