/*
 * Shows rows of cells whose values live in a data source, and handles their selection, clicks and
 * text editing. Drawing, editing and button clicks load a column's cell for one row through
 * preparedCellAtColumn, and edited values go back through the data source. Selection changes end
 * in setSelection, which redraws and notifies. Changes to columns, row count or spacing must be
 * followed by tile, which resizes the table. One editing session can be open at a time, held in
 * mEditingCell, mEditedRow and mEditedColumn, and endEditingSession closes it.
 */
#include "platform/ui/UXTableView.h"

#include "platform/base/UXArray.h"
#include "platform/base/UXDictionary.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXNumber.h"
#include "platform/graphics/UXAttributedString.h"
#include "platform/graphics/UXGraphicsContext.h"
#include "platform/runloop/UXNotification.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/ui/UXButtonCell.h"
#include "platform/ui/UXControlTint.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXFieldEditor.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXToolkitCoding.h"
#include "platform/ui/UXValueCoder.h"
#include "platform/ui/UXWindow.h"

#include <algorithm>
#include <cmath>

UXString* UXTableViewSelectionDidChangeNotification()
{
    // Made once and leaked on purpose, so the returned pointer stays valid until the process ends.
    static UXString* name = UXStr("UXTableViewSelectionDidChangeNotification").leak();
    return name;
}

UXString* UXTextDidEndEditingNotification()
{
    static UXString* name = UXStr("UXTextDidEndEditingNotification").leak();
    return name;
}

namespace {

// Replaces NaN and infinity, which std::max and later divisions would not reliably filter out.
double finiteOr(double value, double fallback) { return std::isfinite(value) ? value : fallback; }

} // namespace

UXTableView::~UXTableView()
{
    // Columns may be held elsewhere and outlive the table, so their link back to it is cleared.
    for (const UXRef<UXTableColumn>& column : mColumns)
        column->setTableView(nullptr);
}

// Defaults shared by both initializers. It runs before an archive is read, so decoded values
// replace these.
void UXTableView::setUpTable()
{
    mBackgroundColor = UXColor::whiteColor();
    mHeaderView = UX::makeWithFrame<UXTableHeaderView>(UXMakeRect(0, 0, frame().size.width, UXTableHeaderView::kHeight));
    if (mHeaderView)
        mHeaderView->setTableView(this);
}

bool UXTableView::initWithFrame(UXRect frame)
{
    if (!UXControl::initWithFrame(frame))
        return false;
    setUpTable();
    return true;
}

bool UXTableView::initWithCoder(UXCoder* coder)
{
    if (!UXControl::initWithCoder(coder))
        return false;
    setUpTable();
    // Columns go through addTableColumn rather than straight into mColumns, so each gets its link
    // to this table and repeated entries are dropped. Objects of another type are passed over.
    if (UXRef<UXObject> columns = coder->decodeObjectForKey("tableColumns"))
        if (auto* array = dynamic_cast<UXArray*>(columns.get()))
            for (size_t i = 0; i < array->count(); ++i)
                if (auto* column = array->objectAtIndexAs<UXTableColumn>(i))
                    addTableColumn(column);
    if (coder->containsValueForKey("rowHeight"))
        setRowHeight(coder->decodeDoubleForKey("rowHeight"));
    // Starts from the current spacing, so an axis absent from the archive keeps its default, and
    // the setter then checks both values.
    UXSize spacing = mIntercellSpacing;
    if (coder->containsValueForKey("intercellSpacingWidth"))
        spacing.width = coder->decodeDoubleForKey("intercellSpacingWidth");
    if (coder->containsValueForKey("intercellSpacingHeight"))
        spacing.height = coder->decodeDoubleForKey("intercellSpacingHeight");
    setIntercellSpacing(spacing);
    mAllowsMultipleSelection = coder->decodeBoolForKey("allowsMultipleSelection");
    // The key is tested first because a plain decode could not tell an absent key from a stored
    // false.
    if (coder->containsValueForKey("allowsEmptySelection"))
        mAllowsEmptySelection = coder->decodeBoolForKey("allowsEmptySelection");
    if (coder->containsValueForKey("headerVisible"))
        mHeaderVisible = coder->decodeBoolForKey("headerVisible");
    // Clamped before the cast, so a stored number outside 0 to 2 cannot become an enum value the
    // drawing code does not know; 7 is read as 2.
    mFocusRingType = static_cast<UXFocusRingType>(std::clamp(coder->decodeInt32ForKey("focusRingType"), 0, 2));
    if (UXRef<UXColor> color = UXDecodeColor(coder, "backgroundColor"))
        mBackgroundColor = color;
    if (UXRef<UXString> action = UXDecodeString(coder, "doubleAction"))
        mDoubleActionName = action->UTF8String();
    return true;
}

void UXTableView::encodeWithCoder(UXCoder* coder) const
{
    UXControl::encodeWithCoder(coder);
    if (!coder)
        return;
    UXRef<UXMutableArray> columns = UXMutableArray::array();
    for (const UXRef<UXTableColumn>& column : mColumns)
        columns->addObject(column);
    coder->encodeObject(columns.get(), "tableColumns");
    coder->encodeDouble(mRowHeight, "rowHeight");
    coder->encodeDouble(mIntercellSpacing.width, "intercellSpacingWidth");
    coder->encodeDouble(mIntercellSpacing.height, "intercellSpacingHeight");
    coder->encodeBool(mAllowsMultipleSelection, "allowsMultipleSelection");
    coder->encodeBool(mAllowsEmptySelection, "allowsEmptySelection");
    coder->encodeBool(mHeaderVisible, "headerVisible");
    coder->encodeInt32(mFocusRingType, "focusRingType");
    coder->encodeBool(isEnabled(), "enabled");
    UXEncodeColor(coder, mBackgroundColor, "backgroundColor");
    // Just the action's name can be archived; a function set as the double action is not written.
    if (!mDoubleActionName.empty())
        coder->encodeObject(UXStr(mDoubleActionName).get(), "doubleAction");
}

