/*
 * Draws gradients into rectangles and paths and reads the colours back from device pixels. Drawing
 * goes to the current context, so a Scope has to be open before a gradient is drawn. Angles turn
 * counter-clockwise in y-up coordinates, while probe counts rows from the top, so a rectangle at
 * the bottom of the view appears in the high rows. The last tests cover state held in the gradient
 * itself: it may keep the pixels of a rectangle that is drawn again, and the result must equal the
 * first drawing bit for bit.
 */
#include "platform/graphics/UXGradient.h"

#include "platform/graphics/UXBezierPath.h"
#include "platform/graphics/UXColor.h"
#include "platform/graphics/UXGraphicsContext.h"
#include "tests/platform/graphics/PixelProbe.h"
#include "tests/support/PixelDifference.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A 100 × 100 unflipped (y-up) context, as every view of the editors draws in.
UXRef<UXGraphicsContext> yUpContext()
{
    UXRef<UXGraphicsContext> context = UXGraphicsContext::contextWithSize(UXMakeSize(100, 100));
    // The height passed must be that of the context, so that y = 0 falls on its bottom edge: the
    // rectangle from y = 0 to 50 then fills device rows 50 to 99.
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
    // The end pixels are sampled half a pixel in, at 0.5 % and 99.5 % of the way, so they are not
    // quite the pure colours and need the wider tolerance.
    EXPECT_TRUE(colorNear(probe(context, 0, 50), kRed, 0.03));
    EXPECT_TRUE(colorNear(probe(context, 99, 50), kBlue, 0.03));
    EXPECT_TRUE(colorNear(probe(context, 50, 10), probe(context, 50, 90))); // no vertical change
}

TEST(Gradient, AngleTwoSeventyRunsTopToBottomInAYUpView)
{
    // Both angles name the same direction, straight down. Each gets a new context, so pixels of
    // the first drawing cannot make the second one pass.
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
    // Three colours without locations sit at 0, 0.5 and 1. Column 25 is about a quarter of the way
    // along, which is halfway between black and white.
    EXPECT_TRUE(colorNear(probe(context, 25, 75), {0.5, 0.5, 0.5, 1}, 0.03)); // halfway to it
    EXPECT_LT(probe(context, 1, 75).r, 0.05);

    // Light at the top, black from 80 % of the height down (location 0.8).
    UXRef<UXGradient> fade = UXGradient::gradientWithColorsAtLocations(
        {UXColor::colorWithDeviceWhite(0.35, 1), UXColor::colorWithDeviceWhite(0, 1)}, {0.0, 0.8});
    ASSERT_TRUE(fade);
    // Location 0.8 of 50 rows is row 40, and past the last stop its colour carries on, so row 42
    // is black. Row 20 is about half the way to that stop and still has a grey near 0.17.
    fade->drawInRect(UXMakeRect(0, 50, 100, 50), 270); // upper half, device rows 0…49
    EXPECT_TRUE(colorNear(probe(context, 50, 0), {0.35, 0.35, 0.35, 1}, 0.02));
    EXPECT_TRUE(colorNear(probe(context, 50, 42), kBlack, 0.02));
    EXPECT_GT(probe(context, 50, 20).r, 0.1);
}

TEST(Gradient, RefusesUnusableStops)
{
    // One colour, a count of locations that differs from the colours, and a location that is not a
    // number each give a null gradient, so callers have to test the result before drawing.
    EXPECT_FALSE(UXGradient::gradientWithColors({UXColor::redColor()}));
    EXPECT_FALSE(UXGradient::gradientWithColorsAtLocations({UXColor::redColor(), UXColor::blueColor()}, {0.0}));
    EXPECT_FALSE(UXGradient::gradientWithColorsAtLocations({UXColor::redColor(), UXColor::blueColor()},
                                                           {0.0, std::nan("")}));
}

