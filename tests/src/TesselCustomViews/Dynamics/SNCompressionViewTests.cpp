/*
 * Exercises an interactive compression graph from the outside: its curve, drawn paths and pixels,
 * redraw regions, handles and value balloon. The fixture supplies the driver, window, graph and
 * owner. Tests feed in levels, settings or mouse and key events, then read back paths, snapshots,
 * recorded invalidations, or the sets and notices the owner has collected. A drag sends a value to
 * the owner, and the graph moves when the owner passes the accepted value back, so owner and graph
 * have to agree. Timer checks depend on driver.advance, and redraw checks compare what partial
 * drawing left in the window with a full redraw.
 */
#include "tests/src/TesselCustomViews/Dynamics/CompressionGraphFixture.h"

#include "platform/base/UXNumber.h"
#include "platform/graphics/UXColor.h"
#include "platform/ui/UXFieldEditor.h"
#include "src/framework/CustomToolTipView.h"
#include "src/framework/OrvaneSN_ToolTipWindow.h"
#include "src/framework/ToolTipNotifications.h"
#include "src/framework/ToolTipParameterStrip.h"
#include "tests/support/PixelDifference.h"

#include <cmath>
#include <functional>
#include <numbers>

namespace dyntest {
namespace {

// The 160 points from x 40 to x 200 stand for levels from -120 to 40, so one dB is one point: x =
// 40 + (v + 120) = 160 + v. A level of -20 lies at x 140. A different frame or axis range would
// need a different offset.
double locX(float v)
{
    return 160 + v;
}
// The vertical scale is the same, starting at the frame's bottom edge of 12: y = 12 + (v + 120),
// which puts -20 at y 112. Louder levels get larger y values because y grows upwards here.
double locY(float v)
{
    return 132 + v;
}

// Marker rectangles are computed from float levels such as -58.9f, so exact comparison would fail
// on rounding. The label tells several rectangles of one test apart in the failure output.
void expectRectNear(UXRect actual, UXRect expected, const char* what = "")
{
    EXPECT_NEAR(actual.origin.x, expected.origin.x, 1e-4) << what;
    EXPECT_NEAR(actual.origin.y, expected.origin.y, 1e-4) << what;
    EXPECT_NEAR(actual.size.width, expected.size.width, 1e-4) << what;
    EXPECT_NEAR(actual.size.height, expected.size.height, 1e-4) << what;
}

// Above the threshold T the expected value is T + atan((x - T) · k) / k with k = π / (2H). Since
// atan stays below π/2, the added part stays below H. For x 0, T -20 and H 10 this gives -20 +
// atan(π) · 20/π, about -11.96.
TEST(CompressionCurve, IdentityUpToTheThresholdThenBendsTowardsThresholdPlusHeadroom)
{
    struct Case {
        float x, t, h, expected;
    } cases[] = {
        {-50, -20, 10, -50},   // below: identity
        {-20, -20, 10, -20},   // at the threshold: identity
        {0, -20, 10, static_cast<float>(-20 + std::atan(20 * (std::numbers::pi / 20)) / (std::numbers::pi / 20))},
        {1e6f, -20, 10, -10},  // far above: approaches T + H
        {40, 0, 0.1f, 0.1f},
    };
    // The tolerance leaves room for the limit being approached but not reached: 40 dB above the
    // threshold with a headroom of 0.1, the curve is still about 0.0001 short of 0.1.
    for (const Case& c : cases)
        EXPECT_NEAR(compressionCurve(c.x, c.t, c.h), c.expected, 1e-3) << c.x << " " << c.t << " " << c.h;
    // A level that is not a number has to stay recognisable as one after the curve, not turn into
    // a plausible output level.
    EXPECT_TRUE(std::isnan(compressionCurve(std::nanf(""), -20, 10)));
    // Slope 1 at the threshold: no kink.
    EXPECT_NEAR(compressionCurve(-19.99f, -20, 10) + 20, 0.01, 1e-4);
}

using CompressionViewTest = CompressionGraphTest;

// Before a level arrives both amplitudes hold -120, the low end of the axes, and the marker
// rectangle is empty, so there is no earlier marker to erase.
TEST_F(CompressionViewTest, StartsWithTheLabelsNoLevelAndTheReferenceColour)
{
    EXPECT_EQ(graph->inLabelString()->UTF8String(), "Input");
    EXPECT_EQ(graph->outLabelString()->UTF8String(), "Output");
    EXPECT_EQ(graph->lastInputAmplitude(), -120.0f);
    EXPECT_EQ(graph->lastOutputAmplitude(), -120.0f);
    EXPECT_EQ(graph->lastCompressionAmount(), 0.0f);
    EXPECT_EQ(graph->lastActiveIndicatorRect(), UXZeroRect);
    EXPECT_TRUE(graph->xAxisSettings()->suppressInitialUnit());
    UXColor* reference = graph->yAxisSettings()->pointReferenceLineColor();
    ASSERT_NE(reference, nullptr);
    EXPECT_DOUBLE_EQ(reference->blueComponent(), 0.7);
    EXPECT_DOUBLE_EQ(reference->alphaComponent(), 0.5);
    EXPECT_FALSE(graph->mouseDownCanMoveWindow());
}

// With threshold -20 and headroom 10 the threshold point is (140, 112). The intercept is the
// curve's height at the right edge, x 200, which stands for an input of 40.
TEST_F(CompressionViewTest, PathsFollowTheCurveFromTheThresholdPoint)
{
    ASSERT_EQ(graph->graphFrame(), UXMakeRect(40, 12, 160, 160));
    EXPECT_EQ(graph->compressionPoint(), UXMakePoint(140, 112));
    EXPECT_NEAR(graph->compressionInterceptPoint().x, 200, 1e-9);
    EXPECT_NEAR(graph->compressionInterceptPoint().y, locY(compressionCurve(40, -20, 10)), 1e-3);

    // Headroom line: the threshold point, then every 10 points on the curve up to the right edge.
    std::vector<UXPoint> line = pathPoints(graph->compressionPath());
    // One threshold point and seven samples at x 140, 150 and so on to 200 make 8. The first
    // sample falls on the threshold itself, so points 0 and 1 share x 140.
    ASSERT_EQ(line.size(), 8u);
    EXPECT_EQ(line[0], UXMakePoint(140, 112));
    for (size_t i = 1; i < line.size(); ++i) {
        EXPECT_DOUBLE_EQ(line[i].x, 130 + 10.0 * i);
        EXPECT_NEAR(line[i].y, locY(compressionCurve(static_cast<float>(line[i].x - 160), -20, 10)), 1e-3);
    }
    // Fill: bottom-left corner, straight to the threshold point, the curve, then down the right edge.
    std::vector<UXPoint> fill = pathPoints(graph->fillPath());
    // The 11 points are the corner, the threshold point, the seven samples and two for the right
    // edge. Entries 2 to 8 repeat the line's entries 1 to 7, and entry 9 stays at the last curve
    // height before the edge drops to y 12.
    ASSERT_EQ(fill.size(), 1u + 1 + 7 + 2);
    EXPECT_EQ(fill[0], UXMakePoint(40, 12));
    EXPECT_EQ(fill[1], UXMakePoint(140, 112));
    EXPECT_EQ(fill[2], line[1]);
    EXPECT_EQ(fill[9], UXMakePoint(200, line.back().y));
    EXPECT_EQ(fill[10], UXMakePoint(200, 12));

    // A threshold left of the first sample: no corner through the threshold point.
    owner->threshold = -120;
    graph->setCompressionThreshold(-120);
    fill = pathPoints(graph->fillPath());
    ASSERT_GE(fill.size(), 2u);
    EXPECT_EQ(fill[0], UXMakePoint(40, 12));
    EXPECT_DOUBLE_EQ(fill[1].x, 50);
    EXPECT_NEAR(fill[1].y, locY(compressionCurve(-110, -120, 10)), 1e-3);
}

TEST_F(CompressionViewTest, PicturesFillUnderTheCurveAndShowTheLevelMarkers)
{
    // Under the curve: the dark-grey fill; above it the black graph fill.
    EXPECT_TRUE(UIColorNear(at(180.5, 60.5), 0.15, 0.15, 0.15, 1, 0.03));
    EXPECT_TRUE(UIColorNear(at(120.5, 160.5), 0, 0, 0, 1, 0.03));
    // The threshold handle, light grey while not active.
    EXPECT_TRUE(UIColorNear(at(140.5, 112.5), 2.0 / 3, 2.0 / 3, 2.0 / 3, 1, 0.15));

    // A level below the threshold: blue-green triangle at 45 degrees, below right of its tip.
    graph->setInputAmplitude(-60, -60);
    EXPECT_TRUE(UIColorNear(at(locX(-60) + 5.5, locY(-60) - 5.5), 0.0, 0.4, 0.57, 1, 0.05));
    // Above the threshold: red, along the curve's slope.
    float out = compressionCurve(0, -20, 10);
    // The curve gives about -11.96 for 0 dB, so the tip moves to roughly (160, 120). The earlier
    // probe position is then read again to show that the old triangle was erased.
    graph->setInputAmplitude(0, out);
    EXPECT_FALSE(UIColorNear(at(locX(-60) + 5.5, locY(-60) - 5.5), 0.0, 0.4, 0.57, 1, 0.05)) << "old marker gone";
    UITestDriver::RGBA tip = at(locX(0) + 1.5, locY(out) - 5.5);
    EXPECT_GT(tip.r, 0.8);
    EXPECT_LT(tip.g, 0.2);

    // The wedge between the diagonal and the threshold level, only while compressing.
    UXPoint inWedge = UXMakePoint(155.5, 124.5);
    EXPECT_FALSE(UIColorNear(at(inWedge.x, inWedge.y), 1, 0, 0, 1, 0.1));
    graph->setCompressionAmount(6);
    EXPECT_TRUE(UIColorNear(at(inWedge.x, inWedge.y), 1, 0, 0, 1, 0.1));
    graph->setCompressionAmount(0);
    EXPECT_FALSE(UIColorNear(at(inWedge.x, inWedge.y), 1, 0, 0, 1, 0.1)) << "no wedge at 0 dB";
    // The amount goes back above 0 first. Otherwise the missing wedge after the next level could
    // be due to the amount and not to the marker's place below the threshold.
    graph->setCompressionAmount(6);
    graph->setInputAmplitude(-60, -60);
    EXPECT_FALSE(UIColorNear(at(inWedge.x, inWedge.y), 1, 0, 0, 1, 0.1)) << "no wedge left of the threshold";
}

TEST_F(CompressionViewTest, CaptionsReadAcrossTheTopAndUpTheLeftEdge)
{
    // The owners' full settings: grid lines and labels on, as the editors show the graph.
    for (AxisSettings* axis : {graph->xAxisSettings(), graph->yAxisSettings()}) {
        axis->setSuppressLabels(false);
        axis->setMajorLineColor(UXColor::colorWithDeviceWhite(0.98, 0.2));
    }
    graph->xAxisSettings()->setUnitsLabelString(UXStr(" dB"));
    graph->yAxisSettings()->setUnitsLabelString(UXStr("dB"));
    graph->setInputAmplitude(-30, compressionCurve(-30, -20, 10));
    graph->setCompressionAmount(2);
    graph->display();
    // The written picture is for looking at; the checks below read their own snapshot.
    driver.writePNG(window, "compression-graph");

    UXRef<UXGraphicsContext> image = driver.snapshot(window);
    // Counts pixels whose three channels all exceed 0.4. One grid line of white 0.98 at alpha 0.2
    // reaches about 0.2 over black and 0.32 over the 0.15 fill, so a single line is not mistaken
    // for caption text.
    auto brightIn = [&](UXRect box) {
        int count = 0;
        for (double x = box.origin.x + 0.5; x < UXMaxX(box); x += 1)
            for (double y = box.origin.y + 0.5; y < UXMaxY(box); y += 1) {
                UITestDriver::RGBA c = UITestDriver::pixel(image, window, UXMakePoint(x, y));
                if (c.r > 0.4 && c.g > 0.4 && c.b > 0.4) // brighter than the grid lines
                    ++count;
            }
        return count;
    };
    // "Input" in the top band of the graph, "Output" in the upright box along the left edge; the
    // text lying flat from the box's origin would reach into the dark area right of it.
    EXPECT_GT(brightIn(UXMakeRect(100, 160, 40, 12)), 10);
    EXPECT_GT(brightIn(UXMakeRect(42, 48, 12, 60)), 10);
    EXPECT_EQ(brightIn(UXMakeRect(56, 50, 16, 8)), 0);
}

// A caption that is skipped or misplaced when the dirty area covers just a part of it would show
// up as pixels that differ from the full redraw.
TEST_F(CompressionViewTest, ACaptionMetByAPartialRedrawIsDrawnThere)
{
    graph->xAxisSettings()->setUnitsLabelString(UXStr(" dB"));
    graph->yAxisSettings()->setUnitsLabelString(UXStr("dB"));
    graph->display();
    // A few points inside "Input" (top band) and inside the upright "Output" (left edge).
    for (UXRect inside : {UXMakeRect(110, 162, 6, 6), UXMakeRect(45, 70, 6, 6)}) {
        // The 6 by 6 area lies well inside the caption, so the caption's own origin is outside the
        // area being redrawn.
        graph->setNeedsDisplayInRect(inside);
        window->displayIfNeeded();
        const PixelDifference difference = PixelDifference::ofRedraws(window);
        EXPECT_EQ(difference.count, 0u) << difference.description();
    }
}

TEST_F(CompressionViewTest, TheKeptOverlayFollowsEveryChangeOfWhatLiesOverTheMarkers)
{
    // Each change redrawn as the window redraws it (partially), then compared with a full redraw
    // whose overlay is painted afresh: a change the overlay's key missed leaves the old curve,
    // handles or shade in the window.
    struct Step {
        const char* name;
        std::function<void()> change;
    } steps[] = {
        {"threshold", [&] { owner->setCompressionThreshold(-10); }},
        {"headroom", [&] { owner->setCompressionHeadroom(25); }},
        {"the threshold point taken: yellow handle, reference lines, shade",
         [&] { driver.mouseDown(window, graph->compressionPoint()); }},
        {"let go", [&] { driver.mouseUp(window, graph->compressionPoint()); }},
        {"the axes' colours", [&] { graph->xAxisSettings()->setAxisColor(UXColor::greenColor()); graph->setNeedsDisplay(true); }},
    };
    window->display();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        window->displayIfNeeded();
        // This has to follow the partial redraw. Dropped any earlier, the overlay would be rebuilt
        // for the partial redraw too, and a stale one could no longer be noticed.
        graph->forgetOverlay();
        const PixelDifference difference = PixelDifference::ofRedraws(window);
        EXPECT_EQ(difference.count, 0u) << difference.description();
    }
}

TEST_F(CompressionViewTest, TheWedgeMarksWhereItChangesAndThePartialRedrawsKeepTheFullRedrawsPixels)
{
    window->display();
    // A marker above the threshold (140, 112): input 0 dB at x 160.
    graph->setInputAmplitude(0, -12);
    window->displayIfNeeded();
    // Recording starts after the marker has been drawn, so the regions collected next come from
    // the change of amount alone.
    driver.startRecordingInvalidations();
    graph->setCompressionAmount(4);
    std::vector<UXRect> marked = driver.invalidationsOf(graph);
    ASSERT_EQ(marked.size(), 1u) << "the wedge appears";
    const UXRect wedge = marked[0];
    // The marker for input 0 lies at x 160, where the diagonal reaches y 132. The region must
    // therefore cover at least the area from (140, 112) to (158, 130), while the graph itself is
    // 160 points wide.
    EXPECT_TRUE(UXContainsRect(wedge, UXMakeRect(140, 112, 18, 18))) << "from the threshold point to the marker";
    EXPECT_LT(wedge.size.width, 40) << "not the whole graph";
    window->displayIfNeeded();
    EXPECT_EQ(PixelDifference::ofRedraws(window).count, 0u);

    driver.clearInvalidations();
    graph->setCompressionAmount(6);
    EXPECT_TRUE(driver.invalidationsOf(graph).empty()) << "a larger amount shows the same wedge";

    // The marker moves on with the wedge showing, then the amount falls to 0.
    for (float input : {20.0f, 5.0f, -30.0f}) {
        graph->setInputAmplitude(input, input / 2 - 10);
        window->displayIfNeeded();
        const PixelDifference difference = PixelDifference::ofRedraws(window);
        EXPECT_EQ(difference.count, 0u) << input << ": " << difference.description();
    }
    // Brings the marker back above the threshold so that a wedge is showing again; without it the
    // fall to 0 would have nothing to erase.
    graph->setInputAmplitude(10, -8);
    window->displayIfNeeded();
    graph->setCompressionAmount(0);
    window->displayIfNeeded();
    const PixelDifference gone = PixelDifference::ofRedraws(window);
    EXPECT_EQ(gone.count, 0u) << "the wedge gone: " << gone.description();
}

TEST_F(CompressionViewTest, LevelUpdatesRedrawOnlyTheMarkerAndIgnoreMovesBelowAPoint)
{
    driver.startRecordingInvalidations();
    graph->setInputAmplitude(-60, -61);
    std::vector<UXRect> first = driver.invalidationsOf(graph);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0], UXMakeRect(40, 0, 160, 184)) << "the first level: the whole graph band";
    // The marker's tip is at (100, 71). Its region starts 6 points to the left and 14 points
    // below, which gives (94, 57) with a side of 20.
    expectRectNear(graph->lastActiveIndicatorRect(), UXMakeRect(94, 57, 20, 20));

    driver.clearInvalidations();
    // Both levels move by 0.5, less than a point, so nothing is marked and the stored level stays
    // the one the marker is drawn at.
    graph->setInputAmplitude(-59.5f, -60.5f);
    EXPECT_TRUE(driver.invalidationsOf(graph).empty());
    EXPECT_EQ(graph->lastInputAmplitude(), -60.0f) << "small changes are not stored";
    // Distance is measured from the drawn level: -60 to -58.9 is 1.1. Had -59.5 been stored, this
    // step would count as 0.6, and a level creeping in small steps could drift away without a
    // redraw.
    graph->setInputAmplitude(-58.9f, -60.5f); // accumulated: 1.1 points from the shown marker
    std::vector<UXRect> moved = driver.invalidationsOf(graph);
    ASSERT_EQ(moved.size(), 2u);
    expectRectNear(moved[0], UXMakeRect(94, 57, 20, 20), "old region");
    expectRectNear(moved[1], UXMakeRect(95.1, 57.5, 20, 20), "new region");
    EXPECT_FLOAT_EQ(graph->lastInputAmplitude(), -58.9f);

    driver.clearInvalidations();
    graph->setInputAmplitude(-58.9f, -60.5f);
    // A level that is not a number is dropped, which differs from silence below: minus infinity is
    // a real reading and is limited to -120.
    graph->setInputAmplitude(std::nanf(""), 0);
    graph->setCompressionAmount(0);
    EXPECT_TRUE(driver.invalidationsOf(graph).empty()) << "unchanged level, no level, unchanged amount";
    graph->setCompressionAmount(3);
    EXPECT_TRUE(driver.invalidationsOf(graph).empty())
        << "the marker lies below the threshold: no wedge shows, so a new "
           "amount changes nothing";

    // Silence (−∞ dB) sits at the bottom-left corner rather than at no place at all.
    graph->setInputAmplitude(-INFINITY, -INFINITY);
    EXPECT_EQ(graph->lastInputAmplitude(), -120.0f);
    // Silence puts the tip at the corner (40, 12), so the same offsets of 6 and 14 give (34, -2),
    // partly outside the graph's frame.
    expectRectNear(graph->lastActiveIndicatorRect(), UXMakeRect(34, -2, 20, 20));
}

