/*
 * Routes menu choices and selectItem through _hierPopupSelected, which moves the current item to
 * previous, clears the old chain of marks, marks the new one and then sends the stored action.
 * selectItemAtIndex bypasses that path and returns the button to the toolkit's own selection. The
 * sendAction flag separates choices in code from the user's.
 */
#include "src/SNSynthUI/controls/KMHierarchicalPopupButton.h"

#include "platform/ui/UXMenu.h"
#include "src/DLSTesselUI/DLSHierarchicalPopupButton.h"
#include "src/SNSynthUI/controls/KMSynthCellInstallation.h"

namespace {

// Looked up once per process through the toolkit's image names; the toolkit keeps it.
UXImage* bulletImage()
{
    // A failed lookup is remembered too: the null stays for the process and ancestors keep the
    // default mixed mark.
    static UXImage* bullet = UXImage::imageNamed(KMHierarchicalPopupButton::kBulletImageName);
    return bullet;
}

} // namespace

bool KMHierarchicalPopupButton::initWithFrame(UXRect frame)
{
    if (!UXPopUpButton::initWithFrame(frame))
        return false;
    configureActions();
    return true;
}

bool KMHierarchicalPopupButton::initWithCoder(UXCoder* coder)
{
    if (!UXPopUpButton::initWithCoder(coder) || !KMSynthInstallFreshPopUpCell(this))
        return false;
    configureActions();
    return true;
}

void KMHierarchicalPopupButton::configureActions()
{
    // The explicit UXControl calls are needed because this class's own setters would store the
    // values in itsAction and itsTarget instead.
    UXControl::setActionName(kHierPopupSelectedAction);
    UXControl::setTarget(this);
}

UXMenuItem* KMHierarchicalPopupButton::addItemWithTitle(std::string_view title, UXMenu* subMenu, int tag)
{
    if (!subMenu)
        return nullptr;
    UXRef<UXMenuItem> item = UX::make<UXMenuItem>(UXStr(title).get(), kHierPopupSelectedAction, UXStr("").get());
    item->setTarget(this);
    item->setTag(tag);
    subMenu->addItem(item);
    // The local reference ends here, so the returned pointer is valid only while the submenu holds
    // the item.
    return item.get();
}

void KMHierarchicalPopupButton::setChainState(UXMenuItem* item, UXControlStateValue state)
{
    if (!item)
        return;
    item->setState(state);
    for (UXMenuItem* ancestor : DLSHierarchicalPopupButton::itemsOnWayUp(item))
        ancestor->setState(state);
}

void KMHierarchicalPopupButton::_hierPopupSelected(UXObject* sender)
{
    UXRef<KMHierarchicalPopupButton> keep(this);
    UXRef<UXMenuItem> chosen(dynamic_cast<UXMenuItem*>(sender));
    // When the button itself is the sender, the choice is the toolkit's selected item. Any other
    // sender that is not a menu item, null included, leaves no choice and clears the current one.
    if (!chosen && sender == this)
        chosen = UXRef<UXMenuItem>(UXPopUpButton::selectedItem());
    prevItem = currItem;
    currItem = chosen;
    // The old chain goes off before the new one is marked, since they may share ancestors. Going
    // from A > B to A > C clears B and A, then sets A mixed and C on; the other way round, A would
    // end up off.
    setChainState(prevItem, UXOffState);
    if (currItem) {
        UXPopUpButtonCell* popUp = popUpCell();
        if (popUp)
            popUp->selectItem(currItem);
        // The toolkit's selection moves up to the top-level ancestor, innermost first.
        for (UXMenuItem* ancestor : DLSHierarchicalPopupButton::itemsOnWayUp(currItem)) {
            if (popUp)
                popUp->selectItem(ancestor);
            if (UXImage* bullet = bulletImage())
                ancestor->setMixedStateImage(bullet);
            ancestor->setState(UXMixedState);
        }
        // Last, since the toolkit's selection of an ancestor turns every other leaf off.
        currItem->setState(UXOnState);
    }
    setNeedsDisplay(true);
    // The target is held weakly; locking it keeps it alive through the send, and a target that is
    // gone means nothing is sent.
    UXRef<UXObject> receiver = itsTarget.lock();
    if (sendAction && receiver && !itsAction.empty())
        UXControl::sendActionTo(itsAction, receiver, currItem);
}

void KMHierarchicalPopupButton::selectItem(UXMenuItem* item)
{
    // Choosing the current item again in code leaves previousItem alone, whereas the same choice
    // from the menu makes both items equal and sends again.
    if (item == currItem.get())
        return;
    sendAction = false;
    _hierPopupSelected(item);
    sendAction = true;
}

void KMHierarchicalPopupButton::selectItemAtIndex(long index)
{
    // With currItem cleared, titleOfSelectedItem falls back to the toolkit's title. The old marks
    // go off before the toolkit selects, so clearing them cannot undo a mark it sets.
    prevItem = currItem;
    currItem = nullptr;
    setChainState(prevItem, UXOffState);
    UXPopUpButton::selectItemAtIndex(index);
    setNeedsDisplay(true);
}

UXRef<UXString> KMHierarchicalPopupButton::titleOfSelectedItem() const
{
    // A chosen item without a title gives an empty string, not the toolkit's title, which would
    // name another item.
    if (currItem)
        return currItem->title() ? UXRef<UXString>(currItem->title()) : UXStr("");
    return UXPopUpButton::titleOfSelectedItem();
}

void KMHierarchicalPopupButton::disableItemWithTag(int tag)
{
    long index = indexOfItemWithTag(tag);
    if (index < 0)
        return;
    UXMenuItem* item = itemAtIndex(static_cast<size_t>(index));
    // An item can act through a named action or a function, so both are cleared.
    item->setActionName({});
    item->setAction(UXMenuItem::ActionFunction{});
    // Items without an action keep their enabling in this toolkit: shown disabled explicitly.
    item->setEnabled(false);
}
