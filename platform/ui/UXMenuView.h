#pragma once
// UXMenuView: the content of a menu window: the items from top to bottom, each with its state
// mark (a tick for on; for mixed the item's mixed-state image, else a dash), indentation and
// title, an arrow for a submenu, separators as lines, the highlighted item filled. It tracks the
// mouse inside the window and the arrow, Return and Escape keys; Right opens the highlighted
// item's submenu, Left closes the innermost one.

#include "platform/base/UXWeak.h"
#include "platform/ui/UXView.h"

#include <vector>

class UXMenu;
class UXMenuItem;

class UXMenuView : public UXView {
    UX_CLASS(UXMenuView, UXView)
public:
    UXMenuView() = default;

    static constexpr double kVerticalPadding = 4;
    static constexpr double kSeparatorHeight = 9;
    static constexpr double kMarkWidth = 18;
    static constexpr double kIndentWidth = 10;

    void setMenu(UXMenu* menu);
    UXMenu* menu() const;
    // The size all the visible items need.
    UXSize preferredSize() const;
    // The item's rectangle (flipped view coordinates), or an empty one.
    UXRect rectOfItemAtIndex(size_t index) const;
    // The enabled, visible, non-separator item at a point (view coordinates), or -1.
    long indexOfItemAtPoint(UXPoint point) const;
    long highlightedIndex() const { return mHighlighted; }
    void setHighlightedIndex(long index);
    // The pointer is over the item at the index (-1: over none): highlights it and lets the
    // window open or close submenus. Leaving the items keeps an item whose submenu is open lit.
    void trackPointerAtIndex(long index);
    void highlightFirstItem();
    double itemHeight() const;

    bool isFlipped() const override { return true; }
    bool acceptsFirstResponder() const override { return true; }
    bool acceptsFirstMouse(UXEvent*) override { return true; }
    void drawRect(UXRect dirtyRect) override;
    void mouseDown(UXEvent* event) override;
    void mouseDragged(UXEvent* event) override;
    void mouseUp(UXEvent* event) override;
    void keyDown(UXEvent* event) override;
    // Arrows, Return, Space and Escape for this menu (the root menu view passes its keys to the
    // window of the cascade the user is in).
    void handleKey(UXEvent* event);

private:
    bool isChoosable(size_t index) const;
    void choose(long index);

    UXWeak<UXMenu> mMenu;
    long mHighlighted = -1;
};
