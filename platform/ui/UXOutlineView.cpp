/*
 * Flattens the data source's tree into mRows, one entry per shown item with its level, and answers
 * the table's questions by row from that list. Expansion is kept apart in mExpanded, so changing
 * it marks the rows invalid and they are rebuilt depth first. Such a change first collects the
 * selected items, then rebuilds, then looks up their new rows, since row numbers mean nothing
 * across a rebuild. Triangle clicks and the Left and Right keys end in expandItem or collapseItem.
 */
#include "platform/ui/UXOutlineView.h"

#include "platform/graphics/UXBezierPath.h"
#include "platform/graphics/UXColor.h"
#include "platform/graphics/UXGraphicsContext.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXToolkitCoding.h"

#include <algorithm>
#include <cmath>

UXString* UXOutlineViewSelectionDidChangeNotification()
{
    static UXString* name = UXStr("UXOutlineViewSelectionDidChangeNotification").leak();
    return name;
}

namespace {

constexpr double kTriangleWidth = 14;
// Deeper trees than this are cut off, so a data source whose items contain themselves ends.
constexpr int kMaximumLevel = 256;

} // namespace

UXOutlineView::~UXOutlineView() = default;

bool UXOutlineView::initWithCoder(UXCoder* coder)
{
    if (!UXTableView::initWithCoder(coder))
        return false;
    if (UXRef<UXString> identifier = UXDecodeString(coder, "outlineTableColumn"))
        mOutlineColumnIdentifier = identifier->UTF8String();
    if (coder->containsValueForKey("indentationPerLevel"))
        setIndentationPerLevel(coder->decodeDoubleForKey("indentationPerLevel"));
    return true;
}

void UXOutlineView::encodeWithCoder(UXCoder* coder) const
{
    UXTableView::encodeWithCoder(coder);
    if (!coder)
        return;
    // Writes the column in effect, so a first column used as the fallback is archived by its
    // identifier and stays the outline column if the columns are reordered later.
    if (UXTableColumn* column = outlineTableColumn(); column && column->identifier())
        coder->encodeObject(column->identifier(), "outlineTableColumn");
    coder->encodeDouble(mIndentation, "indentationPerLevel");
}

// A column set directly wins while it is alive and still in the table, then the stored identifier,
// then the first column; null only when the table has no columns.
UXTableColumn* UXOutlineView::outlineTableColumn() const
{
    if (UXRef<UXTableColumn> column = mOutlineColumn.lock(); column && indexOfTableColumn(column) >= 0)
        return column.get();
    if (!mOutlineColumnIdentifier.empty())
        if (UXTableColumn* column = tableColumnWithIdentifier(mOutlineColumnIdentifier))
            return column;
    return mColumns.empty() ? nullptr : mColumns.front().get();
}

void UXOutlineView::setOutlineTableColumn(UXTableColumn* column)
{
    mOutlineColumn = column;
    mOutlineColumnIdentifier = column && column->identifier() ? column->identifier()->UTF8String() : std::string();
    setNeedsDisplay(true);
}

void UXOutlineView::setIndentationPerLevel(double points)
{
    // 250 becomes 200 and -5 becomes 0; NaN and infinities are replaced by 16 first, as NaN cannot
    // be clamped.
    mIndentation = std::isfinite(points) ? std::clamp(points, 0.0, 200.0) : 16;
    setNeedsDisplay(true);
}

// --- rows --------------------------------------------------------------------------------------

void UXOutlineView::rebuildRows()
{
    // The data source may ask the outline for its rows while it is being questioned; such a nested
    // call returns at once and sees the rows gathered so far instead of starting over.
    if (mRebuilding)
        return;
    mRebuilding = true;
    // Clearing comes first because the rows may hold the last reference to an item; once it is
    // gone, its entry in mExpanded counts as expired and is removed next.
    mRows.clear();
    std::erase_if(mExpanded, [](const auto& entry) { return entry.second.expired(); });
    addChildren(nullptr, 0);
    mRowsValid = true;
    mRebuilding = false;
}

// Appends the item's children in tree order, each followed at once by its own subtree if expanded.
// The rows below an item are therefore one unbroken run of higher levels, which parentForItem and
// collapseItem depend on.
void UXOutlineView::addChildren(UXObject* item, int level)
{
    UXRef<UXObject> keep = mDataSource.lock();
    auto* data = dynamic_cast<UXOutlineViewDataSource*>(keep.get());
    if (!data || level >= kMaximumLevel)
        return;
    int count = data->outlineViewNumberOfChildrenOfItem(this, item);
    for (int i = 0; i < count; ++i) {
        UXRef<UXObject> child = data->outlineViewChild(this, i, item);
        if (!child)
            continue;
        mRows.push_back(Row{child, level});
        if (hasExpandedEntry(child) && data->outlineViewIsItemExpandable(this, child))
            addChildren(child, level + 1);
    }
}

