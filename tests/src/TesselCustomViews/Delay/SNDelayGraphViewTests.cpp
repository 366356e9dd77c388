// The echo graph: what it draws for a delay and a feedback, and the drag of its point with the
// gestures, the axis lock and the value balloon.

#include "tests/src/TesselCustomViews/Delay/DelayEditorFixture.h"

#include "host/units/SNSimulatedUnitCatalog.h"
#include "platform/base/UXDictionary.h"
#include "platform/base/UXNumber.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/soundnode/SoundNode.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXFieldEditor.h"
#include "src/framework/ToolTipParameterStrip.h"
#include "src/framework/ToolTipNotifications.h"

#include <algorithm>
#include <cmath>

using namespace delaytest;

namespace {

// Short names for the event types, which the recorder returns paired with a parameter number:
// {kBegin, 1} is the start of a gesture on the delay time, {kBegin, 2} on the feedback.
constexpr uint32_t kBegin = kSNEvent_BeginParameterChangeGesture;
constexpr uint32_t kEnd = kSNEvent_EndParameterChangeGesture;

} // namespace

TEST_F(DelayEditorTest, TheEchoesFallByTheFeedbackFactorAndStopAtTheEdge)
{
    // The bars stand for echoes 2 to 11 at most, so 0.1 s gives 10 bars although more repeats
    // would fit in 4 s. Envelopes take over from the 12th echo: at 90 % it still has 0.9 to the
    // 12th, about 28 %, while at 50 % about 0.02 % is left.
    struct Case {
        float delay, feedback;
        bool inverted;
        size_t bars;
        bool upper, lower;
    } cases[] = {
        {0, 50, false, 0, false, false},     // no repeats at zero delay
        {1, 0, false, 0, false, false},      // the first grey bar has zero height
        {1, 50, false, 3, false, false},     // echoes at 2, 3 and 4 s; 5 s lies beyond the edge
        {0.1f, 50, false, 10, false, false}, // the 12th echo is under 1.5 px: no envelope
        {0.1f, 90, false, 10, true, false},
        {0.1f, -90, true, 10, true, true},
        {0.01f, 99, false, 10, true, false},
    };
    SNDelayGraphView* g = graph();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.delay << " s, " << c.feedback << " %");
        automate(1, c.delay);
        automate(2, c.feedback);
        // The flip of the check box runs on a later pass and moves the axis minimum between 0 and
        // -100, and with it the zero line. Reading the plot before that would measure against the
        // wrong scale.
        driver.advance(0.1);
        ASSERT_EQ(editor->feedbackInverted(), c.inverted);
        const SNDelayGraphView::EchoPlot plot = g->echoPlot();
        ASSERT_TRUE(plot.visible);
        const UXRect frame = g->graphFrame();
        const double y0 = g->locationForYValue(0);
        EXPECT_DOUBLE_EQ(plot.point.x, g->locationForXValue(c.delay));
        EXPECT_DOUBLE_EQ(plot.point.y, g->locationForYValue(c.feedback));
        // The bar is 4 px wide and centred on the point, hence the offset of 2 here and in the
        // check of the echo bars below.
        EXPECT_DOUBLE_EQ(plot.firstBar.origin.x, plot.point.x - 2);
        EXPECT_EQ(plot.firstBar.size.width, 4);
        EXPECT_NEAR(plot.firstBar.size.height, std::fabs(plot.point.y - y0), 1e-9);

        ASSERT_EQ(plot.echoBars.size(), c.bars);
        // Starts at the first echo, whose height is the feedback itself, and is multiplied once
        // per bar. At 50 % the bars are 25, 12.5 and 6.25 high; at -90 % they go 81, -72.9 and so
        // on, changing side each time.
        double amplitude = c.feedback;
        for (size_t i = 0; i < plot.echoBars.size(); ++i) {
            // The first echo is the bar under the point, so index 0 of the echo bars is echo
            // number 2.
            const int n = int(i) + 2;
            amplitude *= c.feedback / 100.0;
            const UXRect& bar = plot.echoBars[i];
            EXPECT_NEAR(bar.origin.x + 2, g->locationForXValue(float(n) * c.delay), 1e-3) << "echo " << n;
            const double top = g->locationForYValue(float(amplitude));
            // A negative amplitude hangs below the zero line, so the lower of the two ends is the
            // rectangle's origin.
            EXPECT_NEAR(bar.origin.y, std::min(top, y0), 1e-3) << "echo " << n;
            EXPECT_NEAR(bar.size.height, std::fabs(top - y0), 1e-3) << "echo " << n;
        }

        EXPECT_EQ(!plot.upperEnvelope.empty(), c.upper);
        EXPECT_EQ(!plot.lowerEnvelope.empty(), c.lower);
        const double right = frame.origin.x + frame.size.width;
        // The columns are one delay apart but at least 2 px. At 0.01 s a delay covers only 1/400
        // of the graph's width, so the minimum applies on a graph narrower than 800 px.
        const double step = std::max(2.0, g->locationForXValue(c.delay) - frame.origin.x);
        for (const auto* side : {&plot.upperEnvelope, &plot.lowerEnvelope}) {
            if (side->empty())
                continue;
            const bool upper = side == &plot.upperEnvelope;
            const std::vector<UXPoint>& pts = *side;
            // The least possible outline is the opening point, one point on the curve and the two
            // on the right edge. The indexing from the end below relies on this.
            ASSERT_GE(pts.size(), 4u);
            // Opens on the zero line at the first column, closes down the right edge to it.
            const double first = g->locationForXValue(12 * c.delay) + (upper ? 0 : step);
            // With negative feedback the even echoes are positive and the odd ones negative. The
            // upper side therefore begins at the 12th echo and the lower one a column later, for
            // 0.1 s normally at 1.2 and 1.3 s.
            EXPECT_NEAR(pts.front().x, first, 1e-6);
            EXPECT_EQ(pts.front().y, y0);
            EXPECT_EQ(pts[pts.size() - 1].x, right);
            EXPECT_EQ(pts[pts.size() - 1].y, y0);
            EXPECT_EQ(pts[pts.size() - 2].x, right);
            // Visits only the points on the curve, leaving out the opening one and the last two.
            // The first of them shares its x with the opening point, so the outline rises straight
            // up from the zero line.
            for (size_t i = 1; i + 2 < pts.size(); ++i) {
                EXPECT_LT(pts[i].x, right);
                EXPECT_NEAR(pts[i].x, first + double(i - 1) * step, 1e-6);
                if (upper)
                    EXPECT_GE(pts[i].y, frame.origin.y + 1.5);
                else
                    EXPECT_LE(pts[i].y, y0 - 0.5);
                EXPECT_EQ(upper, pts[i].y > y0) << "each side keeps to its half";
            }
        }
    }
}

