#pragma once
// UXViewDrawingMemo: what views drew in a window's partial redraws, kept so that a view that did
// not change is not drawn again when something in front of it or inside it is.
//
// A partial redraw draws every view that meets a dirty area whole (UXWindow.cpp says why). Most
// of those views did not change: they lie under or around the one that did. For such a view the
// memo keeps the device pixels of the area it was drawn for, as they were before its drawRect
// ("under") and after it ("result"). Drawing composites each pixel from what lay there and the
// view's own commands, so when the view has not asked for display since, sits at the same place
// with the same clip, the new area lies inside the kept one and the pixels under it are those it
// was drawn on, the result is exactly what drawing it again would give, and is copied instead.
// (Only the area drawn for is kept: outside it the view skipped what did not meet it, and what
// lies below was not drawn afresh.) A knob or a meter that marks the same rectangle each time it
// changes so leaves the views around it undrawn from its third change on.
//
// The window uses it for the views below every view that changed in a pass (those above would
// rarely find the same pixels under them). A view that asked for display, left the window's
// drawing or moved forgets its memo; so does the whole window on a full redraw or a change of
// its key or main state. Pixel boxes are of the surface drawn on, origin top-left.

#include "platform/base/UXGeometry.h"
#include "platform/base/UXWeak.h"
#include "platform/ui/UXView.h"

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>

class UXViewDrawingMemo {
public:
    struct Box {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool contains(const Box& b) const { return b.x0 >= x0 && b.y0 >= y0 && b.x1 <= x1 && b.y1 <= y1; }
        bool isEmpty() const { return x1 <= x0 || y1 <= y0; }
    };
    // Where and how a view is drawn: its transform to the window, the part of the window it may
    // draw in, and the backing scale.
    struct Placement {
        UXView::Transform toWindow;
        UXRect clip = UXZeroRect;
        double scale = 0;
        bool operator==(const Placement& o) const;
    };

    // Before a pass: drops the memos of views that asked for display (`changed`) and of views no
    // longer drawn (not in `drawn`, which need hold only the views it keeps memos for).
    void beginPass(const std::unordered_set<const UXView*>& changed, const std::unordered_set<const UXView*>& drawn);
    // Whether it keeps anything for the view (the window asks which of those it still draws).
    bool holds(const UXView* view) const { return mMemos.count(view) != 0; }
    bool isEmpty() const { return mMemos.empty(); }
    void forgetAll()
    {
        mMemos.clear();
        mPixels = 0;
    }

    // Draws `view` into `box` of `surface` (an ARGB32 image surface): copies its memo when that
    // holds there, else calls `draw`. What it drew is kept when the view was drawn for the same
    // box in the same place the time before (an area that comes back; one that moves on, as a
    // curve's does, would only cost the copies), with `keep`, and within a budget of pixels per
    // window.
    template <class Draw>
    void drawView(cairo_surface_t* surface, const UXView* view, const Placement& placement, Box box, bool keep,
                  Draw&& draw)
    {
        if (box.isEmpty() || !usable(surface)) {
            draw();
            return;
        }
        if (replay(surface, view, placement, box))
            return;
        if (!keep || !seenBefore(view, placement, box) || !withinBudget(view, box)) {
            draw();
            remember(view, placement, box);
            return;
        }
        Pixels under = read(surface, box);
        draw();
        store(surface, view, placement, box, std::move(under));
    }

    // How many draws the memo answered (for tests).
    uint64_t replays() const { return mReplays; }

private:
    // Pixels of a box, row after row (left uninitialised when made: they are copied in at once).
    struct Pixels {
        std::unique_ptr<uint32_t[]> data;
        size_t size = 0;
    };
    struct Memo {
        UXWeak<UXView> view; // tells a view apart from a later one at the same address
        Placement placement;
        Box box;
        Pixels under, result; // empty while only the place is noted
    };

    static constexpr size_t kPixelBudget = size_t(1) << 21; // pixels kept per window (twice: under, result)

    static bool usable(cairo_surface_t* surface);
    bool withinBudget(const UXView* view, Box box) const;
    bool seenBefore(const UXView* view, const Placement& placement, Box box) const;
    // Notes where the view was drawn, keeping no pixels.
    void remember(const UXView* view, const Placement& placement, Box box);
    static Pixels read(cairo_surface_t* surface, Box box);
    bool replay(cairo_surface_t* surface, const UXView* view, const Placement& placement, Box box);
    void store(cairo_surface_t* surface, const UXView* view, const Placement& placement, Box box, Pixels under);

    std::unordered_map<const UXView*, Memo> mMemos;
    size_t mPixels = 0; // kept now, summed over the memos
    uint64_t mReplays = 0;
};
