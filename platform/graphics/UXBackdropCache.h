#pragma once
// UXBackdropCache: the static part of a view's drawing (a backdrop: fills, grids, gradients)
// kept as pixels at device scale and copied onto whole device pixels instead of being drawn
// again.
//
// drawInRect(rect, key, paint) draws what `paint` draws inside `rect` (user space of the current
// context); `paint` must draw nothing outside it. The cache is painted afresh when `key`, the
// size of `rect` in device pixels, the context's scale or the rectangle's place on the device
// change; otherwise it is copied. A copy gives exactly the pixels painting would, so it is only
// made where that holds, and `paint` runs directly everywhere else:
//   - `rect` maps onto whole device pixels without rotation or mirror in x;
//   - `paint` left the two pixels round the rectangle untouched when it was painted on its own
//     (it strayed outside `rect`);
//   - the context composites normally (no shadow, "source over");
//   - an opaque backdrop (every pixel opaque) is copied onto anything: an opaque pixel
//     composited over anything answers that pixel;
//   - a translucent one is kept as the pixels it left over what lay below it the last time it
//     was painted on an image surface under a clip of whole pixels holding all of `rect`,
//     together with those pixels below; it is copied under the same clip where the pixels below
//     are those again (compositing is per pixel, so that is what painting again gives; Cairo's
//     rounding depends on the clip).
// Callers put into `key` everything the backdrop's look depends on. A drawn area (see below) limits
// the pixels that must be right to those inside it.

#include "platform/base/UXGeometry.h"

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class UXBackdropCache {
public:
    UXBackdropCache() = default;
    ~UXBackdropCache();
    UXBackdropCache(const UXBackdropCache&) = delete;
    UXBackdropCache& operator=(const UXBackdropCache&) = delete;

    void drawInRect(UXRect rect, const std::string& key, const std::function<void()>& paint);
    // The same where only the pixels inside `drawnArea` (user space) matter: a display pass takes a
    // view's pixels from the area it draws for only, and what lies below elsewhere may be stale. An
    // opaque backdrop is then copied inside that area only, a translucent one where the pixels
    // below are the kept ones inside it; outside it the copy leaves the pixels as they are.
    void drawInRect(UXRect rect, UXRect drawnArea, const std::string& key, const std::function<void()>& paint);
    // Forgets the image; the next draw paints afresh.
    void invalidate();
    // Whether the last draw copied the image (for tests).
    bool lastDrawCopied() const { return mLastCopied; }

private:
    // A box of device pixels, origin top-left.
    struct Box {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool operator==(const Box&) const = default;
    };
    enum class Kind { None, Opaque, Translucent };

    Kind paintImage(const cairo_matrix_t& matrix, int x0, int y0, int wide, int high, double scale,
                    const std::function<void()>& paint);
    // A translucent backdrop: copies the kept pixels where they hold, else paints (and keeps
    // what painting left where it can). Answers whether it copied.
    bool drawTranslucent(cairo_t* cr, Box area, const std::function<void()>& paint);
    // When `cr` draws on an ARGB32 image surface with a clip of whole pixels: the clip's boxes
    // and whether it lets all of the backdrop's rectangle through; false otherwise.
    bool clipBoxes(cairo_t* cr, std::vector<Box>* clip, bool* whole) const;

    cairo_surface_t* mImage = nullptr; // an opaque backdrop's pixels, null while there is none
    Kind mKind = Kind::None;           // what the last paint found (None: paint directly)
    std::string mKey;
    int mWide = 0, mHigh = 0;
    double mScale = 0;
    cairo_matrix_t mLinear{}; // the transform the image was painted with
    int mX0 = 0, mY0 = 0;     // and the device pixel it starts at
    // A translucent backdrop's pixels below and after painting, row after row (empty while
    // none are kept).
    std::vector<uint32_t> mBelow, mResult;
    std::vector<Box> mClip; // the clip they were painted under
    bool mLastCopied = false;
};
