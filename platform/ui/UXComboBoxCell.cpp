/*
 * Keeps a combo box's items and selected index, matches text against them, and shows them as a
 * menu built afresh at each opening. The index is -1 or a position in the items, and inserting or
 * removing items moves it along with its item. Changes of selection by choice or typing meet in
 * setSelectedIndex, which tells the delegate only when the index really changes. Opening the list
 * passes a callback to the menu; the callback tells the delegate and then the caller, and it is
 * the caller that selects the chosen item.
 */
#include "platform/ui/UXComboBoxCell.h"

#include "platform/base/UXArray.h"
#include "platform/base/UXNumber.h"
#include "platform/graphics/UXBezierPath.h"
#include "platform/graphics/UXColor.h"
#include "platform/ui/UXMenuView.h"
#include "platform/ui/UXMenuWindow.h"
#include "platform/ui/UXView.h"

#include <algorithm>
#include <cmath>

// Closes a list that is still open, so that it does not outlast its cell.
UXComboBoxCell::~UXComboBoxCell() { dismissList(); }

bool UXComboBoxCell::initTextCell(UXString* text)
{
    if (!UXTextFieldCell::initTextCell(text))
        return false;
    mSendsActionOnEndEditing = true;
    return true;
}

bool UXComboBoxCell::initWithCoder(UXCoder* coder)
{
    if (!UXTextFieldCell::initWithCoder(coder))
        return false;
    // Only an archive that lacks the key gets the combo box's default of true.
    if (!coder->containsValueForKey("sendsActionOnEndEditing"))
        mSendsActionOnEndEditing = true;
    // Items are read before "selectedIndex", which is checked against their number. A missing
    // array leaves the list empty; an object of another type fails the decoding.
    UXRef<UXObject> items = coder->decodeObjectForKey("items");
    if (auto* array = dynamic_cast<UXArray*>(items.get())) {
        for (size_t i = 0; i < array->count(); ++i)
            mItems.push_back(UXRef<UXObject>(array->objectAtIndex(i)));
    } else if (items) {
        return false; // the items are an array
    }
    // Going through the setter raises a count below 1 to 1, which popUpList relies on.
    if (coder->containsValueForKey("numberOfVisibleItems"))
        setNumberOfVisibleItems(coder->decodeInt32ForKey("numberOfVisibleItems"));
    mCompletes = coder->decodeBoolForKey("completes");
    setItemHeight(coder->decodeDoubleForKey("itemHeight"));
    if (coder->containsValueForKey("hasVerticalScroller"))
        mHasVerticalScroller = coder->decodeBoolForKey("hasVerticalScroller");
    if (coder->containsValueForKey("buttonBordered"))
        mButtonBordered = coder->decodeBoolForKey("buttonBordered");
    // The selected item's text is the value unless the archive gives one of its own.
    if (coder->containsValueForKey("selectedIndex")) {
        long index = coder->decodeInt32ForKey("selectedIndex");
        if (index >= 0 && static_cast<size_t>(index) < mItems.size()) {
            // Set directly, so the delegate hears nothing during decoding. An index out of range
            // is ignored and leaves -1.
            mSelectedIndex = index;
            if (!coder->containsValueForKey("value"))
                UXCell::setObjectValue(textOf(mItems[static_cast<size_t>(index)]));
        }
    }
    return true;
}

void UXComboBoxCell::encodeWithCoder(UXCoder* coder) const
{
    UXTextFieldCell::encodeWithCoder(coder);
    if (!coder)
        return;
    // The delegate is not written, so it has to be set again after decoding.
    coder->encodeObject(UXArray::arrayWithVector(mItems).get(), "items");
    coder->encodeInt32(static_cast<int32_t>(mSelectedIndex), "selectedIndex");
    coder->encodeInt32(static_cast<int32_t>(mNumberOfVisibleItems), "numberOfVisibleItems");
    coder->encodeBool(mCompletes, "completes");
    coder->encodeDouble(mItemHeight, "itemHeight");
    coder->encodeBool(mHasVerticalScroller, "hasVerticalScroller");
    coder->encodeBool(mButtonBordered, "buttonBordered");
}

