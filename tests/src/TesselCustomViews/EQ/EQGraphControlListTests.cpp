/*
 * Checks that the EQ graph keeps its list of filter controls in step with the cache that finds a
 * control by parameter ID, the values recorded per control and the active index. Tests add
 * controls bound to parameter IDs, then change values or change, replace, remove and activate list
 * entries, and read back knob places, balloons and redraw rectangles. A value change reaches a
 * control through its binding, so adding comes first. Activation enables and highlights a control
 * and opens its balloon; a later change of type or selection closes it. The last test makes the
 * graph classes through the class registry.
 */
#include "tests/src/TesselCustomViews/EQ/EQGraphFixture.h"

#include "platform/base/UXClassRegistry.h"
#include "src/TesselCustomViews/EQ/SNFilterGraphView.h"
#include "src/TesselCustomViews/EQ/TesselEQClasses.h"
#include "src/framework/OrvaneSN_ToolTipWindow.h"

using namespace eqtest;

namespace {

// Expected knob x on the log axis: 20 Hz lies at 35 and an octave takes 40 px. For 1000 Hz that is
// 35 + 40 × 5.644 = 260.8, for 5000 Hz 353.6.
double xFor(double frequency)
{
    return 35 + 40 * std::log2(frequency / 20);
}

} // namespace

TEST_F(EQGraphTest, AddersBindRecordAndPlaceByControlType)
{
    FilterControl* horizontal = graph->addPointControlForX(kFreq2);
    FilterControl* point = graph->addPointControlForX(kFreq, kGain);
    FilterControl* region = graph->addRegionControlForX(kFreq3, kOctaves);
    FilterControl* xy = graph->addRegionControlForX(kFreq3, kGain2, kQ);
    FilterControl* initial = graph->addInitialBandControlForX(kFreq2, kGain2, kType);
    ASSERT_EQ(graph->numControls(), 5);

    // What one adder should leave behind. An empty optional means that nothing is recorded in that
    // slot, which differs from a recorded 0.
    struct Case {
        FilterControl* control;
        int32_t type;
        uint32_t p1, p2, p3;
        std::optional<float> r1, r2, r3;
        bool vertical, horizontal;
        int32_t widthType;
    };
    std::optional<float> none;
    // The first value of the initial band is 20 although kFreq2 reads 5000 for the horizontal
    // point: a band records the lower ends of both axes, 20 Hz and -20 dB, in place of the
    // parameter values.
    std::vector<Case> cases = {
        {horizontal, kFilterHorizontalPointControl, kFreq2, kSNNoParameter, kSNNoParameter, 5000, none, none, true,
         false, kSNWidthTypeNone},
        {point, kFilterPointControl, kFreq, kGain, kSNNoParameter, 1000, 0, none, true, true, kSNWidthTypeNone},
        {region, kFilterRegionControl, kFreq3, kSNNoParameter, kOctaves, 1500, none, 1, false, false,
         kSNWidthTypeOctaves},
        {xy, kFilterRegionXYControl, kFreq3, kGain2, kQ, 1500, 0, 1, true, true, kSNWidthTypeQ},
        {initial, kFilterInitialBandControl, kFreq2, kGain2, kType, 20, -20, 0, false, false, kSNWidthTypeNone},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(graph->controlAtIndex(i), c.control);
        EXPECT_EQ(c.control->type(), c.type);
        EXPECT_EQ(c.control->param1(), c.p1);
        EXPECT_EQ(c.control->param2(), c.p2);
        EXPECT_EQ(c.control->param3(), c.p3);
        EXPECT_EQ(graph->recordedValue(i, 1), c.r1);
        EXPECT_EQ(graph->recordedValue(i, 2), c.r2);
        EXPECT_EQ(graph->recordedValue(i, 3), c.r3);
        EXPECT_EQ(c.control->drawVerticalGuide(), c.vertical);
        EXPECT_EQ(c.control->drawHorizontalGuide(), c.horizontal);
        EXPECT_EQ(c.control->widthParamType(), c.widthType);
        // Adding does not activate; a control stays disabled until it is selected.
        EXPECT_FALSE(c.control->enabled());
    }
    // Placed at once: x of the horizontal point, x and y of the point, x of both regions (the
    // width waits for the editor's report); the band not at all.
    EXPECT_NEAR(horizontal->knobLocation().x, xFor(5000), 1e-3);
    // 0 dB lies at y 115.
    EXPECT_NEAR(point->knobLocation().y, 115, 1e-3);
    EXPECT_NEAR(region->knobLocation().x, xFor(1500), 1e-3);
    EXPECT_EQ(region->widthPixels(), 0);
    EXPECT_NEAR(region->controlBounds().size.width, 8, 1e-6) << "a width under 3 px counts as 3";
    EXPECT_EQ(initial->knobLocation(), UXMakePoint(0, 0));
    // The cache holds the last control bound to each ID.
    EXPECT_EQ(graph->controlForParam(kFreq), point);
    // Two controls are bound to kFreq3; the one added later is found.
    EXPECT_EQ(graph->controlForParam(kFreq3), xy);
    EXPECT_EQ(graph->controlForParam(kType), initial);
    EXPECT_EQ(graph->controlForParam(kSNNoParameter), nullptr);
}

