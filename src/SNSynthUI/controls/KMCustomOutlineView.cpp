/*
 * Handles two things itself, the selection fill and presses on the selected row's mark, and passes
 * the rest to the toolkit. mouseDown tests the row selected before the press, asks
 * bypassHitRectForRow for the area, and on a hit updates the cell, requests a redraw and tells
 * observers, in that order.
 */
#include "src/SNSynthUI/controls/KMCustomOutlineView.h"

#include "platform/base/UXNumber.h"
#include "platform/graphics/UXBezierPath.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/ui/UXEvent.h"
#include "src/SNSynthUI/controls/KMCustomOutlineCell.h"

UXString* kKMSynthOutlineItemBypassedNotification()
{
    static UXString* name = UXStr("kKMSynthOutlineItemBypassedNotification").leak();
    return name;
}

void KMCustomOutlineView::awakeFromNib()
{
    UXOutlineView::awakeFromNib();
    mHighlightColor = UXColor::colorWithDeviceRed(0.36, 0.7, 0.36, 1.0);
}

void KMCustomOutlineView::highlightSelectionInClipRect(UXRect clipRect)
{
    // The colour is null until awakeFromNib runs, so an outline made in code keeps the toolkit's
    // selection.
    if (!mHighlightColor) {
        UXOutlineView::highlightSelectionInClipRect(clipRect);
        return;
    }
    auto [first, count] = rowsInRect(clipRect);
    mHighlightColor->setFill();
    // The range is a first row and a count: first 3 and count 4 cover rows 3 to 6.
    for (int row = first; row < first + count; ++row)
        if (isRowSelected(row))
            UXBezierPath::fillRect(rectOfRow(row));
}

UXRect KMCustomOutlineView::bypassHitRectForRow(int row)
{
    if (row < 0 || numberOfColumns() == 0)
        return UXZeroRect;
    auto* cell = dynamic_cast<KMCustomOutlineCell*>(preparedCellAtColumn(0, row));
    if (!cell || !cell->supportsBypass())
        return UXZeroRect;
    // Clipping to the visible part makes the area follow the mark when the row is wider than the
    // view. A visible part from x = 0 to 200 and a 10-point mark give x = 187 to 197, over the
    // full visible height. The width is 0 until the cell has placed a mark.
    UXRect area = UXIntersectionRect(frameOfCellAtColumn(0, row), visibleRect());
    const double iw = cell->imageFrame().size.width;
    return UXMakeRect(area.origin.x + area.size.width - iw - 3, area.origin.y, iw, area.size.height);
}

void KMCustomOutlineView::mouseDown(UXEvent* event)
{
    const int row = selectedRow();
    if (event && row >= 0) {
        auto* cell = dynamic_cast<KMCustomOutlineCell*>(preparedCellAtColumn(0, row));
        if (cell && cell->supportsBypass()) {
            UXPoint point = convertPointFromView(event->locationInWindow(), nullptr);
            if (UXPointInRect(point, bypassHitRectForRow(row))) {
                // The first click of a double click has already flipped the state; swallowing the
                // later ones keeps them from flipping it back or reaching the toolkit.
                if (event->clickCount() > 1)
                    return;
                // Observers run during the post and may drop the last other reference to the
                // outline.
                UXRef<KMCustomOutlineView> keep(this);
                const bool bypassed = !cell->isBypassed();
                cell->setBypassed(bypassed);
                setNeedsDisplayInRect(rectOfRow(row));
                UXRef<UXObject> item(itemAtRow(row));
                UXRef<UXMutableDictionary> info = UXMutableDictionary::dictionary();
                // A row without an item still posts, with the "item" key left out, so observers
                // must allow for its absence.
                if (item)
                    info->setObjectForKey(item.get(), kKMSynthOutlineBypassedItemKey);
                info->setObjectForKey(UXNumber::numberWithBool(bypassed).get(), kKMSynthOutlineBypassedValueKey);
                UXNotificationCenter::defaultCenter()->postNotificationName(kKMSynthOutlineItemBypassedNotification(), this,
                                                                            info.get());
                return;
            }
        }
    }
    UXOutlineView::mouseDown(event);
}