int UXOutlineView::numberOfRowsFromDataSource()
{
    if (!mRowsValid)
        rebuildRows();
    return int(mRows.size());
}

std::vector<UXRef<UXObject>> UXOutlineView::selectedItems() const
{
    // Reads mRows without asking for a rebuild, so it must run before the rows are invalidated:
    // the selected indexes refer to the old rows.
    std::vector<UXRef<UXObject>> items;
    for (int row : selectedRowIndexes())
        if (row >= 0 && size_t(row) < mRows.size())
            items.push_back(mRows[size_t(row)].item);
    return items;
}

// The caller gathers the items before the rebuild and holds references to them, so none is freed
// by it and no new object can take its address. Items without a row afterwards drop out of the
// selection.
void UXOutlineView::rowsChangedKeepingSelection(const std::vector<UXRef<UXObject>>& items, UXObject* lastItem)
{
    mRowsValid = false;
    invalidateRowCount();
    numberOfRows();
    UXIndexSet rows;
    for (const UXRef<UXObject>& item : items)
        if (int row = rowForItem(item); row >= 0)
            rows.insert(row);
    setSelection(rows, rowForItem(lastItem));
    tile();
    setNeedsDisplay(true);
}

void UXOutlineView::rowsDidChange()
{
    UXRef<UXObject> last = itemAtRow(selectedRow());
    std::vector<UXRef<UXObject>> items = selectedItems();
    rowsChangedKeepingSelection(items, last);
}

UXObject* UXOutlineView::itemAtRow(int row) const
{
    if (row < 0 || row >= numberOfRows() || size_t(row) >= mRows.size())
        return nullptr;
    return mRows[size_t(row)].item.get();
}

int UXOutlineView::rowForItem(const UXObject* item) const
{
    if (!item)
        return -1;
    numberOfRows();
    // Compares addresses; an item shown in two places gives its first row.
    for (size_t i = 0; i < mRows.size(); ++i)
        if (mRows[i].item.get() == item)
            return int(i);
    return -1;
}

UXObject* UXOutlineView::parentForItem(const UXObject* item) const
{
    int row = rowForItem(item);
    if (row < 0)
        return nullptr;
    int level = mRows[size_t(row)].level;
    // The nearest earlier row with a lower level is the parent. With levels 0, 1, 2, 1, the search
    // from the last row passes rows 2 and 1 and stops at row 0.
    for (int r = row - 1; r >= 0; --r)
        if (mRows[size_t(r)].level < level)
            return mRows[size_t(r)].item.get();
    return nullptr;
}

int UXOutlineView::levelForRow(int row) const
{
    if (row < 0 || row >= numberOfRows() || size_t(row) >= mRows.size())
        return -1;
    return mRows[size_t(row)].level;
}

// --- expansion ----------------------------------------------------------------------------------

bool UXOutlineView::isExpandable(UXObject* item)
{
    UXRef<UXObject> keep = mDataSource.lock();
    auto* data = dynamic_cast<UXOutlineViewDataSource*>(keep.get());
    return item && data && data->outlineViewIsItemExpandable(this, item);
}

bool UXOutlineView::hasExpandedEntry(const UXObject* item) const
{
    auto entry = item ? mExpanded.find(item) : mExpanded.end();
    return entry != mExpanded.end() && !entry->second.expired();
}

bool UXOutlineView::isItemExpanded(const UXObject* item) const { return hasExpandedEntry(item); }

void UXOutlineView::expandDescendants(UXObject* item)
{
    UXRef<UXObject> keep = mDataSource.lock();
    auto* data = dynamic_cast<UXOutlineViewDataSource*>(keep.get());
    if (!data)
        return;
    // Breadth first with a level limit, so a tree that contains itself ends.
    std::vector<std::pair<UXRef<UXObject>, int>> pending{{UXRef<UXObject>(item), 0}};
    for (size_t next = 0; next < pending.size(); ++next) {
        // Copied, not referenced, because the emplace_back below can move the vector's storage.
        auto [parent, level] = pending[next];
        if (level >= kMaximumLevel)
            continue;
        int count = data->outlineViewNumberOfChildrenOfItem(this, parent);
        for (int i = 0; i < count; ++i) {
            UXRef<UXObject> child = data->outlineViewChild(this, i, parent);
            if (!child || !data->outlineViewIsItemExpandable(this, child))
                continue;
            bool known = hasExpandedEntry(child);
            mExpanded[child.get()] = child;
            if (!known)
                pending.emplace_back(child, level + 1);
        }
    }
}

