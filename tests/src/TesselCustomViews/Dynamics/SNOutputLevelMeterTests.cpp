/*
 * Checks the geometry and drawing of a level meter that maps values to points along a bar. Tests
 * start from a fresh meter on its default decibel scale, and limiterSetUp changes one in place to
 * a linear horizontal scale. The same value-to-location mapping underlies the bar's end, the strip
 * redrawn for a new level and the axis labels, so the expected numbers recur: on the default
 * 141-point bar, tick i lies at 1 + 23.5 × i. Most checks read rectangles directly; just the
 * redraw and drawing tests put the meter in a window.
 */
#include "src/TesselCustomViews/Dynamics/SNOutputLevelMeter.h"

#include "platform/base/UXMake.h"
#include "tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// A vertical meter 141 points high: the bar is 15 × 141, one dB-scale grid division 23.5 points.
UXRef<SNOutputLevelMeter> verticalMeter()
{
    // Of the 60 points of width, 45 go to the labels, which leaves the 15-point bar. The 5 default
    // grid lines make 6 divisions, so each is 141 / 6 = 23.5 points.
    return UX::makeWithFrame<SNOutputLevelMeter>(UXMakeRect(0, 0, 60, 141));
}

// The peak limiter's set-up: horizontal, linear 0…20 with 3 grid lines, labels below the bar.
void limiterSetUp(SNOutputLevelMeter* meter)
{
    meter->axisSettings()->setMinValue(0);
    meter->axisSettings()->setMaxValue(20);
    // A log base of 0 selects the linear scale, where 6 on a 200-point bar is 6 / 20 × 200 = 60
    // points from the start.
    meter->axisSettings()->setLogBase(0);
    meter->axisSettings()->setGridLineCount(3);
    meter->setRightMargin(0);
    meter->setLeftMargin(0);
    meter->setBottomMargin(24);
    meter->setHorizontal(true);
}

// Failures are reported at these lines, not at the caller's, and they don't end the test, so one
// wrong rectangle can list up to four mismatches.
void expectRect(UXRect r, double x, double y, double w, double h)
{
    EXPECT_DOUBLE_EQ(r.origin.x, x);
    EXPECT_DOUBLE_EQ(r.origin.y, y);
    EXPECT_DOUBLE_EQ(r.size.width, w);
    EXPECT_DOUBLE_EQ(r.size.height, h);
}

} // namespace

TEST(OutputLevelMeter, DefaultsGiveAVerticalDecibelBarBesideA45PointLabelStrip)
{
    UXRef<SNOutputLevelMeter> meter = verticalMeter();
    EXPECT_FALSE(meter->horizontal());
    expectRect(meter->graphFrame(), 0, 0, 15, 141);
    AxisSettings* axis = meter->axisSettings();
    EXPECT_EQ(axis->gridLineCount(), 5);
    EXPECT_FLOAT_EQ(axis->minValue(), -80);
    EXPECT_FLOAT_EQ(axis->maxValue(), 20);
    ASSERT_TRUE(axis->unitsLabelString());
    EXPECT_EQ(axis->unitsLabelString()->UTF8String(), "dB");

    // Margins and resizes recompute the bar area.
    meter->setTopMargin(10);
    // 100 − 45 = 55 points of width, and 200 − 10 = 190 of height.
    meter->setFrameSize(UXMakeSize(100, 200));
    expectRect(meter->graphFrame(), 0, 0, 55, 190);
}

