#pragma once
// UXTabView: pages (UXTabViewItem) of which one is shown. The top-tabs style draws a row of
// labelled tabs above a bordered content area, and a click on a tab selects its page; the
// tabless style draws neither tabs nor border and its content area is the whole view. Only the
// selected item's view is in the view tree, sized to the content area.
//
// Selecting (by index, identifier or item; from a click or from code) asks the delegate's
// should-select first and tells it will-select and did-select around the switch; selecting the
// selected item again does nothing.
//
// Keys: the view keys, "tabViewType" (0 top tabs, 6 no tabs and no border), "items" (an array of
// UXTabViewItem), "selectedIndex". In a layout the tab view's subviews are its items' views, in
// order: awakeFromNib hands them to the items and shows the selected one.

#include "platform/base/UXCoder.h"
#include "platform/base/UXWeak.h"
#include "platform/ui/UXTabViewDelegate.h"
#include "platform/ui/UXTabViewItem.h"
#include "platform/ui/UXView.h"

#include <vector>

enum UXTabViewType : int { UXTopTabsBezelBorder = 0, UXNoTabsNoBorder = 6 };

class UXTabView : public UXView, public UXCoding {
    UX_CLASS(UXTabView, UXView)
public:
    static constexpr double kTabHeight = 22;
    static constexpr double kTabPadding = 12;

    UXTabView() = default;
    ~UXTabView() override;

    bool initWithFrame(UXRect frame) override;
    virtual bool initWithCoder(UXCoder* coder);
    void encodeWithCoder(UXCoder* coder) const override;
    void awakeFromNib() override;

    UXTabViewType tabViewType() const { return mType; }
    void setTabViewType(UXTabViewType type);
    UXObject* delegate() const { return mDelegate.lock().get(); }
    void setDelegate(UXObject* delegate) { mDelegate = delegate; }

    // --- items --------------------------------------------------------------------------------
    int numberOfTabViewItems() const { return static_cast<int>(mItems.size()); }
    UXTabViewItem* tabViewItemAtIndex(int index) const;
    // The item's index, or -1.
    int indexOfTabViewItem(const UXTabViewItem* item) const;
    int indexOfTabViewItemWithIdentifier(const UXObject* identifier) const;
    void addTabViewItem(UXTabViewItem* item);
    void insertTabViewItem(UXTabViewItem* item, int index);
    void removeTabViewItem(UXTabViewItem* item);

    // --- selection ----------------------------------------------------------------------------
    UXTabViewItem* selectedTabViewItem() const { return tabViewItemAtIndex(mSelected); }
    int indexOfSelectedTabViewItem() const { return mSelected; }
    // Each answers whether the item is selected afterwards.
    bool selectTabViewItem(UXTabViewItem* item);
    bool selectTabViewItemAtIndex(int index);
    bool selectTabViewItemWithIdentifier(const UXObject* identifier);

    // --- geometry and drawing -----------------------------------------------------------------
    UXRect contentRect() const;
    // The tab of an item in bounds coordinates (empty for the tabless style).
    UXRect rectForTabAtIndex(int index) const;
    UXTabViewItem* tabViewItemAtPoint(UXPoint point) const;

    void drawRect(UXRect dirtyRect) override;
    void mouseDown(UXEvent* event) override;
    void resizeSubviewsWithOldSize(UXSize oldSize) override;

private:
    bool select(int index);
    void showSelectedView();

    UXTabViewType mType = UXTopTabsBezelBorder;
    std::vector<UXRef<UXTabViewItem>> mItems;
    int mSelected = -1;
    int mArchivedSelection = -1;
    UXWeak<UXObject> mDelegate;
    UXRef<UXView> mShownView;
};
