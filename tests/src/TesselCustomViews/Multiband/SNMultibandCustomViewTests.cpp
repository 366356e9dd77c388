/*
 * Drives a multiband editor bound to a simulated unit and checks the traffic both ways: mouse
 * gestures must reach the unit as framed parameter changes, and automated or rendered values must
 * show in the graph, the crossover strip and the meter. Each test opens its editor through
 * openEditor, stops if that failed, acts on window points computed by OpenedMultiband, and
 * compares the views with the unit. One parameter layout runs through all of it: crossover i is 2
 * + i, band b's threshold is 5 + b and its headroom is 9 + b. Automation shows only after the
 * driver's clock has been advanced.
 */
#include "host/units/SNMultibandCompressorUnit.h"
#include "host/units/SNSimulatedUnitCatalog.h"
#include "platform/base/UXAssertionHandler.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXNumber.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/soundnode/SNCallTrace.h"
#include "platform/soundnode/SNGenericViewKeys.h"
#include "platform/soundnode/SoundNode.h"
#include "src/TesselCustomViews/Dynamics/CompressionGraphNotifications.h"
#include "src/TesselCustomViews/Multiband/MultibandCrossoverNotifications.h"
#include "src/TesselCustomViews/Multiband/SNMultibandCustomView.h"
#include "src/TesselCustomViews/Multiband/SNMultibandViewFactory.h"
#include "src/TesselCustomViews/Multiband/TesselMultibandEditor.h"
#include "tests/support/OpenedEditor.h"
#include "tests/support/ParameterCallRecorder.h"
#include "tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

using Unit = SNMultibandCompressorUnit;
using Gestures = std::vector<std::pair<uint32_t, uint32_t>>;

// The cast gives null when the catalog makes nothing or a unit of another type, so `prepare` runs
// only on a real unit and the caller can receive a null reference.
UXRef<Unit> makeUnit(const std::function<void(Unit*)>& prepare = {})
{
    UXRef<SNSimulatedUnit> made = SNSimulatedUnitCatalog::shared().makeUnit(Unit::kUnitName);
    UXRef<Unit> unit(dynamic_cast<Unit*>(made.get()));
    if (unit && prepare)
        prepare(unit);
    return unit;
}

using MultibandEditor = OpenedEditor<SNMultibandViewFactory, Unit, SNMultibandCustomView>;

// Holds no data of its own, only shortcuts to the sub-views and to points the driver can click.
// The shortcuts go through `editor`, so they may be used only once it is known to be non-null.
struct OpenedMultiband : MultibandEditor {
    SNCompressionView* graph() const { return editor->curveGraph(); }
    SNMultibandCrossoverView* strip() const { return editor->crossoverStrip(); }
    SNMultibandCompressionMeter* meter() const { return editor->bandMeter(); }
    // A null target view stands for the window's own coordinates, which the driver's mouse calls
    // take.
    UXPoint inWindow(UXView* view, UXPoint point) const { return view->convertPointToView(point, nullptr); }
    // The middle of the label box above bar `b`, in window coordinates.
    UXPoint meterLabel(uint32_t b) const
    {
        const UXRect box = meter()->labelRect(b);
        return inWindow(meter(), UXMakePoint(box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2));
    }
    // The x comes from the crossover frequency as the editor reads it at this moment, so the point
    // must be computed anew after a drag or automation. The y lies 3.5 outside the graph
    // rectangle, because a press inside the rectangle picks a band instead of a knob.
    UXPoint knob(uint32_t i) const
    {
        return inWindow(strip(), UXMakePoint(strip()->locationForXValue(editor->crossoverFrequency(i)),
                                             strip()->graphRect().origin.y - 3.5));
    }
};

OpenedMultiband openEditor(UITestDriver& driver, const std::function<void(Unit*)>& prepare = {})
{
    TesselRegisterMultibandEditor();
    OpenedMultiband opened;
    // The shared helper returns the base type, so only the base part is assigned. Nothing is lost,
    // as OpenedMultiband adds no fields.
    static_cast<MultibandEditor&>(opened) =
        openEditorOnUnit<SNMultibandViewFactory, Unit, SNMultibandCustomView>(driver, prepare);
    // An editor lacking one of its three views is treated like no editor at all: clearing the
    // reference makes the caller's ASSERT_TRUE stop the test before a shortcut returns null.
    if (opened.editor && (!opened.editor->curveGraph() || !opened.editor->crossoverStrip() ||
                          !opened.editor->bandMeter())) {
        ADD_FAILURE() << "the factory made no complete multiband editor";
        opened.editor = nullptr;
    }
    return opened;
}

