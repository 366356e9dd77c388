/*
 * Builds paths element by element or from ready-made shapes, then checks them in two ways. The
 * geometric tests read a path back through its bounds, elements and point containment, and need no
 * context. The drawing tests make a 40 by 40 bitmap context and hold a Scope on it, because
 * colours, fills and strokes take no context argument and go to the current one. They then read
 * single device pixels with probe, where the expected colour follows from which pixels the shape
 * covers.
 */
#include "platform/graphics/UXBezierPath.h"

#include "platform/graphics/UXAffineTransform.h"
#include "platform/graphics/UXColor.h"
#include "platform/graphics/UXGraphicsContext.h"
#include "tests/platform/graphics/PixelProbe.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Compares the four numbers one by one, so a failure names the coordinate that is off. The default
// tolerance covers rounding in plain coordinates; curves drawn as arcs pass a wider one.
void expectRectNear(UXRect actual, UXRect expected, double tolerance = 1e-6)
{
    EXPECT_NEAR(actual.origin.x, expected.origin.x, tolerance);
    EXPECT_NEAR(actual.origin.y, expected.origin.y, tolerance);
    EXPECT_NEAR(actual.size.width, expected.size.width, tolerance);
    EXPECT_NEAR(actual.size.height, expected.size.height, tolerance);
}

TEST(BezierPath, NonFiniteElementsAreDroppedAndLaterFillsStillWork)
{
    UXRef<UXGraphicsContext> context = UXGraphicsContext::contextWithSize(UXMakeSize(40, 40));
    UXGraphicsContext::Scope scope(context);
    UXRef<UXBezierPath> path = UXBezierPath::bezierPath();
    // A dropped move leaves the path without a current point, so it does not start a subpath at
    // some substitute position.
    path->moveToPoint(UXMakePoint(kNaN, 0));
    EXPECT_FALSE(path->hasCurrentPoint());
    path->moveToPoint(UXMakePoint(0, 0));
    // Dropping this line leaves the current point at (0, 0), and the next line starts from there.
    path->lineToPoint(UXMakePoint(kInf, 10));
    path->lineToPoint(UXMakePoint(20, 0));
    // One NaN control point drops the whole curve although its end point is finite. What remains
    // is the triangle (0, 0), (20, 0), (20, 20).
    path->curveToPoint(UXMakePoint(0, 20), UXMakePoint(kNaN, 0), UXMakePoint(0, 0));
    path->lineToPoint(UXMakePoint(20, 20));
    path->closePath();
    // The shape helpers are dropped whole too: none of them may leave a stray move or a few finite
    // corners behind, which the count below would show.
    path->appendBezierPathWithRect(UXMakeRect(0, kNaN, 5, 5));
    path->appendBezierPathWithOvalInRect(UXMakeRect(0, 0, kInf, 5));
    path->appendBezierPathWithArcWithCenter(UXMakePoint(5, 5), kNaN, 0, 90);
    EXPECT_EQ(path->elementCount(), 4); // move, two lines, close
    // Index 1 is the line to (20, 0). The refusal must leave that point alone, or the bounds below
    // would no longer be 20 wide.
    UXPoint bad[3] = {{kNaN, kNaN}};
    EXPECT_FALSE(path->setAssociatedPoints(bad, 1));
    UXRef<UXAffineTransform> overflow = UXAffineTransform::transform();
    // The product of the two factors is beyond the largest double, about 1.8e308, and even one of
    // them would take the coordinate 20 out of range. The path has to keep its old points.
    overflow->scaleBy(1e308);
    overflow->scaleBy(1e308);
    path->transformUsingAffineTransform(overflow);
    expectRectNear(path->bounds(), UXMakeRect(0, 0, 20, 20));

    UXColor::blueColor()->set();
    path->fill();
    path->stroke();
    UXBezierPath::strokeLineFromPoint(UXMakePoint(kNaN, 0), UXMakePoint(1, 1));
    UXBezierPath::frameRect(UXMakeRect(kInf, 0, 4, 4));
    // A Cairo context that has met an error stays in that error and ignores all later drawing, so
    // one bad coordinate let through above would silence the red fill below.
    EXPECT_EQ(cairo_status(context->cairoContext()), CAIRO_STATUS_SUCCESS);
    UXColor::redColor()->set();
    UXBezierPath::bezierPathWithRect(UXMakeRect(25, 25, 10, 10))->fill();
    EXPECT_TRUE(colorNear(probe(context, 30, 30), kRed));
    // The triangle covers the points where x is greater than y, so (15, 2) lies inside it and
    // still shows the first fill.
    EXPECT_TRUE(colorNear(probe(context, 15, 2), kBlue));
}

