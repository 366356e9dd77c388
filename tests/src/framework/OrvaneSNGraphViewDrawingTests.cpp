#include "platform/base/UXMake.h"
#include "platform/graphics/UXColor.h"
#include "src/framework/OrvaneSNGraphView.h"
#include "tests/support/PixelDifference.h"
#include "tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// A graph that draws its frame after the base's drawing, as subclasses do.
class FramedGraph : public OrvaneSNGraphView {
    UX_CLASS(FramedGraph, OrvaneSNGraphView)
public:
    void drawRect(UXRect dirtyRect) override
    {
        OrvaneSNGraphView::drawRect(dirtyRect);
        if (framed)
            drawFrame(graphFrame());
    }
    bool framed = false;
};

class GraphDrawingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Graph rectangle (35, 15, 400, 200) in a window of the view's size.
        window = driver.makeWindow(UXMakeRect(0, 0, 452, 218), UXWindowStyleMaskBorderless);
        window->setBackgroundColor(UXColor::blackColor());
        graph = UX::makeWithFrame<FramedGraph>(UXMakeRect(0, 0, 452, 218));
        window->contentView()->addSubview(graph);
        // Plain colours make every pixel predictable: an opaque fill, white grid, no labels.
        graph->setGraphFillColor(UXColor::colorWithDeviceRed(0, 0, 0.5, 1));
        graph->xAxisSettings()->setMajorLineColor(UXColor::whiteColor());
        graph->xAxisSettings()->setMinorLineColor(nullptr);
        graph->yAxisSettings()->setMajorLineColor(UXColor::whiteColor());
        graph->yAxisSettings()->setCenterLineColor(nullptr);
        graph->xAxisSettings()->setSuppressLabels(true);
        graph->yAxisSettings()->setSuppressLabels(true);
    }

    UITestDriver::RGBA at(double x, double y)
    {
        if (!shot) {
            graph->display();
            shot = driver.snapshot(window);
        }
        return UITestDriver::pixel(shot, window, UXMakePoint(x, y));
    }
    void redraw() { shot = nullptr; }

    // The count of pixels in the rectangle lighter than the black background.
    int inkIn(UXRect rect)
    {
        int count = 0;
        for (double x = rect.origin.x + 0.5; x < UXMaxX(rect); x += 1)
            for (double y = rect.origin.y + 0.5; y < UXMaxY(rect); y += 1) {
                UITestDriver::RGBA c = at(x, y);
                if (c.r + c.g + c.b > 0.3)
                    ++count;
            }
        return count;
    }

    UITestDriver driver;
    UXRef<UXWindow> window;
    UXRef<FramedGraph> graph;
    UXRef<UXGraphicsContext> shot;
};

constexpr double kFill[] = {0, 0, 0.5};

bool isFill(const UITestDriver::RGBA& c)
{
    return UIColorNear(c, kFill[0], kFill[1], kFill[2]);
}

} // namespace

TEST_F(GraphDrawingTest, FillCoversTheGraphRectangleOrTheActiveWidthOnly)
{
    EXPECT_TRUE(isFill(at(35.5, 15.5)));
    EXPECT_TRUE(isFill(at(434.5, 214.5)));
    EXPECT_TRUE(UIColorNear(at(34.5, 100), 0, 0, 0)) << "left margin";
    EXPECT_TRUE(UIColorNear(at(435.5, 100), 0, 0, 0)) << "right margin";
    EXPECT_TRUE(UIColorNear(at(200, 14.5), 0, 0, 0)) << "bottom margin";

    // Clipped to the maximum allowed: the fill stops after activeWidth = 201 pixels.
    graph->xAxisSettings()->setClipDisplayToMaxAllowed(true);
    graph->xAxisSettings()->setMaxAllowedValue(50);
    graph->updateGraphFrame();
    redraw();
    EXPECT_TRUE(isFill(at(234.5, 100)));
    EXPECT_TRUE(UIColorNear(at(235.5, 100), 1, 1, 1)) << "the last major line before the clip";
    EXPECT_TRUE(UIColorNear(at(236.5, 100), 0, 0, 0));
    EXPECT_TRUE(UIColorNear(at(275.5, 100), 0, 0, 0)) << "no major lines beyond the clip";
}

