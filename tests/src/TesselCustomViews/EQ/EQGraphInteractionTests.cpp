/*
 * Drives the EQ graph with simulated mouse, keyboard and clock, then checks what it posts, where
 * its controls end up and how they are drawn. Presses and drags go in through the window; the
 * resulting notices are read from the editor's record, and values are read back from the simulated
 * unit. The tooltip balloon is tested both by posting its notifications directly and by typing
 * into its field. Many expectations are pixel positions computed from the fixture's fixed axes, so
 * a change to those axes shifts them. Tests that count notices rely on the record being empty or
 * cleared just before the action.
 */
#include "tests/src/TesselCustomViews/EQ/EQGraphFixture.h"

#include "platform/ui/UXFieldEditor.h"
#include "src/framework/OrvaneSN_ToolTipWindow.h"
#include "src/framework/ToolTipNotifications.h"
#include "src/framework/ToolTipPopupMenuStrip.h"

#include <algorithm>

using namespace eqtest;

namespace {

// Same mapping as the fixture's base-2 axis, 40 px per octave from x 35. For 2000 Hz, log2(100) is
// about 6.644, which gives x 300.75.
double xFor(double frequency)
{
    return 35 + 40 * std::log2(frequency / 20);
}

// y grows upwards with gain: 6 dB lies at 115 + 30 = 145.
double yFor(double gain)
{
    return 115 + 5 * gain;
}

constexpr uint64_t kShift = UXEventModifierFlagShift;
constexpr uint64_t kOption = UXEventModifierFlagOption;

class EQGraphInteractionTest : public EQGraphTest {
protected:
    // Gives null both for a notice without user info and for one whose entry is not a
    // FilterControl, so a comparison with a real control fails instead of crashing.
    FilterControl* gestureControl(const Notice& notice) const
    {
        return notice.info ? dynamic_cast<FilterControl*>(notice.info->objectForKey(kEQVGestureControlKey)) : nullptr;
    }
    // A notice that names no part yields -1.
    int32_t gesturePart(const Notice& notice) const
    {
        UXNumber* part = notice.info ? notice.info->objectForKeyAs<UXNumber>(kEQVGesturePartKey) : nullptr;
        return part ? part->intValue() : -1;
    }
    bool isChildWindow(UXWindow* child) const
    {
        const auto& children = window->childWindows();
        return std::find(children.begin(), children.end(), UXRef<UXWindow>(child)) != children.end();
    }
    // Stands in for the balloon's own strips: the balloon is the sender, and the user info names
    // the parameter and its new value. The graph is expected to turn this into a parameter change
    // of its own, which the editor then applies.
    void postFromBalloon(UXString* name, OrvaneSN_ToolTipWindow* balloon, uint32_t parameter, float value)
    {
        UXNotificationCenter::defaultCenter()->postNotificationName(
            name, balloon,
            UXDictionary::dictionaryWithEntries({{UXStr(kTooltipParameterKey), UXNumber::numberWithUnsignedInt(parameter)},
                                                 {UXStr(kTooltipValueKey), UXNumber::numberWithFloat(value)}}));
    }
};

} // namespace

