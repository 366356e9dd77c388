#pragma once
// PixelDifference: how two images of the same size differ, pixel for pixel (exact, no
// tolerance): the count of differing pixels and the first one in reading order (device pixels,
// origin top-left) with both colours. Images of different sizes differ in every pixel; a
// missing image, or one not of 32-bit pixels (ARGB32, or RGB24 read as opaque), differs by one.
//
//   PixelDifference d = PixelDifference::ofRedraws(window);   // shown vs. a fresh full redraw
//   EXPECT_EQ(d.count, 0u) << d.description();

#include "platform/base/UXRef.h"

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <string>

class UXGraphicsContext;
class UXWindow;

struct PixelDifference {
    size_t count = 0;
    size_t total = 0; // pixels compared (the larger image's when the sizes differ)
    bool sizesDiffer = false;
    int firstX = -1, firstY = -1;
    uint32_t firstA = 0, firstB = 0; // premultiplied ARGB as Cairo stores it

    static PixelDifference between(cairo_surface_t* a, cairo_surface_t* b);
    static PixelDifference between(UXGraphicsContext* a, UXGraphicsContext* b);
    // The window's snapshot as shown (its partial redraws so far) against a snapshot of a full
    // redraw of the same state.
    static PixelDifference ofRedraws(UXWindow* window);

    // "no difference", or the count, the first pixel and its two colours.
    std::string description() const;
};