TEST_F(GraphDrawingTest, GridLinesSitOnPixelCentres)
{
    // x: interior grid lines at x0 + 40 i, snapped to the centre of pixel column 75 for i = 1.
    EXPECT_TRUE(UIColorNear(at(75.5, 100), 1, 1, 1));
    EXPECT_TRUE(isFill(at(74.5, 100)));
    EXPECT_TRUE(isFill(at(76.5, 100)));
    EXPECT_TRUE(UIColorNear(at(395.5, 100), 1, 1, 1));
    // No line on the rectangle's edges (indices 0 and n + 1); lines start one pixel above y0.
    EXPECT_TRUE(isFill(at(35.5, 100)));
    EXPECT_TRUE(isFill(at(75.5, 15.5)));
    EXPECT_TRUE(UIColorNear(at(75.5, 16.5), 1, 1, 1));
    // y: lines at y0 + 40 i, at the centre of pixel row 55 for i = 1, from x0 + 1.
    EXPECT_TRUE(UIColorNear(at(200.5, 55.5), 1, 1, 1));
    EXPECT_TRUE(isFill(at(200.5, 54.5)));
    EXPECT_TRUE(isFill(at(200.5, 56.5)));
    EXPECT_TRUE(isFill(at(35.5, 55.5)));
    EXPECT_TRUE(UIColorNear(at(36.5, 55.5), 1, 1, 1));

    // The centre line: the value 0 is the bottom edge, drawn after the loop at floor(y0) + 0.5.
    graph->yAxisSettings()->setCenterLineColor(UXColor::greenColor());
    redraw();
    EXPECT_TRUE(UIColorNear(at(200.5, 15.5), 0, 1, 0));
    // A centre value on a grid line is drawn in the centre colour instead of the major colour.
    graph->yAxisSettings()->setCenterValue(4);
    redraw();
    EXPECT_TRUE(UIColorNear(at(200.5, 95.5), 0, 1, 0));
    EXPECT_TRUE(UIColorNear(at(200.5, 55.5), 1, 1, 1));

    // Minor lines: five sub-steps per division, every 8 pixels.
    graph->xAxisSettings()->setMinorLineColor(UXColor::redColor());
    redraw();
    EXPECT_TRUE(UIColorNear(at(43.5, 100), 1, 0, 0));
    EXPECT_TRUE(UIColorNear(at(51.5, 100), 1, 0, 0));
    EXPECT_TRUE(isFill(at(47.5, 100)));
}

TEST_F(GraphDrawingTest, LinesAreUnsnappedDuringALiveResizeAndSnappedAgainAfterIt)
{
    window->beginLiveResize();
    ASSERT_TRUE(graph->inLiveResize());
    // The x line of index 1 lies exactly on x = 75: half of pixel columns 74 and 75 each.
    UITestDriver::RGBA left = at(74.5, 100), right = at(75.5, 100);
    EXPECT_GT(left.r, 0.3);
    EXPECT_LT(left.r, 0.8);
    EXPECT_GT(right.r, 0.3);
    EXPECT_LT(right.r, 0.8);
    window->endLiveResize();
    EXPECT_TRUE(graph->needsDisplay()) << "the graph rectangle is marked for redrawing";
    redraw();
    EXPECT_TRUE(UIColorNear(at(75.5, 100), 1, 1, 1));
    EXPECT_TRUE(isFill(at(74.5, 100)));
}

