// The pitch, varispeed and new time-pitch editors opened from their factories: the knobs each
// mode binds and how they look, values and gestures in both directions, failure reports.

#include "tests/src/TesselCustomViews/Pitch/PitchEditorFixture.h"

#include "platform/base/UXAssertionHandler.h"
#include "platform/services/UXHostIdentity.h"
#include "platform/soundnode/SoundNode.h"
#include "src/TesselCustomViews/Pitch/NewTimePitch/SNNewTimePitchView.h"
#include "src/TesselCustomViews/Pitch/Pitch/SNPitchView.h"
#include "src/TesselCustomViews/Pitch/Varispeed/SNVarispeedView.h"
#include "src/utility/HostNeedsCompactLayout.h"

#include <gtest/gtest.h>

#include <string>

using namespace pitchtest;

namespace {

// A missing string becomes "<null>", so it cannot pass for an empty one: a knob expected to have
// the unit text "" must really have an empty label.
std::string text(const UXString* s)
{
    return s ? std::string(s->view()) : std::string("<null>");
}

// An editor without a group gives a text that matches no expected title, instead of a null access.
std::string title(SNPitchViewBase* editor)
{
    return editor->group() ? text(editor->group()->getTitle().get()) : "<no group>";
}

// Everything one bound knob must show. The rows are written in field order, so a new field belongs
// at the end or needs every row changed.
struct KnobExpectation {
    KMKnobView* knob;
    // The parameter id plus one: parameter 0 has tag 1 and parameter 4 has tag 5. Tag 0 is left
    // for a knob bound to nothing.
    int64_t tag;
    const char* label;
    const char* unitText;
    float minValue, maxValue, value;
    bool logarithmic;
    // Compared only for a logarithmic knob, so linear ones pass 0 here.
    float logBase;
};

// A null knob ends only this helper, not the calling test, so the remaining knobs are still
// checked.
void expectKnob(const KnobExpectation& e, SNPitchViewBase* owner)
{
    SCOPED_TRACE(e.label);
    ASSERT_NE(e.knob, nullptr);
    EXPECT_EQ(e.knob->controlTag(), e.tag);
    // The owner must be the editor itself, as it is the object whose valueChanged handles the
    // knob.
    EXPECT_EQ(e.knob->controlOwner(), owner);
    EXPECT_TRUE(e.knob->isControllable());
    EXPECT_EQ(text(e.knob->labelString()), e.label);
    EXPECT_EQ(text(e.knob->valueUnitLabel().get()), e.unitText);
    EXPECT_FLOAT_EQ(e.knob->minValue(), e.minValue);
    EXPECT_FLOAT_EQ(e.knob->maxValue(), e.maxValue);
    EXPECT_FLOAT_EQ(e.knob->controlValue(), e.value);
    EXPECT_EQ(e.knob->isLogarithmic(), e.logarithmic);
    if (e.logarithmic) {
        EXPECT_FLOAT_EQ(e.knob->logBase(), e.logBase);
    }
}

} // namespace

TEST(PitchEditors, FactoriesDescribeThemselvesAndHandBackABoundViewWithTheOutletCleared)
{
    const struct {
        const char* factory;
        const char* unit;
        const char* description;
        const char* viewClass;
    } cases[] = {
        {"SNPitchFactory", "pitch", "Orvane Pitch Effect", "SNPitchView"},
        {"SNVarispeedFactory", "varispeed", "Orvane Varispeed Effect", "SNVarispeedView"},
        {"SNNewTimePitchFactory", "newtimepitch", "Orvane New Time Pitch Effect", "SNNewTimePitchView"},
    };
    UITestDriver driver;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.factory);
        // Opened without a window, so what follows holds for a view that has been bound but never
        // shown.
        OpenedEditor opened = openEditor(driver, c.factory, c.unit, false);
        ASSERT_TRUE(opened.editor);
        EXPECT_EQ(text(opened.factory->description().get()), c.description);
        EXPECT_EQ(opened.factory->interfaceVersion(), 0u);
        EXPECT_STREQ(opened.editor->className(), c.viewClass);
        // The factory must not keep the view it handed out, or a later use could meet the view of
        // an earlier one.
        EXPECT_EQ(opened.factory->freshlyLoadedView(), nullptr);
        EXPECT_EQ(opened.editor->soundNode(), opened.unit.get());
        ASSERT_NE(opened.editor->renderQualityPopup(), nullptr);
        EXPECT_NE(opened.editor->group(), nullptr);
    }
}

