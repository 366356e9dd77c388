/*
 * Runs the dynamics processor's editor against a simulated unit and checks the traffic in both
 * directions. Dragging a handle has to reach the unit as a gesture and parameter sets, while
 * values changed on the unit reach the graph through a listener and levels reach graph and meter
 * through a poll. Each test opens the editor with openProcessor and stops if there is none.
 * Listener and poll need time to deliver, so the driver's clock is advanced before their results
 * are read. A ParameterCallRecorder is created just before the action of interest, which keeps
 * set-up calls out of its lists.
 */
#include "host/units/SNDynamicsProcessorUnit.h"
#include "host/units/SNSimulatedUnitCatalog.h"
#include "platform/base/UXAssertionHandler.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXNumber.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/soundnode/SNCallTrace.h"
#include "platform/soundnode/SoundNode.h"
#include "src/TesselCustomViews/Dynamics/CompressionGraphNotifications.h"
#include "src/TesselCustomViews/Dynamics/SNDynamicsProcessorCustomView.h"
#include "src/TesselCustomViews/Dynamics/SNDynamicsProcessorViewFactory.h"
#include "src/TesselCustomViews/Dynamics/TesselDynamicsProcessorEditor.h"
#include "tests/support/OpenedEditor.h"
#include "tests/support/ParameterCallRecorder.h"
#include "tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using ProcessorEditor =
    OpenedEditor<SNDynamicsProcessorViewFactory, SNDynamicsProcessorUnit, SNDynamicsProcessorCustomView>;

// Adds shortcuts to the opened editor but no data, so the base part can be assigned as a whole.
// The graph is null when no editor was made, and converting a point needs a graph, so tests check
// the editor first.
struct OpenedProcessor : ProcessorEditor {
    SNCompressionExpansionView* graph() const { return editor ? editor->curveGraph() : nullptr; }
    // A graph point in window coordinates.
    UXPoint inWindow(UXPoint graphPoint) const { return graph()->convertPointToView(graphPoint, nullptr); }
};

// Registers the editor, opens it on a unit and hands both back. The optional callback receives the
// unit so that a test can set channel count or parameters on it. An editor without its graph or
// meter counts as a failure and is returned as null.
OpenedProcessor openProcessor(UITestDriver& driver, const std::function<void(SNDynamicsProcessorUnit*)>& prepare = {})
{
    TesselRegisterDynamicsProcessorEditor();
    OpenedProcessor opened;
    static_cast<ProcessorEditor&>(opened) =
        openEditorOnUnit<SNDynamicsProcessorViewFactory, SNDynamicsProcessorUnit, SNDynamicsProcessorCustomView>(
            driver, prepare);
    if (opened.editor && (!opened.editor->curveGraph() || !opened.editor->levelMeter())) {
        // A fatal assertion cannot be used in a function that returns a value, so the failure is
        // recorded here and the null editor makes the caller's own assertion end the test.
        ADD_FAILURE() << "the factory made no complete dynamics processor editor";
        opened.editor = nullptr;
    }
    return opened;
}

// A read without a result becomes -999, which matches none of the values these tests expect, so it
// shows up as a failed comparison.
float unitValue(SNDynamicsProcessorUnit* unit, uint32_t id)
{
    return unit->parameterValue(id).value_or(-999);
}

// Channel levels: input -10 - 10·c dB; renders and lets the poll run a few ticks.
void runMeters(UITestDriver& driver, SNDynamicsProcessorUnit* unit)
{
    unit->setInputSource([](uint32_t channel, double) { return static_cast<float>(-10.0 - 10.0 * channel); });
    unit->setRendering(true);
    unit->render(0.05);
    driver.advance(1.0); // the idle poll notices the rendering
    for (int i = 0; i < 3; ++i) {
        unit->render(0.05);
        driver.advance(0.05);
    }
}

} // namespace

