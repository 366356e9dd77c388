/*
 * Keeps an ordered list of pages and mounts the view of at most one of them, the one at mSelected.
 * Changes to the items, style, selection or size end in showSelectedView, which swaps the mounted
 * view and fits it to contentRect. Each item holds a raw pointer back to its tab view, set on
 * insertion and cleared on removal and destruction; insertion ignores an item whose pointer is
 * set. Drawing and hit testing both take tab positions from rectForTabAtIndex, so they agree.
 * Loading takes two steps: initWithCoder restores the items, then awakeFromNib gives them their
 * views.
 */
#include "platform/ui/UXTabView.h"

#include "platform/base/UXArray.h"
#include "platform/graphics/UXAttributedString.h"
#include "platform/graphics/UXBezierPath.h"
#include "platform/graphics/UXColor.h"
#include "platform/graphics/UXFont.h"
#include "platform/ui/UXControlTint.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXToolkitCoding.h"

#include <algorithm>
#include <cmath>

namespace {

UXRef<UXAttributedString> tabLabel(const UXTabViewItem* item, bool selected)
{
    // The font is the same for both states and only the colour differs, so selecting a tab does
    // not change its measured width.
    UXRef<UXFont> font = UXFont::systemFontOfSize(12);
    UXColor* color = selected ? UXColor::whiteColor() : UXColor::controlTextColor();
    return UXAttributedString::attributedStringWithString(item && item->label() ? item->label() : UXStr("").get(),
                                                          UXAttributedString::attributesWithFont(font, color));
}

UXRef<UXColor> selectedTabColor()
{
    return UXCurrentControlTint() == UXGraphiteControlTint ? UXColor::colorWithDeviceRed(0.50, 0.54, 0.60, 1)
                                                            : UXColor::colorWithDeviceRed(0.20, 0.48, 0.92, 1);
}

} // namespace

UXTabView::~UXTabView()
{
    // Items can outlive the tab view through other references, and their back pointers are raw;
    // left set, a later setLabel or setView would follow a dangling pointer.
    for (const UXRef<UXTabViewItem>& item : mItems)
        item->mTabView = nullptr;
}

bool UXTabView::initWithFrame(UXRect frame)
{
    return UXView::initWithFrame(frame);
}

bool UXTabView::initWithCoder(UXCoder* coder)
{
    if (!coder || !initWithFrame(UXZeroRect))
        return false;
    UXDecodeViewKeys(coder, this);
    // Any stored number other than 6 is read as top tabs, so mType holds only listed values.
    if (coder->containsValueForKey("tabViewType"))
        mType = coder->decodeInt32ForKey("tabViewType") == UXNoTabsNoBorder ? UXNoTabsNoBorder : UXTopTabsBezelBorder;
    if (UXRef<UXObject> items = coder->decodeObjectForKey("items")) {
        auto* array = dynamic_cast<UXArray*>(items.get());
        if (!array)
            return false;
        for (size_t i = 0; i < array->count(); ++i) {
            auto* item = array->objectAtIndexAs<UXTabViewItem>(i);
            // The second test also catches an item listed twice in the array, since adding it the
            // first time set its mTabView.
            if (!item || item->mTabView)
                return false; // only items, each in one tab view
            addTabViewItem(item);
        }
    }
    mArchivedSelection = coder->containsValueForKey("selectedIndex") ? coder->decodeInt32ForKey("selectedIndex") : 0;
    // Adding the first item has already selected index 0, so an archived index out of range, such
    // as 5 with three items, leaves the first page selected.
    if (mArchivedSelection >= 0 && mArchivedSelection < numberOfTabViewItems())
        mSelected = mArchivedSelection;
    return true;
}

void UXTabView::encodeWithCoder(UXCoder* coder) const
{
    if (!coder)
        return;
    UXEncodeViewKeys(coder, this);
    coder->encodeInt32(mType, "tabViewType");
    UXRef<UXMutableArray> items = UXMutableArray::array();
    for (const UXRef<UXTabViewItem>& item : mItems)
        items->addObject(item);
    coder->encodeObject(items, "items");
    coder->encodeInt32(mSelected, "selectedIndex");
}

void UXTabView::awakeFromNib()
{
    UXView::awakeFromNib();
    // The layout's subviews are the pages, in order.
    const std::vector<UXRef<UXView>> pages = subviews();
    // The loop runs over a copy because removeFromSuperview changes the subview list. Page i goes
    // to item i, but an item that already has a view keeps it, and pages beyond the last item are
    // just taken out.
    for (size_t i = 0; i < pages.size(); ++i) {
        if (pages[i] == mShownView)
            continue;
        // mView is set directly because setView would mount the selected item's page in the middle
        // of the loop.
        if (i < mItems.size() && !mItems[i]->view())
            mItems[i]->mView = pages[i];
        pages[i]->removeFromSuperview();
    }
    showSelectedView();
}