TEST(PitchEditors, ThePitchEditorsModeFollowsParameterZeroInTheUnitsList)
{
    UITestDriver driver;
    {
        // The values are set before the binding, so the knobs can get them only by reading the
        // unit, not from a later event.
        OpenedEditor opened = openEditor(driver, "SNPitchFactory", "timepitch", true, [](SNSimulatedUnit* unit) {
            unit->automateParameter(0, kSNScope_Global, 0, 2.0f);
            unit->automateParameter(1, kSNScope_Global, 0, -700);
            unit->automateParameter(3, kSNScope_Global, 0, 20);
            unit->automateParameter(4, kSNScope_Global, 0, 80);
        });
        auto* view = dynamic_cast<SNPitchView*>(opened.editor.get());
        ASSERT_NE(view, nullptr);
        // The time pitch mode shifts the first two knobs by one parameter: here they are
        // parameters 0 and 1, in pitch mode 1 and 2. Smoothness and tightness stay on 3 and 4 in
        // both modes.
        EXPECT_TRUE(view->timePitchMode());
        EXPECT_EQ(title(view), "TIME PITCH");
        expectKnob({view->firstKnob(), 1, "Rate", "", 0.25f, 4, 2, true, 1.314f}, view);
        // Rate has no neutral middle to fill from, while the pitch knob below, running from -2400
        // to 2400, fills from its midpoint at 0.
        EXPECT_FALSE(view->firstKnob()->isMidpointFillDrawingMode());
        expectKnob({view->secondKnob(), 2, "Pitch", "Cents", -2400, 2400, -700, false, 0}, view);
        EXPECT_TRUE(view->secondKnob()->isMidpointFillDrawingMode());
        expectKnob({view->smoothness(), 4, "Smoothness", "%", 0, 100, 20, false, 0}, view);
        expectKnob({view->tightness(), 5, "Tightness", "%", 0, 100, 80, false, 0}, view);
    }
    {
        OpenedEditor opened = openEditor(driver, "SNPitchFactory", "pitch", true, [](SNSimulatedUnit* unit) {
            // Parameter 1 now belongs to the first knob, with tag 2. Parameters 3 and 4 are left
            // alone, so their knobs must show the unit's initial 50.
            unit->automateParameter(1, kSNScope_Global, 0, 1200);
            unit->automateParameter(2, kSNScope_Global, 0, 40);
        });
        auto* view = dynamic_cast<SNPitchView*>(opened.editor.get());
        ASSERT_NE(view, nullptr);
        EXPECT_FALSE(view->timePitchMode());
        EXPECT_EQ(title(view), "PITCH");
        // Pitch mode keeps the scales of the layout: linear knobs.
        expectKnob({view->firstKnob(), 2, "Pitch Shift", "Cents", -2400, 2400, 1200, false, 0}, view);
        expectKnob({view->secondKnob(), 3, "Effect Blend", "%", 0, 100, 40, false, 0}, view);
        expectKnob({view->smoothness(), 4, "Smoothness", "%", 0, 100, 50, false, 0}, view);
        expectKnob({view->tightness(), 5, "Tightness", "%", 0, 100, 50, false, 0}, view);
    }
}

