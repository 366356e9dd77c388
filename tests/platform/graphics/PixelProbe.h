#pragma once
// Pixel probes for the graphics tests: read a device pixel of a context and compare colours
// within a tolerance (antialiasing and 8-bit rounding make exact compares brittle).

#include "platform/graphics/UXColor.h"
#include "platform/graphics/UXGraphicsContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

struct RGBA {
    double r, g, b, a;
};

inline RGBA probe(const UXGraphicsContext* context, int x, int y)
{
    UXRef<UXColor> c = context->colorAtPixel(x, y);
    if (!c)
        return {-1, -1, -1, -1};
    return {c->redComponent(), c->greenComponent(), c->blueComponent(), c->alphaComponent()};
}

inline ::testing::AssertionResult colorNear(const RGBA& actual, const RGBA& expected, double tolerance = 0.02)
{
    bool ok = std::fabs(actual.a - expected.a) <= tolerance;
    // Colour components only matter where something is visible.
    if (expected.a > 0)
        ok = ok && std::fabs(actual.r - expected.r) <= tolerance &&
             std::fabs(actual.g - expected.g) <= tolerance && std::fabs(actual.b - expected.b) <= tolerance;
    if (ok)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << actual.r << ", " << actual.g << ", " << actual.b << ", "
                                         << actual.a << ") expected (" << expected.r << ", " << expected.g
                                         << ", " << expected.b << ", " << expected.a << ")";
}

inline const RGBA kRed{1, 0, 0, 1};
inline const RGBA kGreen{0, 1, 0, 1};
inline const RGBA kBlue{0, 0, 1, 1};
inline const RGBA kWhite{1, 1, 1, 1};
inline const RGBA kBlack{0, 0, 0, 1};
inline const RGBA kNothing{0, 0, 0, 0};
