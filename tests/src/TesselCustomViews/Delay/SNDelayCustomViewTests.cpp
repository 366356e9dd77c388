// The delay editor: construction from its factory, the data source it answers, zoom, inverted
// feedback, saved state, failure reports and clean-up.

#include "tests/src/TesselCustomViews/Delay/DelayEditorFixture.h"

#include "platform/base/UXArray.h"
#include "platform/base/UXAssertionHandler.h"
#include "platform/base/UXDictionary.h"
#include "platform/base/UXNumber.h"
#include "platform/graphics/UXColor.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/soundnode/SoundNode.h"
#include "src/TesselCustomViews/Delay/DelayGraphNotifications.h"
#include "src/framework/UXButtonTextColor.h"

#include <cmath>
#include <limits>

using namespace delaytest;

// These figures describe the editor as loaded, before a click or a value event; the zoom and
// margin tests below start from them, for instance from the 4 s time axis.
TEST_F(DelayEditorTest, TheFactoryBuildsTheEditorWithItsAxesButtonsAndDetails)
{
    EXPECT_EQ(factory->description()->UTF8String(), "Orvane Delay");
    EXPECT_EQ(factory->interfaceVersion(), 0u);
    EXPECT_EQ(factory->freshlyLoadedView(), nullptr) << "the outlet is cleared";
    EXPECT_EQ(editor->soundNode(), unit.get());

    SNDelayGraphView* g = graph();
    // The graph knows its editor only through the data source interface, so the editor is
    // converted to that base before the two addresses are compared.
    EXPECT_EQ(g->owner(), static_cast<SNDelayParameterDataSource*>(editor.get()));
    EXPECT_EQ(g->topMargin(), 4);
    EXPECT_EQ(g->leftMargin(), 35) << "the default margin until the check box is clicked";
    AxisSettings* y = g->yAxisSettings();
    EXPECT_EQ(y->minValue(), 0);
    EXPECT_EQ(y->maxValue(), 100);
    EXPECT_EQ(y->logBase(), 0);
    EXPECT_EQ(y->gridLineCount(), 3);
    EXPECT_EQ(y->unitsLabelString()->UTF8String(), "%");
    AxisSettings* x = g->xAxisSettings();
    EXPECT_EQ(x->minValue(), 0);
    // The displayed maximum and the allowed one are separate. The axis shows 4 s although a delay
    // may be 2 s at most, so a 1 s delay still has room for its repeats at 2, 3 and 4 s.
    EXPECT_EQ(x->maxValue(), 4);
    EXPECT_EQ(x->minAllowedValue(), 0);
    EXPECT_EQ(x->maxAllowedValue(), 2);
    EXPECT_EQ(x->logBase(), 0);
    EXPECT_EQ(x->gridLineCount(), 7);
    EXPECT_EQ(x->unitsLabelString()->UTF8String(), "secs");

    for (UXButton* zoom : {editor->zoomInControl(), editor->zoomOutControl()}) {
        ASSERT_TRUE(zoom);
        UXRef<UXColor> colour = textColor(*zoom);
        ASSERT_TRUE(colour);
        EXPECT_NEAR(colour->whiteComponent(), 1.0, 1e-9);
        EXPECT_TRUE(zoom->isEnabled());
    }
    UXButton* invert = editor->invertFeedbackCheckBox();
    ASSERT_TRUE(invert);
    EXPECT_EQ(invert->title()->UTF8String(), "Invert Feedback");
    EXPECT_EQ(invert->state(), UXOffState);
    EXPECT_FALSE(editor->feedbackInverted());

    // Outside the compact hosts the details area opens by itself and leaves out 1 and 2.
    EXPECT_TRUE(editor->hasDetails());
    EXPECT_TRUE(editor->detailsDefaultsToOpen());
    UXRef<UXArray> excluded = editor->excludedParams();
    ASSERT_TRUE(excluded);
    // The count is asserted rather than expected, because the two lines after it index into the
    // array.
    ASSERT_EQ(excluded->count(), 2u);
    EXPECT_EQ(excluded->objectAtIndexAs<UXNumber>(0)->unsignedIntValue(), 1u);
    EXPECT_EQ(excluded->objectAtIndexAs<UXNumber>(1)->unsignedIntValue(), 2u);
}

