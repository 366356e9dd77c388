/*
 * Drives the base class of the EQ editors through a probe editor and a probe graph, attached to a
 * low-pass unit. A test posts a graph notification, changes the unit or calls an editor method
 * directly, then checks the recorded calls, the unit's values and the graph's axis and curve.
 * Edits go from the graph through the editor into the unit and come back as events, so the tests
 * advance the driver before they look for those events. The response buffer exists only after
 * show(), which tests that read the curve must call first.
 */
#include "tests/src/TesselCustomViews/EQ/FilterEditorFixture.h"

#include "host/units/SNLowpassUnit.h"
#include "platform/base/UXAssertionHandler.h"
#include "platform/base/UXDictionary.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXNumber.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/soundnode/SNEventListener.h"
#include "platform/soundnode/SoundNode.h"
#include "platform/ui/UXButton.h"
#include "src/TesselCustomViews/EQ/EQGraphNotifications.h"
#include "src/TesselCustomViews/EQ/FilterControl.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace filtertest;

namespace {

// Each test gets a fresh unit, editor and graph, with the editor not yet in a window. Leaving
// show() to the tests lets them check what happens before the first showing.
class EQViewBaseTest : public ::testing::Test {
protected:
    // A failed ASSERT leaves SetUp early and googletest then skips the test body, so the tests can
    // use unit, editor and graph without checking them again.
    void SetUp() override
    {
        unit = UX::make<SNLowpassUnit>();
        ASSERT_TRUE(unit);
        editor = UX::makeWithFrame<ProbeEditor>(UXMakeRect(0, 0, 420, 250));
        graph = UX::makeWithFrame<ProbeGraph>(UXMakeRect(10, 36, 400, 204));
        ASSERT_TRUE(editor && graph);
        editor->addSubview(graph);
        editor->setGraphView(graph);
        // The axis starts out as if already fitted to 22050: eleven doublings of 12 give 24576,
        // with ten grid lines between the two ends. It is filled in before the unit is attached,
        // so the editor meets a complete logarithmic axis.
        AxisSettings* x = graph->xAxisSettings();
        x->setLogBase(2);
        x->setMinValue(12);
        x->setMaxValue(24576);
        x->setMinAllowedValue(20);
        x->setMaxAllowedValue(22050);
        x->setGridLineCount(10);
        editor->setSN(unit);
    }
    // Advancing by zero runs the work that is already queued without letting time pass, so the
    // first curve is there when this returns.
    void show()
    {
        window = driver.makeWindow(UXMakeRect(100, 100, 420, 250), UXWindowStyleMaskBorderless);
        window->contentView()->addSubview(editor);
        driver.advance(0);
    }
    void post(UXString* name, UXObject* object, UXDictionary* info)
    {
        UXNotificationCenter::defaultCenter()->postNotificationName(name, object, info);
    }
    // The control and the part number together decide which parameter IDs the editor frames, so
    // both travel in the user info.
    static UXRef<UXDictionary> gestureInfo(FilterControl* control, uint32_t part)
    {
        return UXDictionary::dictionaryWithEntries({{UXStr(kEQVGestureControlKey), control},
                                                    {UXStr(kEQVGesturePartKey), UXNumber::numberWithUnsignedInt(part)}});
    }
    // (type, ID) of the gesture events the editor posted.
    std::vector<std::pair<uint32_t, uint32_t>> gestures() const
    {
        // Every notify call is taken, whatever its type, and in the order recorded. Comparing the
        // result with an expected list therefore also catches extra events and a wrong order.
        std::vector<std::pair<uint32_t, uint32_t>> found;
        for (const SNCallRecord& r : calls.named("SNEventListenerNotify"))
            found.push_back({r.eventType, r.id});
        return found;
    }

    // Members are destroyed from last to first, so the driver outlives the references to the
    // window, views and unit declared after it.
    UITestDriver driver;
    CallRecorder calls;
    UXRef<SNLowpassUnit> unit;
    UXRef<ProbeEditor> editor;
    UXRef<ProbeGraph> graph;
    UXRef<UXWindow> window;
};

} // namespace