TEST_F(CompressionViewTest, DraggingTheThresholdPointFramesTheSetsWithGesturesAndClamps)
{
    // The press is one point away from the handle's centre in both directions, so it also shows
    // that the handle accepts a near miss.
    driver.mouseDown(window, UXMakePoint(141, 113));
    EXPECT_TRUE(graph->compressionPointActive());
    EXPECT_FALSE(graph->compressionLineActive());
    EXPECT_TRUE(graph->isMouseDown());
    EXPECT_EQ(owner->notices, std::vector<std::string>{"CompV_GraphViewBeginGestureNotification"});
    // The threshold range shows as the allowed range of both axes.
    EXPECT_TRUE(graph->xAxisSettings()->showActiveArea());
    EXPECT_TRUE(graph->yAxisSettings()->showActiveArea());
    EXPECT_EQ(graph->xAxisSettings()->minAllowedValue(), -40.0f);
    EXPECT_EQ(graph->yAxisSettings()->maxAllowedValue(), 20.0f);

    OrvaneSN_ToolTipWindow* balloon = graph->compressionToolTip();
    ASSERT_NE(balloon, nullptr);
    EXPECT_EQ(balloonCount(), 1u);
    EXPECT_EQ(balloon->anchorSide(), 2);
    // The balloon is anchored 5 points to the left of the threshold point, in screen coordinates.
    // It has to keep that distance when the point moves, as the check at x 145 for a point at x
    // 150 shows.
    EXPECT_EQ(balloon->anchorPoint(), window->convertPointToScreen(UXMakePoint(135, 112)));
    ToolTipParameterStrip* thresholdRow = balloon->toolTipView()->stripForParameter(kThreshold);
    ToolTipParameterStrip* headroomRow = balloon->toolTipView()->stripForParameter(kHeadroom);
    ASSERT_NE(thresholdRow, nullptr);
    ASSERT_NE(headroomRow, nullptr);
    EXPECT_FLOAT_EQ(thresholdRow->value(), -20);
    EXPECT_FLOAT_EQ(headroomRow->value(), 10);

    // Only the horizontal position counts; the graph follows the owner's echo.
    driver.dragTo(window, UXMakePoint(150, 20));
    ASSERT_EQ(owner->sets.size(), 1u);
    EXPECT_EQ(owner->sets[0], std::make_pair(uint32_t(kThreshold), -10.0f));
    EXPECT_EQ(graph->compressionPoint(), UXMakePoint(150, 122));
    EXPECT_FLOAT_EQ(thresholdRow->value(), -10);
    EXPECT_EQ(balloon->anchorPoint(), window->convertPointToScreen(UXMakePoint(145, 122)));
    // Positions outside the range still produce a set, limited by the owner's range: x 5 stands
    // for -155 and becomes -40, x 216 stands for 56 and becomes 20.
    driver.dragTo(window, UXMakePoint(5, 100));
    EXPECT_EQ(owner->sets.back().second, -40.0f) << "past the left end: the owner's minimum";
    driver.dragTo(window, UXMakePoint(216, 100));
    EXPECT_EQ(owner->sets.back().second, 20.0f) << "past the right end: the owner's maximum";

    driver.mouseUp(window, UXMakePoint(216, 100));
    EXPECT_EQ(noticesNamed(CompV_GraphViewEndGestureNotification()).size(), 1u);
    EXPECT_TRUE(graph->compressionPointActive()) << "flags stay for the owner";
    EXPECT_FALSE(graph->isMouseDown());
    EXPECT_FALSE(graph->xAxisSettings()->showActiveArea());
    ASSERT_NE(graph->toolTipTimer(), nullptr);
    // The two steps end at 2.9 s and 3.1 s, on either side of the expiry. Up to the second one the
    // balloon pointer taken above may still be used; after it the graph has let go of the balloon.
    driver.advance(2.9);
    EXPECT_EQ(balloonCount(), 1u);
    driver.advance(0.2);
    EXPECT_EQ(balloonCount(), 0u) << "the balloon expires 3 s after the mouse-up";
    EXPECT_EQ(graph->compressionToolTip(), nullptr);
    EXPECT_EQ(graph->toolTipTimer(), nullptr);
}

