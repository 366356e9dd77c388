#pragma once
// UXGradient: a linear gradient of colours at locations 0…1, drawn at an angle in degrees in
// the current user space: 0 runs from the first colour at the left to the last at the right,
// 90 from the bottom up in an unflipped (y-up) view, 270 (or −90) from the top down. The
// gradient line passes through the centre of the rectangle and is as long as the rectangle's
// extent along it, so the first and last colours sit exactly at the corners or edges.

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

private:
    struct Stop {
        double location;
        UXRef<UXColor> color;
    };
    // Fills the rectangle with the gradient in `cr`, with the compositing operation given.
    void paint(cairo_t* cr, UXRect rect, double angle, cairo_operator_t op) const;

    std::vector<Stop> mStops;
};
