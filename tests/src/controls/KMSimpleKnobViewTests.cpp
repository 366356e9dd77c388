/*
 * Checks the knob control on two levels. The plain tests build a knob without a window and call
 * its setters, mappings and mouseDragged directly, with tables for range, direction, gap and
 * logarithmic scale. The SimpleKnobDragTest tests put the knob in a window and send presses, drags
 * and releases through a UITestDriver, so highlight, cursor, popup window and owner calls act
 * together. A KnobTestOwner logs the owner calls as text, and several tests compare that log in
 * order. UXCursor's state is static and outlives a test, so a test that changes it must leave it
 * restored.
 */
#include "platform/base/UXMake.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/ui/UXCursor.h"
#include "src/controls/KMKnobNotifications.h"
#include "src/controls/KMKnobPopupSliderWindow.h"
#include "src/controls/KMSimpleKnobView.h"
#include "tests/src/controls/KnobTestOwner.h"
#include "tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

UXRef<KMSimpleKnobView> makeKnob(UXRect frame = UXMakeRect(20, 20, 40, 40))
{
    return UX::makeWithFrame<KMSimpleKnobView>(frame);
}

// The inner fmod keeps the sign of its argument, so 360 is added before the second one: -30
// becomes 330 and 570 becomes 210. An angle a hair below a full turn stays near 360, so a row that
// expects 0 needs a result that does not fall short of it.
double normalized(double angle) { return std::fmod(std::fmod(angle, 360.0) + 360.0, 360.0); }

// One row of the angle table: the knob settings, the value to convert and the angle it must give.
// The order of the fields matters, because the rows are filled by position.
struct AngleCase {
    float min, max, value;
    bool clockwise, logarithmic;
    double gap, expected; // expected modulo 360
};

// The expected angles follow 270 ± travel · (360 − gap), with minus for clockwise. Value 1
// clockwise with a gap of 60 gives 270 − 300 = −30, which is 330; counter-clockwise it gives 570,
// which is 210.
TEST(KMSimpleKnobView, ValueToAngleTable)
{
    const AngleCase cases[] = {
        // clockwise, start 270, no gap: ends straight down, middle straight up
        {0, 1, 0, true, false, 0, 270},
        {0, 1, 1, true, false, 0, 270},
        {0, 1, 0.5f, true, false, 0, 90},
        {0, 1, 0.25f, true, false, 0, 180},
        // counter-clockwise grows the angle
        {0, 1, 0.25f, false, false, 0, 0},
        {-10, 10, 5, false, false, 0, 180},
        // a gap shortens the travel
        {0, 1, 1, false, false, 60, 210},
        {0, 1, 1, true, false, 60, 330},
        {0, 1, 0.5f, true, false, 60, 120},
        // min == max: pointer at the start
        {3, 3, 3, true, false, 0, 270},
        {3, 3, 3, false, false, 30, 270},
        // logarithmic, base 2: value fraction (2^10·p − 1)/(2^10 − 1) sits at travel p
        {0, 1, float((std::pow(2.0, 5.0) - 1) / (std::pow(2.0, 10.0) - 1)), false, true, 0, 90},
        {0, 1, 1, false, true, 0, 270},
        {0, 1, 0, true, true, 0, 270},
    };
    for (const AngleCase& c : cases) {
        UXRef<KMSimpleKnobView> knob = makeKnob();
        // The minimum is set while the maximum still has its default of 1, so the rows with 3..3
        // pass through an inverted range. The setters must cope with that and still end up with
        // the right pair.
        knob->setMinValue(c.min);
        knob->setMaxValue(c.max);
        knob->setKnobDirectionClockwise(c.clockwise);
        knob->setLogarithmic(c.logarithmic);
        knob->setActiveRangeGap(c.gap);
        EXPECT_NEAR(normalized(knob->valueToAngle(c.value)), c.expected, 1e-3)
            << "min " << c.min << " max " << c.max << " value " << c.value << " cw " << c.clockwise << " log "
            << c.logarithmic << " gap " << c.gap;
    }
}

