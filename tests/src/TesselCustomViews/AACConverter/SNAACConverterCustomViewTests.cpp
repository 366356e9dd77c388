// The AAC converter editor's encoder settings: the pop-up recognising presets and custom settings
// from the unit's parameters, custom entries and the 16-item limit, the items' writes (custom
// settings in order without gestures, presets through property 36), the texts, the reported
// failures, the tabs with the end-test alert, the sizes a host may ask for, and help.

#include "platform/base/UXAssertionHandler.h"
#include "platform/soundnode/SoundNode.h"
#include "platform/ui/UXMenu.h"
#include "platform/ui/UXMenuItem.h"
#include "platform/ui/UXPopUpButton.h"
#include "platform/ui/UXTabView.h"
#include "src/TesselCustomViews/AACConverter/AACConverterStrings.h"
#include "src/TesselCustomViews/AACConverter/AACEncodingViewAuditionController.h"
#include "tests/src/TesselCustomViews/AACConverter/AACEditorFixture.h"
#include "tests/support/HelpRecorder.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SNCallRecorder.h"

#include <gtest/gtest.h>

namespace {

using Unit = SNAACConverterUnit;

// Opens an editor on the default unit for each test. view() and popup() go through the editor on
// every call, and view() remains usable after opened.close(), which one test relies on to check
// the state left by cleanup.
struct AACEditorTest : ::testing::Test {
    UITestDriver driver;
    AACEditor opened;
    void SetUp() override { opened = AACEditor::open(driver); }
    void TearDown() override { opened.close(); }
    SNAACConverterCustomView* view() const { return opened.editor.get(); }
    UXPopUpButton* popup() const { return view()->encoderPopupButton(); }
};

} // namespace

TEST_F(AACEditorTest, ThePopupRecognisesTheFactoryPresetsBySettings)
{
    ASSERT_TRUE(view());
    EXPECT_EQ(opened.popupTitles(), (std::vector<std::string>{"Cadenzo Plus", "128 kbps AAC", "Streaming (HE-AAC 64 kbps)",
                                                              "High Quality 96 kHz", "", "Custom\u2026"}));
    EXPECT_EQ(opened.selectedTitle(), "128 kbps AAC") << "the unit's defaults 0, 1, 10";
    struct Case {
        float format, strategy, rate;
        int tag;
    };
    // Each case differs from the selection before it, starting from tag 2, so the pop-up has to
    // move every time. All three values must match a preset: rate index 10 with format 0 and
    // strategy 1, for instance, is tag 2.
    for (const Case& c : {Case{0, 1, 14, 1}, Case{1, 1, 16, 4}, Case{0, 1, 10, 2}, Case{1, 0, 7, 3}}) {
        SCOPED_TRACE(testing::Message() << c.format << ", " << c.strategy << ", " << c.rate);
        opened.automate(c.format, c.strategy, c.rate);
        driver.advance(0.1);
        EXPECT_EQ(popup()->selectedTag(), c.tag);
        EXPECT_EQ(popup()->numberOfItems(), 6u) << "no custom entry for a preset's settings";
    }
    EXPECT_EQ(popup()->indexOfItemWithTag(1), 0);
}