TEST_F(DelayEditorTest, ADelayBeyondTheDisplayedMaximumDrawsOnlyTheFrame)
{
    // Two zoom steps bring the axis from 4 s to 1 s, too short for the 1.5 s set next.
    editor->zoomInAction(nullptr);
    editor->zoomInAction(nullptr);
    // A value the graph has not heard of yet: the unit is set without events.
    ASSERT_EQ(SoundNodeSetParameter(unit, 1, kSNScope_Global, 0, 1.5f, 0), kSNNoErr);
    // The plot takes the delay from the unit when it is asked, but the axis is widened only when
    // the graph is told of a change. Until then the point has no place on the display.
    EXPECT_FALSE(graph()->echoPlot().visible);
    // The same value again, now with an event: the axis doubles to 2 s and the echoes return.
    automate(1, 1.5f);
    EXPECT_TRUE(graph()->echoPlot().visible);
}

TEST_F(DelayEditorTest, DraggingThePointSetsBothParametersInsideGestures)
{
    CallRecorder calls;
    const UXPoint start = windowPointFor(1, 50);
    driver.mouseDown(window, start);
    EXPECT_TRUE(graph()->isDraggingPoint());
    EXPECT_TRUE(graph()->xAxisSettings()->showActiveArea());
    ASSERT_TRUE(graph()->isToolTipVisible());
    OrvaneSN_ToolTipWindow* balloon = graph()->toolTip();
    EXPECT_EQ(balloon->parentWindow(), window.get());
    EXPECT_EQ(balloon->anchorSide(), 3) << "above the point for positive feedback";
    CustomToolTipView* rows = balloon->toolTipView();
    ASSERT_TRUE(rows->stripForParameter(1));
    ASSERT_TRUE(rows->stripForParameter(2));
    EXPECT_EQ(rows->stripForParameter(1)->value(), 1);
    EXPECT_EQ(rows->stripForParameter(2)->value(), 50);
    // Both gestures open on the mouse-down, before a value is written, delay time first.
    EXPECT_EQ(calls.gestures(), (std::vector<std::pair<uint32_t, uint32_t>>{{kBegin, 1}, {kBegin, 2}}));

    // To 0.5 s and 25 %; the balloon follows the unit's events.
    driver.dragTo(window, windowPointFor(0.75f, 37.5f));
    driver.dragTo(window, windowPointFor(0.5f, 25));
    driver.advance(0.1);
    EXPECT_NEAR(unitValue(1), 0.5f, 0.02);
    EXPECT_NEAR(unitValue(2), 25, 0.5);
    // Compared with the unit's value rather than the mouse's target, as the balloon shows what the
    // unit reports back.
    EXPECT_NEAR(rows->stripForParameter(1)->value(), unitValue(1), 1e-6);
    EXPECT_NEAR(rows->stripForParameter(2)->value(), unitValue(2), 1e-6);
    for (const SNCallRecord& set : calls.named("SNParameterSet"))
        EXPECT_EQ(set.sender, "SNDelayGraphView");

    // Far to the right and below the graph: the time stops at 2 s, the feedback at 0.
    driver.dragTo(window, windowPoint(UXMakePoint(graph()->frame().size.width + 50, -40)));
    driver.mouseUp(window, driver.lastLocation());
    driver.advance(0.1);
    // The limit is the allowed 2 s and not the displayed 4 s. The feedback stops at 0 rather than
    // -100 because the axis minimum is 0 while the check box is off.
    EXPECT_EQ(unitValue(1), 2);
    EXPECT_EQ(unitValue(2), 0);
    EXPECT_FALSE(graph()->isDraggingPoint());
    EXPECT_FALSE(graph()->xAxisSettings()->showActiveArea());
    const auto gestures = calls.gestures();
    // Four in all, so the drag events in between opened and closed nothing; the two ends follow in
    // the order of the begins.
    ASSERT_EQ(gestures.size(), 4u);
    EXPECT_EQ(gestures[2], (std::pair<uint32_t, uint32_t>{kEnd, 1}));
    EXPECT_EQ(gestures[3], (std::pair<uint32_t, uint32_t>{kEnd, 2}));

    // The balloon stays for 3 s after the mouse-up.
    driver.advance(2.7);
    EXPECT_TRUE(graph()->isToolTipVisible());
    driver.advance(0.3);
    EXPECT_FALSE(graph()->isToolTipVisible());
    EXPECT_TRUE(window->childWindows().empty());
}

