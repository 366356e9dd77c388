// The AAC converter's hot keys (by key position, posted to the visible tab, gone after cleanup),
// the key-label table, the hot-key sheet and the custom-settings sheet (live edits, OK, Cancel
// restoring the settings found at opening, refused quality moves, a unit without HE-AACv2).

#include "platform/ui/UXApplication.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXPopUpButton.h"
#include "platform/ui/UXSegmentedControl.h"
#include "platform/ui/UXSlider.h"
#include "platform/ui/UXTabView.h"
#include "platform/ui/UXTextField.h"
#include "src/TesselCustomViews/AACConverter/AACEncodingViewAuditionController.h"
#include "src/TesselCustomViews/AACConverter/AACEncodingViewKeyController.h"
#include "src/TesselCustomViews/AACConverter/AACEncodingViewSettingsController.h"
#include "tests/src/TesselCustomViews/AACConverter/AACEditorFixture.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using Unit = SNAACConverterUnit;
using Sets = std::vector<std::pair<uint32_t, float>>;

// Opens a new editor before each test and closes it after. press() posts a key and then moves the
// driver's clock on by 10 ms, so a test can check the outcome directly after it.
struct HotKeyTest : ::testing::Test {
    UITestDriver driver;
    AACEditor opened;
    void SetUp() override { opened = AACEditor::open(driver); }
    void TearDown() override { opened.close(); }
    void press(uint16_t code)
    {
        driver.pressKey(code);
        driver.advance(0.01);
    }
};

} // namespace

// Checks the table in both directions: a listed code must give exactly its label, and an unlisted
// one must give no string at all. Labels such as F1 are split into two literals because a hex
// escape takes in all hex digits that follow it, and the F and 1 would otherwise become part of
// the escape.
TEST(AACKeyLabels, EveryKeyCodeHasTheLabelOfItsUSPlaceOrNone)
{
    // The key table, row by row: code and label.
    const std::map<uint16_t, std::string> expected = {
        {0, "A"}, {1, "S"}, {2, "D"}, {3, "F"}, {4, "H"}, {5, "G"}, {6, "Z"}, {7, "X"}, {8, "C"}, {9, "V"}, {11, "B"},
        {12, "Q"}, {13, "W"}, {14, "E"}, {15, "R"}, {16, "Y"}, {17, "T"}, {31, "O"}, {32, "U"}, {34, "I"}, {35, "P"},
        {37, "L"}, {38, "J"}, {40, "K"}, {45, "N"}, {46, "M"},
        {18, "1"}, {19, "2"}, {20, "3"}, {21, "4"}, {22, "6"}, {23, "5"}, {25, "9"}, {26, "7"}, {28, "8"}, {29, "0"},
        {24, "="}, {27, "-"}, {30, "]"}, {33, "["}, {39, "'"}, {41, ";"}, {42, "\\"}, {43, ","}, {44, "/"}, {47, "."},
        {50, "`"},
        {65, "."}, {67, "*"}, {69, "+"}, {75, "/"}, {78, "-"}, {81, "="}, {82, "0"}, {83, "1"}, {84, "2"}, {85, "3"},
        {86, "4"}, {87, "5"}, {88, "6"}, {89, "7"}, {91, "8"}, {92, "9"},
        {49, "space"}, {53, "esc"},
        {36, "\xE2\x86\xA9"}, {48, "\xE2\x87\xA5"}, {51, "\xE2\x8C\xAB"}, {71, "\xE2\x8C\xA7"}, {76, "\xE2\x8C\xA4"},
        {115, "\xE2\x86\x96"}, {116, "\xE2\x87\x9E"}, {117, "\xE2\x8C\xA6"}, {119, "\xE2\x86\x98"},
        {121, "\xE2\x87\x9F"}, {123, "\xE2\x87\xA0"}, {124, "\xE2\x87\xA2"}, {125, "\xE2\x87\xA3"},
        {126, "\xE2\x87\xA1"},
        {114, "?\xE2\x83\x9D"},
        {122, "\xEF\xA1\xA0" "F1"}, {120, "\xEF\xA1\xA0" "F2"}, {99, "\xEF\xA1\xA0" "F3"}, {118, "\xEF\xA1\xA0" "F4"},
        {96, "\xEF\xA1\xA0" "F5"}, {97, "\xEF\xA1\xA0" "F6"}, {98, "\xEF\xA1\xA0" "F7"}, {100, "\xEF\xA1\xA0" "F8"},
        {101, "\xEF\xA1\xA0" "F9"}, {109, "\xEF\xA1\xA1" "F10"}, {103, "\xEF\xA1\xA1" "F11"},
        {111, "\xEF\xA1\xA1" "F12"}, {105, "\xEF\xA1\xA1" "F13"}, {107, "\xEF\xA1\xA1" "F14"},
        {113, "\xEF\xA1\xA1" "F15"}, {106, "\xEF\xA1\xA1" "F16"},
    };
    // Tries each code from 0 to 200, then thins out by doubling: 401, 803, 1607 and so on up to
    // 51455; the next step, 102911, ends the loop. The counter is 32 bits wide because a 16-bit
    // one could never exceed 0xffff and the loop would not end.
    for (uint32_t code = 0; code <= 0xffff; code = code < 200 ? code + 1 : code * 2 + 1) {
        SCOPED_TRACE(code);
        UXRef<UXString> label = SNAACConverterCustomView::unicodeStringForKeyCode(uint16_t(code));
        auto found = expected.find(uint16_t(code));
        // An unlisted code must return null, not an empty string, so callers can tell that a key
        // has no label.
        if (found == expected.end()) {
            EXPECT_FALSE(label);
        } else {
            ASSERT_TRUE(label);
            EXPECT_EQ(label->UTF8String(), found->second);
        }
    }
}

