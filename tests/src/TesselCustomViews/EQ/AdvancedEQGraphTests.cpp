// The zoomable EQ graph driven by a small owner: the owner samples the frequencies the graph
// asks for, reads the unit's response into the shared buffer and plots it, as the N-band editor
// does on every "EQV_GraphSizeChangedNotification".
//
// Geometry: the graph fills a 652 × 318 window; the graph rectangle is (35, 15, 600, 300).
// x: 20 … 20480 Hz on a base-2 axis of ten divisions; y: −20 … 20 dB linear.

#include "src/TesselCustomViews/EQ/AdvancedEQ/SNAdvancedEQGraphView.h"
#include "src/TesselCustomViews/EQ/AdvancedEQ/TesselAdvancedEQClasses.h"
#include "tests/src/TesselCustomViews/EQ/EQGraphFixture.h"
#include "tests/support/PixelDifference.h"

#include "platform/base/UXClassRegistry.h"
#include "platform/runloop/UXNotification.h"

#include <cstdlib>
#include <cstring>

namespace eqtest {
namespace {

constexpr double kGX = 35, kGY = 15, kGW = 600, kGH = 300;

class AdvancedEQGraphTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TesselRegisterAdvancedEQClasses();
        window = driver.makeWindow(UXMakeRect(100, 100, kGX + kGW + 17, kGY + kGH + 3), UXWindowStyleMaskBorderless);
        window->setBackgroundColor(UXColor::blackColor());
        UXRect all = UXMakeRect(0, 0, kGX + kGW + 17, kGY + kGH + 3);
        editor = UX::makeWithFrame<TestEditor>(all);
        ASSERT_TRUE(editor);
        window->contentView()->addSubview(editor);
        graph = UX::makeWithFrame<SNAdvancedEQGraphView>(all);
        ASSERT_TRUE(graph);
        editor->addSubview(graph);
        graph->setGraphFillColor(UXColor::colorWithDeviceRed(0, 0, 0, 1));
        graph->setLeftMargin(kGX);
        graph->setRightMargin(17);
        graph->setBottomMargin(kGY);
        graph->setTopMargin(3);
        AxisSettings* x = graph->xAxisSettings();
        x->setLogBase(2);
        x->setGridLineCount(9);
        x->setMinValue(20);
        x->setMaxValue(20480);
        x->setMinAllowedValue(20);
        x->setMaxAllowedValue(20480);
        x->setSuppressLabels(true);
        AxisSettings* y = graph->yAxisSettings();
        y->setMinValue(-20);
        y->setMaxValue(20);
        y->setGridLineCount(3);
        y->setSuppressLabels(true);
        graph->updateGraphFrame();
        editor->observe(graph);
        // Re-sample and re-plot at every frame update, as the editor does.
        UXNotificationCenter::defaultCenter()->addObserver(editor, EQV_GraphSizeChangedNotification(), graph,
                                                           [this](UXNotification*) {
                                                               ++sizeChanges;
                                                               refresh();
                                                           });
    }
    void TearDown() override
    {
        UXNotificationCenter::defaultCenter()->removeObserver(editor);
        graph->cleanup();
    }

    void refresh()
    {
        SoundNodeFrequencyResponseBin* bins = graph->prepareDataForDrawing(editor->buffer.data());
        uint32_t size = kEQFrequencyResponseBufferBytes;
        if (SoundNodeGetProperty(editor->unit, kSNProperty_FrequencyResponse, kSNScope_Global, 0, bins, &size) ==
            kSNNoErr)
            graph->plotData(bins);
    }
    double frequencyAt(size_t i) const { return editor->buffer[i].mFrequency; }
    size_t noticesOf(UXString* name) const
    {
        size_t count = 0;
        for (const Notice& notice : editor->notices)
            count += notice.name == name->UTF8String();
        return count;
    }
    UITestDriver::RGBA at(double x, double y)
    {
        graph->display();
        return driver.pixelAt(window, UXMakePoint(x, y));
    }

    UITestDriver driver;
    UXRef<UXWindow> window;
    UXRef<TestEditor> editor;
    UXRef<SNAdvancedEQGraphView> graph;
    int sizeChanges = 0;
};

void expectRect(UXRect r, double x, double y, double w, double h)
{
    EXPECT_DOUBLE_EQ(r.origin.x, x);
    EXPECT_DOUBLE_EQ(r.origin.y, y);
    EXPECT_DOUBLE_EQ(r.size.width, w);
    EXPECT_DOUBLE_EQ(r.size.height, h);
}