TEST_F(EQGraphInteractionTest, PickingRanksKnobsThenEdgesThenBodiesAndFavoursTheActiveControl)
{
    // A: region X/Y at 1000 Hz, 0 dB, Q 1 (x 232 … 289.5, knob (260.75, 115)).
    // B: point at 1200 Hz, 5 dB (271.3, 140), inside A's body.
    // C: region at 1500 Hz, 1 octave (x 263 … 305; knob strip 281 … 287; left edge 261 … 267).
    FilterControl* a = graph->addRegionControlForX(kFreq, kGain, kQ);
    // Only the widths and B's position are set below; A and C sit at the defaults of kFreq and
    // kFreq3. The order of adding matters, because overlapping bodies are decided in favour of the
    // control added first.
    FilterControl* b = graph->addPointControlForX(kFreq2, kGain2);
    FilterControl* c = graph->addRegionControlForX(kFreq3, kOctaves);
    setValue(kQ, 1);
    setValue(kFreq2, 1200);
    setValue(kGain2, 5);
    setValue(kOctaves, 1);
    FilterControl* controls[] = {a, b, c};

    struct Case {
        const char* what;
        int active; // index made active first, -1 none
        double x, y;
        int chosen; // -1: nothing picked
        int32_t part;
    };
    // The same point is probed with different active controls to show the priority. At (264, 60),
    // C's left edge lies inside A's body: with nothing active the edge wins, with A active A's
    // body wins. At (289, 60), A's right edge lies inside C's body, and with C active the pick is
    // C's body. A knob overrides even the active control, as (284, 60) shows.
    for (Case t : {Case{"a knob beats the body of an earlier control", -1, 271.3, 140, 1, kFilterPartKnob},
                   Case{"a lone body", -1, 250, 60, 0, kFilterPartBody},
                   Case{"two bodies: the earlier control", -1, 275, 60, 0, kFilterPartBody},
                   Case{"an edge beats a body of a later control", -1, 289, 60, 0, kFilterPartRightEdge},
                   Case{"a later knob beats an earlier body", -1, 284, 60, 2, kFilterPartKnob},
                   Case{"an edge beats an earlier body", -1, 264, 60, 2, kFilterPartLeftEdge},
                   Case{"the active control's body keeps priority over another edge", 0, 264, 60, 0, kFilterPartBody},
                   Case{"another knob takes over from the active control", 0, 284, 60, 2, kFilterPartKnob},
                   Case{"the active control's edge keeps priority", 2, 289, 60, 2, kFilterPartBody},
                   Case{"empty graph space picks nothing", 0, 100, 100, -1, kFilterPartNone}}) {
        SCOPED_TRACE(t.what);
        graph->setActiveControlAtIndex(t.active);
        driver.mouseUp(window, UXMakePoint(t.x, t.y)); // ends the highlight of the selection
        editor->notices.clear();
        driver.mouseDown(window, UXMakePoint(t.x, t.y));
        std::vector<Notice> begins = noticesNamed(EQV_GraphViewBeginGestureNotification());
        // A press on empty space also clears the selection: A was active before this press and
        // nothing is afterwards.
        if (t.chosen < 0) {
            EXPECT_TRUE(begins.empty());
            EXPECT_EQ(graph->activeControl(), nullptr);
        } else {
            ASSERT_EQ(begins.size(), 1u);
            EXPECT_EQ(gestureControl(begins[0]), controls[t.chosen]);
            EXPECT_EQ(gesturePart(begins[0]), t.part);
            EXPECT_EQ(graph->activeControl(), controls[t.chosen]);
            EXPECT_TRUE(controls[t.chosen]->highlighted());
            EXPECT_TRUE(controls[t.chosen]->enabled());
            // Enabled follows the active control, so picking one must switch the others off.
            for (FilterControl* other : controls) {
                if (other != controls[t.chosen]) {
                    EXPECT_FALSE(other->enabled());
                }
            }
        }
        driver.mouseUp(window, UXMakePoint(t.x, t.y));
    }

    // A bypassed control is never picked: the click goes to what lies below it.
    graph->setActiveControlAtIndex(-1);
    b->setBypassed(true);
    editor->notices.clear();
    // With B out of the running, this point lies in the bodies of both A and C, and A wins as the
    // earlier one. Clearing the active control beforehand keeps its priority out of the result.
    driver.click(window, UXMakePoint(271.3, 140));
    std::vector<Notice> begins = noticesNamed(EQV_GraphViewBeginGestureNotification());
    ASSERT_EQ(begins.size(), 1u);
    EXPECT_EQ(gestureControl(begins[0]), a);
}

