#pragma once
// Points, sizes and rectangles in view coordinates (doubles; y grows upwards unless a view is
// flipped), with the usual rectangle arithmetic and a text form "{{x, y}, {w, h}}".
//
// Emptiness: a rectangle is empty when it has no area — a width or height that is zero,
// negative or NaN — or when its origin holds a NaN. Empty rectangles contain no point, intersect
// nothing, and are ignored by UXUnionRect; UXIntegralRect and UXIntersectionRect answer
// UXZeroRect for them. Equality is exact, component by component, so a NaN compares unequal,
// even to itself.
//
// Text form: numbers are written in the shortest form that reads back to the same double,
// always with "." as decimal point whatever the locale ("1.5", "100", "1e+300", "-0");
// NaN is written "nan" and infinities "inf" / "-inf". The parsers accept exactly that grammar,
// with spaces and tabs allowed around every brace, comma and number, and reject anything else
// (missing or extra parts, trailing text, hexadecimal numbers, the locale's decimal comma).

#include "platform/base/UXRef.h"

#include <string_view>

class UXString;

struct UXPoint {
    double x = 0;
    double y = 0;
};

struct UXSize {
    double width = 0;
    double height = 0;
};

struct UXRect {
    UXPoint origin;
    UXSize size;
};

inline constexpr UXPoint UXZeroPoint{0, 0};
inline constexpr UXSize UXZeroSize{0, 0};
inline constexpr UXRect UXZeroRect{{0, 0}, {0, 0}};

constexpr UXPoint UXMakePoint(double x, double y) { return UXPoint{x, y}; }
constexpr UXSize UXMakeSize(double width, double height) { return UXSize{width, height}; }
constexpr UXRect UXMakeRect(double x, double y, double width, double height)
{
    return UXRect{{x, y}, {width, height}};
}

constexpr double UXMinX(const UXRect& r) { return r.origin.x; }
constexpr double UXMidX(const UXRect& r) { return r.origin.x + r.size.width / 2; }
constexpr double UXMaxX(const UXRect& r) { return r.origin.x + r.size.width; }
constexpr double UXMinY(const UXRect& r) { return r.origin.y; }
constexpr double UXMidY(const UXRect& r) { return r.origin.y + r.size.height / 2; }
constexpr double UXMaxY(const UXRect& r) { return r.origin.y + r.size.height; }
constexpr double UXWidth(const UXRect& r) { return r.size.width; }
constexpr double UXHeight(const UXRect& r) { return r.size.height; }

constexpr bool UXEqualPoints(const UXPoint& a, const UXPoint& b) { return a.x == b.x && a.y == b.y; }
constexpr bool UXEqualSizes(const UXSize& a, const UXSize& b)
{
    return a.width == b.width && a.height == b.height;
}
constexpr bool UXEqualRects(const UXRect& a, const UXRect& b)
{
    return UXEqualPoints(a.origin, b.origin) && UXEqualSizes(a.size, b.size);
}
constexpr bool operator==(const UXPoint& a, const UXPoint& b) { return UXEqualPoints(a, b); }
constexpr bool operator==(const UXSize& a, const UXSize& b) { return UXEqualSizes(a, b); }
constexpr bool operator==(const UXRect& a, const UXRect& b) { return UXEqualRects(a, b); }

// True when the rectangle has no area or holds a NaN (see above).
bool UXIsEmptyRect(const UXRect& rect);

// The smallest rectangle with whole-number edges that contains the rectangle; UXZeroRect when
// the rectangle is empty.
UXRect UXIntegralRect(const UXRect& rect);
// The common part of two rectangles; UXZeroRect when they do not overlap with some area
// (rectangles that only touch do not intersect) or when either is empty.
UXRect UXIntersectionRect(const UXRect& a, const UXRect& b);
bool UXIntersectsRect(const UXRect& a, const UXRect& b);
// The smallest rectangle containing both; an empty one is ignored; both empty gives UXZeroRect.
UXRect UXUnionRect(const UXRect& a, const UXRect& b);
// Moves each edge inwards by dx (left and right) and dy (bottom and top); negative values grow
// the rectangle. An inset larger than half the size leaves an empty rectangle.
UXRect UXInsetRect(const UXRect& rect, double dx, double dy);
UXRect UXOffsetRect(const UXRect& rect, double dx, double dy);
// Half-open: the left and bottom edges are inside, the right and top edges outside.
bool UXPointInRect(const UXPoint& point, const UXRect& rect);
// True when `inner` is non-empty and lies entirely within the non-empty `outer` (edges may meet).
bool UXContainsRect(const UXRect& outer, const UXRect& inner);

// Text forms: "{x, y}", "{w, h}", "{{x, y}, {w, h}}".
UXRef<UXString> UXStringFromPoint(const UXPoint& point);
UXRef<UXString> UXStringFromSize(const UXSize& size);
UXRef<UXString> UXStringFromRect(const UXRect& rect);

// Parsers for outside data: answer false and leave *out untouched when the text is not exactly
// one value of the form above.
bool UXPointFromString(std::string_view text, UXPoint* out);
bool UXSizeFromString(std::string_view text, UXSize* out);
bool UXRectFromString(std::string_view text, UXRect* out);
// Convenience forms: the parsed value, or the zero value when the text is malformed.
UXPoint UXPointFromString(std::string_view text);
UXSize UXSizeFromString(std::string_view text);
UXRect UXRectFromString(std::string_view text);