TEST_F(DelayEditorTest, ShiftLocksTheDragToTheFirstMovementsAxisAndReleasingItDoesNotJump)
{
    const UXPoint start = windowPointFor(1, 50);
    driver.mouseDown(window, start);
    // Mostly sideways: locked to horizontal moves.
    driver.dragTo(window, UXMakePoint(start.x + 20, start.y + 5), UXEventModifierFlagShift);
    driver.dragTo(window, UXMakePoint(start.x + 40, start.y + 30), UXEventModifierFlagShift);
    EXPECT_EQ(graph()->dragConstraint(), 1);
    driver.advance(0.1);
    const float lockedFeedback = unitValue(2);
    // The null view stands for the window, so the start is converted into the graph's coordinates
    // before the 5 px are added.
    EXPECT_NEAR(lockedFeedback, graph()->valueForYLocation(graph()->convertPointFromView(start, nullptr).y + 5), 1e-3)
        << "the first event moved freely; the lock keeps its height";
    const float lockedTime = unitValue(1);
    EXPECT_NEAR(lockedTime, graph()->valueForXLocation(graph()->convertPointFromView(start, nullptr).x + 40), 1e-3);

    // Without Shift the point continues from where the lock held it, by the mouse's movement.
    driver.dragTo(window, UXMakePoint(start.x + 45, start.y + 40));
    driver.advance(0.1);
    EXPECT_EQ(graph()->dragConstraint(), 0);
    // Pixels per unit of the axis, used to turn mouse movement into an expected change of value.
    const double pxPerPercent = graph()->locationForYValue(1) - graph()->locationForYValue(0);
    EXPECT_NEAR(unitValue(2), lockedFeedback + 10 / pxPerPercent, 0.05);
    const double pxPerSecond = graph()->locationForXValue(1) - graph()->locationForXValue(0);
    EXPECT_NEAR(unitValue(1), lockedTime + 5 / pxPerSecond, 1e-3);
    // And on from there, still without a jump.
    driver.dragTo(window, UXMakePoint(start.x + 45, start.y + 50));
    driver.advance(0.1);
    // Another 10 px up make 20 px since the lock ended, so the offset found at the release of
    // Shift is kept for the rest of the drag.
    EXPECT_NEAR(unitValue(2), lockedFeedback + 20 / pxPerPercent, 0.05);
    driver.mouseUp(window, driver.lastLocation());

    // Mostly up: locked to vertical moves.
    automate(1, 1);
    automate(2, 50);
    const UXPoint again = windowPointFor(1, 50);
    driver.mouseDown(window, again);
    driver.dragTo(window, UXMakePoint(again.x + 3, again.y - 20), UXEventModifierFlagShift);
    driver.dragTo(window, UXMakePoint(again.x + 30, again.y - 40), UXEventModifierFlagShift);
    // Shift is still down at the release, so the cleared lock checked below is owed to the
    // mouse-up and not to the key.
    driver.mouseUp(window, driver.lastLocation(), UXEventModifierFlagShift);
    driver.advance(0.1);
    EXPECT_NEAR(unitValue(1), graph()->valueForXLocation(graph()->convertPointFromView(again, nullptr).x + 3), 1e-3);
    EXPECT_NEAR(unitValue(2), graph()->valueForYLocation(graph()->convertPointFromView(again, nullptr).y - 40), 1e-3);
    EXPECT_EQ(graph()->dragConstraint(), 0) << "the mouse-up clears the lock";
}