// A drag of 200 points covers the full travel whatever the range: 0.2 plus 100 / 200 gives 0.7,
// and on -10..10 ten points move the value by 20 · 10 / 200 = 1. Results past an end stop at the
// limit, and the empty range 5..5 stays at 5. On the logarithmic scale the points are added to the
// travel, not to the value, so 100 points from 0 give only 31 / 1023, about 0.03.
TEST(KMSimpleKnobView, DragMappingTable)
{
    struct Case {
        float min, max, start;
        bool logarithmic;
        double dx;
        float expected;
    } cases[] = {
        {0, 1, 0.2f, false, 100, 0.7f},     {0, 1, 0.2f, false, -100, 0},       {0, 1, 0.9f, false, 40, 1},
        {-10, 10, 0, false, 10, 1},         {-10, 10, 0, false, -200, -10},     {5, 5, 5, false, 50, 5},
        // logarithmic, base 2: from travel 0 a 100-point drag lands on travel 0.5
        {0, 1, 0, true, 100, float((32.0 - 1) / (1024.0 - 1))},
        {0, 1, 0, true, 200, 1},
        {20, 20000, 20, true, 400, 20000},
        // direction and gap do not change the drag (tested with them set below)
    };
    for (bool clockwise : {true, false}) {
        for (const Case& c : cases) {
            UXRef<KMSimpleKnobView> knob = makeKnob();
            knob->setMinValue(c.min);
            knob->setMaxValue(c.max);
            knob->setLogarithmic(c.logarithmic);
            knob->setKnobDirectionClockwise(clockwise);
            knob->setActiveRangeGap(clockwise ? 45 : 0);
            knob->setControlValue(c.start);
            // The highlight stands in for a mouse press, which lets the mapping run without a
            // window or an event.
            knob->setHighlighted(true);
            (void)UXCursor::lastMouseDelta();
            // mouseDragged gets a null event below, so the motion can only come from the delta
            // stored in UXCursor.
            UXCursor::addMouseDelta(c.dx, 7); // the vertical delta is not used
            knob->mouseDragged(nullptr);
            // The tolerance grows with the expected value but never drops below 1e-4: for 20000 it
            // is 2, for 0.7 it is 0.0001.
            EXPECT_NEAR(knob->controlValue(), c.expected, 1e-4 * std::max(1.0f, std::fabs(c.expected)))
                << c.min << ".." << c.max << " from " << c.start << " by " << c.dx << " log " << c.logarithmic;
        }
    }
    // Without the highlight of a press, drags do nothing.
    UXRef<KMSimpleKnobView> idle = makeKnob();
    // With a highlight these 100 points would take the default 0..1 knob to 0.5, so a value of
    // exactly 0 shows that the drag was ignored.
    UXCursor::addMouseDelta(100, 0);
    idle->mouseDragged(nullptr);
    EXPECT_EQ(idle->controlValue(), 0.0f);
    // The idle knob need not have used up its delta, and the cursor state is shared by the whole
    // process. Without the reset the motion could reach a later test.
    UXCursor::resetState();
}

// Angles grow counter-clockwise from the right-hand side, with y pointing up, and are given as
// positive degrees: (10, 10) lies 10 left of and 10 below the centre and gives 225, not -135.
TEST(KMSimpleKnobView, AngleForPointAroundTheKnobCentre)
{
    UXRef<KMSimpleKnobView> knob = makeKnob(UXMakeRect(0, 0, 40, 40)); // centre (20, 20)
    EXPECT_DOUBLE_EQ(knob->angleForPoint({30, 20}), 0);
    EXPECT_DOUBLE_EQ(knob->angleForPoint({20, 30}), 90);
    EXPECT_DOUBLE_EQ(knob->angleForPoint({20, 10}), 270);
    // The centre itself has no direction; it must yield 270, the angle where the pointer's travel
    // starts.
    EXPECT_DOUBLE_EQ(knob->angleForPoint({20, 20}), 270);
    EXPECT_DOUBLE_EQ(knob->angleForPoint({10, 20}), 180);
    EXPECT_NEAR(knob->angleForPoint({10, 10}), 225, 1e-9);
    EXPECT_NEAR(knob->angleForPoint({30, 10}), 315, 1e-9);
}

