// The N-band EQ editor opened from its factory on the simulated "nbandeq" unit: the band count,
// automation of shown and newly shown bands, an out-of-range count, and drags on the graph.

#include "host/units/SNNBandEQUnit.h"
#include "platform/base/UXMake.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/soundnode/SoundNode.h"
#include "platform/base/UXURL.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXMenuItem.h"
#include "platform/ui/UXSavePanel.h"
#include "tests/support/TemporaryFolder.h"
#include "src/TesselCustomViews/EQ/FilterControl.h"
#include "src/TesselCustomViews/EQ/NBandEQ/SNNBandEQView.h"
#include "src/TesselCustomViews/EQ/NBandEQ/SNNBandEQViewFactory.h"
#include "tests/support/OpenedEditor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace {

using Opened = OpenedEditor<SNNBandEQViewFactory, SNNBandEQUnit, SNNBandEQView>;

class NBandEQEditorTest : public ::testing::Test {
protected:
    void open(const std::function<void(SNNBandEQUnit*)>& prepare = {})
    {
        opened = openEditorOnUnit<SNNBandEQViewFactory, SNNBandEQUnit, SNNBandEQView>(driver, prepare);
        ASSERT_TRUE(opened.editor);
        ASSERT_TRUE(opened.editor->eqGraphView());
    }
    void TearDown() override
    {
        if (opened.editor)
            opened.editor->removeFromSuperview();
    }
    SNNBandEQView* editor() const { return opened.editor.get(); }
    SNAdvancedEQGraphView* graph() const { return opened.editor->eqGraphView(); }
    // Bands whose whole row shows.
    uint32_t visibleRows() const
    {
        uint32_t rows = 0;
        for (uint32_t b = 0; b < SNNBandEQView::kMaxBands; ++b) {
            UXView* box = editor()->bandControl(SNNBandEQView::kEnableTag, b);
            UXView* freq = editor()->bandControl(SNNBandEQView::kFreqTag, b);
            EXPECT_TRUE(box && freq);
            if (box && !box->isHidden() && !freq->isHidden()) {
                EXPECT_EQ(rows, b) << "rows show from band 0 up";
                ++rows;
            }
        }
        return rows;
    }
    void chooseBandCount(int count)
    {
        UXPopUpButton* popup = editor()->bandCountPopupButton();
        ASSERT_TRUE(popup);
        ASSERT_TRUE(popup->selectItemWithTag(count));
        editor()->setNumBands(popup);
        driver.advance(0.1); // the unit's property events
    }
    float fieldValue(int baseTag, uint32_t band) const
    {
        auto* field = dynamic_cast<UXTextField*>(editor()->bandControl(baseTag, band));
        return field ? field->floatValue() : NAN;
    }
    float unitValue(uint32_t id) const { return opened.unit->parameterValue(id).value_or(NAN); }

    UITestDriver driver;
    Opened opened;
};

TEST_F(NBandEQEditorTest, TheBandCountShowsRowsAndControlsAndTheNewBandsHearAutomation)
{
    open();
    EXPECT_EQ(editor()->numBands(), 4u);
    EXPECT_EQ(visibleRows(), 4u);
    EXPECT_EQ(graph()->numControls(), 4);
    const double height4 = editor()->frame().size.height;

    chooseBandCount(6);
    EXPECT_EQ(opened.unit->numberOfBands(), 6u);
    EXPECT_EQ(editor()->numBands(), 6u);
    EXPECT_EQ(visibleRows(), 6u);
    ASSERT_EQ(graph()->numControls(), 6);
    EXPECT_DOUBLE_EQ(editor()->frame().size.height, height4 + 2 * SNNBandEQView::kRowHeight);
    EXPECT_EQ(fieldValue(SNNBandEQView::kFreqTag, 5), std::round(unitValue(3005)));

    // Automating a newly shown band moves its row and its control.
    ASSERT_EQ(opened.unit->automateParameter(4005, kSNScope_Global, 0, 7), kSNNoErr);
    driver.advance(0.1);
    EXPECT_FLOAT_EQ(fieldValue(SNNBandEQView::kGainTag, 5), 7);
    EXPECT_FLOAT_EQ(editor()->cachedGain(5), 7);
    EXPECT_NEAR(graph()->controlAtIndex(5)->knobLocation().y, graph()->locationForYValue(7), 1e-6);

    // Down to 3: controls 5, 4 and 3 go, and band 5's automation no longer reaches the editor.
    chooseBandCount(3);
    EXPECT_EQ(visibleRows(), 3u);
    EXPECT_EQ(graph()->numControls(), 3);
    ASSERT_EQ(opened.unit->automateParameter(4005, kSNScope_Global, 0, -5), kSNNoErr);
    driver.advance(0.1);
    EXPECT_FLOAT_EQ(editor()->cachedGain(5), 7);
}