void UXOutlineView::expandItem(UXObject* item, bool expandChildren)
{
    // Taken before the expansion shifts rows: opening three children below row 2 moves a selected
    // row 5 to row 8.
    std::vector<UXRef<UXObject>> items = selectedItems();
    UXRef<UXObject> last = itemAtRow(selectedRow());
    if (!item) {
        if (!expandChildren)
            return;
        expandDescendants(nullptr);
    } else {
        if (!isExpandable(item))
            return;
        mExpanded[item] = item;
        if (expandChildren)
            expandDescendants(item);
    }
    rowsChangedKeepingSelection(items, last);
}

// Without collapseChildren, expanded descendants keep their entries and reappear open when the
// item is expanded again. Selected descendants lose their rows, so they leave the selection.
void UXOutlineView::collapseItem(UXObject* item, bool collapseChildren)
{
    if (!hasExpandedEntry(item))
        return;
    std::vector<UXRef<UXObject>> items = selectedItems();
    UXRef<UXObject> last = itemAtRow(selectedRow());
    if (collapseChildren) {
        // Every expanded row below the item.
        int row = rowForItem(item);
        if (row >= 0) {
            // mRows still has the old layout here. With levels 0, 1, 2, 0 and the first row
            // collapsed, the entries of rows 1 and 2 are erased and the loop stops at row 3, whose
            // level is not higher.
            int level = mRows[size_t(row)].level;
            for (size_t r = size_t(row) + 1; r < mRows.size() && mRows[r].level > level; ++r)
                mExpanded.erase(mRows[r].item.get());
        }
    }
    mExpanded.erase(item);
    rowsChangedKeepingSelection(items, last);
}

// A null item reloads the whole table, a request for children rebuilds the rows and keeps the
// selection, and a single item only has its row marked for redrawing, if it has one.
void UXOutlineView::reloadItem(UXObject* item, bool reloadChildren)
{
    if (!item) {
        reloadData();
        return;
    }
    if (reloadChildren) {
        rowsDidChange();
        return;
    }
    if (int row = rowForItem(item); row >= 0)
        setNeedsDisplayInRect(rectOfRow(row));
}

// This path asks the delegate for permission; collapseItem called directly does not. True means
// the collapse went ahead.
bool UXOutlineView::userCollapse(UXObject* item)
{
    if (!item || !isItemExpanded(item))
        return false;
    UXRef<UXObject> keep = mDelegate.lock();
    if (auto* d = dynamic_cast<UXOutlineViewDelegate*>(keep.get()); d && !d->outlineViewShouldCollapseItem(this, item))
        return false;
    collapseItem(item);
    return true;
}

void UXOutlineView::toggleRow(int row)
{
    // A strong reference, because expanding or collapsing clears mRows, which may own the last
    // one.
    UXRef<UXObject> item = itemAtRow(row);
    if (!item || !isExpandable(item))
        return;
    if (isItemExpanded(item))
        userCollapse(item);
    else
        expandItem(item);
}

// --- geometry and drawing --------------------------------------------------------------------------

UXRect UXOutlineView::frameOfOutlineCellAtRow(int row) const
{
    int column = indexOfTableColumn(outlineTableColumn());
    // The base version is needed, as the override below already moves the outline column's cell
    // past the triangle. At level 2 with 16 points per level, a cell at x 100 gives a triangle at
    // 132.
    UXRect cell = UXTableView::frameOfCellAtColumn(column, row);
    if (UXIsEmptyRect(cell))
        return UXZeroRect;
    return UXMakeRect(cell.origin.x + levelForRow(row) * mIndentation, cell.origin.y, kTriangleWidth, cell.size.height);
}

UXRect UXOutlineView::frameOfCellAtColumn(int column, int row) const
{
    UXRect frame = UXTableView::frameOfCellAtColumn(column, row);
    if (UXIsEmptyRect(frame) || column != indexOfTableColumn(outlineTableColumn()))
        return frame;
    // Level 2 at 16 points shifts by 32 + 14 = 46. The minimum keeps the width from going
    // negative: a cell 40 points wide shifts by 40 and is left with width 0.
    double shift = std::min(frame.size.width, levelForRow(row) * mIndentation + kTriangleWidth);
    frame.origin.x += shift;
    frame.size.width -= shift;
    return frame;
}

void UXOutlineView::drawRow(int row, UXRect clipRect)
{
    UXTableView::drawRow(row, clipRect);
    UXObject* item = itemAtRow(row);
    if (!item || !isExpandable(item))
        return;
    UXRect box = frameOfOutlineCellAtRow(row);
    if (UXIsEmptyRect(UXIntersectionRect(box, clipRect)))
        return;
    double cx = UXMidX(box), cy = UXMidY(box), r = 4;
    UXRef<UXBezierPath> path = UXBezierPath::bezierPath();
    // The view is flipped: "down" is a growing y.
    if (isItemExpanded(item)) {
        path->moveToPoint(UXMakePoint(cx - r, cy - r / 2));
        path->lineToPoint(UXMakePoint(cx + r, cy - r / 2));
        path->lineToPoint(UXMakePoint(cx, cy + r));
    } else {
        path->moveToPoint(UXMakePoint(cx - r / 2, cy - r));
        path->lineToPoint(UXMakePoint(cx + r, cy));
        path->lineToPoint(UXMakePoint(cx - r / 2, cy + r));
    }
    path->closePath();
    (isRowSelected(row) ? UXRef<UXColor>(UXColor::whiteColor()) : UXColor::colorWithDeviceWhite(0.45, 1))->setFill();
    path->fill();
}