TEST(Gradient, InsideAPathPaintsOnlyThePath)
{
    UXRef<UXGraphicsContext> context = yUpContext();
    UXGraphicsContext::Scope scope(context);
    // Set before the gradient is drawn and used after it: the fill further down shows that drawing
    // a gradient leaves the current colour as it was.
    UXColor::greenColor()->set();
    UXRef<UXBezierPath> oval = UXBezierPath::bezierPathWithOvalInRect(UXMakeRect(0, 0, 100, 100));
    redToBlue()->drawInBezierPath(oval, 270);
    // The oval is a circle of radius 50 about (50, 50), and this corner pixel is about 67 from the
    // centre.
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
    // Squaring 1e300 overflows and squaring 1e-300 underflows to 0, so a length worked out along
    // the way can be infinite or zero. Neither may reach Cairo as a bad pattern or matrix, since
    // its error would stick to the context.
    gradient->drawInRect(UXMakeRect(0, 0, 1e300, 1e300), 45);
    gradient->drawInRect(UXMakeRect(-1e300, 0, 1e-300, 1e-300), 0);
    gradient->drawInRect(UXMakeRect(0, 0, 100, 100), std::nan(""));
    gradient->drawInRect(UXMakeRect(0, 0, 100, 100), INFINITY);
    // An empty path has no area to paint; it too has to pass without an error.
    gradient->drawInBezierPath(UXBezierPath::bezierPath(), 0);
    EXPECT_EQ(cairo_status(context->cairoContext()), CAIRO_STATUS_SUCCESS);
    // Copy replaces the destination, so the alpha read at the end is what this last drawing
    // leaves, not a build-up of the earlier ones. The angle of a million degrees comes to 280
    // after whole turns are taken off.
    context->setCompositingOperation(UXCompositingOperationCopy);
    gradient->drawInRect(UXMakeRect(0, 0, 100, 100), 1e6); // a large but finite angle is an angle
    EXPECT_EQ(cairo_status(context->cairoContext()), CAIRO_STATUS_SUCCESS);
    EXPECT_GT(probe(context, 50, 50).a, 0.99);
}

} // namespace