TEST_F(CompressionViewTest, TheHeadroomLineSetsTheKneeHeightAboveTheThreshold)
{
    UXPoint handle = graph->compressionInterceptPoint();
    // Pressing 3 points to the left of the intercept, at its height, takes the line near the right
    // edge, well away from the threshold point at x 140.
    driver.mouseDown(window, UXMakePoint(handle.x - 3, handle.y));
    ASSERT_TRUE(graph->compressionLineActive());
    EXPECT_FALSE(graph->compressionPointActive());
    EXPECT_FALSE(graph->xAxisSettings()->showActiveArea()) << "no range shading for the headroom";
    // The headroom is the mouse's level minus the threshold: 0 - (-20) = 20. By the same sum the
    // next two drags give -30 and 388, which are limited to 0.1 and 40.
    driver.dragTo(window, UXMakePoint(180, locY(0)));
    ASSERT_FALSE(owner->sets.empty());
    EXPECT_EQ(owner->sets.back(), std::make_pair(uint32_t(kHeadroom), 20.0f));
    EXPECT_NEAR(graph->compressionInterceptPoint().y, locY(compressionCurve(40, -20, 20)), 1e-3);
    driver.dragTo(window, UXMakePoint(180, locY(-50)));
    EXPECT_EQ(owner->sets.back().second, 0.1f) << "below the threshold: the minimum headroom";
    driver.dragTo(window, UXMakePoint(180, 500));
    EXPECT_EQ(owner->sets.back().second, 40.0f);
    driver.mouseUp(window, UXMakePoint(180, 500));
    // Three drags between press and release still make one begin and one end, so the owner sees a
    // single gesture.
    EXPECT_EQ(owner->notices, (std::vector<std::string>{"CompV_GraphViewBeginGestureNotification",
                                                        "CompV_GraphViewEndGestureNotification"}));
}

