/*
 * Forwards item and selection calls to the pop-up cell, which owns the menu, and adds the press
 * handling on top. popUpCell is a dynamic_cast, so each forwarder copes with a missing cell:
 * setters do nothing and queries answer null, 0, -1, false or empty. A press goes from mouseDown
 * to showMenu, which hands the cell a handler for the choice; mouseDragged and mouseUp then pass
 * the rest of the gesture to the open menu window. mMouseIsDown links these three, so a menu
 * opened without a press gets no drag events from here.
 */
#include "platform/ui/UXPopUpButton.h"

#include "platform/ui/UXEvent.h"
#include "platform/ui/UXMenuWindow.h"
#include "platform/ui/UXWindow.h"

bool UXPopUpButton::initWithFrame(UXRect frame, bool pullsDown)
{
    if (!initWithFrame(frame))
        return false;
    // Has to follow the base init: setPullsDown is silently dropped while the button has no pop-up
    // cell.
    setPullsDown(pullsDown);
    return true;
}

UXMenu* UXPopUpButton::menu() const { return popUpCell() ? popUpCell()->menu() : nullptr; }
void UXPopUpButton::setMenu(UXMenu* menu)
{
    if (popUpCell())
        popUpCell()->setMenu(menu);
}
bool UXPopUpButton::pullsDown() const { return popUpCell() && popUpCell()->pullsDown(); }
void UXPopUpButton::setPullsDown(bool value)
{
    if (popUpCell())
        popUpCell()->setPullsDown(value);
}
bool UXPopUpButton::autoenablesItems() const { return popUpCell() && popUpCell()->autoenablesItems(); }
void UXPopUpButton::setAutoenablesItems(bool value)
{
    if (popUpCell())
        popUpCell()->setAutoenablesItems(value);
}

void UXPopUpButton::addItemWithTitle(std::string_view title)
{
    if (popUpCell())
        popUpCell()->addItemWithTitle(title);
}
void UXPopUpButton::addItemsWithTitles(const std::vector<std::string>& titles)
{
    if (popUpCell())
        popUpCell()->addItemsWithTitles(titles);
}
void UXPopUpButton::insertItemWithTitle(std::string_view title, size_t index)
{
    if (popUpCell())
        popUpCell()->insertItemWithTitle(title, index);
}
void UXPopUpButton::removeItemWithTitle(std::string_view title)
{
    if (popUpCell())
        popUpCell()->removeItemWithTitle(title);
}
void UXPopUpButton::removeItemAtIndex(size_t index)
{
    if (popUpCell())
        popUpCell()->removeItemAtIndex(index);
}
void UXPopUpButton::removeAllItems()
{
    if (popUpCell())
        popUpCell()->removeAllItems();
}
size_t UXPopUpButton::numberOfItems() const { return popUpCell() ? popUpCell()->numberOfItems() : 0; }
UXMenuItem* UXPopUpButton::itemAtIndex(size_t index) const
{
    return popUpCell() ? popUpCell()->itemAtIndex(index) : nullptr;
}
UXMenuItem* UXPopUpButton::itemWithTitle(std::string_view title) const
{
    return popUpCell() ? popUpCell()->itemWithTitle(title) : nullptr;
}
UXMenuItem* UXPopUpButton::lastItem() const { return popUpCell() ? popUpCell()->lastItem() : nullptr; }
long UXPopUpButton::indexOfItem(const UXMenuItem* item) const
{
    return popUpCell() ? popUpCell()->indexOfItem(item) : -1;
}
long UXPopUpButton::indexOfItemWithTag(int tag) const { return popUpCell() ? popUpCell()->indexOfItemWithTag(tag) : -1; }
long UXPopUpButton::indexOfItemWithTitle(std::string_view title) const
{
    return popUpCell() ? popUpCell()->indexOfItemWithTitle(title) : -1;
}
std::vector<std::string> UXPopUpButton::itemTitles() const
{
    return popUpCell() ? popUpCell()->itemTitles() : std::vector<std::string>{};
}

void UXPopUpButton::selectItem(UXMenuItem* item)
{
    if (popUpCell())
        popUpCell()->selectItem(item);
}
void UXPopUpButton::selectItemAtIndex(long index)
{
    if (popUpCell())
        popUpCell()->selectItemAtIndex(index);
}
bool UXPopUpButton::selectItemWithTag(int tag) { return popUpCell() && popUpCell()->selectItemWithTag(tag); }
void UXPopUpButton::selectItemWithTitle(std::string_view title)
{
    if (popUpCell())
        popUpCell()->selectItemWithTitle(title);
}
UXMenuItem* UXPopUpButton::selectedItem() const { return popUpCell() ? popUpCell()->selectedItem() : nullptr; }
long UXPopUpButton::indexOfSelectedItem() const { return popUpCell() ? popUpCell()->indexOfSelectedItem() : -1; }
// -1 can mean no cell, no selection or an item whose tag really is -1; selectedItem tells them
// apart.
int UXPopUpButton::selectedTag() const { return popUpCell() ? popUpCell()->selectedTag() : -1; }
UXRef<UXString> UXPopUpButton::titleOfSelectedItem() const
{
    return popUpCell() ? popUpCell()->titleOfSelectedItem() : UXStr("");
}

