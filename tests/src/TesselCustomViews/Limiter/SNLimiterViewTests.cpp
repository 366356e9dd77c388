/*
 * Drives the limiter editor against a simulated unit and checks the traffic in both directions.
 * Knob values go out as parameters 0 to 2, the two times converted from milliseconds to seconds,
 * and come back multiplied by 1000. Limiting amounts are read from parameter 1000 plus the
 * channel, turned into positions of 0 to 1, averaged, shown on a meter of 0 to 20 and thinned out
 * into the history graph. The clock is manual, so a test advances the driver before it looks for
 * changes made on the unit, while direct calls such as doRealtimeDrawing act at once.
 */
#include "tests/src/TesselCustomViews/Limiter/LimiterEditorFixture.h"

#include "platform/base/UXAssertionHandler.h"
#include "platform/soundnode/SoundNode.h"
#include "src/controls/KMKnobDefaultStyle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace limitertest;

namespace {

// A null string becomes a visible marker, so a missing label fails the comparison with a readable
// message instead of crashing the test.
std::string text(UXString* s)
{
    return s ? s->UTF8String() : std::string("<null>");
}

// Limiting amounts per channel as positions 0…1 (the unit's amounts are 0…20 dB).
void setPositions(SNPeakLimiterUnit* unit, std::vector<float>* positions)
{
    // The lambda keeps the pointer, not a copy: a test can change the vector and the next read
    // sees it, but the vector must outlive the unit's use of it. That is why tests declare it
    // before the opened editor. Channels past its end read as 0 dB.
    unit->setMeterSource([positions](uint32_t channel, double) {
        return channel < positions->size() ? (*positions)[channel] * 20.0f : 0.0f;
    });
}

} // namespace

TEST(LimiterEditor, OpensWithKnobsInMillisecondsFromTheUnitsInfoAndTheLimiterLook)
{
    UITestDriver driver;
    OpenedLimiter opened = openLimiter(driver);
    ASSERT_TRUE(opened.editor);
    SNLimiterView* editor = opened.editor;
    EXPECT_EQ(text(opened.factory->description()), "Orvane Peak Limiter");
    EXPECT_EQ(opened.factory->interfaceVersion(), 0u);
    ASSERT_TRUE(editor->attack() && editor->release() && editor->preGain() && editor->group() && editor->peaks() &&
                editor->levelMeter());

    struct Expected {
        KMKnobView* knob;
        const char* label;
        float minValue, maxValue, value;
        int64_t tag;
    };
    // Ranges and defaults are in the knob's own unit, so an attack of 12 here is 0.012 s in the
    // unit. Each tag is the parameter's number plus one: attack is parameter 0 with tag 1,
    // pre-gain is parameter 2 with tag 3.
    for (const Expected& e : {Expected{editor->attack(), "Attack Time", 1, 30, 12, 1},
                              Expected{editor->release(), "Decay Time", 1, 60, 24, 2},
                              Expected{editor->preGain(), "Pre-Gain", -40, 40, 0, 3}}) {
        SCOPED_TRACE(e.label);
        EXPECT_EQ(text(e.knob->labelString()), e.label);
        EXPECT_NEAR(e.knob->minValue(), e.minValue, 1e-4);
        EXPECT_NEAR(e.knob->maxValue(), e.maxValue, 1e-4);
        EXPECT_NEAR(e.knob->controlValue(), e.value, 1e-4);
        EXPECT_EQ(e.knob->controlTag(), e.tag);
        EXPECT_EQ(e.knob->controlOwner(), static_cast<KMSynthControllerBase*>(editor));
    }
    EXPECT_EQ(text(editor->attack()->valueUnitLabel()), "ms");
    EXPECT_EQ(text(editor->release()->valueUnitLabel()), "ms");
    EXPECT_EQ(text(editor->preGain()->valueUnitLabel()), "dB") << "as the layout sets it";
    EXPECT_TRUE(editor->attack()->isLogarithmic());
    EXPECT_FLOAT_EQ(editor->attack()->logBase(), 1.55f);
    EXPECT_TRUE(editor->release()->isLogarithmic());
    EXPECT_FLOAT_EQ(editor->release()->logBase(), 1.5f);
    EXPECT_FALSE(editor->preGain()->isLogarithmic());

    EXPECT_EQ(text(editor->group()->getTitle()), "PEAK LIMITER");
    EXPECT_EQ(editor->group()->titlePosition(), 1);
    EXPECT_EQ(editor->group()->defaultKnobStyle(), defaultKnobStyleDictionary(KMDefaultKnobStyleEntries::Nine));
    EXPECT_FALSE(editor->hasDetails());
    EXPECT_TRUE(editor->needsRealtimeDrawing());
    EXPECT_EQ(editor->numChannels(), 2u);

    SNOutputLevelMeter* meter = editor->levelMeter();
    EXPECT_TRUE(meter->horizontal());
    // The scale matches the 0 to 20 dB range of the limiting amounts, so a position of 0.3 is
    // shown as 6.
    EXPECT_FLOAT_EQ(meter->axisSettings()->maxValue(), 20);
    EXPECT_FLOAT_EQ(meter->axisSettings()->logBase(), 0);
    EXPECT_EQ(meter->axisSettings()->gridLineCount(), 3);
    EXPECT_DOUBLE_EQ(meter->bottomMargin(), 24);
    EXPECT_DOUBLE_EQ(meter->rightMargin(), 0);
}

