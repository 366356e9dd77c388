#pragma once
// UXOutlineViewDelegate: the outline's questions and news, by item. Every method is optional;
// the defaults allow everything.

class UXCell;
class UXNotification;
class UXObject;
class UXOutlineView;
class UXTableColumn;

class UXOutlineViewDelegate {
public:
    virtual ~UXOutlineViewDelegate() = default;
    virtual void outlineViewWillDisplayCell(UXOutlineView* outlineView, UXCell* cell, UXTableColumn* column,
                                            UXObject* item)
    {
    }
    virtual bool outlineViewShouldEditTableColumn(UXOutlineView* outlineView, UXTableColumn* column, UXObject* item)
    {
        return true;
    }
    // Asked for the user's clicks and keys only.
    virtual bool outlineViewShouldSelectItem(UXOutlineView* outlineView, UXObject* item) { return true; }
    // Asked when the user collapses an item (triangle or Left).
    virtual bool outlineViewShouldCollapseItem(UXOutlineView* outlineView, UXObject* item) { return true; }
    virtual void outlineViewDidClickTableColumn(UXOutlineView* outlineView, UXTableColumn* column) {}
    // The outline's UXOutlineViewSelectionDidChangeNotification.
    virtual void outlineViewSelectionDidChange(UXNotification* notification) {}
};
