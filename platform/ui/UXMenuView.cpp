/*
 * Lays out, draws and handles input for the items of one menu, which it holds weakly and so tests
 * for null before use. Item geometry comes from rectOfItemAtIndex, which drawing and hit testing
 * share; preferredSize must add up the same heights or the window won't fit its rows.
 * mHighlighted, -1 for none, is the state that pointer, keys and drawing have in common, and
 * isChoosable decides what may be lit. Opening submenus, dragging across windows and choosing are
 * passed on to the hosting UXMenuWindow; without one, input does no more than move the highlight.
 */
#include "platform/ui/UXMenuView.h"


#include "platform/graphics/UXAttributedString.h"
#include "platform/graphics/UXBezierPath.h"
#include "platform/graphics/UXColor.h"
#include "platform/graphics/UXImage.h"
#include "platform/ui/UXControlTint.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXMenu.h"
#include "platform/ui/UXMenuWindow.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kRightPadding = 20;

UXFont* menuFont(UXMenu* menu)
{
    // Set on the first call and then shared by menus without a font of their own, so a later
    // change of the system font size has no effect on it.
    static UXFont* standard = UXFont::systemFontOfSize(UXFont::systemFontSize()).leak();
    return menu && menu->font() ? menu->font() : standard;
}

} // namespace

// Leaves the frame alone: the owner sizes the view from preferredSize(), as UXMenuWindow::init
// does.
void UXMenuView::setMenu(UXMenu* menu)
{
    mMenu = menu;
    setNeedsDisplay(true);
}

// The reference from lock() ends with this statement, so the result does not keep the menu alive;
// code that needs that must hold its own reference.
UXMenu* UXMenuView::menu() const { return mMenu.lock().get(); }

// Rounding up keeps row edges on whole coordinates: a line height of 14.2 gives 15 + 5 = 20.
double UXMenuView::itemHeight() const { return std::ceil(menuFont(menu())->lineHeight()) + 5; }

// Does not use bounds(), so it can be called before the view has a size. With rows 20 high, two
// plain items and a separator need 2 * 4 + 20 + 20 + 9 = 57. A title 60.3 wide at indentation
// level 1 needs 18 + 10 + 61 + 20 = 109, unless the menu's minimum width is larger.
UXSize UXMenuView::preferredSize() const
{
    UXMenu* m = menu();
    if (!m)
        return UXZeroSize;
    double width = 0, height = 2 * kVerticalPadding;
    UXRef<UXDictionary> attributes = UXAttributedString::attributesWithFont(menuFont(m));
    for (const auto& item : m->itemArray()) {
        if (item->isHidden())
            continue;
        if (item->isSeparatorItem()) {
            height += kSeparatorHeight;
            continue;
        }
        height += itemHeight();
        double text = UXAttributedString::attributedStringWithString(item->title(), attributes)->size().width;
        width = std::max(width, kMarkWidth + item->indentationLevel() * kIndentWidth + std::ceil(text) + kRightPadding);
    }
    return {std::max(width, m->minimumWidth()), height};
}

// Adds up the heights of the visible items above the index. With rows 20 high, the items plain,
// hidden, separator, plain start at 4, nowhere, 24 and 33. An empty rectangle stands for a hidden
// item or an index past the end, and callers test for it.
UXRect UXMenuView::rectOfItemAtIndex(size_t index) const
{
    UXMenu* m = menu();
    if (!m || index >= m->numberOfItems())
        return UXZeroRect;
    double y = kVerticalPadding;
    for (size_t i = 0; i < m->numberOfItems(); ++i) {
        UXMenuItem* item = m->itemAtIndex(i);
        if (item->isHidden()) {
            if (i == index)
                return UXZeroRect;
            continue;
        }
        double h = item->isSeparatorItem() ? kSeparatorHeight : itemHeight();
        if (i == index)
            return UXMakeRect(0, y, bounds().size.width, h);
        y += h;
    }
    return UXZeroRect;
}