TEST(LimiterEditor, KnobEditsReachTheUnitInSecondsAndUnitValuesComeBackInMilliseconds)
{
    UITestDriver driver;
    OpenedLimiter opened = openLimiter(driver);
    ASSERT_TRUE(opened.editor);
    SNLimiterView* editor = opened.editor;
    CallRecorder calls;

    // The value has to be in the knob before valueChanged, which sends what the knob holds. Here
    // 10 ms goes out as 0.01 s, while the pre-gain of -6.5 passes unscaled.
    editor->attack()->setControlValue(10);
    editor->valueChanged(editor->attack());
    editor->preGain()->setControlValue(-6.5f);
    editor->valueChanged(editor->preGain());
    EXPECT_NEAR(opened.unit->parameterValue(0).value_or(-1), 0.01f, 1e-6);
    EXPECT_NEAR(opened.unit->parameterValue(2).value_or(-1), -6.5f, 1e-6);
    std::vector<SNCallRecord> sets = calls.named("SNParameterSet");
    // Two edits give two sets, so setControlValue followed by valueChanged sends the value once,
    // not twice.
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[0].sender, "KMKnobView");
    EXPECT_EQ(sets[0].listener, editor->eventListener());

    // The unit's own changes: release 0.02 s shows 20 ms; pre-gain unscaled.
    opened.unit->automateParameter(1, kSNScope_Global, 0, 0.02f);
    opened.unit->automateParameter(2, kSNScope_Global, 0, 3.25f);
    driver.advance(0.1);
    EXPECT_NEAR(editor->release()->controlValue(), 20, 1e-4);
    EXPECT_NEAR(editor->preGain()->controlValue(), 3.25f, 1e-6);
    // A value pushed in is not reported back to the unit.
    EXPECT_EQ(calls.named("SNParameterSet").size(), 2u);
}

TEST(LimiterEditor, DraggingAKnobIsFramedByGesturesNamingItsParameter)
{
    UITestDriver driver;
    OpenedLimiter opened = openLimiter(driver);
    ASSERT_TRUE(opened.editor);
    KMKnobView* release = opened.editor->release();
    CallRecorder calls;
    // Pressed above its centre: the dead gap of the travel is at the bottom, and the centre
    // itself reads as pointing straight down.
    const UXPoint centre = opened.knobCentre(release);
    // Window y grows upward, so adding a quarter of the knob's height puts the grip above the
    // centre. The drag then goes 40 to the right, which must raise the value.
    const UXPoint grip = UXMakePoint(centre.x, centre.y + release->knobRectangle().size.height / 4);
    driver.drag(opened.window, grip, UXMakePoint(grip.x + 40, grip.y), 4);
    driver.advance(0.1);

    // The recorder also holds other calls into the unit side, so just sets and gesture
    // notifications are kept, in the order they happened. The smallest valid sequence has three:
    // begin, one set, end.
    std::vector<SNCallRecord> edits;
    for (const SNCallRecord& r : calls.records)
        if (std::string(r.call) == "SNParameterSet" || std::string(r.call) == "SNEventListenerNotify")
            edits.push_back(r);
    ASSERT_GE(edits.size(), 3u);
    EXPECT_EQ(std::string(edits.front().call), "SNEventListenerNotify");
    EXPECT_EQ(edits.front().eventType, uint32_t(kSNEvent_BeginParameterChangeGesture));
    EXPECT_EQ(edits.front().id, 1u);
    EXPECT_EQ(edits.front().sender, "KMKnobView");
    EXPECT_EQ(std::string(edits.back().call), "SNEventListenerNotify");
    EXPECT_EQ(edits.back().eventType, uint32_t(kSNEvent_EndParameterChangeGesture));
    EXPECT_EQ(edits.back().id, 1u);
    // Skips the first and last records, which are the gesture's begin and end. Each value between
    // must lie above the default of 24 ms (0.024 s) and no higher than the knob's maximum of 60 ms
    // (0.06 s).
    for (size_t i = 1; i + 1 < edits.size(); ++i) {
        EXPECT_EQ(std::string(edits[i].call), "SNParameterSet");
        EXPECT_EQ(edits[i].id, 1u);
        EXPECT_GT(edits[i].value, 0.024f);
        EXPECT_LE(edits[i].value, 0.06f) << "seconds, not milliseconds";
    }
    EXPECT_GT(opened.unit->parameterValue(1).value_or(0), 0.024f);
    EXPECT_NEAR(release->controlValue(), opened.unit->parameterValue(1).value_or(0) * 1000, 1e-3);
}