TEST_F(NBandEQEditorTest, AUnitAnsweringMoreThanSixteenBandsShowsSixteen)
{
    open([](SNNBandEQUnit* unit) { unit->answerBandCount(20); });
    EXPECT_EQ(editor()->numBands(), 16u);
    EXPECT_EQ(visibleRows(), 16u);
    EXPECT_EQ(graph()->numControls(), 16);
    // And when it changes to such a count later.
    opened.unit->answerBandCount(2);
    driver.advance(0.1);
    EXPECT_EQ(graph()->numControls(), 2);
    opened.unit->answerBandCount(40);
    driver.advance(0.1);
    EXPECT_EQ(graph()->numControls(), 16);
    ASSERT_EQ(opened.unit->automateParameter(4015, kSNScope_Global, 0, 3), kSNNoErr);
    driver.advance(0.1);
    EXPECT_FLOAT_EQ(editor()->cachedGain(15), 3);
}

// The graph preferences panel is connected to the editor's graph once its axes are set up: it
// shows them, and an axis typed or switched in it moves the band knobs, which the editor places
// again when the panel asks. Switching the log scale off restores the editor's x axis; axes set
// from the command menu show in the panel.
TEST_F(NBandEQEditorTest, ThePreferencesPanelEditsTheGraphsAxesAndTheKnobsFollow)
{
    open();
    OrvaneEQGraphPreferencesView* prefs = editor()->graphPreferencesView();
    ASSERT_TRUE(prefs);
    EXPECT_EQ(prefs->superview(), editor());
    EXPECT_EQ(prefs->graphView(), graph());
    AxisSettings* x = graph()->xAxisSettings();
    AxisSettings* y = graph()->yAxisSettings();
    const float xMin = x->minValue(), xMax = x->maxValue();
    const int32_t xLines = x->gridLineCount();
    EXPECT_FLOAT_EQ(prefs->xAxisMinField()->floatValue(), xMin);
    EXPECT_FLOAT_EQ(prefs->xAxisMaxField()->floatValue(), xMax);
    EXPECT_EQ(prefs->numGridlinesXField()->intValue(), xLines);
    EXPECT_FLOAT_EQ(prefs->yAxisMinField()->floatValue(), -24);
    EXPECT_FLOAT_EQ(prefs->yAxisMaxField()->floatValue(), 12);
    EXPECT_EQ(prefs->numGridlinesYField()->intValue(), 8);
    ASSERT_TRUE(prefs->useLogForXAxisButton() && prefs->showZeroDBLineButton());
    EXPECT_EQ(prefs->useLogForXAxisButton()->state(), UXOnState);
    EXPECT_EQ(prefs->showZeroDBLineButton()->state(), UXOnState);

    ASSERT_EQ(opened.unit->automateParameter(4000, kSNScope_Global, 0, 7), kSNNoErr);
    driver.advance(0.1);
    FilterControl* control = graph()->controlAtIndex(0);
    const UXPoint before = control->knobLocation();

    // A y maximum typed in the panel, sent through the layout's connection.
    prefs->yAxisMaxField()->setStringValue("24");
    ASSERT_TRUE(prefs->yAxisMaxField()->sendAction());
    EXPECT_FLOAT_EQ(y->maxValue(), 24);
    EXPECT_NEAR(control->knobLocation().y, graph()->locationForYValue(7), 1e-6);
    EXPECT_LT(control->knobLocation().y, before.y - 1);

    // The log box off: a linear x axis as the editor set it up, the knob placed on it.
    prefs->useLogForXAxisButton()->performClick(nullptr);
    EXPECT_EQ(x->logBase(), 0);
    EXPECT_FLOAT_EQ(x->minValue(), xMin);
    EXPECT_FLOAT_EQ(x->maxValue(), xMax);
    EXPECT_EQ(x->gridLineCount(), xLines);
    EXPECT_TRUE(prefs->xAxisMaxField()->isEnabled());
    EXPECT_NEAR(control->knobLocation().x, graph()->locationForXValue(editor()->cachedFrequency(0)), 1e-6);
    EXPECT_GT(std::abs(control->knobLocation().x - before.x), 1);

    // The 0 dB box removes the centre line; the tooltip box hides the band tooltips.
    prefs->showZeroDBLineButton()->performClick(nullptr);
    EXPECT_FALSE(y->centerLineColor());
    UXButton* tooltip = nullptr;
    for (const UXRef<UXView>& view : prefs->subviews())
        if (auto* button = dynamic_cast<UXButton*>(view.get());
            button && button != prefs->useLogForXAxisButton() && button != prefs->showZeroDBLineButton())
            tooltip = button;
    ASSERT_TRUE(tooltip);
    EXPECT_FALSE(graph()->hideTooltip());
    tooltip->performClick(nullptr);
    EXPECT_TRUE(graph()->hideTooltip());

    // Axes set from the command menu show in the panel: a display range, the log switch off
    // (a linear axis of 15 grid lines) and on again.
    UXRef<UXMenuItem> range = UXMenuItem::itemWithTitle("-96 to 24 dB", 1);
    editor()->setDisplayRange(range.get());
    EXPECT_FLOAT_EQ(prefs->yAxisMinField()->floatValue(), -96);
    EXPECT_FLOAT_EQ(prefs->yAxisMaxField()->floatValue(), 24);
    EXPECT_EQ(prefs->numGridlinesYField()->intValue(), 9);
    UXRef<UXMenuItem> logItem = UXMenuItem::itemWithTitle("Logarithmic", SNNBandEQView::kLogarithmicItemTag);
    logItem->setState(UXOnState);
    editor()->setDisplayRange(logItem.get());
    EXPECT_EQ(prefs->numGridlinesXField()->intValue(), 15);
    EXPECT_EQ(prefs->useLogForXAxisButton()->state(), UXOffState);
    editor()->setDisplayRange(logItem.get());
    EXPECT_EQ(prefs->useLogForXAxisButton()->state(), UXOnState);
    EXPECT_EQ(prefs->numGridlinesXField()->intValue(), 3);
}