TEST_F(DelayEditorTest, AMissRemovesTheBalloonYetItsDragStillMovesThePoint)
{
    driver.click(window, windowPointFor(1, 50));
    ASSERT_TRUE(graph()->isToolTipVisible());

    // Created after the click, so that the click's own begin and end gestures stay out of the
    // record.
    CallRecorder calls;
    // Away from the point and from the balloon above it.
    driver.mouseDown(window, windowPointFor(3, 20));
    EXPECT_FALSE(graph()->isToolTipVisible());
    EXPECT_TRUE(window->childWindows().empty());
    EXPECT_FALSE(graph()->isDraggingPoint());
    driver.dragTo(window, windowPointFor(2.5f, 30));
    driver.mouseUp(window, driver.lastLocation());
    driver.advance(0.1);
    EXPECT_EQ(unitValue(1), 2) << "the mouse's 2.5 s is more than the unit's maximum";
    EXPECT_NEAR(unitValue(2), 30, 0.5);
    // One drag event writes both parameters once, even though the press missed the point.
    EXPECT_EQ(calls.named("SNParameterSet").size(), 2u);
    EXPECT_EQ(calls.gestures(), (std::vector<std::pair<uint32_t, uint32_t>>{{kEnd, 1}, {kEnd, 2}}))
        << "no begin without a hit, the end on every mouse-up";
    EXPECT_FALSE(graph()->isToolTipVisible());
}