TEST_F(EQViewBaseTest, FittingEndsALogAxisOnTheFirstWholeDivisionAtOrBeyondTheMaximum)
{
    // The expected maximum is start times logBase to the power gridLines + 1, because n lines
    // split the axis into n + 1 divisions. From 12 with base 2, ten doublings reach 12288, short
    // of 22050, so an eleventh gives 24576 with 10 lines. From 20 with base 10, three steps reach
    // 20000 and the fourth 200000, hence 3 lines.
    struct Case {
        float logBase, start, m;
        int32_t gridLines;
        float shownMax;
    } cases[] = {
        {2, 12, 22050, 10, 24576}, {2, 12, 48000, 11, 49152}, {2, 20, 22050, 10, 40960},
        {2, 6, 22050, 11, 24576},  {2, 6, 200, 5, 384},       {10, 20, 22050, 3, 200000},
        {2, 12, 24576, 11, 49152}, // exactly on a division: the next one
        {2, 12, 8, 0, 24},         // below the start: one division
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "base " << c.logBase << " from " << c.start << " to " << c.m);
        AxisSettings* x = graph->xAxisSettings();
        x->setLogBase(c.logBase);
        x->setMinValue(c.start);
        editor->maxX = c.m;
        // Taken after the setters, so that only updates made by the fitting are counted.
        const int frames = graph->frameUpdates;
        editor->computeMaxGraphSettings();
        EXPECT_EQ(x->gridLineCount(), c.gridLines);
        EXPECT_FLOAT_EQ(x->maxValue(), c.shownMax);
        // The allowed maximum is the unit's own figure, not rounded up to a division: the axis can
        // show 24576 while values stop at 22050.
        EXPECT_EQ(x->maxAllowedValue(), c.m);
        EXPECT_EQ(graph->frameUpdates, frames + 1);
    }

    // A linear axis takes only the allowed maximum, and its frame is not recomputed.
    AxisSettings* x = graph->xAxisSettings();
    x->setLogBase(0);
    x->setMinValue(5000);
    x->setMaxValue(25000);
    x->setGridLineCount(4);
    editor->maxX = 24000;
    const int frames = graph->frameUpdates;
    editor->computeMaxGraphSettings();
    EXPECT_EQ(x->maxAllowedValue(), 24000);
    EXPECT_EQ(x->maxValue(), 25000);
    EXPECT_EQ(x->gridLineCount(), 4);
    EXPECT_EQ(graph->frameUpdates, frames);

    // A unit that reports no usable maximum leaves the axis alone.
    x->setLogBase(2);
    x->setMinValue(12);
    for (float bad : {0.0f, -100.0f, NAN, INFINITY}) {
        editor->maxX = bad;
        editor->computeMaxGraphSettings();
        EXPECT_EQ(x->maxAllowedValue(), 24000);
        EXPECT_EQ(x->maxValue(), 25000);
    }
}