// The exact gesture list that one complete drag must leave: one begin, then one end. It is
// compared as a whole, so a doubled or missing notification fails as surely as a wrong id.
Gestures framed(uint32_t id)
{
    return {{kSNEvent_BeginParameterChangeGesture, id}, {kSNEvent_EndParameterChangeGesture, id}};
}

// Counts band selection notifications. Registration happens in init and is withdrawn in the
// destructor, so the centre never notifies an observer that is gone.
class BandNotices : public UXObject {
    UX_CLASS(BandNotices, UXObject)
public:
    bool init() override
    {
        // The null sender filter lets notifications from every object in, so one from an
        // unexpected sender would be recorded too.
        UXNotificationCenter::defaultCenter()->addObserver(this, &BandNotices::notice, bandSelectionChangedNotification(),
                                                           nullptr);
        return true;
    }
    ~BandNotices() override { UXNotificationCenter::defaultCenter()->removeObserver(this); }
    void notice(UXNotification* n) { senders.push_back(n->object()); }
    // Senders in order of arrival, kept only to be compared by address.
    std::vector<UXObject*> senders;
};

// An unreadable parameter gives -999, which lies outside every range tested here, so a failed read
// shows up as a failed comparison and not as a plausible value.
float unitValue(Unit* unit, uint32_t id)
{
    return unit->parameterValue(id).value_or(-999);
}

// The selected band is held by the editor, the meter and the strip, and all three must agree. The
// graph has no band number to ask for, so its threshold point is compared with the unit's
// threshold for that band: band 2 must stand where parameter 5 + 2 = 7 says.
void expectBand(const OpenedMultiband& opened, uint32_t band)
{
    EXPECT_EQ(opened.editor->currentBand(), band);
    EXPECT_EQ(opened.meter()->selectedMeter(), band);
    EXPECT_EQ(opened.strip()->selectedBand(), band);
    EXPECT_NEAR(opened.graph()->compressionPoint().x,
                opened.graph()->locationForXValue(unitValue(opened.unit, 5 + band)), 1e-4);
}

} // namespace

TEST(MultibandEditor, OpensAsOwnerOfGraphAndStripWithTheDetailsOfParameters0To1And13To18)
{
    UITestDriver driver;
    OpenedMultiband opened = openEditor(driver);
    ASSERT_TRUE(opened.editor);
    SNMultibandCustomView* editor = opened.editor;
    EXPECT_EQ(opened.factory->description()->UTF8String(), "Orvane Multiband Compressor");
    EXPECT_EQ(opened.factory->interfaceVersion(), 0u);
    // The owners are stored as interface pointers, so the editor is converted to the same
    // interface before the addresses are compared.
    EXPECT_EQ(opened.graph()->owner(), static_cast<SNCompressionParameterDataSource*>(editor));
    EXPECT_EQ(opened.strip()->owner(), static_cast<SNMultibandCrossoverOwner*>(editor));
    EXPECT_EQ(opened.graph()->xAxisSettings()->gridLineCount(), 7);
    EXPECT_EQ(opened.graph()->leftMargin(), 40);
    EXPECT_TRUE(editor->needsRealtimeDrawing());
    EXPECT_EQ(editor->meterCaption()->stringValue()->UTF8String(), "Compression");
    expectBand(opened, 0);
    // The strip's knobs stand on the unit's crossovers.
    EXPECT_NEAR(opened.strip()->knobPath(1)->bounds().origin.x + 7, opened.strip()->locationForXValue(1000), 1e-4);

    // Parameters 2 to 12 are absent from the list because they are the crossovers (2 to 4),
    // thresholds (5 to 8) and headrooms (9 to 12), which have handles in the strip and the graph.
    std::vector<uint32_t> included;
    UXRef<UXArray> ids = editor->includedParams();
    for (size_t i = 0; i < ids->count(); ++i)
        included.push_back(ids->objectAtIndexAs<UXNumber>(i)->unsignedIntValue());
    EXPECT_EQ(included, (std::vector<uint32_t>{0, 1, 13, 14, 15, 16, 17, 18}));
    UXRef<UXArray> joined = editor->joinedClumps();
    // The sizes are asserted, not merely expected, because the following lines index into these
    // arrays.
    ASSERT_EQ(joined->count(), 1u);
    auto* entry = joined->objectAtIndexAs<UXDictionary>(0);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->objectForKeyAs<UXString>(std::string_view(KMGenericViewJoinedClumpsNameKey))->UTF8String(), "Bands");
    auto* clumps = entry->objectForKeyAs<UXArray>(std::string_view(KMGenericViewClumpIDsKey));
    ASSERT_TRUE(clumps);
    ASSERT_EQ(clumps->count(), 4u);
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(clumps->objectAtIndexAs<UXNumber>(i)->unsignedIntValue(), 3 + i);
}