// Beside the band rows the preferences panel keeps its top on the rows panel's top; with few
// bands the rows area stays tall enough for it and 8 points below, the rows keeping to its top.
// The graph always ends 8 points above the rows panel.
TEST_F(NBandEQEditorTest, TheRowsAreaHoldsThePreferencesPanelAtAnyBandCount)
{
    open();
    OrvaneEQGraphPreferencesView* prefs = editor()->graphPreferencesView();
    EQBandGroupView* rows = editor()->bandGroupView();
    ASSERT_TRUE(prefs && rows);
    const double panelHeight = prefs->frame().size.height;
    double panelDecidedHeight = 0;
    for (int count : {1, 3, 2, 4, 16}) {
        SCOPED_TRACE(count);
        chooseBandCount(count);
        ASSERT_EQ(editor()->numBands(), uint32_t(count));
        const UXRect panel = prefs->frame(), group = rows->frame(), graphFrame = graph()->frame();
        EXPECT_DOUBLE_EQ(UXMaxY(panel), UXMaxY(group));
        EXPECT_DOUBLE_EQ(graphFrame.origin.y, UXMaxY(group) + 8);
        EXPECT_LE(UXMaxX(group), panel.origin.x);
        const bool panelDecides = rows->verticalOffset() + 20.0 * count + 6 < panelHeight + 8;
        if (panelDecides) {
            EXPECT_DOUBLE_EQ(panel.origin.y, 8);
            if (panelDecidedHeight == 0)
                panelDecidedHeight = editor()->frame().size.height;
            EXPECT_DOUBLE_EQ(editor()->frame().size.height, panelDecidedHeight);
        } else {
            EXPECT_GT(panel.origin.y, 8);
            EXPECT_DOUBLE_EQ(group.size.height, rows->verticalOffset() + 20.0 * count + 6);
        }
        for (uint32_t b = 0; b < uint32_t(count); ++b) {
            UXView* box = editor()->bandControl(SNNBandEQView::kEnableTag, b);
            const UXRect row = rows->convertRectToView(rows->rowRect(b), editor());
            EXPECT_GE(box->frame().origin.y, row.origin.y) << b;
            EXPECT_LE(UXMaxY(box->frame()), UXMaxY(row)) << b;
        }
    }
    EXPECT_GT(panelDecidedHeight, 0);
}

