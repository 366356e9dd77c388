/*
 * Checks the graph's history on its own, without an audio unit. Levels of 0 to 1 go in, are stored
 * newest first as heights of level times (frame height - 2), and come out as an outline standing
 * on y = 1. The cases cover trimming, the outline's points, redrawing and resizing.
 */
#include "src/TesselCustomViews/Limiter/SNLimiterGraphView.h"

#include "platform/base/UXMake.h"
#include "tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// The points of an outline, in order (the close element left out).
std::vector<UXPoint> points(const UXBezierPath* path)
{
    // Keeps p[0] of each element, which suits an outline whose elements carry one point each.
    std::vector<UXPoint> found;
    for (int i = 0; i < path->elementCount(); ++i) {
        UXPoint p[3];
        if (path->elementAtIndex(i, p) != UXClosePathBezierPathElement)
            found.push_back(p[0]);
    }
    return found;
}

} // namespace

TEST(LimiterGraph, LevelsGoInNewestFirstAsHeightsAndTheOldestFallsOffPastTheWidth)
{
    UXRef<SNLimiterGraphView> graph = UX::makeWithFrame<SNLimiterGraphView>(UXMakeRect(0, 0, 4, 22));
    EXPECT_TRUE(graph->levels().empty());
    EXPECT_FALSE(graph->graphPathCopy());
    for (double level : {0.5, 1.0, 0.25, 0.1, 0.75})
        graph->addLevel(level);
    // The usable height is 22 - 2 = 20, so 0.75 becomes 15 and 0.1 becomes 2.
    EXPECT_EQ(graph->levels(), (std::vector<float>{15, 2, 5, 20, 10})) << "one more than the width is kept";
    graph->addLevel(2.0);  // clamped to 1
    graph->addLevel(std::nan(""));  // counts as 0
    EXPECT_EQ(graph->levels(), (std::vector<float>{0, 20, 15, 2, 5}));
    EXPECT_TRUE(graph->isOpaque());
}

TEST(LimiterGraph, TheOutlineRisesToEachLevelAndRunsOfZerosAddOnePoint)
{
    UXRef<SNLimiterGraphView> graph = UX::makeWithFrame<SNLimiterGraphView>(UXMakeRect(0, 0, 40, 12));
    for (double level : {0.0, 0.0, 0.0, 0.5, 0.0, 0.0, 0.0, 0.0, 0.3})
        graph->addLevel(level);
    // Newest first: 3, 0, 0, 0, 0, 5, 0, 0, 0.
    UXRef<UXBezierPath> path = graph->graphPathCopy();
    ASSERT_TRUE(path);
    std::vector<UXPoint> p = points(path);
    // A level at index i is drawn at x = i + 1. The zeros at x 2 to 5 leave just (2,1) and (5,0),
    // ahead of the rise to 5 at x 6.
    const std::vector<std::pair<double, double>> expected = {{1, 1}, {1, 3}, {2, 1}, {5, 0}, {6, 5},
                                                             {7, 1}, {10, 1}};
    ASSERT_EQ(p.size(), expected.size());
    for (size_t i = 0; i < p.size(); ++i) {
        EXPECT_DOUBLE_EQ(p[i].x, expected[i].first) << i;
        EXPECT_DOUBLE_EQ(p[i].y, expected[i].second) << i;
    }

    // Only zeros: the outline never leaves the baseline.
    UXRef<SNLimiterGraphView> flat = UX::makeWithFrame<SNLimiterGraphView>(UXMakeRect(0, 0, 40, 12));
    for (int i = 0; i < 10; ++i)
        flat->addLevel(0);
    UXRef<UXBezierPath> flatPath = flat->graphPathCopy();
    ASSERT_TRUE(flatPath);
    EXPECT_EQ(flatPath->bounds().size.height, 0);
    EXPECT_LE(points(flatPath).size(), 3u);
}

TEST(LimiterGraph, AnAdditionRedrawsTheOutlinesAreaAndTheOutlineStopsInsideTheFrame)
{
    UITestDriver driver;
    UXRef<UXWindow> window = driver.makeWindow(UXMakeRect(0, 0, 10, 30), UXWindowStyleMaskBorderless);
    UXRef<SNLimiterGraphView> graph = UX::makeWithFrame<SNLimiterGraphView>(UXMakeRect(0, 0, 10, 30));
    window->contentView()->addSubview(graph);
    driver.advance(0);
    for (int i = 0; i < 12; ++i)
        graph->addLevel(0.5);
    // Twelve additions overfill the 11 levels a width of 10 can hold, so the addition recorded
    // here meets a full history.
    driver.startRecordingInvalidations();
    graph->addLevel(1.0);
    std::vector<UXRect> rects = driver.invalidationsOf(graph);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_DOUBLE_EQ(rects[0].origin.x, 1);
    EXPECT_DOUBLE_EQ(rects[0].origin.y, 1);
    EXPECT_DOUBLE_EQ(rects[0].size.width, 9) << "x 1 to 9 (the closing point, inside the frame), one wider";
    EXPECT_DOUBLE_EQ(rects[0].size.height, 28);

    driver.advance(0);
    // The peak area in its colour, the empty part in the fill; the grid at quarter heights.
    EXPECT_TRUE(UIColorNear(driver.pixelAt(window, UXMakePoint(4.5, 10.2)), 0.65, 0.65, 0.65));
    // A quarter of the usable 28 is 7, giving 1 + 7 + 0.5 = 8.5 for the first line.
    EXPECT_EQ(graph->gridLinePositions(), (std::vector<double>{8.5, 15.5, 22.5}));
}

TEST(LimiterGraph, NarrowingKeepsTheNewestAndWideningAppendsZerosAtTheOldEnd)
{
    UXRef<SNLimiterGraphView> graph = UX::makeWithFrame<SNLimiterGraphView>(UXMakeRect(0, 0, 6, 12));
    for (double level : {0.1, 0.2, 0.3, 0.4, 0.5, 0.6})
        graph->addLevel(level);
    graph->setFrame(UXMakeRect(0, 0, 3, 12));
    // Resizing cuts to the width itself, 3, while an addition may leave one more than the width.
    EXPECT_EQ(graph->levels(), (std::vector<float>{6, 5, 4}));
    graph->setFrame(UXMakeRect(0, 0, 6.7, 12));
    // The width of 6.7 counts as 6, so three zeros are added.
    EXPECT_EQ(graph->levels(), (std::vector<float>{6, 5, 4, 0, 0, 0}));
}