TEST_F(CompressionViewTest, HitTestingPrefersThePointAndEmptyAreaClosesTheBalloon)
{
    // The threshold point lies inside the headroom line's bounds too: the point wins.
    ASSERT_TRUE(UXPointInRect(UXMakePoint(140, 112), UXInsetRect(graph->compressionPath()->bounds(), -1, -1)));
    driver.click(window, UXMakePoint(140, 112));
    EXPECT_TRUE(graph->compressionPointActive());
    EXPECT_FALSE(graph->compressionLineActive());
    EXPECT_EQ(balloonCount(), 1u);

    // Clears the begin and end of the first click so that the emptiness checked below belongs to
    // the second click.
    owner->notices.clear();
    driver.click(window, UXMakePoint(60, 160));
    EXPECT_FALSE(graph->compressionPointActive());
    EXPECT_FALSE(graph->compressionLineActive());
    EXPECT_EQ(balloonCount(), 0u);
    EXPECT_TRUE(owner->notices.empty()) << "no gesture without a handle";
    // The sets were not cleared in between, so this covers both clicks: pressing and releasing a
    // handle without moving it sends no value.
    EXPECT_TRUE(owner->sets.empty());
}

TEST_F(CompressionViewTest, TypedValuesGoToTheOwnerAndTypingHoldsTheBalloon)
{
    driver.click(window, UXMakePoint(140, 112));
    // A counted reference keeps the balloon alive through the test, since it is still used as the
    // sender of notifications further down.
    UXRef<OrvaneSN_ToolTipWindow> balloon = graph->compressionToolTip();
    ASSERT_TRUE(balloon);
    ToolTipEditTextField* field = balloon->toolTipView()->stripForParameter(kHeadroom)->valueField();
    ASSERT_NE(field, nullptr);
    UXRect bounds = field->bounds();
    // The balloon is a window of its own, so the field's centre is converted to that window's
    // coordinates and the click is sent there.
    driver.click(balloon, field->convertPointToView(UXMakePoint(UXMidX(bounds), UXMidY(bounds)), nullptr));
    EXPECT_EQ(graph->toolTipTimer(), nullptr) << "typing began: no expiry";
    EXPECT_TRUE(graph->xAxisSettings()->showActiveArea());
    driver.advance(5);
    EXPECT_EQ(balloonCount(), 1u);
    // Selects the text already in the field so that the typed 25 replaces it instead of being
    // added to it.
    driver.pressKey(UXKeyCodeA, UXEventModifierFlagCommand);
    driver.typeText("25");
    driver.pressKey(UXKeyCodeReturn);
    ASSERT_EQ(owner->sets.size(), 1u);
    EXPECT_EQ(owner->sets[0], std::make_pair(uint32_t(kHeadroom), 25.0f));
    EXPECT_FALSE(graph->xAxisSettings()->showActiveArea());
    ASSERT_NE(graph->toolTipTimer(), nullptr) << "the applied value restarts the expiry";

    // A click on the balloon outside its fields, a value that is not a number, an unknown ID.
    UXNotificationCenter* center = UXNotificationCenter::defaultCenter();
    center->postNotificationName(EQV_TooltipTextValueChangedNotification(), balloon);
    auto post = [&](uint32_t id, float value) {
        UXRef<UXDictionary> info = UXDictionary::dictionaryWithEntries(
            {{UXStr(kTooltipParameterKey), UXNumber::numberWithUnsignedInt(id)},
             {UXStr(kTooltipValueKey), UXNumber::numberWithFloat(value)}});
        center->postNotificationName(EQV_TooltipTextValueChangedNotification(), balloon, info);
    };
    post(kThreshold, std::nanf(""));
    post(77, -5);
    EXPECT_EQ(owner->sets.size(), 1u);
    // A valid value posted the same way does arrive, which shows that the posts before it were
    // rejected and not just unheard.
    post(kThreshold, -30);
    EXPECT_EQ(owner->sets.back(), std::make_pair(uint32_t(kThreshold), -30.0f));
    driver.advance(3.1);
    EXPECT_EQ(balloonCount(), 0u);
}