TEST(Gradient, DrawnAgainOnTheSamePixelsItsKeptPixelsCompositeAsTheGradientDoes)
{
    constexpr UXSize size{120, 80};
    struct Case {
        const char* name;
        double scale;
        UXRect rect;
        double angle;
        bool curveClip; // inside a curve, as a graph fills its response
        UXCompositingOperation operation;
        bool kept;      // whether the rectangle lies on whole device pixels
    };
    // Whole device pixels depend on the scale: an origin of (10.5, 8.5) is pixel 21 and 17 at
    // scale 2, but 10.5 at scale 1 cuts a pixel in half. Direction and operation count as well, so
    // a case needs all of these right to expect a kept image.
    const Case cases[] = {
        {"whole points, scale 1, downwards", 1, UXMakeRect(10, 8, 90, 60), -90, false, UXCompositingOperationSourceOver, true},
        {"inside a curve, scale 1", 1, UXMakeRect(10, 8, 90, 60), -90, true, UXCompositingOperationSourceOver, true},
        {"inside a curve, scale 2, half points", 2, UXMakeRect(10.5, 8.5, 90, 60), -90, true,
         UXCompositingOperationSourceOver, true},
        {"upwards, inside a curve", 1, UXMakeRect(10, 8, 90, 60), 90, true, UXCompositingOperationSourceOver, true},
        {"270 degrees, scale 2", 2, UXMakeRect(10, 8, 90, 60), 270, true, UXCompositingOperationSourceOver, true},
        // Cairo rounds a gradient running across, or at an angle, or copied, differently from
        // its pixels at the edges of a clip: those are never kept.
        {"across: never kept", 1, UXMakeRect(10, 8, 90, 60), 0, true, UXCompositingOperationSourceOver, false},
        {"at an angle: never kept", 2, UXMakeRect(10, 8, 90, 60), 30, true, UXCompositingOperationSourceOver, false},
        {"copied, not composited: never kept", 1, UXMakeRect(10, 8, 90, 60), -90, true, UXCompositingOperationCopy,
         false},
        {"half points at scale 1: never kept", 1, UXMakeRect(10.5, 8, 90, 60), -90, true,
         UXCompositingOperationSourceOver, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new gradient for each case starts with nothing kept. One end is nearly transparent, so
        // the background shows through and any difference in compositing shows too.
        UXRef<UXGradient> gradient = UXGradient::gradientWithStartingColor(
            UXColor::colorWithDeviceRed(0.31, 0.37, 0.73, 1.0), UXColor::colorWithDeviceRed(0.31, 0.37, 0.73, 0.2));
        // Repeats the same drawing in a new context with the same background. The gradient,
        // captured by reference, is all that carries over between calls, so two results can differ
        // only through what it has kept.
        auto draw = [&] {
            UXRef<UXGraphicsContext> context = UXGraphicsContext::contextWithSize(size, c.scale);
            UXGraphicsContext::Scope scope(context);
            context->applyYUpTransform(size.height);
            UXColor::colorWithDeviceRed(0.8, 0.2, 0.1, 0.9)->set();
            UXBezierPath::fillRect(UXMakeRect(0, 0, size.width, size.height));
            // Keeps the clip and the operation inside this pair, after the background has been
            // filled without either.
            context->saveGraphicsState();
            if (c.curveClip) {
                UXRef<UXBezierPath> curve = UXBezierPath::bezierPath();
                // The top edge waves between 5 and 55 points above the bottom of the rectangle,
                // well within its height of 60. Its slanting edge gives many partly covered
                // pixels, where a rounding difference would appear first.
                curve->moveToPoint(c.rect.origin);
                for (double x = 0; x <= c.rect.size.width; x += 3)
                    curve->lineToPoint(UXMakePoint(c.rect.origin.x + x, c.rect.origin.y + 30 + 25 * std::sin(x / 9)));
                curve->lineToPoint(UXMakePoint(UXMaxX(c.rect), c.rect.origin.y));
                curve->closePath();
                curve->addClip();
            }
            context->setCompositingOperation(c.operation);
            gradient->drawInRect(c.rect, c.angle);
            context->restoreGraphicsState();
            // Cairo may hold drawing back; flushing completes it before the comparison reads the
            // pixels.
            cairo_surface_flush(context->surface());
            return context;
        };
        UXRef<UXGraphicsContext> painted = draw(); // the first time: the gradient itself
        EXPECT_EQ(gradient->keptImages(), 0u);
        // Pass 1 is the second drawing, after which an image is held in the cases that allow it.
        // Pass 2 must find that image and not add another, so the count stays at 1.
        for (int pass = 1; pass <= 2; ++pass) {
            UXRef<UXGraphicsContext> again = draw();
            EXPECT_EQ(gradient->keptImages(), c.kept ? 1u : 0u) << "pass " << pass;
            const PixelDifference difference = PixelDifference::between(painted.get(), again.get());
            // No pixel may differ, however slightly: a kept image must not be noticeable when a
            // view redraws.
            EXPECT_EQ(difference.count, 0u) << "pass " << pass << ": " << difference.description();
        }
    }
}

TEST(Gradient, KeepsThePixelsOfTheLastFewRectanglesOnly)
{
    UXRef<UXGradient> gradient = redToBlue();
    UXRef<UXGraphicsContext> context = yUpContext();
    UXGraphicsContext::Scope scope(context);
    // The angle is vertical and the rectangles lie on whole pixels, so each could be kept. Yet by
    // the time one returns, five others have come between and it has been forgotten.
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 6; ++i)
            gradient->drawInRect(UXMakeRect(i, 0, 50, 50), 90);
    EXPECT_EQ(gradient->keptImages(), 0u) << "six rectangles in turn: none came back while kept";
    // With three in turn, each comes back while it is still remembered, and all three end up kept.
    // They differ just in x, so the position is part of what identifies a kept image.
    for (int round = 0; round < 3; ++round)
        for (int i = 0; i < 3; ++i)
            gradient->drawInRect(UXMakeRect(i, 0, 50, 50), 90);
    EXPECT_EQ(gradient->keptImages(), 3u);
}