TEST(MultibandEditor, TheLabelAboveTheThirdBarSelectsBandTwoAndTheGraphThenEditsItsParameters)
{
    UITestDriver driver;
    OpenedMultiband opened = openEditor(driver);
    ASSERT_TRUE(opened.editor);
    // Must exist before the click, or the notification would be missed.
    UXRef<BandNotices> notices = UX::make<BandNotices>();
    driver.click(opened.window, opened.meterLabel(2));
    // Comparing the whole list also proves that passing the selection on to the strip and the
    // graph posts no second notification.
    EXPECT_EQ(notices->senders, std::vector<UXObject*>{opened.meter()}) << "one notification, from the meter";
    expectBand(opened, 2);
    // With band 2 selected the graph's two handles edit 5 + 2 = 7 and 9 + 2 = 11.
    EXPECT_EQ(opened.editor->compressionThresholdParam(), 7u);
    EXPECT_EQ(opened.editor->compressionHeadroomParam(), 11u);

    struct Case {
        const char* what;
        // A function and not a fixed point, because it is called just before its own drag, after
        // the earlier cases may have moved the handle.
        std::function<UXPoint()> from;
        // The offset of the drag from the starting point, in window coordinates.
        UXPoint by;
        uint32_t parameter;
        // The limits within which every value sent during the drag must stay, not just the last
        // one.
        float minValue, maxValue;
    };
    SNCompressionView* graph = opened.graph();
    const Case cases[] = {
        {"threshold point", [&] { return opened.inWindow(graph, graph->compressionPoint()); }, UXMakePoint(-6, 6), 7,
         -100, 0},
        {"headroom line", [&] { return opened.inWindow(graph, graph->compressionInterceptPoint()); }, UXMakePoint(0, 8),
         11, 0.1f, 40},
        {"crossover knob 1", [&] { return opened.knob(1); }, UXMakePoint(20, 0), 3, 20, 22050},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new recorder for each case, so that the gestures and sets of the previous drag do not
        // count here.
        ParameterCallRecorder recorder;
        const float before = unitValue(opened.unit, c.parameter);
        const UXPoint from = c.from();
        const UXPoint to = UXMakePoint(from.x + c.by.x, from.y + c.by.y);
        driver.mouseDown(opened.window, from);
        driver.dragTo(opened.window, to);
        driver.mouseUp(opened.window, to);
        EXPECT_EQ(recorder.gestures, framed(c.parameter));
        // Without this the loop below would pass on an empty list.
        ASSERT_FALSE(recorder.sets.empty());
        for (const SNCallRecord& set : recorder.sets) {
            EXPECT_EQ(set.id, c.parameter);
            // The same sender name is expected for all three handles, so changes made with the
            // strip's crossover knob carry it as well.
            EXPECT_EQ(set.sender, "SNCompressionView");
            EXPECT_GE(set.value, c.minValue);
            EXPECT_LE(set.value, c.maxValue);
        }
        // Guards against a drag that sends its gestures and sets but leaves the unit at its old
        // value.
        EXPECT_NE(unitValue(opened.unit, c.parameter), before);
        driver.advance(3.1); // the balloon goes
    }
    // The other bands are untouched, and the strip's knob follows the unit.
    EXPECT_FLOAT_EQ(unitValue(opened.unit, 5), -20);
    // Parameter 9 is band 0's headroom (9 + 0). It keeps its initial 5 although band 2's headroom
    // was dragged.
    EXPECT_FLOAT_EQ(unitValue(opened.unit, 9), 5);
    // A knob's position is read as the left edge of its path plus 7, and it must match the place
    // of the frequency now in the unit.
    EXPECT_NEAR(opened.strip()->knobPath(1)->bounds().origin.x + 7,
                opened.strip()->locationForXValue(unitValue(opened.unit, 3)), 1e-3);
    EXPECT_NEAR(graph->compressionPoint().x, graph->locationForXValue(unitValue(opened.unit, 7)), 1e-4);
}