TEST(PitchEditors, RebindingToAUnitOfTheOtherKindSwitchesModeAndTags)
{
    UITestDriver driver;
    OpenedEditor opened = openEditor(driver, "SNPitchFactory", "timepitch");
    auto* view = dynamic_cast<SNPitchView*>(opened.editor.get());
    ASSERT_NE(view, nullptr);
    // Opened only to obtain a unit of the other kind. It stays in scope because it holds that unit
    // for the rest of the test.
    OpenedEditor other = openEditor(driver, "SNPitchFactory", "pitch", false);
    view->setSN(other.unit);
    EXPECT_FALSE(view->timePitchMode());
    // In time pitch mode these tags were 1 and 2. Both must move up by one, or the knobs would
    // edit the wrong parameters of the new unit.
    EXPECT_EQ(view->firstKnob()->controlTag(), 2);
    EXPECT_EQ(view->secondKnob()->controlTag(), 3);
    EXPECT_EQ(title(view), "PITCH");
    // The old unit's events no longer reach the knobs; the new unit's do.
    opened.unit->automateParameter(1, kSNScope_Global, 0, 300);
    // Parameter 2 is the second knob in pitch mode. The old unit's parameter 1 would have put the
    // first knob at 300 if its events still arrived.
    other.unit->automateParameter(2, kSNScope_Global, 0, 10);
    driver.advance(0.2);
    EXPECT_FLOAT_EQ(view->firstKnob()->controlValue(), 0);
    EXPECT_FLOAT_EQ(view->secondKnob()->controlValue(), 10);
}

TEST(PitchEditors, VarispeedAndNewTimePitchBindRateAndPitch)
{
    UITestDriver driver;
    {
        OpenedEditor opened = openEditor(driver, "SNVarispeedFactory", "varispeed", true, [](SNSimulatedUnit* unit) {
            // Rate and pitch are given values away from the neutral 1 and 0, so a knob that was
            // never read cannot pass.
            unit->automateParameter(0, kSNScope_Global, 0, 0.5f);
            unit->automateParameter(1, kSNScope_Global, 0, 100);
        });
        auto* view = dynamic_cast<SNVarispeedView*>(opened.editor.get());
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(title(view), "VARISPEED");
        expectKnob({view->rate(), 1, "Rate", "", 0.25f, 4, 0.5f, true, 1.314f}, view);
        expectKnob({view->pitch(), 2, "Pitch", "Cents", -2400, 2400, 100, false, 0}, view);
    }
    {
        OpenedEditor opened =
            openEditor(driver, "SNNewTimePitchFactory", "newtimepitch", true, [](SNSimulatedUnit* unit) {
                // The rate range here is far wider than varispeed's 0.25 to 4, and the value 8
                // would not fit into that one.
                unit->automateParameter(0, kSNScope_Global, 0, 8);
                unit->automateParameter(1, kSNScope_Global, 0, -2400);
            });
        auto* view = dynamic_cast<SNNewTimePitchView*>(opened.editor.get());
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(title(view), "NEW TIME PITCH");
        // The minimum is the rounded 0.0312 and not 1/32 = 0.03125. EXPECT_FLOAT_EQ tells the two
        // apart, so the constant must not be tidied up.
        expectKnob({view->rate(), 1, "Playback Rate", "", 0.0312f, 32, 8, true, 2.0f}, view);
        expectKnob({view->pitch(), 2, "Pitch", "Cents", -2400, 2400, -2400, false, 0}, view);
    }
}