// --- data source and delegate ----------------------------------------------------------------------

void UXTableView::setDataSource(UXObject* dataSource)
{
    mDataSource = dataSource;
    reloadData();
}

void UXTableView::setDelegate(UXObject* delegate)
{
    mDelegate = delegate;
    setNeedsDisplay(true);
}

int UXTableView::numberOfRowsFromDataSource()
{
    UXRef<UXObject> source = mDataSource.lock();
    auto* answer = dynamic_cast<UXTableViewDataSource*>(source.get());
    // With no data source, or one that does not implement the protocol, the table is empty.
    // Negative answers become 0, because numberOfRows reads a negative count as not yet asked.
    return answer ? std::max(0, answer->numberOfRowsInTableView(this)) : 0;
}

UXRef<UXObject> UXTableView::objectValueFromDataSource(UXTableColumn* column, int row)
{
    // The data source is held weakly; locking it here keeps it alive for the length of the call,
    // as the delegate calls below do too.
    UXRef<UXObject> source = mDataSource.lock();
    auto* answer = dynamic_cast<UXTableViewDataSource*>(source.get());
    return answer ? answer->tableViewObjectValueForTableColumn(this, column, row) : UXRef<UXObject>();
}

void UXTableView::setObjectValueThroughDataSource(UXObject* value, UXTableColumn* column, int row)
{
    UXRef<UXObject> source = mDataSource.lock();
    if (auto* answer = dynamic_cast<UXTableViewDataSource*>(source.get()))
        answer->tableViewSetObjectValue(this, value, column, row);
}

void UXTableView::willDisplayCell(UXCell* cell, UXTableColumn* column, int row)
{
    UXRef<UXObject> delegate = mDelegate.lock();
    if (auto* answer = dynamic_cast<UXTableViewDelegate*>(delegate.get()))
        answer->tableViewWillDisplayCell(this, cell, column, row);
}

bool UXTableView::shouldEdit(UXTableColumn* column, int row)
{
    UXRef<UXObject> delegate = mDelegate.lock();
    auto* answer = dynamic_cast<UXTableViewDelegate*>(delegate.get());
    // Without a delegate the answer is yes; a delegate can only forbid.
    return !answer || answer->tableViewShouldEditTableColumn(this, column, row);
}

bool UXTableView::shouldSelectRow(int row)
{
    UXRef<UXObject> delegate = mDelegate.lock();
    auto* answer = dynamic_cast<UXTableViewDelegate*>(delegate.get());
    return !answer || answer->tableViewShouldSelectRow(this, row);
}

void UXTableView::didClickTableColumn(UXTableColumn* column)
{
    UXRef<UXObject> delegate = mDelegate.lock();
    if (auto* answer = dynamic_cast<UXTableViewDelegate*>(delegate.get()))
        answer->tableViewDidClickTableColumn(this, column);
}

void UXTableView::tellDelegateSelectionDidChange(UXNotification* notification)
{
    UXRef<UXObject> delegate = mDelegate.lock();
    if (auto* answer = dynamic_cast<UXTableViewDelegate*>(delegate.get()))
        answer->tableViewSelectionDidChange(notification);
}

// --- columns -----------------------------------------------------------------------------------------

void UXTableView::addTableColumn(UXTableColumn* column)
{
    // Null and a column already in the table are ignored, so indexOfTableColumn has one answer per
    // column.
    if (!column || indexOfTableColumn(column) >= 0)
        return;
    if (UXTableView* other = column->tableView(); other && other != this)
        other->removeTableColumn(column);
    mColumns.push_back(column);
    column->setTableView(this);
    tile();
}

void UXTableView::removeTableColumn(UXTableColumn* column)
{
    int index = indexOfTableColumn(column);
    if (index < 0)
        return;
    // Removing a column shifts the indexes after it, so mEditedColumn could point at the wrong
    // column. The edit is dropped, not committed.
    if (mEditedColumn >= 0)
        abortEditing();
    // The array may hold the last reference, and the column is still used after the erase.
    UXRef<UXTableColumn> keep(column);
    mColumns.erase(mColumns.begin() + index);
    column->setTableView(nullptr);
    tile();
}

int UXTableView::indexOfTableColumn(const UXTableColumn* column) const
{
    for (size_t i = 0; i < mColumns.size(); ++i)
        if (mColumns[i].get() == column)
            return int(i);
    return -1;
}

int UXTableView::columnWithIdentifier(std::string_view identifier) const
{
    for (size_t i = 0; i < mColumns.size(); ++i)
        if (UXString* id = mColumns[i]->identifier(); id && id->view() == identifier)
            return int(i);
    return -1;
}

UXTableColumn* UXTableView::tableColumnWithIdentifier(std::string_view identifier) const
{
    int index = columnWithIdentifier(identifier);
    return index >= 0 ? mColumns[size_t(index)].get() : nullptr;
}

