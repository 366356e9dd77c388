#pragma once
// UXTextLayout: the Pango layout of an attributed string, for measuring and drawing it. Built
// unwrapped; wrapToWidth or drawInRect apply the paragraph style's line breaking. Drawing keeps
// glyphs upright: where the current user space is y-up (mirrored against the y-down surface) it
// is counter-flipped locally around the text's box before Pango draws, so text is never
// mirrored, also under rotation. While UXLayoutCheck is on, drawing reports the text's ink and
// any box it does not fit.
//
// Layouts are laid out once: each thread keeps the Pango layouts it made, keyed by the text and
// the attributes that reach Pango (runs, fonts, colours) and by how the layout is set up (width,
// height, wrapping, ellipsizing, alignment, justification). A later layout of equal text set up
// the same way is that layout again, so a change of text, attributes or box width is a new one;
// the backing scale never enters (metrics are unhinted). The least recently used layouts go
// beyond kCachedLayouts. pangoLayout() is shared that way: read it, do not change it. Drawing
// goes through UXTextPixelCache, which copies the pixels an equal drawing left where that gives
// the same pixels.

#include "platform/base/UXGeometry.h"

#include <pango/pango.h>

#include <string>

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

    PangoLayout* pangoLayout() const;

    static constexpr size_t kCachedLayouts = 512;
    // The layouts this thread holds, and how many were made (the misses), for tests.
    static size_t cachedLayoutCount();
    static size_t layoutsMade();

private:
    // How a layout is set up beyond its text (Pango's defaults to start with).
    struct Setup {
        int width = -1, height = -1;
        PangoWrapMode wrap = PANGO_WRAP_WORD;
        PangoEllipsizeMode ellipsize = PANGO_ELLIPSIZE_NONE;
        PangoAlignment alignment = PANGO_ALIGN_LEFT;
        bool justify = false;
    };
    void setUp(const Setup& setup);
    PangoLayout* build() const;
    // The layout cache's key for the text and setup (valid until the next call on this thread).
    const std::string& cacheKey() const;

    // Draws the layout with its top-left corner at the point, in user space, and `dx` to the
    // right; `clip` (when non-null) limits the drawing to a user-space rectangle.
    void drawWithTopLeft(double x, double y, bool topIsMaxY, double dx, const UXRect* clip);
    // The user-space rectangle the glyphs cover when drawn as drawWithTopLeft would.
    UXRect inkRect(double x, double y, bool topIsMaxY, double dx) const;
    // Tells UXLayoutCheck when the text does not fit the rectangle drawInRect was given.
    void checkFit(UXRect rect, double top, bool topIsMaxY, double dx, bool truncateLastVisibleLine) const;

    const UXAttributedString* mText = nullptr;
    std::string mContent; // the text and what Pango draws it with, as the cache's key
    Setup mSetup;
    mutable PangoLayout* mLayout = nullptr; // the cached layout of mContent and mSetup, once asked
    int mAlignment = 0;     // UXTextAlignment of the first paragraph
    int mLineBreakMode = 0; // UXLineBreakMode of the first paragraph
};
