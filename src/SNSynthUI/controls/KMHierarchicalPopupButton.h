#pragma once
// KMHierarchicalPopupButton: a styled pop-up whose menu has submenus and which remembers the item
// chosen at any depth (currItem), while the toolkit's own selection ends on its top-level
// ancestor. A choice marks the item on and each item opening a menu on its way up mixed, with the
// toolkit's "Bullet" image (the toolkit's default mark where there is none), turns the previous
// chain off, and sends itsAction to itsTarget with the chosen item.
//
// The toolkit-level action and target are always "_hierPopupSelected:" and the button itself;
// setActionName and setTarget (through which layouts connect) store itsAction and itsTarget.
// Choices in code (selectItem) mark without sending. The toolkit's select-by-title and select-
// by-tag go straight to the cell, so they leave currItem as it is; selectItemAtIndex of this
// class clears it.

#include "platform/base/UXWeak.h"
#include "platform/ui/UXPopUpButton.h"
#include "src/SNSynthUI/controls/KMHierarchicalPopupButtonCell.h"

#include <string>

class KMHierarchicalPopupButton : public UXPopUpButton {
    UX_CLASS(KMHierarchicalPopupButton, UXPopUpButton)
public:
    static constexpr const char* kHierPopupSelectedAction = "_hierPopupSelected:";
    static constexpr const char* kBulletImageName = "Bullet";

    KMHierarchicalPopupButton() = default;

    UXCellClass cellClass() const override { return UXCellClass::of<KMHierarchicalPopupButtonCell>(); }
    bool initWithFrame(UXRect frame) override;
    bool initWithCoder(UXCoder* coder) override;

    // itsAction and itsTarget (not retained); the toolkit's own pair stays internal.
    void setActionName(std::string_view action) override { itsAction = action; }
    const std::string& action() const { return itsAction; }
    void setTarget(UXObject* target) override { itsTarget = target; }
    UXObject* target() const { return itsTarget.lock().get(); }

    // Adds an item to `subMenu` that chooses through _hierPopupSelected: with the tag.
    UXMenuItem* addItemWithTitle(std::string_view title, UXMenu* subMenu, int tag);
    using UXPopUpButton::addItemWithTitle;

    // Records a choice: the sender when it is a menu item, else the cell's selected item.
    void _hierPopupSelected(UXObject* sender);

    // A choice in code: records the item unless it is the chosen one already; sends nothing.
    void selectItem(UXMenuItem* item);
    // No chosen item any more (the previous chain off); the toolkit selects the top-level item.
    void selectItemAtIndex(long index);
    UXMenuItem* selectedItem() const { return currItem.get(); }
    UXMenuItem* previousItem() const { return prevItem.get(); }
    // currItem's title, or the toolkit's selected title when nothing is chosen.
    UXRef<UXString> titleOfSelectedItem() const;
    // Clears the action of the top-level item with the tag, which shows it disabled; submenus
    // are not searched.
    void disableItemWithTag(int tag);

    bool sendsAction() const { return sendAction; }

private:
    void configureActions();
    static void setChainState(UXMenuItem* item, UXControlStateValue state);

    std::string itsAction;
    UXWeak<UXObject> itsTarget;
    UXRef<UXMenuItem> prevItem;
    UXRef<UXMenuItem> currItem;
    bool sendAction = true;
};
