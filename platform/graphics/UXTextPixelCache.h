#pragma once
// UXTextPixelCache: the pixels text left where it was drawn before, copied instead of drawing
// it again when drawing would give exactly those pixels.
//
// A showing notes the clip `cr` has when it begins, and the rectangles clipTo clips to after;
// show() then shows a Pango layout at the current point by calling `draw` (which shows it),
// unless the same showing was kept: the same layout (by its cache key), the same transform and
// current point to the bit, "source over", the same antialiasing and font options, on an ARGB32
// image surface without device offset or scale, under the same clip (whole device pixels when
// the showing began, then the same rectangles under the same transforms), over the same pixels
// below. Glyphs are
// composited pixel by pixel, so the result is then the kept one. The kept area is the
// layout's ink and logical box in device pixels with a margin of two, within the clip;
// a showing that changes the margin's outer ring (its ink strays from Pango's extents) is
// never kept. Anything else is drawn as it comes. Each thread keeps its own showings, the
// least recently used going beyond kBudgetPixels or kMaxShowings.

#include "platform/base/UXGeometry.h"

#include <cairo.h>
#include <pango/pango.h>

#include <cstddef>
#include <functional>
#include <string>

class UXTextPixelCache {
public:
    // Begins showing text on `cr`, under the clip it has now.
    explicit UXTextPixelCache(cairo_t* cr);
    UXTextPixelCache(const UXTextPixelCache&) = delete;
    UXTextPixelCache& operator=(const UXTextPixelCache&) = delete;

    // Clips `cr` to the rectangle (user space), as cairo_rectangle and cairo_clip do.
    void clipTo(UXRect rect);
    // Shows the layout at the current point: copies the kept pixels, or calls `draw` (which
    // shows it) and keeps what it left.
    void show(const std::string& layoutKey, PangoLayout* layout, const std::function<void()>& draw);

    // Pixels kept (below and after each showing, counted once), per thread.
    static constexpr size_t kBudgetPixels = size_t(1) << 20;
    static constexpr size_t kMaxShowings = 4096;
    // This thread's counts, for tests: showings copied and showings drawn.
    static size_t copiedCount();
    static size_t drawnCount();
    // Forgets this thread's showings.
    static void clear();
    // While one lives, this thread's text is drawn afresh and nothing is kept (a reference
    // redraw that must not lean on what was kept).
    class Bypass {
    public:
        Bypass();
        ~Bypass();
        Bypass(const Bypass&) = delete;
        Bypass& operator=(const Bypass&) = delete;
    };

private:
    cairo_t* mCairo;
    bool mUsable = false;      // drawing on an image surface under a clip of whole pixels
    std::string mClipKey;      // the clip's boxes, and the rectangles clipped to since
    int mClip[4] = {0, 0, 0, 0}; // the device pixels the clip can let through (x0, y0, x1, y1)
};
