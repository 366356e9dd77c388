/*
 * Draws a table's column titles and turns a press and release on one title into a column click.
 * The geometry comes from the table, so titles line up with the columns; without a table just the
 * empty bar is drawn. mouseDown records the pressed column, drawRect highlights it, and mouseUp
 * clears it before telling the table.
 */
#include "platform/ui/UXTableHeaderView.h"

#include "platform/graphics/UXColor.h"
#include "platform/graphics/UXGraphicsContext.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXTableView.h"

UXTableView* UXTableHeaderView::tableView() const { return mTableView.lock().get(); }
void UXTableHeaderView::setTableView(UXTableView* table)
{
    mTableView = table;
    setNeedsDisplay(true);
}

UXRect UXTableHeaderView::headerRectOfColumn(int column) const
{
    UXTableView* table = tableView();
    if (!table)
        return UXZeroRect;
    UXRect rect = table->rectOfColumn(column);
    // The table gives x and width, this view gives the height. A hidden column has zero width, so
    // drawRect skips it as empty.
    return UXMakeRect(rect.origin.x, 0, rect.size.width, bounds().size.height);
}

int UXTableHeaderView::columnAtPoint(UXPoint point) const
{
    UXTableView* table = tableView();
    return table ? table->columnAtPoint(point) : -1;
}

void UXTableHeaderView::drawRect(UXRect dirtyRect)
{
    UXGraphicsContext* context = UXGraphicsContext::currentContext();
    if (!context)
        return;
    UXColor::colorWithDeviceWhite(0.95, 1)->setFill();
    context->fillRect(dirtyRect);
    UXColor::colorWithDeviceWhite(0.70, 1)->setFill();
    context->fillRect(UXMakeRect(bounds().origin.x, UXMaxY(bounds()) - 1, bounds().size.width, 1));
    UXTableView* table = tableView();
    if (!table)
        return;
    for (int column = 0; column < table->numberOfColumns(); ++column) {
        UXRect rect = headerRectOfColumn(column);
        if (UXIsEmptyRect(UXIntersectionRect(rect, dirtyRect)))
            continue;
        UXTableHeaderCell* cell = table->tableColumns()[size_t(column)]->headerCell();
        if (!cell)
            continue;
        cell->setHighlighted(column == mPressedColumn);
        context->saveGraphicsState();
        context->clipToRect(rect);
        cell->drawWithFrame(rect, this);
        context->restoreGraphicsState();
        cell->setControlView(nullptr);
    }
}

void UXTableHeaderView::mouseDown(UXEvent* event)
{
    UXTableView* table = tableView();
    if (!event || !table || !table->isEnabled())
        return;
    // A press beside the columns stores -1, which makes mouseUp ignore the release.
    mPressedColumn = columnAtPoint(convertPointFromView(event->locationInWindow(), nullptr));
    setNeedsDisplay(true);
}

void UXTableHeaderView::mouseUp(UXEvent* event)
{
    int pressed = mPressedColumn;
    // Cleared before the checks, so the title loses its highlight even when the release is no
    // click.
    mPressedColumn = -1;
    setNeedsDisplay(true);
    // The strong reference keeps the table alive while its delegate handles the click.
    UXRef<UXTableView> table = mTableView.lock();
    if (!event || !table || pressed < 0)
        return;
    // A click: the release is over the title it pressed.
    if (columnAtPoint(convertPointFromView(event->locationInWindow(), nullptr)) == pressed)
        table->headerViewDidClickColumn(pressed);
}
