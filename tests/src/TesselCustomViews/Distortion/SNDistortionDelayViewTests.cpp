/*
 * Drives the delay picture with simulated mouse, keyboard and time, and checks what it tells its
 * owner, what its balloon shows and what it draws. The owner writes a log of strings: "begin" and
 * "end" frame a gesture, "knob" reports a changed value, and "update" accompanies values that come
 * from the picture itself, by drag or by typing. Most checks compare this log exactly, so order
 * counts, and tests clear it before the step they look at. One echo point stands for both
 * parameters, delay across and decay up, and the balloon is anchored to it. Balloon expiry is
 * tested by advancing the driver's clock.
 */
#include "tests/src/TesselCustomViews/Distortion/DistortionSubViewFixture.h"

#include "platform/base/UXDictionary.h"
#include "platform/base/UXNumber.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/ui/UXEvent.h"
#include "src/TesselCustomViews/Distortion/SNDistortionDelayView.h"
#include "src/framework/CustomToolTipView.h"
#include "src/framework/ToolTipNotifications.h"
#include "src/framework/ToolTipParameterStrip.h"

#include <cmath>

namespace disttest {
namespace {

using Strings = std::vector<std::string>;

// 200 × 110: one point is 5 ms across and half a decay unit up, so x(v) = v / 5 and y(v) = 2 v.
// The echo starts at 100 ms and decay 20: the point (20, 40).
class DelayViewTest : public DistortionSubViewTest {
protected:
    void SetUp() override
    {
        install(UX::makeWithFrame<SNDistortionDelayView>(UXMakeRect(0, 0, 200, 110)), UXMakeSize(200, 110));
        view = dynamic_cast<SNDistortionDelayView*>(subView.get());
        ASSERT_NE(view, nullptr);
        view->setDelayTime(100);
        view->setDecayTime(20);
        // The two setters above have already logged "knob" calls; clearing them lets a test start
        // from an empty log.
        owner->calls.clear();
    }
    // Balloon anchors are in screen coordinates. The view fills the window from its origin, so a
    // point in the view can be used as a window point here and in the mouse calls.
    UXPoint screen(double x, double y) const { return window->convertPointToScreen(UXMakePoint(x, y)); }

