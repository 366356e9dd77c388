/*
 * Keeps a menu and a weak reference to its selected item, and measures and draws the closed button
 * from them. Selecting by index, tag or title ends in selectItem, which updates the item states,
 * the object value and the view in that order. selectedItem checks on each read that the item is
 * still in the menu, so changes made directly to the menu cannot leave a stale selection.
 * Pull-down mode alters much of this: the title is item 0, nothing is selected automatically, no
 * states are set and the menu opens below the cell.
 */
#include "platform/ui/UXPopUpButtonCell.h"

#include "platform/base/UXArray.h"
#include "platform/base/UXNumber.h"
#include "platform/graphics/UXBezierPath.h"
#include "platform/ui/UXMenuWindow.h"
#include "platform/ui/UXView.h"

#include <algorithm>
#include <functional>
#include <cmath>

UXPopUpButtonCell::~UXPopUpButtonCell()
{
    // The menu is reference-counted and may outlive the cell, so an open one is closed here.
    if (mMenu)
        mMenu->cancelTracking();
}

bool UXPopUpButtonCell::initTextCell(UXString* title) { return init(title, false); }

bool UXPopUpButtonCell::init(UXString* title, bool pullsDown)
{
    // The base gets no title, because this cell keeps its title as a menu item, and the menu does
    // not exist yet.
    if (!UXButtonCell::initTextCell(nullptr))
        return false;
    mAlignment = UXTextAlignmentLeft;
    mPullsDown = pullsDown;
    // The mode and the menu must both be in place before the title is added: inserting uses the
    // menu directly, and in a pop-up list it also selects the first item.
    mMenu = UXMenu::menuWithTitle("");
    if (title && !title->isEmpty())
        addItemWithTitle(title->view());
    return true;
}

// Restores the mode first, then the menu and its items, then the flags and last the selection,
// since selecting reads all of the others.
bool UXPopUpButtonCell::initWithCoder(UXCoder* coder)
{
    if (!UXButtonCell::initWithCoder(coder))
        return false;
    if (!coder->containsValueForKey("alignment"))
        mAlignment = UXTextAlignmentLeft;
    mPullsDown = coder->decodeBoolForKey("pullsDown");
    UXRef<UXObject> menu = coder->decodeObjectForKey("menu");
    // A missing menu becomes an empty one, but an object of another class under the key fails the
    // whole load.
    if (auto* m = dynamic_cast<UXMenu*>(menu.get()))
        mMenu = m;
    else if (menu)
        return false;
    else
        mMenu = UXMenu::menuWithTitle("");
    UXRef<UXObject> items = coder->decodeObjectForKey("items");
    // These items are appended to whatever the archived menu already holds.
    if (auto* array = dynamic_cast<UXArray*>(items.get())) {
        for (size_t i = 0; i < array->count(); ++i) {
            auto* item = array->objectAtIndexAs<UXMenuItem>(i);
            if (!item || !mMenu->addItem(item))
                return false; // only menu items, each in one menu
        }
    } else if (items) {
        return false;
    }
    // Read only when present, so an archived menu otherwise keeps its own setting.
    if (coder->containsValueForKey("autoenablesItems"))
        mMenu->setAutoenablesItems(coder->decodeBoolForKey("autoenablesItems"));
    if (coder->containsValueForKey("altersStateOfSelectedItem"))
        mAltersState = coder->decodeBoolForKey("altersStateOfSelectedItem");
    mSendsChosenItem = coder->decodeBoolForKey("sendsChosenItemAsSender");
    // The tag wins over the index, with no fallback: if no item has tag 7, nothing is selected
    // even when selectedIndex is 2. With neither key, a pop-up list takes item 0 and a pull-down
    // nothing.
    if (coder->containsValueForKey("selectedTag"))
        selectItemWithTag(coder->decodeInt32ForKey("selectedTag"));
    else if (coder->containsValueForKey("selectedIndex"))
        selectItemAtIndex(coder->decodeInt32ForKey("selectedIndex"));
    else if (!mPullsDown && numberOfItems() > 0)
        selectItemAtIndex(0);
    return true;
}

void UXPopUpButtonCell::encodeWithCoder(UXCoder* coder) const
{
    UXButtonCell::encodeWithCoder(coder);
    if (!coder)
        return;
    coder->encodeBool(mPullsDown, "pullsDown");
    coder->encodeBool(mAltersState, "altersStateOfSelectedItem");
    coder->encodeBool(mSendsChosenItem, "sendsChosenItemAsSender");
    if (mMenu)
        coder->encodeObject(mMenu, "menu");
    // Written even when it is -1, so a pop-up list with nothing selected loads that way instead of
    // taking item 0. An item inside a submenu is also written as -1.
    coder->encodeInt32(static_cast<int32_t>(indexOfSelectedItem()), "selectedIndex");
}