void UXTableView::setHeaderView(UXTableHeaderView* view)
{
    // The old header leaves the scroll view and loses its table before the new one is stored. The
    // scroll view is touched only if it shows this table's header, so a header placed there by
    // someone else stays.
    UXScrollView* scrollView = enclosingScrollView();
    if (scrollView && mHeaderView && scrollView->headerView() == mHeaderView.get())
        scrollView->setHeaderView(nullptr);
    if (mHeaderView)
        mHeaderView->setTableView(nullptr);
    mHeaderView = view;
    // Passing null also turns the header off, so a later move into a scroll view does not bring
    // one back.
    mHeaderVisible = view != nullptr;
    if (view) {
        view->setTableView(this);
        if (scrollView)
            scrollView->setHeaderView(view);
    }
    tile();
}

// --- rows and geometry ---------------------------------------------------------------------------------

int UXTableView::numberOfRows() const
{
    // The count is asked for once and cached; a negative value means unknown. Geometry, drawing
    // and hit testing all call this, so the data source must announce changes through reloadData
    // or noteNumberOfRowsChanged.
    if (mNumberOfRows < 0)
        mNumberOfRows = const_cast<UXTableView*>(this)->numberOfRowsFromDataSource();
    return mNumberOfRows;
}

void UXTableView::reloadData()
{
    // Order matters here: the edit ends while the old count still holds, then the count is
    // dropped, the selection is trimmed to the new count, and the frame is sized from it.
    if (mEditedRow >= 0)
        abortEditing();
    invalidateRowCount();
    rowsDidChange();
    tile();
    setNeedsDisplay(true);
}

void UXTableView::noteNumberOfRowsChanged() { reloadData(); }

void UXTableView::rowsDidChange()
{
    int count = numberOfRows();
    // Selected rows past the new end are dropped. With {2, 5, 9} selected, 9 the last, and 6 rows
    // left, {2, 5} is kept and -1 is passed, so setSelection makes 5 the last row. A shrunken
    // selection is announced like any other change.
    UXIndexSet kept;
    for (int row : mSelection)
        if (row < count)
            kept.insert(row);
    setSelection(kept, mSelectedRow < count ? mSelectedRow : -1);
}

void UXTableView::setRowHeight(double height)
{
    // At least 1, so the row pitch, which rowAtPoint and rowsInRect divide by, is never zero even
    // with no spacing.
    mRowHeight = std::max(1.0, finiteOr(height, 17));
    tile();
    setNeedsDisplay(true);
}

void UXTableView::setIntercellSpacing(UXSize spacing)
{
    mIntercellSpacing = {std::max(0.0, finiteOr(spacing.width, 3)), std::max(0.0, finiteOr(spacing.height, 2))};
    tile();
    setNeedsDisplay(true);
}

UXRect UXTableView::rectOfRow(int row) const
{
    if (row < 0 || row >= numberOfRows())
        return UXZeroRect;
    // The pitch is the row height plus the vertical spacing, so row rectangles touch without gaps.
    // With height 17 and spacing 2, row 3 starts at 57 and is 19 high.
    double pitch = mRowHeight + mIntercellSpacing.height;
    return UXMakeRect(0, row * pitch, bounds().size.width, pitch);
}

UXRect UXTableView::rectOfColumn(int column) const
{
    if (column < 0 || column >= numberOfColumns())
        return UXZeroRect;
    // Hidden columns take no room, not even their spacing. With widths 100, 50 (hidden) and 80 and
    // spacing 3, column 2 starts at 103 and is 83 wide, while column 1 gets zero width at 103.
    double x = 0;
    for (int i = 0; i < column; ++i)
        if (!mColumns[size_t(i)]->isHidden())
            x += mColumns[size_t(i)]->width() + mIntercellSpacing.width;
    const UXTableColumn* own = mColumns[size_t(column)];
    if (own->isHidden())
        return UXMakeRect(x, 0, 0, bounds().size.height);
    return UXMakeRect(x, 0, own->width() + mIntercellSpacing.width, bounds().size.height);
}

int UXTableView::rowAtPoint(UXPoint point) const
{
    // Negative y is refused up front, and a point below the last row also gives -1. With a pitch
    // of 19, y 40 falls in row 2.
    if (point.y < 0 || point.x < 0 || point.x >= bounds().size.width)
        return -1;
    int row = int(std::floor(point.y / (mRowHeight + mIntercellSpacing.height)));
    return row < numberOfRows() ? row : -1;
}

int UXTableView::columnAtPoint(UXPoint point) const
{
    for (int i = 0; i < numberOfColumns(); ++i) {
        UXRect rect = rectOfColumn(i);
        // The right edge is excluded, so a point on a border belongs to the column on its right
        // alone. Only x is compared; callers that need a row ask rowAtPoint. Hidden columns have
        // no width and cannot be hit.
        if (rect.size.width > 0 && point.x >= rect.origin.x && point.x < UXMaxX(rect))
            return i;
    }
    return -1;
}

std::pair<int, int> UXTableView::rowsInRect(UXRect rect) const
{
    double pitch = mRowHeight + mIntercellSpacing.height;
    int count = numberOfRows();
    if (UXIsEmptyRect(rect) || count == 0)
        return {0, 0};
    // Returns the first row and a count. With a pitch of 19, a rectangle from y 20 to 50 gives
    // first 1 and last 2, so {1, 2}. The ceil minus one leaves out a row that the bottom edge
    // merely touches. A rectangle below the rows makes last smaller than first, and the count is
    // held at 0.
    int first = std::max(0, int(std::floor(rect.origin.y / pitch)));
    int last = std::min(count - 1, int(std::ceil(UXMaxY(rect) / pitch)) - 1);
    return {first, std::max(0, last - first + 1)};
}

