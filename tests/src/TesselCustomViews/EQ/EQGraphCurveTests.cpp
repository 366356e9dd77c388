/*
 * Follows a response curve from the frequencies the graph asks for to the pixels it draws. The
 * graph fills a buffer with frequencies, the fixture's unit answers with magnitudes, and the graph
 * turns these into a closed path and marks what needs redrawing. Tests shape the answer through
 * the unit's flat, peak and overrides and then call refreshCurve; until that call the graph still
 * shows the earlier curve. In the 400 px graph 20 Hz is at x 35 with 40 px per octave, and 0 dB at
 * y 115 with 5 px per dB, y growing upwards.
 */
#include "tests/src/TesselCustomViews/EQ/EQGraphFixture.h"

#include "platform/graphics/UXColor.h"
#include "tests/support/PixelDifference.h"

#include <functional>
#include <limits>

using namespace eqtest;

namespace {

// Collects the first point of each path element, which for moves and lines is the point they lead
// to. The array has room for three because a curve element returns that many. The closing element
// is skipped, as it adds no point of its own.
std::vector<UXPoint> pathPoints(const UXBezierPath* path)
{
    std::vector<UXPoint> points;
    for (int i = 0; i < path->elementCount(); ++i) {
        UXPoint p[3];
        if (path->elementAtIndex(i, p) != UXClosePathBezierPathElement)
            points.push_back(p[0]);
    }
    return points;
}

// Fills both fields of the buffer beforehand, so an entry the graph has not written can be
// recognised.
constexpr double kSentinel = 7777;

} // namespace

TEST_F(EQGraphTest, FrequencyListSamplesEveryThreePixelsAndEndsWithTheTerminator)
{
    std::vector<SoundNodeFrequencyResponseBin> bins(kSNFrequencyResponseBinCount, {kSentinel, kSentinel});
    EXPECT_EQ(graph->prepareDataForDrawing(bins.data()), bins.data());

    // 400 px: ceil(400 / 3) + 2 = 136 frequencies, at 3 px steps from the left edge.
    EXPECT_EQ(bins[0].mFrequency, 20.0);
    // Three pixels are 3/40 of an octave: bin 40 lies 120 px in, three octaves up, at 160 Hz. Bin
    // 133, at 399 px, is the last one inside the graph.
    for (int i = 1; i <= 133; ++i) {
        double expected = 20 * std::pow(2.0, 3.0 * i / 40);
        EXPECT_NEAR(bins[i].mFrequency / expected, 1.0, 1e-5) << "bin " << i;
    }
    // Samples beyond the right edge ask for the axis' maximum.
    EXPECT_EQ(bins[134].mFrequency, 20480.0);
    EXPECT_EQ(bins[135].mFrequency, 20480.0);
    // A frequency of -1 ends the list. It directly follows the 136 samples, and the unit's count
    // below shows that it stops there.
    EXPECT_EQ(bins[136].mFrequency, -1.0);
    EXPECT_EQ(bins[137].mFrequency, kSentinel) << "nothing after the terminator is written";
    EXPECT_EQ(bins[0].mMagnitude, kSentinel) << "magnitudes are the unit's";

    // The unit answers exactly the listed frequencies.
    editor->refreshCurve();
    EXPECT_EQ(editor->unit->lastCount, 136u);
    EXPECT_EQ(graph->prepareDataForDrawing(nullptr), nullptr);
}