TEST_F(EQGraphTest, ChangingAndRemovingControlsKeepsTheCacheInStep)
{
    FilterControl* xy = graph->addRegionControlForX(kFreq, kGain, kQ);
    // Set to something other than 0 dB so that the y coordinate shows whether the gain is in use:
    // 115 without it, 145 with it.
    setValue(kGain, 6);
    // The control object stays the same and only its type and bindings change. The IDs it gives up
    // must leave the cache too, or a later gain change would still reach it.
    graph->changeControlToHorizontalPoint(0);
    EXPECT_EQ(xy->type(), kFilterHorizontalPointControl);
    EXPECT_EQ(xy->param2(), kSNNoParameter);
    EXPECT_EQ(xy->param3(), kSNNoParameter);
    EXPECT_EQ(graph->controlForParam(kGain), nullptr);
    EXPECT_EQ(graph->controlForParam(kQ), nullptr);
    EXPECT_EQ(graph->controlForParam(kFreq), xy);
    EXPECT_FALSE(graph->recordedValue(0, 2));
    EXPECT_NEAR(xy->knobLocation().y, 115, 1e-3) << "y from the answer for no parameter (0 dB)";
    EXPECT_EQ(xy->controlBounds().size.width, 6);

    // Binding the gain again reads its current value, so the 6 dB set earlier comes back: 115 + 6
    // × 5 = 145.
    graph->changeControlToRegionControl(0, kGain, kQ);
    EXPECT_EQ(xy->type(), kFilterRegionXYControl);
    EXPECT_EQ(graph->controlForParam(kGain), xy);
    EXPECT_EQ(graph->recordedValue(0, 2), 6.0f);
    EXPECT_NEAR(xy->knobLocation().y, 145, 1e-3);
    EXPECT_NEAR(xy->widthPixels(), 28, 1e-6);

    graph->removeControlAtIndex(0);
    EXPECT_EQ(graph->numControls(), 0);
    for (uint32_t id : {kFreq, kGain, kQ})
        EXPECT_EQ(graph->controlForParam(id), nullptr) << id;
    // Sent after the list is emptied, so a stale cache entry would show up here as a call on a
    // removed control.
    graph->parameterValueChanged(editor, kFreq, 500); // unbound now: ignored
    EXPECT_EQ(graph->controlAtIndex(0), nullptr);
}

TEST_F(EQGraphTest, ReplacingAControlMovesItsBindingsAndActivation)
{
    FilterControl* old = graph->addPointControlForX(kFreq, kGain);
    graph->setActiveControlAtIndex(0);
    // Made on its own and not through an adder, so it is in neither the list nor the cache until
    // it takes the old control's place.
    UXRef<FilterControl> replacement =
        UX::make<FilterControl>(graph.get(), editor.get(), kFilterRegionXYControl, kFreq2, kGain2, kQ);
    ASSERT_TRUE(replacement);
    // Keeps the old control alive after the list lets go of it, so its state can still be checked.
    UXRef<FilterControl> keepOld(old);
    graph->replaceControlAtIndex(0, replacement);
    EXPECT_EQ(graph->controlAtIndex(0), replacement.get());
    EXPECT_FALSE(old->enabled());
    EXPECT_FALSE(old->isToolTipVisible());
    EXPECT_TRUE(replacement->enabled());
    EXPECT_NEAR(replacement->knobLocation().x, xFor(5000), 1e-3) << "updated";
    EXPECT_EQ(graph->controlForParam(kFreq), nullptr);
    EXPECT_EQ(graph->controlForParam(kGain2), replacement.get());
    // The knob has moved to 5000 Hz while the record for slot 1 still says 1000: placing a
    // replacement does not rewrite that record. Slot 3, empty for a point control, now holds the
    // width.
    EXPECT_EQ(graph->recordedValue(0, 1), 1000.0f) << "the old first value stays";
    EXPECT_EQ(graph->recordedValue(0, 3), 1.0f);
}