TEST(LimiterEditor, UnitGesturesReachTheMatchingKnobOnly)
{
    UITestDriver driver;
    OpenedLimiter opened = openLimiter(driver);
    ASSERT_TRUE(opened.editor);
    SNLimiterView* editor = opened.editor;
    // The argument is the parameter number, not the knob's tag: 2 is pre-gain, whose tag is 3.
    editor->handleBeginGesture(2);
    EXPECT_TRUE(editor->preGain()->isControlledExternally());
    EXPECT_FALSE(editor->attack()->isControlledExternally());
    editor->handleBeginGesture(7); // not one of the knobs: ignored
    editor->handleEndGesture(2);
    EXPECT_FALSE(editor->preGain()->isControlledExternally());
}

TEST(LimiterEditor, TheMeterShowsTheChannelAverageOnItsTwentyPointScale)
{
    UITestDriver driver;
    std::vector<float> positions = {0.2f, 0.4f};
    OpenedLimiter opened = openLimiter(driver, [&](SNPeakLimiterUnit* unit) { setPositions(unit, &positions); });
    ASSERT_TRUE(opened.editor);
    SNLimiterView* editor = opened.editor;
    // The unit reports 0.4 * 20 = 8 dB for channel 1, and limitAmount divides by the 20 dB range
    // again to give 0.4.
    EXPECT_NEAR(editor->limitAmount(1), 0.4f, 1e-6);
    editor->doRealtimeDrawing();
    // The average position is (0.2 + 0.4) / 2 = 0.3, and 0.3 * 20 = 6 on the meter.
    EXPECT_NEAR(editor->levelMeter()->currentLevel(), 6.0, 1e-5);

    // Twenty channels: only 0 to 15 are read, and their sum is divided by 16.
    positions.assign(20, 1.0f);
    // The last four channels stay at 1.0 so that a wrong channel range shows. Sixteen channels
    // give 8 / 16 = 0.5, or 10 on the meter; reading all twenty would give 12 / 20 = 0.6, or 12,
    // and dividing the first sixteen by twenty would give 8.
    for (size_t c = 0; c < 16; ++c)
        positions[c] = 0.5f;
    ASSERT_TRUE(opened.unit->setChannelCount(20));
    driver.advance(0.1);
    ASSERT_EQ(editor->numChannels(), 20u);
    // Drops the calls made while opening and while taking up the new channel count, so the reads
    // counted below belong to a single drawing pass.
    opened.unit->clearCalls();
    editor->doRealtimeDrawing();
    EXPECT_NEAR(editor->levelMeter()->currentLevel(), 10.0, 1e-5);
    uint32_t highest = 0, reads = 0;
    // Amount parameters start at 1000, so the id filter leaves out the knobs' parameters 0 to 2.
    // Channel 15 is 1015, the highest that may be read.
    for (const SNSimulatedCallRecord& r : opened.unit->calls())
        if (r.call == SNSimulatedCall::GetParameter && r.id >= 1000) {
            highest = std::max(highest, r.id);
            ++reads;
        }
    EXPECT_EQ(reads, 16u);
    EXPECT_EQ(highest, 1015u);
}