TEST_F(EQGraphInteractionTest, DragPostsBeginChangesAndEndWhileTheKnobLeadsTheBounds)
{
    FilterControl* point = graph->addPointControlForX(kFreq, kGain);
    UXPoint k = point->knobLocation();
    // Without the echo the unit takes the new values but the graph is not told, which separates
    // what follows the pointer from what waits for the unit.
    editor->echo = false;
    driver.mouseDown(window, k);
    driver.dragTo(window, UXMakePoint(xFor(2000), yFor(6)));

    // The knob follows the pointer at once; bounds and balloon wait for the unit's value.
    EXPECT_NEAR(point->knobLocation().x, xFor(2000), 1e-4);
    EXPECT_NEAR(point->knobLocation().y, yFor(6), 1e-4);
    // The bounds begin 3 px left of the knob's old position, so they have not moved yet.
    EXPECT_NEAR(point->controlBounds().origin.x, k.x - 3, 1e-4);
    ASSERT_TRUE(point->isToolTipVisible());
    UXPoint anchorBefore = point->toolTip()->anchorPoint();
    // One mouse move posts one notice holding both parameters, not one notice for each.
    std::vector<std::map<uint32_t, float>> changes = parameterChanges();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_NEAR(changes[0][kFreq], 2000, 0.5);
    EXPECT_NEAR(changes[0][kGain], 6, 1e-3);
    EXPECT_FLOAT_EQ(valueOf(kGain), 6) << "the editor set the unit";

    setValue(kFreq, valueOf(kFreq)); // the unit's value event comes back
    EXPECT_NEAR(point->controlBounds().origin.x, xFor(2000) - 3, 0.01);
    // 1000 to 2000 Hz is one octave, so the balloon should travel about 40 px; 30 leaves a margin.
    EXPECT_GT(point->toolTip()->anchorPoint().x, anchorBefore.x + 30) << "the balloon follows the unit";

    driver.mouseUp(window, point->knobLocation());
    std::vector<Notice> &all = editor->notices;
    // The record holds the gesture's notices in order, so the begin must come first and the end
    // last, with the changes between them.
    ASSERT_GE(all.size(), 3u);
    EXPECT_EQ(all.front().name, "EQV_GraphViewBeginGestureNotification");
    EXPECT_EQ(gestureControl(all.front()), point);
    EXPECT_EQ(gesturePart(all.front()), kFilterPartKnob);
    EXPECT_EQ(all.back().name, "EQV_GraphViewEndGestureNotification");
    EXPECT_EQ(gestureControl(all.back()), point);
    EXPECT_EQ(gesturePart(all.back()), kFilterPartKnob);
    EXPECT_FALSE(point->highlighted());
    EXPECT_EQ(graph->currentPart(), kFilterPartNone);

    // With nothing active, a mouse-up still ends a gesture, without user info; drags do nothing.
    driver.mouseDown(window, UXMakePoint(100, 30));
    editor->notices.clear();
    driver.dragTo(window, UXMakePoint(150, 60));
    driver.mouseUp(window, UXMakePoint(150, 60));
    ASSERT_EQ(editor->notices.size(), 1u);
    EXPECT_EQ(editor->notices[0].name, "EQV_GraphViewEndGestureNotification");
    EXPECT_EQ(editor->notices[0].info, nullptr);
}

TEST_F(EQGraphInteractionTest, EdgeDragThroughTheMousePostsTheWidthWithTheEdgePart)
{
    FilterControl* xy = graph->addRegionControlForX(kFreq, kGain, kCents);
    // 1200 cents are one octave, 40 px in all. The press is made at y 60, far from the knob at y
    // 115, so that the edge is hit and not the knob.
    setValue(kCents, 1200); // 20 px each side
    double right = UXMaxX(xy->controlBounds());
    driver.mouseDown(window, UXMakePoint(right, 60));
    driver.dragTo(window, UXMakePoint(xy->knobLocation().x + 40, 60));
    driver.mouseUp(window, UXMakePoint(xy->knobLocation().x + 40, 60));
    std::vector<Notice> begins = noticesNamed(EQV_GraphViewBeginGestureNotification());
    ASSERT_EQ(begins.size(), 1u);
    EXPECT_EQ(gesturePart(begins[0]), kFilterPartRightEdge);
    std::vector<std::map<uint32_t, float>> changes = parameterChanges();
    ASSERT_EQ(changes.size(), 1u);
    // The pointer ends 40 px from the centre, so the area is 80 px wide: two octaves, or 2400
    // cents.
    EXPECT_NEAR(changes[0][kCents], 2400, 0.01);
    // widthPixels counts one side only, hence 40 and not 80.
    EXPECT_NEAR(xy->widthPixels(), 40, 1e-3) << "the unit's value widened the area";
    std::vector<Notice> ends = noticesNamed(EQV_GraphViewEndGestureNotification());
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(gesturePart(ends[0]), kFilterPartRightEdge);
}