TEST_F(HotKeyTest, DigitsMonitorBySourcePositionAndDeleteResetsOnTheAuditionTab)
{
    struct Case {
        uint16_t code;
        uint32_t monitor;
    };
    // The expected values alternate 1, 0, 1, 0 from a start of 0, so each press has to change the
    // property and a dead key cannot pass. The segments run the other way round: property 1 is
    // shown by segment 0.
    for (const Case& c : {Case{UXKeyCode1, 1}, Case{UXKeyCode2, 0}, Case{UXKeyCodeKeypad1, 1}, Case{UXKeyCodeKeypad2, 0}}) {
        SCOPED_TRACE(c.code);
        press(c.code);
        EXPECT_EQ(opened.property(Unit::kMonitorSourceProperty), c.monitor);
        EXPECT_EQ(opened.editor->auditionControllerObject()->monitorControlView()->selectedSegment(),
                  c.monitor ? 0 : 1);
    }
    // Modifiers are not looked at; "A" (a test-tab key) changes nothing here.
    driver.pressKey(UXKeyCode1, UXEventModifierFlagCommand);
    driver.advance(0.01);
    // The loop left the property at 0, so the 1 read here shows that the key acted although
    // Command was held.
    EXPECT_EQ(opened.property(Unit::kMonitorSourceProperty), 1u);
    // Forgets the writes made so far, so that the loop below judges only what the A key caused.
    // Reads are allowed; a property write is not.
    opened.unit->clearCalls();
    press(UXKeyCodeA);
    for (const SNSimulatedCallRecord& call : opened.unit->calls())
        EXPECT_NE(call.call, SNSimulatedCall::SetProperty) << call.id;

    // Produces a reading that differs from the reset value: the level of 3 is rendered for 0.1 s
    // and shows up as 3.0. Without this the -60 expected later could have been there from the
    // start.
    opened.unit->setRendering(true);
    opened.unit->automateParameter(Unit::kTestSignalLevelParameter, kSNScope_Global, 0, 3);
    opened.unit->render(0.1);
    driver.advance(0.2);
    auto* audition = opened.editor->auditionControllerObject();
    EXPECT_EQ(audition->readout(AACEncodingViewAuditionController::ssl).value, 3.0f);
    // Rendering stops before the reset so that no newer reading can replace the -60 that Delete
    // brings back.
    opened.unit->setRendering(false);
    press(UXKeyCodeDelete);
    EXPECT_EQ(opened.property(Unit::kResetStatsProperty), 1u);
    EXPECT_EQ(audition->readout(AACEncodingViewAuditionController::ssl).value, -60.0f);

    // Off the audition tab the audition keys do nothing; after cleanup no key does anything.
    opened.editor->tabViewObject()->selectTabViewItemAtIndex(1);
    // The property stands at 1 and this key would write 0 on the audition tab, so an unchanged 1
    // proves that the key was ignored.
    press(UXKeyCode2);
    EXPECT_EQ(opened.property(Unit::kMonitorSourceProperty), 1u);
    // Goes back to the audition tab first, so that the next ignored key can be put down to
    // cleanup() and not to the wrong tab.
    opened.editor->tabViewObject()->selectTabViewItemAtIndex(0);
    opened.editor->cleanup();
    press(UXKeyCode2);
    EXPECT_EQ(opened.property(Unit::kMonitorSourceProperty), 1u);
}