UXRect UXTableView::frameOfCellAtColumn(int column, int row) const
{
    UXRect columnRect = rectOfColumn(column);
    UXRect rowRect = rectOfRow(row);
    if (UXIsEmptyRect(columnRect) || UXIsEmptyRect(rowRect))
        return UXZeroRect;
    // The cell sits inside its share of the spacing, with the smaller half before it. Spacing 3 by
    // 2 moves it 1 right and 1 down, leaving 2 on the right and 1 below.
    return UXMakeRect(columnRect.origin.x + std::floor(mIntercellSpacing.width / 2),
                      rowRect.origin.y + std::floor(mIntercellSpacing.height / 2),
                      mColumns[size_t(column)]->width(), mRowHeight);
}

// Loads the column's cell with one row's value, highlight and delegate changes. The cell belongs
// to the column and is reused, so its content holds only until the next call; use it at once or
// copy it, as editColumn does. Returns null for a cell outside the table.
UXCell* UXTableView::preparedCellAtColumn(int column, int row)
{
    if (column < 0 || column >= numberOfColumns() || row < 0 || row >= numberOfRows())
        return nullptr;
    UXTableColumn* tableColumn = mColumns[size_t(column)];
    UXCell* cell = tableColumn->dataCellForRow(row);
    if (!cell)
        return nullptr;
    // Detached while it is loaded, so that setting the row's state marks nothing for display.
    cell->setControlView(nullptr);
    UXRef<UXObject> value = objectValueFromDataSource(tableColumn, row);
    if (auto* text = dynamic_cast<UXAttributedString*>(value.get()))
        cell->setAttributedStringValue(text); // attributed values keep their attributes
    else
        cell->setObjectValue(value);
    cell->setHighlighted(isRowSelected(row));
    // The delegate comes last, so what it sets on the cell is not overwritten by the value or the
    // highlight.
    willDisplayCell(cell, tableColumn, row);
    return cell;
}

void UXTableView::tile()
{
    // Sizes the table to its visible columns and rows, then refreshes the header. It must run
    // after anything that changes widths, spacing, row height or row count, since the frame is not
    // computed anywhere else here.
    double width = 0;
    for (const UXRef<UXTableColumn>& column : mColumns)
        if (!column->isHidden())
            width += column->width() + mIntercellSpacing.width;
    double height = numberOfRows() * (mRowHeight + mIntercellSpacing.height);
    // In a clip view the table fills it at least, so clicks below the rows reach it.
    if (auto* clip = dynamic_cast<UXClipView*>(superview())) {
        width = std::max(width, clip->bounds().size.width);
        height = std::max(height, clip->bounds().size.height);
    }
    // The frame is set only when the size differs, which spares needless resize work.
    if (!(frame().size == UXSize{width, height}))
        setFrameSize(UXSize{width, height});
    if (mHeaderView) {
        UXRect header = mHeaderView->frame();
        // Just the size is matched to the frame; the bounds origin is left alone because it
        // carries the sideways scroll position.
        mHeaderView->setBoundsSize(UXSize{header.size.width, header.size.height});
        mHeaderView->setNeedsDisplay(true);
    }
}

// --- selection -------------------------------------------------------------------------------------------

void UXTableView::setSelection(const UXIndexSet& rows, int lastRow)
{
    // Observers and the delegate run below and may release the table, so it holds itself until the
    // end.
    UXRef<UXTableView> keep(this);
    // Keeps mSelectedRow a member of the selection, or -1 when that is empty. A lastRow that is
    // not among the rows is replaced by the highest one, which lets callers pass -1 to mean pick
    // one.
    if (rows.empty())
        lastRow = -1;
    else if (!rows.count(lastRow))
        lastRow = *rows.rbegin();
    bool changed = rows != mSelection;
    UXIndexSet old = mSelection;
    mSelection = rows;
    mSelectedRow = lastRow;
    // With the same rows, only mSelectedRow may have moved; nobody is told and nothing is redrawn.
    if (!changed)
        return;
    // Only rows whose state flipped are redrawn: going from {1, 2} to {2, 3} marks 1 and 3.
    for (int row : old)
        if (!rows.count(row))
            setNeedsDisplayInRect(rectOfRow(row));
    for (int row : rows)
        if (!old.count(row))
            setNeedsDisplayInRect(rectOfRow(row));
    // The new selection is already stored, so observers and the delegate read the final state.
    UXRef<UXNotification> note = UXNotification::notificationWithName(selectionDidChangeNotificationName(), this);
    UXNotificationCenter::defaultCenter()->postNotificationName(selectionDidChangeNotificationName(), this);
    tellDelegateSelectionDidChange(note);
}