// Other tests build on these defaults: the range 0..1, the base 2 of the logarithmic tables and
// the non-continuous mode that adds a report on release.
TEST(KMSimpleKnobView, DefaultsOfInitWithFrame)
{
    UXRef<KMSimpleKnobView> knob = makeKnob();
    EXPECT_EQ(knob->minValue(), 0.0f);
    EXPECT_EQ(knob->maxValue(), 1.0f);
    EXPECT_EQ(knob->controlValue(), 0.0f);
    EXPECT_TRUE(knob->isKnobDirectionClockwise());
    EXPECT_EQ(knob->maxDecimalDigits(), -1);
    EXPECT_EQ(knob->logBase(), 2.0f);
    EXPECT_EQ(knob->activeRangeGap(), 0.0);
    EXPECT_FALSE(knob->isEnabled());
    EXPECT_FALSE(knob->isControllable());
    EXPECT_FALSE(knob->isContinuous());
    EXPECT_EQ(knob->controlOwner(), nullptr);
    EXPECT_EQ(knob->controlKey(), nullptr);
    EXPECT_TRUE(UXEqualRects(knob->knobRectangle(), knob->bounds()));
    EXPECT_NEAR(knob->outlineColor()->whiteComponent(), 1.0 / 3, 1e-6);
    EXPECT_NEAR(knob->fillColor()->whiteComponent(), 0.5, 1e-6);
    EXPECT_NEAR(knob->lineColor()->whiteComponent(), 0, 1e-6);
}

// Of the five values set, three change the stored one after clamping (5 to 1, -1 to 0, then 0.25),
// so three notifications and three owner calls are due. The repeated 1 and the NaN produce
// neither.
TEST(KMSimpleKnobView, SetControlValueClampsPostsAndReportsEveryChange)
{
    UXRef<KMSimpleKnobView> knob = makeKnob();
    UXRef<KnobTestOwner> owner = UX::make<KnobTestOwner>();
    knob->setControlOwner(owner.get());
    int posted = 0;
    UXRef<UXObject> observer = UX::make<UXObject>();
    // Passing the knob as the object limits the observer to this knob's notifications.
    UXNotificationCenter::defaultCenter()->addObserver(observer.get(), KMKnobValueChangedNotification(), knob.get(),
                                                       [&](UXNotification* n) {
                                                           EXPECT_EQ(n->object(), knob.get());
                                                           EXPECT_EQ(n->userInfo(), nullptr);
                                                           ++posted;
                                                       });
    knob->setControlValue(5);
    EXPECT_EQ(knob->controlValue(), 1.0f);
    knob->setControlValue(1); // unchanged: nothing
    knob->setControlValue(-1);
    EXPECT_EQ(knob->controlValue(), 0.0f);
    // NaN compares false with both limits, so clamping by comparison alone could let it through.
    knob->setControlValue(NAN); // ignored
    EXPECT_EQ(knob->controlValue(), 0.0f);
    knob->setControlValue(0.25f);
    EXPECT_EQ(posted, 3);
    // The simple knob reports values pushed in by the owner too.
    EXPECT_EQ(owner->calls, (std::vector<std::string>{"valueChanged 1", "valueChanged 0", "valueChanged 0.25"}));
    // The block holds references to locals of this test, so it has to be unregistered before they
    // go out of scope.
    UXNotificationCenter::defaultCenter()->removeObserver(observer.get());
}