// The property starts at 0 and the key would normally write 1, as in the test above, so reading 0
// means that the press was dropped while the listening test ran.
TEST_F(HotKeyTest, DuringATestTheDigitsLeaveTheMonitoredSignalAlone)
{
    // The four bytes are a 32-bit 1 in little-endian order. The clock must then advance for the
    // editor to hear of the change before the key arrives.
    opened.unit->changeProperty(Unit::kListeningTestProperty, kSNScope_Global, 0, {1, 0, 0, 0});
    driver.advance(0.1);
    press(UXKeyCode1);
    EXPECT_EQ(opened.property(Unit::kMonitorSourceProperty), 0u);
}

TEST_F(HotKeyTest, TheHotKeySheetOpensAndClosesWithoutChangingAnything)
{
    // Cleared once, before the first opening, so the check at the end covers both rounds of
    // opening and closing.
    opened.unit->clearCalls();
    opened.editor->settingsButtonControl()->performClick(nullptr);
    UXWindow* sheet = opened.window->attachedSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet, opened.editor->keyControllerObject()->settingsSheet());
    // The first round closes the sheet opened by the button's click. "Done" has removed it by the
    // second round, which therefore reopens it through showSettings() to try "Cancel".
    for (const char* button : {"Done", "Cancel"}) {
        if (!opened.window->attachedSheet())
            opened.editor->showSettings(nullptr);
        ASSERT_TRUE(findButton(opened.window->attachedSheet()->contentView(), button));
        findButton(opened.window->attachedSheet()->contentView(), button)->performClick(nullptr);
        driver.advance(0.01);
        EXPECT_FALSE(opened.window->attachedSheet()) << button;
    }
    for (const SNSimulatedCallRecord& call : opened.unit->calls())
        EXPECT_TRUE(call.call == SNSimulatedCall::GetProperty || call.call == SNSimulatedCall::GetParameter ||
                    call.call == SNSimulatedCall::GetPropertyInfo);
}

namespace {

// Has no SetUp(), because tests differ in the unit and in its starting values: each calls open()
// itself, and prepare can set the unit up before the sheet appears. The settings pointer is
// fetched anew by every open() and belongs to the editor opened there.
struct SettingsSheetTest : ::testing::Test {
    UITestDriver driver;
    AACEditor opened;
    AACEncodingViewSettingsController* settings = nullptr;
    void open(const char* unit = Unit::kUnitName, const std::function<void(Unit*)>& prepare = {})
    {
        opened = AACEditor::open(driver, unit, prepare);
        settings = opened.editor->settingsControllerObject();
        ASSERT_TRUE(settings);
        UXPopUpButton* popup = opened.editor->encoderPopupButton();
        // The entry is counted from the end because custom settings are inserted before it and
        // move its index.
        popup->itemAtIndex(popup->numberOfItems() - 1)->sendAction(); // "Custom…"
        ASSERT_TRUE(opened.window->attachedSheet());
        ASSERT_TRUE(opened.editor->isCustomConfigurationSheetOpen());
        // From here on parameterSets() lists only what the sheet writes, not what opening the
        // editor did.
        opened.unit->clearCalls();
    }
    void TearDown() override { opened.close(); }
    // The item is selected before the action runs, since the action receives the pop-up itself as
    // its sender. The last argument names the controller's handler, which is called directly.
    void choose(UXPopUpButton* popup, long index, void (AACEncodingViewSettingsController::*action)(UXObject*))
    {
        popup->selectItemAtIndex(index);
        (settings->*action)(popup);
        driver.advance(0.1);
    }
    // Call this only while a sheet with a button of that title is attached, as both are
    // dereferenced.
    void press(const char* title)
    {
        findButton(opened.window->attachedSheet()->contentView(), title)->performClick(nullptr);
        driver.advance(0.1);
    }
};

} // namespace

TEST_F(SettingsSheetTest, EditsTakeEffectAtOnceAndOKWritesTheSheetsSettings)
{
    open();
    EXPECT_EQ(settings->typePopupButton()->numberOfItems(), 3u);
    EXPECT_EQ(settings->bitratePopupButton()->numberOfItems(), 17u);
    // The index is the value of parameter 2: 10 stands for 128 kbps.
    EXPECT_EQ(settings->bitratePopupButton()->indexOfSelectedItem(), 10);
    EXPECT_EQ(settings->rateLabelField()->stringValue()->UTF8String(), "Base Bit Rate:");
    // Type 1 reaches parameter 0 at once, without waiting for OK. It also locks the strategy
    // pop-up and moves it to 0, although the unit started with strategy 1.
    choose(settings->typePopupButton(), 1, &AACEncodingViewSettingsController::setType);
    EXPECT_EQ(opened.unit->parameterValue(0), 1.0f);
    EXPECT_FALSE(settings->strategyPopupButton()->isEnabled());
    EXPECT_EQ(settings->strategyPopupButton()->indexOfSelectedItem(), 0) << "HE formats show ABR";
    EXPECT_EQ(opened.selectedTitle(), "128 kbps AAC") << "the pop-up waits for the sheet";
    choose(settings->bitratePopupButton(), 7, &AACEncodingViewSettingsController::setBitrate);
    opened.unit->clearCalls();
    press("OK");
    // OK writes all three parameters again, including the type and rate already sent by the live
    // edits. Strategy 0 is what the locked pop-up shows.
    EXPECT_EQ(opened.parameterSets(), (Sets{{0, 1.f}, {1, 0.f}, {2, 7.f}}));
    EXPECT_FALSE(opened.window->attachedSheet());
    EXPECT_FALSE(opened.editor->isCustomConfigurationSheetOpen());
    EXPECT_EQ(opened.editor->encoderPopupButton()->selectedTag(), 3) << "HE-AAC ABR 64 kbps is the streaming preset";
}