// Selects rows from code: unlike selectRowByUser, it does not ask the delegate. Rows outside the
// table are ignored, and if several are given in single selection the highest wins. With 7 rows,
// {2, 5, 9} becomes {2, 5}, or {5} in single selection.
void UXTableView::selectRowIndexes(const UXIndexSet& rows, bool extend)
{
    int count = numberOfRows();
    UXIndexSet wanted;
    for (int row : rows)
        if (row >= 0 && row < count)
            wanted.insert(row);
    if (!mAllowsMultipleSelection && wanted.size() > 1)
        wanted = {*wanted.rbegin()};
    if (!mAllowsMultipleSelection)
        extend = false;
    // Without extend the old selection is replaced, so an empty set of wanted rows clears it.
    UXIndexSet next = extend ? mSelection : UXIndexSet{};
    next.insert(wanted.begin(), wanted.end());
    setSelection(next, wanted.empty() ? mSelectedRow : *wanted.rbegin());
    if (!wanted.empty())
        mAnchorRow = *wanted.rbegin();
}

void UXTableView::deselectRow(int row)
{
    if (!isRowSelected(row))
        return;
    UXIndexSet next = mSelection;
    next.erase(row);
    // Removing the last selected row passes -1, so the highest remaining row takes its place: {1,
    // 4, 6} without 6 gives 4.
    setSelection(next, mSelectedRow == row ? -1 : mSelectedRow);
}

void UXTableView::deselectAll(UXObject*)
{
    if (mAllowsEmptySelection)
        setSelection({}, -1);
}

void UXTableView::selectAll(UXObject*)
{
    if (!mAllowsMultipleSelection)
        return;
    UXIndexSet all;
    for (int row = 0; row < numberOfRows(); ++row)
        all.insert(row);
    setSelection(all, mSelectedRow);
}

void UXTableView::scrollRowToVisible(int row)
{
    UXRect rect = rectOfRow(row);
    if (!UXIsEmptyRect(rect))
        scrollRectToVisible(rect);
}

// Applies a click to the selection. A plain click replaces it, Command toggles one row, and Shift
// adds the range from the anchor. In single selection the modifiers do not extend, and a click on
// an unselected row replaces the selection.
void UXTableView::selectRowByUser(int row, uint64_t flags)
{
    bool command = flags & UXEventModifierFlagCommand;
    bool shift = flags & UXEventModifierFlagShift;
    // The click was below the rows, which clears the selection where an empty one is allowed.
    if (row < 0) {
        if (mAllowsEmptySelection)
            setSelection({}, -1);
        return;
    }
    if (command && isRowSelected(row)) {
        // Toggling off the only selected row would empty the selection, so it is ignored where
        // that is not allowed.
        if (mSelection.size() == 1 && !mAllowsEmptySelection)
            return;
        deselectRow(row);
        return;
    }
    // Asked only after the toggle-off case, so the delegate can refuse selecting a row but not
    // deselecting it.
    if (!shouldSelectRow(row))
        return;
    if (command && mAllowsMultipleSelection) {
        UXIndexSet next = mSelection;
        next.insert(row);
        setSelection(next, row);
        mAnchorRow = row;
        return;
    }
    // The anchor may lie past the end after rows were removed; the click then acts as a plain one.
    if (shift && mAllowsMultipleSelection && mAnchorRow >= 0 && mAnchorRow < numberOfRows()) {
        UXIndexSet next = mSelection;
        // With anchor 2 and a click on 5, rows 2 to 5 are added, in either direction. Rows the
        // delegate refuses are left out, and the clicked row is not asked about twice. The anchor
        // does not move, so the next Shift click measures from the same row.
        for (int r = std::min(mAnchorRow, row); r <= std::max(mAnchorRow, row); ++r)
            if (r == row || isRowSelected(r) || shouldSelectRow(r))
                next.insert(r);
        setSelection(next, row);
        return;
    }
    setSelection({row}, row);
    mAnchorRow = row;
}

void UXTableView::moveSelectionBy(int step, bool extend)
{
    int count = numberOfRows();
    if (count == 0)
        return;
    // With nothing selected, down starts at the first row and up at the last. A step past either
    // end, or onto a row the delegate refuses, leaves the selection as it is rather than looking
    // further.
    int target = mSelectedRow < 0 ? (step > 0 ? 0 : count - 1) : mSelectedRow + step;
    if (target < 0 || target >= count || !shouldSelectRow(target))
        return;
    if (extend && mAllowsMultipleSelection) {
        UXIndexSet next = mSelection;
        next.insert(target);
        setSelection(next, target);
    } else {
        setSelection({target}, target);
        mAnchorRow = target;
    }
    scrollRowToVisible(target);
}

void UXTableView::highlightSelectionInClipRect(UXRect clipRect)
{
    UXGraphicsContext* context = UXGraphicsContext::currentContext();
    if (!context || mSelection.empty())
        return;
    UXSelectionColorForTint(UXCurrentControlTint())->setFill();
    auto [first, count] = rowsInRect(clipRect);
    // Painted before the cells so that their text lies on top, and cut to the clip rectangle so
    // nothing outside the drawn area is filled.
    for (int row = first; row < first + count; ++row)
        if (isRowSelected(row))
            context->fillRect(UXIntersectionRect(rectOfRow(row), clipRect));
}

// --- drawing ---------------------------------------------------------------------------------------------

void UXTableView::setBackgroundColor(UXColor* color)
{
    // Never stored as null, because drawing uses the color without a check.
    mBackgroundColor = color ? color : UXColor::whiteColor();
    setNeedsDisplay(true);
}

void UXTableView::drawRect(UXRect dirtyRect)
{
    UXGraphicsContext* context = UXGraphicsContext::currentContext();
    if (!context)
        return;
    mBackgroundColor->setFill();
    context->fillRect(dirtyRect);
    // Only the rows inside the visible rectangle are asked for.
    UXRect area = UXIntersectionRect(dirtyRect, visibleRect());
    highlightSelectionInClipRect(area);
    auto [first, count] = rowsInRect(area);
    for (int row = first; row < first + count; ++row)
        drawRow(row, area);
}

