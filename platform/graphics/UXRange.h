#pragma once
// UXRange: a run of positions (characters of a text, in UTF-16 units) from `location`, `length`
// long.

#include <algorithm>
#include <cstddef>

struct UXRange {
    size_t location = 0;
    size_t length = 0;
};

constexpr UXRange UXMakeRange(size_t location, size_t length) { return UXRange{location, length}; }
constexpr size_t UXMaxRange(const UXRange& range) { return range.location + range.length; }
constexpr bool UXEqualRanges(const UXRange& a, const UXRange& b)
{
    return a.location == b.location && a.length == b.length;
}
constexpr bool operator==(const UXRange& a, const UXRange& b) { return UXEqualRanges(a, b); }
constexpr bool UXLocationInRange(size_t location, const UXRange& range)
{
    return location >= range.location && location - range.location < range.length;
}
// The part of the range inside 0…length (a location past the end gives an empty range there).
constexpr UXRange UXClampRange(const UXRange& range, size_t length)
{
    size_t location = std::min(range.location, length);
    return UXRange{location, std::min(range.length, length - location)};
}