TEST(DynamicsProcessorEditor, OpensAsTheGraphsOwnerWithTheCurveAxesAndTheDetailsOfParameters4To6)
{
    UITestDriver driver;
    OpenedProcessor opened = openProcessor(driver);
    ASSERT_TRUE(opened.editor);
    SNDynamicsProcessorCustomView* editor = opened.editor;
    SNCompressionExpansionView* graph = opened.graph();
    EXPECT_EQ(std::string(opened.factory->description()->UTF8String()), "Orvane Dynamics Processor");
    EXPECT_EQ(opened.factory->interfaceVersion(), 0u);
    // The editor is one object behind two interfaces, and each base can have its own address. The
    // casts make the comparison use the same interface pointer that the graph returns.
    EXPECT_EQ(graph->owner(), static_cast<SNCompressionParameterDataSource*>(editor));
    EXPECT_EQ(graph->expansionOwner(), static_cast<SNExpansionParameterDataSource*>(editor));
    for (AxisSettings* axis : {graph->xAxisSettings(), graph->yAxisSettings()}) {
        EXPECT_EQ(axis->minValue(), -120.0f);
        EXPECT_EQ(axis->maxValue(), 40.0f);
        EXPECT_EQ(axis->gridLineCount(), 7);
    }
    EXPECT_EQ(graph->xAxisSettings()->labelPosition(), 1);
    EXPECT_EQ(std::string(graph->xAxisSettings()->unitsLabelString()->UTF8String()), " dB");
    EXPECT_EQ(std::string(graph->yAxisSettings()->unitsLabelString()->UTF8String()), "dB");
    EXPECT_EQ(graph->topMargin(), 17);
    EXPECT_EQ(graph->bottomMargin(), 12);
    EXPECT_EQ(graph->leftMargin(), 40);
    // The threshold point sits on the unit's threshold (-20 dB).
    EXPECT_NEAR(graph->compressionPoint().x, graph->locationForXValue(-20), 1e-9);
    EXPECT_NEAR(graph->expansionPoint().x, graph->locationForXValue(-100), 1e-9);
    EXPECT_TRUE(editor->needsRealtimeDrawing());
    EXPECT_TRUE(editor->hasDetails()) << "the test host is not a compact-layout host";
    UXRef<UXArray> included = editor->includedParams();
    ASSERT_TRUE(included);
    // The count is asserted before the loop so that the indexes stay inside the array. The entries
    // must then be 4, 5 and 6 in that order.
    ASSERT_EQ(included->count(), 3u);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(dynamic_cast<UXNumber*>(included->objectAtIndex(i))->unsignedIntValue(), 4 + i);
    EXPECT_FALSE(editor->mouseDownCanMoveWindow());
}

TEST(DynamicsProcessorEditor, MetersShowChannelZeroForStereoAndTheMeanForMoreAndTheMeterAddsTheMasterGain)
{
    struct Case {
        uint32_t channels;
        float input; // the expected shown input level
    };
    // Up to two channels show channel 0, hence -10 twice. Three channels give (-10 - 20 - 30) / 3
    // = -20, and four give -100 / 4 = -25.
    for (const Case& c : {Case{1, -10}, Case{2, -10}, Case{3, -20}, Case{4, -25}}) {
        SCOPED_TRACE(c.channels);
        // Driver and editor are made anew for each channel count, so a level left from the
        // previous case cannot satisfy the checks.
        UITestDriver driver;
        OpenedProcessor opened = openProcessor(driver, [&](SNDynamicsProcessorUnit* unit) {
            ASSERT_TRUE(unit->setChannelCount(c.channels));
            ASSERT_EQ(SoundNodeSetParameter(unit, SNDynamicsProcessorUnit::kMasterGainParameter, kSNScope_Global, 0,
                                            6, 0),
                      kSNNoErr);
        });
        ASSERT_TRUE(opened.editor);
        EXPECT_EQ(opened.editor->numChannels(), c.channels);
        runMeters(driver, opened.unit);

        float output = 0, amount = 0;
        // Repeats the rule for the expected values: one channel is counted for mono and stereo,
        // otherwise each of them, and the sums are divided by that count.
        const uint32_t counted = c.channels <= 2 ? 1 : c.channels;
        for (uint32_t ch = 0; ch < counted; ++ch) {
            output += opened.unit->outputLevel(ch, 0);
            amount += opened.unit->compressionAmount(ch, 0);
        }
        output /= static_cast<float>(counted);
        amount /= static_cast<float>(counted);
        SNCompressionExpansionView* graph = opened.graph();
        EXPECT_NEAR(graph->lastInputAmplitude(), c.input, 1e-4);
        EXPECT_NEAR(graph->lastOutputAmplitude(), output, 1e-4) << "the curve marker has no master gain";
        EXPECT_NEAR(graph->lastCompressionAmount(), amount, 1e-4);
        // Guards the comparison above, which would also hold if unit and graph both reported no
        // compression.
        EXPECT_GT(graph->lastCompressionAmount(), 0.0f);
        // The gain of 6 dB set at the start appears on the meter alone, so the same output level
        // is expected twice with a difference of 6.
        EXPECT_NEAR(opened.editor->levelMeter()->currentLevel(), output + 6, 1e-4);
        opened.unit->setRendering(false);
    }
}

