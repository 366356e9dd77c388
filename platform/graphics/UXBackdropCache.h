#pragma once
// UXBackdropCache: the static part of a view's drawing (a backdrop: fills, grids, gradients)
// kept as an image at device scale and copied onto whole device pixels instead of being drawn
// again.
//
// drawInRect(rect, key, paint) draws what `paint` draws inside `rect` (user space of the current
// context); `paint` must draw nothing outside it. The image is painted afresh when `key`, the
// size of `rect` in device pixels, the context's scale or the rectangle's place on the device
// change; otherwise it is copied. A copy gives exactly the pixels painting would, so it is only
// made where that holds, and `paint` runs directly everywhere else:
//   - `rect` maps onto whole device pixels without rotation or mirror in x;
//   - every pixel of the image is opaque (an opaque pixel composited over anything answers that
//     pixel, so what lies below does not matter);
//   - `paint` left the two pixels round the image untouched (it strayed outside `rect`);
//   - the context composites normally (no shadow, "source over").
// Callers put into `key` everything the backdrop's look depends on.

#include "platform/base/UXGeometry.h"

#include <cairo.h>

#include <functional>
#include <string>

class UXBackdropCache {
public:
    UXBackdropCache() = default;
    ~UXBackdropCache();
    UXBackdropCache(const UXBackdropCache&) = delete;
    UXBackdropCache& operator=(const UXBackdropCache&) = delete;

    void drawInRect(UXRect rect, const std::string& key, const std::function<void()>& paint);
    // Forgets the image; the next draw paints afresh.
    void invalidate();
    // Whether the last draw copied the image (for tests).
    bool lastDrawCopied() const { return mLastCopied; }

private:
    bool paintImage(const cairo_matrix_t& matrix, int x0, int y0, int wide, int high, double scale,
                    const std::function<void()>& paint);

    cairo_surface_t* mImage = nullptr; // null while there is none or it cannot be copied
    bool mUsable = false;              // the image passed the checks above
    std::string mKey;
    int mWide = 0, mHigh = 0;
    double mScale = 0;
    cairo_matrix_t mLinear{}; // the transform the image was painted with
    int mX0 = 0, mY0 = 0;     // and the device pixel it starts at
    bool mLastCopied = false;
};