TEST(MultibandEditor, ABandPickedInTheStripMovesTheMeterAndForeignNotificationsChangeNothing)
{
    UITestDriver driver;
    OpenedMultiband opened = openEditor(driver);
    ASSERT_TRUE(opened.editor);
    SNMultibandCrossoverView* strip = opened.strip();
    // The click lands 10 to the left of the graph rectangle's right edge, halfway up.
    const UXRect g = strip->graphRect();
    // Inside band 3: right of crossover 2.
    driver.click(opened.window, opened.inWindow(strip, UXMakePoint(UXMaxX(g) - 10, g.origin.y + g.size.height / 2)));
    expectBand(opened, 3);
    // From anything else the notification is ignored.
    UXRef<UXView> stranger = UX::makeWithFrame<UXView>(UXMakeRect(0, 0, 10, 10));
    // The stranger posts under the right name, so only a check of the sender can keep band 3
    // selected.
    UXNotificationCenter::defaultCenter()->postNotificationName(bandSelectionChangedNotification(), stranger);
    expectBand(opened, 3);
    // Gesture notifications of strangers, and the graph's with no handle active, post nothing.
    ParameterCallRecorder recorder;
    UXNotificationCenter::defaultCenter()->postNotificationName(CompV_GraphViewBeginGestureNotification(), stranger);
    UXNotificationCenter::defaultCenter()->postNotificationName(CompV_GraphViewEndGestureNotification(), opened.graph());
    UXNotificationCenter::defaultCenter()->postNotificationName(MBV_GraphViewBeginGestureNotification(), strip);
    EXPECT_TRUE(recorder.gestures.empty());
    // Bands outside 0..3 are refused.
    opened.editor->setCurrentBand(4);
    // A refused band leaves the previous selection in place. It is neither clamped to 3 nor reset
    // to 0; the band is 3 because the click above chose it.
    EXPECT_EQ(opened.editor->currentBand(), 3u);
}

TEST(MultibandEditor, AutomationOfAnotherBandWaitsForItsSelectionAndCrossoversMoveTheKnobs)
{
    UITestDriver driver;
    OpenedMultiband opened = openEditor(driver);
    ASSERT_TRUE(opened.editor);
    SNCompressionView* graph = opened.graph();
    // Both handles are remembered while band 0 is selected, as the reference for "nothing moved".
    const UXPoint shown = graph->compressionPoint();
    const UXPoint shownHeadroom = graph->compressionInterceptPoint();
    // Parameters 6 and 10 are the threshold and headroom of band 1 (5 + 1 and 9 + 1), which is not
    // selected, while 4 is crossover 2, which belongs to no single band.
    ASSERT_EQ(opened.unit->automateParameter(6, kSNScope_Global, 0, -60), kSNNoErr);
    ASSERT_EQ(opened.unit->automateParameter(10, kSNScope_Global, 0, 30), kSNNoErr);
    ASSERT_EQ(opened.unit->automateParameter(4, kSNScope_Global, 0, 3000), kSNNoErr);
    // The events reach the editor only as the clock runs, so checking before this would prove
    // nothing about the waiting values.
    driver.advance(0.1);
    // Exact equality is intended: the point must not have been moved at all, not just kept nearby.
    EXPECT_EQ(graph->compressionPoint().x, shown.x) << "band 1's threshold waits";
    EXPECT_EQ(graph->compressionInterceptPoint().y, shownHeadroom.y) << "band 1's headroom waits";
    EXPECT_NEAR(opened.strip()->knobPath(2)->bounds().origin.x + 7, opened.strip()->locationForXValue(3000), 1e-3);
    // The band's own automation shows at once.
    ASSERT_EQ(opened.unit->automateParameter(5, kSNScope_Global, 0, -40), kSNNoErr);
    driver.advance(0.1);
    EXPECT_NEAR(graph->compressionPoint().x, graph->locationForXValue(-40), 1e-4);
    // Selecting band 1 shows its automated values.
    driver.click(opened.window, opened.meterLabel(1));
    EXPECT_NEAR(graph->compressionPoint().x, graph->locationForXValue(-60), 1e-4);
    // Only a difference is checked here: headroom 30 must have replaced the value shown for band
    // 0.
    EXPECT_NE(graph->compressionInterceptPoint().y, shownHeadroom.y);
}

