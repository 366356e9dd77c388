#pragma once
// DLSHierarchicalPopupButton: a pop-up button whose menu is a tree, filled in one call from
// nested dictionaries and arrays: folders become submenus, leaves are the choosable items. The
// button remembers the chosen leaf itself (the toolkit's selection covers only the top level),
// marks it on and every submenu item on the way to it mixed, shows its title (DLSPopupCell), and
// sends its own action to its own target with the chosen menu item.
//
// The toolkit-level action and target of the button are always "_hierPopupSelected:" and the
// button itself; setTarget and setActionName (which layouts connect through) store the owner's
// target and action apart from them. Items added with the toolkit's own add-item calls have no
// action; choosing one reaches _hierPopupSelected: through the toolkit-level action, with the
// item as the sender, so it becomes the chosen leaf too (without a represented object).
//
// Marks are found by titles: from a leaf, the item of the supermenu whose title is the title of
// the leaf's menu, and so on up; of two folders with one title the first is marked.

#include "platform/base/UXWeak.h"
#include "platform/ui/UXPopUpButton.h"
#include "src/DLSTesselUI/DLSPopupCell.h"

#include <string>
#include <vector>

class DLSHierarchicalPopupButton : public UXPopUpButton {
    UX_CLASS(DLSHierarchicalPopupButton, UXPopUpButton)
public:
    static constexpr const char* kHierPopupSelectedAction = "_hierPopupSelected:";

    DLSHierarchicalPopupButton() = default;

    // The toolkit's initialisation, then pbInit.
    bool init() override;
    // The toolkit's initialisation (with a DLSPopupCell), then the toolkit-level action.
    bool initWithFrame(UXRect frame) override;
    // The toolkit's decoding, then the toolkit-level action (a decoded cell stays until pbInit).
    bool initWithCoder(UXCoder* coder) override;
    // Installs a fresh DLSPopupCell that takes over the menu, and the toolkit-level action.
    void pbInit();

    UXCellClass cellClass() const override { return UXCellClass::of<DLSPopupCell>(); }

    // The owner's action and target (not the toolkit-level ones).
    void setActionName(std::string_view action) override;
    const std::string& action() const { return itsAction; }
    void setTarget(UXObject* target) override;
    UXObject* target() const;

    // Appends the collection's items to the menu: a dictionary (keys are titles, values leaves or
    // further collections), an array (its elements are leaves, sorted), a string (one leaf) or
    // any other object (one leaf titled by its description). With sorting and a dictionary at the
    // root the keys of every level are sorted and only SoundFontItem leaves and dictionaries
    // count. Removes nothing and selects nothing.
    void addHierarchicalItemsWithTitles(UXObject* collection, bool sortItems);

    // Chooses the first item of that title anywhere in the tree, without sending the action;
    // nothing when it is the chosen title already or no item has it.
    void selectItemWithTitle(std::string_view title);
    // The chosen leaf's title, or the toolkit's selected title when none has been chosen.
    UXRef<UXString> titleOfSelectedItem() const;
    // The chosen leaf's represented object, or null.
    UXObject* objectForSelectedItem() const;
    // The first item of that title, depth first in menu order (an item before its submenu).
    using UXPopUpButton::itemWithTitle;
    static UXMenuItem* itemWithTitle(std::string_view title, UXMenu* menu);
    // Clears the chosen leaf and its marks, then the toolkit selects the top-level item.
    void selectItemAtIndex(long index);
    // Removes every item; the chosen and previous leaves go with them, so a refilled menu is
    // marked afresh (a leaf no longer in the menu would otherwise keep its title chosen).
    void removeAllItems();

    // The action of every leaf: the sender (a menu item) becomes the chosen leaf.
    void _hierPopupSelected(UXObject* sender);

    // The chosen and the previously chosen leaf.
    UXMenuItem* currItem() const { return mCurrItem.get(); }
    UXMenuItem* prevItem() const { return mPrevItem.get(); }

    // The items that open the menus on the way from the item up to the top-level menu, innermost
    // first, found by titles (see above); empty for a top-level item.
    static std::vector<UXMenuItem*> itemsOnWayUp(UXMenuItem* item);

    // -1, 0 or 1 for two titles or elements: by DLSSortComparable, as strings, as numbers, or else
    // by their descriptions.
    static int compareTitles(const UXObject* a, const UXObject* b);

private:
    void installToolkitAction();
    // Steps of a choice: the chosen item becomes current, the previous one and its way up go off.
    void takeChosenItem(UXMenuItem* item);
    // Marks the current item on and its way up mixed, after the first top-level item went off.
    void markCurrentItem();
    static void setStateOnWayUp(UXMenuItem* leaf, UXControlStateValue state);

    void addSorted(UXDictionary* dictionary, UXMenu* menu);
    void addPlain(UXObject* collection, UXMenu* menu);
    UXRef<UXMenuItem> makeLeaf(UXString* title, UXObject* representedObject);

    std::string itsAction;
    UXWeak<UXObject> itsTarget;
    UXRef<UXMenuItem> mPrevItem;
    UXRef<UXMenuItem> mCurrItem;
};