// Follows the pop-up through two unknown settings, a return to the first, and a choice made from
// the menu.
TEST_F(AACEditorTest, OtherSettingsBecomeCustomEntriesAtIndexFiveChosenAgainLater)
{
    opened.automate(0, 0, 12);
    driver.advance(0.1);
    // Six fixed items plus one. The new entry goes in at index 5, which pushes "Custom…" to the
    // end.
    ASSERT_EQ(popup()->numberOfItems(), 7u);
    EXPECT_EQ(opened.selectedIndex(), 5);
    EXPECT_EQ(opened.selectedTitle(), "AAC ABR 192 Kbps");

    opened.automate(0, 2, 80);
    driver.advance(0.1);
    // The newest entry takes index 5 and moves the earlier one to 6. Under strategy 2 the title
    // shows parameter 2 as it is, 80, whereas under strategy 0 the value 12 was looked up as 192
    // Kbps.
    EXPECT_EQ(opened.selectedIndex(), 5);
    EXPECT_EQ(opened.selectedTitle(), "AAC VBR Quality: 80");
    EXPECT_EQ(popup()->itemAtIndex(6)->title()->UTF8String(), "AAC ABR 192 Kbps");

    // The same settings select their entry rather than adding one.
    opened.automate(0, 0, 12);
    driver.advance(0.1);
    // Still the six fixed items and two custom ones, since the first settings were found again and
    // not inserted twice.
    EXPECT_EQ(popup()->numberOfItems(), 8u);
    EXPECT_EQ(opened.selectedTitle(), "AAC ABR 192 Kbps");

    // Choosing an entry writes format, strategy and parameter 2 in that order, as plain sets.
    opened.automate(1, 1, 16);
    driver.advance(0.1);
    // Starts recording only after a preset has been selected, so that the entry's writes are a
    // real change and the only ones seen.
    SNCallRecorder recorder;
    opened.unit->clearCalls();
    UXMenuItem* entry = popup()->itemAtIndex(popup()->menu()->indexOfItemWithTitle("AAC VBR Quality: 80"));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->actionName(), "setCustomFormat:");
    entry->sendAction();
    EXPECT_EQ(opened.parameterSets(), (std::vector<std::pair<uint32_t, float>>{{0, 0.f}, {1, 2.f}, {2, 80.f}}));
    const std::vector<SNCallRecord> edits = recorder.edits();
    ASSERT_EQ(edits.size(), 3u) << "three sets, no gestures";
    for (const SNCallRecord& edit : edits) {
        EXPECT_STREQ(edit.call, "SNParameterSet");
        EXPECT_EQ(edit.sender, "SNAACConverterCustomView");
    }
    driver.advance(0.1);
    EXPECT_EQ(opened.selectedTitle(), "AAC VBR Quality: 80") << "the view hears its own sets";
}

TEST_F(AACEditorTest, TheSixteenthItemMakesRoomByDroppingTheOldestCustomEntry)
{
    // None of these settings is a preset, so ten entries join the six fixed items and the menu
    // reaches its limit of 16. Each new one goes in at index 5, which leaves the entry for rate 0
    // at index 14, just before "Custom…".
    for (int rate = 0; rate < 10; ++rate) {
        opened.automate(0, 0, float(rate));
        driver.advance(0.1);
    }
    ASSERT_EQ(popup()->numberOfItems(), 16u);
    EXPECT_EQ(popup()->itemAtIndex(14)->title()->UTF8String(), "AAC ABR 16 Kbps") << "the oldest entry";
    // The eleventh setting evicts the 16 Kbps entry at index 14; the 20 Kbps entry, made from rate
    // 1, moves down from 13 into its place. The count therefore stays at 16.
    opened.automate(0, 0, 11);
    driver.advance(0.1);
    EXPECT_EQ(popup()->numberOfItems(), 16u);
    EXPECT_EQ(opened.selectedTitle(), "AAC ABR 160 Kbps");
    EXPECT_EQ(popup()->itemAtIndex(14)->title()->UTF8String(), "AAC ABR 20 Kbps");
    EXPECT_EQ(popup()->itemAtIndex(15)->title()->UTF8String(), "Custom\u2026");
    EXPECT_EQ(popup()->indexOfItemWithTag(4), 3) << "the fixed items stay";
}

TEST_F(AACEditorTest, APresetItemWritesItsRecordToPropertySixAndThirtyAndTheUnitsEventsSelectIt)
{
    SNCallRecorder recorder;
    // Moves the selection away from tag 2, which the unit's defaults select. Otherwise the last
    // check would pass even if the item did nothing.
    opened.automate(1, 0, 3);
    driver.advance(0.1);
    recorder.records.clear();
    UXMenuItem* item = popup()->menu()->itemWithTag(2);
    ASSERT_TRUE(item);
    item->sendAction();
    bool wrote = false;
    // The call name is wrapped in a std::string so that the text is compared and not the pointers.
    for (const SNCallRecord& record : recorder.records)
        if (record.call == std::string("SoundNodeSetProperty") && record.id == kSNProperty_PresentPreset) {
            wrote = true;
            EXPECT_EQ(record.dataSize, sizeof(SoundNodePreset));
        }
    EXPECT_TRUE(wrote);
    // The unit's number for this preset is 1, one below the item's tag of 2.
    EXPECT_EQ(opened.unit->presentPreset().first, 1);
    driver.advance(0.1);
    EXPECT_EQ(popup()->selectedTag(), 2);
}

