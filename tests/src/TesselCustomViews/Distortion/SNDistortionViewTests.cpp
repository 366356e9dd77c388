/*
 * Opens the whole distortion editor on a simulated unit and follows values in both directions
 * between unit, knobs and pictures. A call recorder shows which object sent a parameter change and
 * how gestures bracket it, while automation on the unit must move the controls without any set
 * coming back. Time has to be advanced after a change so that the unit's events reach the editor
 * before its state is read. Injected failures show where reading stops and what gets reported. The
 * last test covers a knob style dictionary that editors share within the process.
 */
#include "host/units/SNDistortionUnit.h"
#include "host/units/SNSimulatedUnitCatalog.h"
#include "platform/base/UXAssertionHandler.h"
#include "platform/base/UXMake.h"
#include "src/TesselCustomViews/Distortion/SNDistortionFactory.h"
#include "src/TesselCustomViews/Distortion/SNDistortionView.h"
#include "src/TesselCustomViews/Distortion/TesselDistortionEditor.h"
#include "src/controls/KMKnobDefaultStyle.h"
#include "tests/support/OpenedEditor.h"
#include "tests/support/SNCallRecorder.h"
#include "tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

// A null string becomes visible text, since building a std::string from a null pointer is
// undefined. An expected empty string therefore differs from a missing one.
std::string text(UXString* s)
{
    return s ? s->UTF8String() : std::string("<null>");
}

struct OpenedDistortion : OpenedEditor<SNDistortionFactory, SNDistortionUnit, SNDistortionView> {
    // Passes on to the helper of the base class, so that tests can ask for a knob's centre in
    // window coordinates.
    UXPoint knobCentre(KMKnobView* knob) const { return knobCentreInWindow(knob); }
};

// `prepare` runs on the unit before the factory binds it.
OpenedDistortion openDistortion(UITestDriver& driver, const std::function<void(SNDistortionUnit*)>& prepare = {})
{
    OpenedDistortion opened;
    // openEditorOnUnit returns the base type, so its result is assigned to the base part of
    // opened. The derived struct adds no data that would be left unset.
    static_cast<OpenedEditor<SNDistortionFactory, SNDistortionUnit, SNDistortionView>&>(opened) =
        openEditorOnUnit<SNDistortionFactory, SNDistortionUnit, SNDistortionView>(driver, prepare);
    return opened;
}

bool sameColor(UXColor* color, double r, double g, double b)
{
    // A missing colour counts as a mismatch, so the caller's check fails without reading through
    // null. Alpha is not compared.
    if (!color)
        return false;
    return std::fabs(color->redComponent() - r) < 1e-4 && std::fabs(color->greenComponent() - g) < 1e-4 &&
           std::fabs(color->blueComponent() - b) < 1e-4;
}

} // namespace