TEST(OutputLevelMeter, TheDecibelScaleDoublesPerGridIndexAroundZeroAndNeverFalls)
{
    UXRef<SNOutputLevelMeter> meter = verticalMeter();
    struct Case {
        double value, location;
    };
    // Tick i stands for 5 × 2^|i − 4|, negative below i = 4, except that tick 4 itself is 0. So
    // −40 is tick 1, at 1 + 23.5 = 24.5. The powers already reach ±5 at index 4, which is why −5,
    // 0 and 5 share location 95.
    for (const Case& c : {Case{-80, 1}, Case{-40, 24.5}, Case{-20, 48}, Case{-10, 71.5}, Case{-5, 95}, Case{0, 95},
                          Case{5, 95}, Case{10, 118.5}, Case{20, 142}})
        EXPECT_DOUBLE_EQ(meter->locationForValue(c.value), c.location) << c.value;
    // The sweep runs past both axis ends and through the flat stretch around zero, so equal
    // neighbours must pass and only a fall fails.
    double previous = meter->locationForValue(-100);
    for (double v = -99; v <= 40; v += 0.5) {
        const double p = meter->locationForValue(v);
        EXPECT_GE(p, previous) << v;
        previous = p;
    }

    const std::vector<double> values = {-80, -40, -20, -10, 0, 10, 20};
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_DOUBLE_EQ(meter->valueAtGridIndex(double(i)), values[i]) << i;
    // Between ticks the index is an exponent: 5 × 2^(4.2 − 4) is about 5.74.
    EXPECT_DOUBLE_EQ(meter->valueAtGridIndex(4.2), 5 * std::pow(2.0, 0.2));
    EXPECT_DOUBLE_EQ(meter->valueAtGridIndex(7), 20) << "beyond the far end: the maximum";
    EXPECT_EQ(meter->stringForValue(-12)->UTF8String(), "-");

    // A grid-line count below zero reads as one division on either scale, never as infinity.
    meter->axisSettings()->setGridLineCount(-1);
    // Zero keeps index 4, but the one division now spans all 141 points, so the location is 565,
    // far outside the bar.
    EXPECT_DOUBLE_EQ(meter->locationForValue(0), 1 + 141 * 4);
    meter->axisSettings()->setLogBase(0);
    EXPECT_DOUBLE_EQ(meter->valueAtGridIndex(0), -80);
    EXPECT_TRUE(meter->axisLabelLayout().empty());
}

TEST(OutputLevelMeter, TheBarStopsOnePointInsideTheFrameAndFillsNothingBelowItsStart)
{
    UXRef<SNOutputLevelMeter> meter = verticalMeter();
    meter->setLevel(-10);
    // The bar starts 1 point in and is as long as the level's location, 71.5. At the far end it is
    // capped at 141 − 2 = 139.
    expectRect(meter->levelRect(), 1, 1, 13, 71.5);
    meter->setLevel(40); // above the axis maximum
    expectRect(meter->levelRect(), 1, 1, 13, 139);

    limiterSetUp(meter);
    meter->setFrameSize(UXMakeSize(200, 40));
    expectRect(meter->graphFrame(), 0, 24, 200, 16);
    meter->setLevel(6);
    expectRect(meter->levelRect(), 1, 25, 61, 14);
    meter->setLevel(25);
    expectRect(meter->levelRect(), 1, 25, 198, 14);
    meter->setLevel(-5);
    // On the linear scale −5 maps to 1 − 50 = −49, and the width is held at 0 instead of going
    // negative.
    EXPECT_DOUBLE_EQ(meter->levelRect().size.width, 0);
}

TEST(OutputLevelMeter, ANewLevelRedrawsOnlyTheStripBetweenTheOldAndNewEnds)
{
    UITestDriver driver;
    UXRef<UXWindow> window = driver.makeWindow(UXMakeRect(0, 0, 60, 141), UXWindowStyleMaskBorderless);
    UXRef<SNOutputLevelMeter> meter = verticalMeter();
    window->contentView()->addSubview(meter);
    driver.advance(0);

    driver.startRecordingInvalidations();
    meter->setLevel(-10);
    meter->setLevel(-10); // the same level still redraws its 2-point strip
    std::vector<UXRect> rects = driver.invalidationsOf(meter);
    ASSERT_EQ(rects.size(), 2u);
    // The strip reaches 1 point past both ends: from 71.5 − 1 = 70.5 to 95 + 1 = 96, where 95 is
    // the location of the starting level.
    expectRect(rects[0], 0, 70.5, 15, 25.5);
    expectRect(rects[1], 0, 70.5, 15, 2);
    EXPECT_DOUBLE_EQ(meter->oldLevel(), -10);

    driver.clearInvalidations();
    limiterSetUp(meter);
    // Drops whatever the set-up itself marked, so that the next list holds just the level change.
    driver.clearInvalidations();
    meter->setLevel(6); // from -10 on a 60-point 0…20 bar: the strip from -30 to 20, within the view
    rects = driver.invalidationsOf(meter);
    ASSERT_EQ(rects.size(), 1u);
    expectRect(rects[0], 0, 24, 20, 117);
}