TEST(PitchEditors, ValueAndGestureEventsMoveTheKnobOfTheirParameter)
{
    const struct {
        const char* factory;
        const char* unit;
        uint32_t parameter;
        float value;
        // Finds the knob in the opened editor. The lambdas capture nothing, so they convert to
        // plain function pointers, and their static_cast relies on the factory in the same row
        // making that editor class.
        KMKnobView* (*knob)(SNPitchViewBase*);
    } cases[] = {
        {"SNPitchFactory", "timepitch", 0, 3, [](SNPitchViewBase* v) { return static_cast<SNPitchView*>(v)->firstKnob(); }},
        {"SNPitchFactory", "timepitch", 1, 500, [](SNPitchViewBase* v) { return static_cast<SNPitchView*>(v)->secondKnob(); }},
        {"SNPitchFactory", "pitch", 1, 500, [](SNPitchViewBase* v) { return static_cast<SNPitchView*>(v)->firstKnob(); }},
        {"SNPitchFactory", "pitch", 2, 25, [](SNPitchViewBase* v) { return static_cast<SNPitchView*>(v)->secondKnob(); }},
        {"SNPitchFactory", "pitch", 4, 75, [](SNPitchViewBase* v) { return static_cast<SNPitchView*>(v)->tightness(); }},
        {"SNVarispeedFactory", "varispeed", 0, 2, [](SNPitchViewBase* v) { return static_cast<SNVarispeedView*>(v)->rate(); }},
        {"SNNewTimePitchFactory", "newtimepitch", 1, -50, [](SNPitchViewBase* v) { return static_cast<SNNewTimePitchView*>(v)->pitch(); }},
    };
    UITestDriver driver;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.unit) + " parameter " + std::to_string(c.parameter));
        OpenedEditor opened = openEditor(driver, c.factory, c.unit);
        ASSERT_TRUE(opened.editor);
        KMKnobView* knob = c.knob(opened.editor);
        // Started after the opening, so calls made while binding are not recorded.
        CallRecorder calls;
        ASSERT_EQ(opened.unit->automateParameter(c.parameter, kSNScope_Global, 0, c.value), kSNNoErr);
        // The knob changes only once the clock has run and the event has been delivered.
        driver.advance(0.2);
        EXPECT_FLOAT_EQ(knob->controlValue(), c.value);
        // A value pushed in is shown, never sent back.
        EXPECT_TRUE(calls.named("SNParameterSet").empty());

        // The gesture is announced with neither listener nor sender, as if made outside this
        // editor. From the begin to the matching end the knob must count as controlled from
        // elsewhere.
        SoundNodeEvent begin = SNMakeParameterEvent(kSNEvent_BeginParameterChangeGesture, opened.unit, c.parameter);
        ASSERT_EQ(SNEventListenerNotify(nullptr, nullptr, &begin), kSNNoErr);
        driver.advance(0.2);
        EXPECT_TRUE(knob->isControlledExternally());
        SoundNodeEvent end = SNMakeParameterEvent(kSNEvent_EndParameterChangeGesture, opened.unit, c.parameter);
        ASSERT_EQ(SNEventListenerNotify(nullptr, nullptr, &end), kSNNoErr);
        driver.advance(0.2);
        // Without the release at the end event, the knob would remain marked after the outside
        // gesture was over.
        EXPECT_FALSE(knob->isControlledExternally());
    }
}

TEST(PitchEditors, DraggingAKnobSetsItsParameterFramedByGestures)
{
    const struct {
        const char* factory;
        const char* unit;
        uint32_t parameter;
        KMKnobView* (*knob)(SNPitchViewBase*);
    } cases[] = {
        {"SNPitchFactory", "timepitch", 0, [](SNPitchViewBase* v) { return static_cast<SNPitchView*>(v)->firstKnob(); }},
        {"SNPitchFactory", "pitch", 1, [](SNPitchViewBase* v) { return static_cast<SNPitchView*>(v)->firstKnob(); }},
        {"SNPitchFactory", "pitch", 3, [](SNPitchViewBase* v) { return static_cast<SNPitchView*>(v)->smoothness(); }},
        {"SNVarispeedFactory", "varispeed", 1, [](SNPitchViewBase* v) { return static_cast<SNVarispeedView*>(v)->pitch(); }},
        {"SNNewTimePitchFactory", "newtimepitch", 0, [](SNPitchViewBase* v) { return static_cast<SNNewTimePitchView*>(v)->rate(); }},
    };
    UITestDriver driver;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.unit) + " parameter " + std::to_string(c.parameter));
        OpenedEditor opened = openEditor(driver, c.factory, c.unit);
        ASSERT_TRUE(opened.editor);
        KMKnobView* knob = c.knob(opened.editor);
        // Read from the unit before the drag, as the base for the check that the value rose.
        const float before = *opened.unit->parameterValue(c.parameter);
        CallRecorder calls;
        const UXPoint at = opened.knobPoint(knob);
        driver.mouseDown(opened.window, at);
        // Four steps of 15 to the right, 60 in all, so the value is set during the movement and
        // not just on release.
        for (int i = 0; i < 4; ++i)
            driver.dragBy(opened.window, 15, 0);
        // Released where the last step ended, so letting go adds no movement.
        driver.mouseUp(opened.window, driver.lastLocation());
        driver.advance(0.2);

        const std::vector<SNCallRecord> edits = calls.edits();
        // A begin, at least one set and an end. The assert also protects front() and back() below.
        ASSERT_GE(edits.size(), 3u);
        EXPECT_STREQ(edits.front().call, "SNEventListenerNotify");
        EXPECT_EQ(edits.front().eventType, kSNEvent_BeginParameterChangeGesture);
        EXPECT_EQ(edits.front().id, c.parameter);
        EXPECT_EQ(edits.front().sender, "KMKnobView");
        EXPECT_STREQ(edits.back().call, "SNEventListenerNotify");
        EXPECT_EQ(edits.back().eventType, kSNEvent_EndParameterChangeGesture);
        EXPECT_EQ(edits.back().id, c.parameter);
        // Visits everything between the first and last entries. Writing i + 1 < size avoids the
        // subtraction size - 1; with three entries only i = 1 is visited.
        for (size_t i = 1; i + 1 < edits.size(); ++i) {
            EXPECT_STREQ(edits[i].call, "SNParameterSet");
            EXPECT_EQ(edits[i].id, c.parameter);
            EXPECT_EQ(edits[i].sender, "KMKnobView");
            // Each set must name the editor's own listener as its origin, not a null or foreign
            // one.
            EXPECT_EQ(edits[i].listener, static_cast<const void*>(opened.editor->eventListener()));
        }
        const float after = *opened.unit->parameterValue(c.parameter);
        EXPECT_GT(after, before) << "a drag to the right raises the value";
        // The direction matters as well as the change: a reversed knob would pass a mere
        // comparison for difference.
        EXPECT_FLOAT_EQ(knob->controlValue(), after);
    }
}

