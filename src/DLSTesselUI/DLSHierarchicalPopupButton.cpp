/*
 * Fills a pop-up button with a tree of menu items and keeps track of the chosen leaf. Filling
 * walks the collection recursively, giving leaves this button as target and folders a submenu
 * titled like the folder's item; the walk back up from a leaf relies on that equality of titles. A
 * click arrives in _hierPopupSelected, which records the leaf, moves the marks and then sends the
 * owner's action; selectItemWithTitle takes the same steps without sending. The chosen and
 * previous leaves are shared state: takeChosenItem must clear the old marks before markCurrentItem
 * sets the new ones.
 */
#include "src/DLSTesselUI/DLSHierarchicalPopupButton.h"

#include "platform/base/UXArray.h"
#include "platform/base/UXDictionary.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXNumber.h"
#include "platform/ui/UXMenu.h"
#include "src/DLSTesselUI/DLSSortComparable.h"
#include "src/DLSTesselUI/SoundFontItem.h"

#include <algorithm>
#include <vector>

namespace {

// A key or element as an item title: itself when it is a string, its description otherwise.
UXRef<UXString> titleOf(UXObject* object)
{
    // A string is returned as the same object, not a copy. A null object gives an empty title, so
    // callers need no null check.
    if (auto* text = dynamic_cast<UXString*>(object))
        return UXRef<UXString>(text);
    return object ? object->description() : UXStr("");
}

// Sorts borrowed pointers, so the collection they came from must outlive the result. Elements that
// compare equal keep the order in which the collection listed them.
std::vector<UXObject*> sortedObjects(std::vector<UXObject*> objects)
{
    std::stable_sort(objects.begin(), objects.end(), [](UXObject* a, UXObject* b) {
        return DLSHierarchicalPopupButton::compareTitles(a, b) < 0;
    });
    return objects;
}

} // namespace

// --- initialisation ------------------------------------------------------------------------------

bool DLSHierarchicalPopupButton::init()
{
    if (!UXPopUpButton::init())
        return false;
    // Comes after the toolkit's initialisation because pbInit reads the state of the cell already
    // in place.
    pbInit();
    return true;
}

bool DLSHierarchicalPopupButton::initWithFrame(UXRect frame)
{
    if (!UXPopUpButton::initWithFrame(frame))
        return false;
    installToolkitAction();
    return true;
}

bool DLSHierarchicalPopupButton::initWithCoder(UXCoder* coder)
{
    if (!UXPopUpButton::initWithCoder(coder))
        return false;
    installToolkitAction();
    return true;
}

// Can run again on a button in use. If the new cell cannot be made, the old one stays untouched.
// Menu, selection, pull-down mode, enabled state and border settings are carried over; other
// settings, such as the font, come from the new cell.
void DLSHierarchicalPopupButton::pbInit()
{
    UXRef<DLSPopupCell> cell = UX::make<DLSPopupCell>();
    if (!cell)
        return;
    if (UXPopUpButtonCell* old = popUpCell()) {
        // Held by reference so that both outlive the replacement of the old cell. The menu is
        // handed over before the selection, which is one of its items.
        UXRef<UXMenu> menu(old->menu());
        UXRef<UXMenuItem> selected(old->selectedItem());
        cell->setMenu(menu);
        cell->selectItem(selected);
        cell->setPullsDown(old->pullsDown());
        cell->setEnabled(old->isEnabled());
        cell->setBordered(old->isBordered());
        cell->setBezeled(old->isBezeled());
    }
    setCell(cell);
    // Needed after setCell: the flag that makes the chosen item the sender is set on the cell, so
    // a new cell has to be given it again.
    installToolkitAction();
}

void DLSHierarchicalPopupButton::installToolkitAction()
{
    // The qualified calls reach the toolkit's own setters. The overrides in this class would store
    // the values as the owner's action and target, and clicks would no longer be routed through
    // _hierPopupSelected.
    UXControl::setActionName(kHierPopupSelectedAction);
    UXControl::setTarget(this);
    // A choice in a menu without submenus names its item too, as in a tree.
    if (popUpCell())
        popUpCell()->setSendsChosenItemAsSender(true);
}

// --- the owner's target and action ---------------------------------------------------------------

void DLSHierarchicalPopupButton::setActionName(std::string_view action) { itsAction = action; }
// Held weakly: the button does not keep its target alive, and target() gives null once the target
// is gone.
void DLSHierarchicalPopupButton::setTarget(UXObject* target) { itsTarget = target; }
UXObject* DLSHierarchicalPopupButton::target() const { return itsTarget.lock().get(); }

// --- filling -------------------------------------------------------------------------------------