TEST(DynamicsProcessorEditor, EachDraggedHandlePostsGesturesOfItsParameterAndSetsItWithTheGraphAsSender)
{
    UITestDriver driver;
    OpenedProcessor opened = openProcessor(driver, [](SNDynamicsProcessorUnit* unit) {
        // Expansion threshold -60 dB keeps its point away from the threshold point.
        ASSERT_EQ(SoundNodeSetParameter(unit, 3, kSNScope_Global, 0, -60, 0), kSNNoErr);
    });
    ASSERT_TRUE(opened.editor);
    SNCompressionExpansionView* graph = opened.graph();

    struct Case {
        const char* what;
        // The position is a function because an earlier drag changes the curve. It is asked for
        // when its case starts, not when the table is built.
        std::function<UXPoint()> handle;
        uint32_t parameter;
    };
    const Case cases[] = {
        {"threshold point", [&] { return graph->compressionPoint(); }, 0},
        {"headroom line", [&] { return graph->compressionInterceptPoint(); }, 1},
        {"expansion point", [&] { return graph->expansionPoint(); }, 3},
        {"expansion line", [&] { return graph->expansionInterceptPoint(); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ParameterCallRecorder recorder;
        const float before = unitValue(opened.unit, c.parameter);
        const UXPoint from = opened.inWindow(c.handle());
        driver.mouseDown(opened.window, from);
        // The drag goes 6 points left and 6 points up, so it changes the value both for a handle
        // that follows the horizontal position, like the threshold point, and for one that follows
        // the vertical, like the headroom line.
        driver.dragTo(opened.window, UXMakePoint(from.x - 6, from.y + 6));
        driver.mouseUp(opened.window, UXMakePoint(from.x - 6, from.y + 6));
        // The whole list is compared, so a second begin, a missing end or a gesture for another
        // parameter fails here.
        EXPECT_EQ(recorder.gestures,
                  (std::vector<std::pair<uint32_t, uint32_t>>{{kSNEvent_BeginParameterChangeGesture, c.parameter},
                                                              {kSNEvent_EndParameterChangeGesture, c.parameter}}));
        ASSERT_FALSE(recorder.sets.empty());
        EXPECT_EQ(recorder.sets.back().id, c.parameter);
        EXPECT_EQ(recorder.sets.back().sender, "SNCompressionExpansionView");
        EXPECT_NE(unitValue(opened.unit, c.parameter), before);
        // Waits past the 3 s expiry so that the next case starts without a balloon left from this
        // one.
        driver.advance(3.1); // the balloon goes
    }
    // The graph follows the unit, not the mouse: it shows the unit's values after the drags.
    EXPECT_NEAR(graph->compressionPoint().x, graph->locationForXValue(unitValue(opened.unit, 0)), 1e-4);
    EXPECT_NEAR(graph->expansionPoint().x, graph->locationForXValue(unitValue(opened.unit, 3)), 1e-4);
}

TEST(DynamicsProcessorEditor, UnitValueChangesMoveTheGraphAndForeignGestureNotificationsAreIgnored)
{
    UITestDriver driver;
    OpenedProcessor opened = openProcessor(driver);
    ASSERT_TRUE(opened.editor);
    SNCompressionExpansionView* graph = opened.graph();
    // A change made elsewhere (the host, automation) reaches the graph through the listener.
    SoundNodeParameter threshold{opened.unit, 0, kSNScope_Global, 0};
    // The set names no sender, unlike the graph's own sets, so it stands for a change that did not
    // start in this editor.
    ASSERT_EQ(SNParameterSet(nullptr, nullptr, &threshold, -5, 0), kSNNoErr);
    SoundNodeParameter expansion{opened.unit, 3, kSNScope_Global, 0};
    ASSERT_EQ(SNParameterSet(nullptr, nullptr, &expansion, -40, 0), kSNNoErr);
    // The change is delivered through the listener after some delay; reading the points straight
    // away could still show the old positions.
    driver.advance(0.1);
    EXPECT_NEAR(graph->compressionPoint().x, graph->locationForXValue(-5), 1e-4);
    EXPECT_NEAR(graph->expansionPoint().x, graph->locationForXValue(-40), 1e-4);

    ParameterCallRecorder recorder;
    UXRef<UXView> stranger = UX::makeWithFrame<UXView>(UXMakeRect(0, 0, 10, 10));
    // The same notification name from a view that is not the editor's graph must not become a
    // gesture on the unit.
    UXNotificationCenter::defaultCenter()->postNotificationName(CompV_GraphViewBeginGestureNotification(), stranger);
    // The graph's own notification with no handle active posts nothing either.
    UXNotificationCenter::defaultCenter()->postNotificationName(EXPV_GraphViewEndGestureNotification(), graph);
    EXPECT_TRUE(recorder.gestures.empty());
}

TEST(DynamicsProcessorEditor, FailedReadsAndSetsAreReportedAndAbandoned)
{
    UITestDriver driver;
    OpenedProcessor opened = openProcessor(driver);
    ASSERT_TRUE(opened.editor);
    SNDynamicsProcessorCustomView* editor = opened.editor;
    // Collects the assertion failures raised while it is in scope, so the test can examine them
    // afterwards.
    UXScopedAssertionHandler failures;
    SNSimulatedFailure failing;
    failing.status = -50;
    // Only reads of parameter 6 fail with this, and the editor then answers 0 for the gain. The
    // later check of parameter 1 can still read the unit.
    opened.unit->injectFailure(SNSimulatedCall::GetParameter, 6, failing);
    EXPECT_EQ(editor->masterGain(), 0.0f);
    opened.unit->injectFailure(SNSimulatedCall::SetParameter, 1, failing);
    editor->setCompressionHeadroom(20);
    // The failed set leaves the unit at 5 instead of the requested 20.
    EXPECT_EQ(unitValue(opened.unit, 1), 5.0f);

    // The list keeps the order of the calls above: the failed read first, then the failed set.
    // File and line are compared as fixed values, so a change in what the editor reports shows up
    // here.
    std::vector<UXAssertionFailure> reported = failures.failures();
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_EQ(reported[0].file, "SNDynamicsProcessorCustomView");
    EXPECT_EQ(reported[0].line, 187);
    EXPECT_EQ(reported[0].description, "[SNDynamicsProcessorCustomView parameterValue] (x.1)");
    EXPECT_EQ(reported[1].line, 181);
    EXPECT_EQ(reported[1].description, "[SNDynamicsProcessorCustomView param 1 changed:] SNParameterSet()");
    opened.unit->clearFailures();
}

TEST(DynamicsProcessorEditor, OpeningTheDetailsKeepsTheMeterAtItsDistanceFromTheTop)
{
    UITestDriver driver;
    OpenedProcessor opened = openProcessor(driver);
    ASSERT_TRUE(opened.editor);
    SNDynamicsProcessorCustomView* editor = opened.editor;
    SNOutputLevelMeter* meter = editor->levelMeter();
    const uint32_t mask = meter->autoresizingMask();
    // With y growing upwards, the distance from the top is the editor's height minus the meter's
    // upper edge. It is taken before the toggle to have something to compare with.
    const double topGap = editor->frame().size.height - UXMaxY(meter->frame());
    const UXSize meterSize = meter->frame().size;
    const double editorHeight = editor->frame().size.height;
    editor->toggleDetails(nullptr);
    // Without a change of height the next check would hold trivially, so the test stops here in
    // that case.
    ASSERT_NE(editor->frame().size.height, editorHeight);
    EXPECT_NEAR(editor->frame().size.height - UXMaxY(meter->frame()), topGap, 1e-9);
    EXPECT_EQ(meter->frame().size.height, meterSize.height) << "the meter is not stretched";
    // The resizing mask must be the same as before, so that later resizes treat the meter as they
    // did before the details were opened.
    EXPECT_EQ(meter->autoresizingMask(), mask);
}

// An editor that kept its first registrations when it got another unit would answer one
// notification twice. The exact list of one begin and one end rules that out.
TEST(DynamicsProcessorEditor, BoundToASecondUnitADragPostsEachGestureOnce)
{
    UITestDriver driver;
    OpenedProcessor opened = openProcessor(driver);
    ASSERT_TRUE(opened.editor);
    UXRef<SNSimulatedUnit> made = SNSimulatedUnitCatalog::shared().makeUnit(SNDynamicsProcessorUnit::kUnitName);
    UXRef<SNDynamicsProcessorUnit> second(dynamic_cast<SNDynamicsProcessorUnit*>(made.get()));
    ASSERT_TRUE(second);
    opened.editor->setSN(second);
    // Lets the switch to the second unit settle before the handle's position is read and recording
    // starts.
    driver.advance(0.1);
    ParameterCallRecorder recorder;
    const UXPoint from = opened.inWindow(opened.graph()->compressionPoint());
    driver.drag(opened.window, from, UXMakePoint(from.x - 6, from.y + 6));
    EXPECT_EQ(recorder.gestures, (std::vector<std::pair<uint32_t, uint32_t>>{{kSNEvent_BeginParameterChangeGesture, 0},
                                                                             {kSNEvent_EndParameterChangeGesture, 0}}));
    ASSERT_FALSE(recorder.sets.empty());
    // The value has to arrive at the second unit; a set still going to the first one would carry
    // the wrong pointer.
    EXPECT_EQ(recorder.sets.back().unit, second.get());
}