TEST(PitchEditors, FailedSetsAndReadsAreReportedWithTheEditorsDescriptions)
{
    const struct {
        const char* factory;
        const char* unit;
        // The texts are compared whole, including the class name each editor uses in them, so the
        // rows must be changed together with the editors' messages.
        const char* setMessage;
        const char* readMessage;
        const char* readFile;
        float layoutRate; // the rate knob's value in the layout
        KMKnobView* (*rateKnob)(SNPitchViewBase*);
    } cases[] = {
        {"SNPitchFactory", "timepitch", "[SNPitchView param 0 changed:] SNParameterSet()",
         "[SNPitchView synchronizeUIWithParameterValues] (x.1)", "SNPitchView", 0,
         [](SNPitchViewBase* v) { return static_cast<SNPitchView*>(v)->firstKnob(); }},
        {"SNVarispeedFactory", "varispeed", "[SNVarispeedView param 0 changed:] SNParameterSet()",
         "[SNVarispeedView synchronizeUIWithParameterValues] (x.1)", "SNVarispeedView", 1,
         [](SNPitchViewBase* v) { return static_cast<SNVarispeedView*>(v)->rate(); }},
        {"SNNewTimePitchFactory", "newtimepitch", "[SNNewTimePitch param 0 changed:] SNParameterSet()",
         "[SNNewTimePitchView synchronizeUIWithParameterValues] (x.1)", "SNNewTimePitchView", 1,
         [](SNPitchViewBase* v) { return static_cast<SNNewTimePitchView*>(v)->rate(); }},
    };
    UITestDriver driver;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.factory);
        // Installed before the opening, because the first failure already happens while the new
        // editor reads its unit.
        UXScopedAssertionHandler assertions;
        OpenedEditor opened = openEditor(driver, c.factory, c.unit, true, [](SNSimulatedUnit* unit) {
            // The unit's rate is 2, while the layouts have 0 or 1. A knob still at the layout's
            // value therefore proves that the failed read was not shown.
            unit->automateParameter(0, kSNScope_Global, 0, 2);
            unit->automateParameter(1, kSNScope_Global, 0, 300);
            unit->injectFailure(SNSimulatedCall::GetParameter, 0, {kSNErr_InvalidParameter, {}, false, 1});
        });
        ASSERT_TRUE(opened.editor);
        std::vector<UXAssertionFailure> failures = assertions.failures();
        // Exactly one report: the failure belongs to parameter 0, and reading the others raises
        // none.
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_EQ(failures[0].description, c.readMessage);
        EXPECT_EQ(failures[0].file, c.readFile);
        // The unread value leaves its knob alone rather than showing a false 0; the rest is read.
        KMKnobView* rate = c.rateKnob(opened.editor);
        EXPECT_FLOAT_EQ(rate->controlValue(), c.layoutRate) << "the layout's value";

        opened.unit->injectFailure(SNSimulatedCall::SetParameter, 0, {kSNErr_InvalidValue, {}, false, 1});
        // The knob is set and reported by hand, without mouse events, so the failing set is the
        // only call under test.
        rate->setControlValue(3);
        opened.editor->valueChanged(rate);
        failures = assertions.failures();
        // The handler keeps what it has collected, so the new report is the second entry, after
        // the failed read.
        ASSERT_EQ(failures.size(), 2u);
        EXPECT_EQ(failures[1].description, c.setMessage);
        // The unit still has the 2 from the preparation, although the knob was put at 3.
        EXPECT_FLOAT_EQ(*opened.unit->parameterValue(0), 2) << "nothing was set";
    }
}