TEST_F(NBandEQEditorTest, TypesDecideWhichFieldsShowAndTheControlsShape)
{
    open();
    struct Case {
        int type;
        bool gain, width;
        int32_t controlType;
    };
    for (Case c : {Case{0, true, true, kFilterRegionXYControl}, Case{1, false, false, kFilterHorizontalPointControl},
                   Case{3, false, true, kFilterRegionXYControl}, Case{7, true, false, kFilterRegionXYControl},
                   Case{9, true, true, kFilterRegionXYControl}, Case{2, false, false, kFilterHorizontalPointControl}}) {
        SCOPED_TRACE(c.type);
        ASSERT_EQ(opened.unit->automateParameter(2001, kSNScope_Global, 0, float(c.type)), kSNNoErr);
        driver.advance(0.1);
        EXPECT_EQ(!editor()->bandControl(SNNBandEQView::kGainTag, 1)->isHidden(), c.gain);
        EXPECT_EQ(!editor()->bandControl(SNNBandEQView::kGainUnitTag, 1)->isHidden(), c.gain);
        EXPECT_EQ(!editor()->bandControl(SNNBandEQView::kWidthTag, 1)->isHidden(), c.width);
        EXPECT_EQ(graph()->controlAtIndex(1)->type(), c.controlType);
        auto* popup = dynamic_cast<UXPopUpButton*>(editor()->bandControl(SNNBandEQView::kTypeTag, 1));
        ASSERT_TRUE(popup);
        EXPECT_EQ(popup->selectedTag(), c.type);
        EXPECT_EQ(popup->numberOfItems(), SNNBandEQUnit::kFilterTypeCount); // named from property 16
    }
}

TEST_F(NBandEQEditorTest, TypedValuesAndDragsWriteTheUnitAndAFailedWriteKeepsTheTypedValue)
{
    open();
    auto* width = dynamic_cast<UXTextField*>(editor()->bandControl(SNNBandEQView::kWidthTag, 3));
    ASSERT_TRUE(width);
    width->setFloatValue(2.5f);
    editor()->setWidth(width);
    EXPECT_FLOAT_EQ(unitValue(5003), 2.5f);
    EXPECT_FLOAT_EQ(editor()->parameterValue(5003), 2.5f);

    SNSimulatedFailure refuse;
    refuse.status = kSNErr_InvalidValue;
    refuse.count = 1;
    opened.unit->injectFailure(SNSimulatedCall::SetParameter, 4002, refuse);
    auto* gain = dynamic_cast<UXTextField*>(editor()->bandControl(SNNBandEQView::kGainTag, 2));
    gain->setFloatValue(4);
    editor()->setGain(gain);
    EXPECT_FLOAT_EQ(unitValue(4002), 0);
    EXPECT_FLOAT_EQ(editor()->parameterValue(4002), 4);

    // A drag of band 0's knob up and to the right raises its frequency and gain on the unit.
    FilterControl* control = graph()->controlAtIndex(0);
    const float f0 = unitValue(3000);
    UXPoint k = graph()->convertPointToView(control->knobLocation(), nullptr);
    driver.mouseDown(opened.window, k);
    driver.dragTo(opened.window, UXMakePoint(k.x + 20, k.y + 15));
    driver.mouseUp(opened.window, UXMakePoint(k.x + 20, k.y + 15));
    EXPECT_GT(unitValue(3000), f0);
    EXPECT_GT(unitValue(4000), 0);
    EXPECT_NEAR(fieldValue(SNNBandEQView::kGainTag, 0), unitValue(4000), 0.01);
}

} // namespace