TEST_F(DelayEditorTest, TheBalloonTakesTypedValuesAndFollowsTheFeedbacksSign)
{
    driver.click(window, windowPointFor(1, 50));
    OrvaneSN_ToolTipWindow* balloon = graph()->toolTip();
    ASSERT_TRUE(balloon);
    UXNotificationCenter* center = UXNotificationCenter::defaultCenter();

    // Typing begins: the expiry stops; a typed value does not restart it.
    center->postNotificationName(UXControlTextDidBeginEditingNotification(), balloon);
    EXPECT_EQ(graph()->toolTipTimer(), nullptr);
    EXPECT_TRUE(graph()->xAxisSettings()->showActiveArea());
    // A null argument leaves its key out, which lets the same helper build the incomplete messages
    // further down.
    auto typed = [&](UXObject* parameter, UXObject* value) {
        UXRef<UXMutableDictionary> info = UXMutableDictionary::dictionary();
        if (parameter)
            info->setObjectForKey(parameter, kTooltipParameterKey);
        if (value)
            info->setObjectForKey(value, kTooltipValueKey);
        center->postNotificationName(EQV_TooltipTextValueChangedNotification(), balloon, info);
    };
    typed(UXNumber::numberWithUnsignedInt(1), UXNumber::numberWithFloat(0.4f));
    typed(UXNumber::numberWithUnsignedInt(2), UXNumber::numberWithFloat(-60));
    driver.advance(0.1);
    EXPECT_EQ(unitValue(1), 0.4f);
    EXPECT_EQ(unitValue(2), -60);
    EXPECT_EQ(graph()->toolTipTimer(), nullptr);

    // Anything else is ignored.
    CallRecorder calls;
    // In turn: a parameter the graph does not show, a missing value, a missing parameter, a string
    // in place of a number, NaN, and a message without a dictionary. None may reach the unit.
    typed(UXNumber::numberWithUnsignedInt(3), UXNumber::numberWithFloat(10));
    typed(UXNumber::numberWithUnsignedInt(1), nullptr);
    typed(nullptr, UXNumber::numberWithFloat(1));
    typed(UXNumber::numberWithUnsignedInt(1), UXStr("1"));
    typed(UXNumber::numberWithUnsignedInt(1), UXNumber::numberWithFloat(std::nanf("")));
    center->postNotificationName(EQV_TooltipTextValueChangedNotification(), balloon);
    EXPECT_TRUE(calls.named("SNParameterSet").empty());

    // The negative feedback put the balloon below the point, and the box is on.
    driver.advance(0.1);
    EXPECT_EQ(balloon->anchorSide(), 0);
    EXPECT_TRUE(editor->feedbackInverted());
    // The anchor is kept in screen coordinates and must be brought into the window before it can
    // be compared. The point is computed only now because the flip to inverted feedback has
    // changed the vertical scale.
    const UXPoint anchorInWindow = window->convertPointFromScreen(balloon->anchorPoint());
    const UXPoint point = windowPointFor(0.4f, -60);
    EXPECT_NEAR(anchorInWindow.x, point.x, 1e-3);
    EXPECT_NEAR(anchorInWindow.y, point.y - 5, 1e-3);
    EXPECT_EQ(balloon->toolTipView()->stripForParameter(2)->value(), -60);

    // The balloon lives until the next mouse-up's expiry; the details toggle removes it at once.
    editor->toggleDetails(nullptr);
    EXPECT_FALSE(graph()->isToolTipVisible());
}