TEST_F(AdvancedEQGraphTest, FirstZoomPlacesOverviewAndViewportAndSplitsTheBuffer)
{
    EXPECT_EQ(graph->zoomFactor(), 1);
    graph->zoomIn();
    EXPECT_EQ(graph->zoomFactor(), 2);
    expectRect(graph->overviewRect(), kGX + 450, kGY + 225, 150, 75);
    // The centre at 75 % of the height is pushed down by the constraint: the tops meet.
    expectRect(graph->viewPortRect(), kGX + 450, kGY + 225 + 37.5, 75, 37.5);

    EXPECT_EQ(graph->viewDataIndex(), 52);
    EXPECT_EQ(frequencyAt(0), 20);     // the overview's left edge
    EXPECT_EQ(frequencyAt(51), 20480); // beyond the overview's right edge
    EXPECT_EQ(frequencyAt(52), 20);    // the main graph starts at the canvas' left end
    // The main graph shows the left half of a canvas 1200 px wide: five octaves above 20 Hz.
    EXPECT_NEAR(frequencyAt(253), 640, 0.01);
    EXPECT_NEAR(frequencyAt(152), 20 * std::pow(2.0, 300.0 / 120.0), 0.05);
    EXPECT_EQ(frequencyAt(254), -1.0);
    for (size_t i = 53; i < 254; ++i)
        EXPECT_GE(frequencyAt(i), frequencyAt(i - 1)) << i;
}

TEST_F(AdvancedEQGraphTest, ZoomStaysWithinOneToThirtyTwoAndKeepsTheRelativeCentre)
{
    graph->zoomOut();
    EXPECT_EQ(graph->zoomFactor(), 1);
    EXPECT_EQ(sizeChanges, 0);
    graph->zoomIn();
    // Move the viewport to the overview's middle, then zoom further: the centre stays there.
    UXRect o = graph->overviewRect();
    driver.click(window, UXMakePoint(UXMidX(o), UXMidY(o)));
    for (int i = 0; i < 4; ++i)
        graph->zoomIn();
    EXPECT_EQ(graph->zoomFactor(), 32);
    int before = sizeChanges;
    graph->zoomIn();
    EXPECT_EQ(graph->zoomFactor(), 32);
    EXPECT_EQ(sizeChanges, before);
    EXPECT_DOUBLE_EQ(graph->viewPortRect().size.width, 150.0 / 32);
    EXPECT_DOUBLE_EQ(UXMidX(graph->viewPortRect()), UXMidX(o));
    EXPECT_DOUBLE_EQ(UXMidY(graph->viewPortRect()), UXMidY(o));
    for (int i = 0; i < 5; ++i)
        graph->zoomOut();
    EXPECT_EQ(graph->zoomFactor(), 1);
    graph->zoomOut();
    EXPECT_EQ(graph->zoomFactor(), 1);
}

TEST_F(AdvancedEQGraphTest, WideGraphsSampleTheOverviewAtAWiderWholePixelStep)
{
    graph->setFrameSize(UXMakeSize(kGX + 3100 + 17, kGY + kGH + 3));
    graph->zoomIn();
    ASSERT_DOUBLE_EQ(graph->overviewRect().size.width, 775);
    // ceil(775 / 254) = 4 px: ceil(775 / 4) + 2 = 196 records; the main graph then steps
    // ceil(3100 / 826) = 4 px: 777 records, ending at 973.
    EXPECT_EQ(graph->viewDataIndex(), 196);
    EXPECT_LE(graph->viewDataIndex(), 256);
    EXPECT_EQ(frequencyAt(973), -1.0);
    EXPECT_GT(frequencyAt(972), 0);
}