TEST(BezierPath, ArcsFollowTheirDirection)
{
    struct Case {
        double start, end;
        bool clockwise;
        UXRect bounds;
    };
    // Angles are degrees from the positive x axis towards positive y, and counter-clockwise means
    // increasing. From 90 to 0 that way the sweep runs on to 360, which is 270 degrees. From 0 to
    // 360 must stay a full turn and not collapse to nothing, though both ends are the same point.
    const Case cases[] = {
        {0, 90, false, UXMakeRect(50, 50, 40, 40)},   // quarter, counter-clockwise
        {0, 90, true, UXMakeRect(10, 10, 80, 80)},    // the other three quarters
        {90, 0, false, UXMakeRect(10, 10, 80, 80)},   // wraps round through 180 and 270
        {0, 360, false, UXMakeRect(10, 10, 80, 80)},  // full circle
        {-90, 90, false, UXMakeRect(50, 10, 40, 80)}, // right half
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " -> " << c.end << (c.clockwise ? " cw" : " ccw"));
        UXRef<UXBezierPath> path = UXBezierPath::bezierPath();
        path->appendBezierPathWithArcWithCenter(UXMakePoint(50, 50), 40, c.start, c.end, c.clockwise);
        expectRectNear(path->bounds(), c.bounds, 0.01);
    }
}

TEST(BezierPath, WedgeAndChordHitAreas)
{
    // A wedge: centre, arc, closed back through the centre.
    UXRef<UXBezierPath> wedge = UXBezierPath::bezierPath();
    wedge->moveToPoint(UXMakePoint(50, 50));
    // With a current point set, the arc is joined to it by a line from the centre to (90, 50).
    // Closing adds the other straight side, from (50, 90) back to the centre.
    wedge->appendBezierPathWithArcWithCenter(UXMakePoint(50, 50), 40, 0, 90);
    wedge->closePath();
    EXPECT_TRUE(wedge->containsPoint(UXMakePoint(60, 60)));
    EXPECT_FALSE(wedge->containsPoint(UXMakePoint(40, 60)));
    EXPECT_FALSE(wedge->containsPoint(UXMakePoint(60, 40)));

    // An arc closed by its chord contains the segment, not the centre.
    UXRef<UXBezierPath> chord = UXBezierPath::bezierPath();
    // With no current point the arc begins its own subpath at (90, 50), so closing draws the chord
    // x + y = 140. The point (75, 75) is beyond it and about 35 from the centre, inside the radius
    // of 40; (55, 55) is on the centre's side.
    chord->appendBezierPathWithArcWithCenter(UXMakePoint(50, 50), 40, 0, 90);
    chord->closePath();
    EXPECT_TRUE(chord->containsPoint(UXMakePoint(75, 75)));
    EXPECT_FALSE(chord->containsPoint(UXMakePoint(55, 55)));
}

TEST(BezierPath, WindingRules)
{
    // Two nested squares wound the same way: non-zero fills the hole, even-odd does not.
    UXRef<UXBezierPath> path = UXBezierPath::bezierPathWithRect(UXMakeRect(0, 0, 30, 30));
    path->appendBezierPathWithRect(UXMakeRect(10, 10, 10, 10));
    EXPECT_TRUE(path->containsPoint(UXMakePoint(15, 15)));
    // The point (15, 15) is wound round twice: not zero, but even. The rule is applied when the
    // question is asked, so changing it affects rectangles appended earlier.
    path->setWindingRule(UXEvenOddWindingRule);
    EXPECT_FALSE(path->containsPoint(UXMakePoint(15, 15)));
    EXPECT_TRUE(path->containsPoint(UXMakePoint(5, 5)));
    EXPECT_FALSE(path->containsPoint(UXMakePoint(40, 5)));
}