TEST_F(EQGraphInteractionTest, ShiftLocksTheAxisChosenByTheFirstMoveAndReleaseReanchors)
{
    // dragConstraint is 0 when free, 1 when locked to horizontal and 2 when locked to vertical
    // movement. The move that chooses the axis is still applied in both directions; the lock takes
    // effect from the next one.
    FilterControl* point = graph->addPointControlForX(kFreq, kGain);
    setValue(kGain, 5); // knob at y 140
    double kx = point->knobLocation().x;
    driver.mouseDown(window, UXMakePoint(kx, 140));
    driver.dragTo(window, UXMakePoint(kx + 10, 143), kShift); // |dx| > |dy|: horizontal, free this once
    EXPECT_EQ(graph->dragConstraint(), 1);
    EXPECT_NEAR(point->knobLocation().y, 143, 1e-4);
    driver.dragTo(window, UXMakePoint(kx + 20, 170), kShift);
    EXPECT_NEAR(point->knobLocation().x, kx + 20, 1e-4);
    EXPECT_NEAR(point->knobLocation().y, 143, 1e-4) << "vertical movement is locked out";
    // Releasing Shift continues from the control's position, moving with the pointer.
    driver.dragTo(window, UXMakePoint(kx + 25, 180));
    EXPECT_EQ(graph->dragConstraint(), 0);
    EXPECT_NEAR(point->knobLocation().x, kx + 25, 1e-4);
    EXPECT_NEAR(point->knobLocation().y, 153, 1e-4);
    driver.dragTo(window, UXMakePoint(kx + 30, 190));
    EXPECT_NEAR(point->knobLocation().y, 163, 1e-4);
    driver.mouseUp(window, UXMakePoint(kx + 30, 190));

    // Equal movement picks horizontal; a larger vertical one picks vertical.
    UXPoint k = point->knobLocation();
    driver.mouseDown(window, k);
    driver.dragTo(window, UXMakePoint(k.x + 3, k.y + 3), kShift);
    EXPECT_EQ(graph->dragConstraint(), 1);
    driver.mouseUp(window, UXMakePoint(k.x + 3, k.y + 3));
    k = point->knobLocation();
    driver.mouseDown(window, k);
    // The first move shifts x by 2 px before the vertical lock applies, so the locked position is
    // k.x + 2 and not k.x.
    driver.dragTo(window, UXMakePoint(k.x + 2, k.y - 10), kShift);
    EXPECT_EQ(graph->dragConstraint(), 2);
    driver.dragTo(window, UXMakePoint(k.x + 30, k.y - 20), kShift);
    EXPECT_NEAR(point->knobLocation().x, k.x + 2, 1e-4) << "horizontal movement is locked out";
    EXPECT_NEAR(point->knobLocation().y, k.y - 20, 1e-4);
    driver.mouseUp(window, UXMakePoint(k.x + 30, k.y - 20));
    // Mouse-up drops the lock even though no Shift-free drag came before it.
    EXPECT_EQ(graph->dragConstraint(), 0);
}

TEST_F(EQGraphInteractionTest, OptionMovesOneFifthFromWhereItWasFirstHeld)
{
    FilterControl* point = graph->addPointControlForX(kFreq, kGain);
    setValue(kGain, 5);
    double kx = point->knobLocation().x;
    driver.mouseDown(window, UXMakePoint(kx, 140));
    // The first event with Option held moves at full speed and becomes the anchor. The next one is
    // 50 px further on both axes, and a fifth of that is 10 px: from (kx + 5, 145) to (kx + 15,
    // 155).
    driver.dragTo(window, UXMakePoint(kx + 5, 145), kOption);
    EXPECT_NEAR(point->knobLocation().x, kx + 5, 1e-4);
    driver.dragTo(window, UXMakePoint(kx + 55, 195), kOption);
    EXPECT_NEAR(point->knobLocation().x, kx + 15, 1e-4);
    EXPECT_NEAR(point->knobLocation().y, 155, 1e-4);
    // Released: full-speed movement from the control's position.
    driver.dragTo(window, UXMakePoint(kx + 60, 200));
    EXPECT_NEAR(point->knobLocation().x, kx + 20, 1e-4);
    EXPECT_NEAR(point->knobLocation().y, 160, 1e-4);
    // Mouse-up with Option held ends the fine drag; the next drag starts a new one.
    driver.dragTo(window, UXMakePoint(kx + 65, 200), kOption);
    driver.mouseUp(window, UXMakePoint(kx + 65, 200), kOption);
    UXPoint k = point->knobLocation();
    driver.mouseDown(window, k);
    // If the old anchor had survived the mouse-up, this first move would already be slowed. It
    // moves the full 10 px, and the next 50 px add another 10, which makes 20.
    driver.dragTo(window, UXMakePoint(k.x - 10, k.y), kOption);
    EXPECT_NEAR(point->knobLocation().x, k.x - 10, 1e-4);
    driver.dragTo(window, UXMakePoint(k.x - 60, k.y), kOption);
    EXPECT_NEAR(point->knobLocation().x, k.x - 20, 1e-4);
    driver.mouseUp(window, UXMakePoint(k.x - 60, k.y), kOption);
}

