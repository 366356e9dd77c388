#pragma once
// UXTableView: rows of cells in columns, given by a data source, inside a scroll view whose
// header view shows the column titles. Only the rows inside the visible rectangle are asked
// for and drawn: each cell is the column's data cell, loaded with the row's value and shown to
// the delegate (will display cell) just before it draws.
//
// Selection: a click selects one row, Shift-click extends from the anchor, Command-click toggles
// a row; Up and Down move the selection. The delegate's should-select is asked for the user's
// clicks and keys only; code selects any row. UXTableViewSelectionDidChangeNotification (object
// the table; the delegate gets it too) is posted once per change of the selected indexes, by
// the user or code, and never for a call that leaves them as they were.
//
// Editing: a double click on a cell of an editable column (when the delegate allows it) lends
// the window's field editor to a copy of the row's prepared cell through the cell's
// editWithFrame/selectWithFrame. textDidEndEditing(notification) commits through the data
// source once, then moves by the notification's text-movement code: Return edits the same
// column of the next row, Tab and Backtab the next or previous editable cell, anything else
// ends. Escape aborts without committing. A double click where editing is refused sends the
// double action. A click in a button cell of an editable column toggles it on mouse up inside
// and sets the new state (0 or 1) through the data source.

#include "platform/base/UXString.h"
#include "platform/base/UXWeak.h"
#include "platform/graphics/UXColor.h"
#include "platform/ui/UXControl.h"
#include "platform/ui/UXTableColumn.h"
#include "platform/ui/UXTableHeaderView.h"
#include "platform/ui/UXTableViewDataSource.h"
#include "platform/ui/UXTableViewDelegate.h"
#include "platform/ui/UXTextDelegate.h"

#include <set>
#include <vector>

class UXNotification;

// "UXTableViewSelectionDidChangeNotification".
UXString* UXTableViewSelectionDidChangeNotification();
// "UXTextDidEndEditingNotification": what a table's textDidEndEditing receives, with the field
// editor as object and the movement under UXTextMovementUserInfoKey.
UXString* UXTextDidEndEditingNotification();

enum UXFocusRingType : int { UXFocusRingTypeDefault = 0, UXFocusRingTypeNone = 1, UXFocusRingTypeExterior = 2 };

using UXIndexSet = std::set<int>;

class UXTableView : public UXControl, public UXTextDelegate {
    UX_CLASS(UXTableView, UXControl)
public:
    UXTableView() = default;
    ~UXTableView() override;

    bool initWithFrame(UXRect frame) override;
    // Keys: the control's keys, "tableColumns" (an array of UXTableColumn), "rowHeight"
    // (default 17), "intercellSpacingWidth" (3) and "intercellSpacingHeight" (2),
    // "allowsMultipleSelection", "allowsEmptySelection" (default true), "headerVisible"
    // (default true), "focusRingType", "backgroundColor", "doubleAction".
    bool initWithCoder(UXCoder* coder) override;
    void encodeWithCoder(UXCoder* coder) const override;

    // --- data source and delegate (weak; set and cleared at any time) -------------------------
    UXObject* dataSource() const { return mDataSource.lock().get(); }
    void setDataSource(UXObject* dataSource);
    UXObject* delegate() const { return mDelegate.lock().get(); }
    void setDelegate(UXObject* delegate);

    // --- columns ------------------------------------------------------------------------------
    const std::vector<UXRef<UXTableColumn>>& tableColumns() const { return mColumns; }
    int numberOfColumns() const { return int(mColumns.size()); }
    void addTableColumn(UXTableColumn* column);
    void removeTableColumn(UXTableColumn* column);
    // Index of the column (by identity), or -1.
    int indexOfTableColumn(const UXTableColumn* column) const;
    UXTableColumn* tableColumnWithIdentifier(std::string_view identifier) const;
    int columnWithIdentifier(std::string_view identifier) const;
    UXTableHeaderView* headerView() const { return mHeaderView.get(); }
    void setHeaderView(UXTableHeaderView* view);

    // --- rows and geometry (the table is flipped: row 0 at the top) ----------------------------
    int numberOfRows() const;
    void reloadData();
    void noteNumberOfRowsChanged();
    double rowHeight() const { return mRowHeight; }
    void setRowHeight(double height);
    UXSize intercellSpacing() const { return mIntercellSpacing; }
    void setIntercellSpacing(UXSize spacing);
    UXRect rectOfRow(int row) const;
    UXRect rectOfColumn(int column) const;
    // -1 where there is no row or column.
    int rowAtPoint(UXPoint point) const;
    int columnAtPoint(UXPoint point) const;
    // The first row and the count of rows that meet the rectangle.
    std::pair<int, int> rowsInRect(UXRect rect) const;
    virtual UXRect frameOfCellAtColumn(int column, int row) const;
    // The column's cell for the row after the data source's value and the delegate's will
    // display ran, so it carries that row's state; null outside the table.
    virtual UXCell* preparedCellAtColumn(int column, int row);
    // Sizes the table to its columns and rows (and at least to its clip view).
    virtual void tile();

    // --- selection -----------------------------------------------------------------------------
    int selectedRow() const { return mSelectedRow; }
    const UXIndexSet& selectedRowIndexes() const { return mSelection; }
    int numberOfSelectedRows() const { return int(mSelection.size()); }
    bool isRowSelected(int row) const { return mSelection.count(row) != 0; }
    void selectRowIndexes(const UXIndexSet& rows, bool extend);
    void deselectRow(int row);
    // Does nothing while allowsEmptySelection is off.
    void deselectAll(UXObject* sender);
    void selectAll(UXObject* sender);
    bool allowsMultipleSelection() const { return mAllowsMultipleSelection; }
    void setAllowsMultipleSelection(bool value) { mAllowsMultipleSelection = value; }
    bool allowsEmptySelection() const { return mAllowsEmptySelection; }
    void setAllowsEmptySelection(bool value) { mAllowsEmptySelection = value; }
    void scrollRowToVisible(int row);
    // Paints the selected rows' background inside the clip rectangle (overridable).
    virtual void highlightSelectionInClipRect(UXRect clipRect);