void UXPopUpButtonCell::setMenu(UXMenu* menu)
{
    // The old menu is closed while the cell still refers to it. A null argument installs an empty
    // menu, so code that adds items always has one to work on.
    if (mMenu)
        mMenu->cancelTracking();
    mMenu = menu ? UXRef<UXMenu>(menu) : UXMenu::menuWithTitle("");
    mSelectedItem = nullptr;
    if (!mPullsDown && numberOfItems() > 0)
        selectItemAtIndex(0);
    synchronizeState();
}

void UXPopUpButtonCell::setPullsDown(bool value)
{
    // The selection and the item states stay as they are when the mode changes.
    mPullsDown = value;
    updateControlView();
}

void UXPopUpButtonCell::setAutoenablesItems(bool value)
{
    if (mMenu)
        mMenu->setAutoenablesItems(value);
}

void UXPopUpButtonCell::setAltersStateOfSelectedItem(bool value)
{
    mAltersState = value;
    // Turning this on marks the items at once; turning it off leaves the present marks, as
    // synchronizeState then returns early.
    synchronizeState();
}

// --- items ---------------------------------------------------------------------------------------

void UXPopUpButtonCell::insertItemWithTitle(std::string_view title, size_t index)
{
    // A pop-up's titles are unique: an item with the title moves to the new place.
    if (long existing = indexOfItemWithTitle(title); existing >= 0) {
        // The reference keeps the item alive between its removal and its return. The weak
        // selection survives the move for the same reason.
        UXRef<UXMenuItem> item = itemAtIndex(static_cast<size_t>(existing));
        mMenu->removeItem(item);
        // The count is taken after the removal. Adding A again to A, B, C asks for index 3, which
        // is cut to 2 and gives B, C, A.
        mMenu->insertItem(item, std::min(index, numberOfItems()));
    } else {
        mMenu->insertItemWithTitle(title, {}, {}, index);
    }
    // The first item put in a pop-up list becomes selected. The same happens on an insert after
    // the selection was cleared on purpose.
    if (!mPullsDown && !selectedItem())
        selectItemAtIndex(0);
    updateControlView();
}

void UXPopUpButtonCell::addItemWithTitle(std::string_view title) { insertItemWithTitle(title, numberOfItems()); }

void UXPopUpButtonCell::addItemsWithTitles(const std::vector<std::string>& titles)
{
    // A repeated title moves instead of doubling: A, B, A ends as B, A.
    for (const auto& title : titles)
        addItemWithTitle(title);
}

void UXPopUpButtonCell::removeItemWithTitle(std::string_view title)
{
    long index = indexOfItemWithTitle(title);
    if (index >= 0)
        removeItemAtIndex(static_cast<size_t>(index));
}

void UXPopUpButtonCell::removeItemAtIndex(size_t index)
{
    if (!mMenu || index >= numberOfItems())
        return;
    // Must be read before the removal; afterwards selectedItem no longer finds the item in the
    // menu and answers null.
    bool wasSelected = itemAtIndex(index) == selectedItem();
    mMenu->removeItemAtIndex(index);
    if (wasSelected) {
        mSelectedItem = nullptr;
        // A pop-up list falls back to its first item, not to a neighbour: removing a selected C
        // from A, B, C selects A.
        if (!mPullsDown && numberOfItems() > 0)
            selectItemAtIndex(0);
    }
    updateControlView();
}

void UXPopUpButtonCell::removeAllItems()
{
    if (mMenu)
        mMenu->removeAllItems();
    mSelectedItem = nullptr;
    updateControlView();
}

UXMenuItem* UXPopUpButtonCell::itemAtIndex(size_t index) const { return mMenu ? mMenu->itemAtIndex(index) : nullptr; }
UXMenuItem* UXPopUpButtonCell::itemWithTitle(std::string_view title) const
{
    return mMenu ? mMenu->itemWithTitle(title) : nullptr;
}
UXMenuItem* UXPopUpButtonCell::lastItem() const
{
    // The count is unsigned, so without the check an empty menu would ask for a huge index.
    return numberOfItems() ? itemAtIndex(numberOfItems() - 1) : nullptr;
}
long UXPopUpButtonCell::indexOfItem(const UXMenuItem* item) const { return mMenu ? mMenu->indexOfItem(item) : -1; }
long UXPopUpButtonCell::indexOfItemWithTag(int tag) const { return mMenu ? mMenu->indexOfItemWithTag(tag) : -1; }
long UXPopUpButtonCell::indexOfItemWithTitle(std::string_view title) const
{
    return mMenu ? mMenu->indexOfItemWithTitle(title) : -1;
}
long UXPopUpButtonCell::indexOfItemWithRepresentedObject(const UXObject* object) const
{
    return mMenu ? mMenu->indexOfItemWithRepresentedObject(object) : -1;
}

