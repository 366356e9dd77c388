#pragma once
// UXTableViewDataSource: what a table asks for its rows. Optional methods with empty answers: a
// data source that lacks one (or a table without a data source) shows no rows or empty cells.

#include "platform/base/UXObject.h"
#include "platform/base/UXRef.h"

class UXTableColumn;
class UXTableView;

class UXTableViewDataSource {
public:
    virtual ~UXTableViewDataSource() = default;
    virtual int numberOfRowsInTableView(UXTableView* tableView) { return 0; }
    virtual UXRef<UXObject> tableViewObjectValueForTableColumn(UXTableView* tableView, UXTableColumn* column, int row)
    {
        return {};
    }
    // The edited value of a cell (a text, or a number 0 or 1 for a check box).
    virtual void tableViewSetObjectValue(UXTableView* tableView, UXObject* value, UXTableColumn* column, int row) {}
};