bool UXMenuView::isChoosable(size_t index) const
{
    UXMenu* m = menu();
    UXMenuItem* item = m ? m->itemAtIndex(index) : nullptr;
    return item && item->isEnabled() && !item->isSeparatorItem() && !item->isHidden();
}

long UXMenuView::indexOfItemAtPoint(UXPoint point) const
{
    UXMenu* m = menu();
    if (!m)
        return -1;
    for (size_t i = 0; i < m->numberOfItems(); ++i) {
        UXRect rect = rectOfItemAtIndex(i);
        // The lower edge is excluded so that neighbouring rows don't both claim a point: a first
        // row from 4 to 24 leaves y = 24 to the second. The search ends at the row hit, so a
        // separator or disabled item there gives -1.
        if (!UXIsEmptyRect(rect) && point.y >= UXMinY(rect) && point.y < UXMaxY(rect) && point.x >= 0 &&
            point.x < bounds().size.width)
            return isChoosable(i) ? static_cast<long>(i) : -1;
    }
    return -1;
}

void UXMenuView::setHighlightedIndex(long index)
{
    // An item that can't be chosen clears the highlight instead of leaving the old one. The sign
    // is tested first because -1 cast to size_t would become a huge index.
    if (index >= 0 && !isChoosable(static_cast<size_t>(index)))
        index = -1;
    if (index == mHighlighted)
        return;
    mHighlighted = index;
    setNeedsDisplay(true);
}

void UXMenuView::highlightFirstItem()
{
    UXMenu* m = menu();
    for (size_t i = 0; m && i < m->numberOfItems(); ++i)
        if (isChoosable(i)) {
            setHighlightedIndex(static_cast<long>(i));
            return;
        }
}

// With the submenu of item 2 open, moving onto the padding or a disabled item turns -1 into 2, so
// item 2 stays lit and the window keeps its submenu.
void UXMenuView::trackPointerAtIndex(long index)
{
    auto* window = dynamic_cast<UXMenuWindow*>(this->window());
    if (index < 0 && window && window->openSubmenuIndex() >= 0)
        index = window->openSubmenuIndex();
    // The index may now be the window's open submenu item, which can have been disabled or hidden
    // since it opened.
    if (index >= 0 && !isChoosable(static_cast<size_t>(index)))
        index = -1;
    setHighlightedIndex(index);
    // Told even when the item was lit already (the menu may have opened on it).
    if (window)
        window->pointerHighlightedIndex(index);
}