TEST_F(AdvancedEQGraphTest, DraggingTheViewportStopsAtTheOverviewEdgeAndResamplesPerMove)
{
    graph->zoomIn();
    UXRect o = graph->overviewRect();
    UXRect v = graph->viewPortRect();
    UXPoint start = UXMakePoint(UXMidX(v), UXMidY(v));
    driver.mouseDown(window, start);
    EXPECT_TRUE(graph->mouseInOverview());
    int before = sizeChanges;
    driver.dragTo(window, UXMakePoint(start.x + 10, start.y));
    EXPECT_EQ(sizeChanges, before + 1);
    EXPECT_DOUBLE_EQ(graph->viewPortRect().origin.x, o.origin.x + 10);
    // The main graph now starts 10 × 2 × 4 = 80 canvas px to the right.
    EXPECT_NEAR(frequencyAt(52), 20 * std::pow(2.0, 80.0 / 120.0), 0.01);
    driver.dragTo(window, UXMakePoint(start.x + 10, start.y)); // no move, no re-sampling
    EXPECT_EQ(sizeChanges, before + 1);
    driver.dragTo(window, UXMakePoint(start.x + 500, start.y - 500));
    EXPECT_DOUBLE_EQ(UXMaxX(graph->viewPortRect()), UXMaxX(o));
    EXPECT_DOUBLE_EQ(graph->viewPortRect().origin.y, o.origin.y);
    EXPECT_EQ(sizeChanges, before + 2);
    driver.mouseUp(window, UXMakePoint(start.x + 500, start.y - 500));
    EXPECT_FALSE(graph->mouseInOverview());
    // Mouse-downs in the overview move the viewport, not band controls: no gesture is posted.
    EXPECT_EQ(noticesOf(EQV_GraphViewBeginGestureNotification()), 0u);
}

TEST_F(AdvancedEQGraphTest, OutsideTheShownOverviewMouseDownsPickBandControlsAsTheBaseDoes)
{
    graph->addPointControlForX(kFreq, kGain);
    UXPoint knob = UXMakePoint(graph->locationForXValue(1000), graph->locationForYValue(0));
    // Before any zoom the (empty) overview takes no clicks.
    driver.click(window, knob);
    EXPECT_EQ(noticesOf(EQV_GraphViewBeginGestureNotification()), 1u);
    // A band whose knob lies where the overview was: after a zoom back to 1 the hidden overview
    // takes no clicks, so the knob is picked and the viewport stays.
    SoundNodeSetParameter(editor->unit, kFreq2, kSNScope_Global, 0, 8610, 0);
    SoundNodeSetParameter(editor->unit, kGain2, kSNScope_Global, 0, 15, 0);
    FilterControl* under = graph->addPointControlForX(kFreq2, kGain2);
    graph->zoomIn();
    graph->zoomOut();
    UXRect o = graph->overviewRect();
    ASSERT_FALSE(UXIsEmptyRect(o));
    ASSERT_TRUE(UXPointInRect(under->knobLocation(), o));
    UXRect before = graph->viewPortRect();
    driver.click(window, under->knobLocation());
    EXPECT_EQ(noticesOf(EQV_GraphViewBeginGestureNotification()), 2u);
    EXPECT_EQ(graph->activeControl(), under);
    EXPECT_EQ(graph->viewPortRect().origin.x, before.origin.x);
    // Shown again, the overview takes the click and moves the viewport.
    graph->zoomIn();
    driver.click(window, UXMakePoint(UXMaxX(o) - 1, UXMidY(o)));
    EXPECT_EQ(noticesOf(EQV_GraphViewBeginGestureNotification()), 2u);
    EXPECT_GT(graph->viewPortRect().origin.x, before.origin.x);
}

TEST_F(AdvancedEQGraphTest, AClickOutsideTheViewportCentresItThereButResamplesOnlyOnDrag)
{
    graph->zoomIn();
    UXRect o = graph->overviewRect();
    int before = sizeChanges;
    UXPoint target = UXMakePoint(o.origin.x + 100, o.origin.y + 20);
    driver.mouseDown(window, target);
    EXPECT_DOUBLE_EQ(UXMidX(graph->viewPortRect()), target.x);
    EXPECT_DOUBLE_EQ(UXMidY(graph->viewPortRect()), target.y);
    EXPECT_EQ(sizeChanges, before);
    EXPECT_EQ(frequencyAt(52), 20);
    // Near a corner the centring is constrained to the overview.
    driver.mouseUp(window, target);
    driver.click(window, UXMakePoint(UXMaxX(o) - 1, o.origin.y + 1));
    EXPECT_DOUBLE_EQ(UXMaxX(graph->viewPortRect()), UXMaxX(o));
    EXPECT_DOUBLE_EQ(graph->viewPortRect().origin.y, o.origin.y);
    EXPECT_EQ(sizeChanges, before);
}

