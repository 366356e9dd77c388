#pragma once
// UXTextLayout: the Pango layout of an attributed string, for measuring and drawing it. Built
// unwrapped; wrapToWidth or drawInRect apply the paragraph style's line breaking. Drawing keeps
// glyphs upright: where the current user space is y-up (mirrored against the y-down surface) it
// is counter-flipped locally around the text's box before Pango draws, so text is never
// mirrored, also under rotation. While UXLayoutCheck is on, drawing reports the text's ink and
// any box it does not fit.

#include "platform/base/UXGeometry.h"

#include <pango/pango.h>

class UXAttributedString;

class UXTextLayout {
public:
    explicit UXTextLayout(const UXAttributedString* text);
    ~UXTextLayout();
    UXTextLayout(const UXTextLayout&) = delete;
    UXTextLayout& operator=(const UXTextLayout&) = delete;

    // Wraps lines at the width (by words, by characters with UXLineBreakByCharWrapping).
    void wrapToWidth(double width);
    // The logical size of the layout as it stands, in points.
    UXSize size() const;
    void drawAtPoint(UXPoint point);
    // With `truncateLastVisibleLine`, wrapped text that does not fit the rectangle's height ends
    // with an ellipsis on the last line that fits.
    void drawInRect(UXRect rect, bool truncateLastVisibleLine = false);

    PangoLayout* pangoLayout() const { return mLayout; }

private:
    // Draws the layout with its top-left corner at the point, in user space, and `dx` to the
    // right; `clip` (when non-null) limits the drawing to a user-space rectangle.
    void drawWithTopLeft(double x, double y, bool topIsMaxY, double dx, const UXRect* clip);
    // The user-space rectangle the glyphs cover when drawn as drawWithTopLeft would.
    UXRect inkRect(double x, double y, bool topIsMaxY, double dx) const;
    // Tells UXLayoutCheck when the text does not fit the rectangle drawInRect was given.
    void checkFit(UXRect rect, double top, bool topIsMaxY, double dx, bool truncateLastVisibleLine) const;

    PangoLayout* mLayout = nullptr;
    int mAlignment = 0;     // UXTextAlignment of the first paragraph
    int mLineBreakMode = 0; // UXLineBreakMode of the first paragraph
};
