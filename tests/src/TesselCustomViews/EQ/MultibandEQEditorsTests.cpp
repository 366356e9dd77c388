// The five-section filter and parametric EQ editors opened from their factories on their
// simulated units, driven through the UI test driver.

#include "tests/src/TesselCustomViews/EQ/FilterEditorFixture.h"

#include "host/units/SNSectionFilterUnit.h"
#include "host/units/SNSimulatedUnitCatalog.h"
#include "platform/base/UXAssertionHandler.h"
#include "platform/base/UXClassRegistry.h"
#include "platform/base/UXDictionary.h"
#include "platform/base/UXNumber.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/soundnode/SoundNode.h"
#include "src/TesselCustomViews/EQ/Filter/SNFilterCustomView.h"
#include "src/TesselCustomViews/EQ/FilterControl.h"
#include "src/TesselCustomViews/EQ/ParametricEQ/SNParametricEQCustomView.h"
#include "src/TesselCustomViews/EQ/TesselMultibandEQEditors.h"
#include "src/framework/OrvaneSN_ToolTipWindow.h"
#include "src/framework/ToolTipNotifications.h"
#include "src/framework/ToolTipPopupMenuStrip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace filtertest;

namespace {

// Opens the five-section filter editor and the one-band parametric editor on simulated units and
// checks what they show, read and write. The helper that opens them goes from class registry to
// factory to view, puts the view in a window and hands back the pieces, with an empty editor if a
// step failed, so a test asserts the editor before using the rest. Changes made on the unit reach
// the editor once the driver advances, while mouse input travels the other way, from window points
// through the graph to parameter writes. A recorder logs the sound node calls made while it
// exists, so where it is created decides what a test counts.
struct Opened {
    UXRef<OrvaneSNCustomViewFactory> factory;
    UXRef<SNSectionFilterUnit> unit;
    UXRef<OrvaneEQViewBase> editor;
    // Members are destroyed in reverse order, so the window reference is dropped first and the
    // factory's last.
    UXRef<UXWindow> window;
    OrvaneEQGraphView* graph() const { return editor ? editor->eqGraph() : nullptr; }
    // The data source is a side interface of the editor, reached by a cross-cast; the result is
    // null when the editor is empty or does not implement it.
    SNViewParameterDataSource* source() const { return dynamic_cast<SNViewParameterDataSource*>(editor.get()); }
    FilterControl* control(uint64_t i) const { return graph() ? graph()->controlAtIndex(i) : nullptr; }
    // Unlike the accessors above, this one dereferences the graph without a check, so it needs an
    // opened editor. Converting to a null view gives window coordinates, which the driver's mouse
    // calls take.
    UXPoint windowPoint(UXPoint p) const { return graph()->convertPointToView(p, nullptr); }
};

// These strings are looked up in the class registry at run time, so they have to match the
// registered names exactly; a mismatch shows up as a failed open, not as a build error.
constexpr const char* kFilterFactory = "SNFilterViewFactory";
constexpr const char* kParametricFactory = "SNParametricEQViewFactory";

// Builds one editor on a new unit. ADD_FAILURE records a problem without stopping the calling
// test, so a failed step returns what was gathered so far and leaves the editor null.
Opened open(UITestDriver& driver, const char* factoryName, const char* unitName)
{
    // Has to come before the registry lookup below. It runs for each opened editor, so several
    // times within one test.
    TesselRegisterMultibandEQEditors();
    Opened opened;
    UXRef<SNSimulatedUnit> unit = SNSimulatedUnitCatalog::shared().makeUnit(unitName);
    // The cast yields null for a unit of another class, which the check below reports together
    // with a missing factory.
    opened.unit = UXRef<SNSectionFilterUnit>(dynamic_cast<SNSectionFilterUnit*>(unit.get()));
    const UXClassDescription* description = UXClassRegistry::shared().find(factoryName);
    if (!opened.unit || !description || !description->plainCreator) {
        ADD_FAILURE() << "no unit or factory for " << factoryName;
        return opened;
    }
    UXRef<UXObject> made = description->plainCreator();
    opened.factory = UXRef<OrvaneSNCustomViewFactory>(dynamic_cast<OrvaneSNCustomViewFactory*>(made.get()));
    if (!opened.factory) {
        ADD_FAILURE() << factoryName << " is not a view factory";
        return opened;
    }
    // The size passed is 0 × 0, so the window below is sized from the frame the finished editor
    // reports.
    UXRef<UXView> view = opened.factory->uiViewForSoundNode(opened.unit, UXMakeSize(0, 0));
    opened.editor = UXRef<OrvaneEQViewBase>(dynamic_cast<OrvaneEQViewBase*>(view.get()));
    if (!opened.editor) {
        ADD_FAILURE() << factoryName << " made no EQ editor";
        return opened;
    }
    const UXSize size = opened.editor->frame().size;
    opened.window = driver.makeWindow(UXMakeRect(100, 100, size.width, size.height), UXWindowStyleMaskBorderless);
    opened.window->contentView()->addSubview(opened.editor);
    driver.advance(0);
    return opened;
}

Opened openFilter(UITestDriver& driver)
{
    return open(driver, kFilterFactory, "multibandfilter");
}

Opened openParametric(UITestDriver& driver)
{
    return open(driver, kParametricFactory, "parametriceq");
}

// The gesture events of a recording, as (begin?, parameter).
std::vector<std::pair<bool, uint32_t>> gestures(const CallRecorder& calls)
{
    std::vector<std::pair<bool, uint32_t>> found;
    // Notifications of other event types are skipped and the rest keep their recorded order, so a
    // test can compare the exact sequence of begins and ends.
    for (const SNCallRecord& r : calls.named("SNEventListenerNotify")) {
        if (r.eventType == kSNEvent_BeginParameterChangeGesture)
            found.push_back({true, r.id});
        else if (r.eventType == kSNEvent_EndParameterChangeGesture)
            found.push_back({false, r.id});
    }
    return found;
}

// Keeps order and duplicates, so comparing the result also checks how often a parameter was
// touched.
std::vector<uint32_t> ids(const std::vector<SNCallRecord>& records)
{
    std::vector<uint32_t> found;
    for (const SNCallRecord& r : records)
        found.push_back(r.id);
    return found;
}

// Builds a value event by hand for calling the editor's listener directly. The event carries no
// value; that goes to the listener as a separate argument.
SoundNodeEvent valueEvent(SNUnit* unit, uint32_t id)
{
    SoundNodeEvent event{};
    event.mEventType = kSNEvent_ParameterValueChange;
    event.mArgument.mParameter = {unit, id, kSNScope_Global, 0};
    return event;
}

class MultibandEQEditorTest : public ::testing::Test {
protected:
    UITestDriver driver;
};

} // namespace