TEST(DistortionEditor, OpensWithSixteenKnobsRangedNamedAndStyledByParameter)
{
    UITestDriver driver;
    OpenedDistortion opened = openDistortion(driver, [](SNDistortionUnit* unit) {
        // A decay outside the layout's knob range shows, since the range is set first.
        unit->automateParameter(1, kSNScope_Global, 0, 45);
    });
    ASSERT_TRUE(opened.editor);
    SNDistortionView* editor = opened.editor;
    EXPECT_EQ(text(opened.factory->description()), "Orvane Distortion Effect");
    EXPECT_EQ(opened.factory->interfaceVersion(), 0u);
    EXPECT_FALSE(editor->hasDetails());
    EXPECT_FALSE(editor->needsRealtimeDrawing());

    struct Expected {
        uint32_t id;
        const char* label;
        const char* unit; // null: none set
        float logBase;    // 0: linear
        double fill[3];
    };
    const double delay[3] = {0.75, 0.58, 0.13}, ring[3] = {0.18, 0.75, 0.44}, deci[3] = {0.52, 0.71, 0.92},
                 over[3] = {0.73, 0.75, 0.02}, global[3] = {0.51, 0.35, 0.75};
    // A C++ array member cannot be initialised from another array, so the three components are
    // copied one by one.
    auto row = [](uint32_t id, const char* label, const char* unit, float logBase, const double (&f)[3]) {
        return Expected{id, label, unit, logBase, {f[0], f[1], f[2]}};
    };
    // One row per parameter, covering IDs 0 to 15. Logarithmic knobs carry their base here and
    // linear ones carry 0.
    const Expected table[] = {
        row(0, "Delay", "msecs", 1.25f, delay),           row(1, "Decay", nullptr, 1.25f, delay),
        row(2, "Mix", "%", 0, delay),                     row(3, "Decimation", "%", 1.25f, deci),
        row(4, "Rounding", "%", 0.70710677f, deci),       row(5, "Mix", "%", 0, deci),
        row(6, "Linear Term", "Gain", 0, over),           row(7, "Squared Term", "Gain", 0, over),
        row(8, "Cubic Term", "Gain", 0, over),            row(9, "Mix", "%", 0, over),
        row(10, "Freq 1", "Hz", 2.7182817f, ring),        row(11, "Freq 2", "Hz", 2.7182817f, ring),
        row(12, "Balance", "%", 0, ring),                 row(13, "Mix", "%", 0, ring),
        row(14, "Soft Clip Gain", "dB", 0, global),       row(15, "Final Mix", "%", 0, global),
    };
    // Indexed by parameter ID below, which relies on the table being in ID order.
    const std::vector<SNSimulatedParameter> info = SNDistortionUnit::parameterTable();
    for (const Expected& e : table) {
        SCOPED_TRACE("parameter " + std::to_string(e.id));
        KMKnobView* knob = editor->knobForParameter(e.id);
        ASSERT_TRUE(knob);
        // Tags are one above the ID, so parameter 0 has tag 1.
        EXPECT_EQ(knob->controlTag(), int64_t(e.id) + 1);
        EXPECT_EQ(knob->controlOwner(), static_cast<KMSynthControllerBase*>(editor));
        EXPECT_EQ(text(knob->labelString()), e.label);
        // The decay knob keeps the layout's empty unit text.
        EXPECT_EQ(text(knob->valueUnitLabel()), e.unit ? e.unit : "");
        EXPECT_FLOAT_EQ(knob->minValue(), info[e.id].minValue);
        EXPECT_FLOAT_EQ(knob->maxValue(), info[e.id].maxValue);
        // The unit returns an optional; −1 stands in when it has no such parameter.
        EXPECT_FLOAT_EQ(knob->controlValue(), opened.unit->parameterValue(e.id).value_or(-1));
        EXPECT_EQ(knob->isLogarithmic(), e.logBase > 0);
        // The base is compared for logarithmic knobs only; a linear knob's base is left open.
        if (e.logBase > 0) {
            EXPECT_FLOAT_EQ(knob->logBase(), e.logBase);
        }
        EXPECT_TRUE(sameColor(knob->fillColor(), e.fill[0], e.fill[1], e.fill[2]));
    }
    // Set to 45 before the editor opened. A knob still limited to its layout range would have cut
    // this value down.
    EXPECT_FLOAT_EQ(editor->knobForParameter(1)->controlValue(), 45);
    // One past the last parameter: the lookup gives null rather than a neighbouring knob.
    EXPECT_EQ(editor->knobForParameter(16), nullptr);

    struct Group {
        KMParameterGroupView* view;
        const char* title;
        int32_t position;
        double color[3];
    };
    // Title colours are listed apart from the knob fills because they can differ: DECIMATION has
    // 0.67 green in its title and 0.71 in its knobs.
    for (const Group& g : {Group{editor->groupDelay(), "DELAY", 1, {0.75, 0.58, 0.13}},
                           Group{editor->groupRingMod(), "RING MOD", 1, {0.18, 0.75, 0.44}},
                           Group{editor->groupDecimation(), "DECIMATION", 1, {0.51, 0.67, 0.79}},
                           Group{editor->groupOverdrive(), "OVERDRIVE", 1, {0.73, 0.75, 0.02}},
                           Group{editor->groupGlobal(), "GLOBAL", 3, {0.35, 0.28, 0.83}}}) {
        SCOPED_TRACE(g.title);
        ASSERT_TRUE(g.view);
        EXPECT_EQ(text(g.view->getTitle()), g.title);
        EXPECT_EQ(g.view->titlePosition(), g.position);
        EXPECT_TRUE(sameColor(g.view->titleColor(), g.color[0], g.color[1], g.color[2]));
    }
    // The pictures show the unit's values and report to the editor.
    ASSERT_TRUE(editor->delayPicture() && editor->ringModPicture() && editor->decimationPicture());
    EXPECT_FLOAT_EQ(editor->delayPicture()->decayTime(), 45);
    EXPECT_FLOAT_EQ(editor->delayPicture()->delayTime(), opened.unit->parameterValue(0).value_or(-1));
    EXPECT_FLOAT_EQ(editor->ringModPicture()->freq1(), opened.unit->parameterValue(10).value_or(-1));
    EXPECT_FLOAT_EQ(editor->decimationPicture()->decimation(), opened.unit->parameterValue(3).value_or(-1));
    // The cast selects the base class through which the pictures talk to the editor; the knobs'
    // owner above is compared through a different base.
    EXPECT_EQ(editor->delayPicture()->owner(), static_cast<SNDistortionSubViewOwner*>(editor));
}

