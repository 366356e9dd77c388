/*
 * Checks where drawing lands, what saving and restoring bring back, which context is current, and
 * how bad numbers are turned away. A typical test creates a bitmap context, makes it current with
 * a Scope, sets a colour, fills a rectangle and probes device pixels. Since colours and fills find
 * their context through the current one, the Scope has to come before them. Tests with unusable
 * input end with a normal drawing or a Cairo status check, because a Cairo error would quietly
 * stop everything drawn later.
 */
#include "platform/graphics/UXGraphicsContext.h"

#include "platform/base/UXMake.h"

#include "platform/graphics/UXBezierPath.h"
#include "platform/graphics/UXColor.h"
#include "tests/platform/graphics/PixelProbe.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// One combination of scale and direction, with a pixel that must be painted and one that must stay
// empty.
struct PlacementCase {
    double scale;
    bool yUp;
    // Device pixel (before scaling) where the 10 × 10 square at the origin must land.
    int insideX, insideY;
    int outsideX, outsideY;
};

class GraphicsContextPlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(GraphicsContextPlacement, SquareAtOriginLandsInTheRightCorner)
{
    const PlacementCase& c = GetParam();
    UXRef<UXGraphicsContext> context = UXGraphicsContext::contextWithSize(UXMakeSize(100, 50), c.scale);
    ASSERT_TRUE(context);
    EXPECT_EQ(context->pixelsWide(), static_cast<int>(100 * c.scale));
    UXGraphicsContext::Scope scope(context);
    if (c.yUp)
        context->applyYUpTransform(50);
    // A new context has y running down, which counts as flipped; the y-up transform undoes that.
    EXPECT_EQ(context->isFlipped(), !c.yUp);
    UXColor::redColor()->set();
    UXBezierPath::fillRect(UXMakeRect(0, 0, 10, 10));
    // The table gives positions at scale 1. At scale 2 row 45 becomes row 90 of 100, still inside
    // the square.
    auto px = [&](int v) { return static_cast<int>(v * c.scale); };
    EXPECT_TRUE(colorNear(probe(context, px(c.insideX), px(c.insideY)), kRed));
    EXPECT_TRUE(colorNear(probe(context, px(c.outsideX), px(c.outsideY)), kNothing));
}

// In a height of 50 the y-up square covers rows 40 to 49, so row 45 is inside and row 5 outside.
// With y down the two change places, at either scale.
INSTANTIATE_TEST_SUITE_P(ScalesAndFlipping, GraphicsContextPlacement,
                         ::testing::Values(PlacementCase{1, true, 5, 45, 5, 5}, PlacementCase{2, true, 5, 45, 5, 5},
                                           PlacementCase{1, false, 5, 5, 5, 45},
                                           PlacementCase{2, false, 5, 5, 5, 45}));

TEST(GraphicsContext, RestoreBringsBackColoursAndClip)
{
    UXRef<UXGraphicsContext> context = UXGraphicsContext::contextWithSize(UXMakeSize(40, 40));
    UXGraphicsContext::Scope scope(context);
    // Fill and stroke get different colours, because set() below overwrites both with blue and the
    // restore has to bring each one back separately.
    UXColor::redColor()->setFill();
    UXColor::greenColor()->setStroke();
    context->saveGraphicsState();
    UXColor::blueColor()->set();
    context->clipToRect(UXMakeRect(0, 0, 10, 10));
    UXBezierPath::fillRect(UXMakeRect(0, 0, 40, 40));
    EXPECT_TRUE(colorNear(probe(context, 5, 5), kBlue));
    EXPECT_TRUE(colorNear(probe(context, 20, 20), kNothing)); // clipped
    context->restoreGraphicsState();
    EXPECT_TRUE(context->fillColor()->isEqual(UXColor::redColor()));
    EXPECT_TRUE(context->strokeColor()->isEqual(UXColor::greenColor()));
    UXBezierPath::fillRect(UXMakeRect(0, 0, 40, 40));
    EXPECT_TRUE(colorNear(probe(context, 20, 20), kRed)); // clip gone with the restore
    // An unbalanced restore is ignored rather than corrupting Cairo's state.
    context->restoreGraphicsState();
    // Passed on to Cairo, a restore without a save would leave an error on the context for good,
    // so the extra call has to stop before it.
    EXPECT_EQ(cairo_status(context->cairoContext()), CAIRO_STATUS_SUCCESS);
}

TEST(GraphicsContext, CurrentContextIsAPerThreadStack)
{
    // Holds as long as no earlier test on this thread has left a context current.
    EXPECT_EQ(UXGraphicsContext::currentContext(), nullptr);
    UXRef<UXGraphicsContext> a = UXGraphicsContext::contextWithSize(UXMakeSize(4, 4));
    UXRef<UXGraphicsContext> b = UXGraphicsContext::contextWithSize(UXMakeSize(4, 4));
    UXRef<UXGraphicsContext> c = UXGraphicsContext::contextWithSize(UXMakeSize(4, 4));
    {
        UXGraphicsContext::Scope outer(a);
        EXPECT_EQ(UXGraphicsContext::currentContext(), a.get());
        {
            UXGraphicsContext::Scope inner(b);
            EXPECT_EQ(UXGraphicsContext::currentContext(), b.get());
            // Replaces the top of the stack instead of adding to it: when the inner Scope ends, a
            // is current again, not b.
            UXGraphicsContext::setCurrentContext(c);
            EXPECT_EQ(UXGraphicsContext::currentContext(), c.get());
        }
        EXPECT_EQ(UXGraphicsContext::currentContext(), a.get());
    }
    EXPECT_EQ(UXGraphicsContext::currentContext(), nullptr);
    // Without a current context, drawing calls do nothing instead of crashing.
    UXColor::redColor()->set();
    UXBezierPath::fillRect(UXMakeRect(0, 0, 4, 4));
    UXBezierPath::bezierPathWithRect(UXMakeRect(0, 0, 4, 4))->stroke();
}