TEST_F(AdvancedEQGraphTest, MappingsFollowTheViewportOnTheZoomedCanvas)
{
    // At zoom 1 the main mapping is the base's.
    EXPECT_DOUBLE_EQ(graph->locationForXValue(640), graph->OrvaneEQGraphView::locationForXValue(640));
    EXPECT_FLOAT_EQ(graph->valueForXLocation(kGX + 300), graph->OrvaneEQGraphView::valueForXLocation(kGX + 300));
    graph->zoomIn();
    EXPECT_NEAR(graph->locationForXValue(640), kGX + 600, 1e-3);
    EXPECT_NEAR(graph->locationForXValue(640, true), kGX + 450 + 75, 1e-3);
    // Viewport top at the overview's top: the canvas is scrolled up by 37.5 × 8 = 300 px.
    EXPECT_NEAR(graph->locationForYValue(0), kGY + 300 - 300, 1e-3);
    EXPECT_NEAR(graph->locationForYValue(0, true), kGY + 225 + 37.5, 1e-3);
    // Pixel to value reads canvas positions, clamped at the canvas ends.
    EXPECT_NEAR(graph->valueForXLocation(kGX + 600), 640, 0.01);
    EXPECT_EQ(graph->valueForXLocation(kGX - 5), 20);
    EXPECT_EQ(graph->valueForXLocation(kGX + 1200), 20480);
    EXPECT_NEAR(graph->valueForXLocation(kGX + 450 + 75, true), 640, 0.01);
    EXPECT_NEAR(graph->valueForYLocation(kGY + 300), 0, 1e-4);
}

TEST_F(AdvancedEQGraphTest, ZoomedMainGraphAndOverviewDrawTheResponse)
{
    editor->unit->flat = 10;
    editor->unit->peak = 10;
    refresh();
    // Zoom 1: 10 dB lies at y = 15 + 225 = 240.
    EXPECT_TRUE(isCurveFill(at(100, 200)));
    graph->zoomIn();
    // Zoom 2, viewport at the top: 10 dB lies at canvas y 465, scrolled by 300 to 165.
    EXPECT_TRUE(isCurveFill(at(100, 150)));
    EXPECT_FALSE(isCurveFill(at(100, 200)));
    // The overview shows the whole response: 10 dB at 240 + 56.25.
    EXPECT_TRUE(isCurveFill(at(kGX + 470, 260)));
    EXPECT_FALSE(isCurveFill(at(kGX + 470, 305)));
    ASSERT_TRUE(graph->curvePath());
    EXPECT_NE(graph->curvePath(), graph->OrvaneEQGraphView::curvePath());
    // Back at zoom 1 the base's curve and layout return and the overview is not drawn.
    graph->zoomOut();
    EXPECT_FALSE(isCurveFill(at(kGX + 470, 260)));
    EXPECT_TRUE(isCurveFill(at(kGX + 470, 200)));
}

TEST_F(AdvancedEQGraphTest, ExportCoversTheXAxisWithWholeHertzFrequencies)
{
    std::vector<SoundNodeFrequencyResponseBin> bins(kSNFrequencyResponseBinCount, {0, 7});
    ASSERT_EQ(graph->prepareCurveForExport(bins.data()), bins.data());
    EXPECT_EQ(bins[0].mFrequency, 20);
    double last = std::floor(20 * std::pow(2.0, 10.0 * 1023 / 1024));
    EXPECT_NEAR(bins[1023].mFrequency, last, 1);
    for (size_t i = 0; i < bins.size(); ++i) {
        EXPECT_EQ(bins[i].mFrequency, std::floor(bins[i].mFrequency)) << i;
        EXPECT_EQ(bins[i].mMagnitude, 7) << i; // left to the unit
        if (i > 0) {
            EXPECT_GE(bins[i].mFrequency, bins[i - 1].mFrequency) << i;
        }
    }
    // Zoomed, the export still covers the whole unzoomed axis, wherever the viewport is.
    std::vector<SoundNodeFrequencyResponseBin> zoomed(kSNFrequencyResponseBinCount, {0, 7});
    graph->zoomIn();
    graph->zoomIn();
    UXRect o = graph->overviewRect();
    driver.click(window, UXMakePoint(UXMidX(o), UXMidY(o)));
    graph->prepareCurveForExport(zoomed.data());
    for (size_t i = 0; i < bins.size(); ++i)
        EXPECT_EQ(zoomed[i].mFrequency, bins[i].mFrequency) << i;
}

