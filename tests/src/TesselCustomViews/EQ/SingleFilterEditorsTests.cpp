/*
 * Opens the single-filter editors through their factories, each on its own unit, and checks the
 * traffic in both directions. A mouse drag must reach the unit as parameter sets framed by
 * gestures, and a change on the unit must come back as an event that moves the control and reads
 * the curve again. Expected ranges, labels and report texts stand in tables, matched by unit name
 * or by position in editorKinds(). Events arrive through the run loop, so the tests advance the
 * driver before checking their effects, and they create a CallRecorder only after opening, to
 * leave the opening's own calls out.
 */
#include "tests/src/TesselCustomViews/EQ/FilterEditorFixture.h"

#include "platform/base/UXAssertionHandler.h"
#include "platform/graphics/UXColor.h"
#include "platform/soundnode/SoundNode.h"
#include "src/TesselCustomViews/EQ/FilterControl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <set>
#include <stdexcept>

using namespace filtertest;

namespace {

// Only the driver is shared. Each test opens its editors inside its loop or body, so one is gone
// before the next is opened, and the driver outlives them all.
class SingleFilterEditorTest : public ::testing::Test {
protected:
    UITestDriver driver;
};

// The result refers to an element of editorKinds(), so that list has to outlive the call. Names
// are compared as strings because comparing the char pointers would compare addresses.
const EditorKind& kind(const char* unit)
{
    for (const EditorKind& k : editorKinds())
        if (std::string(k.unit) == unit)
            return k;
    // A misspelt unit name ends the test with an exception instead of quietly testing another
    // editor.
    throw std::runtime_error("no editor kind");
}

} // namespace