std::vector<std::string> UXPopUpButtonCell::itemTitles() const
{
    std::vector<std::string> titles;
    // Includes separators and hidden items, so positions here match item indexes. Submenu items
    // are left out.
    if (mMenu)
        for (const auto& item : mMenu->itemArray())
            titles.push_back(item->title()->UTF8String());
    return titles;
}

// --- selection -----------------------------------------------------------------------------------

void UXPopUpButtonCell::synchronizeState()
{
    if (!mMenu || mPullsDown || !mAltersState)
        return;
    // The selected item is on, every other item off, at every depth; items that open submenus
    // keep the state they were given (an editor may mark the selected item's ancestors).
    UXMenuItem* selected = selectedItem();
    // A std::function, because the lambda has to call itself by name for submenus.
    std::function<void(UXMenu*)> walk = [&](UXMenu* menu) {
        for (const auto& item : menu->itemArray()) {
            if (item->hasSubmenu())
                walk(item->submenu());
            else
                item->setState(item.get() == selected ? UXOnState : UXOffState);
        }
    };
    walk(mMenu);
}

void UXPopUpButtonCell::selectItem(UXMenuItem* item)
{
    // Any item of the menu's tree can be selected; the closed button then shows its title.
    if (item && (!mMenu || !mMenu->containsItem(item)))
        item = nullptr;
    // Stored first, since both synchronizeState and indexOfSelectedItem read it back. An item from
    // another menu has become null above and clears the selection.
    mSelectedItem = item;
    synchronizeState();
    mObjectValue = UXNumber::numberWithLongLong(indexOfSelectedItem());
    updateControlView();
}

void UXPopUpButtonCell::selectItemAtIndex(long index)
{
    // The sign is tested before the cast, which would turn -1 into a huge index.
    selectItem(index >= 0 ? itemAtIndex(static_cast<size_t>(index)) : nullptr);
}

bool UXPopUpButtonCell::selectItemWithTag(int tag)
{
    long index = indexOfItemWithTag(tag);
    // A tag no item has clears the current selection rather than keeping it; the result tells the
    // caller which happened.
    selectItemAtIndex(index);
    return index >= 0;
}

void UXPopUpButtonCell::selectItemWithTitle(std::string_view title) { selectItemAtIndex(indexOfItemWithTitle(title)); }

UXMenuItem* UXPopUpButtonCell::selectedItem() const
{
    UXRef<UXMenuItem> item = mSelectedItem.lock();
    // Being alive is not enough: an item removed from the menu but held elsewhere counts as not
    // selected.
    return item && mMenu && mMenu->containsItem(item) ? item.get() : nullptr;
}

long UXPopUpButtonCell::indexOfSelectedItem() const { return indexOfItem(selectedItem()); }

int UXPopUpButtonCell::selectedTag() const
{
    UXMenuItem* item = selectedItem();
    return item ? item->tag() : -1;
}

UXRef<UXString> UXPopUpButtonCell::titleOfSelectedItem() const
{
    UXMenuItem* item = selectedItem();
    return item ? UXRef<UXString>(item->title()) : UXStr("");
}

UXRef<UXString> UXPopUpButtonCell::title() const
{
    // The selection plays no part here: a pull-down whose first item is Actions keeps that title
    // after another item is selected.
    if (mPullsDown) {
        UXMenuItem* first = itemAtIndex(0);
        return first ? UXRef<UXString>(first->title()) : UXStr("");
    }
    return titleOfSelectedItem();
}

void UXPopUpButtonCell::setTitle(UXString* title)
{
    // Pull-downs retitle their first item; pop-up lists select (or add) the item of that title.
    if (!title)
        return;
    if (mPullsDown) {
        if (UXMenuItem* first = itemAtIndex(0))
            first->setTitle(title);
        else
            addItemWithTitle(title->view());
    } else {
        // Looks first so that an existing item keeps its place; adding it again would move it to
        // the end.
        if (indexOfItemWithTitle(title->view()) < 0)
            addItemWithTitle(title->view());
        selectItemWithTitle(title->view());
    }
    updateControlView();
}