// The text by which an item is shown, compared and put in the field. A string is returned as the
// same object, not a copy, so callers must not change it; other values give their description, and
// null gives empty text.
UXRef<UXString> UXComboBoxCell::textOf(const UXObject* value)
{
    if (!value)
        return UXStr("");
    if (auto* text = dynamic_cast<const UXString*>(value))
        return UXRef<UXString>(const_cast<UXString*>(text));
    return value->description();
}

// Null when the delegate is gone or does not implement the interface. The strong reference taken
// here ends on return, so use the pointer at once and do not store it.
UXComboBoxCellDelegate* UXComboBoxCell::cellDelegate() const
{
    return dynamic_cast<UXComboBoxCellDelegate*>(mDelegate.lock().get());
}

// --- items ---------------------------------------------------------------------------------------

void UXComboBoxCell::insertItemWithObjectValue(UXObject* value, size_t index)
{
    // Null is refused because the searches call methods on the items without checking them.
    if (!value)
        return;
    // An index past the end appends: 9 with three items becomes 3.
    index = std::min(index, mItems.size());
    mItems.insert(mItems.begin() + static_cast<long>(index), UXRef<UXObject>(value));
    // An item inserted at or before the selected one pushes it up: with 2 selected, inserting at 2
    // gives 3, while inserting at 3 leaves 2. The same item stays selected, so the delegate is not
    // told. With no selection, -1 is below any index and stays.
    if (mSelectedIndex >= static_cast<long>(index))
        ++mSelectedIndex;
}

void UXComboBoxCell::addItemWithObjectValue(UXObject* value) { insertItemWithObjectValue(value, mItems.size()); }

void UXComboBoxCell::addItemsWithObjectValues(const std::vector<UXRef<UXObject>>& values)
{
    for (const auto& value : values)
        addItemWithObjectValue(value);
}

void UXComboBoxCell::removeItemAtIndex(size_t index)
{
    if (index >= mItems.size())
        return;
    // With 3 selected, removing item 1 gives 2 and removing item 3 gives -1. Neither change is
    // reported to the delegate.
    mItems.erase(mItems.begin() + static_cast<long>(index));
    // The field keeps its text; only the selection follows the items.
    if (mSelectedIndex == static_cast<long>(index))
        mSelectedIndex = -1;
    else if (mSelectedIndex > static_cast<long>(index))
        --mSelectedIndex;
}

void UXComboBoxCell::removeItemWithObjectValue(UXObject* value)
{
    long index = indexOfItemWithObjectValue(value);
    if (index >= 0)
        removeItemAtIndex(static_cast<size_t>(index));
}

void UXComboBoxCell::removeAllItems()
{
    mItems.clear();
    mSelectedIndex = -1;
}

UXObject* UXComboBoxCell::itemObjectValueAtIndex(size_t index) const
{
    return index < mItems.size() ? mItems[index].get() : nullptr;
}

long UXComboBoxCell::indexOfItemWithObjectValue(const UXObject* value) const
{
    if (!value)
        return -1;
    // Identity is tried before isEqual; with duplicates the lowest index wins.
    for (size_t i = 0; i < mItems.size(); ++i)
        if (mItems[i].get() == value || mItems[i]->isEqual(value))
            return static_cast<long>(i);
    return -1;
}

// --- selection -----------------------------------------------------------------------------------

void UXComboBoxCell::setSelectedIndex(long index, bool tell)
{
    if (index < 0 || static_cast<size_t>(index) >= mItems.size())
        index = -1;
    if (index == mSelectedIndex)
        return;
    // Stored before the delegate is called, so the delegate reads the new index from the cell.
    mSelectedIndex = index;
    if (tell)
        if (UXComboBoxCellDelegate* d = cellDelegate())
            d->comboBoxCellSelectionDidChange(this);
}

void UXComboBoxCell::selectItemAtIndex(long index)
{
    if (index < 0 || static_cast<size_t>(index) >= mItems.size()) {
        // Selecting nothing leaves the field's text as it was.
        setSelectedIndex(-1, true);
        return;
    }
    // The text is set before the delegate hears of the selection, so it sees both in step. This
    // also runs when the index is already selected, which puts the item's text back after an edit.
    // The value stored is the item's text, not the item itself.
    UXCell::setObjectValue(textOf(mItems[static_cast<size_t>(index)]));
    setSelectedIndex(index, true);
    updateControlView();
}