TEST_F(DelayEditorTest, TheDataSourceReadsAndWritesTheUnit)
{
    EXPECT_EQ(editor->delayTimeParam(), 1u);
    EXPECT_EQ(editor->feedbackParam(), 2u);
    EXPECT_EQ(editor->minDelayTime(), 0);
    EXPECT_EQ(editor->maxDelayTime(), 2);
    EXPECT_EQ(editor->minFeedback(), -100);
    EXPECT_EQ(editor->maxFeedback(), 100);
    EXPECT_EQ(editor->delayTime(), 1);
    EXPECT_EQ(editor->feedback(), 50);

    // Created after the plain reads and before the two writes, so that the record starts empty and
    // must end with exactly two parameter sets.
    CallRecorder calls;
    editor->setDelayTime(0.75f);
    editor->setFeedback(-20);
    // 0.75 has an exact float representation, so the value can be compared without a tolerance
    // after its trip through the unit.
    EXPECT_EQ(unitValue(1), 0.75f);
    EXPECT_EQ(unitValue(2), -20);
    const std::vector<SNCallRecord> sets = calls.named("SNParameterSet");
    ASSERT_EQ(sets.size(), 2u);
    for (const SNCallRecord& set : sets) {
        EXPECT_EQ(set.sender, "SNDelayGraphView") << "the graph is named as the sender";
        EXPECT_EQ(set.listener, static_cast<const void*>(editor->eventListener()));
        EXPECT_EQ(set.scope, kSNScope_Global);
        EXPECT_EQ(set.element, 0u);
    }
    EXPECT_EQ(editor->delayTime(), 0.75f);
    EXPECT_EQ(editor->feedback(), -20);
}

TEST_F(DelayEditorTest, ZoomHalvesAndDoublesTheTimeRangeBetweenOneAndSixteenSeconds)
{
    AxisSettings* x = graph()->xAxisSettings();
    UXButton* in = editor->zoomInControl();
    UXButton* out = editor->zoomOutControl();
    // Measured before the first click, while the axis still ends at 4 s; the layout check at the
    // end needs it as its reference.
    const double oneSecondAt4 = graph()->locationForXValue(1);

    // The steps build on one another and cannot be reordered: from 4 s the clicks lead to 2, 1, 2,
    // 4, 8, 16 and 8. Zoom in is disabled at 1 s and zoom out at 16 s, and one click the other way
    // enables the button again.
    struct Step {
        bool zoomIn;
        float maximum;
        bool inEnabled, outEnabled;
    } steps[] = {
        {true, 2, true, true},   {true, 1, false, true},  {false, 2, true, true},  {false, 4, true, true},
        {false, 8, true, true},  {false, 16, true, false}, {true, 8, true, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.maximum);
        (s.zoomIn ? in : out)->performClick(nullptr);
        EXPECT_EQ(x->maxValue(), s.maximum);
        EXPECT_EQ(in->isEnabled(), s.inEnabled);
        EXPECT_EQ(out->isEnabled(), s.outEnabled);
    }
    // The graph was laid out again: one second now takes half the pixels it took at 4 s.
    const double left = graph()->graphFrame().origin.x;
    // Only the distance from the graph's left edge scales, so the edge is subtracted on both
    // sides. One second lay a quarter of the width from it at 4 s and lies an eighth from it at
    // the final 8 s.
    EXPECT_NEAR(graph()->locationForXValue(1) - left, (oneSecondAt4 - left) / 2, 1e-6);
}