TEST_F(EQViewBaseTest, ADragsGesturesFrameTheParametersItsPartMoves)
{
    show();
    // The arguments are parameter IDs. With two, the second is a point's vertical parameter or a
    // region's width; with three, the middle one is vertical and the last is the width. That is
    // why an edge of region frames 1 while an edge of regionXY frames 2.
    FilterControl* point = graph->addPointControlForX(0, 1);
    FilterControl* region = graph->addRegionControlForX(0, 1);
    FilterControl* regionXY = graph->addRegionControlForX(0, 1, 2);
    FilterControl* horizontal = graph->addPointControlForX(1);
    ASSERT_TRUE(point && region && regionXY && horizontal);
    using Events = std::vector<std::pair<uint32_t, uint32_t>>;
    const uint32_t B = kSNEvent_BeginParameterChangeGesture, E = kSNEvent_EndParameterChangeGesture;
    // A body drag frames the horizontal parameter alone, even for the region that also has a
    // vertical one. A point has no body to drag, so that row expects silence, as do the rows with
    // no part or an unknown one.
    struct Case {
        const char* what;
        FilterControl* control;
        uint32_t part;
        std::vector<uint32_t> ids;
    } cases[] = {
        {"point knob", point, kFilterPartKnob, {0, 1}},
        {"region knob", region, kFilterPartKnob, {0}},
        {"region X/Y knob", regionXY, kFilterPartKnob, {0, 1}},
        {"region left edge", region, kFilterPartLeftEdge, {1}},
        {"region X/Y right edge", regionXY, kFilterPartRightEdge, {2}},
        {"region body", region, kFilterPartBody, {0}},
        {"region X/Y body", regionXY, kFilterPartBody, {0}},
        {"point body", point, kFilterPartBody, {}},
        {"no part", region, kFilterPartNone, {}},
        {"unknown part", region, 9, {}},
        {"horizontal point knob: its unused slot gets nothing", horizontal, kFilterPartKnob, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        calls.clear();
        // Begin and end follow each other with no edit between them: the gesture events depend on
        // the control and part alone, not on whether a value changed.
        post(EQV_GraphViewBeginGestureNotification(), graph, gestureInfo(c.control, c.part));
        post(EQV_GraphViewEndGestureNotification(), graph, gestureInfo(c.control, c.part));
        // All begins precede all ends, and both run in the same ID order. A point knob gives begin
        // 0, begin 1, end 0, end 1.
        Events expected;
        for (uint32_t id : c.ids)
            expected.push_back({B, id});
        for (uint32_t id : c.ids)
            expected.push_back({E, id});
        EXPECT_EQ(gestures(), expected);
    }

    // Without user info, without a control, or from another graph: nothing.
    calls.clear();
    post(EQV_GraphViewBeginGestureNotification(), graph, nullptr);
    post(EQV_GraphViewEndGestureNotification(), graph,
         UXDictionary::dictionaryWithEntries({{UXStr(kEQVGesturePartKey), UXNumber::numberWithUnsignedInt(1)}}));
    // This user info is complete, so the foreign sender is the only reason left for the editor to
    // stay silent.
    UXRef<ProbeGraph> other = UX::makeWithFrame<ProbeGraph>(UXMakeRect(0, 0, 100, 100));
    post(EQV_GraphViewBeginGestureNotification(), other, gestureInfo(point, kFilterPartKnob));
    EXPECT_TRUE(gestures().empty());
}

TEST_F(EQViewBaseTest, EditsAreSetWithTheGraphAsSenderAndComeBackAsValueEvents)
{
    show();
    // The user info of an edit maps parameter IDs to new values, so one notification can carry
    // several parameters, and each entry becomes its own set call.
    post(EQV_ParameterChangedNotification(), graph,
         UXDictionary::dictionaryWithEntries({{UXNumber::numberWithUnsignedInt(0), UXNumber::numberWithFloat(800)},
                                              {UXNumber::numberWithUnsignedInt(1), UXNumber::numberWithFloat(6)}}));
    std::vector<SNCallRecord> sets = calls.named("SNParameterSet");
    ASSERT_EQ(sets.size(), 2u);
    // The checks are the same for both calls and assume no order between them, since the entries
    // come out of a dictionary.
    for (const SNCallRecord& set : sets) {
        EXPECT_EQ(set.sender, "ProbeGraph");
        EXPECT_EQ(set.listener, editor->eventListener());
        EXPECT_EQ(set.status, kSNNoErr);
    }
    EXPECT_EQ(unit->parameterValue(0), 800.0f);
    EXPECT_EQ(unit->parameterValue(1), 6.0f);
    driver.advance(0.1);
    // The editor's own listener hears the sets, since the sender was the graph.
    ASSERT_EQ(editor->values.size(), 2u);

    // An edit notification of another object is not the editor's.
    calls.clear();
    UXRef<ProbeGraph> other = UX::makeWithFrame<ProbeGraph>(UXMakeRect(0, 0, 100, 100));
    UXRef<UXNotification> foreign = UX::make<UXNotification>(
        EQV_ParameterChangedNotification(), other.get(),
        UXDictionary::dictionaryWithEntries({{UXNumber::numberWithUnsignedInt(0), UXNumber::numberWithFloat(100)}}).get());
    // Calling the handler directly goes past the notification centre, so the handler itself has to
    // compare the sender with its graph.
    editor->handleGraphDataChanged(foreign);
    EXPECT_TRUE(calls.named("SNParameterSet").empty());

    // A failed set is reported and ends the handling of that notification.
    UXScopedAssertionHandler failures;
    // The count of -1 keeps the failure in force and the wildcard applies it to any parameter.
    // Both entries would fail if tried, and a second attempt would appear as a second recorded
    // call.
    SNSimulatedFailure failing;
    failing.status = -50;
    failing.count = -1;
    unit->injectFailure(SNSimulatedCall::SetParameter, kSNWildcard, failing);
    post(EQV_ParameterChangedNotification(), graph,
         UXDictionary::dictionaryWithEntries({{UXNumber::numberWithUnsignedInt(1), UXNumber::numberWithFloat(3)},
                                              {UXNumber::numberWithUnsignedInt(0), UXNumber::numberWithFloat(300)}}));
    EXPECT_EQ(calls.named("SNParameterSet").size(), 1u) << "nothing is tried after the failure";
    ASSERT_EQ(failures.failures().size(), 1u);
    const UXAssertionFailure f = failures.failures()[0];
    EXPECT_EQ(f.method, "handleGraphDataChanged:");
    EXPECT_EQ(f.objectClass, "ProbeEditor");
    EXPECT_EQ(f.file, "OrvaneEQViewBase");
    // Either entry may come first out of the dictionary, so the failed ID is read from the
    // recorded call and the expected text is built from it.
    const uint32_t failedID = calls.named("SNParameterSet")[0].id;
    EXPECT_EQ(f.description, "[OrvaneEQViewBase param " + std::to_string(failedID) + " changed:] SNParameterSet()");
    EXPECT_EQ(unit->parameterValue(0), 800.0f);
}

TEST_F(EQViewBaseTest, TheCurveIsReadIntoOneBufferAndFailuresDisableOrKeepIt)
{
    // Before the first showing there is no buffer: nothing is read.
    editor->updateCurve();
    EXPECT_EQ(calls.responseReads(), 0u);
    EXPECT_EQ(editor->frequencyData(), nullptr);

    show();
    // The pointer is kept for the whole test, because later reads must write into this same buffer
    // and their results are checked through it.
    SoundNodeFrequencyResponseBin* buffer = editor->frequencyData();
    ASSERT_NE(buffer, nullptr);
    ASSERT_NE(graph->curvePath(), nullptr) << "the first curve is drawn when shown";
    EXPECT_NEAR(buffer[0].mMagnitude, 0, 0.1) << "the unit's magnitudes at the graph's frequencies";

    // Not initialized: the curve is disabled; the next good read draws again.
    unit->setInitialized(false);
    calls.clear();
    // Holding a reference keeps the old path alive, so a new path cannot take its address and the
    // pointer comparisons below stay meaningful.
    UXRef<UXBezierPath> first(graph->curvePath());
    editor->updateCurve();
    EXPECT_EQ(calls.responseReads(), 1u);
    EXPECT_EQ(graph->disables, 1);
    EXPECT_EQ(graph->curvePath(), first) << "nothing plotted";
    unit->setInitialized(true);
    ASSERT_EQ(SoundNodeSetParameter(unit, 0, 0, 0, 100, 0), kSNNoErr);
    editor->updateCurve();
    EXPECT_EQ(graph->disables, 1);
    EXPECT_NE(graph->curvePath(), first) << "plotted again";
    UXRef<UXBezierPath> second(graph->curvePath());
    size_t above = 0; // the first sampled frequency above 2 kHz
    // A negative frequency ends the list early, so the search stops there or at the last bin. The
    // assertion after the loop then fails if no bin at or above 2 kHz was found, since the
    // terminator is below 2000 as well.
    while (above + 1 < kSNFrequencyResponseBinCount && buffer[above].mFrequency >= 0 &&
           buffer[above].mFrequency < 2000)
        ++above;
    ASSERT_GE(buffer[above].mFrequency, 2000);
    const double plotted = buffer[above].mMagnitude;
    // 2 kHz lies more than four octaves above the 100 Hz cutoff, so a curve read before the change
    // could not pass for the new one.
    EXPECT_LT(plotted, -10) << "the new cutoff's curve";

    // Any other failure keeps the last curve.
    SNSimulatedFailure failing;
    failing.status = -50;
    // A count of 1 spends the failure on the next read, so the reads further down succeed again.
    failing.count = 1;
    unit->injectFailure(SNSimulatedCall::GetProperty, kSNProperty_FrequencyResponse, failing);
    editor->updateCurve();
    EXPECT_EQ(graph->disables, 1);
    EXPECT_EQ(buffer[above].mMagnitude, plotted);
    EXPECT_EQ(graph->curvePath(), second) << "the last curve stays";

    // A property-52 change event refreshes; a resize samples again into the same buffer.
    SoundNodeEvent changed = SNMakePropertyEvent(unit, kSNProperty_FrequencyResponse);
    // The test adds the property to the editor's listener itself; the unit's announcement is then
    // delivered while the driver advances.
    ASSERT_EQ(SNEventListenerAddEventType(editor->eventListener(), editor, &changed), kSNNoErr);
    calls.clear();
    unit->propertyChanged(kSNProperty_FrequencyResponse, 0, 0);
    driver.advance(0.1);
    EXPECT_EQ(calls.responseReads(), 1u);
    calls.clear();
    // No advance follows, so the resize has to read the response before setFrameSize returns.
    graph->setFrameSize(UXMakeSize(200, 204));
    EXPECT_EQ(calls.responseReads(), 1u);
    EXPECT_EQ(editor->frequencyData(), buffer);
    const uint32_t n = OrvaneEQGraphView::samplingForWidth(graph->graphFrame().size.width).count;
    // The count must stay below the buffer's size for index n to be valid. Without the terminator
    // there, bins of the earlier, wider sampling would still be read as part of the curve.
    EXPECT_LT(n, kSNFrequencyResponseBinCount);
    EXPECT_EQ(buffer[n].mFrequency, -1.0) << "the shorter list is terminated";
}

TEST_F(EQViewBaseTest, AParameterListChangeRefitsAtOnceAndUpdatesTheFrameAfterTheEvent)
{
    show();
    FilterControl* control = graph->addPointControlForX(0, 1);
    graph->setActiveControlAtIndex(0);
    ASSERT_EQ(graph->activeControl(), control);
    // Twelve doublings of 12 give 49152, the first to pass 48000.
    editor->maxX = 48000;
    const int frames = graph->frameUpdates;
    editor->handleParameterListChanged();
    EXPECT_EQ(graph->xAxisSettings()->maxValue(), 49152);
    EXPECT_EQ(graph->frameUpdates, frames + 1) << "the fitting's own update only";
    driver.advance(0);
    EXPECT_EQ(graph->frameUpdates, frames + 2) << "the deferred update ran after the event";

    // From the unit: a sample-rate change announces the list; the editor fits to its maximum.
    editor->maxX = 96000;
    unit->setSampleRate(192000);
    driver.advance(0.1);
    EXPECT_EQ(graph->xAxisSettings()->maxAllowedValue(), 96000);
    EXPECT_EQ(graph->xAxisSettings()->gridLineCount(), 12);
}

TEST_F(EQViewBaseTest, TheAnalysisControlsStayAtTheTopWhileTheDetailsOpenAndKeepTheirMasks)
{
    UXRef<UXButton> pre = UX::makeWithFrame<UXButton>(UXMakeRect(10, 200, 40, 20));
    // Inside this test the local named post hides the fixture's post() method.
    UXRef<UXButton> post = UX::makeWithFrame<UXButton>(UXMakeRect(60, 200, 40, 20));
    UXRef<UXButton> details = UX::makeWithFrame<UXButton>(UXMakeRect(300, 12, 13, 13));
    UXRef<UXView> placeholder = UX::makeWithFrame<UXView>(UXMakeRect(10, 5, 400, 20));
    // The casts give the braced list one element type, without which the loop's range cannot be
    // deduced.
    for (UXView* v : {(UXView*)pre.get(), (UXView*)post.get(), (UXView*)details.get(), placeholder.get()})
        editor->addSubview(v);
    pre->setAutoresizingMask(UXViewMaxYMargin); // would stay at the bottom
    post->setAutoresizingMask(UXViewMaxYMargin);
    editor->setPreAnalyzeButton(pre);
    editor->setPostAnalyzeButton(post);
    editor->setDetailsButton(details);
    editor->setDetailsView(placeholder);
    show();
    EXPECT_EQ(pre->title()->UTF8String(), "Pre");
    EXPECT_EQ(post->title()->UTF8String(), "Post");

    const double heightBefore = editor->frame().size.height;
    // Y grows upward, so the distance from the top has to be taken from the height. With a height
    // of 250 and y at 200 it is 50; growing by 100 would have to move y to 300.
    const double distanceFromTop = heightBefore - pre->frame().origin.y;
    // The action is called without a click, so nothing else would turn the button on first.
    details->setState(UXOnState);
    editor->toggleDetails(details);
    const double grown = editor->frame().size.height - heightBefore;
    ASSERT_GT(grown, 0) << "the generic view opened";
    EXPECT_EQ(editor->frame().size.height - pre->frame().origin.y, distanceFromTop);
    // Both buttons start at y 200, so the distance measured for one serves for the other.
    EXPECT_EQ(editor->frame().size.height - post->frame().origin.y, distanceFromTop);
    // Holding the buttons at the top must leave no trace in their masks, or later resizes would
    // treat them differently from how they were set up.
    EXPECT_EQ(pre->autoresizingMask(), uint32_t(UXViewMaxYMargin));
    EXPECT_EQ(post->autoresizingMask(), uint32_t(UXViewMaxYMargin));
}