TEST(DistortionEditor, AKnobDragIsSetWithTheKnobAsSenderBetweenOneBeginAndOneEnd)
{
    UITestDriver driver;
    OpenedDistortion opened = openDistortion(driver);
    ASSERT_TRUE(opened.editor);
    KMKnobView* freq1 = opened.editor->knobForParameter(10);
    const float before = freq1->controlValue();
    // Created after the editor is open, so calls made while opening are not among the records.
    SNCallRecorder calls;
    // Pressed above the centre: the dead gap is at the bottom (and the centre counts as in it).
    const UXPoint centre = opened.knobCentre(freq1);
    const UXPoint press = UXMakePoint(centre.x, centre.y + 8);
    // Four movement steps, 40 points to the right in total.
    driver.drag(opened.window, press, UXMakePoint(press.x + 40, press.y), 4);
    driver.advance(0.1);

    const std::vector<SNCallRecord> edits = calls.edits();
    // The smallest complete edit is one begin, one set and one end.
    ASSERT_GE(edits.size(), 3u);
    EXPECT_EQ(edits.front().eventType, uint32_t(kSNEvent_BeginParameterChangeGesture));
    EXPECT_EQ(edits.back().eventType, uint32_t(kSNEvent_EndParameterChangeGesture));
    for (size_t i = 0; i < edits.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(edits[i].id, 10u);
        EXPECT_EQ(edits[i].sender, "KMKnobView");
        // The first and last records are gestures and go through the listener; whatever lies
        // between must be plain parameter sets.
        EXPECT_EQ(std::string(edits[i].call), i == 0 || i + 1 == edits.size() ? "SNEventListenerNotify"
                                                                                : "SNParameterSet");
    }
    const float after = opened.unit->parameterValue(10).value_or(0);
    EXPECT_GT(after, before);
    // Knob and unit agree after the drag, so the event coming back has not moved the knob away
    // from the value it sent.
    EXPECT_FLOAT_EQ(freq1->controlValue(), after);
    // The unit's event brings the picture's first handle along.
    EXPECT_FLOAT_EQ(opened.editor->ringModPicture()->freq1(), after);

    // A knob at 440 sets exactly that.
    calls.records.clear();
    // Moves the knob in code and then reports it as a user's change would be. The two calls
    // together must produce a single set.
    freq1->setControlValue(440);
    opened.editor->valueChanged(freq1);
    driver.advance(0.1);
    const std::vector<SNCallRecord> sets = calls.named("SNParameterSet");
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].id, 10u);
    EXPECT_FLOAT_EQ(sets[0].value, 440);
    EXPECT_FLOAT_EQ(opened.editor->ringModPicture()->freq1(), 440);
}