TEST_F(DelayEditorTest, ADelayTimeBeyondTheDisplayZoomsOutUntilItFits)
{
    AxisSettings* x = graph()->xAxisSettings();
    // Two halvings take the axis from 4 s to 1 s, which leaves the coming 1.5 s outside the
    // display.
    editor->zoomInAction(nullptr);
    editor->zoomInAction(nullptr);
    ASSERT_EQ(x->maxValue(), 1);

    automate(1, 1.5f);
    EXPECT_EQ(x->maxValue(), 2) << "one doubling covers 1.5 s";
    EXPECT_TRUE(editor->zoomInControl()->isEnabled());

    // Times above the allowed 2 s ask for nothing (the unit itself stops at 2 s).
    int requests = 0;
    UXNotificationCenter* center = UXNotificationCenter::defaultCenter();
    center->addObserver(editor, OrvaneDelayView_kZoomOutNotificationRequest(), graph(),
                        [&](UXNotification*) { ++requests; });
    // 2.5 s is also beyond the displayed 2 s, so the allowed maximum is what holds the request
    // back here. Without that limit the graph would ask for more room for a value the unit cannot
    // take.
    graph()->setDelayTime(2.5f);
    EXPECT_EQ(requests, 0);
    EXPECT_EQ(x->maxValue(), 2);
    center->removeObserver(editor, OrvaneDelayView_kZoomOutNotificationRequest(), graph());

    // A graph whose owner does not widen the axis asks once and gives up instead of looping.
    SNDelayGraphView* g = graph();
    // Dropping all of the editor's registrations takes away the handler that doubles the axis. The
    // counter added next is then the only answer to a request, and it leaves the maximum alone.
    center->removeObserver(editor);
    center->addObserver(editor, OrvaneDelayView_kZoomOutNotificationRequest(), g,
                        [&](UXNotification*) { ++requests; });
    x->setMaxValue(1);
    g->setDelayTime(1.5f);
    // The counter was still 0 after the first half of the test, so 1 means a single request for
    // the 1.5 s that do not fit on the 1 s axis.
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(x->maxValue(), 1);
}

TEST_F(DelayEditorTest, NegativeFeedbackFromTheUnitTurnsTheCheckBoxOnAtTheNextPass)
{
    AxisSettings* y = graph()->yAxisSettings();
    UXButton* box = editor->invertFeedbackCheckBox();

    // The value changes at the unit itself, as a host's automation would do it, so the editor
    // learns of it only through the event.
    ASSERT_EQ(unit->automateParameter(2, kSNScope_Global, 0, -40), kSNNoErr);
    driver.advance(0.05); // the value event arrives and the graph asks for the flip ...
    driver.advance(0.05); // ... which runs on a later pass
    EXPECT_EQ(box->state(), UXOnState);
    EXPECT_TRUE(editor->feedbackInverted());
    EXPECT_EQ(y->minValue(), -100);
    EXPECT_EQ(graph()->leftMargin(), 35) << "the margin stays until the check box is clicked";
    EXPECT_EQ(unitValue(2), -40) << "the flip does not touch the value";

    // Clicking the box now turns it off: margin and minimum change together, and the feedback
    // written is the negated one, which keeps box and sign in agreement.
    box->performClick(nullptr);
    driver.advance(0.1);
    EXPECT_EQ(box->state(), UXOffState);
    EXPECT_EQ(y->minValue(), 0);
    EXPECT_EQ(graph()->leftMargin(), 35);
    EXPECT_EQ(unitValue(2), 40);

    // A positive value while the box is off, so sign and box agree before the click; the click
    // then negates 30 to -30.
    automate(2, 30);
    box->performClick(nullptr);
    driver.advance(0.1);
    EXPECT_EQ(unitValue(2), -30);
    EXPECT_EQ(box->state(), UXOnState);
    EXPECT_EQ(y->minValue(), -100);
    EXPECT_EQ(graph()->leftMargin(), 40);

    // Positive feedback from the unit turns it back off; zero changes nothing.
    automate(2, 0);
    // Zero has no sign to follow, so the box keeps the state the last click gave it.
    driver.advance(0.1);
    EXPECT_EQ(box->state(), UXOnState);
    automate(2, 10);
    driver.advance(0.1);
    EXPECT_EQ(box->state(), UXOffState);
    EXPECT_EQ(y->minValue(), 0);
    // Still the 40 set by the last click: a flip that comes from the unit changes the axis minimum
    // but not the margin, just as the first flip left it at 35.
    EXPECT_EQ(graph()->leftMargin(), 40);
}