TEST_F(SingleFilterEditorTest, EachFactoryBuildsItsEditorWithItsAxesControlAndLook)
{
    // Logarithmic axes that are fitted end at xMin times 2 to the power xGrid + 1: 12 doubled
    // eleven times and 6 doubled twelve times both give 24576. The high shelf's axis is linear,
    // with logBase 0, and ends on the allowed maximum itself. The low shelf opens with 1500 and 7
    // lines, which is no such fit, as eight doublings of 6 give 1536.
    struct Axes {
        float yMin, yMax;
        int32_t yGrid;
        float xMin, xMax, xAllowedMin, xAllowedMax, logBase;
        int32_t xGrid;
        int32_t controlType;
        double topMargin; // < 0: the graph's default
        bool centreLine;
    };
    // At 44100 Hz the fitted maximum is 22050.
    const Axes expected[] = {
        {-20, 5, 4, 12, 24576, 20, 22050, 2, 10, kFilterRegionControl, -1, false},
        {-20, 40, 5, 6, 24576, 10, 22050, 2, 11, kFilterPointControl, 6, true},
        {-40, 40, 3, 5000, 22050, 10000, 22050, 0, 4, kFilterPointControl, 6, true},
        {-20, 40, 5, 6, 24576, 10, 22050, 2, 11, kFilterPointControl, 6, true},
        {-40, 40, 3, 6, 1500, 10, 200, 2, 7, kFilterPointControl, 6, true},
    };
    // Read from a fresh graph instead of being written as a number, so the check still holds if
    // the default margin changes.
    const double defaultTopMargin = UX::makeWithFrame<OrvaneEQGraphView>(UXMakeRect(0, 0, 100, 100))->topMargin();
    for (size_t i = 0; i < editorKinds().size(); ++i) {
        const EditorKind& k = editorKinds()[i];
        // Rows are paired with editors by index alone, so the table must keep one row per kind, in
        // the order of editorKinds().
        const Axes& e = expected[i];
        SCOPED_TRACE(k.factory);
        OpenedEditor opened = openEditor(driver, k);
        ASSERT_TRUE(opened.editor);
        EXPECT_STREQ(opened.editor->className(), k.viewClass);
        EXPECT_EQ(opened.factory->description()->UTF8String(), k.description);
        EXPECT_EQ(opened.factory->interfaceVersion(), 0u);
        EXPECT_EQ(opened.factory->freshlyLoadedView(), nullptr) << "the outlet is cleared";
        EXPECT_EQ(opened.editor->soundNode(), opened.unit.get());
        OrvaneEQGraphView* graph = opened.graph();
        ASSERT_TRUE(graph);
        AxisSettings* x = graph->xAxisSettings();
        AxisSettings* y = graph->yAxisSettings();
        EXPECT_EQ(y->minValue(), e.yMin);
        EXPECT_EQ(y->maxValue(), e.yMax);
        EXPECT_EQ(y->gridLineCount(), e.yGrid);
        EXPECT_EQ(x->minValue(), e.xMin);
        EXPECT_EQ(x->maxValue(), e.xMax);
        EXPECT_EQ(x->minAllowedValue(), e.xAllowedMin);
        EXPECT_EQ(x->maxAllowedValue(), e.xAllowedMax);
        EXPECT_EQ(x->logBase(), e.logBase);
        EXPECT_EQ(x->gridLineCount(), e.xGrid);
        EXPECT_TRUE(x->abbreviateValues());
        EXPECT_EQ(x->unitsLabelString()->UTF8String(), "Hz");
        EXPECT_EQ(y->unitsLabelString()->UTF8String(), "dB");
        EXPECT_EQ(graph->topMargin(), e.topMargin < 0 ? defaultTopMargin : e.topMargin);
        // A missing colour means that no centre line is drawn, so the colour's alpha may be read
        // only for rows that expect one.
        EXPECT_EQ(y->centerLineColor() != nullptr, e.centreLine);
        if (e.centreLine) {
            EXPECT_EQ(y->centerLineColor()->alphaComponent(), 0.5);
        }
        // The band-pass is the first row. It alone limits the display and the plot to the allowed
        // range, which matters because its axis runs on to 24576 while its values stop at 22050.
        const bool bandpass = i == 0;
        EXPECT_EQ(x->clipDisplayToMaxAllowed(), bandpass);
        EXPECT_EQ(graph->plotActiveRangeOnly(), bandpass);
        EXPECT_FALSE(opened.editor->hasDetails());
        EXPECT_TRUE(opened.editor->detailsDisclosureButton()->isHidden());
        EXPECT_EQ(opened.editor->preAnalyzeButtonControl()->title()->UTF8String(), "Pre");
        EXPECT_EQ(opened.editor->postAnalyzeButtonControl()->title()->UTF8String(), "Post");

        // One band control on parameters 0 and 1, placed from the unit's values.
        ASSERT_EQ(graph->numControls(), 1);
        FilterControl* control = opened.control();
        EXPECT_EQ(control->type(), e.controlType);
        EXPECT_EQ(control->param1(), 0u);
        // Parameter 1 sits in a different slot for each control type: a region holds it third, as
        // its width, and a point holds it second, as its vertical value.
        if (bandpass) {
            EXPECT_EQ(control->param3(), 1u);
            EXPECT_EQ(control->widthParamType(), kSNWidthTypeCents);
        } else {
            EXPECT_EQ(control->param2(), 1u);
            EXPECT_EQ(control->widthParamType(), kSNWidthTypeNone);
        }
        // The expected place comes from the unit's current value, so the test needs no knowledge
        // of each filter's default frequency.
        const float f0 = *opened.unit->parameterValue(0);
        EXPECT_NEAR(control->knobLocation().x, graph->locationForXValue(f0), 1.0);
        EXPECT_NE(graph->curvePath(), nullptr) << "the unit's curve is drawn";
    }
}

