#pragma once
// UXPopUpButtonCell: the cell of a pop-up button: a menu of items, one of them selected (a
// pop-up list shows the selected item's title) or, pulling down, a command menu whose first item
// is the title. Choosing an item selects it (in a pop-up list it also gets the on state) and
// sends the item's action, or the button's when the item has none. A cell that is neither
// bezeled nor bordered draws only its title and the arrows.

#include "platform/ui/UXButtonCell.h"
#include "platform/ui/UXMenu.h"

class UXPopUpButtonCell : public UXButtonCell {
    UX_CLASS(UXPopUpButtonCell, UXButtonCell)
public:
    UXPopUpButtonCell() = default;
    ~UXPopUpButtonCell() override;

    bool initTextCell(UXString* title) override;
    using UXButtonCell::init;
    bool init(UXString* title, bool pullsDown);
    // Keys: "pullsDown", "menu" (an archived UXMenu) or "items" (archived UXMenuItems),
    // "selectedIndex", "selectedTag", "autoenablesItems", "altersStateOfSelectedItem",
    // "sendsChosenItemAsSender", plus the button cell's keys.
    bool initWithCoder(UXCoder* coder) override;
    void encodeWithCoder(UXCoder* coder) const override;

    UXMenu* menu() const { return mMenu.get(); }
    void setMenu(UXMenu* menu);
    bool pullsDown() const { return mPullsDown; }
    void setPullsDown(bool value);
    bool autoenablesItems() const { return mMenu && mMenu->autoenablesItems(); }
    void setAutoenablesItems(bool value);
    bool altersStateOfSelectedItem() const { return mAltersState; }
    void setAltersStateOfSelectedItem(bool value);
    // Whether the button's action, sent for a chosen item without an action of its own, has the
    // item as its sender even in a menu without submenus (hierarchical menus always do).
    bool sendsChosenItemAsSender() const { return mSendsChosenItem; }
    void setSendsChosenItemAsSender(bool value) { mSendsChosenItem = value; }

    // --- items ----------------------------------------------------------------------------------
    void addItemWithTitle(std::string_view title);
    void addItemsWithTitles(const std::vector<std::string>& titles);
    void insertItemWithTitle(std::string_view title, size_t index);
    void removeItemWithTitle(std::string_view title);
    void removeItemAtIndex(size_t index);
    void removeAllItems();
    size_t numberOfItems() const { return mMenu ? mMenu->numberOfItems() : 0; }
    UXMenuItem* itemAtIndex(size_t index) const;
    UXMenuItem* itemWithTitle(std::string_view title) const;
    UXMenuItem* lastItem() const;
    long indexOfItem(const UXMenuItem* item) const;
    long indexOfItemWithTag(int tag) const;
    long indexOfItemWithTitle(std::string_view title) const;
    long indexOfItemWithRepresentedObject(const UXObject* object) const;
    std::vector<std::string> itemTitles() const;

    // --- selection ------------------------------------------------------------------------------
    // Selecting null, -1, or a tag or title no item has selects nothing. selectItem takes an item
    // at any depth of the menu's submenus (indexOfSelectedItem is then -1: it counts top-level
    // items only); the tag and title lookups are of the top level.
    void selectItem(UXMenuItem* item);
    void selectItemAtIndex(long index);
    // Answers whether an item had the tag.
    bool selectItemWithTag(int tag);
    void selectItemWithTitle(std::string_view title);
    UXMenuItem* selectedItem() const;
    long indexOfSelectedItem() const;
    // The selected item's tag, -1 when nothing is selected.
    int selectedTag() const;
    UXRef<UXString> titleOfSelectedItem() const;
    // Pop-up lists show the selected item's title, pull-downs their first item's.
    UXRef<UXString> title() const override;
    void setTitle(UXString* title) override;

    // The value is the index of the selected item.
    void setObjectValue(UXObject* value) override;
    UXRef<UXString> stringValue() const override;
    void setStringValue(UXString* text) override;
    UXControlStateValue nextState() const override { return mState; }

    // Shows the menu over the control (the selected item over the cell in a pop-up list, below
    // it when pulling down); `onChoose` gets the chosen item (see UXMenu).
    bool attachPopUpWithFrame(UXRect cellFrame, UXView* controlView, UXMenu::ChoiceHandler onChoose);
    void dismissPopUp();

    // Points from the cell's left edge to its title: 8 with a bezel or border, 2 without, unless
    // set (a negative value goes back to the default). cellSize makes room for it.
    double titleInset() const;
    void setTitleInset(double inset) { mTitleInset = inset; }

    UXSize cellSize() const override;
    UXRect titleRectForBounds(UXRect bounds) const override;
    void drawBezelWithFrame(UXRect frame, UXView* controlView) override;
    void drawInteriorWithFrame(UXRect cellFrame, UXView* controlView) override;

    UXRef<UXString> description() const override;

protected:
    // The arrows at the right of the cell, which drawInteriorWithFrame draws after the title.
    void drawArrowsWithFrame(UXRect cellFrame, UXView* controlView);

private:
    void synchronizeState();
    double arrowWidth() const;

    UXRef<UXMenu> mMenu;
    UXWeak<UXMenuItem> mSelectedItem;
    bool mPullsDown = false;
    bool mAltersState = true;
    bool mSendsChosenItem = false;
    double mTitleInset = -1;
};