    // --- clicks and actions --------------------------------------------------------------------
    int clickedRow() const { return mClickedRow; }
    int clickedColumn() const { return mClickedColumn; }
    const std::string& doubleActionName() const { return mDoubleActionName; }
    void setDoubleActionName(std::string_view action) { mDoubleActionName = action; }
    // A function double action; it wins over the named one. Cleared by an empty function.
    void setDoubleAction(ActionFunction action) { mDoubleActionFunction = std::move(action); }
    // Called by the header view for a click on a column's title.
    virtual void headerViewDidClickColumn(int column);

    // --- editing -------------------------------------------------------------------------------
    int editedRow() const { return mEditedRow; }
    int editedColumn() const { return mEditedColumn; }
    // Starts the field editor in the cell (selecting all its text, or placing the caret from
    // the event). Nothing happens while the table is disabled.
    virtual void editColumn(int column, int row, UXEvent* event, bool select);
    // Commits through the data source once and moves on by the notification's movement.
    virtual void textDidEndEditing(UXNotification* notification);
    bool abortEditing() override;
    // Ends editing from outside: commits as Return would, without moving on.
    bool commitEditing() override;
    UXFieldEditor* currentEditor() const override;

    // UXTextDelegate (the field editor's delegate while a cell is edited).
    bool textShouldBeginEditing(UXFieldEditor* editor) override { return true; }
    bool textShouldEndEditing(UXFieldEditor* editor) override;
    void textDidEndEditing(UXFieldEditor* editor, UXTextMovement movement) override;

    // --- appearance ----------------------------------------------------------------------------
    UXFocusRingType focusRingType() const { return mFocusRingType; }
    void setFocusRingType(UXFocusRingType type) { mFocusRingType = type; }
    UXColor* backgroundColor() const { return mBackgroundColor.get(); }
    void setBackgroundColor(UXColor* color);
    void setEnabled(bool value) override;

    // --- view and events -----------------------------------------------------------------------
    bool isFlipped() const override { return true; }
    bool isOpaque() const override { return true; }
    bool acceptsFirstResponder() const override { return true; }
    bool resignFirstResponder() override;
    void drawRect(UXRect dirtyRect) override;
    void mouseDown(UXEvent* event) override;
    void mouseDragged(UXEvent* event) override;
    void mouseUp(UXEvent* event) override;
    // Up and Down move the selection; editing keys go to the field editor; the rest travel up
    // the responder chain.
    void keyDown(UXEvent* event) override;
    void viewWillMoveToSuperview(UXView* newSuperview) override;
    void viewDidMoveToSuperview() override;

protected:
    // What the table asks its data source and delegate; outlines answer through items.
    virtual int numberOfRowsFromDataSource();
    virtual UXRef<UXObject> objectValueFromDataSource(UXTableColumn* column, int row);
    virtual void setObjectValueThroughDataSource(UXObject* value, UXTableColumn* column, int row);
    virtual void willDisplayCell(UXCell* cell, UXTableColumn* column, int row);
    virtual bool shouldEdit(UXTableColumn* column, int row);
    virtual bool shouldSelectRow(int row);
    virtual void didClickTableColumn(UXTableColumn* column);
    virtual UXString* selectionDidChangeNotificationName() const { return UXTableViewSelectionDidChangeNotification(); }
    virtual void tellDelegateSelectionDidChange(UXNotification* notification);
    // Draws one row's cells inside the clip rectangle.
    virtual void drawRow(int row, UXRect clipRect);
    // The user's selection gesture on a row (-1: below the rows).
    void selectRowByUser(int row, uint64_t modifierFlags);
    // Moves the selection one row up (-1) or down (+1) as the arrow keys do.
    void moveSelectionBy(int step, bool extend);
    // Replaces the selection; posts the notification when the indexes changed.
    void setSelection(const UXIndexSet& rows, int lastRow);
    void invalidateRowCount() { mNumberOfRows = -1; }
    // The selection kept through a change of the rows (outlines keep their items selected).
    virtual void rowsDidChange();
    bool canEdit(int column, int row);
    void sendDoubleAction();

    std::vector<UXRef<UXTableColumn>> mColumns;
    UXWeak<UXObject> mDataSource;
    UXWeak<UXObject> mDelegate;

private:
    void setUpTable();
    void endEditingSession(bool commit, UXTextMovement movement);
    void beginEditingAfter(int column, int row, UXTextMovement movement);
    bool isButtonColumn(int column) const;

    UXRef<UXTableHeaderView> mHeaderView;
    bool mHeaderVisible = true;
    mutable int mNumberOfRows = -1;
    double mRowHeight = 17;
    UXSize mIntercellSpacing{3, 2};
    UXIndexSet mSelection;
    int mSelectedRow = -1;
    int mAnchorRow = -1;
    bool mAllowsMultipleSelection = false;
    bool mAllowsEmptySelection = true;
    int mClickedRow = -1;
    int mClickedColumn = -1;
    std::string mDoubleActionName;
    ActionFunction mDoubleActionFunction;
    UXFocusRingType mFocusRingType = UXFocusRingTypeDefault;
    UXRef<UXColor> mBackgroundColor;
    int mEditedRow = -1;
    int mEditedColumn = -1;
    UXRef<UXCell> mEditingCell;
    bool mEnding = false;
    int mTrackingColumn = -1; // a button cell pressed
    int mTrackingRow = -1;
};
