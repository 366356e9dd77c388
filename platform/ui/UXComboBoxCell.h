#pragma once
// UXComboBoxCell: the cell of a combo box: an editable text field with a button at its right
// that pulls down a list of items (plain values shown by their text). Choosing an item puts its
// text in the field and selects it; typing selects the item whose text equals the field's, else
// none. With completion on, typing completes the text to the first item that starts with it
// (ignoring case), the completed part selected so the next key replaces it.
//
// The list opens as a menu below the field, at most numberOfVisibleItems items at a time: a
// longer list shows that many around the selected item. Ending editing sends the action (on by
// default: sendsActionOnEndEditing), as choosing an item does.

#include "platform/base/UXWeak.h"
#include "platform/ui/UXComboBoxCellDelegate.h"
#include "platform/ui/UXMenu.h"
#include "platform/ui/UXTextFieldCell.h"

#include <vector>

class UXComboBoxCell : public UXTextFieldCell {
    UX_CLASS(UXComboBoxCell, UXTextFieldCell)
public:
    UXComboBoxCell() = default;
    ~UXComboBoxCell() override;

    static constexpr double kButtonWidth = 18;

    bool initTextCell(UXString* text) override;
    // Keys: "items" (an array of plain values), "selectedIndex" (-1: none), "numberOfVisibleItems"
    // (default 5), "completes", "itemHeight" (0: the font's), "hasVerticalScroller" (default
    // true), "buttonBordered" (default true), plus the text field cell's keys.
    bool initWithCoder(UXCoder* coder) override;
    void encodeWithCoder(UXCoder* coder) const override;

    // --- items ----------------------------------------------------------------------------------
    const std::vector<UXRef<UXObject>>& objectValues() const { return mItems; }
    size_t numberOfItems() const { return mItems.size(); }
    void addItemWithObjectValue(UXObject* value);
    void addItemsWithObjectValues(const std::vector<UXRef<UXObject>>& values);
    void insertItemWithObjectValue(UXObject* value, size_t index);
    // Removes the first item equal to the value.
    void removeItemWithObjectValue(UXObject* value);
    void removeItemAtIndex(size_t index);
    void removeAllItems();
    UXObject* itemObjectValueAtIndex(size_t index) const;
    // The first item equal to the value, or -1.
    long indexOfItemWithObjectValue(const UXObject* value) const;

    // --- selection ------------------------------------------------------------------------------
    // Selecting an index shows that item's text; -1 or an index out of range selects nothing.
    void selectItemAtIndex(long index);
    void selectItemWithObjectValue(UXObject* value);
    void deselectItemAtIndex(long index);
    long indexOfSelectedItem() const { return mSelectedIndex; }
    UXObject* objectValueOfSelectedItem() const;

    long numberOfVisibleItems() const { return mNumberOfVisibleItems; }
    void setNumberOfVisibleItems(long count) { mNumberOfVisibleItems = count < 1 ? 1 : count; }
    bool completes() const { return mCompletes; }
    void setCompletes(bool value) { mCompletes = value; }
    double itemHeight() const { return mItemHeight; }
    void setItemHeight(double height) { mItemHeight = height > 0 ? height : 0; }
    bool hasVerticalScroller() const { return mHasVerticalScroller; }
    void setHasVerticalScroller(bool value) { mHasVerticalScroller = value; }
    bool isButtonBordered() const { return mButtonBordered; }
    void setButtonBordered(bool value);

    UXObject* delegate() const { return mDelegate.lock().get(); }
    void setDelegate(UXObject* delegate) { mDelegate = delegate; }

    // The first item whose text starts with the prefix (ignoring case), or the delegate's
    // answer; null when none does.
    UXRef<UXString> completedString(UXString* prefix) const;
    // The typed text changed: selects the item with that text (or none) and tells the delegate.
    void textChanged(UXString* text);

    // --- the list -------------------------------------------------------------------------------
    // The list's menu while it is shown (rebuilt each time from the items).
    UXMenu* listMenu() const { return mList.get(); }
    // Shows the list below the cell's frame in the control view; `onChoose` runs with the chosen
    // index (-1: dismissed). Answers false when nothing could be shown.
    bool popUpList(UXRect cellFrame, UXView* controlView, std::function<void(long index)> onChoose);
    void dismissList();
    bool isListShown() const { return mList && mList->menuWindow(); }

    UXRect buttonRectForBounds(UXRect bounds) const;
    UXRect titleRectForBounds(UXRect bounds) const override;
    UXSize cellSize() const override;
    void drawWithFrame(UXRect cellFrame, UXView* controlView) override;

    UXRef<UXString> description() const override;

private:
    static UXRef<UXString> textOf(const UXObject* value);
    void setSelectedIndex(long index, bool tell);
    UXComboBoxCellDelegate* cellDelegate() const;

    std::vector<UXRef<UXObject>> mItems;
    long mSelectedIndex = -1;
    long mNumberOfVisibleItems = 5;
    bool mCompletes = false;
    double mItemHeight = 0;
    bool mHasVerticalScroller = true;
    bool mButtonBordered = true;
    UXWeak<UXObject> mDelegate;
    UXRef<UXMenu> mList;
};