// The overlay path's points, in order, closing element excluded.
std::vector<UXPoint> pointsOf(UXBezierPath* path)
{
    std::vector<UXPoint> points;
    for (int i = 0; path && i < path->elementCount(); ++i) {
        UXPoint p[3];
        if (path->elementAtIndex(i, p) != UXClosePathBezierPathElement)
            points.push_back(p[0]);
    }
    return points;
}

SoundNodeFrequencyResponseBin* overlayRecords(std::initializer_list<std::pair<double, double>> records)
{
    auto* data = static_cast<SoundNodeFrequencyResponseBin*>(std::malloc(records.size() * sizeof(SoundNodeFrequencyResponseBin)));
    size_t i = 0;
    for (const auto& [f, m] : records)
        data[i++] = {f, m};
    return data;
}

TEST_F(AdvancedEQGraphTest, OverlayIsTheBandFromTheTopDownToTheImportedCurve)
{
    const double top = kGY + kGH, right = kGX + kGW;
    // 20 Hz at 0 dB, 40 Hz (60 px) above the maximum, 41 Hz less than 3 px on (skipped), 80 Hz
    // below the minimum (height kept), then far beyond the axis.
    graph->setOverlayData(overlayRecords({{20, 0}, {40, 30}, {41, -10}, {80, -40}, {100000, 0}, {200000, 0}}), 6);
    graph->setDrawOverlayCurve(true);
    std::vector<UXPoint> p = pointsOf(graph->overlayPath());
    ASSERT_EQ(p.size(), 6u);
    EXPECT_DOUBLE_EQ(p[0].x, kGX);
    EXPECT_DOUBLE_EQ(p[0].y, top);
    EXPECT_DOUBLE_EQ(p[1].x, kGX);
    EXPECT_NEAR(p[1].y, kGY + 150, 1e-6);
    EXPECT_NEAR(p[2].x, kGX + 60, 1e-6);
    EXPECT_DOUBLE_EQ(p[2].y, top);
    EXPECT_NEAR(p[3].x, kGX + 120, 1e-6);
    EXPECT_DOUBLE_EQ(p[3].y, top);
    EXPECT_GT(p[4].x, right); // the record beyond the edge is drawn, then the walk ends
    EXPECT_NEAR(p[4].y, kGY + 150, 1e-6);
    EXPECT_DOUBLE_EQ(p[5].x, right);
    EXPECT_DOUBLE_EQ(p[5].y, top);
    // Orange inside the band, the black fill below the curve.
    UITestDriver::RGBA inside = at(kGX + 30, top - 10);
    EXPECT_GT(inside.r, 0.15);
    EXPECT_GT(inside.r, inside.g);
    EXPECT_GT(inside.g, inside.b);
    EXPECT_LT(at(kGX + 30, kGY + 50).r, 0.1);

    // Only the active range: the walk ends at the allowed maximum.
    graph->xAxisSettings()->setMaxAllowedValue(640);
    graph->setPlotActiveRangeOnly(true);
    graph->updateOverlayCurve();
    p = pointsOf(graph->overlayPath());
    double xMax = graph->locationForXValue(640);
    ASSERT_GE(p.size(), 3u);
    EXPECT_NEAR(p[p.size() - 2].x, xMax, 1e-6);
    EXPECT_DOUBLE_EQ(p.back().y, top);

    // No data: only the closed outline along the top edge.
    graph->setOverlayData(nullptr, 0);
    graph->updateOverlayCurve();
    for (const UXPoint& q : pointsOf(graph->overlayPath()))
        EXPECT_DOUBLE_EQ(q.y, top);
}