int DLSHierarchicalPopupButton::compareTitles(const UXObject* a, const UXObject* b)
{
    // The first rule that fits both operands decides. A string against a number fits neither the
    // string nor the number rule, so that pair is compared by descriptions; null counts as an
    // empty description.
    if (const auto* comparable = dynamic_cast<const DLSSortComparable*>(a); comparable && dynamic_cast<const DLSSortComparable*>(b))
        return comparable->compare(b);
    const auto* textA = dynamic_cast<const UXString*>(a);
    const auto* textB = dynamic_cast<const UXString*>(b);
    if (textA && textB)
        return textA->compare(textB);
    const auto* numberA = dynamic_cast<const UXNumber*>(a);
    const auto* numberB = dynamic_cast<const UXNumber*>(b);
    if (numberA && numberB)
        return numberA->compare(numberB);
    UXRef<UXString> da = a ? a->description() : UXStr("");
    UXRef<UXString> db = b ? b->description() : UXStr("");
    return da->compare(db);
}

// The leaf carries the action itself, with the button as target, so a choice deep in a submenu
// reaches _hierPopupSelected directly.
UXRef<UXMenuItem> DLSHierarchicalPopupButton::makeLeaf(UXString* title, UXObject* representedObject)
{
    UXRef<UXMenuItem> item = UX::make<UXMenuItem>(title, kHierPopupSelectedAction, UXStr("").get());
    item->setTarget(this);
    item->setRepresentedObject(representedObject);
    return item;
}

void DLSHierarchicalPopupButton::addHierarchicalItemsWithTitles(UXObject* collection, bool sortItems)
{
    UXMenu* root = menu();
    if (!root || !collection)
        return;
    // The flag matters for a dictionary at the root only. An array goes through addPlain, which
    // sorts its elements even when sortItems is false.
    if (auto* dictionary = dynamic_cast<UXDictionary*>(collection); dictionary && sortItems)
        addSorted(dictionary, root);
    else
        addPlain(collection, root);
}

// For example, {"Z": bank, "Note": number, "Banks": {"A": bank}} gives the item "Banks" with a
// submenu holding "A", then the leaf "Z". "Note" takes part in the sorting but adds nothing to the
// menu.
void DLSHierarchicalPopupButton::addSorted(UXDictionary* dictionary, UXMenu* menu)
{
    std::vector<UXObject*> keys;
    for (const auto& entry : *dictionary)
        keys.push_back(entry.first.get());
    for (UXObject* key : sortedObjects(std::move(keys))) {
        UXObject* value = dictionary->objectForKey(key);
        UXRef<UXString> title = titleOf(key);
        if (auto* bank = dynamic_cast<SoundFontItem*>(value)) {
            menu->addItem(makeLeaf(title, bank));
        } else if (auto* folder = dynamic_cast<UXDictionary*>(value)) {
            UXRef<UXMenuItem> item = UX::make<UXMenuItem>(title, std::string_view{}, UXStr("").get());
            menu->addItem(item);
            // The submenu gets the title of the item that opens it. itemsOnWayUp finds the item by
            // this title, so changing one without the other loses the mixed marks.
            UXRef<UXMenu> submenu = UX::make<UXMenu>(title.get());
            addSorted(folder, submenu);
            item->setSubmenu(submenu);
        }
        // Any other value gives no item.
    }
}

// Dictionary entries keep the dictionary's own order here. A value that is not a SoundFontItem
// becomes a submenu, even a single string: {"Kit": "Snare"} gives the item "Kit" with the one leaf
// "Snare". A null value leaves its submenu empty.
void DLSHierarchicalPopupButton::addPlain(UXObject* collection, UXMenu* menu)
{
    if (auto* dictionary = dynamic_cast<UXDictionary*>(collection)) {
        for (const auto& [key, value] : *dictionary) {
            UXRef<UXString> title = titleOf(key);
            if (auto* bank = dynamic_cast<SoundFontItem*>(value.get())) {
                menu->addItem(makeLeaf(title, bank));
                continue;
            }
            UXRef<UXMenuItem> item = UX::make<UXMenuItem>(title, std::string_view{}, UXStr("").get());
            menu->addItem(item);
            UXRef<UXMenu> submenu = UX::make<UXMenu>(title.get());
            addPlain(value, submenu);
            item->setSubmenu(submenu);
        }
    } else if (auto* array = dynamic_cast<UXArray*>(collection)) {
        std::vector<UXObject*> elements;
        for (const UXRef<UXObject>& element : *array)
            elements.push_back(element.get());
        // Elements are leaves even when they are collections themselves; those are titled by their
        // description. A string has no represented object, so objectForSelectedItem gives null for
        // it.
        for (UXObject* element : sortedObjects(std::move(elements)))
            menu->addItem(makeLeaf(titleOf(element), dynamic_cast<UXString*>(element) ? nullptr : element));
    } else if (auto* text = dynamic_cast<UXString*>(collection)) {
        menu->addItem(makeLeaf(text, nullptr));
    } else if (collection) {
        menu->addItem(makeLeaf(collection->description(), collection));
    }
}

// --- choosing ------------------------------------------------------------------------------------

UXMenuItem* DLSHierarchicalPopupButton::itemWithTitle(std::string_view title, UXMenu* menu)
{
    if (!menu)
        return nullptr;
    for (const UXRef<UXMenuItem>& item : menu->itemArray()) {
        // Folder items match as well as leaves, so a folder met earlier hides a leaf of the same
        // title.
        if (item->title() && item->title()->UTF8String() == title)
            return item.get();
        if (UXMenuItem* found = itemWithTitle(title, item->submenu()))
            return found;
    }
    return nullptr;
}