TEST_F(SingleFilterEditorTest, TheDataSourceAnswersFromTheEditorsTable)
{
    // The arrays are indexed by parameter ID: entry 0 is the frequency, entry 1 the bandwidth,
    // resonance or gain.
    struct Row {
        const char* unit;
        const char* names[2];
        const char* labels[2];
        const char* unitLabels[2];
        float minima[2], maxima[2];
        int32_t widthType;
    } rows[] = {
        {"bandpass", {"Center Frequency", "Bandwidth"}, {"Freq", "Width"}, {"Hz", "Cents"}, {20, 100}, {22050, 12000}, 1},
        {"highpass", {"Cutoff Frequency", "Resonance"}, {"Freq", "Res"}, {"Hz", "dB"}, {10, -20}, {22050, 40}, 0},
        {"highshelf", {"Cutoff Frequency", "Gain"}, {"Freq", "Gain"}, {"Hz", "dB"}, {10000, -40}, {22050, 40}, 0},
        {"lowpass", {"Cutoff Frequency", "Resonance"}, {"Freq", "Res"}, {"Hz", "dB"}, {10, -20}, {22050, 40}, 0},
        {"lowshelf", {"Cutoff Frequency", "Gain"}, {"Freq", "Gain"}, {"Hz", "dB"}, {10, -40}, {200, 40}, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.unit);
        // At 48 kHz the fitted maximum differs from the table's 22050, so an editor that answered
        // with the fixed number would fail. The low shelf's 200 and the maxima of parameter 1 do
        // not follow the rate.
        OpenedEditor opened = openEditor(driver, kind(r.unit), 48000);
        SNSingleFilterCustomView* e = opened.editor.get();
        ASSERT_TRUE(e);
        for (uint32_t id : {0u, 1u}) {
            EXPECT_EQ(e->parameterName(id)->UTF8String(), r.names[id]);
            EXPECT_EQ(e->parameterLabel(id)->UTF8String(), r.labels[id]);
            EXPECT_EQ(e->parameterUnitLabel(id)->UTF8String(), r.unitLabels[id]);
            EXPECT_EQ(e->parameterMinValue(id), r.minima[id]);
            // At 48 kHz the fitted frequency maximum is 24000.
            EXPECT_EQ(e->parameterMaxValue(id), id == 0 && r.maxima[0] == 22050 ? 24000 : r.maxima[id]);
            EXPECT_EQ(e->parameterValue(id), *opened.unit->parameterValue(id));
            EXPECT_EQ(e->parameterWidthType(id), r.widthType);
        }
        // IDs outside the table get empty strings, not null, so callers can use the names and
        // labels without a check. The list of string values is the exception and is null.
        for (uint32_t id : {2u, 52u, kSNNoParameter}) {
            EXPECT_EQ(e->parameterName(id)->UTF8String(), "");
            EXPECT_EQ(e->parameterLabel(id)->UTF8String(), "");
            EXPECT_EQ(e->parameterUnitLabel(id)->UTF8String(), "");
            EXPECT_EQ(e->parameterMinValue(id), 0.0f);
            EXPECT_EQ(e->parameterMaxValue(id), 0.0f);
            EXPECT_EQ(e->parameterStringValues(id), nullptr);
            EXPECT_EQ(e->parameterWidthType(id), r.widthType) << "the band-pass answers cents for every ID";
        }
        EXPECT_EQ(e->parameterValue(kSNNoParameter), 0.0f);
    }
}

TEST_F(SingleFilterEditorTest, TheAxisFitsTheUnitAcrossSampleRates)
{
    // The allowed maximum is half the sample rate, except for the low shelf's fixed 200. A
    // band-pass at 32000 is allowed 16000: ten doublings of 12 reach only 12288, so it takes
    // eleven and ends at 24576 with 10 lines. A low-pass at 192000 needs fourteen doublings of 6
    // to pass 96000, giving 98304 and 13 lines.
    struct Case {
        const char* unit;
        double rate;
        float xMax;
        int32_t grid;
        float allowedMax;
    } cases[] = {
        {"bandpass", 32000, 24576, 10, 16000},  {"bandpass", 48000, 24576, 10, 24000},
        {"bandpass", 96000, 49152, 11, 48000},  {"highpass", 22050, 12288, 10, 11025},
        {"highpass", 48000, 24576, 11, 24000},  {"highpass", 96000, 49152, 12, 48000},
        {"lowpass", 192000, 98304, 13, 96000},  {"highshelf", 48000, 24000, 4, 24000},
        {"highshelf", 96000, 48000, 4, 48000},  {"lowshelf", 96000, 1500, 7, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.unit << " opened at " << c.rate);
        OpenedEditor opened = openEditor(driver, kind(c.unit), c.rate);
        ASSERT_TRUE(opened.editor);
        AxisSettings* x = opened.graph()->xAxisSettings();
        EXPECT_EQ(x->maxValue(), c.xMax);
        EXPECT_EQ(x->gridLineCount(), c.grid);
        EXPECT_EQ(x->maxAllowedValue(), c.allowedMax);
    }

    // A later change of the sample rate re-fits through the parameter-list event; the low-shelf
    // editor then fits to its own 200 Hz.
    struct Change {
        const char* unit;
        double rate;
        float xMin, xMax;
        int32_t grid;
        float allowedMax;
    } changes[] = {
        {"bandpass", 96000, 12, 49152, 11, 48000}, {"highpass", 32000, 6, 24576, 11, 16000},
        {"lowpass", 96000, 6, 49152, 12, 48000},   {"highshelf", 96000, 5000, 48000, 4, 48000},
        {"lowshelf", 48000, 6, 384, 5, 200},
    };
    // For the high-pass at 32000 the shown maximum stays at 24576, because 16000 and 22050 both
    // lie between 12288 and 24576; only the allowed maximum moves. The low shelf drops from 1500
    // to 384, which is 6 doubled six times and the first such value beyond 200.
    for (const Change& c : changes) {
        SCOPED_TRACE(testing::Message() << c.unit << " changed to " << c.rate);
        OpenedEditor opened = openEditor(driver, kind(c.unit));
        ASSERT_TRUE(opened.editor);
        opened.unit->setSampleRate(c.rate);
        // The re-fit is driven by an event, so the axis is read only after the run loop has had
        // time to deliver it.
        driver.advance(0.1);
        AxisSettings* x = opened.graph()->xAxisSettings();
        EXPECT_EQ(x->minValue(), c.xMin);
        EXPECT_EQ(x->maxValue(), c.xMax);
        EXPECT_EQ(x->gridLineCount(), c.grid);
        EXPECT_EQ(x->maxAllowedValue(), c.allowedMax);
        // The data source has to report the same maximum as the axis, or displayed limits and drag
        // limits would differ.
        EXPECT_EQ(opened.editor->parameterMaxValue(0), c.allowedMax);
    }
}