    SNDistortionDelayView* view = nullptr;
};

TEST_F(DelayViewTest, MapsDelayAcrossAThousandMillisecondsAndDecayUpFiftyFiveUnits)
{
    // The whole width of 200 points stands for 1000 ms and the height of 110 for 55 decay units.
    // The way back gives 50 · 5 = 250 ms and 22 / 2 = 11.
    EXPECT_DOUBLE_EQ(view->locationForXValue(500), 100) << "500 ms is the middle";
    EXPECT_DOUBLE_EQ(view->locationForYValue(55), 110);
    EXPECT_FLOAT_EQ(view->valueForXLocation(50), 250);
    EXPECT_FLOAT_EQ(view->valueForYLocation(22), 11);
    EXPECT_FLOAT_EQ(view->xValue(), 100);
    EXPECT_FLOAT_EQ(view->yValue(), 20);
    EXPECT_EQ(view->echoPoint(), UXMakePoint(20, 40));
    EXPECT_TRUE(view->isOpaque());
    EXPECT_TRUE(view->acceptsFirstMouse(nullptr));
    EXPECT_DOUBLE_EQ(view->graphFillColor()->whiteComponent(), 0.2);
    EXPECT_DOUBLE_EQ(view->graphBorderColor()->whiteComponent(), 0.45);
}

TEST_F(DelayViewTest, SettersPassNewValuesToTheKnobsAndIgnoreRepeats)
{
    driver.startRecordingInvalidations();
    view->setDelayTime(100);
    view->setDecayTime(20);
    EXPECT_TRUE(owner->calls.empty());
    EXPECT_TRUE(driver.invalidationsOf(view).empty()) << "an unchanged value costs no redraw";
    view->setDelayTime(250);
    view->setDecayTime(7.5f);
    // A setter logs "knob" but no "update"; the latter is kept for changes made in the picture, as
    // the drag tests show.
    EXPECT_EQ(owner->calls, (Strings{"knob delay 250", "knob decay 7.5"}));
    EXPECT_FALSE(driver.invalidationsOf(view).empty());
    EXPECT_TRUE(owner->callsStartingWith("update").empty()) << "the editor's own values are not set back";
}

TEST_F(DelayViewTest, DraggingTheEchoPointSetsBothParametersWithinTheirLimits)
{
    // The press is 4 right of and 5 above the point, within the 6 points that the square reaches
    // to each side.
    driver.mouseDown(window, UXMakePoint(24, 45)); // inside the 12-point square
    EXPECT_TRUE(view->isMouseDown());
    EXPECT_EQ(owner->calls, (Strings{"begin 0", "begin 1"}));
    ASSERT_EQ(balloonCount(), 1u);
    OrvaneSN_ToolTipWindow* balloon = view->toolTip();
    ASSERT_NE(balloon, nullptr);
    EXPECT_EQ(balloon->anchorSide(), 3);
    // The anchor is the echo point, not the pointer at (24, 45).
    EXPECT_EQ(balloon->anchorPoint(), screen(20, 40));
    ToolTipParameterStrip* delayRow = balloon->toolTipView()->stripForParameter(0);
    ToolTipParameterStrip* decayRow = balloon->toolTipView()->stripForParameter(1);
    ASSERT_NE(delayRow, nullptr);
    ASSERT_NE(decayRow, nullptr);
    EXPECT_EQ(delayRow->labelField()->stringValue()->UTF8String(), std::string("Delay Time"));
    EXPECT_FLOAT_EQ(delayRow->value(), 100);
    EXPECT_FLOAT_EQ(decayRow->value(), 20);

    // The pointer moves the point: no offset between pointer and point at a press.
    owner->calls.clear();
    driver.dragTo(window, UXMakePoint(60, 50));
    // The new point is the pointer itself: 60 · 5 = 300 ms and 50 / 2 = 25. Delay comes before
    // decay, and for each the knob is told before the update goes out.
    EXPECT_EQ(owner->calls, (Strings{"knob delay 300", "update 0 300", "knob decay 25", "update 1 25"}));
    EXPECT_FLOAT_EQ(delayRow->value(), 300);
    EXPECT_FLOAT_EQ(decayRow->value(), 25);
    EXPECT_EQ(balloon->anchorPoint(), screen(60, 50));

    // Far right and top: the limits, not the edges, stop the point (500 ms is the middle).
    driver.dragTo(window, UXMakePoint(199, 109));
    EXPECT_FLOAT_EQ(view->delayTime(), 500);
    EXPECT_FLOAT_EQ(view->decayTime(), 50);
    EXPECT_EQ(view->echoPoint(), UXMakePoint(100, 100));
    driver.dragTo(window, UXMakePoint(-30, -30)); // outside the view
    EXPECT_FLOAT_EQ(view->delayTime(), 0.1f);
    EXPECT_FLOAT_EQ(view->decayTime(), 0.1f);
    // A drag step that changes one value still sends both.
    owner->calls.clear();
    driver.dragTo(window, UXMakePoint(-30, 20));
    // The delay stays at its lower limit of 0.1, yet its update is sent again; the decay is 20 / 2
    // = 10.
    EXPECT_EQ(owner->callsStartingWith("update"), (Strings{"update 0 0.1", "update 1 10"}));

    owner->calls.clear();
    driver.mouseUp(window, UXMakePoint(-30, 20));
    EXPECT_EQ(owner->calls, (Strings{"end 0", "end 1"}));
    EXPECT_FALSE(view->isMouseDown());
    ASSERT_NE(view->toolTipTimer(), nullptr);
    // The two advances end at 2.9 s and 3.1 s, one on each side of the 3 s expiry.
    driver.advance(2.9);
    EXPECT_EQ(balloonCount(), 1u);
    driver.advance(0.2);
    EXPECT_EQ(balloonCount(), 0u) << "the balloon goes 3 s after the release";
    EXPECT_FALSE(view->isToolTipVisible());
    EXPECT_EQ(view->toolTipTimer(), nullptr);
}

TEST_F(DelayViewTest, APressBesideThePointRemovesTheBalloonAndDragsNothing)
{
    // A click on the point leaves the balloon up with its expiry running, which is the state the
    // next press has to end.
    driver.click(window, UXMakePoint(20, 40));
    ASSERT_EQ(balloonCount(), 1u);
    owner->calls.clear();
    // 7 points below: outside the square (the balloon stands above the point).
    driver.mouseDown(window, UXMakePoint(20, 33));
    EXPECT_EQ(balloonCount(), 0u);
    EXPECT_EQ(view->toolTipTimer(), nullptr) << "the press stopped the earlier expiry";
    EXPECT_FALSE(view->isMouseDown());
    driver.dragTo(window, UXMakePoint(120, 80));
    driver.mouseUp(window, UXMakePoint(120, 80));
    // The move and the release reach a view that has no drag in progress, so neither may log
    // anything, not even an "end" without its "begin".
    EXPECT_TRUE(owner->calls.empty()) << "no gesture, no value without the point";
    EXPECT_FLOAT_EQ(view->delayTime(), 100);
    EXPECT_FLOAT_EQ(view->decayTime(), 20);
    EXPECT_EQ(balloonCount(), 0u);
}

TEST_F(DelayViewTest, ShiftHoldsTheAxisOfTheFirstMovementAndLettingGoContinuesWithoutAJump)
{
    driver.mouseDown(window, UXMakePoint(20, 40));
    // More across than up: horizontal only, chosen on this event, which itself stays free.
    driver.dragTo(window, UXMakePoint(30, 42), UXEventModifierFlagShift);
    EXPECT_EQ(view->dragConstraint(), SNDistortionSubViewBase::kHorizontalOnly);
    EXPECT_EQ(view->echoPoint(), UXMakePoint(30, 42));
    driver.dragTo(window, UXMakePoint(50, 60), UXEventModifierFlagShift);
    EXPECT_FLOAT_EQ(view->delayTime(), 250);
    EXPECT_FLOAT_EQ(view->decayTime(), 21) << "the decay is held";
    driver.dragTo(window, UXMakePoint(70, 80), UXEventModifierFlagShift);
    // The pointer is at y 80, but the held decay of 21 keeps the point at 42. This gap of 38 is
    // what matters when Shift is let go.
    EXPECT_EQ(view->echoPoint(), UXMakePoint(70, 42));

    // Shift let go: the point moves on by the pointer's motion from where it was held, and
    // keeps that distance to the pointer afterwards.
    driver.dragTo(window, UXMakePoint(75, 85));
    EXPECT_EQ(view->dragConstraint(), SNDistortionSubViewBase::kFree);
    // From (70, 80) to (75, 85) the pointer moves by (5, 5), so (70, 42) becomes (75, 47).
    // Following the pointer directly would make the point jump up to 85.
    EXPECT_EQ(view->echoPoint(), UXMakePoint(75, 47));
    driver.dragTo(window, UXMakePoint(80, 90));
    EXPECT_EQ(view->echoPoint(), UXMakePoint(80, 52));
    driver.mouseUp(window, UXMakePoint(80, 90));

    // Vertical first movement holds the delay.
    driver.mouseDown(window, UXMakePoint(80, 49)); // below the balloon, inside the square
    // The distance kept in the last drag must not carry over: a new press starts with no offset.
    EXPECT_EQ(view->dragOffset(), UXZeroPoint);
    // 1 across and 11 up from the press selects the vertical axis. As before, this event still
    // moves both ways, so the delay is held at x 81, not 80.
    driver.dragTo(window, UXMakePoint(81, 60), UXEventModifierFlagShift);
    EXPECT_EQ(view->dragConstraint(), SNDistortionSubViewBase::kVerticalOnly);
    driver.dragTo(window, UXMakePoint(95, 70), UXEventModifierFlagShift);
    EXPECT_EQ(view->echoPoint(), UXMakePoint(81, 70));
    driver.mouseUp(window, UXMakePoint(95, 70));
    EXPECT_EQ(view->dragConstraint(), SNDistortionSubViewBase::kFree);
}

TEST_F(DelayViewTest, EchoBarsShrinkByDecayOverEightyAndStopAtTheFirstOneOutside)
{
    // The values go in through the setters, which take a decay of 0 or 80 although a drag stops at
    // 0.1 and 50.
    struct Case {
        float delay, decay;
        size_t bars;
    } cases[] = {
        {100, 40, 9},  // x 40 … 200; the bar at 220 lies outside
        {500, 40, 1},  // the first echo bar stands at the right edge
        {100, 0, 0},   // no height: nothing
        {50, 20, 10},  // tiny but not empty: all ten in view are drawn
        {10, 80, 10},  // at most ten
    };
    for (const Case& c : cases) {
        view->setDelayTime(c.delay);
        view->setDecayTime(c.decay);
        std::vector<UXRect> bars = view->echoBars();
        EXPECT_EQ(bars.size(), c.bars) << c.delay << " " << c.decay;
        double level = c.decay;
        for (size_t i = 0; i < bars.size(); ++i) {
            // Reduced before the first comparison, because the first grey bar is already the
            // second echo: at decay 40 it stands for 40 · 40 / 80 = 20 units, 40 points high.
            level *= c.decay / 80.0;
            // Bar 0 stands at twice the delay, since the echo point has its own bar at one delay.
            // Subtracting 2 centres the 4-point width on that time.
            EXPECT_NEAR(bars[i].origin.x, view->locationForXValue(c.delay * (i + 2)) - 2, 1e-4);
            EXPECT_EQ(bars[i].origin.y, 0);
            EXPECT_EQ(bars[i].size.width, 4);
            EXPECT_NEAR(bars[i].size.height, 2 * level, 1e-4);
        }
    }
    view->setDelayTime(100);
    view->setDecayTime(40);
    std::vector<UXRect> bars = view->echoBars();
    ASSERT_GE(bars.size(), 2u);
    EXPECT_NEAR(bars[1].size.height, bars[0].size.height / 2, 1e-4) << "a decay of 40 halves each bar";
}

TEST_F(DelayViewTest, DrawsTheEchoPointItsBarAndTheGreyEchoes)
{
    view->setDecayTime(40); // point (20, 80), first grey bar at x 40, height 40
    auto expectColour = [&](double x, double y, double r, double g, double b, const char* what) {
        UITestDriver::RGBA p = at(x, y);
        EXPECT_NEAR(p.r, r, 0.02) << what;
        EXPECT_NEAR(p.g, g, 0.02) << what;
        EXPECT_NEAR(p.b, b, 0.02) << what;
    };
    // The first two samples share one colour, for the point and its bar. The half-point offsets in
    // the samples below aim inside a pixel rather than at its edge.
    expectColour(20, 80, 0.99, 0.79, 0.46, "echo point");
    expectColour(20.5, 10, 0.99, 0.79, 0.46, "bar under the point");
    expectColour(40.5, 20, 0.5, 0.5, 0.5, "second echo");
    expectColour(40.5, 50, 0.2, 0.2, 0.2, "above the second echo: background");
    expectColour(150, 100, 0.2, 0.2, 0.2, "background");
    // Half a point from the left edge, so the sample falls on the border and not on the
    // background.
    expectColour(0.5, 60, 0.45, 0.45, 0.45, "frame");
    // Read on the bar: the balloon's shadow falls on the point.
    driver.mouseDown(window, UXMakePoint(20, 80));
    expectColour(20.5, 10, 1, 1, 0, "yellow while pressed");
    driver.mouseUp(window, UXMakePoint(20, 80));
    expectColour(20.5, 10, 0.99, 0.79, 0.46, "released");
}

TEST_F(DelayViewTest, TypedValuesAreAppliedWithoutGesturesAndHoldTheBalloon)
{
    driver.click(window, UXMakePoint(20, 40));
    // A counted reference keeps the balloon valid for the notifications posted further down,
    // whatever the view does with its own.
    UXRef<OrvaneSN_ToolTipWindow> balloon = view->toolTip();
    ASSERT_TRUE(balloon);
    ToolTipEditTextField* field = balloon->toolTipView()->stripForParameter(0)->valueField();
    ASSERT_NE(field, nullptr);
    UXRect bounds = field->bounds();
    // The field lives in the balloon's window, so its centre is converted to that window's
    // coordinates and the click is sent there.
    driver.click(balloon, field->convertPointToView(UXMakePoint(UXMidX(bounds), UXMidY(bounds)), nullptr));
    EXPECT_EQ(view->toolTipTimer(), nullptr) << "typing began: no expiry";
    driver.advance(5);
    EXPECT_EQ(balloonCount(), 1u);
    owner->calls.clear();
    // Selects the text already in the field; otherwise the typed digits could be added to the old
    // value.
    driver.pressKey(UXKeyCodeA, UXEventModifierFlagCommand);
    driver.typeText("250");
    driver.pressKey(UXKeyCodeReturn);
    // No "begin" or "end" surrounds a typed value, and only the parameter that was typed is
    // updated, unlike a drag step, which sends both.
    EXPECT_EQ(owner->calls, (Strings{"knob delay 250", "update 0 250"}));
    EXPECT_FLOAT_EQ(view->delayTime(), 250);
    EXPECT_EQ(balloon->anchorPoint(), screen(50, 40)) << "the balloon follows the point";

    // A click on the balloon after typing, a value that is not a number, another unit's ID.
    owner->calls.clear();
    UXNotificationCenter* center = UXNotificationCenter::defaultCenter();
    // Posted without a dictionary, so there is no parameter or value to read and nothing may be
    // applied.
    center->postNotificationName(EQV_TooltipTextValueChangedNotification(), balloon);
    auto post = [&](uint32_t id, float value) {
        UXRef<UXDictionary> info = UXDictionary::dictionaryWithEntries(
            {{UXStr(kTooltipParameterKey), UXNumber::numberWithUnsignedInt(id)},
             {UXStr(kTooltipValueKey), UXNumber::numberWithFloat(value)}});
        center->postNotificationName(EQV_TooltipTextValueChangedNotification(), balloon, info);
    };
    post(1, std::nanf(""));
    // ID 10 is not one of this picture's two parameters, 0 and 1.
    post(10, 40);
    EXPECT_TRUE(owner->calls.empty());
    post(1, 12);
    EXPECT_EQ(owner->calls, (Strings{"knob decay 12", "update 1 12"}));
    driver.advance(5);
    EXPECT_EQ(balloonCount(), 1u) << "after a typed value the balloon waits for the next release";
    // By now the point is at (50, 24), so this press misses it and takes the balloon down.
    driver.click(window, UXMakePoint(150, 100));
    EXPECT_EQ(balloonCount(), 0u);
}

TEST_F(DelayViewTest, AResizeMovesTheBalloonWithTheEchoPoint)
{
    driver.click(window, UXMakePoint(20, 40));
    ASSERT_NE(view->toolTip(), nullptr);
    view->setFrameSize(UXMakeSize(100, 55));
    // At half the size 100 ms lies at x 10 and decay 20 at y 20. The values stay; their place and
    // the balloon's anchor move.
    EXPECT_EQ(view->echoPoint(), UXMakePoint(10, 20));
    EXPECT_EQ(view->toolTip()->anchorPoint(), screen(10, 20));
}

TEST_F(DelayViewTest, CleanupAndAGoneOwnerLeaveNothingBehind)
{
    driver.click(window, UXMakePoint(20, 40));
    ASSERT_EQ(balloonCount(), 1u);
    view->cleanup();
    EXPECT_EQ(balloonCount(), 0u);
    EXPECT_EQ(view->toolTipTimer(), nullptr);
    driver.advance(4); // a timer left behind would fire here

    // The owner is held weakly: once it is gone nothing is sent to it.
    UXRef<SNDistortionSubViewBase> kept = subView;
    kept->removeFromSuperview();
    owner->removeFromSuperview();
    owner = nullptr;
    EXPECT_EQ(view->owner(), nullptr);
    window->contentView()->addSubview(kept);
    driver.mouseDown(window, UXMakePoint(20, 40));
    driver.dragTo(window, UXMakePoint(40, 40));
    driver.mouseUp(window, UXMakePoint(40, 40));
    // x 40 still maps to 200 ms: the drag changes the view's own value with nobody to report to.
    EXPECT_FLOAT_EQ(view->delayTime(), 200) << "the picture still follows the drag";
}

} // namespace
} // namespace disttest