TEST_F(AACEditorTest, TextsOfTheParametersWithDashesOutsideTheirTables)
{
    struct Case {
        float value;
        const char *format, *strategy, *rate;
    };
    // A value is cut to a whole index, so 2.9 reads entry 2 of each table. The rate table ends at
    // 16 with 320, and 17 already gives a dash. The range has to be tested before the conversion,
    // because turning 1e20 into an int is undefined in C++.
    for (const Case& c : {Case{0, "AAC", "ABR", "16"}, Case{2.9f, "HE-AACv2", "VBR", "24"}, Case{16, "-", "-", "320"},
                          Case{17, "-", "-", "-"}, Case{-1, "-", "-", "-"}, Case{1e20f, "-", "-", "-"}}) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(view()->stringForFormat(c.value)->UTF8String(), c.format);
        EXPECT_EQ(view()->stringForStrategy(c.value)->UTF8String(), c.strategy);
        EXPECT_EQ(view()->stringForBitRate(c.value)->UTF8String(), c.rate);
    }
    // A format the editor does not know titles its entry with a dash.
    opened.unit->setReportedFormat(99);
    // Changing the strategy makes the pop-up update, which then meets the format 99. The rate is
    // still the default 10, hence 128 Kbps in the title.
    opened.unit->automateParameter(1, kSNScope_Global, 0, 0);
    driver.advance(0.1);
    EXPECT_EQ(opened.selectedTitle(), "- ABR 128 Kbps");
}

TEST_F(AACEditorTest, RateAndQualityAreRefusedUnderTheOtherStrategy)
{
    LogCapture log;
    opened.unit->clearCalls();
    // Parameter 2 serves as rate or quality depending on the strategy, so each accessor checks
    // parameter 1 first. A refused setter only logs, and a refused getter logs and returns 0.
    view()->setQuality(50); // strategy 1
    EXPECT_TRUE(log.contains("SetQuality() only valid when strategy is VBR"));
    EXPECT_EQ(view()->getQuality(), 0);
    EXPECT_TRUE(log.contains("GetQuality() only valid when strategy is VBR"));
    view()->setRate(12);
    EXPECT_EQ(view()->getRate(), 12);
    opened.unit->automateParameter(1, kSNScope_Global, 0, 2);
    log.clear();
    view()->setRate(3);
    EXPECT_TRUE(log.contains("SetRate() not valid when strategy is VBR"));
    // Returns 0 although parameter 2 still holds 12, because under VBR that number is not a rate
    // index.
    EXPECT_EQ(view()->getRate(), 0);
    EXPECT_TRUE(log.contains("GetRate() not valid when strategy is VBR"));
    // Only the accepted rate was written. The quality 50 and the rate 3 never got as far as the
    // unit, and automation does not count as a set.
    EXPECT_EQ(opened.parameterSets(), (std::vector<std::pair<uint32_t, float>>{{2, 12.f}}));
}