TEST(GraphicsContext, BadTransformsAndClipsLeaveLaterDrawingIntact)
{
    UXRef<UXGraphicsContext> context = UXGraphicsContext::contextWithSize(UXMakeSize(20, 20));
    UXGraphicsContext::Scope scope(context);
    const double nan = std::nan(""), inf = INFINITY;
    // A collapsed transform cannot be scaled back, so the tests below run between a save and a
    // restore.
    context->saveGraphicsState();
    context->translate(nan, 3);
    context->scale(inf, 1);
    context->rotateByDegrees(nan);
    context->applyYUpTransform(inf);
    // The first field is the x scale, so one NaN among otherwise ordinary values is enough to
    // refuse the matrix.
    cairo_matrix_t bad{nan, 0, 0, 1, 0, 0};
    context->concat(bad);
    EXPECT_TRUE(context->isFlipped()); // none of the above changed the transform
    // The determinant would be 1e-400, below the smallest double, and so becomes 0 although
    // neither factor is 0. Cairo would take that as an invalid matrix.
    context->scale(1e-200, 1e-200);    // determinant underflows: not invertible for Cairo
    EXPECT_EQ(cairo_status(context->cairoContext()), CAIRO_STATUS_SUCCESS);
    context->scale(0, 1);              // not invertible: nothing shows until the restore
    UXColor::redColor()->set();
    UXBezierPath::fillRect(UXMakeRect(0, 0, 20, 20));
    EXPECT_TRUE(colorNear(probe(context, 10, 10), kNothing));
    context->restoreGraphicsState();
    context->saveGraphicsState();
    // A clip that is not a number shuts out everything. If it were ignored, the fill after it
    // would cover the whole context.
    context->clipToRect(UXMakeRect(nan, 0, 10, 10));
    UXBezierPath::fillRect(UXMakeRect(0, 0, 20, 20));
    EXPECT_TRUE(colorNear(probe(context, 10, 10), kNothing));
    context->restoreGraphicsState();
    // Set again because the restore brought back the colour from before the red was chosen.
    UXColor::redColor()->set();
    UXBezierPath::fillRect(UXMakeRect(nan, 0, 5, 5));
    UXBezierPath::fillRect(UXMakeRect(0, 0, inf, 5));
    EXPECT_EQ(cairo_status(context->cairoContext()), CAIRO_STATUS_SUCCESS);
    // Covers the context with a normal fill, which shows that neither the bad fills nor the
    // earlier clips and transforms have a lasting effect.
    UXBezierPath::fillRect(UXMakeRect(0, 0, 20, 20));
    EXPECT_TRUE(colorNear(probe(context, 10, 10), kRed));
}

TEST(GraphicsContext, TranslucentFillsCompositeOverEarlierContent)
{
    UXRef<UXGraphicsContext> context = UXGraphicsContext::contextWithSize(UXMakeSize(10, 10));
    UXGraphicsContext::Scope scope(context);
    UXColor::blackColor()->set();
    UXBezierPath::fillRect(UXMakeRect(0, 0, 10, 10));
    UXColor::colorWithDeviceWhite(1, 0.3)->set();
    UXBezierPath::fillRect(UXMakeRect(0, 0, 10, 10));
    // White at 0.3 over black gives 0.3 × 1 + 0.7 × 0 = 0.3 in each channel, and the alpha stays
    // 0.3 + 0.7 = 1.
    EXPECT_TRUE(colorNear(probe(context, 5, 5), {0.3, 0.3, 0.3, 1}));
    // Copy replaces what is there, alpha included.
    context->setCompositingOperation(UXCompositingOperationCopy);
    UXColor::colorWithDeviceRed(0, 0, 1, 0.5)->set();
    UXBezierPath::fillRect(UXMakeRect(0, 0, 5, 5));
    // Composited, this would be about (0.15, 0.15, 0.65) and opaque. The expected blue is 1, not
    // 0.5, as the colour is stated without being multiplied by its alpha.
    EXPECT_TRUE(colorNear(probe(context, 2, 2), {0, 0, 1, 0.5}));
}

TEST(GraphicsContext, RefusesUnusableSizes)
{
    // Each refusal is a null reference, not a context in an error state, so callers can test the
    // result before use. The width of 1e9 is far beyond what a Cairo image surface can hold.
    EXPECT_FALSE(UXGraphicsContext::contextWithSize(UXMakeSize(10, 10), 0));
    EXPECT_FALSE(UXGraphicsContext::contextWithSize(UXMakeSize(std::nan(""), 10)));
    EXPECT_FALSE(UXGraphicsContext::contextWithSize(UXMakeSize(-1, 10)));
    EXPECT_FALSE(UXGraphicsContext::contextWithSize(UXMakeSize(1e9, 10)));
    EXPECT_FALSE(UXGraphicsContext::contextWithSurface(nullptr));
    EXPECT_FALSE(UX::make<UXGraphicsContext>()); // no size, no context
}

} // namespace
