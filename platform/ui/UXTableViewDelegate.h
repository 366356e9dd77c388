#pragma once
// UXTableViewDelegate: what a table tells its delegate and asks it. Every method is optional;
// the defaults allow everything.

class UXCell;
class UXNotification;
class UXTableColumn;
class UXTableView;

class UXTableViewDelegate {
public:
    virtual ~UXTableViewDelegate() = default;
    // Before each cell draws (and in preparedCellAtColumn): the cell holds the row's value.
    virtual void tableViewWillDisplayCell(UXTableView* tableView, UXCell* cell, UXTableColumn* column, int row) {}
    virtual bool tableViewShouldEditTableColumn(UXTableView* tableView, UXTableColumn* column, int row) { return true; }
    // Asked for the user's clicks and keys only.
    virtual bool tableViewShouldSelectRow(UXTableView* tableView, int row) { return true; }
    virtual void tableViewDidClickTableColumn(UXTableView* tableView, UXTableColumn* column) {}
    // The table's UXTableViewSelectionDidChangeNotification.
    virtual void tableViewSelectionDidChange(UXNotification* notification) {}
};
