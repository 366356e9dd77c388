#pragma once
// UXGradient: a linear gradient of colours at locations 0…1, drawn at an angle in degrees in
// the current user space: 0 runs from the first colour at the left to the last at the right,
// 90 from the bottom up in an unflipped (y-up) view, 270 (or −90) from the top down. The
// gradient line passes through the centre of the rectangle and is as long as the rectangle's
// extent along it, so the first and last colours sit exactly at the corners or edges.
//
// A gradient running up or down, composited normally and drawn again for the same device pixels
// (a graph's curve fill, frame after frame) is copied from its pixels as painted the time
// before: where a rectangle maps onto whole pixels of an image surface without rotation or
// mirror in x, the gradient's pixels are a function of the device pixel alone, and the copy
// composites exactly as the gradient itself (Cairo rounds other directions and operations
// differently at the edges of a clip, so those are always painted). A gradient keeps the pixels
// of the last few such rectangles that came back (kCachedImages), up to 4 M pixels each.

#include "platform/base/UXGeometry.h"
#include "platform/base/UXObject.h"
#include "platform/base/UXRef.h"

#include <cairo.h>

#include <vector>

class UXArray;
class UXBezierPath;
class UXColor;

class UXGradient : public UXObject {
    UX_CLASS(UXGradient, UXObject)
public:
    UXGradient() = default;
    ~UXGradient() override;
    // A gradient needs colours.
    bool init() override { return false; }
    // Evenly spaced colours; fails for fewer than two colours.
    bool init(const std::vector<UXRef<UXColor>>& colors);
    // Colours at the given locations (same count, at least two); locations are clamped to 0…1
    // and the stops sorted by location. Fails for non-finite locations or mismatched counts.
    bool init(const std::vector<UXRef<UXColor>>& colors, const std::vector<double>& locations);

    static UXRef<UXGradient> gradientWithStartingColor(UXColor* start, UXColor* end);
    static UXRef<UXGradient> gradientWithColors(const std::vector<UXRef<UXColor>>& colors);
    // The UXColor elements of the array (others are skipped).
    static UXRef<UXGradient> gradientWithColors(const UXArray* colors);
    static UXRef<UXGradient> gradientWithColorsAtLocations(const std::vector<UXRef<UXColor>>& colors,
                                                           const std::vector<double>& locations);

    int numberOfColorStops() const { return static_cast<int>(mStops.size()); }
    UXColor* colorAtIndex(int index, double* location = nullptr) const;

    // Fills the rectangle (or the inside of the path, as a clip) in the current context. Bad
    // rectangles and angles draw nothing.
    void drawInRect(UXRect rect, double angle) const;
    void drawInBezierPath(const UXBezierPath* path, double angle) const;
    // How many rectangles' pixels the gradient keeps (for tests).
    size_t keptImages() const;

private:
    struct Stop {
        double location;
        UXRef<UXColor> color;
    };
    // Fills the rectangle with the gradient in `cr`, with the compositing operation given.
    void paint(cairo_t* cr, UXRect rect, double angle, cairo_operator_t op) const;
    // The gradient's pattern for `rect` and `angle` (the caller destroys it).
    cairo_pattern_t* createPattern(UXRect rect, double angle) const;
    // Where `rect` lies on whole device pixels of an image surface: paints the gradient there
    // from its kept pixels (painting them first when the same pixels were asked for before) and
    // answers true; false where that would not be exact.
    bool paintFromImage(cairo_t* cr, UXRect rect, double angle, cairo_operator_t op) const;

    // A rectangle of device pixels painted with the gradient, with what it was painted for.
    struct CachedImage {
        cairo_matrix_t matrix{};    // user to device, with the rectangle
        UXRect rect = UXZeroRect;   // and angle
        double angle = 0;
        int x0 = 0, y0 = 0;         // its first device pixel
        cairo_surface_t* image = nullptr; // null while the rectangle was only seen once
    };
    static constexpr size_t kCachedImages = 4;

    std::vector<Stop> mStops;
    mutable std::vector<CachedImage> mImages; // most recently used first
};