// The band rows panel lies on the rows (with 3 bands its rows span 53 … 113 px below its top):
// the pointer over a row highlights it and makes its band's control the graph's active one,
// leaving it clears both the highlight and the band in the notification; a drag on a band knob
// highlights that band's row until the mouse-up.
TEST_F(NBandEQEditorTest, TheBandRowsPanelFollowsThePointerAndTheDraggedBand)
{
    open();
    chooseBandCount(3);
    EQBandGroupView* rows = editor()->bandGroupView();
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->numBands(), 3u);
    const UXRect panel = rows->frame();
    EXPECT_EQ(UXMaxY(rows->rowRect(0)), panel.size.height - 53);
    EXPECT_EQ(rows->rowRect(2).origin.y, panel.size.height - 113);
    for (uint32_t b = 0; b < 3; ++b) {
        // Each band's row of controls lies inside the panel's row.
        UXView* box = editor()->bandControl(SNNBandEQView::kEnableTag, b);
        const UXRect row = rows->convertRectToView(rows->rowRect(b), editor());
        EXPECT_GE(box->frame().origin.y, row.origin.y) << b;
        EXPECT_LE(UXMaxY(box->frame()), UXMaxY(row)) << b;
    }

    std::vector<int64_t> posted; // the band in each notification, -1 for none
    UXRef<UXObject> observer = UX::make<UXObject>();
    UXNotificationCenter::defaultCenter()->addObserver(
        observer.get(), EQBandSelectedNotification(), rows, [&](UXNotification* n) {
            UXDictionary* info = n->userInfo();
            auto* band = info ? info->objectForKeyAs<UXNumber>(kEQBandSelectedBandKey) : nullptr;
            posted.push_back(band ? int64_t(band->unsignedIntValue()) : -1);
        });
    UXApplication::sharedApplication()->activate();
    auto rowCenter = [&](uint32_t b) {
        const UXRect r = rows->rowRect(b);
        return rows->convertPointToView(UXMakePoint(UXMidX(r), UXMidY(r)), nullptr);
    };
    driver.moveTo(opened.window, rowCenter(0));
    driver.moveTo(opened.window, rowCenter(2));
    EXPECT_EQ(rows->selectedBand(), 2u);
    EXPECT_EQ(graph()->activeControl(), graph()->controlAtIndex(2));
    driver.moveTo(opened.window, rowCenter(1));
    EXPECT_EQ(rows->selectedBand(), 1u);
    EXPECT_EQ(graph()->activeControl(), graph()->controlAtIndex(1));
    driver.moveTo(opened.window, UXMakePoint(2, 2)); // below the rows
    EXPECT_EQ(rows->selectedBand(), EQBandGroupView::kNoBand);
    ASSERT_GE(posted.size(), 4u);
    EXPECT_EQ(posted.back(), -1);
    EXPECT_EQ(std::count(posted.begin(), posted.end(), 2), 1);
    EXPECT_EQ(std::count(posted.begin(), posted.end(), 1), 1);
    UXNotificationCenter::defaultCenter()->removeObserver(observer.get());

    // A drag on band 1's knob highlights its row while it lasts.
    FilterControl* control = graph()->controlAtIndex(1);
    const UXPoint knob = graph()->convertPointToView(control->knobLocation(), nullptr);
    driver.mouseDown(opened.window, knob);
    EXPECT_EQ(rows->selectedBand(), 1u);
    driver.dragTo(opened.window, UXMakePoint(knob.x + 10, knob.y + 5));
    driver.mouseUp(opened.window, UXMakePoint(knob.x + 10, knob.y + 5));
    EXPECT_EQ(rows->selectedBand(), EQBandGroupView::kNoBand);
}

// Each confirmed export proposes the next number in its name, whatever name the user wrote it
// to; a cancelled one does not count. The written file reads back through an import as 1024
// overlay records, with no end marker, and the overlay item turns on.
TEST_F(NBandEQEditorTest, ExportsProposeTheNextNumberAndAnExportReadsBackAsTheWholeOverlay)
{
    open();
    TemporaryFolder folder;
    auto exportAs = [&](const char* name, bool confirm) {
        editor()->exportCurveData(nullptr);
        auto* panel = dynamic_cast<UXSavePanel*>(opened.window->attachedSheet());
        EXPECT_TRUE(panel);
        if (!panel)
            return std::string();
        const std::string proposed = panel->nameFieldStringValue();
        panel->setDirectoryURL(UXURL::fileURLWithPath(folder.path().string() + "/").get());
        panel->showFolder(folder.path().string());
        panel->setNameFieldStringValue(name);
        if (confirm)
            panel->ok(nullptr);
        else
            panel->cancel(nullptr);
        driver.advance(0.1);
        return proposed;
    };
    EXPECT_EQ(exportAs("first", true), "EQ Curve Data- 1");
    EXPECT_EQ(exportAs("other", false), "EQ Curve Data- 2");
    EXPECT_EQ(exportAs("second", true), "EQ Curve Data- 2");
    EXPECT_EQ(editor()->nextFileID(), 3u);
    ASSERT_TRUE(std::filesystem::exists(folder.path() / "first.txt"));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "other.txt"));

    EXPECT_EQ(editor()->readCurveFile((folder.path() / "second.txt").string()), "");
    EXPECT_EQ(graph()->overlayDataSize(), 1024u);
    EXPECT_NE(graph()->overlayData()[1023].mFrequency, -1.0);
    EXPECT_TRUE(graph()->drawOverlayCurve());
    // A file of three pairs: three records and the end marker after them.
    const std::string three = (folder.path() / "three.txt").string();
    {
        std::ofstream(three) << "100, -3\n1000, 0\n10000, 6\n";
    }
    EXPECT_EQ(editor()->readCurveFile(three), "");
    ASSERT_EQ(graph()->overlayDataSize(), 3u);
    EXPECT_EQ(graph()->overlayData()[2].mMagnitude, 6);
    EXPECT_EQ(graph()->overlayData()[3].mFrequency, -1.0);
    EXPECT_TRUE(graph()->drawOverlayCurve()) << "a second import leaves the overlay on";
}
