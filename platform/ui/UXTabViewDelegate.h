#pragma once
// What a tab view asks its delegate (an object set through setDelegate, held weakly; the
// delegate derives from this interface as well as from UXObject). Asked for every selection,
// the user's and code's alike. Every method is optional.

class UXTabView;
class UXTabViewItem;

class UXTabViewDelegate {
public:
    virtual ~UXTabViewDelegate() = default;
    virtual bool tabViewShouldSelectTabViewItem(UXTabView* tabView, UXTabViewItem* item) { return true; }
    virtual void tabViewWillSelectTabViewItem(UXTabView* tabView, UXTabViewItem* item) {}
    virtual void tabViewDidSelectTabViewItem(UXTabView* tabView, UXTabViewItem* item) {}
    virtual void tabViewDidChangeNumberOfTabViewItems(UXTabView* tabView) {}
};