TEST_F(EQGraphTest, FrequencyListCountsAndStepsByGraphWidth)
{
    struct Case {
        double width;
        uint32_t count;
        double step;
    };
    // The count is ceil(width / 3) + 2 while that fits: 3066 px gives 1022 + 2 = 1024. One pixel
    // more would need 1025, so the step grows to 4 px and the count stays at 1024. At 5000 px a 4
    // px step would still need 1252, so it becomes 5. A width of 0 keeps the two extra samples.
    for (Case c : {Case{300, 102, 3}, Case{0, 2, 3}, Case{3066, 1024, 3}, Case{3067, 1024, 4}, Case{5000, 1024, 5}}) {
        SCOPED_TRACE(c.width);
        // The margins take 52 px of the view's width, as in the 452 px view with its 400 px graph.
        graph->setFrameSize(UXMakeSize(c.width + 52, 218));
        ASSERT_EQ(graph->graphFrame().size.width, c.width);
        std::vector<SoundNodeFrequencyResponseBin> bins(kSNFrequencyResponseBinCount, {kSentinel, 0});
        graph->prepareDataForDrawing(bins.data());
        double x0 = graph->graphFrame().origin.x;
        for (uint32_t i = 0; i < c.count; ++i) {
            double x = x0 + i * c.step;
            // A sample exactly on the right edge is still converted from its location; only one
            // beyond it is replaced by the axis maximum. At width 0 the first sample lies on that
            // edge and the second beyond it.
            double expected = x > x0 + c.width ? 20480.0 : graph->valueForXLocation(x);
            ASSERT_EQ(bins[i].mFrequency, expected) << "bin " << i;
            ASSERT_GT(bins[i].mFrequency, 0);
        }
        // A list that fills the buffer leaves no entry for the terminator, so this applies to
        // shorter lists.
        if (c.count < kSNFrequencyResponseBinCount) {
            EXPECT_EQ(bins[c.count].mFrequency, -1.0);
            EXPECT_EQ(bins[c.count + 1].mFrequency, kSentinel);
        }
        OrvaneEQGraphView::Sampling sampling = OrvaneEQGraphView::samplingForWidth(c.width);
        EXPECT_EQ(sampling.count, c.count);
        EXPECT_EQ(sampling.step, c.step);
    }

    // At 3067 px the curve is walked at the same 4 px steps: a response that changes at every
    // sample puts a path point at every step.
    graph->setFrameSize(UXMakeSize(3067 + 52, 218));
    // Alternating between -6 and 6 dB keeps neighbouring samples from lying on one line, which
    // would let the path leave points out.
    for (uint32_t i = 0; i < kSNFrequencyResponseBinCount; ++i)
        editor->unit->overrides[i] = i % 2 ? 6.0 : -6.0;
    editor->refreshCurve();
    std::vector<UXPoint> points = pathPoints(graph->curvePath());
    // 3067 px at 4 px steps gives about 767 samples; steps of 5 px would give about 614 and fail.
    ASSERT_GT(points.size(), 700u);
    double x0 = graph->graphFrame().origin.x;
    for (size_t i = 1; i + 1 < points.size(); ++i)
        EXPECT_EQ(std::fmod(points[i].x - x0, 4.0), 0.0) << "point " << i;
}

TEST_F(EQGraphTest, CurveFillsTheAreaUnderAKnownResponse)
{
    EXPECT_EQ(graph->curvePath(), nullptr);
    EXPECT_FALSE(isCurveFill(at(128, 110))) << "no curve before the first plot";

    // Flat at 0 dB (y = 115), a 12 dB box (y = 175) from 1000 Hz (x 260.8) to 2000 Hz (x 300.8).
    editor->refreshCurve();
    ASSERT_NE(graph->curvePath(), nullptr);
    struct Probe {
        double x, y;
        bool filled;
    };
    // The fill reaches from the bottom up to the curve, so each probe pair sits about 5 px below
    // and above the expected edge: 110 and 120 around 0 dB, 170 and 180 around 12 dB. The probes
    // at x 250 and 320 check that the box has not spread sideways.
    for (Probe p : {Probe{128, 20, true}, Probe{128, 110, true}, Probe{128, 120, false}, Probe{128, 200, false},
                    Probe{281, 110, true}, Probe{281, 170, true}, Probe{281, 180, false}, Probe{250, 170, false},
                    Probe{320, 170, false}, Probe{320, 110, true}, Probe{420, 110, true}, Probe{420, 120, false}}) {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
        EXPECT_EQ(isCurveFill(at(p.x, p.y)), p.filled);
    }
    // The gradient runs from opaque at the top to faint at the bottom.
    UITestDriver::RGBA high = at(281, 170), low = at(281, 20);
    EXPECT_GT(high.b, low.b + 0.2);

    // A new value for the box redraws the curve from the new magnitudes.
    editor->unit->peak = -12; // y = 55
    editor->refreshCurve();
    EXPECT_FALSE(isCurveFill(at(281, 110)));
    EXPECT_TRUE(isCurveFill(at(281, 50)));
    EXPECT_FALSE(isCurveFill(at(281, 60)));
}