TEST_F(EQGraphTest, AnActiveIndexPastTheListCountsAsNoActiveControl)
{
    graph->addPointControlForX(kFreq, kGain);
    graph->addPointControlForX(kFreq2, kGain2);
    graph->setActiveControlAtIndex(1);
    ASSERT_NE(graph->activeControl(), nullptr);
    // Leaves the active index at 1 in a list of one control. The graph has to treat that as no
    // selection and not read past the end.
    graph->removeControlAtIndex(1);
    EXPECT_EQ(graph->activeControl(), nullptr);
    // Drops the notices from adding and selecting, so that what follows counts the mouse up alone.
    editor->notices.clear();
    graph->mouseUp(nullptr);
    std::vector<Notice> ends = noticesNamed(EQV_GraphViewEndGestureNotification());
    ASSERT_EQ(ends.size(), 1u);
    // The gesture still ends with a notification, but there is no control to describe in its info.
    EXPECT_EQ(ends[0].info, nullptr);
    EXPECT_EQ(graph->toolTipTimer(), nullptr);
}

TEST_F(EQGraphTest, SelectingFromCodeAndChangingTypeOpenAndCloseTheBalloon)
{
    FilterControl* point = graph->addPointControlForX(kFreq, kGain);
    graph->setActiveControlAtIndex(0);
    EXPECT_TRUE(point->enabled());
    EXPECT_TRUE(point->highlighted());
    EXPECT_TRUE(point->isToolTipVisible());
    EXPECT_TRUE(graph->xAxisSettings()->showActiveArea());
    point->setEnabled(true); // already enabled with a balloon: nothing changes
    EXPECT_TRUE(point->isToolTipVisible());

    // A new type closes the balloon and disables the control, though the graph's active index is
    // untouched. Selecting the same index again must therefore open it anew and not be skipped as
    // no change.
    point->setType(kFilterRegionControl);
    EXPECT_FALSE(point->enabled());
    EXPECT_FALSE(point->isToolTipVisible());
    EXPECT_TRUE(point->drawVerticalGuide()) << "guides set before stay set";

    graph->setActiveControlAtIndex(0);
    ASSERT_TRUE(point->isToolTipVisible());
    EXPECT_EQ(point->toolTip()->anchorSide(), 3) << "region balloons sit above the point";
    // An index of -1 clears the selection and undoes what activation did to the control.
    graph->setActiveControlAtIndex(-1);
    EXPECT_EQ(graph->activeControl(), nullptr);
    EXPECT_FALSE(point->enabled());
    EXPECT_FALSE(point->highlighted());
    EXPECT_FALSE(point->isToolTipVisible());

    // Bypassing an enabled control disables it.
    graph->setActiveControlAtIndex(0);
    point->setBypassed(true);
    EXPECT_FALSE(point->enabled());
    EXPECT_FALSE(point->isToolTipVisible());
}

TEST_F(EQGraphTest, ValueChangesRedrawOnlyTheAffectedRectangles)
{
    FilterControl* point = graph->addPointControlForX(kFreq, kGain);
    FilterControl* region = graph->addRegionControlForX(kFreq3, kOctaves);
    // Starts after both controls are placed, so the redraws caused by adding them are left out.
    driver.startRecordingInvalidations();
    setValue(kFreq, 2000);
    std::vector<UXRect> rects = driver.invalidationsOf(graph);
    ASSERT_FALSE(rects.empty());
    // A point's bounds are 6 px wide; with 2 px more on each side the rectangle is 10 by 10, hence
    // the limit of 100.
    for (const UXRect& r : rects)
        EXPECT_LE(r.size.width * r.size.height, 100) << "a point control redraws its bounds only";
    // The place the knob leaves, around x 260.8 and y 115. Without a redraw there the old knob
    // would stay on screen.
    UXRect oldArea = UXMakeRect(xFor(1000) - 5, 110, 10, 10);
    bool coversOld = false, coversNew = false;
    for (const UXRect& r : rects) {
        // Each rectangle is grown by 0.01 px before the test, so rounding in the coordinates
        // cannot fail an otherwise exact cover.
        coversOld |= UXContainsRect(UXInsetRect(r, -0.01, -0.01), oldArea);
        coversNew |= UXContainsRect(UXInsetRect(r, -0.01, -0.01), UXInsetRect(point->controlBounds(), -2, -2));
    }
    EXPECT_TRUE(coversOld && coversNew);

    driver.clearInvalidations();
    setValue(kOctaves, 2);
    bool whole = false;
    for (const UXRect& r : driver.invalidationsOf(graph))
        whole |= UXContainsRect(r, graph->graphFrame());
    EXPECT_TRUE(whole) << "a region control redraws the graph frame";
    // Two octaves are 80 px on this axis, and widthPixels holds half of that.
    EXPECT_NEAR(region->widthPixels(), 40, 1e-6);
}