TEST_F(SingleFilterEditorTest, ADragIsFramedByGesturesAndTheUnitMovesTheControl)
{
    for (const EditorKind& k : editorKinds()) {
        SCOPED_TRACE(k.factory);
        OpenedEditor opened = openEditor(driver, k);
        ASSERT_TRUE(opened.editor);
        FilterControl* control = opened.control();
        // A region control's knob is the strip over the whole graph height at its frequency.
        const bool region = control->type() == kFilterRegionControl;
        const UXPoint knob = region ? UXMakePoint(control->knobLocation().x, UXMidY(opened.graph()->graphFrame()))
                                    : control->knobLocation();
        // If the press landed on another part, the drag would frame other parameters and the
        // failures below would mislead, so the part is settled first.
        ASSERT_EQ(control->hitTest(knob), kFilterPartKnob);
        const float before[2] = {*opened.unit->parameterValue(0), *opened.unit->parameterValue(1)};
        CallRecorder calls;
        // Up for the point controls (the band-pass knob moves the centre only), and left but for
        // the high shelf, which starts at its lowest frequency.
        const double dx = std::string(k.unit) == "highshelf" ? 60 : -60;
        // The control's points are in the graph's coordinates and have to be converted for the
        // window. Moving in steps makes the drag send more than a single jump would.
        driver.drag(opened.window, opened.windowPoint(knob), opened.windowPoint(UXMakePoint(knob.x + dx, knob.y + 30)),
                    5);
        driver.advance(0.1);

        // The band-pass knob has no vertical parameter, so the upward part of the drag must touch
        // nothing there.
        const std::vector<uint32_t> touched = region ? std::vector<uint32_t>{0} : std::vector<uint32_t>{0, 1};
        // The order of the calls: begins, sets, ends.
        std::vector<std::string> order;
        // The IDs are kept in order to compare the sequence of gestures, while the sets go into a
        // std::set because a drag may set each parameter many times.
        std::vector<uint32_t> begins, ends;
        std::set<uint32_t> set;
        for (const SNCallRecord& r : calls.records) {
            const std::string call = r.call;
            if (call == "SNEventListenerNotify" && r.eventType == kSNEvent_BeginParameterChangeGesture) {
                begins.push_back(r.id);
                order.push_back("begin");
            } else if (call == "SNEventListenerNotify" && r.eventType == kSNEvent_EndParameterChangeGesture) {
                ends.push_back(r.id);
                order.push_back("end");
            } else if (call == "SNParameterSet") {
                EXPECT_EQ(r.sender, "OrvaneEQGraphView");
                EXPECT_EQ(r.status, kSNNoErr);
                // Each value sent must already lie in the range the data source reports, even when
                // the mouse goes past it.
                EXPECT_GE(r.value, opened.editor->parameterMinValue(r.id));
                EXPECT_LE(r.value, opened.editor->parameterMaxValue(r.id));
                set.insert(r.id);
                // Consecutive sets collapse into one entry. A point drag gives begin, begin, set,
                // end, end, while a set that slipped in between the two ends would add a second
                // entry and fail the count.
                if (order.empty() || order.back() != "set")
                    order.push_back("set");
            }
        }
        EXPECT_EQ(begins, touched);
        EXPECT_EQ(ends, touched);
        ASSERT_GE(order.size(), 3u);
        EXPECT_EQ(order.front(), "begin");
        EXPECT_EQ(order.back(), "end");
        EXPECT_EQ(std::count(order.begin(), order.end(), "set"), 1) << "every set lies between the gestures";
        EXPECT_EQ(set, std::set<uint32_t>(touched.begin(), touched.end()));

        // The unit took the values; its events placed the control and refreshed the curve.
        EXPECT_EQ(*opened.unit->parameterValue(0) > before[0], dx > 0);
        // For a drag to the left the comparison above also holds when nothing moved, so this line
        // rules that case out.
        EXPECT_NE(*opened.unit->parameterValue(0), before[0]);
        if (!region) {
            EXPECT_GT(*opened.unit->parameterValue(1), before[1]);
        } else {
            // Exact equality is right here, because parameter 1 must not be written at all, not
            // even with its own value.
            EXPECT_EQ(*opened.unit->parameterValue(1), before[1]);
        }
        EXPECT_NEAR(control->knobLocation().x,
                    opened.graph()->locationForXValue(*opened.unit->parameterValue(0)), 1.0);
        // The number of reads depends on how the drag's events were coalesced, so only a minimum
        // can be expected.
        EXPECT_GE(calls.responseReads(), 1u);
    }
}

