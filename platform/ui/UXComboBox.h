#pragma once
// UXComboBox: an editable text field with a pull-down list of items (see UXComboBoxCell). A
// press on the button at the right opens the list below the field; choosing an item puts its
// text in the field, selects it and sends the action. Typing edits as in any text field, with
// completion when the cell completes; ending the edit sends the action. Keys and items are
// passed to the cell.

#include "platform/ui/UXComboBoxCell.h"
#include "platform/ui/UXTextField.h"

class UXComboBox : public UXTextField {
    UX_CLASS(UXComboBox, UXTextField)
public:
    UXComboBox() = default;

    UXCellClass cellClass() const override { return UXCellClass::of<UXComboBoxCell>(); }
    UXComboBoxCell* comboBoxCell() const { return dynamic_cast<UXComboBoxCell*>(cell()); }

    void addItemWithObjectValue(UXObject* value);
    void addItemWithObjectValue(std::string_view text) { addItemWithObjectValue(UXStr(text).get()); }
    void insertItemWithObjectValue(UXObject* value, size_t index);
    void removeItemWithObjectValue(UXObject* value);
    void removeItemAtIndex(size_t index);
    void removeAllItems();
    size_t numberOfItems() const;
    UXObject* itemObjectValueAtIndex(size_t index) const;
    long indexOfItemWithObjectValue(const UXObject* value) const;
    void selectItemAtIndex(long index);
    long indexOfSelectedItem() const;
    UXObject* objectValueOfSelectedItem() const;
    long numberOfVisibleItems() const;
    void setNumberOfVisibleItems(long count);
    bool completes() const;
    void setCompletes(bool value);

    // Opens the list as a press on the button would.
    void popUpList();

    void mouseDown(UXEvent* event) override;
    bool textShouldBeginEditing(UXFieldEditor* editor) override;
    void textDidChange(UXFieldEditor* editor) override;
    void viewWillMoveToWindow(UXWindow* newWindow) override;

private:
    // The length of the text after the last change, to tell typing from deleting.
    size_t mLastLength = 0;
};