TEST(DistortionEditor, ADelayPictureDragSetsBothParametersAsTheEditorAndMovesTheKnobsSilently)
{
    UITestDriver driver;
    // Starting from 100 ms and decay 20 leaves room to move right and up before the drag limits of
    // 500 and 50.
    OpenedDistortion opened = openDistortion(driver, [](SNDistortionUnit* unit) {
        unit->automateParameter(0, kSNScope_Global, 0, 100);
        unit->automateParameter(1, kSNScope_Global, 0, 20);
    });
    ASSERT_TRUE(opened.editor);
    SNDistortionView* editor = opened.editor;
    SNDistortionDelayView* picture = editor->delayPicture();
    // The picture sits inside the editor, so its echo point has to be converted to window
    // coordinates before the mouse can aim at it.
    const UXPoint point = picture->convertPointToView(picture->echoPoint(), nullptr);
    SNCallRecorder calls;
    driver.drag(opened.window, point, UXMakePoint(point.x + 20, point.y + 15), 4);
    driver.advance(0.1);

    const std::vector<SNCallRecord> edits = calls.edits();
    // Two begins, at least one set for each parameter and two ends.
    ASSERT_GE(edits.size(), 6u);
    size_t begins = 0, ends = 0;
    for (const SNCallRecord& r : edits) {
        // The sender is the editor and not a knob, although both knobs move along with the drag.
        EXPECT_EQ(r.sender, "SNDistortionView");
        EXPECT_TRUE(r.id == 0 || r.id == 1) << r.id;
        // The comparison adds 1 when it holds, which counts the gesture events of both parameters
        // together.
        begins += r.eventType == kSNEvent_BeginParameterChangeGesture;
        ends += r.eventType == kSNEvent_EndParameterChangeGesture;
    }
    EXPECT_EQ(begins, 2u);
    EXPECT_EQ(ends, 2u);
    const float delay = opened.unit->parameterValue(0).value_or(0);
    const float decay = opened.unit->parameterValue(1).value_or(0);
    EXPECT_GT(delay, 100);
    EXPECT_GT(decay, 20);
    // The knobs show the values the unit now holds, so the picture's drag has reached all three
    // places.
    EXPECT_FLOAT_EQ(editor->knobForParameter(0)->controlValue(), delay);
    EXPECT_FLOAT_EQ(editor->knobForParameter(1)->controlValue(), decay);
    // The knobs followed without reporting: every set came from the picture, none twice in a row.
    for (const SNCallRecord& r : calls.named("SNParameterSet"))
        EXPECT_EQ(r.sender, "SNDistortionView");
}

TEST(DistortionEditor, AutomationMovesEachKnobAndItsPicture)
{
    UITestDriver driver;
    OpenedDistortion opened = openDistortion(driver);
    ASSERT_TRUE(opened.editor);
    SNDistortionView* editor = opened.editor;
    const std::vector<SNSimulatedParameter> info = SNDistortionUnit::parameterTable();
    SNCallRecorder calls;
    for (uint32_t id = 0; id < SNDistortionView::kParameterCount; ++id) {
        SCOPED_TRACE(id);
        // Three tenths of the way up the range, for example 30 in a range from 0 to 100, so the
        // value stays valid whatever the limits are.
        const float value = info[id].minValue + (info[id].maxValue - info[id].minValue) * 0.3f;
        opened.unit->automateParameter(id, kSNScope_Global, 0, value);
        // The change is made on the unit, so the knob can follow only after the event has been
        // delivered.
        driver.advance(0.1);
        EXPECT_FLOAT_EQ(editor->knobForParameter(id)->controlValue(), value);
    }
    EXPECT_TRUE(calls.named("SNParameterSet").empty()) << "values pushed in are not reported back";
    EXPECT_FLOAT_EQ(editor->delayPicture()->delayTime(), opened.unit->parameterValue(0).value_or(-1));
    EXPECT_FLOAT_EQ(editor->delayPicture()->decayTime(), opened.unit->parameterValue(1).value_or(-1));
    EXPECT_FLOAT_EQ(editor->decimationPicture()->decimation(), opened.unit->parameterValue(3).value_or(-1));
    EXPECT_FLOAT_EQ(editor->decimationPicture()->rounding(), opened.unit->parameterValue(4).value_or(-1));
    EXPECT_FLOAT_EQ(editor->ringModPicture()->freq1(), opened.unit->parameterValue(10).value_or(-1));
    EXPECT_FLOAT_EQ(editor->ringModPicture()->freq2(), opened.unit->parameterValue(11).value_or(-1));
    EXPECT_FLOAT_EQ(editor->ringModPicture()->balance(), opened.unit->parameterValue(12).value_or(-1));

    // The balance is stored in the picture without a redraw of it.
    driver.startRecordingInvalidations();
    opened.unit->automateParameter(12, kSNScope_Global, 0, 80);
    driver.advance(0.1);
    EXPECT_FLOAT_EQ(editor->ringModPicture()->balance(), 80);
    EXPECT_TRUE(driver.invalidationsOf(editor->ringModPicture()).empty());
}