void UXTableView::drawRow(int row, UXRect clipRect)
{
    UXGraphicsContext* context = UXGraphicsContext::currentContext();
    for (int column = 0; column < numberOfColumns(); ++column) {
        UXRect frame = frameOfCellAtColumn(column, row);
        // The test uses the frame grown by the spacing on each side, so a cell is also drawn when
        // only the gap beside it is being redrawn.
        if (UXIsEmptyRect(UXIntersectionRect(UXInsetRect(frame, -mIntercellSpacing.width, -mIntercellSpacing.height), clipRect)))
            continue;
        if (row == mEditedRow && column == mEditedColumn) {
            // The field editor shows the text; its cell keeps a plain background under it.
            mBackgroundColor->setFill();
            context->fillRect(frame);
            continue;
        }
        UXCell* cell = preparedCellAtColumn(column, row);
        if (!cell)
            continue;
        // The cell may supply its own highlight color; if it gives none, the row's selection band
        // stays visible.
        if (cell->isHighlighted())
            if (UXRef<UXColor> highlight = cell->highlightColorWithFrame(frame, this)) {
                highlight->setFill();
                context->fillRect(frame);
            }
        context->saveGraphicsState();
        context->clipToRect(frame);
        cell->drawWithFrame(frame, this);
        context->restoreGraphicsState();
        // Detached again because the column's cell is reused for other rows, and later changes to
        // it should not mark this view for display.
        cell->setControlView(nullptr);
    }
}

// --- clicks ----------------------------------------------------------------------------------------------

bool UXTableView::isButtonColumn(int column) const
{
    if (column < 0 || column >= numberOfColumns())
        return false;
    // Judged by the column's general cell, not by the cell chosen for a particular row.
    return dynamic_cast<UXButtonCell*>(mColumns[size_t(column)]->dataCell()) != nullptr;
}

bool UXTableView::canEdit(int column, int row)
{
    if (!isEnabled() || column < 0 || column >= numberOfColumns() || row < 0 || row >= numberOfRows())
        return false;
    // The range checks come first, so the delegate is asked only about real cells, and only if the
    // column itself is editable. For button columns this decides whether a click may toggle the
    // value.
    UXTableColumn* tableColumn = mColumns[size_t(column)];
    return tableColumn->isEditable() && shouldEdit(tableColumn, row);
}

void UXTableView::sendDoubleAction()
{
    // A function takes precedence over a named action. The table holds itself because the action
    // may release it.
    if (mDoubleActionFunction) {
        UXRef<UXTableView> keep(this);
        ActionFunction action = mDoubleActionFunction; // the action may replace itself
        action(this);
        return;
    }
    if (!mDoubleActionName.empty())
        sendActionTo(mDoubleActionName, target(), this);
}

void UXTableView::headerViewDidClickColumn(int column)
{
    if (column < 0 || column >= numberOfColumns())
        return;
    // The delegate may remove the column while handling the click, so it is held for the call.
    UXRef<UXTableColumn> keep = mColumns[size_t(column)];
    mClickedColumn = column;
    // Row -1 marks a click on a header rather than on a cell.
    mClickedRow = -1;
    didClickTableColumn(keep);
}

void UXTableView::mouseDown(UXEvent* event)
{
    if (!event || !isEnabled())
        return;
    UXRef<UXTableView> keep(this);
    UXPoint point = localPoint(event);
    int row = rowAtPoint(point);
    int column = row >= 0 ? columnAtPoint(point) : -1;
    // An open edit is settled before the click counts. A press in the edited cell goes to the
    // editor; elsewhere the text is committed first, and if the cell rejects it the click is
    // dropped and editing goes on.
    if (mEditedRow >= 0) {
        if (row == mEditedRow && column == mEditedColumn) {
            if (UXFieldEditor* editor = currentEditor())
                editor->mouseDown(event);
            return;
        }
        if (!commitEditing())
            return;
    } else if (!endEditingInWindow()) {
        return;
    }
    if (window() && window()->firstResponder() != this)
        window()->makeFirstResponder(this);
    // Set before any action is sent, so its handler can read which cell was clicked.
    mClickedRow = row;
    mClickedColumn = column;
    bool button = isButtonColumn(column);
    // The first click has already selected the row, so a second one only edits a text cell or
    // sends the double action. Button columns are left out, so fast repeated clicks each toggle.
    if (event->clickCount() >= 2 && row >= 0 && !button) {
        if (canEdit(column, row) && mColumns[size_t(column)]->dataCell() &&
            mColumns[size_t(column)]->dataCell()->type() == UXTextCellType)
            editColumn(column, row, event, false);
        else
            sendDoubleAction();
        return;
    }
    selectRowByUser(row, event->modifierFlags());
    if (button && canEdit(column, row)) {
        // Only remembers the pressed button cell; mouseUp changes the value if the release is
        // still over it.
        mTrackingColumn = column;
        mTrackingRow = row;
        setNeedsDisplayInRect(frameOfCellAtColumn(column, row));
    }
    if (hasAction())
        sendAction();
}

void UXTableView::mouseDragged(UXEvent* event)
{
    if (UXFieldEditor* editor = currentEditor())
        editor->mouseDragged(event);
}