TEST_F(AACEditorTest, FailedParameterCallsAreReportedWithTheirLines)
{
    // Collects the reported failures while it is in scope, so the test can count them and read
    // their contents.
    UXScopedAssertionHandler handler;
    SNSimulatedFailure failure;
    failure.status = kSNErr_InvalidParameter;
    opened.unit->injectFailure(SNSimulatedCall::SetParameter, 1, failure);
    view()->setStrategy(0);
    ASSERT_EQ(handler.failures().size(), 1u);
    EXPECT_EQ(handler.failures()[0].file, kAACSourceFile);
    // File, line and wording are compared as literals, so a change to what the view reports has to
    // be made here as well.
    EXPECT_EQ(handler.failures()[0].line, 84);
    EXPECT_EQ(handler.failures()[0].description, "[SNAACConverterCustomView param 1 changed:] SNParameterSet()");

    opened.unit->injectFailure(SNSimulatedCall::GetParameter, 0, failure);
    const size_t items = popup()->numberOfItems();
    EXPECT_EQ(view()->getParameterValue(0), 0);
    view()->updatePopup();
    // One failed set and two failed reads: getParameterValue() reports one and returns 0, and
    // updatePopup() reports the other. The injected failure stays in force, so both reads meet it.
    // Stopping there keeps the update from adding an entry for settings it could not read.
    ASSERT_EQ(handler.failures().size(), 3u);
    EXPECT_EQ(handler.failures()[1].line, 90);
    EXPECT_EQ(handler.failures()[1].description, "[SNAACConverterCustomView parameterValue] (x.1)");
    EXPECT_EQ(popup()->numberOfItems(), items) << "the update ends at the failed read";
}

// Uses no fixture because it opens several editors, each on a unit of its own.
TEST(AACEditor, TheUnitsFormatRangeAndChannelsReachTheView)
{
    UITestDriver driver;
    struct Case {
        const char* unit;
        bool hasHEV2;
        uint32_t channels;
    };
    for (const Case& c : {Case{Unit::kUnitName, true, 2}, Case{Unit::kMonoUnitName, true, 1},
                          Case{Unit::kV1UnitName, false, 2}}) {
        SCOPED_TRACE(c.unit);
        AACEditor opened = AACEditor::open(driver, c.unit);
        ASSERT_TRUE(opened.editor);
        EXPECT_EQ(opened.editor->hasHEV2(), c.hasHEV2);
        EXPECT_EQ(opened.editor->numChannels(), c.channels);
        EXPECT_TRUE(opened.editor->isMonitoringEncoder());
        opened.close();
    }
    // The monitor and test flags come from the unit at binding.
    AACEditor opened = AACEditor::open(driver, Unit::kUnitName, [](Unit* unit) {
        unit->changeProperty(Unit::kMonitorSourceProperty, kSNScope_Global, 0, {1, 0, 0, 0});
        unit->changeProperty(Unit::kListeningTestProperty, kSNScope_Global, 0, {1, 0, 0, 0});
    });
    // Property value 1 means that the encoder is not being monitored. These checks run without
    // advancing the clock, so the flags must have been read while the editor was opening.
    EXPECT_FALSE(opened.editor->isMonitoringEncoder());
    EXPECT_TRUE(opened.editor->isPerformingListeningTest());
    EXPECT_FALSE(opened.editor->encoderPopupButton()->isEnabled());
    opened.close();
}

TEST_F(AACEditorTest, ATestSetByTheHostDisablesThePopupAndGuardsTheTabs)
{
    UXTabView* tabs = view()->tabViewObject();
    uint32_t one = 1;
    // Writes to the unit directly, not through the view, so the view can learn of the test only
    // from the unit's event once the clock moves.
    ASSERT_EQ(opened.unit->setProperty(Unit::kListeningTestProperty, kSNScope_Global, 0, &one, sizeof one), kSNNoErr);
    driver.advance(0.1);
    EXPECT_TRUE(view()->isPerformingListeningTest());
    EXPECT_FALSE(popup()->isEnabled());

    // The switch is refused at once and the question is put in a sheet. "Resume" drops the
    // request, so tab 0 and the test both remain.
    EXPECT_FALSE(tabs->selectTabViewItemAtIndex(1));
    UXWindow* sheet = opened.window->attachedSheet();
    ASSERT_TRUE(sheet) << "the end-test alert";
    ASSERT_TRUE(findButton(sheet->contentView(), "Resume"));
    findButton(sheet->contentView(), "Resume")->performClick(nullptr);
    driver.advance(0.1);
    EXPECT_EQ(tabs->indexOfSelectedTabViewItem(), 0);
    EXPECT_TRUE(view()->isPerformingListeningTest());

    // "Stop" ends the test (the test tab's controller is not connected here) and switches.
    EXPECT_FALSE(tabs->selectTabViewItemAtIndex(1));
    // The first sheet has been dismissed, so the pointer must be fetched again.
    sheet = opened.window->attachedSheet();
    ASSERT_TRUE(sheet && findButton(sheet->contentView(), "Stop"));
    uint32_t zero = 0;
    // Ends the test on the unit's side before the click, standing in for the test tab's
    // controller. After "Stop" the requested switch to tab 1 goes through without a second
    // request.
    opened.unit->setProperty(Unit::kListeningTestProperty, kSNScope_Global, 0, &zero, sizeof zero);
    driver.advance(0.1);
    findButton(sheet->contentView(), "Stop")->performClick(nullptr);
    driver.advance(0.1);
    EXPECT_EQ(tabs->indexOfSelectedTabViewItem(), 1);
    EXPECT_TRUE(popup()->isEnabled());
}