// --- events -------------------------------------------------------------------------------------------

void UXOutlineView::mouseDown(UXEvent* event)
{
    if (event && isEnabled() && editedRow() < 0) {
        UXPoint point = localPoint(event);
        int row = rowAtPoint(point);
        if (row >= 0 && UXPointInRect(point, frameOfOutlineCellAtRow(row)) && isExpandable(itemAtRow(row))) {
            // Toggling calls out to the delegate and data source, which may release this view; the
            // reference keeps it alive until the toggle is done. Returning here skips the table's
            // own handling of the click.
            UXRef<UXOutlineView> keep(this);
            toggleRow(row);
            return;
        }
    }
    UXTableView::mouseDown(event);
}

void UXOutlineView::keyDown(UXEvent* event)
{
    if (event && !currentEditor()) {
        UXString* characters = event->characters();
        std::u16string units = characters ? characters->UTF16String() : std::u16string();
        char16_t first = units.empty() ? 0 : units[0];
        UXRef<UXObject> item = itemAtRow(selectedRow());
        // Either the key code or the first character identifies an arrow. Both arrows are consumed
        // even when no item is selected or it cannot change, so they do not reach the table.
        if (event->keyCode() == UXKeyCodeLeftArrow || first == UXCharacterLeftArrow) {
            userCollapse(item);
            return;
        }
        if (event->keyCode() == UXKeyCodeRightArrow || first == UXCharacterRightArrow) {
            if (item && !isItemExpanded(item))
                expandItem(item);
            return;
        }
    }
    UXTableView::keyDown(event);
}

// --- data source and delegate by item ---------------------------------------------------------------------

UXRef<UXObject> UXOutlineView::objectValueFromDataSource(UXTableColumn* column, int row)
{
    // Holds the data source for the length of the call, as the outline itself has only a weak
    // reference to it.
    UXRef<UXObject> keep = mDataSource.lock();
    auto* data = dynamic_cast<UXOutlineViewDataSource*>(keep.get());
    UXObject* item = itemAtRow(row);
    return data && item ? data->outlineViewObjectValueForTableColumn(this, column, item) : UXRef<UXObject>();
}

void UXOutlineView::setObjectValueThroughDataSource(UXObject* value, UXTableColumn* column, int row)
{
    UXRef<UXObject> keep = mDataSource.lock();
    auto* data = dynamic_cast<UXOutlineViewDataSource*>(keep.get());
    // Held here because the data source may reload the outline while storing the value, which
    // would drop the row's reference.
    UXRef<UXObject> item = itemAtRow(row);
    if (data && item)
        data->outlineViewSetObjectValue(this, value, column, item);
}

void UXOutlineView::willDisplayCell(UXCell* cell, UXTableColumn* column, int row)
{
    UXRef<UXObject> keep = mDelegate.lock();
    if (auto* d = dynamic_cast<UXOutlineViewDelegate*>(keep.get()))
        d->outlineViewWillDisplayCell(this, cell, column, itemAtRow(row));
}

bool UXOutlineView::shouldEdit(UXTableColumn* column, int row)
{
    UXRef<UXObject> keep = mDelegate.lock();
    auto* d = dynamic_cast<UXOutlineViewDelegate*>(keep.get());
    // A missing delegate, or one that does not implement UXOutlineViewDelegate, allows editing.
    return !d || d->outlineViewShouldEditTableColumn(this, column, itemAtRow(row));
}

bool UXOutlineView::shouldSelectRow(int row)
{
    UXRef<UXObject> keep = mDelegate.lock();
    auto* d = dynamic_cast<UXOutlineViewDelegate*>(keep.get());
    return !d || d->outlineViewShouldSelectItem(this, itemAtRow(row));
}

void UXOutlineView::didClickTableColumn(UXTableColumn* column)
{
    UXRef<UXObject> keep = mDelegate.lock();
    if (auto* d = dynamic_cast<UXOutlineViewDelegate*>(keep.get()))
        d->outlineViewDidClickTableColumn(this, column);
}

void UXOutlineView::tellDelegateSelectionDidChange(UXNotification* notification)
{
    UXRef<UXObject> keep = mDelegate.lock();
    if (auto* d = dynamic_cast<UXOutlineViewDelegate*>(keep.get()))
        d->outlineViewSelectionDidChange(notification);
}