void UXTableView::mouseUp(UXEvent* event)
{
    if (UXFieldEditor* editor = currentEditor()) {
        editor->mouseUp(event);
        return;
    }
    int column = mTrackingColumn, row = mTrackingRow;
    // Forgotten before the checks, so a press that comes to nothing cannot be completed by a later
    // release.
    mTrackingColumn = mTrackingRow = -1;
    // The action sent on mouseDown may have removed rows or columns since, so the range is checked
    // again.
    if (column < 0 || row < 0 || !event || row >= numberOfRows() || column >= numberOfColumns())
        return;
    UXRef<UXTableView> keep(this);
    UXRect frame = frameOfCellAtColumn(column, row);
    if (!UXPointInRect(localPoint(event), frame))
        return;
    // The cell is reloaded from the data source, since it last held whichever row was drawn; the
    // next state must follow from this row's value.
    UXCell* cell = preparedCellAtColumn(column, row);
    if (!cell)
        return;
    cell->setNextState();
    // Any state other than on is stored as 0. The table keeps no copy of the value, so the redraw
    // below shows what the data source accepted.
    UXRef<UXNumber> state = UXNumber::numberWithInt(cell->state() == UXOnState ? 1 : 0);
    UXRef<UXTableColumn> tableColumn = mColumns[size_t(column)];
    setObjectValueThroughDataSource(state, tableColumn, row);
    setNeedsDisplayInRect(frame);
}

void UXTableView::keyDown(UXEvent* event)
{
    if (!event)
        return;
    UXRef<UXTableView> keep(this);
    // While text is edited, keys belong to the editor, so arrows move the caret and not the
    // selection.
    if (UXFieldEditor* editor = currentEditor()) {
        editor->keyDown(event);
        return;
    }
    bool extend = event->modifierFlags() & UXEventModifierFlagShift;
    UXString* characters = event->characters();
    std::u16string units = characters ? characters->UTF16String() : std::u16string();
    char16_t first = units.empty() ? 0 : units[0];
    // An arrow is recognized by its key code or by its character, so an event carrying only one of
    // them works. Other keys go to the base class.
    if (event->keyCode() == UXKeyCodeUpArrow || first == UXCharacterUpArrow)
        return moveSelectionBy(-1, extend);
    if (event->keyCode() == UXKeyCodeDownArrow || first == UXCharacterDownArrow)
        return moveSelectionBy(1, extend);
    UXControl::keyDown(event);
}

void UXTableView::setEnabled(bool value)
{
    if (!value && mEditedRow >= 0)
        commitEditing();
    UXControl::setEnabled(value);
    setNeedsDisplay(true);
}

// False, which keeps the focus here, when the edited text is not acceptable; true when nothing is
// being edited.
bool UXTableView::resignFirstResponder() { return commitEditing(); }

void UXTableView::viewWillMoveToSuperview(UXView* newSuperview)
{
    // The table is still in its old scroll view at this point, so this is the last chance to take
    // its header out. A header that is not this table's is left in place.
    if (UXScrollView* scrollView = enclosingScrollView(); scrollView && mHeaderView &&
                                                          scrollView->headerView() == mHeaderView.get())
        scrollView->setHeaderView(nullptr);
    UXControl::viewWillMoveToSuperview(newSuperview);
}

void UXTableView::viewDidMoveToSuperview()
{
    UXControl::viewDidMoveToSuperview();
    if (UXScrollView* scrollView = enclosingScrollView(); scrollView && mHeaderVisible && mHeaderView)
        scrollView->setHeaderView(mHeaderView);
    // The new clip view may be larger than the rows and columns, and the table must fill it.
    tile();
}

// --- editing ----------------------------------------------------------------------------------------------

UXFieldEditor* UXTableView::currentEditor() const
{
    return mEditingCell && mEditedRow >= 0 ? mEditingCell->currentEditor() : nullptr;
}

// Opens an editing session on one cell. Any open edit must commit first, and the table must get
// the focus; if either fails, nothing changes. With select set the whole text is selected, as
// after Tab or Return; otherwise the event is passed to the cell.
void UXTableView::editColumn(int column, int row, UXEvent* event, bool select)
{
    UXWindow* window = this->window();
    if (!window || !isEnabled() || column < 0 || column >= numberOfColumns() || row < 0 || row >= numberOfRows())
        return;
    UXRef<UXTableView> keep(this);
    if (mEditedRow >= 0 && !commitEditing())
        return;
    if (window->firstResponder() != this && !window->makeFirstResponder(this))
        return;
    scrollRowToVisible(row);
    UXFieldEditor* editor = UXFieldEditor::fieldEditorForWindow(window);
    if (!editor)
        return;
    // The window's editor may still be serving another control, whose edit is abandoned before
    // this table takes the editor over.
    if (UXTextDelegate* other = editor->delegate(); other && other != this) {
        if (auto* control = dynamic_cast<UXControl*>(other))
            control->abortEditing();
        else
            editor->setDelegate(nullptr);
    }
    UXCell* shared = preparedCellAtColumn(column, row);
    if (!shared)
        return;
    // A copy edits the row, so the column's cell goes on drawing the other rows' text.
    UXRef<UXCell> cell = ux_dynamic_cast<UXCell>(UXValueCoder::copyOfObject(shared));
    if (!cell)
        cell = shared;
    cell->setObjectValue(shared->objectValue());
    cell->setHighlighted(false);
    cell->setEditable(true);
    // Recorded before the cell starts, because the table is passed to it as text delegate and
    // those methods read these fields.
    mEditingCell = cell;
    mEditedRow = row;
    mEditedColumn = column;
    UXRect frame = frameOfCellAtColumn(column, row);
    if (select) {
        size_t length = cell->editingString()->length();
        cell->selectWithFrame(frame, this, editor, this, 0, length);
    } else {
        cell->editWithFrame(frame, this, editor, this, event);
    }
    if (!cell->currentEditor()) {
        // The cell does not edit text (or refused): nothing is being edited.
        mEditingCell = nullptr;
        mEditedRow = mEditedColumn = -1;
    }
    setNeedsDisplayInRect(rectOfRow(row));
}