TEST_F(GraphDrawingTest, InactiveRangesAreShadedOnlyWithMinorLinesAndShowActiveArea)
{
    AxisSettings* x = graph->xAxisSettings();
    graph->setGraphFillColor(UXColor::blackColor());
    graph->setGraphBorderColor(UXColor::yellowColor());
    x->setMinAllowedValue(20);
    x->setMaxAllowedValue(70);
    x->setShowActiveArea(true);
    // Without minor lines: no shading, no bound lines.
    EXPECT_TRUE(UIColorNear(at(50.5, 100), 0, 0, 0));
    EXPECT_TRUE(UIColorNear(at(400.5, 100), 0, 0, 0));

    x->setMinorLineColor(UXColor::redColor());
    redraw();
    // Shade: white 0.5 at alpha 0.3 over black.
    EXPECT_TRUE(UIColorNear(at(50.5, 100), 0.15, 0.15, 0.15)) << "below the minimum, no minor lines";
    EXPECT_TRUE(UIColorNear(at(43.5, 100), 0.15, 0.15, 0.15)) << "no minor line below the minimum";
    EXPECT_TRUE(UIColorNear(at(400.5, 100), 0.15, 0.15, 0.15)) << "above the maximum";
    EXPECT_TRUE(UIColorNear(at(200.5, 100), 0, 0, 0)) << "inside the allowed range";
    EXPECT_TRUE(UIColorNear(at(203.5, 100), 1, 0, 0)) << "minor lines inside";
    EXPECT_TRUE(UIColorNear(at(403.5, 100), 0.15, 0.15, 0.15)) << "no minor line above the maximum";
    // Bound lines: at snap(location of 20) = 115.5, and at the unsnapped 315 (half on each side).
    EXPECT_TRUE(UIColorNear(at(115.5, 100), 1, 1, 0));
    UITestDriver::RGBA half = at(314.5, 100);
    EXPECT_GT(half.r, 0.4);
    EXPECT_LT(half.b, 0.12);

    // With showActiveArea off, minor lines run over the whole width.
    x->setShowActiveArea(false);
    redraw();
    EXPECT_TRUE(UIColorNear(at(50.5, 100), 0, 0, 0));
    EXPECT_TRUE(UIColorNear(at(43.5, 100), 1, 0, 0));
    EXPECT_TRUE(UIColorNear(at(403.5, 100), 1, 0, 0));
}

TEST_F(GraphDrawingTest, LabelsAreDrawnInTheirBoxes)
{
    graph->xAxisSettings()->setSuppressLabels(false);
    graph->yAxisSettings()->setSuppressLabels(false);
    std::vector<OrvaneSNGraphView::GraphLabel> xLabels = graph->xAxisLabelLayout();
    std::vector<OrvaneSNGraphView::GraphLabel> yLabels = graph->yAxisLabelLayout();
    ASSERT_EQ(xLabels.size(), 11u);
    ASSERT_EQ(yLabels.size(), 6u);
    graph->display();
    driver.writePNG(window, "graph-labels");
    for (const auto& label : xLabels)
        EXPECT_GT(inkIn(label.box), 3) << label.text->UTF8String();
    for (const auto& label : yLabels)
        EXPECT_GT(inkIn(UXIntersectionRect(label.box, UXMakeRect(0, 0, 35, 218))), 3) << label.text->UTF8String();
    // Between the x labels 20 and 30 (boxes centred on 115 and 155) the band stays empty.
    EXPECT_EQ(inkIn(UXMakeRect(UXMaxX(xLabels[2].box) + 1, 0, 10, 12)), 0);

    graph->xAxisSettings()->setSuppressLabels(true);
    graph->yAxisSettings()->setSuppressLabels(true);
    redraw();
    EXPECT_EQ(inkIn(UXMakeRect(0, 0, 452, 14)), 0);
    EXPECT_EQ(inkIn(UXMakeRect(0, 14, 34, 204)), 0);
}

TEST_F(GraphDrawingTest, FrameInTheBorderColourOrWithAxisLines)
{
    graph->framed = true;
    graph->setGraphFillColor(UXColor::blackColor());
    graph->setGraphBorderColor(UXColor::blueColor());
    // No axis colour: a one-pixel frame just inside the rectangle.
    EXPECT_TRUE(UIColorNear(at(35.5, 100.5), 0, 0, 1));
    EXPECT_TRUE(UIColorNear(at(434.5, 100.5), 0, 0, 1));
    EXPECT_TRUE(UIColorNear(at(200.5, 15.5), 0, 0, 1));
    EXPECT_TRUE(UIColorNear(at(200.5, 214.5), 0, 0, 1));
    EXPECT_TRUE(UIColorNear(at(36.5, 100.5), 0, 0, 0));

    // An x axis colour: the bottom edge in it (a line along y0), the three others in the border.
    graph->xAxisSettings()->setAxisColor(UXColor::redColor());
    redraw();
    UITestDriver::RGBA bottom = at(200.5, 15.5);
    EXPECT_GT(bottom.r, 0.3);
    EXPECT_LT(bottom.b, 0.1);
    UITestDriver::RGBA left = at(35.5, 100.5);
    EXPECT_GT(left.b, 0.3);
    EXPECT_LT(left.r, 0.1);
    UITestDriver::RGBA right = at(434.5, 100.5);
    EXPECT_GT(right.b, 0.3);
    UITestDriver::RGBA top = at(200.5, 214.5);
    EXPECT_GT(top.b, 0.3);

    // Both axis colours: the left edge too.
    graph->yAxisSettings()->setAxisColor(UXColor::greenColor());
    redraw();
    left = at(35.5, 100.5);
    EXPECT_GT(left.g, 0.3);
    EXPECT_LT(left.b, 0.1);
    EXPECT_GT(at(434.5, 100.5).b, 0.3);
}

