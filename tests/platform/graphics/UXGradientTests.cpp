#include "platform/graphics/UXGradient.h"

#include "platform/graphics/UXBezierPath.h"
#include "platform/graphics/UXColor.h"
#include "platform/graphics/UXGraphicsContext.h"
#include "tests/platform/graphics/PixelProbe.h"

#include <gtest/gtest.h>

namespace {

// A 100 × 100 unflipped (y-up) context, as every view of the editors draws in.
UXRef<UXGraphicsContext> yUpContext()
{
    UXRef<UXGraphicsContext> context = UXGraphicsContext::contextWithSize(UXMakeSize(100, 100));
    context->applyYUpTransform(100);
    return context;
}

UXRef<UXGradient> redToBlue()
{
    return UXGradient::gradientWithStartingColor(UXColor::redColor(), UXColor::blueColor());
}

TEST(Gradient, AngleZeroRunsLeftToRight)
{
    UXRef<UXGraphicsContext> context = yUpContext();
    UXGraphicsContext::Scope scope(context);
    redToBlue()->drawInRect(UXMakeRect(0, 0, 100, 100), 0);
    EXPECT_TRUE(colorNear(probe(context, 0, 50), kRed, 0.03));
    EXPECT_TRUE(colorNear(probe(context, 99, 50), kBlue, 0.03));
    EXPECT_TRUE(colorNear(probe(context, 50, 10), probe(context, 50, 90))); // no vertical change
}

TEST(Gradient, AngleTwoSeventyRunsTopToBottomInAYUpView)
{
    for (double angle : {270.0, -90.0}) {
        SCOPED_TRACE(angle);
        UXRef<UXGraphicsContext> context = yUpContext();
        UXGraphicsContext::Scope scope(context);
        redToBlue()->drawInRect(UXMakeRect(0, 0, 100, 100), angle);
        EXPECT_TRUE(colorNear(probe(context, 50, 0), kRed, 0.03));    // device row 0 is the top
        EXPECT_TRUE(colorNear(probe(context, 50, 99), kBlue, 0.03));
        EXPECT_TRUE(colorNear(probe(context, 10, 50), probe(context, 90, 50)));
    }
}

TEST(Gradient, EvenlySpacedStopsAndExplicitLocations)
{
    UXRef<UXGraphicsContext> context = yUpContext();
    UXGraphicsContext::Scope scope(context);
    UXRef<UXGradient> three = UXGradient::gradientWithColors(
        {UXColor::blackColor(), UXColor::whiteColor(), UXColor::blackColor()});
    ASSERT_TRUE(three);
    three->drawInRect(UXMakeRect(0, 0, 100, 50), 0); // lower half
    EXPECT_TRUE(colorNear(probe(context, 50, 75), kWhite, 0.03));             // middle stop
    EXPECT_TRUE(colorNear(probe(context, 25, 75), {0.5, 0.5, 0.5, 1}, 0.03)); // halfway to it
    EXPECT_LT(probe(context, 1, 75).r, 0.05);

    // Light at the top, black from 80 % of the height down (location 0.8).
    UXRef<UXGradient> fade = UXGradient::gradientWithColorsAtLocations(
        {UXColor::colorWithDeviceWhite(0.35, 1), UXColor::colorWithDeviceWhite(0, 1)}, {0.0, 0.8});
    ASSERT_TRUE(fade);
    fade->drawInRect(UXMakeRect(0, 50, 100, 50), 270); // upper half, device rows 0…49
    EXPECT_TRUE(colorNear(probe(context, 50, 0), {0.35, 0.35, 0.35, 1}, 0.02));
    EXPECT_TRUE(colorNear(probe(context, 50, 42), kBlack, 0.02));
    EXPECT_GT(probe(context, 50, 20).r, 0.1);
}

TEST(Gradient, RefusesUnusableStops)
{
    EXPECT_FALSE(UXGradient::gradientWithColors({UXColor::redColor()}));
    EXPECT_FALSE(UXGradient::gradientWithColorsAtLocations({UXColor::redColor(), UXColor::blueColor()}, {0.0}));
    EXPECT_FALSE(UXGradient::gradientWithColorsAtLocations({UXColor::redColor(), UXColor::blueColor()},
                                                           {0.0, std::nan("")}));
}

TEST(Gradient, InsideAPathPaintsOnlyThePath)
{
    UXRef<UXGraphicsContext> context = yUpContext();
    UXGraphicsContext::Scope scope(context);
    UXColor::greenColor()->set();
    UXRef<UXBezierPath> oval = UXBezierPath::bezierPathWithOvalInRect(UXMakeRect(0, 0, 100, 100));
    redToBlue()->drawInBezierPath(oval, 270);
    EXPECT_TRUE(colorNear(probe(context, 2, 2), kNothing));
    EXPECT_TRUE(colorNear(probe(context, 50, 50), {0.5, 0, 0.5, 1}, 0.03));
    // The clip was only for the gradient: later fills reach the corners again.
    UXBezierPath::fillRect(UXMakeRect(0, 0, 100, 100));
    EXPECT_TRUE(colorNear(probe(context, 2, 2), kGreen));
}

} // namespace

namespace {

TEST(Gradient, ExtremeRectanglesAndAnglesLeaveTheContextHealthy)
{
    UXRef<UXGraphicsContext> context = yUpContext();
    UXGraphicsContext::Scope scope(context);
    UXRef<UXGradient> gradient = redToBlue();
    gradient->drawInRect(UXMakeRect(0, 0, 1e300, 1e300), 45);
    gradient->drawInRect(UXMakeRect(-1e300, 0, 1e-300, 1e-300), 0);
    gradient->drawInRect(UXMakeRect(0, 0, 100, 100), std::nan(""));
    gradient->drawInRect(UXMakeRect(0, 0, 100, 100), INFINITY);
    gradient->drawInBezierPath(UXBezierPath::bezierPath(), 0);
    EXPECT_EQ(cairo_status(context->cairoContext()), CAIRO_STATUS_SUCCESS);
    context->setCompositingOperation(UXCompositingOperationCopy);
    gradient->drawInRect(UXMakeRect(0, 0, 100, 100), 1e6); // a large but finite angle is an angle
    EXPECT_EQ(cairo_status(context->cairoContext()), CAIRO_STATUS_SUCCESS);
    EXPECT_GT(probe(context, 50, 50).a, 0.99);
}

} // namespace