TEST_F(AdvancedEQGraphTest, CurveFollowingTracksTheMouseAndAsksTheOwnerForTheLabel)
{
    UXRef<UXTextField> label = UX::makeWithFrame<UXTextField>(UXMakeRect(0, 0, 100, 16));
    graph->setCurveFollowingLabel(label);
    std::vector<float> asked;
    UXNotificationCenter::defaultCenter()->addObserver(
        editor, RGBGraphViewCurveTrackingChangedNotification(), graph, [&](UXNotification* n) {
            auto* f = dynamic_cast<UXNumber*>(n->userInfo()->objectForKey(UXStr(kRGBGraphViewCurveTrackingFreqKey)));
            ASSERT_TRUE(f);
            asked.push_back(f->floatValue());
            graph->updateCurveLabelForFreqValue(f->floatValue(), 3.5f);
        });

    graph->setCurveFollowingEnabled(true);
    graph->setCurveFollowingEnabled(true);
    ASSERT_EQ(graph->trackingAreas().size(), 1u);
    EXPECT_EQ(graph->trackingAreas()[0]->options(), 323u);
    expectRect(graph->trackingAreas()[0]->rect(), kGX, kGY, kGW, kGH);

    // The area assumes the mouse starts inside: leaving and coming back shows the curve.
    driver.moveTo(window, UXMakePoint(5, 5));
    EXPECT_FALSE(graph->showCurve());
    driver.moveTo(window, UXMakePoint(kGX + 300, kGY + 100));
    ASSERT_FALSE(asked.empty());
    EXPECT_TRUE(graph->showCurve());
    EXPECT_NEAR(asked.back(), 640, 0.01);
    EXPECT_EQ(graph->trackingPoint().x, kGX + 300);
    EXPECT_EQ(label->stringValue()->view(), "640 Hz, 3.5 dB");
    // While shown, a yellow line marks the mouse x.
    UITestDriver::RGBA line = at(kGX + 300, kGY + 250);
    EXPECT_GT(line.r, 0.5);
    EXPECT_GT(line.g, 0.5);
    EXPECT_LT(line.b, 0.3);
    EXPECT_LT(at(kGX + 310, kGY + 250).r, 0.1);

    // Zoomed, the frequency is the one under the pointer on the scrolled canvas.
    graph->zoomIn();
    UXRect o = graph->overviewRect();
    driver.click(window, UXMakePoint(UXMidX(o), UXMidY(o)));
    ASSERT_GT(graph->canvasOffset().x, 0);
    driver.moveTo(window, UXMakePoint(kGX + 100, kGY + 100));
    EXPECT_FLOAT_EQ(asked.back(), graph->valueForXLocation(kGX + 100 + graph->canvasOffset().x));
    EXPECT_NEAR(asked.back(), 20 * std::pow(2.0, (100 + graph->canvasOffset().x) / 120), 0.05);
    graph->zoomOut();

    graph->mouseExited(nullptr);
    EXPECT_FALSE(graph->showCurve());
    EXPECT_EQ(label->stringValue()->view(), "");
    graph->setCurveFollowingEnabled(false);
    EXPECT_TRUE(graph->trackingAreas().empty());
    UXNotificationCenter::defaultCenter()->removeObserver(editor, RGBGraphViewCurveTrackingChangedNotification(), graph);
}

// --- everything the graph inherits zooms ----------------------------------------------------------

// Zooms to `zoom` and, above 1, centres the viewport on the overview point of (frequency, gain),
// after moving it away so that the click lands outside it.
void zoomOnto(SNAdvancedEQGraphView* graph, UITestDriver& driver, UXWindow* window, double zoom, float frequency,
              float gain)
{
    while (graph->zoomFactor() < zoom)
        graph->zoomIn();
    if (zoom == 1)
        return;
    UXRect o = graph->overviewRect();
    driver.click(window, UXMakePoint(o.origin.x + 0.5, o.origin.y + 0.5));
    driver.click(window, UXMakePoint(graph->locationForXValue(frequency, true), graph->locationForYValue(gain, true)));
    // The curve follows at the next frame update (a drag in the overview would run one).
    graph->updateGraphFrame();
}