void UXTabView::setTabViewType(UXTabViewType type)
{
    if (type == mType)
        return;
    mType = type;
    // contentRect depends on the style, so the mounted page has to be fitted again.
    showSelectedView();
    setNeedsDisplay(true);
}

// --- items --------------------------------------------------------------------------------------

UXTabViewItem* UXTabView::tabViewItemAtIndex(int index) const
{
    return index >= 0 && index < numberOfTabViewItems() ? mItems[size_t(index)].get() : nullptr;
}

int UXTabView::indexOfTabViewItem(const UXTabViewItem* item) const
{
    for (int i = 0; i < numberOfTabViewItems(); ++i)
        if (mItems[size_t(i)].get() == item)
            return i;
    return -1;
}

int UXTabView::indexOfTabViewItemWithIdentifier(const UXObject* identifier) const
{
    if (!identifier)
        return -1;
    for (int i = 0; i < numberOfTabViewItems(); ++i) {
        // The match is by isEqual, not identity, and the first of several equal identifiers wins.
        // Items without an identifier are passed over.
        const UXObject* own = mItems[size_t(i)]->identifier();
        if (own && own->isEqual(identifier))
            return i;
    }
    return -1;
}

void UXTabView::addTabViewItem(UXTabViewItem* item)
{
    insertTabViewItem(item, numberOfTabViewItems());
}

void UXTabView::insertTabViewItem(UXTabViewItem* item, int index)
{
    // An item already in a tab view, this one included, is ignored; it must be removed there
    // first.
    if (!item || item->mTabView)
        return;
    index = std::clamp(index, 0, numberOfTabViewItems());
    mItems.insert(mItems.begin() + index, UXRef<UXTabViewItem>(item));
    item->mTabView = this;
    // Keeps the same item selected: with index 1 selected, inserting at 0 or 1 moves the selection
    // to 2, while inserting at 2 leaves it.
    if (mSelected >= index)
        ++mSelected;
    if (mSelected < 0)
        mSelected = 0; // the first item added is shown
    showSelectedView();
    setNeedsDisplay(true);
    if (auto* d = dynamic_cast<UXTabViewDelegate*>(mDelegate.lock().get()))
        d->tabViewDidChangeNumberOfTabViewItems(this);
}

void UXTabView::removeTabViewItem(UXTabViewItem* item)
{
    const int index = indexOfTabViewItem(item);
    if (index < 0)
        return;
    // Erasing drops the list's reference, which may be the last one, and the item is still written
    // to below.
    UXRef<UXTabViewItem> keep(item);
    mItems.erase(mItems.begin() + index);
    item->mTabView = nullptr;
    // With index 2 of four selected, removing item 0 gives 1, and removing item 2 keeps 2, now the
    // item that followed. Removing the last of three while it is selected gives 1, and removing
    // the only item gives -1. The delegate's selection methods are not called for this.
    if (mSelected > index || mSelected >= numberOfTabViewItems())
        --mSelected;
    showSelectedView();
    setNeedsDisplay(true);
    if (auto* d = dynamic_cast<UXTabViewDelegate*>(mDelegate.lock().get()))
        d->tabViewDidChangeNumberOfTabViewItems(this);
}

// --- selection ----------------------------------------------------------------------------------

bool UXTabView::select(int index)
{
    UXTabViewItem* item = tabViewItemAtIndex(index);
    if (!item)
        return false;
    if (index == mSelected)
        return true;
    // The delegate's methods can run any code, including code that releases this view, the item or
    // the delegate itself, so all three are held until the method returns.
    UXRef<UXTabView> keep(this);
    UXRef<UXTabViewItem> keepItem(item);
    UXRef<UXObject> delegateObject = mDelegate.lock();
    auto* d = dynamic_cast<UXTabViewDelegate*>(delegateObject.get());
    if (d && !d->tabViewShouldSelectTabViewItem(this, item))
        return false;
    if (d)
        d->tabViewWillSelectTabViewItem(this, item);
    // An index taken before the callbacks could now name another item, so it is looked up again;
    // an item removed meanwhile makes the selection fail.
    const int now = indexOfTabViewItem(item); // the delegate may have changed the items
    if (now < 0)
        return false;
    mSelected = now;
    showSelectedView();
    setNeedsDisplay(true);
    if (d)
        d->tabViewDidSelectTabViewItem(this, item);
    return true;
}

bool UXTabView::selectTabViewItem(UXTabViewItem* item)
{
    // An item not held here has index -1, which select answers with false.
    return select(indexOfTabViewItem(item));
}

bool UXTabView::selectTabViewItemAtIndex(int index)
{
    return select(index);
}

bool UXTabView::selectTabViewItemWithIdentifier(const UXObject* identifier)
{
    return select(indexOfTabViewItemWithIdentifier(identifier));
}