TEST(PitchEditors, APitchUnitWithoutAReadableParameterListLeavesTheKnobsUnbound)
{
    UITestDriver driver;
    OpenedEditor opened = openEditor(driver, "SNPitchFactory", "timepitch", false, [](SNSimulatedUnit* unit) {
        // The parameter list decides the editor's mode, so its failure must be prepared before the
        // view is made.
        unit->injectFailure(SNSimulatedCall::GetProperty, kSNProperty_ParameterList, {kSNErr_InvalidProperty, {}, false, 1});
    });
    auto* view = dynamic_cast<SNPitchView*>(opened.editor.get());
    ASSERT_NE(view, nullptr);
    // The flag is false here as it is in pitch mode, so it cannot tell a pitch unit from an
    // unreadable one. The unbound knobs can: bound in pitch mode, they would have tags 2 to 5.
    EXPECT_FALSE(view->timePitchMode());
    for (KMKnobView* knob : {view->firstKnob(), view->secondKnob(), view->smoothness(), view->tightness()}) {
        EXPECT_EQ(knob->controlOwner(), nullptr);
        EXPECT_EQ(knob->controlTag(), 0);
    }
    // An unbound knob reports nothing to set.
    CallRecorder calls;
    // Called directly, as a knob without an owner would not report to the editor by itself. Tag 0
    // corresponds to no parameter, so no set may follow.
    view->valueChanged(view->firstKnob());
    EXPECT_TRUE(calls.named("SNParameterSet").empty());
}

TEST(PitchEditors, TheHostCheckDecidesTheDetailsAreaUntilTheFirstShowing)
{
    // The first two rows differ in version only and the third has an older version under another
    // identifier, so the details area is absent only when both identifier and version match.
    const struct {
        const char* identifier;
        uint32_t version;
        const char* shortVersion;
        bool details;
    } hosts[] = {
        {"org.tessel.ClassicHost", 0x01508000, "1.5", false},
        {"org.tessel.ClassicHost", 0x02008000, "2.0", true},
        {"org.tessel.Other", 0x01008000, "1.0", true},
    };
    UITestDriver driver;
    for (const auto& h : hosts) {
        SCOPED_TRACE(std::string(h.identifier) + " " + h.shortVersion);
        // The identity is replaced before the checks are reset, so the next check is made against
        // this row's host and not the previous one.
        UXHostIdentity::setMainHostIdentity(UXHostIdentity::identity(h.identifier, h.version, h.shortVersion).get());
        resetHostChecksForTesting();
        // Not shown yet, because the first showing changes the very flag to be checked.
        OpenedEditor opened = openEditor(driver, "SNPitchFactory", "pitch", false);
        ASSERT_TRUE(opened.editor);
        EXPECT_EQ(opened.editor->hasDetails(), h.details);
        UXRef<UXWindow> window = driver.makeWindow(UXMakeRect(0, 0, 500, 500), UXWindowStyleMaskBorderless);
        // This first showing is done by hand, between the two checks of hasDetails. It must turn
        // the area off even for hosts that had it on.
        window->contentView()->addSubview(opened.editor);
        driver.advance(0);
        EXPECT_FALSE(opened.editor->hasDetails()) << "the first showing turns it off";
    }
    // The identity and the checks are global, so both are put back. Otherwise later tests in the
    // same process would run as the last host of the list.
    UXHostIdentity::setMainHostIdentity(nullptr);
    resetHostChecksForTesting();
}
