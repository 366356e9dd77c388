/*
 * Compares two images pixel by pixel and keeps the number of differing pixels along with the place
 * and values of the first. The overloads for contexts and window redraws both end in the surface
 * comparison, which reports a missing or unsuitable image as a difference. description() then
 * words the result from the same fields.
 */
#include "tests/support/PixelDifference.h"

#include "platform/graphics/UXGraphicsContext.h"
#include "platform/ui/UXWindow.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// The comparison reads each pixel as one 32-bit word, so only image surfaces in these two formats
// qualify.
bool isComparable(cairo_surface_t* s)
{
    return s && cairo_surface_status(s) == CAIRO_STATUS_SUCCESS && cairo_surface_get_type(s) == CAIRO_SURFACE_TYPE_IMAGE &&
           (cairo_image_surface_get_format(s) == CAIRO_FORMAT_ARGB32 ||
            cairo_image_surface_get_format(s) == CAIRO_FORMAT_RGB24);
}

} // namespace

PixelDifference PixelDifference::between(cairo_surface_t* a, cairo_surface_t* b)
{
    PixelDifference d;
    if (!isComparable(a) || !isComparable(b)) {
        // Nothing to compare is never "no difference".
        d.sizesDiffer = true;
        // The total stays 0, which is how description() tells a missing image from two of
        // different sizes.
        d.count = 1;
        return d;
    }
    // Cairo may still hold pending drawing, which must reach the pixel memory before it is read
    // directly.
    cairo_surface_flush(a);
    cairo_surface_flush(b);
    const int wide = cairo_image_surface_get_width(a), high = cairo_image_surface_get_height(a);
    if (wide != cairo_image_surface_get_width(b) || high != cairo_image_surface_get_height(b)) {
        d.sizesDiffer = true;
        // Every pixel of the smallest area covering both counts as different: 10 by 4 against 8 by
        // 6 gives 60.
        d.total = d.count = size_t(std::max(wide, cairo_image_surface_get_width(b))) *
                            size_t(std::max(high, cairo_image_surface_get_height(b)));
        return d;
    }
    // RGB24 leaves the top byte unused: read it as opaque, as an ARGB32 pixel would say.
    const uint32_t fillA = cairo_image_surface_get_format(a) == CAIRO_FORMAT_RGB24 ? 0xff000000u : 0;
    const uint32_t fillB = cairo_image_surface_get_format(b) == CAIRO_FORMAT_RGB24 ? 0xff000000u : 0;
    const unsigned char* dataA = cairo_image_surface_get_data(a);
    const unsigned char* dataB = cairo_image_surface_get_data(b);
    const int strideA = cairo_image_surface_get_stride(a), strideB = cairo_image_surface_get_stride(b);
    d.total = size_t(wide) * size_t(high);
    for (int y = 0; y < high; ++y) {
        // Rows are found by the stride in bytes, which can be larger than four times the width.
        const auto* rowA = reinterpret_cast<const uint32_t*>(dataA + size_t(y) * size_t(strideA));
        const auto* rowB = reinterpret_cast<const uint32_t*>(dataB + size_t(y) * size_t(strideB));
        // Equal rows are skipped whole. With different formats equal bytes may still mean
        // different pixels, so those rows go through the loop.
        if (fillA == fillB && std::memcmp(rowA, rowB, size_t(wide) * 4) == 0)
            continue;
        for (int x = 0; x < wide; ++x) {
            // An RGB24 word 00123456 is read as ff123456 and so matches the opaque ARGB32 pixel.
            const uint32_t pa = fillA ? (rowA[x] | fillA) : rowA[x];
            const uint32_t pb = fillB ? (rowB[x] | fillB) : rowB[x];
            if (pa == pb)
                continue;
            // Only the first difference, going row by row from the top, records its place and
            // values.
            if (d.count++ == 0) {
                d.firstX = x;
                d.firstY = y;
                d.firstA = pa;
                d.firstB = pb;
            }
        }
    }
    return d;
}

PixelDifference PixelDifference::between(UXGraphicsContext* a, UXGraphicsContext* b)
{
    // A null context becomes a null surface, which counts as a difference.
    return between(a ? a->surface() : nullptr, b ? b->surface() : nullptr);
}

PixelDifference PixelDifference::ofRedraws(UXWindow* window)
{
    // The cast picks the surface overload, since two plain nulls would fit both.
    if (!window)
        return between(static_cast<cairo_surface_t*>(nullptr), nullptr);
    // Both references are held until the comparison is done, because the surfaces belong to the
    // contexts.
    UXRef<UXGraphicsContext> shown = window->snapshotContext();
    UXRef<UXGraphicsContext> redrawn = window->snapshotContext(true);
    return between(shown.get(), redrawn.get());
}

std::string PixelDifference::description() const
{
    if (sizesDiffer)
        return total ? "the images differ in size" : "an image is missing or not of 32-bit pixels";
    if (count == 0)
        return "no difference";
    char text[160];
    std::snprintf(text, sizeof text, "%zu of %zu pixels differ, the first at pixel (%d, %d): %08x against %08x",
                  count, total, firstX, firstY, unsigned(firstA), unsigned(firstB));
    return text;
}