TEST(KMSimpleKnobView, KeyDecidesControllableAndOwnerIsWeak)
{
    UXRef<KMSimpleKnobView> knob = makeKnob();
    knob->setControlKey(UXStr("param 3 0 0"));
    EXPECT_TRUE(knob->isControllable());
    EXPECT_EQ(knob->controlKey()->view(), "param 3 0 0");
    knob->setControlKey(nullptr);
    EXPECT_FALSE(knob->isControllable());

    UXRef<KnobTestOwner> owner = UX::make<KnobTestOwner>();
    knob->setControlOwner(owner.get());
    EXPECT_EQ(knob->controlOwner(), owner.get());
    // The count is still 1 after setControlOwner, so the knob holds no reference. Whoever sets an
    // owner must keep it alive, as the fixture below does with its member.
    EXPECT_EQ(owner->retainCount(), 1u);
    owner = nullptr;
    EXPECT_EQ(knob->controlOwner(), nullptr);
    knob->setControlValue(0.5f); // no owner any more: nothing is called, nothing crashes
    EXPECT_EQ(knob->controlValue(), 0.5f);
}

// Puts a 40-point knob with a logging owner into a window. The driver is declared first and is
// therefore destroyed last, after the references to owner, knob and window have been dropped.
class SimpleKnobDragTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = driver.makeWindow(UXMakeRect(100, 100, 200, 150));
        knob = makeKnob(UXMakeRect(20, 40, 40, 40));
        window->contentView()->addSubview(knob.get());
        owner = UX::make<KnobTestOwner>();
        knob->setControlOwner(owner.get());
    }
    // In window coordinates: the knob's origin (20, 40) plus half its size of 40.
    UXPoint centre() const { return UXMakePoint(40, 60); }

    UITestDriver driver;
    UXRef<UXWindow> window;
    UXRef<KMSimpleKnobView> knob;
    UXRef<KnobTestOwner> owner;
};

TEST_F(SimpleKnobDragTest, LinearDragCoversTheRangeIn200PointsWithTheCursorDetached)
{
    knob->setControlValue(0.2f);
    // Setting the start value has already been reported to the owner; clearing the log leaves only
    // the gesture.
    owner->calls.clear();
    driver.mouseDown(window.get(), centre());
    EXPECT_TRUE(knob->isHighlighted());
    EXPECT_TRUE(UXCursor::isHidden());
    EXPECT_FALSE(UXCursor::isMouseAssociated());
    EXPECT_EQ(window->firstResponder(), knob.get());

    driver.dragBy(window.get(), 60, 0);
    driver.dragBy(window.get(), 40, 25); // vertical motion is not used
    EXPECT_NEAR(knob->controlValue(), 0.7f, 1e-6);
    // The pointer stays where it was pressed while the mouse moves.
    EXPECT_TRUE(UXEqualPoints(driver.lastLocation(), centre()));
    // From 0.7 this would reach 1.7 and is cut to 1. The next drag starts from the clamped value,
    // so 50 points back give 0.75 at once, with no overshoot to undo first.
    driver.dragBy(window.get(), 200, 0);
    EXPECT_EQ(knob->controlValue(), 1.0f);
    driver.dragBy(window.get(), -50, 0);
    EXPECT_NEAR(knob->controlValue(), 0.75f, 1e-6);

    driver.mouseUp(window.get(), centre());
    EXPECT_FALSE(knob->isHighlighted());
    EXPECT_FALSE(UXCursor::isHidden());
    EXPECT_TRUE(UXCursor::isMouseAssociated());
    // Non-continuous simple knob: every step reports, and once more on release.
    EXPECT_EQ(owner->calls, (std::vector<std::string>{"begin", "valueChanged 0.5", "valueChanged 0.7", "valueChanged 1",
                                                      "valueChanged 0.75", "valueChanged 0.75", "end"}));
}