TEST_F(GraphDrawingTest, NaNAndInfiniteValuesDrawNothingBadAndLaterDrawingIsIntact)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    graph->xAxisSettings()->setSuppressLabels(false);
    graph->yAxisSettings()->setSuppressLabels(false);
    graph->xAxisSettings()->setMinorLineColor(UXColor::redColor());
    graph->xAxisSettings()->setShowActiveArea(true);
    graph->yAxisSettings()->setCenterLineColor(UXColor::greenColor());
    struct Case {
        float min, base, max, maxAllowed;
    } cases[] = {
        {0, 2, 20000, 20000},      // a logarithmic axis from 0
        {-10, 10, 100, 100},        // negative values on a logarithmic axis
        {nan, 0, 100, 100},         // NaN range
        {0, 0, inf, inf},           // infinite range
        {0, 0, 0, 0},               // empty linear range
        {20, nan, 20000, nan},      // NaN base
    };
    for (const Case& c : cases) {
        for (AxisSettings* axis : {graph->xAxisSettings(), graph->yAxisSettings()}) {
            axis->setMinValue(c.min);
            axis->setLogBase(c.base);
            axis->setMaxValue(c.max);
            axis->setMinAllowedValue(c.min);
            axis->setMaxAllowedValue(c.maxAllowed);
        }
        graph->updateGraphFrame();
        graph->framed = true;
        redraw();
        at(0, 0);
        (void)graph->valueForXLocation(std::numeric_limits<double>::quiet_NaN());
        (void)graph->locationForXValue(nan);
    }
    // Back to a sane axis: the grid is where it belongs.
    for (AxisSettings* axis : {graph->xAxisSettings(), graph->yAxisSettings()}) {
        axis->setMinValue(0);
        axis->setLogBase(0);
        axis->setMaxValue(axis == graph->xAxisSettings() ? 100 : 10);
        axis->setMinAllowedValue(0);
        axis->setMaxAllowedValue(axis->maxValue());
    }
    graph->xAxisSettings()->setMinorLineColor(nullptr);
    graph->yAxisSettings()->setCenterLineColor(nullptr);
    graph->framed = false;
    graph->updateGraphFrame();
    redraw();
    EXPECT_TRUE(UIColorNear(at(75.5, 100), 1, 1, 1));
    EXPECT_TRUE(isFill(at(74.5, 100)));
}

// Labels are laid out only when the area drawn may meet them: partial redraws over the labels,
// along the edges of their bands and just outside them leave a full redraw's pixels.
TEST_F(GraphDrawingTest, PartialRedrawsNearTheLabelsLeaveAFullRedrawsPixels)
{
    graph->xAxisSettings()->setSuppressLabels(false);
    graph->yAxisSettings()->setSuppressLabels(false);
    graph->setGraphFillColor(UXColor::colorWithDeviceRed(0.07, 0.07, 0.11, 0.95));
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE("scale " + std::to_string(int(scale)));
        window->setBackingScaleFactor(scale);
        window->display();
        // x labels: boxes 12 high from y 0 (bottom margin 15); y labels: left of x 31.
        const UXRect areas[] = {UXMakeRect(0, 0, 452, 13),  UXMakeRect(0, 0, 33, 218),  UXMakeRect(200, 9, 40, 3),
                                UXMakeRect(28, 60, 3, 20),  UXMakeRect(200, 21, 40, 30), UXMakeRect(40, 60, 20, 20),
                                UXMakeRect(300, 5, 4, 4)};
        for (const UXRect& area : areas) {
            graph->setNeedsDisplayInRect(area);
            window->displayIfNeeded();
            const PixelDifference difference = PixelDifference::ofRedraws(window);
            EXPECT_EQ(difference.count, 0u) << area.origin.x << " " << area.origin.y << ": " << difference.description();
        }
    }
}