void UXTabView::showSelectedView()
{
    UXTabViewItem* item = selectedTabViewItem();
    UXView* wanted = item ? item->view() : nullptr;
    // The old page leaves before the new one is added, so two pages are never mounted together.
    // mShownView remembers what was mounted, because by now the item may have another view or be
    // gone.
    if (mShownView && mShownView.get() != wanted) {
        mShownView->removeFromSuperview();
        mShownView = nullptr;
    }
    if (wanted && wanted->superview() != this) {
        wanted->removeFromSuperview();
        addSubview(wanted);
    }
    mShownView = wanted;
    // The frame is set even when the page was already mounted; resizing and style changes rely on
    // this.
    if (wanted)
        wanted->setFrame(contentRect());
}

void UXTabView::resizeSubviewsWithOldSize(UXSize)
{
    showSelectedView();
}

// --- geometry and drawing -----------------------------------------------------------------------

UXRect UXTabView::contentRect() const
{
    const UXRect b = bounds();
    if (mType == UXNoTabsNoBorder)
        return b;
    // The tab strip is at the visual top. In a flipped view the content therefore starts 22 lower,
    // otherwise only its height shrinks. A flipped view of 200 by 100 gives a content area at (1,
    // 23) of 198 by 76.
    const double top = isFlipped() ? UXMinY(b) + kTabHeight : UXMinY(b);
    return UXInsetRect(UXMakeRect(UXMinX(b), top, b.size.width, std::max(0.0, b.size.height - kTabHeight)), 1, 1);
}

UXRect UXTabView::rectForTabAtIndex(int index) const
{
    if (mType == UXNoTabsNoBorder || !tabViewItemAtIndex(index))
        return UXZeroRect;
    std::vector<double> widths;
    double total = 0;
    for (const UXRef<UXTabViewItem>& item : mItems) {
        // Each tab is its label width rounded up plus 12 on both sides: 30.4 gives 31 + 24 = 55.
        widths.push_back(std::ceil(tabLabel(item, false)->size().width) + 2 * kTabPadding);
        total += widths.back();
    }
    const UXRect b = bounds();
    // The row is centred: tabs 55 and 45 wide in a view 200 wide start at 50 and 105.
    double x = UXMidX(b) - total / 2;
    for (int i = 0; i < index; ++i)
        x += widths[size_t(i)];
    const double y = isFlipped() ? UXMinY(b) : UXMaxY(b) - kTabHeight;
    return UXMakeRect(x, y, widths[size_t(index)], kTabHeight);
}

UXTabViewItem* UXTabView::tabViewItemAtPoint(UXPoint point) const
{
    for (int i = 0; i < numberOfTabViewItems(); ++i)
        if (UXPointInRect(point, rectForTabAtIndex(i)))
            return mItems[size_t(i)].get();
    return nullptr;
}

void UXTabView::drawRect(UXRect)
{
    if (mType == UXNoTabsNoBorder)
        return;
    // The border runs half a point outside contentRect, in the margin left there, so it is not
    // drawn along the page's own edge.
    const UXRect content = UXInsetRect(contentRect(), -0.5, -0.5);
    UXColor::colorWithDeviceWhite(0.93, 1)->setFill();
    UXBezierPath::fillRect(content);
    UXColor::colorWithDeviceWhite(0.6, 1)->setStroke();
    UXBezierPath::strokeRect(content);
    for (int i = 0; i < numberOfTabViewItems(); ++i) {
        // The painted shape is smaller than the clickable rect: a tab of 55 by 22 is drawn as 54
        // by 17.
        const UXRect tab = UXInsetRect(rectForTabAtIndex(i), 0.5, 2.5);
        const bool selected = i == mSelected;
        UXRef<UXBezierPath> shape = UXBezierPath::bezierPathWithRoundedRect(tab, 4, 4);
        (selected ? selectedTabColor() : UXRef<UXColor>(UXColor::colorWithDeviceWhite(0.97, 1)))->setFill();
        shape->fill();
        UXColor::colorWithDeviceWhite(0.6, 1)->setStroke();
        shape->stroke();
        UXRef<UXAttributedString> label = tabLabel(mItems[size_t(i)], selected);
        const UXSize size = label->size();
        label->drawAtPoint(UXMakePoint(UXMidX(tab) - size.width / 2, UXMidY(tab) - size.height / 2));
    }
}

void UXTabView::mouseDown(UXEvent* event)
{
    if (!event)
        return;
    // The tab rects are in bounds coordinates, so the event's window point is converted first. A
    // click that hits no tab changes nothing.
    if (UXTabViewItem* item = tabViewItemAtPoint(convertPointFromView(event->locationInWindow(), nullptr)))
        selectTabViewItem(item);
}