TEST(DistortionEditor, GesturesMadeElsewhereHighlightOnlyTheirKnob)
{
    UITestDriver driver;
    OpenedDistortion opened = openDistortion(driver);
    ASSERT_TRUE(opened.editor);
    SNDistortionView* editor = opened.editor;
    // Called directly, as if another controller had begun a gesture; no mouse is involved and no
    // value changes.
    editor->handleBeginGesture(14);
    EXPECT_TRUE(editor->knobForParameter(14)->isControlledExternally());
    EXPECT_FALSE(editor->knobForParameter(15)->isControlledExternally());
    // The lookup for 16 gives null, so the editor has to stop there without touching a knob.
    editor->handleBeginGesture(16); // no knob: ignored
    editor->handleEndGesture(14);
    EXPECT_FALSE(editor->knobForParameter(14)->isControlledExternally());
}

TEST(DistortionEditor, AFailedReadStopsTheSynchronisationThereAndAFailedSetIsReported)
{
    UITestDriver driver;
    // Stands before the opening because the first failure happens while the editor reads its
    // initial values; declared later, it would miss that report.
    UXScopedAssertionHandler failures;
    SNSimulatedFailure failing;
    failing.status = kSNErr_InvalidParameter;
    // An injection covers one call. The same settings serve twice, for the read of parameter 3 and
    // later for the set of parameter 7.
    failing.count = 1;
    // Parameter 3 comes eighth in the synchronisation: the seven before it are shown.
    OpenedDistortion opened = openDistortion(driver, [&](SNDistortionUnit* unit) {
        // Parameters 13 and 5 lie on either side of the failing read, so their knobs show where
        // the synchronisation stopped.
        unit->automateParameter(13, kSNScope_Global, 0, 70);
        unit->automateParameter(5, kSNScope_Global, 0, 80);
        unit->injectFailure(SNSimulatedCall::GetParameter, 3, failing);
    });
    ASSERT_TRUE(opened.editor);
    SNDistortionView* editor = opened.editor;
    EXPECT_FLOAT_EQ(editor->knobForParameter(13)->controlValue(), 70) << "read before the failure";
    // The unit holds 80, but the knob was not reached and still shows something else.
    EXPECT_NE(editor->knobForParameter(5)->controlValue(), 80) << "not read after the failure";

    opened.unit->injectFailure(SNSimulatedCall::SetParameter, 7, failing);
    KMKnobView* squared = editor->knobForParameter(7);
    squared->setControlValue(5);
    editor->valueChanged(squared);
    // The knob was moved to 5, yet the unit keeps its 0 because the set was refused.
    EXPECT_EQ(opened.unit->parameterValue(7).value_or(-1), 0.0f);

    const std::vector<UXAssertionFailure> reported = failures.failures();
    // One report for the read and one for the set: the knobs skipped after the failed read add
    // none of their own.
    ASSERT_EQ(reported.size(), 2u);
    for (const UXAssertionFailure& f : reported) {
        EXPECT_EQ(f.file, "SNDistortionView");
        EXPECT_EQ(f.objectClass, "SNDistortionView");
    }
    EXPECT_EQ(reported[0].description, "[SNDistortionView synchronizeUIWithParameterValues] (x.1)");
    EXPECT_EQ(reported[1].description, "[SNDistortionView param 7 changed:] SNParameterSet()");
}

TEST(DistortionEditor, TheFirstKnobEditorOfAProcessDecidesTheSharedStyle)
{
    UITestDriver driver;
    OpenedDistortion opened = openDistortion(driver);
    ASSERT_TRUE(opened.editor);
    // Whichever editor came first, the dictionary exists once and later editors reuse it.
    UXDictionary* shared = defaultKnobStyleDictionary(KMDefaultKnobStyleEntries::Seven);
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->count(), 7u) << "only distortion editors open in this program: no fill or highlight entry";
    EXPECT_EQ(defaultKnobStyleDictionary(KMDefaultKnobStyleEntries::Nine), shared);
    // Kept in a variable so that the second editor is still open when the dictionary is compared
    // again.
    OpenedDistortion second = openDistortion(driver);
    EXPECT_EQ(defaultKnobStyleDictionary(KMDefaultKnobStyleEntries::Seven), shared);
}