bool UXTableView::textShouldEndEditing(UXFieldEditor* editor)
{
    if (!editor || !mEditingCell)
        return true;
    // The cell decides whether the text fits; false keeps the session open.
    return mEditingCell->isEntryAcceptable(editor->string());
}

void UXTableView::textDidEndEditing(UXFieldEditor* editor, UXTextMovement movement)
{
    // Closing the cell can report the end of editing again; mEnding stops that from closing the
    // session twice.
    if (mEditedRow < 0 || mEnding)
        return;
    if (movement == UXTextMovementCancel) {
        abortEditing();
        return;
    }
    // The movement travels inside a notification to the other overload, so both ways of ending
    // meet in one place.
    UXRef<UXMutableDictionary> info = UXMutableDictionary::dictionary();
    info->setObjectForKey(UXNumber::numberWithInt(movement), UXTextMovementUserInfoKey);
    UXRef<UXNotification> note = UXNotification::notificationWithName(UXTextDidEndEditingNotification(), editor, info);
    textDidEndEditing(note);
}

void UXTableView::textDidEndEditing(UXNotification* notification)
{
    if (mEditedRow < 0 || mEnding)
        return;
    // A missing movement counts as other, which commits the text but opens no further cell.
    int movement = UXTextMovementOther;
    if (notification && notification->userInfo())
        if (auto* number = notification->userInfo()->objectForKeyAs<UXNumber>(UXTextMovementUserInfoKey))
            movement = number->intValue();
    endEditingSession(true, static_cast<UXTextMovement>(movement));
}

// Closes the session, with commit storing the text and without it discarding the text. The steps
// are ordered: read the text while the editor is attached, detach the cell, clear the fields, and
// only then call the data source.
void UXTableView::endEditingSession(bool commit, UXTextMovement movement)
{
    UXRef<UXTableView> keep(this);
    mEnding = true;
    int row = mEditedRow, column = mEditedColumn;
    UXRef<UXCell> cell = mEditingCell;
    UXFieldEditor* editor = currentEditor();
    UXRef<UXObject> value;
    if (commit && editor && cell) {
        // Passing the text through the cell turns the typed string into the cell's object value.
        cell->setStringValue(editor->string());
        value = cell->objectValue();
    }
    if (cell)
        cell->endEditing(editor);
    // Cleared before the data source is called: if it reloads the table, reloadData finds no open
    // edit and does not end this one again.
    mEditingCell = nullptr;
    mEditedRow = mEditedColumn = -1;
    mEnding = false;
    if (row >= 0 && row < numberOfRows())
        setNeedsDisplayInRect(rectOfRow(row));
    if (!commit || column < 0 || column >= numberOfColumns())
        return;
    UXRef<UXTableColumn> tableColumn = mColumns[size_t(column)];
    setObjectValueThroughDataSource(value, tableColumn, row);
    // Runs after the value is stored, so the next cell is loaded from up-to-date data.
    beginEditingAfter(column, row, movement);
}

void UXTableView::beginEditingAfter(int column, int row, UXTextMovement movement)
{
    int count = numberOfRows();
    // Return goes down one row in the same column and stops at the last row or at a cell that may
    // not be edited.
    if (movement == UXTextMovementReturn) {
        if (row + 1 < count && canEdit(column, row + 1)) {
            selectRowIndexes({row + 1}, false);
            editColumn(column, row + 1, nullptr, true);
        }
        return;
    }
    if (movement != UXTextMovementTab && movement != UXTextMovementBacktab)
        return;
    int step = movement == UXTextMovementTab ? 1 : -1;
    int columns = numberOfColumns();
    // The next (previous) editable text cell, going on to the next (previous) row.
    for (int index = row * columns + column + step; index >= 0 && index < count * columns; index += step) {
        int r = index / columns, c = index % columns;
        UXCell* cell = mColumns[size_t(c)]->dataCell();
        if (!cell || cell->type() != UXTextCellType || isButtonColumn(c) || !canEdit(c, r))
            continue;
        if (r != row)
            selectRowIndexes({r}, false);
        editColumn(c, r, nullptr, true);
        return;
    }
}

// Drops the typed text and leaves the data source untouched. The result tells whether an edit was
// open.
bool UXTableView::abortEditing()
{
    if (mEditedRow < 0)
        return false;
    endEditingSession(false, UXTextMovementCancel);
    return true;
}

bool UXTableView::commitEditing()
{
    // Nothing to commit, or a session already closing, counts as success; false means only that
    // the cell rejected the text and editing continues.
    if (mEditedRow < 0 || mEnding)
        return true;
    UXFieldEditor* editor = currentEditor();
    if (editor && !textShouldEndEditing(editor))
        return false;
    // The movement is other, so committing does not open the next cell as Tab or Return would.
    textDidEndEditing(editor, UXTextMovementOther);
    return true;
}