// Runs the same checks on both editors from a table, then reopens the filter at a higher sample
// rate to see its axes refitted.
TEST_F(MultibandEQEditorTest, EachFactoryBuildsItsEditorWithFittedAxesAndItsBandControls)
{
    struct Control {
        int32_t type;
        // Parameter IDs for the control's horizontal position, its vertical position and its third
        // parameter, which is a width for region controls and a filter type for the two end bands.
        uint32_t x, y, third;
        int32_t widthType;
    };
    struct Case {
        const char* factory;
        const char* unit;
        const char* viewClass;
        const char* description;
        // The shown axis starts below the lowest value a parameter may take: the filter shows from
        // 6 but allows from 10.
        float xMin, xAllowedMin;
        // One less than the number of octaves shown: 6 to 24576 is 12 octaves and has 11 lines, 12
        // to 24576 is 11 octaves and has 10.
        int32_t xGrid;
        bool activePointOnly;
        std::vector<Control> controls;
    } cases[] = {
        {kFilterFactory, "multibandfilter", "SNFilterCustomView", "Orvane Filter", 6, 10, 11, true,
         {{kFilterInitialBandControl, 1, 2, 0, kSNWidthTypeNone},
          {kFilterRegionXYControl, 3, 4, 5, kSNWidthTypeOctaves},
          {kFilterRegionXYControl, 6, 7, 8, kSNWidthTypeOctaves},
          {kFilterRegionXYControl, 9, 10, 11, kSNWidthTypeOctaves},
          {kFilterFinalBandControl, 13, 14, 12, kSNWidthTypeNone}}},
        {kParametricFactory, "parametriceq", "SNParametricEQCustomView", "Orvane Parametric Equalizer", 12, 20, 10,
         false, {{kFilterRegionXYControl, 0, 2, 1, kSNWidthTypeQ}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factory);
        Opened opened = open(driver, c.factory, c.unit);
        ASSERT_TRUE(opened.editor);
        EXPECT_STREQ(opened.editor->className(), c.viewClass);
        EXPECT_EQ(opened.factory->description()->UTF8String(), c.description);
        EXPECT_EQ(opened.factory->freshlyLoadedView(), nullptr) << "the outlet is cleared";
        EXPECT_EQ(opened.editor->soundNode(), opened.unit.get());
        OrvaneEQGraphView* graph = opened.graph();
        ASSERT_TRUE(graph);
        // The row with five controls is the filter, which brings its own graph class; the
        // parametric editor uses the base graph.
        EXPECT_EQ(std::string(graph->className()), c.controls.size() == 5 ? "SNFilterGraphView" : "OrvaneEQGraphView");
        AxisSettings* x = graph->xAxisSettings();
        AxisSettings* y = graph->yAxisSettings();
        EXPECT_EQ(y->minValue(), -20);
        EXPECT_EQ(y->maxValue(), 20);
        EXPECT_EQ(y->gridLineCount(), 3);
        EXPECT_EQ(y->centerLineColor(), nullptr);
        // At 44100 Hz the fitted maximum is 22050: 6 · 2^12 and 12 · 2^11 end the shown range.
        EXPECT_EQ(x->minValue(), c.xMin);
        // The shown maximum is the first whole number of octaves that covers 22050. For the
        // filter, 6 · 2^11 = 12288 falls short, so one more doubling gives 24576.
        EXPECT_EQ(x->maxValue(), 24576);
        EXPECT_EQ(x->minAllowedValue(), c.xAllowedMin);
        EXPECT_EQ(x->maxAllowedValue(), 22050);
        EXPECT_EQ(x->logBase(), 2);
        EXPECT_EQ(x->gridLineCount(), c.xGrid);
        EXPECT_TRUE(x->clipDisplayToMaxAllowed());
        EXPECT_TRUE(x->abbreviateValues());
        EXPECT_EQ(x->unitsLabelString()->UTF8String(), "Hz");
        EXPECT_EQ(y->unitsLabelString()->UTF8String(), "dB");
        EXPECT_EQ(graph->drawActivePointOnly(), c.activePointOnly);
        EXPECT_FALSE(opened.editor->hasDetails());
        EXPECT_NE(graph->curvePath(), nullptr) << "the unit's curve is drawn";

        // Asserted rather than expected, because the loop below dereferences a control for each
        // row of the table.
        ASSERT_EQ(graph->numControls(), int64_t(c.controls.size()));
        for (size_t i = 0; i < c.controls.size(); ++i) {
            SCOPED_TRACE(i);
            const Control& e = c.controls[i];
            FilterControl* control = opened.control(i);
            EXPECT_EQ(control->type(), e.type);
            EXPECT_EQ(control->param1(), e.x);
            EXPECT_EQ(control->param2(), e.y);
            EXPECT_EQ(control->param3(), e.third);
            EXPECT_EQ(control->widthParamType(), e.widthType);
            // Placed from the unit's values.
            EXPECT_NEAR(control->knobLocation().x, graph->locationForXValue(*opened.unit->parameterValue(e.x)), 1.0);
            EXPECT_NEAR(control->knobLocation().y, graph->locationForYValue(*opened.unit->parameterValue(e.y)), 1.0);
        }
    }

    // At 96 kHz the axes reach 48000 and one more division.
    Opened opened = openFilter(driver);
    ASSERT_TRUE(opened.unit->setSampleRate(96000));
    driver.advance(0);
    EXPECT_EQ(opened.graph()->xAxisSettings()->maxAllowedValue(), 48000);
    // 6 · 2^12 = 24576 no longer covers 48000, so the axis doubles once more to 6 · 2^13 = 49152,
    // and the line count goes from 11 to 12.
    EXPECT_EQ(opened.graph()->xAxisSettings()->maxValue(), 49152);
    EXPECT_EQ(opened.graph()->xAxisSettings()->gridLineCount(), 12);
    // The data source's upper limit for a frequency follows the sample rate too, 96000 / 2, so it
    // cannot be treated as a constant.
    EXPECT_EQ(opened.source()->parameterMaxValue(13), 48000);
}

// The IDs come in groups of three. The low band has 0 to 2 and the high band 12 to 14, both
// starting with the type; the three middle sections start at 3, 6 and 9 with frequency, gain and
// width. IDs 15 and 40 show the fallback for unknown parameters: empty strings and a range of 0 to
// 1.
TEST_F(MultibandEQEditorTest, TheFilterDataSourceAnswersByParameterClass)
{
    Opened opened = openFilter(driver);
    ASSERT_TRUE(opened.editor);
    SNViewParameterDataSource* s = opened.source();
    struct Row {
        uint32_t id;
        const char* name;
        const char* label;
        const char* unitLabel;
        float minValue, maxValue;
        int32_t widthType;
    } rows[] = {
        {0, "Low Filter Type", "Type", "", 0, 1, 0},
        {1, "Low Frequency", "Freq", "Hz", 10, 22050, 0},
        {2, "Low Gain", "Gain", "dB", -18, 18, 0},
        {3, "Center Frequency 1", "Freq", "Hz", 10, 22050, 0},
        {4, "Center Gain 1", "Gain", "dB", -18, 18, 0},
        {5, "Bandwidth 1", "Width", "8ve", 0.05f, 3, 2},
        {6, "Center Frequency 2", "Freq", "Hz", 10, 22050, 0},
        {7, "Center Gain 2", "Gain", "dB", -18, 18, 0},
        {8, "Bandwidth 2", "Width", "8ve", 0.05f, 3, 2},
        {9, "Center Frequency 3", "Freq", "Hz", 10, 22050, 0},
        {10, "Center Gain 3", "Gain", "dB", -18, 18, 0},
        {11, "Bandwidth 3", "Width", "8ve", 0.05f, 3, 2},
        {12, "High Filter Type", "Type", "", 0, 1, 0},
        {13, "High Frequency", "Freq", "Hz", 10, 22050, 0},
        {14, "High Gain", "Gain", "dB", -18, 18, 0},
        {15, "", "", "", 0, 1, 0},
        {40, "", "", "", 0, 1, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        EXPECT_EQ(s->parameterName(r.id)->UTF8String(), r.name);
        EXPECT_EQ(s->parameterLabel(r.id)->UTF8String(), r.label);
        EXPECT_EQ(s->parameterUnitLabel(r.id)->UTF8String(), r.unitLabel);
        EXPECT_EQ(s->parameterMinValue(r.id), r.minValue);
        EXPECT_EQ(s->parameterMaxValue(r.id), r.maxValue);
        EXPECT_EQ(s->parameterWidthType(r.id), r.widthType);
        // Rows past 14 are left out because the unit's answer is an optional, and dereferencing an
        // empty one is undefined.
        if (r.id < 15) {
            EXPECT_EQ(s->parameterValue(r.id), *opened.unit->parameterValue(r.id));
        }
    }
    // A null array becomes an empty list, so a missing answer fails the comparison instead of
    // crashing the test.
    auto titles = [](UXArray* names) {
        std::vector<std::string> out;
        for (size_t i = 0; names && i < names->count(); ++i)
            out.push_back(names->objectAtIndexAs<UXString>(i)->UTF8String());
        return out;
    };
    EXPECT_EQ(titles(s->parameterStringValues(0)), (std::vector<std::string>{"Low Shelf", "High Pass"}));
    EXPECT_EQ(titles(s->parameterStringValues(12)), (std::vector<std::string>{"High Shelf", "Low Pass"}));
    // Parameter 3 is a frequency, yet it answers with the same names as parameter 12. A non-null
    // answer therefore does not prove that a parameter has named values.
    EXPECT_EQ(titles(s->parameterStringValues(3)), (std::vector<std::string>{"High Shelf", "Low Pass"}));
    EXPECT_EQ(s->parameterStringValues(kSNNoParameter), nullptr) << "an unused slot has no names";
    EXPECT_EQ(s->parameterValue(kSNNoParameter), 0);
}

// ID 3 lies one past the table and answers with empty strings and a range of 0 to 0, where the
// filter's fallback is 0 to 1.
TEST_F(MultibandEQEditorTest, TheParametricDataSourceAnswersFromItsTable)
{
    Opened opened = openParametric(driver);
    ASSERT_TRUE(opened.editor);
    SNViewParameterDataSource* s = opened.source();
    struct Row {
        uint32_t id;
        const char* name;
        const char* label;
        const char* unitLabel;
        float minValue, maxValue;
    } rows[] = {
        {0, "Cutoff Frequency", "Freq", "Hz", 20, 22050},
        {1, "Q", "Q", "", 1, 20},
        {2, "Gain", "Gain", "dB", -20, 20},
        {3, "", "", "", 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        EXPECT_EQ(s->parameterName(r.id)->UTF8String(), r.name);
        EXPECT_EQ(s->parameterLabel(r.id)->UTF8String(), r.label);
        EXPECT_EQ(s->parameterUnitLabel(r.id)->UTF8String(), r.unitLabel);
        EXPECT_EQ(s->parameterMinValue(r.id), r.minValue);
        EXPECT_EQ(s->parameterMaxValue(r.id), r.maxValue);
        // The width type is Q for each ID in the rows, the unknown one included, so it does not
        // tell which parameter is the width.
        EXPECT_EQ(s->parameterWidthType(r.id), kSNWidthTypeQ);
        EXPECT_EQ(s->parameterStringValues(r.id), nullptr);
    }
    EXPECT_EQ(s->parameterValue(1), *opened.unit->parameterValue(1));
}

// The expected order is control by control, and within a control first, second, then third
// parameter. The filter's low band thus gives 1, 2, 0 and its high band 13, 14, 12, not ascending
// IDs.
TEST_F(MultibandEQEditorTest, BindingListensAndReadsInTheControlsOrder)
{
    struct Case {
        const char* factory;
        const char* unit;
        std::vector<uint32_t> order;
    } cases[] = {
        {kFilterFactory, "multibandfilter", {1, 2, 0, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 12}},
        {kParametricFactory, "parametriceq", {0, 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factory);
        // Created before the editor is opened, because the listeners are registered during opening
        // and would otherwise go unrecorded.
        CallRecorder calls;
        Opened opened = open(driver, c.factory, c.unit);
        ASSERT_TRUE(opened.editor);
        std::vector<uint32_t> listened;
        for (const SNCallRecord& r : calls.named("SNEventListenerAddEventType"))
            if (r.eventType == kSNEvent_ParameterValueChange)
                listened.push_back(r.id);
        EXPECT_EQ(listened, c.order);

        // Drops the calls made while opening, so that the reads below belong to the synchronizing
        // alone.
        calls.clear();
        opened.editor->synchronizeUIWithParameterValues();
        std::vector<uint32_t> reads = ids(calls.named("SoundNodeGetParameter"));
        // Reads after the first full pass are cut off and not judged. The size check has to come
        // first, since resizing a shorter list would pad it with zeros, and 0 is a real parameter
        // ID.
        ASSERT_GE(reads.size(), c.order.size());
        reads.resize(c.order.size());
        EXPECT_EQ(reads, c.order);
    }
}

TEST_F(MultibandEQEditorTest, AFailedReadIsReportedAndEndsTheSynchronizing)
{
    struct Case {
        const char* factory;
        const char* unit;
        uint32_t failing;
        // Counts the failing read itself. The filter reads 1, 2, 0, 3, 4, 5 and then fails on 6,
        // which makes seven; the parametric editor reads 0 and fails on 2, which makes two.
        size_t readsBeforeStop;
        const char* file;
        const char* synchronize;
        const char* value;
    } cases[] = {
        {kFilterFactory, "multibandfilter", 6, 7, "SNFilterCustomView",
         "[SNFilterCustomView synchronizeUIWithParameterValues] (x.1)", "[SNFilterCustomView parameterValue] (x.1)"},
        {kParametricFactory, "parametriceq", 2, 2, "SNParametricEQCustomView",
         "[SNParametricEQCustomView synchronizeUIWithParameterValues] (x.1)",
         "[SNParametricEQCustomView parameterValue] (x.1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factory);
        Opened opened = open(driver, c.factory, c.unit);
        ASSERT_TRUE(opened.editor);
        // New values reach the unit without events: only the synchronizing can place them.
        ASSERT_EQ(SoundNodeSetParameter(opened.unit, opened.control(0)->param1(), kSNScope_Global, 0, 500, 0),
                  kSNNoErr);
        FilterControl* last = opened.control(uint64_t(opened.graph()->numControls() - 1));
        // With a single control the last one is also the first, and a second write would replace
        // the 500 set above.
        if (opened.graph()->numControls() > 1) {
            ASSERT_EQ(SoundNodeSetParameter(opened.unit, last->param1(), kSNScope_Global, 0, 3000, 0), kSNNoErr);
        }
        // Taken after the writes but before the synchronizing, so it is the old position that a
        // control keeps when it is not placed again.
        const double lastX = last->knobLocation().x;

        // Collects the assertion failures reported while it is in scope, so the test can inspect
        // them below.
        UXScopedAssertionHandler failures;
        SNSimulatedFailure failing;
        failing.status = -50;
        // The failure stays in force until it is cleared at the end of the loop; it has to hit
        // both the synchronizing and the single read further down.
        failing.count = -1;
        opened.unit->injectFailure(SNSimulatedCall::GetParameter, c.failing, failing);
        CallRecorder calls;
        opened.editor->synchronizeUIWithParameterValues();
        EXPECT_EQ(calls.named("SoundNodeGetParameter").size(), c.readsBeforeStop);
        if (opened.graph()->numControls() > 1) {
            // The sections before the failing one were placed, the rest were not.
            EXPECT_NEAR(opened.control(0)->knobLocation().x, opened.graph()->locationForXValue(500), 1.0);
            EXPECT_EQ(last->knobLocation().x, lastX);
        } else {
            EXPECT_EQ(last->knobLocation().x, lastX) << "nothing is placed before all three reads";
        }
        // This read also fails and answers 0. It must come before the failures are collected,
        // because it produces the second of the two expected reports.
        EXPECT_EQ(opened.source()->parameterValue(c.failing), 0.0f);
        std::vector<UXAssertionFailure> reported = failures.failures();
        // Guards the indexing below, and also shows that the synchronizing reports once, not once
        // per remaining parameter.
        ASSERT_EQ(reported.size(), 2u);
        EXPECT_EQ(reported[0].file, c.file);
        EXPECT_EQ(reported[0].description, c.synchronize);
        EXPECT_EQ(reported[1].file, c.file);
        EXPECT_EQ(reported[1].description, c.value);
        opened.unit->clearFailures();
    }
}

// Covers both ways in: automation on the unit, delivered when the driver advances, and hand-made
// events passed straight to the listener to probe the edge of the editor's ID range.
TEST_F(MultibandEQEditorTest, ValueEventsOfItsParametersMoveTheControlAndRefreshTheCurve)
{
    Opened opened = openFilter(driver);
    ASSERT_TRUE(opened.editor);
    FilterControl* section2 = opened.control(2);
    CallRecorder calls;
    ASSERT_EQ(opened.unit->automateParameter(7, kSNScope_Global, 0, 12), kSNNoErr);
    driver.advance(0.1);
    EXPECT_NEAR(section2->knobLocation().y, opened.graph()->locationForYValue(12), 1.0);
    // One value event causes exactly one reading of the response curve.
    EXPECT_EQ(calls.responseReads(), 1u);
    const double narrow = section2->widthPixels();
    ASSERT_EQ(opened.unit->automateParameter(8, kSNScope_Global, 0, 2.5f), kSNNoErr);
    driver.advance(0.1);
    EXPECT_GT(section2->widthPixels(), narrow * 2) << "the width follows the bandwidth in octaves";

    // IDs beyond the editor's pass on to the base and leave the curve alone.
    calls.clear();
    // 15 is the first ID past the filter's own and 14, used below, the last one inside, so the
    // pair pins down the boundary.
    SoundNodeEvent beyond = valueEvent(opened.unit, 15);
    opened.editor->priv_eventListener(nullptr, &beyond, 3);
    EXPECT_EQ(calls.responseReads(), 0u);
    SoundNodeEvent own = valueEvent(opened.unit, 14);
    opened.editor->priv_eventListener(nullptr, &own, 6);
    EXPECT_EQ(calls.responseReads(), 1u);
    // The unit was not set to 6 here, so the knob must have been placed from the value handed to
    // the listener.
    EXPECT_NEAR(opened.control(4)->knobLocation().y, opened.graph()->locationForYValue(6), 1.0);

    Opened eq = openParametric(driver);
    ASSERT_TRUE(eq.editor);
    FilterControl* peak = eq.control(0);
    const double wide = peak->widthPixels();
    calls.clear();
    ASSERT_EQ(eq.unit->automateParameter(1, kSNScope_Global, 0, 10), kSNNoErr);
    driver.advance(0.1);
    EXPECT_LT(peak->widthPixels(), wide / 2) << "a higher Q is a narrower band";
    EXPECT_EQ(calls.responseReads(), 1u);
    calls.clear();
    // The parametric editor owns IDs 0 to 2, which makes 3 its first foreign one.
    SoundNodeEvent other = valueEvent(eq.unit, 3);
    eq.editor->priv_eventListener(nullptr, &other, 1);
    EXPECT_EQ(calls.responseReads(), 0u);
}

// The part of a control that is grabbed decides what a drag writes: the knob moves frequency and
// gain, the right edge the width, and the body the frequency alone.
TEST_F(MultibandEQEditorTest, DragsAreFramedByTheGesturesOfTheMovedParameters)
{
    enum Where { Knob, RightEdge, Body };
    struct Case {
        const char* factory;
        const char* unit;
        uint64_t control;
        Where where;
        // In the order in which the gestures are expected to begin, with the frequency ahead of
        // the gain.
        std::vector<uint32_t> touched;
    } cases[] = {
        {kFilterFactory, "multibandfilter", 0, Knob, {1, 2}},
        {kFilterFactory, "multibandfilter", 1, Knob, {3, 4}},
        {kFilterFactory, "multibandfilter", 2, RightEdge, {8}},
        {kFilterFactory, "multibandfilter", 3, Body, {9}},
        {kFilterFactory, "multibandfilter", 4, Knob, {13, 14}},
        {kParametricFactory, "parametriceq", 0, Knob, {0, 2}},
        {kParametricFactory, "parametriceq", 0, RightEdge, {1}},
        {kParametricFactory, "parametriceq", 0, Body, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.factory) + " control " + std::to_string(c.control) + " part " +
                     std::to_string(int(c.where)));
        Opened opened = open(driver, c.factory, c.unit);
        ASSERT_TRUE(opened.editor);
        FilterControl* control = opened.control(c.control);
        const UXPoint knob = control->knobLocation();
        UXPoint from = knob;
        int32_t part = kFilterPartKnob;
        if (c.where == RightEdge) {
            // One point inside the right bound, so that the start still lies within the control.
            from = UXMakePoint(UXMaxX(control->controlBounds()) - 1, knob.y);
            part = kFilterPartRightEdge;
        } else if (c.where == Body) {
            // A third of the width to the side and 40 points off vertically, which clears the knob
            // while staying within the band's width.
            from = UXMakePoint(knob.x + control->widthPixels() / 3, knob.y - 40);
            part = kFilterPartBody;
        }
        // Confirms the grabbed part before dragging; otherwise a changed layout could make the
        // case exercise a different part.
        ASSERT_EQ(control->hitTest(from), part);
        CallRecorder calls;
        // Moves along both axes on purpose. For the edge and the body the vertical movement must
        // leave the gain untouched.
        driver.drag(opened.window, opened.windowPoint(from), opened.windowPoint(UXMakePoint(from.x + 25, from.y + 20)),
                    4);
        driver.advance(0.1);
        std::vector<std::pair<bool, uint32_t>> expected;
        // The gestures are not nested: every begin comes first, then the ends in the same order.
        // For parameters 1 and 2 that is begin 1, begin 2, end 1, end 2.
        for (uint32_t id : c.touched)
            expected.push_back({true, id});
        for (uint32_t id : c.touched)
            expected.push_back({false, id});
        EXPECT_EQ(gestures(calls), expected);
        std::vector<SNCallRecord> sets = calls.named("SNParameterSet");
        // Without this check the loop below would pass on a drag that wrote nothing.
        EXPECT_FALSE(sets.empty());
        for (const SNCallRecord& r : sets) {
            EXPECT_NE(std::find(c.touched.begin(), c.touched.end(), r.id), c.touched.end()) << r.id;
            // The writes are sent in the name of the graph's class, not that of the control or the
            // editor.
            EXPECT_EQ(r.sender, opened.graph()->className());
            EXPECT_GE(r.value, opened.source()->parameterMinValue(r.id));
            EXPECT_LE(r.value, opened.source()->parameterMaxValue(r.id));
        }
    }
}

// Clicks the knob of each end band to bring up its balloon, checks the popup's titles, then makes
// a choice and follows it to the unit.
TEST_F(MultibandEQEditorTest, TheBandsBalloonsOfferTheirFilterTypesAndAChoiceSetsTheUnit)
{
    Opened opened = openFilter(driver);
    ASSERT_TRUE(opened.editor);
    struct Case {
        uint64_t control;
        // Serves both as the key for finding the strip in the balloon and as the ID of the
        // parameter the choice must write.
        uint32_t type;
        std::vector<std::string> titles;
    } cases[] = {{0, 0, {"Low Shelf", "High Pass"}}, {4, 12, {"High Shelf", "Low Pass"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        FilterControl* band = opened.control(c.control);
        driver.click(opened.window, opened.windowPoint(band->knobLocation()));
        ASSERT_TRUE(band->isToolTipVisible());
        OrvaneSN_ToolTipWindow* balloon = band->toolTip();
        // The cast gives null if the strip for this parameter is missing or is not a popup strip.
        auto* strip = dynamic_cast<ToolTipPopupMenuStrip*>(balloon->toolTipView()->stripForParameter(c.type));
        ASSERT_NE(strip, nullptr);
        EXPECT_EQ(strip->valuePopup()->itemTitles(), c.titles);

        CallRecorder calls;
        // Posts the popup's notification directly instead of operating the menu, with the balloon
        // as the sending object. The value 1 picks the second title, High Pass for the low band
        // and Low Pass for the high one.
        UXNotificationCenter::defaultCenter()->postNotificationName(
            EQV_TooltipPopupValueChangedNotification(), balloon,
            UXDictionary::dictionaryWithEntries({{UXStr(kTooltipParameterKey), UXNumber::numberWithUnsignedInt(c.type)},
                                                 {UXStr(kTooltipValueKey), UXNumber::numberWithFloat(1)}}));
        driver.advance(0.1);
        EXPECT_EQ(*opened.unit->parameterValue(c.type), 1);
        // Comparing the whole list shows that the choice makes a single write and leaves the
        // band's frequency and gain alone.
        EXPECT_EQ(ids(calls.named("SNParameterSet")), std::vector<uint32_t>{c.type});
        EXPECT_TRUE(gestures(calls).empty()) << "a type change is not a gesture";
        EXPECT_GE(calls.responseReads(), 1u) << "the pass filter's curve";
        driver.advance(3.5);
    }
}
