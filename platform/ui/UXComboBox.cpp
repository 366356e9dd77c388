/*
 * Joins the cell, which owns the items, the selection and the list menu, to the events and editing
 * of a text field. The item calls go straight to the cell; with no combo box cell, reads answer 0,
 * -1, null or false and item changes do nothing. A press on the button or a call to popUpList
 * opens the list, and the choice comes back through a callback that selects the item and then
 * sends the action. Typed text passes through textDidChange, which may extend it in the field
 * editor before the cell looks for a matching item.
 */
#include "platform/ui/UXComboBox.h"

#include "platform/ui/UXEvent.h"
#include "platform/ui/UXFieldEditor.h"
#include "platform/ui/UXWindow.h"

void UXComboBox::addItemWithObjectValue(UXObject* value)
{
    if (UXComboBoxCell* c = comboBoxCell())
        c->addItemWithObjectValue(value);
}
void UXComboBox::insertItemWithObjectValue(UXObject* value, size_t index)
{
    if (UXComboBoxCell* c = comboBoxCell())
        c->insertItemWithObjectValue(value, index);
}
void UXComboBox::removeItemWithObjectValue(UXObject* value)
{
    if (UXComboBoxCell* c = comboBoxCell())
        c->removeItemWithObjectValue(value);
}
void UXComboBox::removeItemAtIndex(size_t index)
{
    if (UXComboBoxCell* c = comboBoxCell())
        c->removeItemAtIndex(index);
}
void UXComboBox::removeAllItems()
{
    if (UXComboBoxCell* c = comboBoxCell())
        c->removeAllItems();
}
size_t UXComboBox::numberOfItems() const { return comboBoxCell() ? comboBoxCell()->numberOfItems() : 0; }
UXObject* UXComboBox::itemObjectValueAtIndex(size_t index) const
{
    return comboBoxCell() ? comboBoxCell()->itemObjectValueAtIndex(index) : nullptr;
}
long UXComboBox::indexOfItemWithObjectValue(const UXObject* value) const
{
    return comboBoxCell() ? comboBoxCell()->indexOfItemWithObjectValue(value) : -1;
}
void UXComboBox::selectItemAtIndex(long index)
{
    // Code selecting an item replaces a running edit's text too.
    if (isEditing())
        abortEditing();
    if (UXComboBoxCell* c = comboBoxCell())
        c->selectItemAtIndex(index);
    setNeedsDisplay(true);
}
long UXComboBox::indexOfSelectedItem() const { return comboBoxCell() ? comboBoxCell()->indexOfSelectedItem() : -1; }
UXObject* UXComboBox::objectValueOfSelectedItem() const
{
    return comboBoxCell() ? comboBoxCell()->objectValueOfSelectedItem() : nullptr;
}
long UXComboBox::numberOfVisibleItems() const { return comboBoxCell() ? comboBoxCell()->numberOfVisibleItems() : 0; }
void UXComboBox::setNumberOfVisibleItems(long count)
{
    if (UXComboBoxCell* c = comboBoxCell())
        c->setNumberOfVisibleItems(count);
}
bool UXComboBox::completes() const { return comboBoxCell() && comboBoxCell()->completes(); }
void UXComboBox::setCompletes(bool value)
{
    if (UXComboBoxCell* c = comboBoxCell())
        c->setCompletes(value);
}

void UXComboBox::popUpList()
{
    UXComboBoxCell* c = comboBoxCell();
    if (!c || !isEnabled())
        return;
    // The cell calls its delegate while opening, and the callback can send an action; either may
    // release this box, which is still used after the call.
    UXRef<UXComboBox> keep(this);
    // The callback may run after this method has returned, so it holds the box weakly and does
    // nothing once the box is gone.
    UXWeak<UXComboBox> weak(this);
    c->popUpList(bounds(), this, [weak](long index) {
        UXRef<UXComboBox> box = weak.lock();
        if (!box)
            return;
        // Redrawn for a dismissal (-1) as well, because the cell shades the button by whether the
        // list is open.
        box->setNeedsDisplay(true);
        if (index < 0 || !box->comboBoxCell())
            return;
        // The chosen text replaces what a running edit typed (that edit sends nothing).
        if (box->isEditing())
            box->abortEditing();
        // Selecting comes before sending, so the action already reads the new text and index.
        box->comboBoxCell()->selectItemAtIndex(index);
        box->sendAction();
    });
    setNeedsDisplay(true);
}

void UXComboBox::mouseDown(UXEvent* event)
{
    UXComboBoxCell* c = comboBoxCell();
    if (!event || !c) {
        UXTextField::mouseDown(event);
        return;
    }
    UXPoint point = convertPointFromView(event->locationInWindow(), nullptr);
    if (isEnabled() && UXPointInRect(point, c->buttonRectForBounds(bounds()))) {
        // A second press on the button closes the list. Presses elsewhere, or on a disabled box,
        // go to the text field.
        if (c->isListShown())
            c->dismissList();
        else
            popUpList();
        return;
    }
    UXTextField::mouseDown(event);
}

bool UXComboBox::textShouldBeginEditing(UXFieldEditor* editor)
{
    mLastLength = 0;
    return UXTextField::textShouldBeginEditing(editor);
}

void UXComboBox::textDidChange(UXFieldEditor* editor)
{
    UXRef<UXComboBox> keep(this);
    UXComboBoxCell* c = comboBoxCell();
    if (editor && c) {
        UXRef<UXString> text = editor->string();
        const size_t length = text->length();
        const UXRange selection = editor->selectedRange();
        // Typing at the end of the text completes it; deleting does not.
        if (c->completes() && length > mLastLength && selection.length == 0 && selection.location == length) {
            UXRef<UXString> completed = c->completedString(text);
            if (completed && completed->length() > length) {
                // Only the missing tail is added, so the typed letters keep their case: "ap" with
                // the item "Apple" becomes "apple", with range (2, 3) selected.
                editor->setString(UXStr(text->UTF8String() + completed->substringFromIndex(length)->UTF8String()).get());
                editor->setSelectedRange(UXMakeRange(length, completed->length() - length));
                text = editor->string();
            }
        }
        // Stores the typed length, not the completed one. After "ap" became "apple" this is 2:
        // deleting the selected tail gives length 2 and no new completion, while typing "p" gives
        // 3 and completes again.
        mLastLength = length;
        c->textChanged(text);
    }
    UXTextField::textDidChange(editor);
}

void UXComboBox::viewWillMoveToWindow(UXWindow* newWindow)
{
    // A move within the same window leaves the list open.
    if (newWindow != window())
        if (UXComboBoxCell* c = comboBoxCell())
            c->dismissList();
    UXTextField::viewWillMoveToWindow(newWindow);
}