TEST(MultibandEditor, BarsShowEachBandsAmountOfChannelZeroForStereoAndTheMeanForMore)
{
    // One and two channels cover the case that reads channel 0 alone, three and four the case that
    // averages.
    for (uint32_t channels : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(channels);
        UITestDriver driver;
        OpenedMultiband opened = openEditor(driver, [&](Unit* unit) {
            // A failing ASSERT leaves only this lambda, not the test. The numChannels check after
            // the opening then shows the wrong count.
            ASSERT_TRUE(unit->setChannelCount(channels));
            // Levels fall by 2 per band and by 6 per channel, so reading a neighbouring band or
            // including a channel too many changes the result. Band 1, channel 2 gets -2 - 2 - 12
            // = -16.
            unit->setInputSource([](uint32_t band, uint32_t channel, double) {
                return static_cast<float>(-2.0 - 2.0 * band - 6.0 * channel);
            });
        });
        ASSERT_TRUE(opened.editor);
        EXPECT_EQ(opened.editor->numChannels(), channels);
        // The graph must follow this band while the meter shows all four.
        opened.editor->setCurrentBand(1);
        opened.unit->setRendering(true);
        opened.unit->render(0.05);
        driver.advance(1.0); // the idle poll notices the rendering
        // Rendering and clock advance in turn, so each display update finds newly rendered values.
        for (int i = 0; i < 3; ++i) {
            opened.unit->render(0.05);
            driver.advance(0.05);
        }
        // Stereo counts as one channel: with two channels only channel 0 is read, with three the
        // sum of channels 0 to 2 is divided by 3.
        const uint32_t counted = channels <= 2 ? 1 : channels;
        auto mean = [&](auto read) {
            float sum = 0;
            for (uint32_t c = 0; c < counted; ++c)
                sum += read(c);
            return sum / static_cast<float>(counted);
        };
        for (uint32_t b = 0; b < 4; ++b) {
            const float amount = mean([&](uint32_t c) { return opened.unit->compressionAmount(b, c, 0); });
            EXPECT_NEAR(opened.meter()->currentLevel(b), amount, 1e-4) << "band " << b;
            // Two zeros would also satisfy the comparison above, so the bar must really have
            // moved.
            EXPECT_GT(opened.meter()->currentLevel(b), 0.0);
        }
        SNCompressionView* graph = opened.graph();
        // The graph and bar 1 show the same reduction, since band 1 is selected. The levels below
        // must come from band 1 as well.
        EXPECT_NEAR(graph->lastCompressionAmount(), opened.meter()->currentLevel(1), 1e-4);
        EXPECT_NEAR(graph->lastInputAmplitude(), mean([&](uint32_t c) { return opened.unit->inputLevel(1, c, 0); }), 1e-4);
        EXPECT_NEAR(graph->lastOutputAmplitude(), mean([&](uint32_t c) { return opened.unit->outputLevel(1, c, 0); }),
                    1e-4);
        opened.unit->setRendering(false);
    }
}

