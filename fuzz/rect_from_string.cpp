// Parses arbitrary text as a rectangle, point and size; whatever parses must write back to a
// text that parses to the same value.
#include "platform/base/UXGeometry.h"
#include "platform/base/UXString.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

bool sameNumber(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);

    UXRect rect;
    if (UXRectFromString(text, &rect)) {
        UXRect back;
        if (!UXRectFromString(UXStringFromRect(rect)->view(), &back))
            std::abort();
        if (!sameNumber(rect.origin.x, back.origin.x) || !sameNumber(rect.origin.y, back.origin.y)
            || !sameNumber(rect.size.width, back.size.width) || !sameNumber(rect.size.height, back.size.height))
            std::abort();
        // The arithmetic must cope with whatever the parser lets through.
        (void)UXIntegralRect(rect);
        (void)UXUnionRect(rect, UXIntersectionRect(rect, UXMakeRect(0, 0, 100, 100)));
    }

    UXPoint point;
    if (UXPointFromString(text, &point)) {
        UXPoint back;
        if (!UXPointFromString(UXStringFromPoint(point)->view(), &back) || !sameNumber(point.x, back.x)
            || !sameNumber(point.y, back.y))
            std::abort();
    }

    UXSize sizeValue;
    if (UXSizeFromString(text, &sizeValue)) {
        UXSize back;
        if (!UXSizeFromString(UXStringFromSize(sizeValue)->view(), &back)
            || !sameNumber(sizeValue.width, back.width) || !sameNumber(sizeValue.height, back.height))
            std::abort();
    }
    return 0;
}