TEST_F(AdvancedEQGraphTest, SamplingPlottingAndMappingThroughTheBaseTypeAreTheZoomedOnes)
{
    OrvaneEQGraphView& base = *graph;
    OrvaneSNGraphView& plain = *graph;
    for (double zoom : {2.0, 8.0, 32.0}) {
        SCOPED_TRACE(zoom);
        while (graph->zoomFactor() < zoom)
            graph->zoomIn();
        // The mapping the base's drawing and the band controls use.
        EXPECT_EQ(plain.locationForXValue(1000), graph->locationForXValue(1000, false));
        EXPECT_EQ(plain.locationForYValue(5), graph->locationForYValue(5, false));
        EXPECT_EQ(plain.valueForXLocation(kGX + 100), graph->valueForXLocation(kGX + 100, false));
        EXPECT_EQ(plain.valueForYLocation(kGY + 100), graph->valueForYLocation(kGY + 100, false));
        EXPECT_DOUBLE_EQ(plain.octaveWidthPixels(), 30 * zoom);
        // Sampling through the base type lays out the overview and the main graph.
        std::vector<SoundNodeFrequencyResponseBin> bins(kSNFrequencyResponseBinCount, {0, 0});
        base.prepareDataForDrawing(bins.data());
        EXPECT_EQ(bins[52].mFrequency, graph->valueForXLocation(kGX + graph->canvasOffset().x));
        EXPECT_EQ(bins[254].mFrequency, -1.0);
        // Plotting through the base type builds the zoomed curve, which the base draws.
        uint32_t size = kEQFrequencyResponseBufferBytes;
        ASSERT_EQ(SoundNodeGetProperty(editor->unit, kSNProperty_FrequencyResponse, kSNScope_Global, 0, bins.data(),
                                       &size),
                  kSNNoErr);
        base.plotData(bins.data());
        ASSERT_TRUE(base.curvePath());
        EXPECT_EQ(base.curvePath(), graph->curvePath());
        EXPECT_NE(base.curvePath(), graph->OrvaneEQGraphView::curvePath());
    }
}

TEST_F(AdvancedEQGraphTest, GridAndShadedRangesAreDrawnThroughTheZoomedMapping)
{
    // Zoom 1: x grid lines every 60 px from 35, y lines every 75 px from 15; 10 dB at y 240.
    graph->xAxisSettings()->setMaxAllowedValue(320); // x 275 at zoom 1, 515 at zoom 2
    graph->xAxisSettings()->setShowActiveArea(true);
    auto lit = [](const UITestDriver::RGBA& c) { return c.r > 0.1; };
    EXPECT_TRUE(lit(at(95.5, 100)));
    EXPECT_TRUE(lit(at(100, 90.5)));
    EXPECT_TRUE(lit(at(400, 100))); // shaded beyond the allowed maximum
    // Zoom 2, viewport at the canvas' top left: lines every 120 px; the canvas is scrolled up by
    // 300 px, so 10 dB lies at 465 - 300 = 165.
    graph->zoomIn();
    EXPECT_FALSE(lit(at(95.5, 100)));
    EXPECT_TRUE(lit(at(155.5, 100)));
    EXPECT_FALSE(lit(at(100, 90.5)));
    EXPECT_TRUE(lit(at(100, 165.5)));
    EXPECT_FALSE(lit(at(400, 100))); // the allowed maximum moved to x 515
    EXPECT_TRUE(lit(at(560, 100)));
    EXPECT_DOUBLE_EQ(graph->activeWidth(), 481);
}