TEST_F(SimpleKnobDragTest, ContinuousKnobDoesNotReportAgainOnRelease)
{
    knob->setContinuous(true);
    driver.mouseDown(window.get(), centre());
    driver.dragBy(window.get(), 20, 0);
    driver.dragBy(window.get(), 20, 0);
    driver.mouseUp(window.get(), centre());
    EXPECT_EQ(owner->calls, (std::vector<std::string>{"begin", "valueChanged 0.1", "valueChanged 0.2", "end"}));
}

// The range is 20..20000 in base 2, where 440 sits at a travel of about 0.449. Thirty points add
// 0.15, which leads to a value near 1244, and thirty points back must undo that up to float
// rounding.
TEST_F(SimpleKnobDragTest, LogarithmicDragThereAndBackReturnsToTheFormerValue)
{
    knob->setMinValue(20);
    knob->setMaxValue(20000);
    knob->setLogarithmic(true);
    knob->setLogBase(2);
    knob->setControlValue(440);
    const double travel = knob->travelPosition(440);
    driver.mouseDown(window.get(), centre());
    driver.dragBy(window.get(), 30, 0);
    EXPECT_NEAR(knob->travelPosition(knob->controlValue()), travel + 30.0 / 200, 1e-4);
    EXPECT_GT(knob->controlValue(), 440.0f);
    driver.dragBy(window.get(), -30, 0);
    driver.mouseUp(window.get(), centre());
    EXPECT_NEAR(knob->controlValue(), 440.0f, 0.05f);
}

// Even with no press before it, and with a null event, the release sends the final report and the
// end. No "begin" precedes them, so an owner can receive an unpaired "end".
TEST_F(SimpleKnobDragTest, ReleaseWithoutPressStillEndsTheGesture)
{
    knob->mouseUp(nullptr);
    EXPECT_EQ(owner->calls, (std::vector<std::string>{"valueChanged 0", "end"}));
    EXPECT_FALSE(UXCursor::isHidden());
}

// Three ways to lose the drag without a mouseUp: the knob leaves its window, the window closes, or
// it stops being key. Each must do the work of a release, or the cursor would stay hidden and the
// owner would wait for an "end".
TEST_F(SimpleKnobDragTest, DragEndedWithoutMouseUpRestoresTheCursorAndClosesTheGesture)
{
    driver.mouseDown(window.get(), centre());
    driver.dragBy(window.get(), 20, 0);
    ASSERT_TRUE(UXCursor::isHidden());
    ASSERT_EQ(window->childWindows().size(), 1u);
    knob->removeFromSuperview();
    EXPECT_FALSE(UXCursor::isHidden());
    EXPECT_TRUE(UXCursor::isMouseAssociated());
    EXPECT_FALSE(knob->isHighlighted());
    EXPECT_TRUE(window->childWindows().empty());
    EXPECT_EQ(owner->calls.back(), "end");

    // The same when the window closes during the drag.
    window->contentView()->addSubview(knob.get());
    owner->calls.clear();
    driver.mouseDown(window.get(), centre());
    window->close();
    EXPECT_FALSE(UXCursor::isHidden());
    EXPECT_TRUE(UXCursor::isMouseAssociated());
    // The knob has not moved in this second gesture. The 0.1 is left from the first drag of 20
    // points and appears because a non-continuous knob reports once more at the end.
    EXPECT_EQ(owner->calls, (std::vector<std::string>{"begin", "valueChanged 0.1", "end"}));

    // And when another window becomes key during the drag.
    window->makeKeyAndOrderFront();
    owner->calls.clear();
    driver.mouseDown(window.get(), centre());
    ASSERT_TRUE(UXCursor::isHidden());
    // No call touches the knob here; a new window that takes over the key status is enough to end
    // the drag.
    UXRef<UXWindow> other = driver.makeWindow(UXMakeRect(400, 100, 100, 100));
    EXPECT_FALSE(window->isKeyWindow());
    EXPECT_FALSE(UXCursor::isHidden());
    EXPECT_TRUE(UXCursor::isMouseAssociated());
    EXPECT_EQ(owner->calls, (std::vector<std::string>{"begin", "valueChanged 0.1", "end"}));
}