TEST(MultibandEditor, FailedReadsAndSetsAreReportedAndAbandoned)
{
    UITestDriver driver;
    OpenedMultiband opened = openEditor(driver);
    ASSERT_TRUE(opened.editor);
    // Created after the opening, so the list holds only the reports provoked below.
    UXScopedAssertionHandler failures;
    SNSimulatedFailure failing;
    failing.status = -50;
    opened.unit->injectFailure(SNSimulatedCall::GetParameter, 3, failing);
    // A failed read gives 0, not the last known frequency. Crossover 1 is parameter 2 + 1 = 3, the
    // one made to fail.
    EXPECT_EQ(opened.editor->crossoverFrequency(1), 0.0f);
    opened.unit->injectFailure(SNSimulatedCall::SetParameter, 4, failing);
    opened.editor->setCrossoverFrequency(2, 900);
    // The failed set leaves crossover 2 at its initial 6000 and 900 is dropped.
    EXPECT_FLOAT_EQ(unitValue(opened.unit, 4), 6000);

    std::vector<UXAssertionFailure> reported = failures.failures();
    // One report for each failed call, in the order of the calls: the read first, then the set.
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_EQ(reported[0].file, "SNMultibandCustomView");
    EXPECT_EQ(reported[0].line, 302);
    EXPECT_EQ(reported[0].description, "[SNMultibandCustomView parameterValue] (x.1)");
    EXPECT_EQ(reported[1].file, "SNMultibandCustomView");
    EXPECT_EQ(reported[1].line, 296);
    EXPECT_EQ(reported[1].description, "[SNMultibandCustomView param 4 changed:] SNParameterSet()");
    opened.unit->clearFailures();
}