// Repaints the whole view whatever part is dirty; the background and frame are drawn even when the
// menu is gone.
void UXMenuView::drawRect(UXRect)
{
    UXMenu* m = menu();
    UXRect area = bounds();
    UXColor::colorWithDeviceWhite(0.97, 1)->setFill();
    UXBezierPath::fillRect(area);
    UXColor::grayColor()->set();
    UXBezierPath::frameRect(area);
    if (!m)
        return;
    UXFont* font = menuFont(m);
    for (size_t i = 0; i < m->numberOfItems(); ++i) {
        UXMenuItem* item = m->itemAtIndex(i);
        UXRect rect = rectOfItemAtIndex(i);
        if (UXIsEmptyRect(rect))
            continue;
        if (item->isSeparatorItem()) {
            UXColor::lightGrayColor()->setFill();
            // Rounded down to a whole coordinate: a separator from 24 to 33 has its middle at 28.5
            // and its line at 28.
            UXBezierPath::fillRect(UXMakeRect(1, std::floor(UXMidY(rect)), rect.size.width - 2, 1));
            continue;
        }
        bool highlighted = static_cast<long>(i) == mHighlighted;
        if (highlighted) {
            // The tint's selection colour, dark enough for the white title on it.
            UXSelectionColorForTint(UXCurrentControlTint())->setFill();
            UXBezierPath::fillRect(UXInsetRect(rect, 1, 0));
        }
        // Disabled is tested before highlighted, so an item disabled while lit still shows the
        // disabled text colour.
        UXColor* color = !item->isEnabled() ? UXColor::disabledControlTextColor()
                         : highlighted      ? UXColor::whiteColor()
                                            : UXColor::controlTextColor();
        // The state mark: a tick for on; for mixed the item's own image, else a dash.
        UXImage* mixedImage = item->state() == UXMixedState ? item->mixedStateImage() : nullptr;
        if (mixedImage) {
            UXSize size = mixedImage->size();
            double side = std::min(rect.size.height - 2, kMarkWidth - 4);
            // Shrinks to fit the mark column but does not enlarge. In a row 20 high, side is
            // min(18, 14) = 14, so a 28 by 14 image is scaled by 0.5 to 14 by 7. The lower limit
            // of 1.0 avoids dividing by zero for an image without a size.
            double scale = std::min({1.0, side / std::max(size.width, 1.0), side / std::max(size.height, 1.0)});
            UXSize drawn{size.width * scale, size.height * scale};
            mixedImage->drawInRect(UXMakeRect(std::floor((kMarkWidth - drawn.width) / 2),
                                              std::floor(UXMidY(rect) - drawn.height / 2), drawn.width, drawn.height));
        } else if (item->state() != UXOffState) {
            UXRef<UXBezierPath> mark = UXBezierPath::bezierPath();
            mark->setLineWidth(1.5);
            double cy = UXMidY(rect);
            if (item->state() == UXOnState) {
                mark->moveToPoint(UXMakePoint(5, cy));
                // The view is flipped, so adding to y goes down: this is the low point of the
                // tick.
                mark->lineToPoint(UXMakePoint(8, cy + 3));
                mark->lineToPoint(UXMakePoint(13, cy - 4));
            } else {
                mark->moveToPoint(UXMakePoint(5, cy));
                mark->lineToPoint(UXMakePoint(12, cy));
            }
            color->setStroke();
            mark->stroke();
        }
        double x = kMarkWidth + item->indentationLevel() * kIndentWidth;
        UXRef<UXAttributedString> title = UXAttributedString::attributedStringWithString(
            item->title(), UXAttributedString::attributesWithFont(font, color));
        double top = rect.origin.y + std::floor((rect.size.height - font->lineHeight()) / 2);
        title->drawAtPoint(UXMakePoint(x, top));
        if (item->hasSubmenu()) {
            UXRef<UXBezierPath> arrow = UXBezierPath::bezierPath();
            // The arrow spans 12 to 7 from the right edge, inside the kRightPadding that
            // preferredSize reserves beside the widest title.
            double ax = rect.size.width - 12, cy = UXMidY(rect);
            arrow->moveToPoint(UXMakePoint(ax, cy - 4));
            arrow->lineToPoint(UXMakePoint(ax + 5, cy));
            arrow->lineToPoint(UXMakePoint(ax, cy + 4));
            arrow->closePath();
            color->setFill();
            arrow->fill();
        }
    }
}

void UXMenuView::choose(long index)
{
    if (auto* w = dynamic_cast<UXMenuWindow*>(window()))
        w->chooseItemAtIndex(index);
}

void UXMenuView::mouseDown(UXEvent* event)
{
    if (!event)
        return;
    // A press highlights and may start the submenu delay; choosing waits for mouseUp.
    trackPointerAtIndex(indexOfItemAtPoint(convertPointFromView(event->locationInWindow(), nullptr)));
}

void UXMenuView::mouseDragged(UXEvent* event)
{
    // A press may drag on into the other windows of the cascade.
    auto* w = dynamic_cast<UXMenuWindow*>(window());
    if (!event || !w)
        return;
    UXRef<UXMenuWindow> keep(w);
    // Screen coordinates, because the pointer may be over another window of the cascade with a
    // coordinate system of its own.
    w->trackDragAtScreenPoint(w->convertPointToScreen(event->locationInWindow()));
}