TEST_F(EQGraphTest, HighlightedControlIsDrawnOverTheOthers)
{
    graph->setGridPointColor(UXColor::colorWithDeviceRed(0, 1, 0, 1));
    FilterControl* first = graph->addPointControlForX(kFreq, kGain);
    // In plain list order this second knob covers the first, so the highlight colour can appear at
    // the shared centre only if the highlighted control is drawn after it.
    graph->addPointControlForX(kFreq, kGain); // the same place, later in the list
    first->setHighlighted(true);
    EXPECT_TRUE(UIColorNear(at(261.5, 115.5), 0.97, 0.99, 0.21, 1, 0.03));
    first->setHighlighted(false);
    EXPECT_TRUE(UIColorNear(at(261.5, 115.5), 0, 1, 0, 1, 0.03));
}

TEST_F(EQGraphTest, FiveSectionFilterGraphPlacesTheSectionBalloons)
{
    installGraph(UX::makeWithFrame<SNFilterGraphView>(UXMakeRect(0, 0, 452, 218)));
    graph->addInitialBandControlForX(kFreq2, kGain2, kType);
    // Together with the two bands this makes five controls: index 2 is the middle section and
    // index 4 the high band.
    for (int i = 0; i < 3; ++i)
        graph->addPointControlForX(kFreq, kGain);
    FilterControl* high = graph->addFinalBandControlForX(kFreq3, kGain, kType);
    // Places the knob explicitly, because the balloon anchor checked further down is worked out
    // from its location.
    high->update();

    graph->setActiveControlAtIndex(2);
    FilterControl* section = graph->controlAtIndex(2);
    ASSERT_TRUE(section->isToolTipVisible());
    OrvaneSN_ToolTipWindow* balloon = section->toolTip();
    EXPECT_EQ(balloon->anchorSide(), 0) << "below the knob";
    EXPECT_NEAR(balloon->anchorPoint().x, 200 + section->knobLocation().x + 5 - 5, 1e-3);
    EXPECT_NEAR(balloon->anchorPoint().y, 200 + section->knobLocation().y - 3, 1e-3);

    graph->setActiveControlAtIndex(4);
    ASSERT_TRUE(high->isToolTipVisible());
    EXPECT_EQ(high->toolTip()->anchorSide(), 2) << "the high band keeps its own side";
    EXPECT_NEAR(high->toolTip()->anchorPoint().x, 200 + high->knobLocation().x + 5 - 7, 1e-3);

    graph->setActiveControlAtIndex(0);
    EXPECT_EQ(graph->controlAtIndex(0)->toolTip()->anchorSide(), 1);
}

TEST(EQClasses, RegistrationMakesTheGraphClassesByName)
{
    TesselRegisterEQClasses();
    TesselRegisterEQClasses(); // idempotent
    for (const char* name : {"OrvaneEQGraphView", "SNFilterGraphView"}) {
        const UXClassDescription* description = UXClassRegistry::shared().find(name);
        ASSERT_NE(description, nullptr) << name;
        ASSERT_TRUE(description->frameCreator) << name;
        UXRef<UXObject> made = description->frameCreator(UXMakeRect(0, 0, 300, 200));
        // The cast passes for the subclass as well, so the class name is what proves that each
        // name made its own class.
        ASSERT_NE(dynamic_cast<OrvaneEQGraphView*>(made.get()), nullptr) << name;
        EXPECT_STREQ(made->className(), name);
    }
}