void UXPopUpButtonCell::setObjectValue(UXObject* value)
{
    auto* number = dynamic_cast<UXNumber*>(value);
    auto* text = dynamic_cast<UXString*>(value);
    // A number or a numeric string is an index, so 2 or "2" selects the third item. Null or an
    // object of another class gives -1 and selects nothing.
    selectItemAtIndex(number ? static_cast<long>(number->longLongValue()) : text ? text->intValue() : -1);
}

UXRef<UXString> UXPopUpButtonCell::stringValue() const
{
    // Gives the index, not the title: "2" for the third item and "-1" for none, which
    // setStringValue can take back.
    return UXString::stringWithFormat("%ld", indexOfSelectedItem());
}

void UXPopUpButtonCell::setStringValue(UXString* text) { setObjectValue(text); }

// --- showing -------------------------------------------------------------------------------------

bool UXPopUpButtonCell::attachPopUpWithFrame(UXRect cellFrame, UXView* controlView, UXMenu::ChoiceHandler onChoose)
{
    if (!mMenu || !controlView)
        return false;
    // The menu shows its items in the cell's font (a mini pop-up has a mini menu).
    mMenu->setFont(mFont);
    // Keeps the open menu from being narrower than the button.
    mMenu->setMinimumWidth(cellFrame.size.width);
    bool flipped = controlView->isFlipped();
    // Top and bottom are meant as seen on screen. For a cell at y 10 with height 20, a flipped
    // view gives top 10 and bottom 30, an unflipped one top 30 and bottom 10.
    double top = flipped ? UXMinY(cellFrame) : UXMaxY(cellFrame);
    double bottom = flipped ? UXMaxY(cellFrame) : UXMinY(cellFrame);
    if (mPullsDown) {
        // Below the cell; the first item (the title) is not shown as a choice.
        return mMenu->popUpMenuPositioningItem(nullptr, UXMakePoint(UXMinX(cellFrame), bottom), controlView,
                                               std::move(onChoose));
    }
    // A nested selection opens the menu over the top-level item it lies under.
    UXMenuItem* selected = selectedItem();
    // Climbs one menu per turn until the item is in the cell's own menu. With Bold under Font
    // under Format, it goes from Bold to Font to Format and stops. If a link is missing, the menu
    // opens with no item to position.
    while (selected && indexOfItem(selected) < 0 && selected->menu() && selected->menu()->supermenu()) {
        UXMenu* holder = selected->menu();
        long index = holder->supermenu()->indexOfItemWithSubmenu(holder);
        selected = index >= 0 ? holder->supermenu()->itemAtIndex(static_cast<size_t>(index)) : nullptr;
    }
    // Moves the point 2 down on screen in either system: a top of 10 becomes 12 when flipped, and
    // 30 becomes 28 when not.
    return mMenu->popUpMenuPositioningItem(selected, UXMakePoint(UXMinX(cellFrame), top - (flipped ? -2 : 2)),
                                           controlView, std::move(onChoose));
}

void UXPopUpButtonCell::dismissPopUp()
{
    if (mMenu)
        mMenu->cancelTracking();
}

// --- drawing -------------------------------------------------------------------------------------

double UXPopUpButtonCell::arrowWidth() const { return mControlSize == UXControlSizeMini ? 12 : 16; }

UXSize UXPopUpButtonCell::cellSize() const
{
    // Measures the widest visible title rather than the selected one, so the size does not change
    // with the choice.
    double width = 0;
    UXRef<UXDictionary> attributes = UXAttributedString::attributesWithFont(mFont);
    if (mMenu)
        for (const auto& item : mMenu->itemArray())
            if (!item->isSeparatorItem() && !item->isHidden())
                width = std::max(width, UXAttributedString::attributedStringWithString(item->title(), attributes)->size().width);
    double height = mFont ? std::ceil(mFont->lineHeight()) : 16;
    bool bezel = mBordered || mBezeled;
    // With a bezel, regular arrows, the default inset, a widest title of 41.3 and a line height of
    // 14.2, this gives 42 + 16 + 8 + 10 = 76 by 15 + 6 = 21.
    return {std::ceil(width) + arrowWidth() + titleInset() + (bezel ? 10 : 4), height + (bezel ? 6 : 2)};
}

double UXPopUpButtonCell::titleInset() const
{
    // Zero is a real inset, flush with the edge. Negative and non-finite values fall through to
    // the default, so they never reach the layout.
    if (mTitleInset >= 0 && std::isfinite(mTitleInset))
        return mTitleInset;
    return mBordered || mBezeled ? 8 : 2;
}