TEST_F(SingleFilterEditorTest, TheBandpassEdgeDragFramesTheBandwidthOnly)
{
    OpenedEditor opened = openEditor(driver, kind("bandpass"));
    ASSERT_TRUE(opened.editor);
    FilterControl* control = opened.control();
    // The right edge of the control's bounds, at half the graph's height, is where the region is
    // grabbed to change its width.
    const UXPoint edge = UXMakePoint(UXMaxX(control->controlBounds()), UXMidY(opened.graph()->graphFrame()));
    ASSERT_EQ(control->hitTest(edge), kFilterPartRightEdge);
    const float width = *opened.unit->parameterValue(1);
    CallRecorder calls;
    driver.drag(opened.window, opened.windowPoint(edge), opened.windowPoint(UXMakePoint(edge.x + 30, edge.y)), 3);
    driver.advance(0.1);
    std::vector<std::pair<uint32_t, uint32_t>> gestures;
    for (const SNCallRecord& r : calls.named("SNEventListenerNotify"))
        gestures.push_back({r.eventType, r.id});
    EXPECT_EQ(gestures, (std::vector<std::pair<uint32_t, uint32_t>>{{kSNEvent_BeginParameterChangeGesture, 1},
                                                                    {kSNEvent_EndParameterChangeGesture, 1}}));
    // This loop would also pass if nothing had been set; the check that the width grew shows that
    // at least one set arrived.
    for (const SNCallRecord& r : calls.named("SNParameterSet"))
        EXPECT_EQ(r.id, 1u);
    EXPECT_GT(*opened.unit->parameterValue(1), width);
}

TEST_F(SingleFilterEditorTest, AutomationMovesTheControlAndRefreshesTheCurveOncePerEvent)
{
    for (const EditorKind& k : editorKinds()) {
        SCOPED_TRACE(k.factory);
        OpenedEditor opened = openEditor(driver, k);
        ASSERT_TRUE(opened.editor);
        const float minimum = opened.editor->parameterMinValue(0);
        // Four times the high shelf's minimum would be 40000, beyond its range, so it gets 15000.
        // The others land low in their range: 80 for the band-pass, 40 for the high-pass, low-pass
        // and low shelf.
        const float target = k.unit == std::string("highshelf") ? 15000.0f : std::max(minimum * 4, 40.0f);
        CallRecorder calls;
        // The change is made on the unit, not through the editor, so the control can follow only
        // by way of the event.
        ASSERT_EQ(opened.unit->automateParameter(0, 0, 0, target), kSNNoErr);
        driver.advance(0.1);
        EXPECT_EQ(calls.responseReads(), 1u);
        EXPECT_NEAR(opened.control()->knobLocation().x, opened.graph()->locationForXValue(target), 1.0);

        // Two parameters: two events, two refreshes; a coalesced burst of one: one.
        calls.clear();
        // The two changes of parameter 0 merge into one event that carries the later value. With
        // the change of parameter 1 that makes two reads for three calls, and the knob must end at
        // 1.2 times the target, not 1.5.
        opened.unit->automateParameter(0, 0, 0, target * 1.5f);
        opened.unit->automateParameter(0, 0, 0, target * 1.2f);
        opened.unit->automateParameter(1, 0, 0, opened.editor->parameterMinValue(1) + 1);
        driver.advance(0.1);
        EXPECT_EQ(calls.responseReads(), 2u);
        EXPECT_NEAR(opened.control()->knobLocation().x, opened.graph()->locationForXValue(target * 1.2f), 1.0);

        // A value event of another parameter is not the editor's: it does not reach the curve.
        calls.clear();
        // The listener method is called directly, so the event gets past any choice made at
        // registration and the editor itself has to turn parameter 7 away.
        const SoundNodeEvent other = SNMakeParameterEvent(kSNEvent_ParameterValueChange, opened.unit, 7);
        opened.editor->priv_eventListener(nullptr, &other, 1.0f);
        EXPECT_EQ(calls.responseReads(), 0u);
    }
}