void UXPopUpButton::showMenu()
{
    UXPopUpButtonCell* popUp = popUpCell();
    if (!popUp || !isEnabled())
        return;
    // The strong reference covers the uses of this after the attach call. The handler gets a weak
    // one instead, so a menu that stays open does not keep the button alive.
    UXRef<UXPopUpButton> keep(this);
    UXWeak<UXPopUpButton> weak(this);
    // Must come before the attach: the handler clears the highlight, and if it ran before attach
    // returned, highlighting afterwards would leave the button drawn as pressed.
    popUp->highlight(true, bounds(), this);
    popUp->attachPopUpWithFrame(bounds(), this, [weak](UXMenuItem* chosen) {
        UXRef<UXPopUpButton> button = weak.lock();
        if (!button)
            return false;
        // Asks the button for its cell again, as it may have changed while the menu was open. The
        // selection is made before any action goes out, so an action that reads selectedItem finds
        // the new choice. Pull-downs run commands and keep their selection.
        if (UXPopUpButtonCell* c = button->popUpCell()) {
            c->highlight(false, button->bounds(), button);
            if (chosen && !c->pullsDown())
                c->selectItem(chosen);
        }
        // A null item means the menu closed without a choice: the highlight is gone, but the
        // selection stays and no action is sent.
        if (!chosen)
            return false;
        if (chosen->hasAction())
            return true; // the menu sends the item's own action
        button->sendActionForChosenItem(chosen);
        return false;
    });
    // Nothing could be shown (no items, no window): the press ends here.
    if (!popUp->menu() || !popUp->menu()->menuWindow())
        popUp->highlight(false, bounds(), this);
}

bool UXPopUpButton::isHierarchical() const
{
    // Looking at the top level is enough, because a deeper submenu can only be reached through a
    // top-level item that has one.
    if (UXMenu* m = menu())
        for (const auto& item : m->itemArray())
            if (item->hasSubmenu())
                return true;
    return false;
}

void UXPopUpButton::sendActionForChosenItem(UXMenuItem* chosen)
{
    // A hierarchical pop-up's action tells which item was chosen, at whatever depth, by sending
    // it as the sender; a flat pop-up sends itself, as controls do, unless told otherwise.
    const bool itemSends = isHierarchical() || (popUpCell() && popUpCell()->sendsChosenItemAsSender());
    // With a flat menu and sendsChosenItemAsSender off, the plain sendAction runs and the button
    // is the sender. One submenu anywhere in the menu switches this for flat items too.
    if (!itemSends || !chosen || actionName().empty()) {
        sendAction();
        return;
    }
    // Holds the item through the action, which may rebuild the menu and drop it.
    UXRef<UXMenuItem> item(chosen);
    UXControl::sendActionTo(actionName(), target(), item);
}

// Leaves mMouseIsDown unset, so a later drag or release is not taken as part of this opening.
void UXPopUpButton::performClick(UXObject*) { showMenu(); }

void UXPopUpButton::mouseDown(UXEvent* event)
{
    if (!isEnabled() || !popUpCell())
        return;
    UXRef<UXPopUpButton> keep(this);
    // Editing elsewhere in the window has to end before the menu opens; if it refuses, the press
    // is dropped.
    if (!endEditingInWindow())
        return;
    // A press while the menu is open closes it.
    if (UXMenu* m = menu(); m && m->menuWindow()) {
        // Returns without setting mMouseIsDown, so the release of this closing press does not
        // reach the menu.
        m->cancelTracking();
        return;
    }
    mMouseIsDown = true;
    showMenu();
}

void UXPopUpButton::mouseDragged(UXEvent* event)
{
    UXMenu* m = menu();
    if (!mMouseIsDown || !m || !m->menuWindow() || !event || !window())
        return;
    // The menu is a window of its own, so the point goes through screen coordinates, the one
    // system both windows share.
    m->menuWindow()->trackDragAtScreenPoint(window()->convertPointToScreen(event->locationInWindow()));
}

void UXPopUpButton::mouseUp(UXEvent* event)
{
    if (!mMouseIsDown)
        return;
    // Cleared before the checks below, so the gesture ends even when the menu has already closed
    // or the button has left its window.
    mMouseIsDown = false;
    UXMenu* m = menu();
    if (!m || !m->menuWindow() || !event || !window())
        return;
    m->menuWindow()->trackMouseUpAtScreenPoint(window()->convertPointToScreen(event->locationInWindow()));
}

void UXPopUpButton::viewWillMoveToWindow(UXWindow* newWindow)
{
    // Leaving for no window counts as a change as well. The open menu was placed for the old
    // window and would otherwise stay behind; a move within the same window leaves it open.
    if (newWindow != window())
        if (UXPopUpButtonCell* c = popUpCell())
            c->dismissPopUp();
}