void UXComboBoxCell::selectItemWithObjectValue(UXObject* value) { selectItemAtIndex(indexOfItemWithObjectValue(value)); }

void UXComboBoxCell::deselectItemAtIndex(long index)
{
    if (index >= 0 && index == mSelectedIndex)
        setSelectedIndex(-1, true);
}

UXObject* UXComboBoxCell::objectValueOfSelectedItem() const
{
    return mSelectedIndex >= 0 ? itemObjectValueAtIndex(static_cast<size_t>(mSelectedIndex)) : nullptr;
}

void UXComboBoxCell::setButtonBordered(bool value)
{
    mButtonBordered = value;
    updateControlView();
}

UXRef<UXString> UXComboBoxCell::completedString(UXString* prefix) const
{
    // An empty prefix would match the first item, whatever it is.
    if (!prefix || prefix->isEmpty())
        return {};
    // The delegate's answer goes before the items and is not compared with the prefix.
    if (UXComboBoxCellDelegate* d = cellDelegate())
        if (UXRef<UXString> answer = d->comboBoxCellCompletedString(const_cast<UXComboBoxCell*>(this), prefix))
            return answer;
    UXRef<UXString> lowered = prefix->lowercaseString();
    for (const auto& item : mItems) {
        UXRef<UXString> text = textOf(item);
        // An item equal to the prefix also ends the search: typing "ap" with the items "ap" and
        // "apple" answers "ap", which adds nothing to the field.
        if (text->length() >= prefix->length() && text->lowercaseString()->hasPrefix(lowered->view()))
            return text;
    }
    return {};
}

void UXComboBoxCell::textChanged(UXString* text)
{
    long index = -1;
    // Compares the whole text without lowering its case, unlike completedString. Null text matches
    // nothing and clears the selection.
    for (size_t i = 0; text && i < mItems.size(); ++i)
        if (textOf(mItems[i])->isEqualToString(text)) {
            index = static_cast<long>(i);
            break;
        }
    setSelectedIndex(index, true);
}

// --- the list ------------------------------------------------------------------------------------

bool UXComboBoxCell::popUpList(UXRect cellFrame, UXView* controlView, std::function<void(long index)> onChoose)
{
    // mList holds a single menu, so one that is still open is closed before another is built.
    dismissList();
    if (!controlView || mItems.empty())
        return false;
    // At most numberOfVisibleItems, the selected item among them.
    const long count = static_cast<long>(mItems.size());
    const long shown = std::min(count, mNumberOfVisibleItems);
    // Centres the selected item where it can. With 10 items, 5 shown and 4 selected, the list
    // starts at 2; with 7 selected, 7 - 2 = 5 is also the last possible start; with none selected,
    // -3 is raised to 0. Since shown never exceeds count, the upper bound is not negative.
    const long first = std::clamp(mSelectedIndex - shown / 2, 0L, count - shown);
    UXRef<UXMenu> list = UXMenu::menuWithTitle("");
    list->setAutoenablesItems(false);
    list->setFont(mFont);
    list->setMinimumWidth(cellFrame.size.width);
    for (long i = first; i < first + shown; ++i) {
        // The tag is the index among all items, not the row in the menu, so a choice needs no
        // correction for a list that starts further down.
        UXRef<UXMenuItem> item = UXMenuItem::itemWithTitle(textOf(mItems[static_cast<size_t>(i)])->view(),
                                                          static_cast<int>(i));
        item->setState(i == mSelectedIndex ? UXOnState : UXOffState);
        list->addItem(item);
    }
    // Set before the delegate is told, so listMenu already answers this menu. The local reference
    // keeps it alive if the delegate dismisses the list.
    mList = list;
    if (UXComboBoxCellDelegate* d = cellDelegate())
        d->comboBoxCellWillPopUp(this);
    // The cell owns the menu, so a strong reference in the menu's callback could keep both alive
    // for good.
    UXWeak<UXComboBoxCell> weak(this);
    bool flipped = controlView->isFlipped();
    // The list's top edge at the field's bottom edge (the menu places its first item's top at
    // the point, below the menu's padding).
    const double pad = UXMenuView::kVerticalPadding;
    // In a flipped view y grows downward: a frame from y 10 to 32 gives 32 + pad, while an
    // unflipped one gives 10 - pad.
    UXPoint below = UXMakePoint(UXMinX(cellFrame), flipped ? UXMaxY(cellFrame) + pad : UXMinY(cellFrame) - pad);
    bool shownOK = list->popUpMenuPositioningItem(nullptr, below, controlView, [weak, onChoose](UXMenuItem* chosen) {
        UXRef<UXComboBoxCell> cell = weak.lock();
        if (!cell)
            return false;
        // The delegate is told for a choice and a dismissal alike, before onChoose runs.
        if (UXComboBoxCellDelegate* d = cell->cellDelegate())
            d->comboBoxCellWillDismiss(cell);
        if (onChoose)
            onChoose(chosen ? chosen->tag() : -1);
        return false; // the list's items have no actions of their own
    });
    // Without a window or a scripted chooser there is no list to keep. A kept menu can outlast its
    // window, which is why isListShown asks for the window too.
    if (!list->menuWindow() && !UXMenu::hasScriptedChooser())
        mList = nullptr;
    return shownOK;
}