TEST(LimiterEditor, EveryFourthTickAddsTheLargestAverageOfTheThreeBefore)
{
    UITestDriver driver;
    std::vector<float> positions = {0.1f, 0.1f};
    OpenedLimiter opened = openLimiter(driver, [&](SNPeakLimiterUnit* unit) { setPositions(unit, &positions); });
    ASSERT_TRUE(opened.editor);
    SNLimiterView* editor = opened.editor;
    SNLimiterGraphView* peaks = editor->peaks();
    // The graph stores heights, not positions, so expected levels are scaled by the same frame
    // height less 2 that the graph uses.
    const double height = peaks->frame().size.height - 2;
    const size_t before = peaks->levels().size();

    // The largest of the three, 0.5, sits in the middle, so keeping just the first or the last
    // average would fail the check.
    for (float p : {0.1f, 0.5f, 0.3f}) {
        positions = {p, p};
        editor->doRealtimeDrawing();
    }
    EXPECT_EQ(editor->ticksSinceHistoryPoint(), 3u);
    EXPECT_FLOAT_EQ(editor->largestAverageSinceHistoryPoint(), 0.5f);
    positions = {0.9f, 0.9f};
    editor->doRealtimeDrawing(); // the fourth: reaches the meter, not the history
    EXPECT_NEAR(editor->levelMeter()->currentLevel(), 18, 1e-4);
    std::vector<float> levels = peaks->levels();
    // The history can grow here because layout fills it up to the width and an addition may keep
    // one level more.
    ASSERT_EQ(levels.size(), before + 1);
    EXPECT_NEAR(levels[0], height * 0.5, 1e-4);
    EXPECT_EQ(editor->ticksSinceHistoryPoint(), 0u);
    // The fourth tick's 0.9 is not carried into the next group either: the maximum restarts from 0
    // after the point is added.
    EXPECT_FLOAT_EQ(editor->largestAverageSinceHistoryPoint(), 0);
}

TEST(LimiterEditor, WhileTheUnitRendersThePollFeedsMeterAndHistory)
{
    UITestDriver driver;
    std::vector<float> positions = {0.25f, 0.25f};
    OpenedLimiter opened = openLimiter(driver, [&](SNPeakLimiterUnit* unit) { setPositions(unit, &positions); });
    ASSERT_TRUE(opened.editor);
    SNLimiterView* editor = opened.editor;
    opened.unit->setRendering(true);
    opened.unit->render(0.05);
    driver.advance(1.0); // the idle poll notices the rendering: the first tick
    // Each step renders before the clock moves, and each 0.05 s step brings one more tick, eight
    // after the first.
    for (int i = 0; i < 8; ++i) {
        opened.unit->render(0.05);
        driver.advance(0.05);
    }
    EXPECT_NEAR(editor->levelMeter()->currentLevel(), 5, 1e-5);
    // Nine ticks: history points at the fourth and the eighth, the rest the layout's zeros.
    const double height = editor->peaks()->frame().size.height - 2;
    std::vector<float> levels = editor->peaks()->levels();
    ASSERT_GE(levels.size(), 3u);
    EXPECT_NEAR(levels[0], height * 0.25, 1e-4);
    EXPECT_NEAR(levels[1], height * 0.25, 1e-4);
    EXPECT_EQ(levels[2], 0.0f);
    // Nine ticks are two full groups of four plus one, so the counter stands at 1.
    EXPECT_EQ(editor->ticksSinceHistoryPoint(), 1u);

    // Once the unit stops, nothing more is drawn.
    opened.unit->setRendering(false);
    // A further tick would read the new position and move the meter to 0.75 * 20 = 15; staying at
    // 5 shows that none came.
    positions = {0.75f, 0.75f};
    driver.advance(0.5);
    EXPECT_NEAR(editor->levelMeter()->currentLevel(), 5, 1e-5);
}

TEST(LimiterEditor, AnUnreadableChannelCountShowsAnEmptyMeterAndZeroHistory)
{
    UITestDriver driver;
    std::vector<float> positions = {0.7f, 0.7f};
    // The failure is injected in the prepare step because the editor reads the channel count while
    // it opens. The amounts are set to 0.7 so that an empty meter comes from the count of 0 and
    // not from silent channels.
    OpenedLimiter opened = openLimiter(driver, [&](SNPeakLimiterUnit* unit) {
        setPositions(unit, &positions);
        SNSimulatedFailure failure;
        failure.status = kSNErr_InvalidProperty;
        unit->injectFailure(SNSimulatedCall::GetProperty, kSNProperty_StreamFormat, failure);
    });
    ASSERT_TRUE(opened.editor);
    SNLimiterView* editor = opened.editor;
    ASSERT_EQ(editor->numChannels(), 0u);
    // Four ticks complete one group, so the history receives a point as well as the meter a level.
    for (int i = 0; i < 4; ++i)
        editor->doRealtimeDrawing();
    EXPECT_EQ(editor->levelMeter()->currentLevel(), 0);
    EXPECT_EQ(editor->peaks()->levels().front(), 0.0f);
}

