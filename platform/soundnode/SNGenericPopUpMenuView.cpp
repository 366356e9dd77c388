/*
 * Paints the menu's items from the top down and turns mouse positions into item indexes by asking
 * the menu's itemAtPoint(). The titles and the ticked index belong to the window; the view itself
 * keeps just the highlighted index. Outside an SNGenericPopUpMenu window it draws a bare frame and
 * ignores the mouse.
 */
#include "platform/soundnode/SNGenericPopUpMenuView.h"

#include "platform/graphics/UXBezierPath.h"
#include "platform/graphics/UXColor.h"
#include "platform/soundnode/SNGenericPopUpMenu.h"
#include "platform/soundnode/SNGenericViewDrawing.h"
#include "platform/ui/UXEvent.h"

void SNGenericPopUpMenuView::drawRect(UXRect)
{
    SNGenericPopUpMenu* menu = dynamic_cast<SNGenericPopUpMenu*>(window());
    UXColor::colorWithDeviceWhite(0.97, 1)->setFill();
    UXBezierPath::fillRect(bounds());
    UXColor::colorWithDeviceWhite(0.5, 1)->setStroke();
    UXBezierPath::strokeRect(UXInsetRect(bounds(), 0.5, 0.5));
    if (!menu)
        return;
    const double top = bounds().size.height - 2;
    for (size_t i = 0; i < menu->itemTitles().size(); ++i) {
        // Uses the same 2 point top margin and item height as itemAtPoint(), so a click lands on
        // the item drawn there; the two must change together.
        const UXRect item = UXMakeRect(1, top - double(i + 1) * SNGenericPopUpMenu::itemHeight,
                                       bounds().size.width - 2, SNGenericPopUpMenu::itemHeight);
        const bool highlighted = i == mHighlighted;
        if (highlighted) {
            UXColor::colorWithDeviceRed(0.25, 0.45, 0.9, 1)->setFill();
            UXBezierPath::fillRect(item);
        }
        UXColor* text = highlighted ? UXColor::whiteColor() : UXColor::blackColor();
        if (i == menu->selectedIndex())
            SNGenericDrawText("\u2713", UXMakeRect(item.origin.x + 4, item.origin.y, 14, item.size.height), text, 11);
        SNGenericDrawText(menu->itemTitles()[i],
                          UXMakeRect(item.origin.x + 20, item.origin.y, item.size.width - 24, item.size.height), text, 11);
    }
}

void SNGenericPopUpMenuView::mouseDown(UXEvent* event)
{
    SNGenericPopUpMenu* menu = dynamic_cast<SNGenericPopUpMenu*>(window());
    if (!menu)
        return;
    // A click beside the items passes npos, which chooseItemAtIndex() refuses.
    menu->chooseItemAtIndex(menu->itemAtPoint(convertPointFromView(event->locationInWindow(), nullptr)));
}

void SNGenericPopUpMenuView::mouseMoved(UXEvent* event)
{
    SNGenericPopUpMenu* menu = dynamic_cast<SNGenericPopUpMenu*>(window());
    if (!menu)
        return;
    const size_t item = menu->itemAtPoint(convertPointFromView(event->locationInWindow(), nullptr));
    // Redraws only when the item changes; npos matches no item and clears the highlight.
    if (item != mHighlighted) {
        mHighlighted = item;
        setNeedsDisplay(true);
    }
}