TEST_F(DelayEditorTest, SavedStateCarriesTheDisplayedMaximum)
{
    // One doubling from the initial 4 s, so the 8 saved below cannot be mistaken for the starting
    // value.
    editor->zoomOutAction(nullptr);
    UXRef<UXDictionary> saved = editor->customViewPersistentData();
    ASSERT_TRUE(saved);
    auto* maximum = saved->objectForKeyAs<UXNumber>(kDelayGraphDisplayMaxKey);
    ASSERT_TRUE(maximum);
    EXPECT_EQ(maximum->floatValue(), 8);
    EXPECT_TRUE(saved->objectForKey(kOrvaneViewFrameKey)) << "the base's keys stay";

    // A finite number above zero is taken as it is, even 0.5, which the buttons cannot reach.
    // Zero, negative, NaN, infinite and non-number values and a missing key all end at 2 s. The
    // cases run in turn on one editor, and 2 s is already displayed when the first unusable value
    // arrives.
    struct Case {
        UXRef<UXObject> value; // null: the key is missing
        float shown;
        bool inEnabled, outEnabled;
    } cases[] = {
        {UXNumber::numberWithFloat(0.5f), 0.5f, false, true},
        {UXNumber::numberWithFloat(16), 16, true, false},
        {UXNumber::numberWithFloat(1), 1, false, true},
        {UXNumber::numberWithFloat(2), 2, true, true},
        {UXNumber::numberWithFloat(0), 2, true, true},
        {UXNumber::numberWithFloat(-4), 2, true, true},
        {UXNumber::numberWithFloat(std::numeric_limits<float>::quiet_NaN()), 2, true, true},
        {UXNumber::numberWithFloat(std::numeric_limits<float>::infinity()), 2, true, true},
        {UXStr("8"), 2, true, true},
        {nullptr, 2, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        // A new dictionary for each case holds at most the one key, so no value is carried over
        // from the case before.
        UXRef<UXMutableDictionary> data = UXMutableDictionary::dictionary();
        if (c.value)
            data->setObjectForKey(c.value, kDelayGraphDisplayMaxKey);
        editor->setCustomViewPersistentData(data);
        EXPECT_EQ(graph()->xAxisSettings()->maxValue(), c.shown);
        EXPECT_EQ(editor->zoomInControl()->isEnabled(), c.inEnabled);
        EXPECT_EQ(editor->zoomOutControl()->isEnabled(), c.outEnabled);
    }
}

TEST_F(DelayEditorTest, FailedWritesAndReadsAreReportedWithTheirLines)
{
    // Collects the failures reported while it is in scope, so the test can inspect them
    // afterwards.
    UXScopedAssertionHandler failures;
    SNSimulatedFailure failing;
    failing.status = -50;
    // Failures are chosen by call and parameter: writes of 1 and reads of 2 fail, while parameter
    // 1 can still be read back to show that it kept its value of 1.
    unit->injectFailure(SNSimulatedCall::SetParameter, 1, failing);
    unit->injectFailure(SNSimulatedCall::GetParameter, 2, failing);

    editor->setDelayTime(0.5f);
    EXPECT_EQ(unitValue(1), 1) << "nothing is retried";
    EXPECT_EQ(editor->feedback(), 0) << "a failed read answers 0";

    const std::vector<UXAssertionFailure> reported = failures.failures();
    // The reports are in call order, the write before the read; the size is asserted because both
    // are indexed below.
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_EQ(reported[0].method, "setParameterValue:value:");
    EXPECT_EQ(reported[0].objectClass, "SNDelayCustomView");
    EXPECT_EQ(reported[0].file, "SNDelayCustomView");
    // File, line and text are compared literally, so a change to what the editor passes in these
    // reports has to be matched here.
    EXPECT_EQ(reported[0].line, 173);
    EXPECT_EQ(reported[0].description, "[SNDelayCustomView param 1 changed:] SNParameterSet()");
    EXPECT_EQ(reported[1].method, "getParameterValue:");
    EXPECT_EQ(reported[1].line, 179);
    EXPECT_EQ(reported[1].description, "[SNDelayCustomView param 2 value:] SoundNodeGetParameter()");
    // The injected statuses are lifted while the failure handler is still in scope, before the
    // fixture is torn down.
    unit->clearFailures();
}

TEST_F(DelayEditorTest, RemovingTheEditorStopsObservingAndRemovesTheBalloon)
{
    driver.click(window, windowPointFor(1, 50));
    ASSERT_TRUE(graph()->isToolTipVisible());
    // A second reference that keeps the graph alive after the editor has let go of it; the rest of
    // the test works on this one.
    UXRef<SNDelayGraphView> g(graph());

    editor->removeFromSuperview();
    EXPECT_FALSE(g->isToolTipVisible());
    EXPECT_TRUE(window->childWindows().empty());
    EXPECT_EQ(g->toolTipTimer(), nullptr);

    // From here the test posts the graph's own notifications by hand. A gesture in the record, or
    // an axis doubled from 0.5 to 1 s, would show that the removed editor is still listening.
    CallRecorder calls;
    UXNotificationCenter* center = UXNotificationCenter::defaultCenter();
    center->postNotificationName(OrvaneDelayView_DelayViewBeginGestureNotification(), g);
    center->postNotificationName(OrvaneDelayView_DelayViewEndGestureNotification(), g);
    const float shown = g->xAxisSettings()->maxValue();
    g->xAxisSettings()->setMaxValue(0.5f);
    center->postNotificationName(OrvaneDelayView_kZoomOutNotificationRequest(), g);
    EXPECT_TRUE(calls.gestures().empty());
    EXPECT_EQ(g->xAxisSettings()->maxValue(), 0.5f);
    g->xAxisSettings()->setMaxValue(shown);

    // The graph outliving its editor calls no data source that is gone.
    editor = nullptr;
    EXPECT_EQ(g->owner(), nullptr);
    // Negative feedback would normally ask for the check box to be flipped on a later pass, so
    // time is advanced to let such a request run with no owner there.
    g->setFeedback(-10);
    driver.advance(0.1);
    EXPECT_FALSE(g->echoPlot().visible);
}

TEST_F(DelayEditorTest, TheDetailsToggleKeepsTheControlsBelowTheGraphInPlace)
{
    UXButton* controls[] = {editor->invertFeedbackCheckBox(), editor->zoomInControl(), editor->zoomOutControl()};
    // Vertical positions count upwards from the bottom edge, so the distance from the top has to
    // be computed. A control 20 high at y 150 in a 400 high editor is 230 from the top; if the
    // editor shrinks to 300 it must move to y 50 to stay there.
    auto fromTop = [&](UXView* v) { return editor->frame().size.height - (v->frame().origin.y + v->frame().size.height); };
    double distances[3];
    uint32_t masks[3];
    for (int i = 0; i < 3; ++i) {
        distances[i] = fromTop(controls[i]);
        // The masks are recorded as well, because the toggle may change them while it resizes the
        // editor and has to put them back.
        masks[i] = controls[i]->autoresizingMask();
    }
    const double graphFromTop = fromTop(graph());
    const double height = editor->frame().size.height;

    editor->toggleDetails(editor->detailsDisclosureButton());
    driver.advance(0.1);
    // Without a changed height the comparisons below would hold trivially, so the test stops here
    // if nothing closed.
    ASSERT_NE(editor->frame().size.height, height) << "the details area closed";
    EXPECT_EQ(fromTop(graph()), graphFromTop);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(fromTop(controls[i]), distances[i]);
        EXPECT_EQ(controls[i]->autoresizingMask(), masks[i]) << "restored after the toggle";
    }
}