TEST_F(SingleFilterEditorTest, FailedReadsAreReportedWithEachEditorsDescription)
{
    // The class names inside the brackets do not always match the file column: Hipass, Hishelf and
    // LowShelf are spelt differently there. The texts are compared literally, so the spellings
    // must stay as they are.
    struct Case {
        const char* unit;
        const char* file;
        const char* synchronize;
        const char* value;
    } cases[] = {
        {"bandpass", "SNBandpassCustomView", "[SNBandpassCustomView synchronizeUIWithParameterValues] (x.1)",
         "[SNBandpassCustomView parameterValue] (x.1)"},
        {"highpass", "SNHighpassCustomView", "[SNHipassCustomView synchronizeUIWithParameterValues] (x.1)",
         "[SNHipassCustomView parameterValue] (x.1)"},
        {"highshelf", "SNHighshelfCustomView", "[SNHishelfCustomView synchronizeUIWithParameterValues] (x.1)",
         "[SNHishelfCustomView parameterValue] (x.1)"},
        {"lowpass", "SNLowpassCustomView", "[SNLowpassCustomView synchronizeUIWithParameterValues] (x.1)",
         "[SNLowpassCustomView parameterValue] (x.1)"},
        {"lowshelf", "SNLowshelfCustomView", "[SNLowShelfCustomView synchronizeUIWithParameterValues] (x.1)",
         "[SNLowShelfCustomView parameterValue] (x.1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        OpenedEditor opened = openEditor(driver, kind(c.unit));
        ASSERT_TRUE(opened.editor);
        // Installed after the opening, so it collects only the reports of the two calls made
        // below.
        UXScopedAssertionHandler failures;
        SNSimulatedFailure failing;
        failing.status = -50;
        failing.count = -1;
        // Only parameter 1 fails, and it goes on failing, so the same setup serves both the
        // synchronization and the single value read.
        opened.unit->injectFailure(SNSimulatedCall::GetParameter, 1, failing);
        const UXPoint knob = opened.control()->knobLocation();
        CallRecorder calls;
        opened.editor->synchronizeUIWithParameterValues();
        // Parameter 0 was read successfully and had not changed, so the knob keeps its horizontal
        // place despite the failure of parameter 1.
        EXPECT_EQ(opened.control()->knobLocation().x, knob.x);
        EXPECT_EQ(opened.editor->parameterValue(1), 0.0f);
        std::vector<UXAssertionFailure> reported = failures.failures();
        // One report comes from the synchronization and one from the value read, in that order.
        // The size is asserted because the elements are indexed next.
        ASSERT_EQ(reported.size(), 2u);
        EXPECT_EQ(reported[0].method, "synchronizeUIWithParameterValues");
        EXPECT_EQ(reported[0].file, c.file);
        EXPECT_EQ(reported[0].description, c.synchronize);
        EXPECT_EQ(reported[1].method, "parameterValue:");
        EXPECT_EQ(reported[1].file, c.file);
        EXPECT_EQ(reported[1].description, c.value);
        // Three reads also show that a failed read is not tried again.
        EXPECT_EQ(calls.named("SoundNodeGetParameter").size(), 3u) << "parameter 0, then 1, then the value read";
        // The assertion handler goes out of scope before the opened editor does, so the failure is
        // lifted here and cannot be met while the editor is torn down.
        opened.unit->clearFailures();
    }
}
