/*
 * Holds one page's identifier, label and view, and passes label and view changes on to the tab
 * view through the back pointer that the tab view maintains.
 */
#include "platform/ui/UXTabViewItem.h"

#include "platform/ui/UXTabView.h"
#include "platform/ui/UXToolkitCoding.h"

bool UXTabViewItem::initWithIdentifier(UXObject* identifier)
{
    mIdentifier = identifier;
    return true;
}

bool UXTabViewItem::initWithCoder(UXCoder* coder)
{
    if (!coder)
        return false;
    mIdentifier = coder->decodeObjectForKey("identifier");
    mLabel = UXDecodeString(coder, "label");
    return true;
}

void UXTabViewItem::encodeWithCoder(UXCoder* coder) const
{
    if (!coder)
        return;
    if (mIdentifier)
        coder->encodeObject(mIdentifier, "identifier");
    if (mLabel)
        coder->encodeObject(mLabel, "label");
}

void UXTabViewItem::setLabel(UXString* label)
{
    mLabel = label;
    if (mTabView)
        mTabView->setNeedsDisplay(true);
}

void UXTabViewItem::setView(UXView* view)
{
    if (view == mView.get())
        return;
    mView = view;
    // This leads to showSelectedView, which is private to the tab view: it unmounts the old view
    // and mounts the new one. The size passed is not used.
    if (mTabView && mTabView->selectedTabViewItem() == this)
        mTabView->resizeSubviewsWithOldSize(mTabView->bounds().size);
}
