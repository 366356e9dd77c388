/*
 * Tests the graph that expands below E and compresses above T, from the bare curve function up to
 * mouse input and drawn pixels. A drag or a typed value asks the owner for a new setting, and the
 * owner's echo hands the stored value back to the view. Tests that only need a certain state write
 * the owner and the view directly, which leaves the log of sets untouched. Expected positions
 * follow from the fixture's scale of one point per dB. The last test stands apart from the fixture
 * and checks that both graph classes can be made by their registered names.
 */
#include "tests/src/TesselCustomViews/Dynamics/CompressionGraphFixture.h"

#include "platform/base/UXNumber.h"
#include "src/framework/CustomToolTipView.h"
#include "src/framework/OrvaneSN_ToolTipWindow.h"
#include "src/framework/ToolTipNotifications.h"
#include "src/framework/ToolTipParameterStrip.h"

#include <cmath>

namespace dyntest {
namespace {

// Window x of an input level: −120 dB falls on the left margin at 40 and 0 dB at 160. locY does
// the same for output, with −120 dB on the bottom margin at 12.
double locX(float v)
{
    return 160 + v;
}
double locY(float v)
{
    return 132 + v;
}

// The cases sit on both knees as well as between and beyond them, which pins the places where two
// pieces meet. At −80 the curve gives −60 − 20 × 2 = −100; at 0 it must equal the plain
// compression curve.
TEST(CompressionExpansionCurve, ExpandsBelowEAndCompressesAboveT)
{
    struct Case {
        float x, expected;
    } cases[] = {
        {-80, -60 + (-20) * 2.0f}, // below E: R dB of output per dB of input
        {-60, -60},                // at E
        {-40, -40},                // the 1:1 stretch
        {-20, -20},                // at T
        {0, compressionCurve(0, -20, 10)},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(compressionExpansionCurve(c.x, -20, 10, -60, 2), c.expected) << c.x;
}

class ExpansionViewTest : public CompressionGraphTest {
protected:
    void SetUp() override
    {
        CompressionGraphTest::SetUp();
        // The base SetUp has already put in a plain compression graph; installing again detaches
        // it and gives this one the same axes and margins.
        installGraph(UX::makeWithFrame<SNCompressionExpansionView>(UXMakeRect(0, 0, 217, 189)));
        view = dynamic_cast<SNCompressionExpansionView*>(graph.get());
        ASSERT_NE(view, nullptr);
    }
    // Acts as a report from the owner: both sides are written directly, so nothing is added to
    // owner->sets and the owner's clamp does not run.
    void setExpansionThreshold(float value)
    {
        owner->expThreshold = value;
        view->setExpansionThreshold(value);
    }
    // Not owned: it points at the fixture's graph, so installing another graph in a test would
    // leave it stale.
    SNCompressionExpansionView* view = nullptr;
};

TEST_F(ExpansionViewTest, PathsSplitAtTheTwoKneesAndTheStepNarrowsWithTheStretch)
{
    EXPECT_EQ(view->expansionPoint(), UXMakePoint(100, 72));
    // The line falls 2 dB per dB from E, so it covers the 60 dB down to −120 in 30 dB of input.
    // That ends at −90, which is x 70 on the bottom edge at y 12.
    EXPECT_EQ(view->expansionInterceptPoint(), UXMakePoint(70, 12));
    EXPECT_EQ(view->samplingStep(), 10);

    std::vector<UXPoint> expansion = pathPoints(view->expansionPath());
    ASSERT_GE(expansion.size(), 2u);
    EXPECT_EQ(expansion.front(), UXMakePoint(70, 12));
    EXPECT_EQ(expansion.back(), UXMakePoint(100, 72));
    for (UXPoint p : expansion)
        EXPECT_LE(p.x, 100);
    for (UXPoint p : pathPoints(view->compressionPath()))
        EXPECT_GE(p.x, 140);
    // The fill starts where the expansion line leaves the graph and crosses the 1:1 stretch in
    // one straight edge from the expansion point to the threshold point.
    std::vector<UXPoint> fill = pathPoints(view->fillPath());
    ASSERT_GE(fill.size(), 3u);
    EXPECT_EQ(fill.front(), UXMakePoint(70, 12));
    // The search stops at the first of two equal points, and both end checks must come before at +
    // 1 is read.
    auto at = std::find(fill.begin(), fill.end(), UXMakePoint(100, 72));
    ASSERT_NE(at, fill.end());
    ASSERT_NE(at + 1, fill.end());
    EXPECT_EQ(*(at + 1), UXMakePoint(100, 72)) << "the sample at the expansion point, then the corner";
    EXPECT_TRUE(std::find(fill.begin(), fill.end(), UXMakePoint(140, 112)) != fill.end());
    for (UXPoint p : fill)
        EXPECT_FALSE(p.x > 100 && p.x < 140) << p.x;

    struct Case {
        float e;
        double step;
    } cases[] = {{-35.5f, 7}, {-25, 2}, {-21, 2}, {-10, 2}, {-100, 10}};
    // The cases agree with half of T − E, rounded down and held between 2 and 10: −35.5 leaves
    // 15.5, half of that is 7.75, and the step is 7. At −10 E lies above T, the difference is
    // negative, and the step stays at 2.
    for (const Case& c : cases) {
        setExpansionThreshold(c.e);
        EXPECT_EQ(view->samplingStep(), c.step) << c.e;
    }
    // A ratio of 0 never reaches the bottom: the handle stays on the graph's left edge.
    owner->ratio = 0;
    // The ratio bypasses the owner's setter, which would raise 0 to 1. E is still −100 from the
    // last case, so the line runs flat at −100 and never meets −120; dividing by the ratio would
    // give no usable crossing.
    view->setExpansionRatio(0);
    EXPECT_EQ(view->expansionInterceptPoint(), UXMakePoint(40, 12));
}

TEST_F(ExpansionViewTest, CompressionHandlesWinAndOnlyOneBalloonShows)
{
    // An expansion point on top of the threshold point: the threshold point is taken.
    setExpansionThreshold(-21);
    // At E −21 the expansion point is at (139, 111), about 1.4 points from this click. That is
    // close enough to take it, as the press at (101, 71) below shows, so the choice here is a
    // matter of precedence.
    driver.click(window, UXMakePoint(140, 112));
    EXPECT_TRUE(view->compressionPointActive());
    EXPECT_FALSE(view->expansionPointActive());
    EXPECT_EQ(owner->notices, (std::vector<std::string>{"CompV_GraphViewBeginGestureNotification",
                                                        "CompV_GraphViewEndGestureNotification"}));
    ASSERT_NE(view->compressionToolTip(), nullptr);

    setExpansionThreshold(-60);
    owner->notices.clear();
    driver.mouseDown(window, UXMakePoint(101, 71));
    EXPECT_TRUE(view->expansionPointActive());
    EXPECT_FALSE(view->compressionPointActive());
    // Only the begin notice is there, because the button is still down.
    EXPECT_EQ(owner->notices, std::vector<std::string>{"EXPV_GraphViewBeginGestureNotification"});
    EXPECT_EQ(view->compressionToolTip(), nullptr);
    OrvaneSN_ToolTipWindow* balloon = view->expansionToolTip();
    ASSERT_NE(balloon, nullptr);
    EXPECT_EQ(balloonCount(), 1u);
    EXPECT_EQ(balloon->anchorSide(), 1);
    // The anchor lies 5 points to the right of the expansion point and is given in screen
    // coordinates.
    EXPECT_EQ(balloon->anchorPoint(), window->convertPointToScreen(UXMakePoint(105, 72)));
    ASSERT_NE(balloon->toolTipView()->stripForParameter(kExpThreshold), nullptr);
    ASSERT_NE(balloon->toolTipView()->stripForParameter(kRatio), nullptr);
    EXPECT_FLOAT_EQ(balloon->toolTipView()->stripForParameter(kExpThreshold)->value(), -60);
    EXPECT_FLOAT_EQ(balloon->toolTipView()->stripForParameter(kRatio)->value(), 2);
    // Taking this handle gives the x axis the owner's expansion range, −120 to 0, as its allowed
    // range; the fixture had set the upper end to 20.
    EXPECT_EQ(view->xAxisSettings()->minAllowedValue(), -120.0f);
    EXPECT_EQ(view->xAxisSettings()->maxAllowedValue(), 0.0f);
    EXPECT_TRUE(view->yAxisSettings()->showActiveArea());

    // Only the pointer's x counts: 110 is −50 dB, and the handle goes to y 132 − 50 = 82 on the
    // 1:1 line although the pointer is at 30. The one-point offset of the press is not carried
    // along.
    driver.dragTo(window, UXMakePoint(110, 30));
    EXPECT_EQ(owner->sets.back(), std::make_pair(uint32_t(kExpThreshold), -50.0f));
    EXPECT_EQ(view->expansionPoint(), UXMakePoint(110, 82));
    EXPECT_EQ(balloon->anchorPoint(), window->convertPointToScreen(UXMakePoint(115, 82)));
    view->display();
    driver.writePNG(window, "expansion-point-drag");
    // An x of 216 would be 56 dB, past the end of the axis. The owner logs requests before its own
    // clamp, so the 0 shows that the view had already limited the value.
    driver.dragTo(window, UXMakePoint(216, 30));
    EXPECT_EQ(owner->sets.back().second, 0.0f) << "clamped to the expansion threshold's range";
    driver.mouseUp(window, UXMakePoint(216, 30));
    EXPECT_EQ(owner->notices, (std::vector<std::string>{"EXPV_GraphViewBeginGestureNotification",
                                                        "EXPV_GraphViewEndGestureNotification"}));

    // Back to a compression handle: the expansion balloon closes.
    driver.click(window, UXMakePoint(140, 112));
    EXPECT_EQ(view->expansionToolTip(), nullptr);
    EXPECT_NE(view->compressionToolTip(), nullptr);
    EXPECT_EQ(balloonCount(), 1u);
    // A balloon left open by a click closes by itself, and 3.1 seconds is long enough for that.
    driver.advance(3.1);
    EXPECT_EQ(balloonCount(), 0u);
}

TEST_F(ExpansionViewTest, DraggingTheExpansionLineSetsTheRatioThroughTheBottomEdge)
{
    // The press lands one point above the spot where the line leaves the graph, well away from the
    // expansion point at (100, 72), so the line is taken.
    driver.mouseDown(window, UXMakePoint(70, 13));
    ASSERT_TRUE(view->expansionLineActive());
    EXPECT_FALSE(view->expansionPointActive());
    struct Step {
        double x;
        float ratio;
        const char* what;
    } steps[] = {
        {85, 4, "(−120 − E) / (−75 − E)"},
        {40, 1, "a ratio below the minimum"},
        {100, 50, "the pointer on E"},
        {130, 50, "right of E: the maximum"},
        {99.5, 50, "a ratio above the maximum"},
    };
    // The pointer's x is where the line should meet the bottom edge; y stays at 20 and plays no
    // part. An x of 85 is −75 dB, so the ratio is −60 / −15 = 4. An x of 99.5 gives −60 / −0.5 =
    // 120, held to 50. At 100 the divisor is 0 and at 130 the quotient is −2, yet both must end at
    // the maximum.
    for (const Step& step : steps) {
        driver.dragTo(window, UXMakePoint(step.x, 20));
        ASSERT_FALSE(owner->sets.empty());
        EXPECT_EQ(owner->sets.back(), std::make_pair(uint32_t(kRatio), step.ratio)) << step.what;
    }
    // E at the axis minimum: no line to follow, still a ratio in range.
    setExpansionThreshold(-120);
    // With E at −120 the numerator is 0: x 40 gives 0 / 0 and x 80 gives 0 / 40. The two
    // comparisons also catch a NaN, since both are false for it.
    for (double x : {40.0, 80.0}) {
        driver.dragTo(window, UXMakePoint(x, 20));
        float ratio = owner->sets.back().second;
        EXPECT_GE(ratio, 1.0f) << x;
        EXPECT_LE(ratio, 50.0f) << x;
    }
    driver.mouseUp(window, UXMakePoint(80, 20));
    // The whole drag is one gesture with one begin and one end, even though the threshold changed
    // in the middle of it.
    EXPECT_EQ(owner->notices, (std::vector<std::string>{"EXPV_GraphViewBeginGestureNotification",
                                                        "EXPV_GraphViewEndGestureNotification"}));
}

TEST_F(ExpansionViewTest, MarkersTakeTheExpansionFormLeftOfTheExpansionPoint)
{
    // Level on the expansion line: a red triangle along its slope, and the expansion wedge.
    float in = -80;
    // This gives −100, so the marker stands at (80, 32).
    float out = compressionExpansionCurve(in, -20, 10, -60, 2);
    view->setInputAmplitude(in, out);
    double angle = std::atan(2.0);
    // Steps 8 points away from the marker at a right angle to the line, down and to the right, to
    // about (87.2, 28.4).
    UXPoint inside = UXMakePoint(locX(in) + 8 * std::sin(angle), locY(out) - 8 * std::cos(angle));
    UITestDriver::RGBA triangle = at(inside.x, inside.y);
    EXPECT_GT(triangle.r, 0.8);
    EXPECT_LT(triangle.g, 0.2);
    // At x 80.5 the expansion line is at y 33 and the 1:1 line at 52.5, so this pixel lies between
    // them. It must not be red while the compression amount is 0, and must be red at 5.
    UXPoint inWedge = UXMakePoint(80.5, 42.5);
    EXPECT_FALSE(UIColorNear(at(inWedge.x, inWedge.y), 1, 0, 0, 1, 0.1));
    view->setCompressionAmount(5);
    EXPECT_TRUE(UIColorNear(at(inWedge.x, inWedge.y), 1, 0, 0, 1, 0.1));

    // Between the knees: no wedge, and the plain blue-green triangle.
    view->setInputAmplitude(-40, -40);
    EXPECT_FALSE(UIColorNear(at(inWedge.x, inWedge.y), 1, 0, 0, 1, 0.1));
    EXPECT_TRUE(UIColorNear(at(locX(-40) + 5.5, locY(-40) - 5.5), 0.0, 0.4, 0.57, 1, 0.05));
    // Above the threshold: the compression wedge of the base.
    view->setInputAmplitude(0, compressionCurve(0, -20, 10));
    // An x of 155.5 is −4.5 dB, where the 1:1 line is at y 127.5; the pixel sits 3 points below
    // it.
    EXPECT_TRUE(UIColorNear(at(155.5, 124.5), 1, 0, 0, 1, 0.1));
}

TEST_F(ExpansionViewTest, OwnerReportsMoveTheBalloonAndPlaceTheFirstLevel)
{
    driver.click(window, UXMakePoint(100, 72));
    OrvaneSN_ToolTipWindow* balloon = view->expansionToolTip();
    ASSERT_NE(balloon, nullptr);
    // Written directly so that the log of sets stays empty for the exact comparison further down.
    // The line now meets the bottom at −60 − 60 / 3 = −80, which is x 80.
    owner->ratio = 3;
    view->setExpansionRatio(3);
    EXPECT_EQ(view->expansionInterceptPoint(), UXMakePoint(80, 12));
    EXPECT_FLOAT_EQ(balloon->toolTipView()->stripForParameter(kRatio)->value(), 3);
    EXPECT_FLOAT_EQ(view->lastInputAmplitude(), -80) << "no level yet: the triangle sits at the intercept";

    // Typed values: the expansion IDs here, the others to the base, nothing without a number.
    UXNotificationCenter* center = UXNotificationCenter::defaultCenter();
    // Imitates a value typed into the balloon: the balloon is the sender, and the dictionary
    // carries the parameter ID and the number.
    auto post = [&](uint32_t id, float value) {
        UXRef<UXDictionary> info = UXDictionary::dictionaryWithEntries(
            {{UXStr(kTooltipParameterKey), UXNumber::numberWithUnsignedInt(id)},
             {UXStr(kTooltipValueKey), UXNumber::numberWithFloat(value)}});
        center->postNotificationName(EQV_TooltipTextValueChangedNotification(), balloon, info);
    };
    post(kRatio, 4);
    post(kExpThreshold, -70);
    post(kHeadroom, 12);
    post(kRatio, std::nanf(""));
    center->postNotificationName(EQV_TooltipTextValueChangedNotification(), balloon);
    // The whole list is compared, so it also shows that the opening click and the reported ratio
    // asked for no set, and that the NaN and the post without a dictionary were dropped.
    EXPECT_EQ(owner->sets, (std::vector<std::pair<uint32_t, float>>{{kRatio, 4}, {kExpThreshold, -70}, {kHeadroom, 12}}));
    EXPECT_EQ(view->expansionPoint(), UXMakePoint(90, 62));
    ASSERT_NE(view->toolTipTimer(), nullptr);
    // The balloon closes during this wait, so its pointer must not be used afterwards.
    driver.advance(3.1);
    EXPECT_EQ(view->expansionToolTip(), nullptr);
    EXPECT_EQ(balloonCount(), 0u);

    // The handle has followed E to −70, hence the new position.
    driver.click(window, UXMakePoint(90, 62));
    ASSERT_EQ(balloonCount(), 1u);
    // Cleanup closes the balloon and drops its timer at once, without the wait. TearDown calls it
    // again on the same graph, so it has to bear repeating.
    view->cleanup();
    EXPECT_EQ(balloonCount(), 0u);
    EXPECT_EQ(view->toolTipTimer(), nullptr);
}

} // namespace
} // namespace dyntest

#include "platform/base/UXClassRegistry.h"
#include "src/TesselCustomViews/Dynamics/TesselCompressionGraphClasses.h"

namespace dyntest {
namespace {

TEST(CompressionGraphClasses, RegistrationMakesBothGraphsByName)
{
    TesselRegisterCompressionGraphClasses();
    TesselRegisterCompressionGraphClasses(); // idempotent
    for (const char* name : {"SNCompressionView", "SNCompressionExpansionView"}) {
        const UXClassDescription* description = UXClassRegistry::shared().find(name);
        ASSERT_NE(description, nullptr) << name;
        ASSERT_TRUE(description->frameCreator) << name;
        UXRef<UXObject> made = description->frameCreator(UXMakeRect(0, 0, 217, 189));
        // Both names pass this cast, because the expansion view is also a compression view; the
        // className check is what tells the two apart.
        auto* graph = dynamic_cast<SNCompressionView*>(made.get());
        ASSERT_NE(graph, nullptr) << name;
        EXPECT_STREQ(made->className(), name);
        EXPECT_EQ(graph->inLabelString()->UTF8String(), "Input") << "made through its initialiser";
    }
}

} // namespace
} // namespace dyntest