TEST_F(CompressionViewTest, CleanupAndAGoneOwnerLeaveNothingBehind)
{
    driver.click(window, UXMakePoint(140, 112));
    ASSERT_EQ(balloonCount(), 1u);
    ASSERT_NE(graph->toolTipTimer(), nullptr);
    graph->cleanup();
    EXPECT_EQ(balloonCount(), 0u);
    EXPECT_EQ(graph->toolTipTimer(), nullptr);
    driver.advance(4); // a timer left behind would fire here

    // The owner is held weakly: once it is gone the graph asks nothing and takes no handle.
    UXRef<SNCompressionView> kept = graph;
    graph->removeFromSuperview();
    window->contentView()->addSubview(kept);
    owner->removeFromSuperview();
    UXNotificationCenter::defaultCenter()->removeObserver(owner);
    owner = nullptr;
    EXPECT_EQ(kept->owner(), nullptr);
    driver.click(window, UXMakePoint(140, 112));
    EXPECT_FALSE(kept->compressionPointActive());
    EXPECT_EQ(balloonCount(), 0u);
    // No expectation follows these calls. They pass by running to the end, which shows that
    // setters and drawing cope with a missing owner.
    kept->setCompressionThreshold(-10);
    kept->setInputAmplitude(0, -5);
    kept->setCompressionAmount(3);
    kept->display();
}

} // namespace
} // namespace dyntest

namespace dyntest {
namespace {

TEST_F(CompressionGraphTest, AnOwnerMayLetGoOfTheGraphWhileHandlingTheGesture)
{
    // The editor leaves its window while it handles the begin gesture: the rest of the mouse-down
    // must neither touch a freed graph nor leave a balloon behind.
    UXWeak<SNCompressionView> weak(graph.get());
    UXNotificationCenter::defaultCenter()->addObserver(
        owner, CompV_GraphViewBeginGestureNotification(), graph, [this](UXNotification*) {
            // The order matters: the fixture's reference is cleared last because each line before
            // it still needs the graph. Whatever keeps the graph alive for the rest of the
            // mouse-down must then come from outside the fixture.
            graph->cleanup();
            UXNotificationCenter::defaultCenter()->removeObserver(owner, nullptr, graph);
            graph->removeFromSuperview();
            graph = nullptr;
        });
    driver.click(window, UXMakePoint(140, 112));
    EXPECT_EQ(graph, nullptr);
    EXPECT_EQ(weak.lock(), nullptr) << "released once the mouse-down was done";
    EXPECT_EQ(balloonCount(), 0u);
}

} // namespace
} // namespace dyntest