TEST(BezierPath, ElementsCanBeReadAndReplaced)
{
    UXRef<UXBezierPath> path = UXBezierPath::bezierPath();
    path->moveToPoint(UXMakePoint(1, 2));
    path->relativeLineToPoint(UXMakePoint(10, 0));
    path->relativeLineToPoint(UXMakePoint(0, 5));
    path->closePath();
    ASSERT_EQ(path->elementCount(), 4);
    // Room for three points, the most an element has (a curve); a line fills in the first one.
    UXPoint points[3];
    EXPECT_EQ(path->elementAtIndex(2, points), UXLineToBezierPathElement);
    // Relative points add up from the current point: (1, 2) to (11, 2) to (11, 7).
    EXPECT_EQ(points[0], UXMakePoint(11, 7));
    EXPECT_EQ(path->elementAtIndex(3), UXClosePathBezierPathElement);
    EXPECT_EQ(path->currentPoint(), UXMakePoint(1, 2)); // close returns to the subpath start

    UXPoint replacement[1] = {{30, 40}};
    // Moves the end of the second line, so the corners become (1, 2), (11, 2) and (30, 40), hence
    // a width of 29 and a height of 38. Index 9 is past the four elements and is refused.
    EXPECT_TRUE(path->setAssociatedPoints(replacement, 2));
    expectRectNear(path->bounds(), UXMakeRect(1, 2, 29, 38));
    EXPECT_FALSE(path->setAssociatedPoints(replacement, 9));

    path->removeAllPoints();
    EXPECT_TRUE(path->isEmpty());
    EXPECT_EQ(path->bounds(), UXZeroRect);
    path->relativeLineToPoint(UXMakePoint(3, 3)); // no current point: ignored
    EXPECT_TRUE(path->isEmpty());
}

TEST(BezierPath, RotateThenTranslate)
{
    UXRef<UXBezierPath> path = UXBezierPath::bezierPath();
    path->moveToPoint(UXMakePoint(0, 0));
    path->lineToPoint(UXMakePoint(10, 0));
    UXRef<UXAffineTransform> t = UXAffineTransform::transform();
    // The operation added last acts on the points first: (10, 0) turns to (0, 10), then moves to
    // (100, 60). The other order would give (-50, 110).
    t->translateXBy(100, 50);
    t->rotateByDegrees(90);
    path->transformUsingAffineTransform(t);
    UXPoint points[3];
    path->elementAtIndex(1, points);
    EXPECT_NEAR(points[0].x, 100, 1e-9);
    EXPECT_NEAR(points[0].y, 60, 1e-9);
}

TEST(BezierPath, OvalAndRoundedRectBounds)
{
    expectRectNear(UXBezierPath::bezierPathWithOvalInRect(UXMakeRect(3, 4, 7, 7))->bounds(), UXMakeRect(3, 4, 7, 7));
    UXRef<UXBezierPath> rounded = UXBezierPath::bezierPathWithRoundedRect(UXMakeRect(0.5, 0.5, 99, 49), 5, 5);
    expectRectNear(rounded->bounds(), UXMakeRect(0.5, 0.5, 99, 49));
    EXPECT_TRUE(rounded->containsPoint(UXMakePoint(50, 25)));
    // The corner arc has its centre at (5.5, 5.5) and a radius of 5. This point is about 6.8 away
    // from it, so it is outside although the plain rectangle contains it.
    EXPECT_FALSE(rounded->containsPoint(UXMakePoint(0.7, 0.7))); // cut corner
}