TEST_F(DelayEditorTest, ThePointIsHitWithinSixPixelsAndDrawnYellowWhileDragged)
{
    const UXPoint p = windowPointFor(1, 50);
    struct Case {
        double dx, dy;
        // The hit area is a square, not a circle: 5.5 px on both axes is about 7.8 px from the
        // centre and still a hit, while 6.5 px along one axis is a miss.
        bool hit;
    } cases[] = {{0, 0, true}, {5.5, -5.5, true}, {-5.5, 5.5, true}, {6.5, 0, false}, {0, -6.5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
        driver.mouseDown(window, UXMakePoint(p.x + c.dx, p.y + c.dy));
        EXPECT_EQ(graph()->isDraggingPoint(), c.hit);
        EXPECT_EQ(graph()->isToolTipVisible(), c.hit);
        driver.mouseUp(window, UXMakePoint(p.x + c.dx, p.y + c.dy));
        // Outlasts the 3 s expiry, so the next case starts without a balloon and its visibility
        // depends on that press alone.
        driver.advance(3.1);
    }

    driver.advance(0);
    EXPECT_TRUE(UIColorNear(driver.pixelAt(window, p), 0.99, 0.79, 0.46));
    // The balloon's shadow falls lightly on the point while it is shown.
    driver.mouseDown(window, p);
    driver.advance(0);
    const UITestDriver::RGBA down = driver.pixelAt(window, p);
    EXPECT_TRUE(UIColorNear(down, 1, 1, 0, 1, 0.05)) << down.r << " " << down.g << " " << down.b;
    driver.mouseUp(window, p);
    // No time passes, so the balloon and its shadow are still there after the release; the colour
    // check below needs the wider tolerance for that reason.
    driver.advance(0);
    const UITestDriver::RGBA up = driver.pixelAt(window, p);
    EXPECT_TRUE(UIColorNear(up, 0.99, 0.79, 0.46, 1, 0.05)) << up.r << " " << up.g << " " << up.b;
}

TEST_F(DelayEditorTest, ValueChangesRedrawOnlyTheGrownGraphRectangle)
{
    driver.startRecordingInvalidations();
    // Both values fit the current display, 0.5 s within 4 s and 20 % above zero, so neither a zoom
    // nor a flip adds a layout change to the recorded rectangles.
    automate(1, 0.5f);
    automate(2, 20);
    const std::vector<UXRect> rects = driver.invalidationsOf(graph());
    ASSERT_FALSE(rects.empty());
    // A negative inset grows the rectangle by 4 px on all sides, which leaves room for the parts
    // of the point and its bar that stick out at the graph's edge.
    const UXRect grown = UXInsetRect(graph()->graphFrame(), -4, -4);
    for (const UXRect& r : rects) {
        EXPECT_DOUBLE_EQ(r.origin.x, grown.origin.x);
        EXPECT_DOUBLE_EQ(r.origin.y, grown.origin.y);
        EXPECT_DOUBLE_EQ(r.size.width, grown.size.width);
        EXPECT_DOUBLE_EQ(r.size.height, grown.size.height);
    }
    EXPECT_TRUE(driver.invalidationsOf(editor).empty()) << "the editor itself is not redrawn";
}

TEST_F(DelayEditorTest, BoundToASecondUnitAPointDragPostsEachGestureOnce)
{
    UXRef<SNSimulatedUnit> second = SNSimulatedUnitCatalog::shared().makeUnit("delay");
    ASSERT_TRUE(second);
    editor->setSN(second);
    // The fixture's own reference must follow, so that the test's later use of the unit concerns
    // the one the editor is now bound to.
    unit = second;
    driver.advance(0.1);
    CallRecorder calls;
    const UXPoint start = windowPointFor(1, 50);
    driver.mouseDown(window, start);
    driver.dragTo(window, windowPointFor(0.5f, 25));
    driver.mouseUp(window, windowPointFor(0.5f, 25));
    // Observers registered a second time on rebinding would double these entries, so the whole
    // list is compared and not just its contents.
    EXPECT_EQ(calls.gestures(), (std::vector<std::pair<uint32_t, uint32_t>>{
                                    {kBegin, 1}, {kBegin, 2}, {kSNEvent_EndParameterChangeGesture, 1},
                                    {kSNEvent_EndParameterChangeGesture, 2}}));
    for (const SNCallRecord& set : calls.named("SNParameterSet"))
        EXPECT_EQ(set.unit, second.get());
}