TEST_F(EQGraphInteractionTest, PointerNearZeroDecibelsSnapsTheTargetToTheZeroLine)
{
    FilterControl* point = graph->addPointControlForX(kFreq, kGain);
    setValue(kGain, 5);
    double kx = point->knobLocation().x;
    driver.mouseDown(window, UXMakePoint(kx, 140));
    struct Case {
        double y;
        float gain;
    };
    // At 5 px per dB, 1 px off the line would be 0.2 dB but is pulled to exactly 0, on both sides.
    // At 1.5 px the snap no longer applies and the plain 0.3 dB comes through.
    for (Case c : {Case{116, 0}, Case{114, 0}, Case{116.5, 0.3f}, Case{113.5, -0.3f}, Case{125, 2}}) {
        SCOPED_TRACE(c.y);
        driver.dragTo(window, UXMakePoint(kx, c.y));
        EXPECT_NEAR(valueOf(kGain), c.gain, 1e-4);
    }
    driver.mouseUp(window, UXMakePoint(kx, 125));
}

TEST_F(EQGraphInteractionTest, BalloonShowsWhileDraggingAndLeavesThreeSecondsAfterMouseUp)
{
    FilterControl* point = graph->addPointControlForX(kFreq, kGain);
    UXPoint k = point->knobLocation();
    driver.mouseDown(window, k);
    ASSERT_TRUE(point->isToolTipVisible());
    // A strong reference keeps the balloon window alive after the control lets go of it, so its
    // state can still be checked once it has closed.
    UXRef<OrvaneSN_ToolTipWindow> balloon = point->toolTip();
    EXPECT_TRUE(isChildWindow(balloon));
    EXPECT_TRUE(balloon->isVisible());
    ASSERT_NE(balloon->toolTipView()->stripForParameter(kFreq), nullptr);
    ASSERT_NE(balloon->toolTipView()->stripForParameter(kGain), nullptr);
    // The anchor is 5 px right of the knob, on the screen (the window's origin is (200, 200)).
    EXPECT_NEAR(balloon->anchorPoint().x, 200 + k.x + 5, 1e-3);
    EXPECT_NEAR(balloon->anchorPoint().y, 200 + k.y, 1e-3);
    driver.dragTo(window, UXMakePoint(k.x + 20, k.y + 20));
    // Dragging moves the existing balloon; it does not create a new window.
    EXPECT_EQ(point->toolTip(), balloon.get());
    driver.mouseUp(window, UXMakePoint(k.x + 20, k.y + 20));

    // The two steps bracket the three-second limit: 2.9 s is just before it and 3.1 s just after.
    driver.advance(2.9);
    EXPECT_TRUE(point->isToolTipVisible());
    driver.advance(0.2);
    EXPECT_FALSE(point->isToolTipVisible());
    EXPECT_FALSE(isChildWindow(balloon));
    EXPECT_FALSE(balloon->isVisible());
    EXPECT_EQ(graph->activeControl(), point) << "the control stays active";
    EXPECT_TRUE(point->enabled());

    // A click on the knob brings the balloon back; a click elsewhere in the window first stops
    // the expiry.
    driver.mouseDown(window, point->knobLocation());
    EXPECT_TRUE(point->isToolTipVisible());
    driver.mouseUp(window, point->knobLocation());
    // Two seconds of the expiry pass before the next press. The 5 s that follow would exceed the
    // limit had the press not stopped the timer, and the release then starts a full new period.
    driver.advance(2.0);
    driver.mouseDown(window, point->knobLocation());
    driver.advance(5.0);
    EXPECT_TRUE(point->isToolTipVisible()) << "no expiry while the button is down";
    driver.mouseUp(window, point->knobLocation());
    driver.advance(3.1);
    EXPECT_FALSE(point->isToolTipVisible());
}