TEST_F(EQGraphTest, FlatResponseIsOneSegmentClosedAlongTheBottom)
{
    editor->unit->peak = 6;
    // The box and the rest get the same level, since any difference would add corners to the path.
    editor->unit->flat = 6; // y = 145
    editor->refreshCurve();
    // Samples on a straight line are merged: 136 equal magnitudes leave the two ends of the line
    // and the two corners at the bottom edge, y 15.
    std::vector<UXPoint> points = pathPoints(graph->curvePath());
    std::vector<UXPoint> expected = {UXMakePoint(35, 15), UXMakePoint(35, 145), UXMakePoint(435, 145),
                                     UXMakePoint(435, 15)};
    ASSERT_EQ(points.size(), expected.size());
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_NEAR(points[i].x, expected[i].x, 1e-4) << i;
        EXPECT_NEAR(points[i].y, expected[i].y, 1e-4) << i;
    }
    EXPECT_EQ(graph->curvePath()->elementAtIndex(graph->curvePath()->elementCount() - 1),
              UXClosePathBezierPathElement);
}

TEST_F(EQGraphTest, MagnitudesOutsideTheRangeOrNotNumbersClampOrLeaveAGap)
{
    // Bins 10..19 (x 65..92): 100 dB; 30..39 (x 125..152): -100 dB; 50..59 (x 185..212): NaN;
    // 70..79 (x 245..272): +inf.
    PeakUnit* unit = editor->unit;
    for (uint32_t i = 10; i < 20; ++i)
        unit->overrides[i] = 100;
    for (uint32_t i = 30; i < 40; ++i)
        unit->overrides[i] = -100;
    for (uint32_t i = 50; i < 60; ++i)
        unit->overrides[i] = std::numeric_limits<double>::quiet_NaN();
    for (uint32_t i = 70; i < 80; ++i)
        unit->overrides[i] = std::numeric_limits<double>::infinity();
    editor->refreshCurve();

    UXRect bounds = graph->curvePath()->bounds();
    // A single NaN or infinite coordinate in the path would spread into its bounds.
    EXPECT_TRUE(std::isfinite(bounds.origin.x) && std::isfinite(bounds.size.height));
    // The top edge is 20 dB, at 115 + 20 × 5 = 215.
    EXPECT_DOUBLE_EQ(UXMaxY(bounds), 215) << "clamped to the top edge";
    EXPECT_DOUBLE_EQ(bounds.origin.y, 15);
    EXPECT_TRUE(isCurveFill(at(80, 212))) << "100 dB at the top edge";
    // Clamped to y 15, the curve has no height here, so even a probe 5 px above the bottom is
    // empty.
    EXPECT_FALSE(isCurveFill(at(140, 20))) << "-100 dB at the bottom edge";
    EXPECT_FALSE(isCurveFill(at(200, 20))) << "NaN draws as a gap";
    EXPECT_TRUE(isCurveFill(at(260, 212))) << "infinity at the top edge";
    EXPECT_TRUE(isCurveFill(at(110, 110))) << "the curve goes on after the gap";

    // The next curve draws normally.
    unit->overrides.clear();
    editor->refreshCurve();
    EXPECT_TRUE(isCurveFill(at(200, 110)));
    EXPECT_FALSE(isCurveFill(at(80, 212)));
}

TEST_F(EQGraphTest, ActiveRangeOnlyStopsTheCurveAtTheMaximumAllowed)
{
    graph->xAxisSettings()->setMaxAllowedValue(1280); // x = 35 + 6 × 40 = 275
    graph->setPlotActiveRangeOnly(true);
    // With the box at the level of the rest, both probes lie just below a flat line and differ
    // only in which side of x 275 they are on.
    editor->unit->peak = 0;
    editor->refreshCurve();
    EXPECT_DOUBLE_EQ(UXMaxX(graph->curvePath()->bounds()), 275);
    EXPECT_TRUE(isCurveFill(at(270, 110)));
    EXPECT_FALSE(isCurveFill(at(280, 110)));

    graph->setPlotActiveRangeOnly(false);
    editor->refreshCurve();
    EXPECT_DOUBLE_EQ(UXMaxX(graph->curvePath()->bounds()), 435);
}

TEST_F(EQGraphTest, UninitializedUnitKeepsTheLastCurve)
{
    editor->refreshCurve();
    // Holding the old path keeps its memory in use, so a new path could not get the same address
    // and pass the comparison by chance.
    UXRef<UXBezierPath> before = graph->curvePath();
    editor->unit->setInitialized(false);
    editor->unit->peak = -12;
    editor->refreshCurve();
    EXPECT_EQ(graph->curvePath(), before.get());
    // The unit now has its box at -12 dB, yet the fill still reaches the 12 dB box drawn before.
    EXPECT_TRUE(isCurveFill(at(281, 170)));
}