TEST_F(AACEditorTest, SwitchingTabsPreparesOnlyTheShownTabsController)
{
    AACEncodingViewAuditionController* audition = view()->auditionControllerObject();
    ASSERT_TRUE(audition);
    EXPECT_TRUE(audition->isPrepared());
    EXPECT_EQ(view()->controllerForTabAtIndex(0), audition);
    EXPECT_EQ(view()->controllerForTabAtIndex(2), nullptr);
    view()->tabViewObject()->selectTabViewItemAtIndex(1);
    EXPECT_FALSE(audition->isPrepared());
    view()->tabViewObject()->selectTabViewItemAtIndex(0);
    EXPECT_TRUE(audition->isPrepared());
    // Closes with the audition tab showing, so its controller must be released by the close itself
    // and not by a tab switch. TearDown() then closes once more.
    opened.close();
    EXPECT_FALSE(audition->isPrepared()) << "closing cleans up the shown tab";
    EXPECT_FALSE(view()->hasKeyBindings());
    EXPECT_EQ(view()->soundNode(), nullptr);
}

TEST_F(AACEditorTest, AHostsSizeSelectsTheTabOrTheDetailsAndIsOtherwiseRefused)
{
    UXButton* disclosure = view()->auditionControllerObject()->showDetailsButtonView();
    EXPECT_EQ(view()->frame().size.height, 195);
    // Height 100 belongs to no layout and 195 is the present one, so neither request changes the
    // frame.
    view()->setFrameSize(UXMakeSize(440, 100));
    view()->setFrameSize(UXMakeSize(440, 195));
    EXPECT_EQ(view()->frame().size.height, 195);
    // Height 369 is the layout with the details open. It is applied only when the clock moves, and
    // the requested width of 500 is replaced by 440.
    view()->setFrameSize(UXMakeSize(500, 369));
    EXPECT_EQ(view()->frame().size.height, 195) << "queued, not applied";
    driver.advance(0.01);
    EXPECT_EQ(view()->frame().size, UXMakeSize(440, 369));
    EXPECT_EQ(disclosure->state(), UXOnState);
    // A height of 255 selects the second tab and takes effect immediately, without the delay seen
    // above.
    view()->setFrameSize(UXMakeSize(420, 255));
    EXPECT_EQ(view()->frame().size, UXMakeSize(420, 255));
    EXPECT_EQ(view()->tabViewObject()->indexOfSelectedTabViewItem(), 1);
}

TEST_F(AACEditorTest, HelpButtonsOpenTheirAnchors)
{
    HelpRecorder help;
    UXRef<UXButton> sender = UX::makeWithFrame<UXButton>(UXMakeRect(0, 0, 10, 10));
    // Tags 1000 and 1001 each have an anchor and 7 has none, so three calls give two requests.
    for (int tag : {1000, 1001, 7}) {
        sender->setTag(tag);
        view()->showHelp(sender);
    }
    ASSERT_EQ(help.requests().size(), 2u);
    EXPECT_EQ(help.requests()[0].anchor, "mh40752");
    EXPECT_EQ(help.requests()[1].anchor, "mh40748");
    // The audition tab's own button.
    view()->auditionControllerObject()->helpButtonView()->performClick(nullptr);
    // The button adds a third request, with the same anchor as tag 1000.
    ASSERT_EQ(help.requests().size(), 3u);
    EXPECT_EQ(help.requests()[2].anchor, "mh40752");
}