TEST_F(AdvancedEQGraphTest, KnobsAreDrawnPickedAndDraggedWhereTheZoomedCurvePutsThem)
{
    SoundNodeSetParameter(editor->unit, kFreq, kSNScope_Global, 0, 500, 0);
    SoundNodeSetParameter(editor->unit, kGain, kSNScope_Global, 0, 0.5f, 0);
    FilterControl* control = graph->addPointControlForX(kFreq, kGain);
    OrvaneEQGraphView& base = *graph;
    for (double zoom : {1.0, 2.0, 8.0, 32.0}) {
        SCOPED_TRACE(zoom);
        zoomOnto(graph, driver, window, zoom, 500, 0.5f);
        float f0 = 0, g0 = 0;
        SoundNodeGetParameter(editor->unit, kFreq, kSNScope_Global, 0, &f0);
        SoundNodeGetParameter(editor->unit, kGain, kSNScope_Global, 0, &g0);
        UXPoint k = UXMakePoint(base.locationForXValue(f0), base.locationForYValue(g0));
        ASSERT_TRUE(UXPointInRect(k, graph->graphFrame()));
        ASSERT_FALSE(zoom > 1 && UXPointInRect(k, graph->overviewRect()));
        EXPECT_NEAR(control->knobLocation().x, k.x, 1e-6);
        EXPECT_NEAR(control->knobLocation().y, k.y, 1e-6);
        // Drawn there: the knob's grey on the black fill just above the curve.
        EXPECT_GT(at(k.x, k.y).r, 0.6);
        EXPECT_LT(at(k.x + 8, k.y).r, 0.1);

        size_t begins = noticesOf(EQV_GraphViewBeginGestureNotification());
        driver.mouseDown(window, k);
        ASSERT_EQ(noticesOf(EQV_GraphViewBeginGestureNotification()), begins + 1);
        ASSERT_EQ(graph->activeControl(), control);
        UXPoint to = UXMakePoint(k.x + 12, k.y + 9);
        driver.dragTo(window, to);
        float f = 0, g = 0;
        SoundNodeGetParameter(editor->unit, kFreq, kSNScope_Global, 0, &f);
        SoundNodeGetParameter(editor->unit, kGain, kSNScope_Global, 0, &g);
        EXPECT_GT(f, f0);
        EXPECT_GT(g, g0);
        // The values under the pointer on the canvas, and the knob (echoed) back under the pointer.
        EXPECT_FLOAT_EQ(f, graph->valueForXLocation(to.x + graph->canvasOffset().x));
        EXPECT_FLOAT_EQ(g, graph->valueForYLocation(to.y + graph->canvasOffset().y));
        EXPECT_NEAR(control->knobLocation().x, to.x, 0.01);
        EXPECT_NEAR(control->knobLocation().y, to.y, 0.01);
        // Near the 0 dB line the target snaps onto it exactly.
        double zero = base.locationForYValue(0);
        double near = zero + 0.18 * 7.5 * zoom; // the pointer at 0.18 dB
        ASSERT_TRUE(UXPointInRect(UXMakePoint(to.x, near), graph->graphFrame()));
        driver.dragTo(window, UXMakePoint(to.x, near));
        SoundNodeGetParameter(editor->unit, kGain, kSNScope_Global, 0, &g);
        EXPECT_EQ(g, 0.0f);
        EXPECT_NEAR(control->knobLocation().y, zero, 0.01);
        driver.mouseUp(window, to);
        // Back to the start for the next zoom, deselected (no balloon beside the knob).
        graph->setActiveControlAtIndex(-1);
        SoundNodeSetParameter(editor->unit, kFreq, kSNScope_Global, 0, 500, 0);
        SoundNodeSetParameter(editor->unit, kGain, kSNScope_Global, 0, 0.5f, 0);
        graph->parameterValueChanged(editor, kFreq, 500);
        graph->parameterValueChanged(editor, kGain, 0.5f);
    }
}

TEST(AdvancedEQClasses, RegistrationIsIdempotentAndNamesBothViews)
{
    TesselRegisterAdvancedEQClasses();
    TesselRegisterAdvancedEQClasses();
    UXClassRegistry& registry = UXClassRegistry::shared();
    EXPECT_TRUE(registry.find("SNAdvancedEQGraphView"));
    EXPECT_TRUE(registry.find("OrvaneEQGraphPreferencesView"));
}

} // namespace
} // namespace eqtest

namespace eqtest {
namespace {

// At zoom 1 a new curve marks only the rows it changed, unless the curve is also stroked (curve
// following shows it): its joins reach past those rows, and the whole graph frame is redrawn.
TEST_F(AdvancedEQGraphTest, ANewCurveRedrawsWhatItChangedUnlessTheCurveIsStroked)
{
    graph->setCurveFollowingLabel(UX::makeWithFrame<UXTextField>(UXMakeRect(0, 0, 100, 16)));
    for (bool stroked : {false, true}) {
        SCOPED_TRACE(stroked ? "stroked" : "filled only");
        graph->setCurveFollowingEnabled(stroked);
        if (stroked) { // out of the graph and back in shows the curve
            driver.moveTo(window, UXMakePoint(5, 5));
            driver.moveTo(window, UXMakePoint(kGX + 300, kGY + 100));
        }
        ASSERT_EQ(graph->showCurve(), stroked);
        refresh();
        window->display();
        driver.startRecordingInvalidations();
        for (float peak : {6.0f, 18.0f, -15.0f}) {
            driver.clearInvalidations();
            editor->unit->peak = peak;
            refresh();
            bool whole = false;
            for (const UXRect& r : driver.invalidationsOf(graph))
                whole |= UXContainsRect(r, graph->graphFrame());
            EXPECT_EQ(whole, stroked) << "peak " << peak;
            window->displayIfNeeded();
            const PixelDifference difference = PixelDifference::ofRedraws(window);
            EXPECT_EQ(difference.count, 0u) << "peak " << peak << ": " << difference.description();
        }
    }
    graph->setCurveFollowingEnabled(false);
}

} // namespace
} // namespace eqtest