TEST_F(SettingsSheetTest, CancelRestoresTheSettingsFoundAtOpening)
{
    struct Case {
        float strategy, value;
        Sets restore;
    };
    // Parameter 2 holds a rate index in the first case and a quality in the second, so both
    // meanings must survive Cancel.
    for (const Case& c : {Case{1, 10, {{0, 0.f}, {1, 1.f}, {2, 10.f}}}, Case{2, 90, {{0, 0.f}, {1, 2.f}, {2, 90.f}}}}) {
        SCOPED_TRACE(c.strategy);
        open(Unit::kUnitName, [&](Unit* unit) {
            unit->automateParameter(1, kSNScope_Global, 0, c.strategy);
            unit->automateParameter(2, kSNScope_Global, 0, c.value);
        });
        EXPECT_EQ(settings->rateQualityTabViewObject()->indexOfSelectedTabViewItem(), c.strategy == 2 ? 1 : 0);
        // Strategy 0 comes first because the second case opens under VBR, where the view refuses a
        // rate. The type comes last because an HE type disables the strategy pop-up.
        choose(settings->strategyPopupButton(), 0, &AACEncodingViewSettingsController::setStrategy);
        choose(settings->bitratePopupButton(), 3, &AACEncodingViewSettingsController::setBitrate);
        choose(settings->typePopupButton(), 2, &AACEncodingViewSettingsController::setType);
        // Confirms that the edits reached the unit, so that Cancel has something to undo.
        EXPECT_EQ(opened.unit->parameterValue(2), 3.0f);
        opened.unit->clearCalls();
        press("Cancel");
        EXPECT_EQ(opened.parameterSets(), c.restore);
        EXPECT_EQ(opened.unit->parameterValue(1), c.strategy);
        EXPECT_EQ(opened.unit->parameterValue(2), c.value);
        // Each pass needs its own editor. TearDown() closes the last one again, so close() has to
        // bear a second call.
        opened.close();
    }
}

TEST_F(SettingsSheetTest, TheQualitySliderIsRefusedOutsideVBR)
{
    open();
    LogCapture log;
    // The unit opens with strategy 1, so the 100 is only logged as refused and parameter 2 keeps
    // its rate index of 10. The same two calls succeed below once strategy 2 is chosen.
    settings->qualitySliderControl()->setIntValue(100);
    settings->setQuality(settings->qualitySliderControl());
    EXPECT_TRUE(log.contains("SetQuality() only valid when strategy is VBR"));
    EXPECT_TRUE(opened.parameterSets().empty());
    EXPECT_EQ(opened.unit->parameterValue(2), 10.0f);

    choose(settings->strategyPopupButton(), 2, &AACEncodingViewSettingsController::setStrategy);
    EXPECT_EQ(settings->rateQualityTabViewObject()->indexOfSelectedTabViewItem(), 1);
    EXPECT_EQ(settings->rateLabelField()->stringValue()->UTF8String(), "Bit Rate:");
    settings->qualitySliderControl()->setIntValue(100);
    settings->setQuality(settings->qualitySliderControl());
    EXPECT_EQ(opened.unit->parameterValue(2), 100.0f);
}

TEST_F(SettingsSheetTest, AUnitWithoutHEv2OffersTwoTypes)
{
    open(Unit::kV1UnitName);
    ASSERT_EQ(settings->typePopupButton()->numberOfItems(), 2u);
    // Format 2 lies beyond the two items, whose indexes are 0 and 1. The pop-up then shows 1, the
    // last one it has.
    opened.unit->setReportedFormat(2);
    settings->updateUI();
    EXPECT_EQ(settings->typePopupButton()->indexOfSelectedItem(), 1);
}