TEST(LimiterEditor, FailedReadsAndSetsAreReportedAndAbandoned)
{
    UITestDriver driver;
    OpenedLimiter opened = openLimiter(driver);
    ASSERT_TRUE(opened.editor);
    SNLimiterView* editor = opened.editor;
    // Collects assertion failures for inspection below. It is created after the editor has opened,
    // so the list holds what the three injected failures cause.
    UXScopedAssertionHandler failures;
    SNSimulatedFailure failing;
    failing.status = -50;

    opened.unit->injectFailure(SNSimulatedCall::GetParameter, 1, failing);
    const float release = editor->release()->controlValue();
    // The read of parameter 1 fails, so the release knob must keep its earlier value rather than
    // take a default.
    editor->synchronizeUIWithParameterValues();
    EXPECT_EQ(editor->release()->controlValue(), release);

    // 1001 is the amount of channel 1. A failed read counts as 0, which means no limiting, and
    // does not leave an undefined value in the average.
    opened.unit->injectFailure(SNSimulatedCall::GetParameter, 1001, failing);
    EXPECT_EQ(editor->limitAmount(1), 0.0f);

    opened.unit->injectFailure(SNSimulatedCall::SetParameter, 2, failing);
    editor->preGain()->setControlValue(5);
    editor->valueChanged(editor->preGain());
    // The refused set leaves the unit at its default of 0. The fallback of -1 keeps a parameter
    // without a value from passing as that 0.
    EXPECT_EQ(opened.unit->parameterValue(2).value_or(-1), 0.0f);

    std::vector<UXAssertionFailure> reported = failures.failures();
    ASSERT_EQ(reported.size(), 3u);
    for (const UXAssertionFailure& f : reported) {
        EXPECT_EQ(f.file, "SNLimiterView");
        EXPECT_EQ(f.objectClass, "SNLimiterView");
    }
    EXPECT_EQ(reported[0].description, "[SNLimiterView synchronizeUIWithParameterValues] (x.1)");
    EXPECT_EQ(reported[1].description, "[SNLimiterView limitAmount:] SoundNodeGetParameter(1001)");
    EXPECT_EQ(reported[2].description, "[SNLimiterView param 2 changed:] SNParameterSet()");
    // The handler is destroyed before the opened editor, as locals go in reverse order, so the
    // injected failures are removed while it still collects.
    opened.unit->clearFailures();
}

TEST(LimiterEditor, AFailedReadKeepsThatKnobAndTheOthersAreStillSynchronised)
{
    UITestDriver driver;
    OpenedLimiter opened = openLimiter(driver);
    ASSERT_TRUE(opened.editor);
    SNLimiterView* editor = opened.editor;
    // New values behind the editor's back (no events), then a synchronisation whose first read fails.
    ASSERT_EQ(SoundNodeSetParameter(opened.unit, 0, kSNScope_Global, 0, 0.02f, 0), kSNNoErr);
    ASSERT_EQ(SoundNodeSetParameter(opened.unit, 1, kSNScope_Global, 0, 0.03f, 0), kSNNoErr);
    ASSERT_EQ(SoundNodeSetParameter(opened.unit, 2, kSNScope_Global, 0, 7.0f, 0), kSNNoErr);
    // Still the value from opening: the 0.02 s just set would show as 20 ms, so a knob that was
    // updated despite the failed read can be told apart.
    const float attack = editor->attack()->controlValue();
    SNSimulatedFailure failing;
    failing.status = -50;
    // Parameter 0 is the one read first, so giving up at the first error would leave release and
    // pre-gain at their old values.
    opened.unit->injectFailure(SNSimulatedCall::GetParameter, 0, failing);
    // Puts a wrong caption in place, so the check below proves that synchronising writes it again
    // even for the knob whose read failed.
    editor->attack()->setLabelString(UXStr("stale"));
    UXScopedAssertionHandler failures;
    editor->synchronizeUIWithParameterValues();

    ASSERT_EQ(failures.failures().size(), 1u);
    // The text is the same as when parameter 1 fails, so the report does not tell which parameter
    // could not be read.
    EXPECT_EQ(failures.failures()[0].description, "[SNLimiterView synchronizeUIWithParameterValues] (x.1)");
    EXPECT_EQ(editor->attack()->controlValue(), attack) << "the unread knob keeps its value";
    EXPECT_EQ(text(editor->attack()->labelString()), "Attack Time") << "but still gets its caption";
    // Release moves from 24 to 0.03 * 1000 = 30 ms, and pre-gain takes its 7 unscaled.
    EXPECT_NEAR(editor->release()->controlValue(), 30, 1e-3);
    EXPECT_NEAR(editor->preGain()->controlValue(), 7, 1e-4);
    opened.unit->clearFailures();
}