TEST_F(EQGraphTest, ResizePostsTheSizeNotificationAndReplacesTheControls)
{
    FilterControl* control = graph->addPointControlForX(kFreq, kGain);
    editor->notices.clear();
    // The editor re-samples on the size notification; here it samples at the new width.
    size_t sizeChanges = 0;
    UXNotificationCenter::defaultCenter()->addObserver(editor, EQV_GraphSizeChangedNotification(), graph,
                                                       [&](UXNotification*) { ++sizeChanges; });
    graph->setFrameSize(UXMakeSize(852, 218)); // graph frame 800 px wide: 80 px per octave
    EXPECT_GE(sizeChanges, 1u);
    // log2(50) is 5.644 octaves, so the knob belongs at 35 + 5.644 × 80 = 486.5. Its size stays at
    // 6 px; the wider graph moves a control without scaling it.
    EXPECT_NEAR(control->knobLocation().x, 35 + std::log2(1000.0 / 20) * 80, 1e-3);
    EXPECT_DOUBLE_EQ(control->controlBounds().size.width, 6);
    // The block writes to a local variable by reference, so it has to be removed before the test
    // returns.
    UXNotificationCenter::defaultCenter()->removeObserver(editor, EQV_GraphSizeChangedNotification(), graph);
}

namespace {

// The graph as the editors draw it: translucent fill, grid lines and labels on both axes.
void useEditorLook(OrvaneEQGraphView* graph)
{
    // With a translucent fill, painting over old pixels that were not cleared first gives a
    // different colour, so a faulty partial redraw shows in the comparison.
    graph->setGraphFillColor(UXColor::colorWithDeviceRed(0.07, 0.07, 0.11, 0.95));
    for (AxisSettings* axis : {graph->xAxisSettings(), graph->yAxisSettings()}) {
        axis->setMajorLineColor(UXColor::colorWithDeviceWhite(0.98, 0.2));
        axis->setSuppressLabels(false);
    }
    graph->xAxisSettings()->setMinorLineColor(UXColor::colorWithDeviceWhite(0.98, 0.05));
    graph->yAxisSettings()->setCenterLineColor(UXColor::colorWithDeviceWhite(1.0, 0.5));
}

} // namespace