TEST_F(EQGraphInteractionTest, TypedValueComesBackAsAParameterChangeAndRestartsTheExpiry)
{
    FilterControl* point = graph->addPointControlForX(kFreq, kGain);
    // A click includes the mouse-up, so the expiry is already running when typing begins two
    // seconds later.
    driver.click(window, point->knobLocation());
    UXRef<OrvaneSN_ToolTipWindow> balloon = point->toolTip();
    ASSERT_TRUE(balloon);
    driver.advance(2.0);

    // Typing begins: the expiry stops.
    UXNotificationCenter::defaultCenter()->postNotificationName(UXControlTextDidBeginEditingNotification(), balloon);
    EXPECT_EQ(graph->toolTipTimer(), nullptr);
    driver.advance(10);
    EXPECT_TRUE(point->isToolTipVisible());

    // The typed value arrives: posted to the editor, set on the unit, echoed back to the control.
    editor->notices.clear();
    // The balloon still being open 2.9 s after this post shows that the applied value starts a
    // full period and does not resume the one cut short by typing.
    postFromBalloon(EQV_TooltipTextValueChangedNotification(), balloon, kFreq, 500);
    std::vector<std::map<uint32_t, float>> changes = parameterChanges();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_FLOAT_EQ(changes[0][kFreq], 500);
    EXPECT_FLOAT_EQ(valueOf(kFreq), 500);
    EXPECT_NEAR(point->knobLocation().x, xFor(500), 1e-3);
    driver.advance(2.9);
    EXPECT_TRUE(point->isToolTipVisible());
    driver.advance(0.2);
    EXPECT_FALSE(point->isToolTipVisible());

    // Values that are not numbers never reach the unit; a click on the balloon (no user info)
    // only restarts the expiry.
    driver.click(window, point->knobLocation());
    // The earlier balloon has closed by now, so the control is asked again for its current one.
    balloon = point->toolTip();
    editor->notices.clear();
    postFromBalloon(EQV_TooltipTextValueChangedNotification(), balloon, kFreq, std::nanf(""));
    UXNotificationCenter::defaultCenter()->postNotificationName(EQV_TooltipTextValueChangedNotification(), balloon);
    EXPECT_TRUE(parameterChanges().empty());
    EXPECT_NE(graph->toolTipTimer(), nullptr);
}

TEST_F(EQGraphInteractionTest, BandControlBalloonOffersTheFilterTypeAsAPopUp)
{
    FilterControl* initial = graph->addInitialBandControlForX(kFreq2, kGain2, kType);
    setValue(kFreq2, 200);
    setValue(kGain2, 0);
    // Brings the control up to date with the values just set, before its knob location is used for
    // the click.
    initial->update();
    driver.click(window, initial->knobLocation());
    ASSERT_TRUE(initial->isToolTipVisible());
    OrvaneSN_ToolTipWindow* balloon = initial->toolTip();
    EXPECT_EQ(balloon->anchorSide(), 1) << "initial bands put the arrow on the left";
    EXPECT_NE(dynamic_cast<ToolTipPopupMenuStrip*>(balloon->toolTipView()->stripForParameter(kType)), nullptr);
    editor->notices.clear();
    // The pop-up's value is the index into the parameter's names, so 2 selects the third one.
    postFromBalloon(EQV_TooltipPopupValueChangedNotification(), balloon, kType, 2);
    std::vector<std::map<uint32_t, float>> changes = parameterChanges();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_FLOAT_EQ(changes[0][kType], 2);
}