void UXMenuView::mouseUp(UXEvent* event)
{
    auto* w = dynamic_cast<UXMenuWindow*>(window());
    if (!event || !w)
        return;
    // The release can end tracking and dismiss the window that holds this view, so the window is
    // kept until the call returns.
    UXRef<UXMenuWindow> keep(w);
    w->releaseAtScreenPoint(w->convertPointToScreen(event->locationInWindow()));
}

// Passes the key to the view of the deepest window with a lit item. It calls handleKey there, not
// keyDown, so the key is not routed a second time.
void UXMenuView::keyDown(UXEvent* event)
{
    auto* w = dynamic_cast<UXMenuWindow*>(window());
    UXMenuWindow* focused = w ? w->focusedWindow() : nullptr;
    if (focused && focused != w && focused->menuView()) {
        UXRef<UXMenuWindow> keep(focused);
        focused->menuView()->handleKey(event);
        return;
    }
    handleKey(event);
}

void UXMenuView::handleKey(UXEvent* event)
{
    UXMenu* m = menu();
    if (!event || !m)
        return;
    auto* w = dynamic_cast<UXMenuWindow*>(window());
    // Choosing or closing a submenu may drop the window that owns this view while the code below
    // is still running.
    UXRef<UXMenuView> keep(this);
    uint16_t key = event->keyCode();
    UXString* characters = event->characters();
    char16_t c = characters && characters->length() ? characters->characterAtIndex(0) : 0;
    long count = static_cast<long>(m->numberOfItems());
    // Moves to the next choosable item, wrapping at the ends. With 4 items, down from 3 gives (3 +
    // 1 + 4) % 4 = 0 and up from 0 gives (0 - 1 + 4) % 4 = 3; adding count keeps the remainder
    // from going negative. With nothing lit it starts at the first or last item. After count tries
    // it gives up and leaves the highlight as it was.
    auto step = [&](long direction) {
        long index = mHighlighted;
        for (long n = 0; n < count; ++n) {
            index = index < 0 ? (direction > 0 ? 0 : count - 1) : (index + direction + count) % count;
            if (isChoosable(static_cast<size_t>(index))) {
                setHighlightedIndex(index);
                return;
            }
        }
    };
    // Opens the highlighted item's submenu with its first choosable item lit.
    auto enterSubmenu = [&]() {
        UXMenuWindow* child = w ? w->openSubmenuAtIndex(mHighlighted) : nullptr;
        // Lighting an item in the child is what makes focusedWindow() descend into it, so the
        // following keys go there.
        if (child && child->menuView())
            child->menuView()->highlightFirstItem();
    };
    if (key == UXKeyCodeDownArrow || c == 0xf701 || key == UXKeyCodeUpArrow || c == 0xf700) {
        step(key == UXKeyCodeDownArrow || c == 0xf701 ? 1 : -1);
        // The open submenu belongs to an item that is no longer lit.
        if (w && w->openSubmenuIndex() != mHighlighted)
            w->closeSubmenu();
    } else if (key == UXKeyCodeRightArrow || c == 0xf703) {
        enterSubmenu();
    } else if (key == UXKeyCodeLeftArrow || c == 0xf702) {
        // The supermenu's window closes this one; its own item stays lit, so keys go back to it.
        // In the root window Left does nothing.
        if (UXMenuWindow* up = w ? w->supermenuWindow() : nullptr)
            up->closeSubmenu();
    } else if (key == UXKeyCodeReturn || key == UXKeyCodeSpace || c == u'\r' || c == u' ') {
        UXMenuItem* item = mHighlighted >= 0 ? m->itemAtIndex(static_cast<size_t>(mHighlighted)) : nullptr;
        if (item && item->hasSubmenu())
            enterSubmenu();
        else
            choose(mHighlighted);
    } else if (key == UXKeyCodeEscape || c == 0x1b) {
        choose(-1);
    }
}