// For a leaf "Grand" in the menu "Piano", itself inside "Keys", the result is the item "Piano",
// then the item "Keys". When a menu's title matches no item of its supermenu the walk ends there,
// and the items found so far are returned.
std::vector<UXMenuItem*> DLSHierarchicalPopupButton::itemsOnWayUp(UXMenuItem* item)
{
    std::vector<UXMenuItem*> items;
    UXMenu* current = item ? item->menu() : nullptr;
    // Bounded by the depth of the tree: each step goes one menu up.
    while (current) {
        UXMenu* super = current->supermenu();
        if (!super)
            break;
        UXMenuItem* parent = super->itemWithTitle(current->title() ? current->title()->UTF8String() : std::string());
        if (!parent)
            break;
        items.push_back(parent);
        current = parent->menu();
    }
    return items;
}

void DLSHierarchicalPopupButton::setStateOnWayUp(UXMenuItem* leaf, UXControlStateValue state)
{
    for (UXMenuItem* parent : itemsOnWayUp(leaf))
        parent->setState(state);
}

// Accepts null, which leaves no current item but still clears the old marks. Choosing the current
// leaf again makes it the previous one too: it goes off here and on again in markCurrentItem.
void DLSHierarchicalPopupButton::takeChosenItem(UXMenuItem* item)
{
    mPrevItem = mCurrItem;
    mCurrItem = item;
    if (mPrevItem) {
        mPrevItem->setState(UXOffState);
        // Must happen before the new marks are set. If the old and new leaf share a folder, that
        // folder goes off here and mixed afterwards; in the other order it would end up off.
        setStateOnWayUp(mPrevItem, UXOffState);
    }
}

void DLSHierarchicalPopupButton::markCurrentItem()
{
    // The toolkit's selection follows, so that what reads the toolkit's pop-up sees the leaf.
    if (mCurrItem && popUpCell())
        popUpCell()->selectItem(mCurrItem);
    // Done before the current item is marked, so that a chosen leaf which is itself the first item
    // ends up on. An empty menu has no first item.
    if (UXMenuItem* first = itemAtIndex(0))
        first->setState(UXOffState);
    if (mCurrItem) {
        mCurrItem->setState(UXOnState);
        setStateOnWayUp(mCurrItem, UXMixedState);
    }
    setNeedsDisplay(true);
}

void DLSHierarchicalPopupButton::_hierPopupSelected(UXObject* sender)
{
    // The toolkit-level action of a flat choice could name the button: take its selection then.
    UXRef<UXMenuItem> chosen(dynamic_cast<UXMenuItem*>(sender));
    if (!chosen)
        chosen = UXRef<UXMenuItem>(selectedItem());
    if (!chosen)
        return;
    // The choice is recorded and marked before the action goes out, because the receiver may ask
    // the button for it: DLSView::bankChanged reads objectForSelectedItem.
    takeChosenItem(chosen);
    markCurrentItem();
    // The weak target is locked for the length of the call. Without a living target or an action
    // name the choice still stands, but nothing is sent.
    UXRef<UXObject> receiver = itsTarget.lock();
    if (receiver && !itsAction.empty())
        UXControl::sendActionTo(itsAction, receiver, chosen);
}

void DLSHierarchicalPopupButton::selectItemWithTitle(std::string_view title)
{
    // Leaves marks and the previous leaf untouched when the title is already chosen, so repeated
    // updates from the owner cost no redraw.
    if (titleOfSelectedItem()->UTF8String() == title)
        return;
    UXRef<UXMenuItem> found(itemWithTitle(title, menu()));
    if (!found)
        return;
    takeChosenItem(found);
    if (found->title() && found->title()->length() > 0)
        markCurrentItem();
}

UXRef<UXString> DLSHierarchicalPopupButton::titleOfSelectedItem() const
{
    // A chosen leaf without a title gives an empty string rather than falling back to the
    // toolkit's selection.
    if (mCurrItem)
        return mCurrItem->title() ? UXRef<UXString>(mCurrItem->title()) : UXStr("");
    return UXPopUpButton::titleOfSelectedItem();
}

UXObject* DLSHierarchicalPopupButton::objectForSelectedItem() const
{
    return mCurrItem ? mCurrItem->representedObject() : nullptr;
}

void DLSHierarchicalPopupButton::selectItemAtIndex(long index)
{
    // Turns off the old leaf and its folders and keeps that leaf as the previous item. With no
    // current leaf, titleOfSelectedItem then answers from the toolkit's selection.
    takeChosenItem(nullptr);
    mCurrItem = nullptr;
    UXPopUpButton::selectItemAtIndex(index);
    setNeedsDisplay(true);
}

void DLSHierarchicalPopupButton::removeAllItems()
{
    // The marks need no clearing here, since the items that carry them leave the menu.
    mPrevItem = nullptr;
    mCurrItem = nullptr;
    UXPopUpButton::removeAllItems();
    setNeedsDisplay(true);
}