UXRect UXPopUpButtonCell::titleRectForBounds(UXRect bounds) const
{
    bool bezel = mBordered || mBezeled;
    const double inset = titleInset();
    // Mirrors the sums in cellSize: a bezeled cell 76 wide leaves 76 - 16 - 8 - 2 = 50 for a title
    // of 42. A cell too narrow for the arrows gets width 0, not a negative one.
    UXRect inner = UXMakeRect(bounds.origin.x + inset, bounds.origin.y,
                              std::max(0.0, bounds.size.width - arrowWidth() - inset - (bezel ? 2 : 1)), bounds.size.height);
    double height = mFont ? std::ceil(mFont->lineHeight()) : inner.size.height;
    // Centres one line in a taller cell, rounding down to a whole offset: a line of 15 in a height
    // of 30 moves by 7. A shorter cell keeps its full height.
    if (height < inner.size.height) {
        inner.origin.y += std::floor((inner.size.height - height) / 2);
        inner.size.height = height;
    }
    return inner;
}

void UXPopUpButtonCell::drawBezelWithFrame(UXRect frame, UXView* controlView)
{
    if (!mBordered && !mBezeled)
        return;
    // A stroke is centred on its path, so the half-point inset keeps a one-point outline inside
    // the frame.
    UXRect box = UXInsetRect(frame, 0.5, 0.5);
    UXRef<UXBezierPath> shape = UXBezierPath::bezierPathWithRoundedRect(box, 3, 3);
    (mHighlighted ? UXColor::colorWithDeviceWhite(0.75, 1) : UXColor::colorWithDeviceWhite(0.96, 1))->setFill();
    shape->fill();
    (mEnabled ? UXColor::grayColor() : UXColor::lightGrayColor())->setStroke();
    shape->stroke();
}

void UXPopUpButtonCell::drawInteriorWithFrame(UXRect cellFrame, UXView* controlView)
{
    UXRef<UXAttributedString> text = attributedText(title());
    text->drawInRect(titleRectForBounds(cellFrame));
    drawArrowsWithFrame(cellFrame, controlView);
}

void UXPopUpButtonCell::drawArrowsWithFrame(UXRect cellFrame, UXView* controlView)
{
    // Arrows at the right: up and down for a pop-up list, down for a pull-down.
    double w = arrowWidth();
    // The centre of the arrow column. For a bezeled cell from 0 to 100 with regular arrows it is
    // 100 - 8 - 3 = 89, and the arrows span 85.5 to 92.5.
    double cx = UXMaxX(cellFrame) - w / 2 - ((mBordered || mBezeled) ? 3 : 1);
    double cy = UXMidY(cellFrame);
    double half = mControlSize == UXControlSizeMini ? 2.5 : 3.5;
    bool flipped = controlView && controlView->isFlipped();
    double up = flipped ? -1 : 1; // the visual up direction in the view's coordinates
    effectiveTextColor()->setFill();
    UXRef<UXBezierPath> arrows = UXBezierPath::bezierPath();
    // The upper arrow has its base 1.5 above the middle and its tip 5 above at regular size. The
    // lower one mirrors it, leaving a gap of 3 between them.
    if (!mPullsDown) {
        arrows->moveToPoint(UXMakePoint(cx - half, cy + up * 1.5));
        arrows->lineToPoint(UXMakePoint(cx + half, cy + up * 1.5));
        arrows->lineToPoint(UXMakePoint(cx, cy + up * (1.5 + half)));
        arrows->closePath();
    }
    // A pull-down's single arrow is shifted by half / 2 to centre it: its base is 1.75 above the
    // middle and its tip 1.75 below.
    double dy = mPullsDown ? 0 : -1.5;
    arrows->moveToPoint(UXMakePoint(cx - half, cy + up * (dy + (mPullsDown ? half / 2 : 0))));
    arrows->lineToPoint(UXMakePoint(cx + half, cy + up * (dy + (mPullsDown ? half / 2 : 0))));
    arrows->lineToPoint(UXMakePoint(cx, cy + up * (dy - half + (mPullsDown ? half / 2 : 0))));
    arrows->closePath();
    arrows->fill();
}

UXRef<UXString> UXPopUpButtonCell::description() const
{
    // The temporaries behind c_str live until the whole call has finished, so the pointer is valid
    // while the text is formatted.
    return UXString::stringWithFormat("<%s: %p> %zu items, selected \"%s\"", className(), static_cast<const void*>(this),
                                      numberOfItems(), titleOfSelectedItem()->UTF8String().c_str());
}