TEST_F(SimpleKnobDragTest, PopupBarHangsBelowTheKnobDuringTheDragAndFollowsItsValue)
{
    knob->setControlValue(0.25f);
    driver.mouseDown(window.get(), centre());
    ASSERT_EQ(window->childWindows().size(), 1u);
    auto* popup = dynamic_cast<KMKnobPopupSliderWindow*>(window->childWindows()[0].get());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup, knob->sliderPopup());
    EXPECT_EQ(popup->knob(), knob.get());
    // Anchor: the middle of the knob's bottom edge, 2 points lower, in screen coordinates.
    const UXPoint anchor = popup->anchorPoint();
    EXPECT_DOUBLE_EQ(anchor.x, 100 + 20 + 20);
    EXPECT_DOUBLE_EQ(anchor.y, 100 + 40 - 2);
    // The bar is centred on the anchor (140, 138) and its top edge touches it: x runs from 40 to
    // 240 and y from 126 to 138.
    EXPECT_TRUE(UXEqualRects(popup->frame(), UXMakeRect(anchor.x - 100, anchor.y - 12, 200, 12)));
    EXPECT_GE(popup->level(), UXFloatingWindowLevel);
    EXPECT_DOUBLE_EQ(popup->sliderView()->value(), 0.25);

    driver.dragBy(window.get(), 50, 0);
    EXPECT_DOUBLE_EQ(popup->sliderView()->value(), 0.5);
    knob->setControlValue(0.9f); // pushed in by the owner while dragging
    // 0.9 has no exact float form, hence the tolerance; 0.25 and 0.5 above are exact and can be
    // compared as doubles.
    EXPECT_NEAR(popup->sliderView()->value(), 0.9, 1e-6);

    // Without this reference the popup could be destroyed on release, and the checks after it
    // would read a dead object. A count of 1 at the end then means that only this reference is
    // left.
    UXRef<KMKnobPopupSliderWindow> keep(popup);
    driver.mouseUp(window.get(), centre());
    EXPECT_TRUE(window->childWindows().empty());
    EXPECT_EQ(knob->sliderPopup(), nullptr);
    EXPECT_FALSE(keep->isVisible());
    EXPECT_EQ(keep->retainCount(), 1u); // released by the knob
}

TEST_F(SimpleKnobDragTest, DrawsFillPointerAndOutline)
{
    knob->setControlValue(0.5f); // clockwise from 270: straight up
    window->display();
    // Fill (grey 0.5) inside the circle, away from the pointer.
    EXPECT_TRUE(UIColorNear(driver.pixelAt(window.get(), {30.5, 55.5}), 0.5, 0.5, 0.5));
    // The pointer: a black line from the centre upwards.
    EXPECT_TRUE(UIColorNear(driver.pixelAt(window.get(), {40.25, 72.5}), 0, 0, 0, 1, 0.35));
    // Below the centre there is no pointer.
    EXPECT_TRUE(UIColorNear(driver.pixelAt(window.get(), {40.25, 48.5}), 0.5, 0.5, 0.5));
    // The outline (dark grey) on the circle's left edge.
    const auto edge = driver.pixelAt(window.get(), {21.5, 60.5});
    // The default outline is grey 1/3 and the fill 0.5, so a value under 0.45 can't be plain fill.
    EXPECT_LT(edge.r, 0.45);
    // While highlighted the fill is grey even with another fill colour.
    knob->setFillColor(UXColor::redColor());
    window->display();
    EXPECT_TRUE(UIColorNear(driver.pixelAt(window.get(), {30.5, 55.5}), 1, 0, 0));
    knob->setHighlighted(true);
    window->display();
    EXPECT_TRUE(UIColorNear(driver.pixelAt(window.get(), {30.5, 55.5}), 0.5, 0.5, 0.5));
}

} // namespace
