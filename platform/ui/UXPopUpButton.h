#pragma once
// UXPopUpButton: a button that shows a menu when pressed: a pop-up list (the chosen item becomes
// the selected one, its title shown) or a pull-down command menu. Choosing sends the item's
// action, or the button's when the item has none. While a scripted menu chooser is installed
// (see UXMenu) a press asks it instead of opening the menu window.
//
// Hierarchical pop-ups: items may have submenus, which cascade when the menu is open. The chosen
// item at any depth becomes the selected one; an item without an action of its own sends the
// button's action with the chosen item as the sender (a flat pop-up sends the button, as every
// control does, so the existing handlers that ask the sender for its selection keep working,
// unless the cell's sendsChosenItemAsSender is on).

#include "platform/ui/UXButton.h"
#include "platform/ui/UXPopUpButtonCell.h"

class UXPopUpButton : public UXButton {
    UX_CLASS(UXPopUpButton, UXButton)
public:
    UXPopUpButton() = default;

    using UXButton::initWithFrame;
    bool initWithFrame(UXRect frame, bool pullsDown);

    UXCellClass cellClass() const override { return UXCellClass::of<UXPopUpButtonCell>(); }
    UXPopUpButtonCell* popUpCell() const { return dynamic_cast<UXPopUpButtonCell*>(cell()); }

    UXMenu* menu() const;
    void setMenu(UXMenu* menu);
    bool pullsDown() const;
    void setPullsDown(bool value);
    bool autoenablesItems() const;
    void setAutoenablesItems(bool value);

    void addItemWithTitle(std::string_view title);
    void addItemsWithTitles(const std::vector<std::string>& titles);
    void insertItemWithTitle(std::string_view title, size_t index);
    void removeItemWithTitle(std::string_view title);
    void removeItemAtIndex(size_t index);
    void removeAllItems();
    size_t numberOfItems() const;
    UXMenuItem* itemAtIndex(size_t index) const;
    UXMenuItem* itemWithTitle(std::string_view title) const;
    UXMenuItem* lastItem() const;
    long indexOfItem(const UXMenuItem* item) const;
    long indexOfItemWithTag(int tag) const;
    long indexOfItemWithTitle(std::string_view title) const;
    std::vector<std::string> itemTitles() const;

    void selectItem(UXMenuItem* item);
    void selectItemAtIndex(long index);
    bool selectItemWithTag(int tag);
    void selectItemWithTitle(std::string_view title);
    UXMenuItem* selectedItem() const;
    long indexOfSelectedItem() const;
    int selectedTag() const;
    UXRef<UXString> titleOfSelectedItem() const;

    // Whether an item of the menu has a submenu.
    bool isHierarchical() const;
    // Sends the button's action for an item chosen without an action of its own.
    void sendActionForChosenItem(UXMenuItem* chosen);

    // Opens the menu as a press would.
    void performClick(UXObject* sender) override;
    void mouseDown(UXEvent* event) override;
    void mouseDragged(UXEvent* event) override;
    void mouseUp(UXEvent* event) override;
    void viewWillMoveToWindow(UXWindow* newWindow) override;

private:
    void showMenu();
};