void UXComboBoxCell::dismissList()
{
    if (UXRef<UXMenu> list = mList) {
        // Cleared before cancelling, so a callback that comes back here finds no list to cancel
        // again; the local reference keeps the menu alive meanwhile.
        mList = nullptr;
        list->cancelTracking();
    }
}

// --- drawing -------------------------------------------------------------------------------------

UXRect UXComboBoxCell::buttonRectForBounds(UXRect bounds) const
{
    // A frame narrower than the button is all button: a width of 10 gives a button of 10 and
    // leaves 0 for the text, while a width of 100 leaves 82.
    double width = std::min(kButtonWidth, bounds.size.width);
    return UXMakeRect(UXMaxX(bounds) - width, bounds.origin.y, width, bounds.size.height);
}

UXRect UXComboBoxCell::titleRectForBounds(UXRect bounds) const
{
    UXRect text = bounds;
    text.size.width = std::max(0.0, bounds.size.width - buttonRectForBounds(bounds).size.width);
    return UXTextFieldCell::titleRectForBounds(text);
}

UXSize UXComboBoxCell::cellSize() const
{
    UXSize size = UXTextFieldCell::cellSize();
    size.width += kButtonWidth;
    return size;
}

void UXComboBoxCell::drawWithFrame(UXRect cellFrame, UXView* controlView)
{
    UXTextFieldCell::drawWithFrame(cellFrame, controlView);
    UXRect button = buttonRectForBounds(cellFrame);
    if (mButtonBordered) {
        // Darker while the list is open, so the control must be redrawn when it opens or closes.
        UXColor::colorWithDeviceWhite(isListShown() ? 0.75 : 0.93, 1)->setFill();
        UXBezierPath::fillRect(UXInsetRect(button, 1, 1));
        UXColor::grayColor()->setFill();
        UXBezierPath::fillRect(UXMakeRect(UXMinX(button), UXMinY(button), 1, button.size.height));
    }
    // A downward arrow, drawn the right way up whether the view is flipped or not.
    bool flipped = controlView && controlView->isFlipped();
    // With down as 1 the base lies 1.75 above the centre and the tip 3.15 below it; with -1 the
    // signs of y swap, so the tip still points down on screen.
    double cx = UXMidX(button), cy = UXMidY(button), half = 3.5, down = flipped ? 1 : -1;
    UXRef<UXBezierPath> arrow = UXBezierPath::bezierPath();
    arrow->moveToPoint(UXMakePoint(cx - half, cy - down * half / 2));
    arrow->lineToPoint(UXMakePoint(cx + half, cy - down * half / 2));
    arrow->lineToPoint(UXMakePoint(cx, cy + down * half * 0.9));
    arrow->closePath();
    (mEnabled ? UXColor::controlTextColor() : UXColor::disabledControlTextColor())->setFill();
    arrow->fill();
}

UXRef<UXString> UXComboBoxCell::description() const
{
    return UXString::stringWithFormat("<%s: %p> %zu items, selected %ld", className(), static_cast<const void*>(this),
                                      mItems.size(), mSelectedIndex);
}