// A new curve marks only the part of the graph it changed; whatever it changes, the window's
// pixels after the partial redraw are those of a full redraw, at both scales.
TEST_F(EQGraphTest, ANewCurveRedrawsWhatItChangedAndLeavesAFullRedrawsPixels)
{
    useEditorLook(graph);
    graph->addPointControlForX(kFreq, kGain);
    PeakUnit* unit = editor->unit.get();
    const UXRect frame = graph->graphFrame();
    // Bins (3 px apart from x 35) and what each step does to the response.
    auto drift = [&](uint32_t from, uint32_t to, double start, double perBin) {
        for (uint32_t i = from; i < to; ++i)
            unit->overrides[i] = start + perBin * (i - from);
    };
    struct Step {
        const char* what;
        std::function<void()> change;
        // An upper limit and not the expected area. A share of 0 demands that nothing is marked,
        // while 1 leaves just the pixel comparison to judge the step.
        double maxShare; // of the graph frame's area marked
    };
    // The steps build on each other: an override stays until the step that clears them, so the NaN
    // at bin 40 is still there while the drift's middle moves. Reordering them changes what each
    // one tests.
    const std::vector<Step> steps = {
        {"the box lower", [&] { unit->peak = 6; }, 0.35},
        {"the same response again", [] {}, 0},
        {"the box above the top", [&] { unit->peak = 30; }, 1},
        {"one bin not a number", [&] { unit->overrides[40] = std::nan(""); }, 1},
        {"a slow drift, drawn as one line", [&] { drift(10, 40, -10, 0.03); }, 1},
        {"the drift's middle moved", [&] { unit->overrides[25] = -12; }, 0.25},
        {"the first bin", [&] { unit->overrides[0] = 8; }, 1},
        {"the last bins", [&] { unit->overrides[133] = unit->overrides[134] = 15; }, 1},
        {"everything below the bottom", [&] { unit->flat = -30; unit->peak = -30; unit->overrides.clear(); }, 1},
        {"back to flat with a box", [&] { unit->flat = 0; unit->peak = 12; }, 1},
    };
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE("scale " + std::to_string(int(scale)));
        window->setBackingScaleFactor(scale);
        // Both scales start from the same response, fully drawn before recording begins, so the
        // first step is compared with a known picture.
        unit->flat = 0;
        unit->peak = 12;
        unit->overrides.clear();
        editor->refreshCurve();
        window->display();
        driver.startRecordingInvalidations();
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            driver.clearInvalidations();
            step.change();
            editor->refreshCurve();
            // Joins the marks into one bounding rectangle. That is never smaller than the marks it
            // encloses, so widely scattered small marks count against the limit too.
            UXRect marked = UXZeroRect;
            for (const UXRect& r : driver.invalidationsOf(graph))
                marked = UXIsEmptyRect(marked) ? r : UXUnionRect(marked, r);
            EXPECT_LE(marked.size.width * marked.size.height,
                      step.maxShare * frame.size.width * frame.size.height + 1e-9)
                << "marked " << marked.origin.x << " " << marked.origin.y << " " << marked.size.width << " "
                << marked.size.height;
            // Draws just what was marked, and has to come before the comparison, which judges the
            // window's pixels as this partial redraw left them.
            window->displayIfNeeded();
            const PixelDifference difference = PixelDifference::ofRedraws(window);
            EXPECT_EQ(difference.count, 0u) << difference.description();
        }
        // Bumps of any height and width anywhere, over a wavy response (a fixed sequence).
        uint32_t seed = 12345;
        // Unsigned arithmetic wraps by definition, so every run gets the same numbers. The shift
        // drops the low bits, which repeat quickly in this kind of generator.
        auto next = [&](uint32_t range) {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 16) % range;
        };
        for (int i = 0; i < 30; ++i) {
            const uint32_t at = next(136), wide = 1 + next(12);
            // Gives -25 to 24.9 dB, so some bumps go past the ±20 dB range and are clamped.
            const double height = double(next(500)) / 10 - 25;
            // Every bin is rewritten, so bumps do not pile up. A bump is half a sine wave sampled
            // at bin centres: one bin wide, it takes sin(π / 2) = 1 and reaches its full height.
            // One that starts near bin 135 is cut off at the end.
            for (uint32_t bin = 0; bin < 136; ++bin)
                unit->overrides[bin] = 4 * std::sin(bin / 7.0) +
                                       (bin >= at && bin < at + wide ? height * std::sin(M_PI * (bin - at + 0.5) / wide) : 0);
            editor->refreshCurve();
            window->displayIfNeeded();
            const PixelDifference difference = PixelDifference::ofRedraws(window);
            EXPECT_EQ(difference.count, 0u) << "bump " << i << ": " << difference.description();
        }
    }
}

// Whatever else the fill depends on makes a new curve mark the whole graph frame: a curve the
// graph has not drawn yet, and a fill rectangle cut to the active width since the last drawing.
TEST_F(EQGraphTest, ANewCurveRedrawsTheWholeFrameWhenTheShownFillIsNotItsOwn)
{
    useEditorLook(graph);
    editor->refreshCurve();
    // Brings the shown fill up to date, so the next curves are compared with what is really on
    // screen.
    window->display();
    driver.startRecordingInvalidations();
    editor->unit->peak = 6;
    editor->refreshCurve();
    // The second curve arrives before the first has been drawn, so the screen still shows the 12
    // dB box. The marks of both are needed for the redraw to remove it.
    editor->unit->peak = 0;
    editor->refreshCurve();
    std::vector<UXRect> rects = driver.invalidationsOf(graph);
    ASSERT_EQ(rects.size(), 2u) << "both curves are marked, each where it changed";
    window->displayIfNeeded();
    EXPECT_EQ(PixelDifference::ofRedraws(window).count, 0u) << "the changes since the last drawing add up";

    driver.clearInvalidations();
    graph->xAxisSettings()->setMaxAllowedValue(5000);
    graph->xAxisSettings()->setClipDisplayToMaxAllowed(true);
    // Takes over the clipped width, so the fill rectangle no longer matches the one last drawn
    // even where the curve is unchanged.
    graph->updateGraphFrame();
    driver.clearInvalidations(); // only the new curve marks from here on
    editor->unit->peak = 3;
    editor->refreshCurve();
    rects = driver.invalidationsOf(graph);
    ASSERT_FALSE(rects.empty());
    // The small change from 0 to 3 dB in the box would otherwise mark a small part, so a mark
    // covering the whole frame must come from the changed rectangle.
    EXPECT_TRUE(UXContainsRect(rects.back(), graph->graphFrame())) << "the fill rectangle changed";
}
