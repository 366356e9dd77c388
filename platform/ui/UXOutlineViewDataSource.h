#pragma once
// UXOutlineViewDataSource: the tree an outline shows. A null item is the root. Items are kept
// and compared by identity. Every method is optional: without one the outline has no rows.

#include "platform/base/UXObject.h"
#include "platform/base/UXRef.h"

class UXOutlineView;
class UXTableColumn;

class UXOutlineViewDataSource {
public:
    virtual ~UXOutlineViewDataSource() = default;
    virtual int outlineViewNumberOfChildrenOfItem(UXOutlineView* outlineView, UXObject* item) { return 0; }
    virtual UXRef<UXObject> outlineViewChild(UXOutlineView* outlineView, int index, UXObject* item) { return {}; }
    virtual bool outlineViewIsItemExpandable(UXOutlineView* outlineView, UXObject* item) { return false; }
    virtual UXRef<UXObject> outlineViewObjectValueForTableColumn(UXOutlineView* outlineView, UXTableColumn* column,
                                                                 UXObject* item)
    {
        return {};
    }
    virtual void outlineViewSetObjectValue(UXOutlineView* outlineView, UXObject* value, UXTableColumn* column,
                                           UXObject* item)
    {
    }
};