TEST_F(EQGraphInteractionTest, CleanupStopsTheExpiryAndClosesTheBalloon)
{
    FilterControl* point = graph->addPointControlForX(kFreq, kGain);
    driver.click(window, point->knobLocation());
    ASSERT_NE(graph->toolTipTimer(), nullptr);
    // Holding the timer and the balloon lets the test inspect them after the graph has dropped
    // them.
    UXRef<UXTimer> timer = graph->toolTipTimer();
    UXRef<OrvaneSN_ToolTipWindow> balloon = point->toolTip();
    graph->cleanup();
    EXPECT_FALSE(timer->isValid());
    EXPECT_EQ(graph->toolTipTimer(), nullptr);
    EXPECT_FALSE(point->isToolTipVisible());
    EXPECT_FALSE(isChildWindow(balloon));
    // A late mouse-up or typed value starts no new expiry on a cleaned-up graph.
    driver.mouseUp(window, point->knobLocation());
    // The handler is called directly to stand for typing that ends late. The fixture's TearDown
    // cleans the graph up a second time, so cleanup has to bear repeating.
    graph->handleToolTipTextEndedEditing(nullptr);
    EXPECT_EQ(graph->toolTipTimer(), nullptr);
    // Runs the clock past the old expiry, so a timer that was still scheduled would fire within
    // the test.
    driver.advance(5);
}

TEST_F(EQGraphInteractionTest, PendingExpiryOfAGraphThatIsGoneDoesNothing)
{
    FilterControl* point = graph->addPointControlForX(kFreq, kGain);
    driver.click(window, point->knobLocation());
    UXRef<UXTimer> timer = graph->toolTipTimer();
    ASSERT_TRUE(timer);
    UXWeak<OrvaneEQGraphView> weak(graph);
    // The editor's plain pointer would dangle once the graph is gone. After it, the superview's
    // and the fixture's references are dropped in turn; cleanup is deliberately not called, so
    // destroying the graph must itself invalidate the timer.
    editor->graph = nullptr;
    graph->removeFromSuperview();
    graph = nullptr;
    EXPECT_TRUE(weak.expired()) << "the timer does not keep the graph alive";
    EXPECT_FALSE(timer->isValid());
    driver.advance(5);
}

TEST_F(EQGraphInteractionTest, HidingTooltipsClosesEveryBalloonAtOnce)
{
    FilterControl* a = graph->addPointControlForX(kFreq, kGain);
    FilterControl* b = graph->addPointControlForX(kFreq2, kGain2);
    setValue(kFreq2, 5000);
    driver.click(window, a->knobLocation());
    ASSERT_TRUE(a->isToolTipVisible());
    graph->setHideTooltip(true);
    EXPECT_FALSE(a->isToolTipVisible());
    EXPECT_TRUE(a->tooltipHidden() && b->tooltipHidden());
    // Hiding affects the balloon only: the control is still picked and enabled by the click.
    driver.click(window, b->knobLocation());
    EXPECT_TRUE(b->enabled());
    EXPECT_FALSE(b->isToolTipVisible()) << "hidden tooltips stay hidden";
    FilterControl* later = graph->addPointControlForX(kFreq3);
    EXPECT_TRUE(later->tooltipHidden()) << "a control added while hidden";
    graph->setHideTooltip(false);
    EXPECT_FALSE(later->tooltipHidden());
    // Selecting by index shows the balloon without any mouse event, and takes the enabled state
    // away from b, which the last click had made active.
    graph->setActiveControlAtIndex(0);
    EXPECT_TRUE(a->isToolTipVisible());
    EXPECT_FALSE(b->enabled());
}