TEST(MultibandEditor, SelectedBandRoundTripsAndBadValuesSelectBandZero)
{
    UITestDriver driver;
    OpenedMultiband opened = openEditor(driver);
    ASSERT_TRUE(opened.editor);
    opened.editor->setCurrentBand(3);
    // Editor and meter are both put on band 3, so the saved number is 3 whichever of them supplies
    // it.
    opened.meter()->setSelectedMeter(3);
    UXRef<UXDictionary> saved = opened.editor->customViewPersistentData();
    auto* number = saved->objectForKeyAs<UXNumber>(std::string_view(SNMultibandCustomView::kSelectedBandKey));
    ASSERT_TRUE(number);
    // The stored type is part of the saved format, so it is checked along with the value.
    EXPECT_EQ(number->kind(), UXNumber::Kind::UInt32);
    EXPECT_EQ(number->unsignedIntValue(), 3u);

    // Restored into a fresh editor that is not yet in a window: applied at once.
    UXRef<Unit> other = makeUnit();
    UXRef<UXView> view = opened.factory->uiViewForSoundNode(other, UXMakeSize(0, 0));
    auto* fresh = dynamic_cast<SNMultibandCustomView*>(view.get());
    ASSERT_TRUE(fresh);
    fresh->setCustomViewPersistentData(saved);
    EXPECT_EQ(fresh->currentBand(), 3u);
    EXPECT_EQ(fresh->bandMeter()->selectedMeter(), 3u);
    EXPECT_EQ(fresh->crossoverStrip()->selectedBand(), 3u);

    // One saved value and the band that restoring it must select.
    struct Case {
        const char* what;
        UXRef<UXObject> value; // null: the key is missing
        uint32_t band;
    };
    // Only a number equal to 0, 1, 2 or 3 is accepted, and a double such as 1.0 qualifies. The
    // value 2^32 + 1 would become 1 if cut to 32 bits, so expecting 0 shows that the range is
    // checked before narrowing. NaN, infinity, a string holding "2" and a boolean true all count
    // as bad values.
    const Case cases[] = {
        {"missing", nullptr, 0},
        {"2", UXNumber::numberWithUnsignedInt(2), 2},
        {"1 as a double", UXNumber::numberWithDouble(1.0), 1},
        {"4", UXNumber::numberWithUnsignedInt(4), 0},
        {"-1", UXNumber::numberWithInt(-1), 0},
        {"2^32 + 1", UXNumber::numberWithUnsignedLongLong((1ull << 32) + 1), 0},
        {"NaN", UXNumber::numberWithDouble(std::nan("")), 0},
        {"infinity", UXNumber::numberWithDouble(std::numeric_limits<double>::infinity()), 0},
        {"a string", UXStr("2"), 0},
        {"a boolean", UXNumber::numberWithBool(true), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from band 3, which no case expects, so a result of 0 means the
        // selection was reset and not simply left alone.
        opened.editor->setCurrentBand(3);
        opened.meter()->setSelectedMeter(3);
        opened.strip()->setSelectedBand(3);
        UXRef<UXMutableDictionary> data = UXMutableDictionary::dictionary();
        if (c.value)
            data->setObjectForKey(c.value, SNMultibandCustomView::kSelectedBandKey);
        opened.editor->setCustomViewPersistentData(data);
        expectBand(opened, c.band);
    }
    // A null dictionary is accepted too and ends at band 0, like one without the key.
    opened.editor->setCustomViewPersistentData(nullptr);
    expectBand(opened, 0);
}

TEST(MultibandEditor, BindingASecondUnitObservesEverySubViewOnce)
{
    UITestDriver driver;
    OpenedMultiband opened = openEditor(driver);
    ASSERT_TRUE(opened.editor);
    UXRef<Unit> second = makeUnit();
    opened.editor->setSN(second);
    // Keeps the record in step with the editor, since helpers that are given opened.unit would
    // otherwise read the first unit.
    opened.unit = second;
    driver.advance(0.1);
    for (uint32_t knob : {0u, 2u}) {
        SCOPED_TRACE(knob);
        ParameterCallRecorder recorder;
        const UXPoint from = opened.knob(knob);
        driver.drag(opened.window, from, UXMakePoint(from.x + 10, from.y));
        // Knobs 0 and 2 are parameters 2 and 4. If rebinding had added a second observer, the list
        // would hold four entries instead of two.
        EXPECT_EQ(recorder.gestures, framed(2 + knob)) << "one begin and one end, not two";
        ASSERT_FALSE(recorder.sets.empty());
        // The values must go to the newly bound unit and no longer to the first.
        EXPECT_EQ(recorder.sets.back().unit, second.get());
    }
    ParameterCallRecorder recorder;
    driver.click(opened.window, opened.meterLabel(1));
    SNCompressionView* graph = opened.graph();
    const UXPoint from = opened.inWindow(graph, graph->compressionPoint());
    driver.drag(opened.window, from, UXMakePoint(from.x - 5, from.y + 5));
    // The recorder was already running during the click on the label, so this also shows that
    // choosing a band is no parameter gesture. Band 1's threshold is 5 + 1 = 6.
    EXPECT_EQ(recorder.gestures, framed(6));
}

TEST(MultibandEditor, OpeningTheDetailsKeepsTheMeterAndItsCaptionAtTheirDistanceFromTheTop)
{
    UITestDriver driver;
    OpenedMultiband opened = openEditor(driver);
    ASSERT_TRUE(opened.editor);
    SNMultibandCustomView* editor = opened.editor;
    const double height = editor->frame().size.height;
    std::vector<UXView*> held = {opened.meter(), editor->meterCaption(), opened.strip()};
    std::vector<double> gaps;
    std::vector<uint32_t> masks;
    for (UXView* v : held) {
        // The distance from the view's top edge to the editor's top edge, with y growing upwards.
        gaps.push_back(height - UXMaxY(v->frame()));
        masks.push_back(v->autoresizingMask());
    }
    const double meterHeight = opened.meter()->frame().size.height;
    editor->toggleDetails(nullptr);
    // If the height stayed the same, the distances below would match without any view having been
    // held in place.
    ASSERT_NE(editor->frame().size.height, height);
    for (size_t i = 0; i < held.size(); ++i) {
        SCOPED_TRACE(i);
        // If the editor grows by 100, the top edge of each view must rise by 100 as well.
        EXPECT_NEAR(editor->frame().size.height - UXMaxY(held[i]->frame()), gaps[i], 1e-9);
        // The resizing masks must come out of the toggle as they went in, or a later resize of the
        // editor would behave differently.
        EXPECT_EQ(held[i]->autoresizingMask(), masks[i]);
    }
    EXPECT_EQ(opened.meter()->frame().size.height, meterHeight) << "the meter is not stretched";
}