TEST(OutputLevelMeter, TheLimiterSetUpPutsFiveLabelsInTheBottom12PointsFromTickToTick)
{
    UXRef<SNOutputLevelMeter> meter = UX::makeWithFrame<SNOutputLevelMeter>(UXMakeRect(0, 0, 200, 40));
    limiterSetUp(meter);
    std::vector<SNOutputLevelMeter::Label> labels = meter->axisLabelLayout();
    ASSERT_EQ(labels.size(), 5u);
    const std::vector<std::string> texts = {"0 dB", "5 ", "10 ", "15 ", "20 dB"};
    const std::vector<double> xs = {1, 41, 91, 141, 181};
    // Stops before the last label, whose width depends on the font and is checked separately.
    // Inner boxes are centred on their ticks: 5 lies at 51, so its box starts at 41.
    for (size_t i = 0; i + 1 < labels.size(); ++i) {
        EXPECT_EQ(labels[i].text->UTF8String(), texts[i]);
        expectRect(labels[i].box, xs[i], 0, 20, 12);
    }
    // "20 dB" is wider than 20 points: its box grows to the left so the text never wraps.
    EXPECT_EQ(labels.back().text->UTF8String(), texts.back());
    const double lastWidth = std::ceil(labels.back().text->size().width);
    // Makes sure the growth is really exercised; at 20 points or less the next check would prove
    // nothing about it.
    ASSERT_GT(lastWidth, 20);
    expectRect(labels.back().box, 200 - lastWidth, 0, lastWidth, 12);
    // The first starts at its tick, the last ends at it, or at the view's edge where the tick
    // lies 1 point beyond it (margins 0).
    EXPECT_DOUBLE_EQ(labels.front().box.origin.x, meter->locationForValue(0));
    EXPECT_DOUBLE_EQ(meter->locationForValue(20), 201);
    EXPECT_DOUBLE_EQ(labels.back().box.origin.x + labels.back().box.size.width, 200);

    // Vertical labels sit right of the bracket, nudged to centre on their tick.
    UXRef<SNOutputLevelMeter> vertical = verticalMeter();
    labels = vertical->axisLabelLayout();
    ASSERT_EQ(labels.size(), 7u);
    EXPECT_EQ(labels[0].text->UTF8String(), "-80 dB");
    EXPECT_EQ(labels[3].text->UTF8String(), "-10 ");
    // The offset from tick to box varies along the axis: 2 points down at the first tick (1 to
    // −1), 5 at the fourth (71.5 to 66.5) and 10 at the last (142 to 132).
    expectRect(labels[0].box, 29, -1, 31, 12);
    expectRect(labels[3].box, 29, 66.5, 31, 12);
    expectRect(labels[6].box, 29, 132, 31, 12);
}

TEST(OutputLevelMeter, TheBarIsDrawnInItsColourOverTheFill)
{
    UITestDriver driver;
    UXRef<UXWindow> window = driver.makeWindow(UXMakeRect(0, 0, 60, 141), UXWindowStyleMaskBorderless);
    UXRef<SNOutputLevelMeter> meter = verticalMeter();
    window->contentView()->addSubview(meter);
    meter->setLevel(-10);
    driver.advance(0);
    UXRef<UXGraphicsContext> image = driver.snapshot(window);
    // Level −10 fills up to 72.5, so 60.2 is inside the bar and 106.2 above it. Both points lie
    // well between ticks, away from the grid positions.
    const UITestDriver::RGBA inBar = UITestDriver::pixel(image, window, UXMakePoint(7.5, 60.2));
    const UITestDriver::RGBA aboveBar = UITestDriver::pixel(image, window, UXMakePoint(7.5, 106.2));
    EXPECT_GT(inBar.b, 0.45);
    EXPECT_LT(inBar.r, 0.15);
    EXPECT_LT(aboveBar.b, 0.25);
    EXPECT_LT(aboveBar.g, 0.2);

    meter->setLevel(20);
    driver.advance(0);
    EXPECT_GT(driver.pixelAt(window, UXMakePoint(7.5, 106.2)).b, 0.45) << "the strip was redrawn";
}