TEST_F(EQGraphInteractionTest, KnobAndRegionColoursFollowTheControlState)
{
    FilterControl* point = graph->addPointControlForX(kFreq, kGain);   // knob at pixel (261, 115)
    FilterControl* region = graph->addRegionControlForX(kFreq3, kOctaves); // edges at x 264.5, 304.5
    setValue(kOctaves, 1);
    struct Probe {
        const char* state;
        double r, g, b;
    };
    // Samples the centre of the pixel the knob covers. at() redraws the graph first, so each call
    // shows the state set just before it.
    auto knob = [&](const char* state, double r, double g, double b) {
        EXPECT_TRUE(UIColorNear(at(261.5, 115.5), r, g, b, 1, 0.03)) << state;
    };
    knob("normal: white 0.85 while the graph has no point colour", 0.85, 0.85, 0.85);
    EXPECT_TRUE(UIColorNear(at(304.5, 100), 0.667, 0.667, 0.667, 1, 0.05)) << "region edge, light grey";

    graph->setGridPointColor(UXColor::colorWithDeviceRed(0, 1, 0, 1));
    knob("normal: the graph's point colour", 0, 1, 0);
    point->setEnabled(true);
    // The 0.8 factors are the colour's alpha over the black fill: 0.75 × 0.8 = 0.6 for red.
    knob("enabled: the selected colour over black", 0.75 * 0.8, 0.74 * 0.8, 0.15 * 0.8);
    point->setHighlighted(true);
    knob("highlighted", 0.97, 0.99, 0.21);
    // The guides through a highlighted point control: pale yellow at half alpha.
    EXPECT_TRUE(UIColorNear(at(261.5, 180), 0.5, 0.5, 0.35, 1, 0.03)) << "vertical guide";
    EXPECT_TRUE(UIColorNear(at(100, 115.5), 0.5, 0.5, 0.35, 1, 0.03)) << "horizontal guide";
    point->setHighlighted(false);
    point->setEnabled(false);
    EXPECT_FALSE(UIColorNear(at(261.5, 180), 0.5, 0.5, 0.35, 1, 0.1)) << "no guide unless highlighted";
    // The bypassed look replaces the point colour set above, which returns once bypass is lifted.
    point->setBypassed(true);
    knob("bypassed: dark grey", 1.0 / 3, 1.0 / 3, 1.0 / 3);
    region->setBypassed(true);
    EXPECT_TRUE(UIColorNear(at(304.5, 100), 0.35, 0.35, 0.34, 1, 0.05)) << "bypassed edge at half alpha";
    point->setBypassed(false);
    region->setBypassed(false);

    // Only the active control draws in full: an inactive region draws nothing, a point its knob.
    graph->setDrawActivePointOnly(true);
    graph->setNeedsDisplay(true);
    EXPECT_TRUE(UIColorNear(at(304.5, 100), 0, 0, 0, 1, 0.02));
    knob("inactive knob still drawn", 0, 1, 0);
    // Index 1 is the region, the second control added. Making it active also highlights it, hence
    // the bright edge.
    graph->setActiveControlAtIndex(1);
    EXPECT_TRUE(UIColorNear(at(304.5, 100), 0.97, 0.99, 0.21, 1, 0.05)) << "active region, highlighted edge";
}

TEST_F(EQGraphInteractionTest, TypingIntoTheBalloonSetsTheParameterThroughTheEditor)
{
    FilterControl* point = graph->addPointControlForX(kFreq, kGain);
    driver.click(window, point->knobLocation());
    UXRef<OrvaneSN_ToolTipWindow> balloon = point->toolTip();
    ASSERT_TRUE(balloon);
    ToolTipEditTextField* field = balloon->toolTipView()->stripForParameter(kFreq)->valueField();
    ASSERT_NE(field, nullptr);
    UXRect bounds = field->bounds();
    // The field's centre is converted to window coordinates, since the driver clicks in the
    // balloon's own window and not in the graph's.
    driver.click(balloon, field->convertPointToView(UXMakePoint(UXMidX(bounds), UXMidY(bounds)), nullptr));
    EXPECT_EQ(graph->toolTipTimer(), nullptr) << "typing began: no expiry";
    // Selects the text already in the field, so that typing replaces the old frequency instead of
    // adding to it.
    driver.pressKey(UXKeyCodeA, UXEventModifierFlagCommand);
    driver.typeText("500");
    // Cleared just before Return, so the single change counted below is the one posted when the
    // entry is committed.
    editor->notices.clear();
    driver.pressKey(UXKeyCodeReturn);

    std::vector<std::map<uint32_t, float>> changes = parameterChanges();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_FLOAT_EQ(changes[0][kFreq], 500);
    EXPECT_FLOAT_EQ(valueOf(kFreq), 500);
    EXPECT_NEAR(point->knobLocation().x, xFor(500), 1e-3);
    ASSERT_NE(graph->toolTipTimer(), nullptr) << "the applied value restarts the expiry";
    driver.advance(3.1);
    EXPECT_FALSE(point->isToolTipVisible());
}