TEST(BezierPath, ClassHelpersUseTheDefaultLineWidthAndFrameInside)
{
    UXRef<UXGraphicsContext> context = UXGraphicsContext::contextWithSize(UXMakeSize(40, 40));
    UXGraphicsContext::Scope scope(context);
    UXColor::whiteColor()->set();
    EXPECT_EQ(UXBezierPath::defaultLineWidth(), 1);
    // The default belongs to the class, not to a path or context, so it outlives this test unless
    // put back. The checks before the reset are EXPECTs, which do not leave the test early and
    // skip it.
    UXBezierPath::setDefaultLineWidth(4);
    UXBezierPath::strokeLineFromPoint(UXMakePoint(0, 20), UXMakePoint(40, 20));
    EXPECT_EQ(UXBezierPath::bezierPath()->lineWidth(), 4); // new paths take the default too
    UXBezierPath::setDefaultLineWidth(1);
    // A width of 4 about y = 20 covers y from 18 to 22, that is rows 18 to 21.
    EXPECT_TRUE(colorNear(probe(context, 5, 18), kWhite));
    EXPECT_TRUE(colorNear(probe(context, 5, 21), kWhite));
    EXPECT_TRUE(colorNear(probe(context, 5, 23), kNothing));

    // Frame of one point inside (10, 0, 20, 10): edge pixels painted, the inside and outside not.
    UXColor::redColor()->set();
    UXBezierPath::frameRect(UXMakeRect(10, 0, 20, 10));
    // The frame fills columns 10 and 29 and rows 0 and 9. A stroke centred on the edge would spill
    // into column 30.
    EXPECT_TRUE(colorNear(probe(context, 10, 5), kRed));
    EXPECT_TRUE(colorNear(probe(context, 29, 5), kRed));
    EXPECT_TRUE(colorNear(probe(context, 15, 0), kRed));
    EXPECT_TRUE(colorNear(probe(context, 15, 9), kRed));
    EXPECT_TRUE(colorNear(probe(context, 15, 5), kNothing));
    EXPECT_TRUE(colorNear(probe(context, 30, 5), kNothing));
}

TEST(BezierPath, StrokeWidthCapsAndClip)
{
    UXRef<UXGraphicsContext> context = UXGraphicsContext::contextWithSize(UXMakeSize(40, 40));
    UXGraphicsContext::Scope scope(context);
    UXColor::greenColor()->set();
    UXRef<UXBezierPath> line = UXBezierPath::bezierPath();
    line->moveToPoint(UXMakePoint(10, 10));
    line->lineToPoint(UXMakePoint(30, 10));
    line->setLineWidth(6);
    line->setLineCapStyle(UXRoundLineCapStyle);
    line->stroke();
    // Half the width is 3, so the line covers y from 7 to 13 and the cap reaches back to x = 7.
    EXPECT_TRUE(colorNear(probe(context, 8, 10), kGreen));  // round cap beyond the end
    EXPECT_TRUE(colorNear(probe(context, 20, 12), kGreen)); // within half the width
    EXPECT_TRUE(colorNear(probe(context, 20, 14), kNothing));

    // Width 0 is a hairline, not nothing.
    UXRef<UXBezierPath> hairline = UXBezierPath::bezierPath();
    // The half puts the line on the centre of pixel row 35, so a hairline colours that row alone.
    hairline->moveToPoint(UXMakePoint(0, 35.5));
    hairline->lineToPoint(UXMakePoint(40, 35.5));
    hairline->setLineWidth(0);
    UXColor::redColor()->set();
    hairline->stroke();
    EXPECT_TRUE(colorNear(probe(context, 20, 35), kRed));
    EXPECT_TRUE(colorNear(probe(context, 20, 36), kNothing));

    context->saveGraphicsState();
    // Clips only ever narrow, hence the save before and the restore after. The blue rectangle also
    // crosses the red hairline, and the clip is what keeps blue off it at x = 30.
    UXBezierPath::bezierPathWithOvalInRect(UXMakeRect(0, 20, 20, 20))->addClip();
    UXColor::blueColor()->set();
    UXBezierPath::fillRect(UXMakeRect(0, 20, 40, 20));
    context->restoreGraphicsState();
    EXPECT_TRUE(colorNear(probe(context, 10, 30), kBlue));
    EXPECT_TRUE(colorNear(probe(context, 1, 21), kNothing)); // outside the oval
    EXPECT_TRUE(colorNear(probe(context, 30, 30), kNothing));
    EXPECT_TRUE(colorNear(probe(context, 30, 35), kRed)); // the clip went with the restore
}

} // namespace
