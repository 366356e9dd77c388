#pragma once
// UXOutlineView: a table whose rows are a tree of items given by its data source. The rows are
// the root's children and, below each expanded item, its own, indented by level in the outline
// column, where a disclosure triangle toggles expansion; Left and Right collapse and expand the
// selected item. Items are compared by identity, never by equality, so two equal texts in two
// places are two rows. Selection, editing, prepared cells and the highlight work as in tables;
// the selection follows its items when rows come and go (a collapsed child leaves it).
//
// The rows retain the items they show until the next reload (or expansion change) rebuilds them,
// so an item its data source has just dropped stays valid while the outline redraws, prepares a
// cell or reads the selection. Expansion is remembered weakly: it keeps no item alive past that.

#include "platform/ui/UXOutlineViewDataSource.h"
#include "platform/ui/UXOutlineViewDelegate.h"
#include "platform/base/UXWeak.h"
#include "platform/ui/UXTableView.h"

#include <map>

// "UXOutlineViewSelectionDidChangeNotification".
UXString* UXOutlineViewSelectionDidChangeNotification();

class UXOutlineView : public UXTableView {
    UX_CLASS(UXOutlineView, UXTableView)
public:
    UXOutlineView() = default;
    ~UXOutlineView() override;

    // Keys: the table's keys, "outlineTableColumn" (a column identifier; the first column when
    // absent), "indentationPerLevel" (default 16).
    bool initWithCoder(UXCoder* coder) override;
    void encodeWithCoder(UXCoder* coder) const override;

    UXTableColumn* outlineTableColumn() const;
    void setOutlineTableColumn(UXTableColumn* column);
    double indentationPerLevel() const { return mIndentation; }
    void setIndentationPerLevel(double points);

    // --- the tree -----------------------------------------------------------------------------
    // Expands the item (all its descendants too with `children`); a null item with children
    // expands every item that has children.
    void expandItem(UXObject* item, bool expandChildren = false);
    void collapseItem(UXObject* item, bool collapseChildren = false);
    bool isItemExpanded(const UXObject* item) const;
    bool isExpandable(UXObject* item);
    UXObject* itemAtRow(int row) const;
    // -1 when the item has no row (unknown, or under a collapsed parent).
    int rowForItem(const UXObject* item) const;
    // The item's parent among the rows (null for top-level or unknown items).
    UXObject* parentForItem(const UXObject* item) const;
    int levelForRow(int row) const;
    int levelForItem(const UXObject* item) const { return levelForRow(rowForItem(item)); }
    // Asks again for the item's value (and, with children, for its children).
    void reloadItem(UXObject* item, bool reloadChildren = false);

    // The area of the item's disclosure triangle (view coordinates).
    UXRect frameOfOutlineCellAtRow(int row) const;
    UXRect frameOfCellAtColumn(int column, int row) const override;
    void mouseDown(UXEvent* event) override;
    void keyDown(UXEvent* event) override;

protected:
    int numberOfRowsFromDataSource() override;
    UXRef<UXObject> objectValueFromDataSource(UXTableColumn* column, int row) override;
    void setObjectValueThroughDataSource(UXObject* value, UXTableColumn* column, int row) override;
    void willDisplayCell(UXCell* cell, UXTableColumn* column, int row) override;
    bool shouldEdit(UXTableColumn* column, int row) override;
    bool shouldSelectRow(int row) override;
    void didClickTableColumn(UXTableColumn* column) override;
    UXString* selectionDidChangeNotificationName() const override { return UXOutlineViewSelectionDidChangeNotification(); }
    void tellDelegateSelectionDidChange(UXNotification* notification) override;
    void drawRow(int row, UXRect clipRect) override;
    void rowsDidChange() override;

private:
    struct Row {
        UXRef<UXObject> item;
        int level = 0;
    };
    void rebuildRows();
    void addChildren(UXObject* item, int level);
    void expandDescendants(UXObject* item);
    void rowsChangedKeepingSelection(const std::vector<UXRef<UXObject>>& selectedItems, UXObject* lastItem);
    std::vector<UXRef<UXObject>> selectedItems() const;
    bool userCollapse(UXObject* item);
    void toggleRow(int row);

    std::vector<Row> mRows;
    bool mRowsValid = false;
    // Expanded items by address; an entry whose item is gone counts as not expanded (another
    // object at the same address is another item) and is dropped at the next rebuild.
    bool hasExpandedEntry(const UXObject* item) const;
    std::map<const UXObject*, UXWeak<UXObject>> mExpanded;
    UXWeak<UXTableColumn> mOutlineColumn;
    std::string mOutlineColumnIdentifier;
    double mIndentation = 16;
    bool mRebuilding = false;
};
