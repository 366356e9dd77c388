#pragma once
// UXOverlayImage: drawing that lies over moving parts of a view (a graph's curve and handles over
// its level marker), kept as a transparent image at device scale and composited over what lies
// below in every drawing of the view, full or partial.
//
// drawInRect(rect, drawnArea, key, paint) paints what `paint` draws inside `rect` (user space of
// the current context) into a transparent image of the rectangle's device pixels when `key`, the
// transform or the rectangle's place on the device changed, and composites that image ("source
// over") onto the pixels inside `drawnArea` only. Compositing is per pixel, so the pixels inside
// the drawn area are those of compositing the whole image: a partial redraw gives the full redraw's
// pixels by construction, as long as both draw through the overlay. (They differ from painting
// straight onto the pixels below by Cairo's rounding of the group; the overlay is the view's way of
// drawing, not a copy of another.) Where the rectangle does not map onto whole device pixels
// without rotation or mirror in x, or the context has a shadow or another operator, `paint` runs
// directly instead (the same for full and partial drawings of that placement). Callers put into
// `key` everything the painting depends on.

#include "platform/base/UXGeometry.h"

#include <cairo.h>

#include <functional>
#include <initializer_list>
#include <string>

class UXColor;

class UXOverlayImage {
public:
    UXOverlayImage() = default;
    ~UXOverlayImage();
    UXOverlayImage(const UXOverlayImage&) = delete;
    UXOverlayImage& operator=(const UXOverlayImage&) = delete;

    void drawInRect(UXRect rect, UXRect drawnArea, const std::string& key, const std::function<void()>& paint);
    // Forgets the image; the next draw paints afresh.
    void invalidate();
    // Whether the last draw painted the image afresh (for tests).
    bool lastDrawPainted() const { return mLastPainted; }

    // Key building: the numbers' bytes (keys are compared, never read), a colour's components ("-"
    // for none).
    static void appendToKey(std::string& key, std::initializer_list<double> values);
    static void appendToKey(std::string& key, const UXColor* color);

private:
    cairo_surface_t* mImage = nullptr;
    std::string mKey;
    cairo_matrix_t mMatrix{}; // the transform the image was painted with
    int mX0 = 0, mY0 = 0, mWide = 0, mHigh = 0; // its device pixels
    double mScale = 0;
    bool mLastPainted = false;
};
