// The layers-and-zones page on the reference sampler unit, in the editor area's container loaded
// from the bundle's layouts: what it shows first, the selection agreeing across outline, grid,
// keyboard, tabs and inspectors, renaming and bypassing, creating and removing layers and zones,
// adding samples from files and folders, the settings box following the inspector, the
// registry emptied on cleanup, output changes and sounding notes.

#include "host/units/SNSamplerUnit.h"
#include "host/units/SNSimulatedUnitCatalog.h"
#include "platform/base/UXAssertionHandler.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXNumber.h"
#include "platform/resources/UXBundle.h"
#include "platform/resources/UXLayoutLoader.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/soundnode/SNSamplerRecords.h"
#include "platform/soundnode/SoundNode.h"
#include "platform/ui/UXMenu.h"
#include "platform/ui/UXMenuItem.h"
#include "platform/ui/UXModalAnswerSource.h"
#include "platform/ui/UXOpenPanel.h"
#include "src/SNSynthUI/Contollers/KMSynthEditorViewController.h"
#include "src/SNSynthUI/Contollers/KMSynthGroupAndZonesPageController.h"
#include "src/SNSynthUI/Contollers/KMSynthPerformanceViewController.h"
#include "src/SNSynthUI/SNArbitrator.h"
#include "src/SNSynthUI/SNSynthEditorClasses.h"
#include "src/SNSynthUI/controls/KMCustomOutlineView.h"
#include "tests/src/SNSynthUI/OpenPanelAnswers.h"
#include "tests/src/SNSynthUI/SamplerArbitratorFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NotificationCount.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/UITestDriver.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Page = KMSynthGroupAndZonesPageController;

// A missing field or an unset string reads as "?", so a broken outlet shows up as a failed
// comparison with a readable value instead of a crash in the middle of a test.
std::string text(UXTextField* field) { return field && field->stringValue() ? field->stringValue()->UTF8String() : "?"; }

// The path is built by plain joining, so a name may climb out of the page folder:
// "../../audio/text-named.wav" ends up at tests/data/audio/text-named.wav. Without
// TESSEL_SOURCE_DIR the path is relative to the working directory, which then has to be the source
// root.
std::string fixture(const std::string& name)
{
    const char* source = std::getenv("TESSEL_SOURCE_DIR");
    return std::string(source ? source : ".") + "/tests/data/sampler/page/" + name;
}

// The fixture keeps the unit, its arbitrator, the editor container and the page as separate
// references, so a test can drop or replace one of them and watch what the others do. The
// recorders are members too. They therefore exist before SetUp runs, and what the opening of the
// page does is already in their record.
class GroupAndZonesPageTest : public ::testing::Test {
protected:
    // The order matters: the editor classes are registered before a layout is loaded, the
    // arbitrator has its unit before a page gets it, and the container's view is in the window
    // before the page is opened in it. A failed ASSERT here ends SetUp and keeps the test body
    // from running, but TearDown still runs on whatever was made so far.
    void SetUp() override
    {
        SNSynthRegisterEditorClasses();
        UXRef<SNSimulatedUnit> made = SNSimulatedUnitCatalog::shared().makeUnit("sampler");
        // The catalog hands out the base type. The cast gives null for any other kind of unit,
        // which the ASSERT below turns into a failure before anything uses the pointer.
        unit = UXRef<SNSamplerUnit>(dynamic_cast<SNSamplerUnit*>(made.get()));
        ASSERT_TRUE(unit);
        arbitrator = UX::make<SNArbitrator>(static_cast<SNUnit*>(unit.get()));
        arbitrator->setSN(unit.get());
        container = UX::make<KMSynthEditorViewController>();
        ASSERT_TRUE(UXLayoutLoader::loadLayoutNamed(KMSynthEditorViewController::kLayoutName,
                                                    UXBundle::bundleForClass(container->className()), container.get()));
        window = driver.makeWindow(UXMakeRect(0, 0, 1500, 700));
        area = container->ownedView();
        ASSERT_TRUE(area);
        area->setFrame(UXMakeRect(0, 0, 1500, 700));
        window->contentView()->addSubview(area);
        container->makeReady(true);
        openPage();
    }
    // Runs after a failed SetUp as well, hence the checks on area and arbitrator. The fixture's
    // references to the page and the container are let go before the arbitrator they work with is
    // cleaned up.
    void TearDown() override
    {
        page = nullptr;
        if (area)
            area->removeFromSuperview();
        container = nullptr;
        if (arbitrator)
            arbitrator->cleanup();
    }
    // Also called by the cleanup test to put a second page in place of the first. The arbitrator
    // is set before the container receives the page, so the page has its unit by the time it is
    // shown. An ASSERT in here returns only from this helper: the caller goes on, with page left
    // null if the cast failed.
    void openPage()
    {
        UXRef<KMSynthEditorPageController> loaded = KMSynthEditorViewController::loadPage(
            *KMSynthEditorViewController::pageForNumber(KMSynthEditorViewController::kGroupsAndZonesPage));
        page = UXRef<Page>(dynamic_cast<Page*>(loaded.get()));
        ASSERT_TRUE(page);
        page->setArbitrator(arbitrator);
        container->setPageController(page);
        driver.advance(0.01);
    }

    UXOutlineView* outline() const { return container->outlineView(); }
    // Turns the outline into comparable lines: the title row is a plain string, a layer is its
    // bare name, and a row at a deeper level gets two leading spaces, so "  Low" under "Soft"
    // reads as a zone of Soft. An item of any other type is left out, so the result can be shorter
    // than numberOfRows().
    std::vector<std::string> rows() const
    {
        std::vector<std::string> out;
        for (int r = 0; r < outline()->numberOfRows(); ++r) {
            UXObject* item = outline()->itemAtRow(r);
            if (auto* s = dynamic_cast<UXString*>(item))
                out.push_back(s->UTF8String());
            else if (auto* o = dynamic_cast<SNSynthObjectBase*>(item))
                out.push_back(std::string(outline()->levelForRow(r) ? "  " : "") + o->name()->UTF8String());
        }
        return out;
    }
    // Gives the first row with that name, or -1 if there is none. Names are compared as they are
    // now, so after a rename the old name no longer finds the row.
    int rowNamed(const std::string& name) const
    {
        for (int r = 0; r < outline()->numberOfRows(); ++r)
            if (auto* o = dynamic_cast<SNSynthObjectBase*>(outline()->itemAtRow(r)); o && o->name()->UTF8String() == name)
                return r;
        return -1;
    }
    // Null when the row holds an object of another type, for example when a zone's name is asked
    // for as a layer. The pointer is raw and keeps nothing alive, so an ID needed after a removal
    // has to be read before it.
    template <class T>
    T* item(const std::string& name) const
    {
        return dynamic_cast<T*>(outline()->itemAtRow(rowNamed(name)));
    }
    // Replaces the selection rather than extending it, then runs the loop briefly so that updates
    // following the selection are done before the test looks at the page.
    void select(const std::string& name)
    {
        outline()->selectRowIndexes({rowNamed(name)}, false);
        driver.advance(0.01);
    }
    // The null target view means window coordinates, which is what the driver's clicks, drags and
    // pixel reads take.
    UXPoint windowPoint(UXView* view, UXPoint local) const { return view->convertPointToView(local, nullptr); }
    std::string settingsTitle() const { return text(page->settingsLabel()); }
    // Answers only when the box holds exactly one view. An inspector left behind beside the new
    // one therefore gives null and fails the comparison, just as an empty box does.
    UXView* shownInspector() const
    {
        const auto& inside = page->settingsBox()->subviews();
        return inside.size() == 1 ? inside[0].get() : nullptr;
    }
    // The unit's own answer for a range property of a layer (scope 6) or zone (scope 7).
    SNSamplerRangeValue unitRange(uint32_t id, uint32_t scope, uint32_t element) const
    {
        SNSamplerRangeValue value;
        uint32_t size = sizeof value;
        EXPECT_EQ(SoundNodeGetProperty(unit.get(), id, scope, element, &value, &size), kSNNoErr);
        return value;
    }
    // The property's size is in bytes and the list is made of 32-bit IDs, so 12 bytes mean three
    // layers. Asking the unit itself keeps the count independent of what the outline or the
    // arbitrator believes.
    size_t unitLayerCount() const
    {
        uint32_t size = 0;
        SoundNodeGetPropertyInfo(unit.get(), kSNSamplerProperty_Layers, kSNSamplerScope_Part, 0, &size, nullptr);
        return size / sizeof(uint32_t);
    }

    // Declared first and so destroyed last: the window, the views and the page below are gone
    // before the driver that made the window.
    UITestDriver driver;
    UXRef<SNSamplerUnit> unit;
    UXRef<SNArbitrator> arbitrator;
    UXRef<KMSynthEditorViewController> container;
    UXRef<UXView> area;
    UXRef<UXWindow> window;
    UXRef<Page> page;
    SNCallRecorder calls;
    // Records from the fixture's construction onwards, so an empty record in a test proves that
    // neither opening the page nor the selections made since have written to the unit. Tests that
    // write first remember the count and compare against that.
    PropertySetBytes written;
    LogCapture log;
};

TEST_F(GroupAndZonesPageTest, OpensOnTheFirstLayerWithEverythingExpandedAndInAgreement)
{
    EXPECT_EQ(rows(), (std::vector<std::string>{"LAYERS AND ZONES", "Soft", "  Low", "  High", "Hard", "  Full"}));
    EXPECT_EQ(outline()->selectedRow(), 1);
    EXPECT_FALSE(outline()->allowsEmptySelection());
    // The title row cannot be selected.
    EXPECT_FALSE(page->outlineViewShouldSelectItem(outline(), outline()->itemAtRow(0)));

    auto* soft = item<SNSynthLayerWrapper>("Soft");
    ASSERT_TRUE(soft);
    // Tab 0 with Soft's components; the layer inspector in the settings box.
    EXPECT_EQ(page->tabs()->selectedSegment(), 0);
    EXPECT_TRUE(page->tabs()->isEnabledForSegment(0));
    EXPECT_EQ(page->tabView()->indexOfTabViewItem(page->tabView()->selectedTabViewItem()), 0);
    EXPECT_FALSE(page->componentPanel()->groups().empty());
    // Bits 8 to 19 of a group's tag carry the ID of the layer it edits: a tag of 0x12300305
    // shifted by 8 is 0x123003, and the mask leaves 3. Comparing that with Soft's ID shows that
    // the panel was filled for the selected layer and not for its neighbour.
    for (KMParameterGroupView* group : page->componentPanel()->groups())
        EXPECT_EQ((uint32_t(group->groupTag()) >> 8) & 0xFFF, soft->objectID()) << "a component of another layer";
    EXPECT_TRUE(page->isDisplayingLayer());
    EXPECT_FALSE(page->isDisplayingZone());
    EXPECT_EQ(shownInspector(), page->layerInspector()->editorView());
    // Notes are named with C-1 as note 0, so a name's number is (octave + 1) * 12 plus the step:
    // G9 is 10 * 12 + 7 = 127. The two fields together show the full key range.
    EXPECT_EQ(text(page->layerInspector()->lowKeyRangeTextField()), "C-1");
    EXPECT_EQ(text(page->layerInspector()->hiKeyRangeTextField()), "G9");
    EXPECT_EQ(text(page->layerInspector()->lowVelocityRangeTextField()), "0");
    EXPECT_EQ(text(page->layerInspector()->hiVelocityRangeTextField()), "63");
    // The keyboard is small, shades nothing outside Soft's keys and marks no key.
    EXPECT_TRUE(page->keyboard()->smallSize());
    EXPECT_EQ(page->keyboard()->activeRange().location, 0u);
    // A range's length is its high end minus its low end, both inclusive. The full keyboard 0 to
    // 127 therefore has length 127, not 128.
    EXPECT_EQ(page->keyboard()->activeRange().length, 127u);
    EXPECT_EQ(page->keyboard()->markedKey(), -1);
    // The grid in layer mode with Soft current, over the same key axis as the keyboard.
    EXPECT_FALSE(page->grid()->editingZones());
    EXPECT_EQ(page->grid()->selectedLayer().get(), soft);
    EXPECT_EQ(page->grid()->layerList().size(), 2u);
    EXPECT_EQ(page->grid()->keyboardView(), page->keyboard());
    // The grid takes its key positions from the keyboard, so both views need the same left edge in
    // the window. With different origins a zone's columns would no longer stand over its keys.
    EXPECT_DOUBLE_EQ(windowPoint(page->grid(), UXZeroPoint).x, windowPoint(page->keyboard(), UXZeroPoint).x);
    // The trailing space belongs to the expected title: it separates the name from the state text,
    // which is empty here and "(Bypassed)" for a bypassed item.
    EXPECT_EQ(settingsTitle(), "Layer Settings for Soft ");
    // The footer: add on, remove on (two layers), the page's action menu with its targets.
    EXPECT_TRUE(container->addItemButton()->isEnabled());
    EXPECT_TRUE(container->removeItemButton()->isEnabled());
    UXMenu* actions = container->actionItemButton()->menu();
    ASSERT_TRUE(actions);
    UXMenuItem* chooseSamples = actions->itemWithTitle("Choose Samples…");
    UXMenuItem* newLayer = actions->itemWithTitle("New Layer");
    ASSERT_TRUE(chooseSamples && newLayer);
    EXPECT_EQ(chooseSamples->target(), page.get());
    EXPECT_EQ(newLayer->actionName(), "createNewLayer:");
    // Opening wrote nothing.
    EXPECT_TRUE(written.sets.empty());
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
}

TEST_F(GroupAndZonesPageTest, AZoneSwitchesToTheSettingsTabAndALayerEnablesTheComponentsAgain)
{
    auto* soft = item<SNSynthLayerWrapper>("Soft");
    // These three are measured while the layer inspector is in the box. They are the baseline for
    // the check below that the box and the grid share a fixed height, with one gaining exactly
    // what the other loses.
    const double boxTop = UXMaxY(page->settingsBox()->frame());
    const double scrollHeight = page->gridScrollView()->frame().size.height;
    const double layerHeight = page->layerInspector()->editorView()->frame().size.height;
    select("Low");
    auto* low = item<SNSynthZoneWrapper>("Low");
    EXPECT_EQ(page->tabs()->selectedSegment(), 1);
    EXPECT_FALSE(page->tabs()->isEnabledForSegment(0));
    EXPECT_EQ(page->tabView()->indexOfTabViewItem(page->tabView()->selectedTabViewItem()), 1);
    EXPECT_TRUE(page->isDisplayingZone());
    KMSynthZoneSubController* zone = page->zoneInspector();
    EXPECT_EQ(shownInspector(), zone->editorView());
    EXPECT_EQ(text(zone->sampleNameTextField()), "Sine C3");
    EXPECT_EQ(text(zone->infoTextField()), "44100 Hz Mono");
    EXPECT_EQ(text(zone->copyrightTextField()), "n/a");
    EXPECT_EQ(text(zone->rootKeyTextField()), "C3");
    EXPECT_EQ(page->keyboard()->markedKey(), 48);
    EXPECT_EQ(page->keyboard()->activeRange().length, 127u) << "the layer's range, not the zone's (0-59)";
    EXPECT_TRUE(page->grid()->editingZones());
    EXPECT_EQ(page->grid()->selectedZone().get(), low);
    EXPECT_EQ(page->grid()->currentLayer().get(), soft);
    EXPECT_EQ(settingsTitle(), "Zone Settings for Low ");
    // The box keeps its top edge and takes the zone inspector's height; the grid takes the rest.
    const double zoneHeight = zone->editorView()->frame().size.height;
    EXPECT_DOUBLE_EQ(UXMaxY(page->settingsBox()->frame()), boxTop);
    EXPECT_DOUBLE_EQ(page->settingsBox()->frame().size.height, zoneHeight);
    // With the box's top edge fixed, the difference between the two inspectors goes to the grid:
    // an inspector 30 points taller than the layer's would leave the scroll view 30 points
    // shorter.
    EXPECT_DOUBLE_EQ(page->gridScrollView()->frame().size.height, scrollHeight + layerHeight - zoneHeight);
    EXPECT_EQ(zone->editorView()->frame().origin.y, 0);

    // A layer enables the component segment again but stays on the settings tab.
    select("Hard");
    EXPECT_TRUE(page->tabs()->isEnabledForSegment(0));
    EXPECT_EQ(page->tabs()->selectedSegment(), 1);
    EXPECT_EQ(shownInspector(), page->layerInspector()->editorView());
    // Hard starts at velocity 64, right above Soft's upper end of 63, so this value also tells
    // that the reused layer inspector has been refilled for the other layer.
    EXPECT_EQ(text(page->layerInspector()->lowVelocityRangeTextField()), "64");
    EXPECT_EQ(page->keyboard()->markedKey(), -1);
    // The segment back to 0 fills the panel for the selected layer.
    page->tabs()->setSelectedSegment(0);
    page->tabSelectionChanged(page->tabs());
    EXPECT_EQ(page->tabView()->indexOfTabViewItem(page->tabView()->selectedTabViewItem()), 0);
    ASSERT_FALSE(page->componentPanel()->groups().empty());
    EXPECT_EQ((uint32_t(page->componentPanel()->groups()[0]->groupTag()) >> 8) & 0xFFF,
              item<SNSynthLayerWrapper>("Hard")->objectID());
    EXPECT_TRUE(written.sets.empty());
}

// Checks the links in both directions: a press or drag in the grid has to reach the outline, the
// inspector and the keyboard, and a value entered in an inspector has to reach the unit, the grid
// and the keyboard.
TEST_F(GroupAndZonesPageTest, TheGridAndTheInspectorsFollowEachOther)
{
    select("Low");
    auto* low = item<SNSynthZoneWrapper>("Low");
    auto* high = item<SNSynthZoneWrapper>("High");
    KMSynthGridEditingView* grid = page->grid();
    // A press on High in the grid selects its outline row, and the page shows it.
    const UXRect highRect = grid->rectForItem(high->keyRange(), high->velocityRange());
    const UXPoint highPoint = windowPoint(grid, UXMakePoint(UXMidX(highRect), UXMidY(highRect)));
    driver.click(window, highPoint);
    EXPECT_EQ(outline()->selectedRow(), rowNamed("High"));
    EXPECT_EQ(text(page->zoneInspector()->rootKeyTextField()), "C5");
    EXPECT_EQ(page->keyboard()->markedKey(), 72);

    // A drag of High's left edge shows at once in the inspector's key fields.
    select("Low");
    const UXRect lowRect = grid->rectForItem(low->keyRange(), low->velocityRange());
    // The point lies one point inside the right edge of Low, whose keys run from 0 to 59, so the
    // press takes hold of the high-key edge and not of the body.
    const UXPoint edge = windowPoint(grid, UXMakePoint(UXMaxX(lowRect) - 1, UXMidY(lowRect)));
    const double key = page->keyboard()->whiteKeyWidth();
    // Three white key widths to the left in three steps. The exact note it lands on depends on
    // rounding, so the test only asks that the high key fell below 59 and takes the expected text
    // from the zone's own range.
    driver.drag(window, edge, UXMakePoint(edge.x - 3 * key, edge.y), 3);
    const SNSamplerRangeValue dragged = low->keyRange();
    ASSERT_LT(dragged.location + dragged.length, 59u) << "the drag moved Low's high key down";
    EXPECT_EQ(text(page->zoneInspector()->hiKeyRangeTextField()),
              noteNameForNoteUTF8(dragged.location + dragged.length));

    // A key range typed in the layer inspector writes it and redraws the grid.
    select("Soft");
    // The flag is cleared first so that finding it set afterwards can only come from the key range
    // change. The loop must not run in between, as a redraw would clear the flag again.
    grid->setNeedsDisplay(false);
    // Setting the text is followed by a direct call of the field's handler, in place of typing and
    // ending the edit. C1 is (1 + 1) * 12 = note 24.
    page->layerInspector()->lowKeyRangeTextField()->setStringValue(UXStr("C1"));
    page->layerInspector()->keyRangeChanged(page->layerInspector()->lowKeyRangeTextField());
    EXPECT_EQ(item<SNSynthLayerWrapper>("Soft")->keyRange().location, 24u);
    EXPECT_TRUE(grid->needsDisplay());
    // A root key typed in the zone inspector marks it on the keyboard.
    select("Low");
    page->zoneInspector()->rootKeyTextField()->setStringValue(UXStr("C4"));
    page->zoneInspector()->keyRootChanged(page->zoneInspector()->rootKeyTextField());
    EXPECT_EQ(page->keyboard()->markedKey(), 60);
}

TEST_F(GroupAndZonesPageTest, RenamingAndBypassingRowsWriteTheUnit)
{
    auto* soft = item<SNSynthLayerWrapper>("Soft");
    const uint32_t softID = soft->objectID();
    UXTableColumn* column = outline()->tableColumnWithIdentifier("SourceList");
    ASSERT_TRUE(column);
    EXPECT_TRUE(page->outlineViewShouldEditTableColumn(outline(), column, soft));
    page->outlineViewSetObjectValue(outline(), UXStr("Quiet"), column, soft);
    // last() gives null when the property has not been written, so this ASSERT guards the
    // dereferences that follow.
    ASSERT_TRUE(written.last(kSNSamplerProperty_Name));
    EXPECT_EQ(written.last(kSNSamplerProperty_Name)->scope, kSNSamplerScope_Layer);
    EXPECT_EQ(written.last(kSNSamplerProperty_Name)->element, softID);
    EXPECT_EQ(SNSynthUIUtilities::getNamePropertyForSN(unit.get(), kSNSamplerScope_Layer, softID)->UTF8String(), "Quiet");
    EXPECT_EQ(settingsTitle(), "Layer Settings for Quiet ");
    // The title row's text is ignored as a name.
    const size_t sets = written.sets.size();
    page->outlineViewSetObjectValue(outline(), UXStr("X"), column, outline()->itemAtRow(0));
    EXPECT_EQ(written.sets.size(), sets);

    // A click on the selected layer's check mark bypasses it.
    auto* view = dynamic_cast<KMCustomOutlineView*>(outline());
    ASSERT_TRUE(view);
    driver.advance(0.01);
    // Row 1 is the renamed layer below the title row. An empty rectangle would mean that the row
    // has no mark to hit, and the click would go nowhere useful, so it is ruled out first.
    const UXRect mark = view->bypassHitRectForRow(1);
    ASSERT_FALSE(UXIsEmptyRect(mark)) << "the bypass marks are on";
    driver.click(window, windowPoint(view, UXMakePoint(UXMidX(mark), UXMidY(mark))));
    ASSERT_TRUE(written.last(kSNSamplerProperty_Enabled));
    // The property says enabled while the mark bypasses, so the values run opposite to the title:
    // 0 goes with "(Bypassed)" and the second click on the same mark writes 1 again.
    EXPECT_EQ(written.lastValue<uint32_t>(kSNSamplerProperty_Enabled), 0u);
    EXPECT_EQ(written.last(kSNSamplerProperty_Enabled)->scope, kSNSamplerScope_Layer);
    EXPECT_EQ(settingsTitle(), "Layer Settings for Quiet (Bypassed)");
    EXPECT_EQ(outline()->selectedRow(), 1);
    driver.click(window, windowPoint(view, UXMakePoint(UXMidX(mark), UXMidY(mark))));
    EXPECT_EQ(written.lastValue<uint32_t>(kSNSamplerProperty_Enabled), 1u);
    EXPECT_EQ(settingsTitle(), "Layer Settings for Quiet ");
}

// The add button's effect depends on the selection: with a layer selected it makes another layer
// at once, with a zone selected it opens a panel and makes a zone in that zone's layer. The test
// goes through both and then through a cancelled panel.
TEST_F(GroupAndZonesPageTest, AddingALayerOrAZoneAndTheAddButtonByItem)
{
    NotificationCount removeState(KMSynthRemoveButtonStateUpdateNotification(), page);
    page->addButtonPressed(container->addItemButton());
    ASSERT_TRUE(written.last(kSNSamplerProperty_AddLayer));
    EXPECT_EQ(unitLayerCount(), 3u);
    EXPECT_EQ(rows().back(), "Layer 3");
    EXPECT_EQ(outline()->selectedRow(), outline()->numberOfRows() - 1);
    EXPECT_EQ(settingsTitle(), "Layer Settings for Layer 3 ");
    EXPECT_EQ(page->grid()->layerList().size(), 3u);
    EXPECT_GE(removeState.count, 1);

    // With a zone selected the add button asks for a sample and makes a zone of it in that layer.
    ScopedEnvironment home("TESSEL_USER_HOME", nullptr);
    TemporaryFolder folder;
    // Moves the user's sound folder below the temporary folder, so the sample copied by the page
    // can be looked for there and does not land in the real home folder.
    ScopedEnvironment userHome("TESSEL_USER_HOME", folder.path().c_str());
    select("Full");
    OpenPanelAnswers answers;
    answers.files = {fixture("tone-copyright.wav")};
    page->addButtonPressed(container->addItemButton());
    // The panel's answer arrives through the run loop, so the loop has to turn before the titles,
    // the writes and the rows are checked.
    driver.advance(0.01);
    ASSERT_EQ(answers.titles, (std::vector<std::string>{"Create a zone"}));
    EXPECT_EQ(answers.messages, (std::vector<std::string>{"Choose the sample to be used by the new zone"}));
    EXPECT_EQ(answers.types, (std::vector<std::string>{"caf", "wav", "aif", "aiff"}));
    EXPECT_EQ(answers.sheets, 1);
    ASSERT_TRUE(written.last(kSNSamplerProperty_AddSample));
    ASSERT_TRUE(written.last(kSNSamplerProperty_AddZone));
    EXPECT_EQ(written.last(kSNSamplerProperty_AddZone)->element, item<SNSynthLayerWrapper>("Hard")->objectID());
    // The title, three layers and four zones: Soft's two, Hard's Full and the new one, while Layer
    // 3 is still empty.
    EXPECT_EQ(rows().size(), 8u) << "the outline reloaded";
    EXPECT_EQ(outline()->selectedRow(), rowNamed("Full")) << "the new zone is not selected";
    // The sample lay outside the sound folder: it was copied into it.
    bool copied = false;
    // The search is recursive because the test only cares that the copy is somewhere under the
    // user folder, not in which subfolder.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path()))
        copied |= entry.path().filename() == "tone-copyright.wav";
    EXPECT_TRUE(copied);

    // Cancel adds nothing.
    answers.button = 0;
    const size_t before = written.sets.size();
    page->addButtonPressed(container->addItemButton());
    driver.advance(0.01);
    EXPECT_EQ(written.sets.size(), before);
}

TEST_F(GroupAndZonesPageTest, ChooseSamplesAddsTheSamplesDirectlyInAFolder)
{
    TemporaryFolder home;
    ScopedEnvironment userHome("TESSEL_USER_HOME", home.path().c_str());
    OpenPanelAnswers answers;
    answers.files = {fixture("folder")};
    UXMenuItem* chooseSamples = container->actionItemButton()->menu()->itemWithTitle("Choose Samples…");
    ASSERT_TRUE(chooseSamples);
    // Goes through the menu item's own target and action instead of calling the page, so the
    // footer menu's wiring is tested too.
    ASSERT_TRUE(chooseSamples->sendAction());
    driver.advance(0.01);
    ASSERT_EQ(answers.titles, (std::vector<std::string>{"Choose Samples"}));
    EXPECT_EQ(answers.messages,
              (std::vector<std::string>{"Choose the samples or directories of samples to be added to the layer \"Soft\""}));
    // The streamed text is evaluated only when the check fails, and then the list is not empty, so
    // front() is not called on an empty list.
    EXPECT_TRUE(answers.refusals.empty()) << answers.refusals.front();
    // a.WAV and b.caf, not c.txt nor sub/d.wav.
    auto* soft = item<SNSynthLayerWrapper>("Soft");
    ASSERT_EQ(soft->numZones(), 4u);
    // The record starts before SetUp, so a total of exactly four also shows that opening the page
    // and asking for files wrote nothing.
    EXPECT_EQ(written.sets.size(), 4u); // two samples, two zones
    std::vector<std::string> names;
    for (const auto& zone : soft->zoneList())
        names.push_back(zone->name()->UTF8String());
    // The new zones come after the existing ones and take their file's name without its extension.
    // "a" stems from a.WAV, so the extension is matched regardless of case.
    EXPECT_EQ(names, (std::vector<std::string>{"Low", "High", "a", "b"}));
    EXPECT_EQ(rows().size(), 8u);

    // From a selected zone the samples go to its layer; a text file named .wav is refused by
    // the unit and nothing changes.
    select("Full");
    answers.files = {fixture("../../audio/text-named.wav")};
    const size_t before = written.sets.size();
    page->addSamples(nullptr);
    driver.advance(0.01);
    EXPECT_EQ(answers.messages.back(), "Choose the samples or directories of samples to be added to the layer \"Hard\"");
    EXPECT_EQ(item<SNSynthLayerWrapper>("Hard")->numZones(), 1u);
    // The attempt may or may not show up in the record, so one extra write is tolerated. A second
    // one would mean that a zone was made for a sample the unit had refused.
    EXPECT_LE(written.sets.size(), before + 1) << "at most the refused sample";
    EXPECT_EQ(outline()->selectedRow(), rowNamed("Full"));
}

TEST_F(GroupAndZonesPageTest, SamplesWithoutALayerAreRefusedWithALogLine)
{
    // An instrument whose layer list cannot be read: no layer, so nothing to add to.
    unit->injectFailure(SNSimulatedCall::GetPropertyInfo, kSNSamplerProperty_Layers, failingWith(-10879));
    // Both the size query and the read are made to fail, so neither way of asking for the layers
    // gives the page a list when it refreshes.
    unit->injectFailure(SNSimulatedCall::GetProperty, kSNSamplerProperty_Layers, failingWith(-10879));
    page->refreshUI();
    driver.advance(0.01);
    EXPECT_EQ(rows(), (std::vector<std::string>{"LAYERS AND ZONES"}));
    EXPECT_FALSE(page->removeButtonEnabled());
    OpenPanelAnswers answers;
    page->addSamples(nullptr);
    // No title recorded means that no panel was opened: the missing layer is noticed before the
    // user is asked for files.
    EXPECT_TRUE(answers.titles.empty());
    EXPECT_TRUE(log.contains("Layer is null!"));
    page->addButtonPressed(nullptr);
    EXPECT_FALSE(written.last(kSNSamplerProperty_AddLayer)) << "the add button needs a selected layer";
}

// A layer keeps at least one zone and the instrument at least one layer, so the remove button
// depends on what would be left. The test removes down to both limits, with a refused removal in
// between.
TEST_F(GroupAndZonesPageTest, RemovingLayersAndZonesAndTheRemoveButton)
{
    // Hard's only zone cannot be removed; Low can.
    select("Full");
    EXPECT_FALSE(container->removeItemButton()->isEnabled());
    select("Low");
    EXPECT_TRUE(container->removeItemButton()->isEnabled());
    // The zone the grid and the inspector show is removed (the sanitizer build checks that
    // nothing reads it freed).
    UXWeak<SNSynthZoneWrapper> low(item<SNSynthZoneWrapper>("Low"));
    const uint32_t lowID = low.lock()->objectID();
    const uint32_t softID = item<SNSynthLayerWrapper>("Soft")->objectID();
    page->removeButtonPressed(container->removeItemButton());
    driver.advance(0.01);
    ASSERT_TRUE(written.last(kSNSamplerProperty_RemoveItem));
    // A removal is addressed to the owner: for a zone the scope is the layer's, the element is the
    // layer's ID and the value written is the zone's ID. For a layer, further down, it is the part
    // scope with the layer's ID as the value.
    EXPECT_EQ(written.last(kSNSamplerProperty_RemoveItem)->scope, kSNSamplerScope_Layer);
    EXPECT_EQ(written.last(kSNSamplerProperty_RemoveItem)->element, softID);
    EXPECT_EQ(written.lastValue<uint32_t>(kSNSamplerProperty_RemoveItem), lowID);
    EXPECT_EQ(rows(), (std::vector<std::string>{"LAYERS AND ZONES", "Soft", "  High", "Hard", "  Full"}));
    EXPECT_EQ(outline()->selectedRow(), 1);
    EXPECT_TRUE(low.expired()) << "nothing holds the removed zone any more";
    EXPECT_FALSE(page->grid()->editingZones());
    // Soft's last zone cannot go now.
    select("High");
    EXPECT_FALSE(page->removeButtonEnabled());

    // A refused removal changes nothing.
    select("Hard");
    // The failure stays in force until clearFailures(), which therefore has to come before the
    // removal that is meant to succeed.
    unit->injectFailure(SNSimulatedCall::SetProperty, kSNSamplerProperty_RemoveItem, failingWith(-10867));
    page->removeButtonPressed(nullptr);
    driver.advance(0.01);
    EXPECT_EQ(rows().size(), 5u);
    EXPECT_EQ(outline()->selectedRow(), rowNamed("Hard"));
    unit->clearFailures();

    // A layer goes at the part scope; the first layer is selected and, as the only one, stays.
    const uint32_t hardID = item<SNSynthLayerWrapper>("Hard")->objectID();
    page->removeButtonPressed(nullptr);
    driver.advance(0.01);
    EXPECT_EQ(written.last(kSNSamplerProperty_RemoveItem)->scope, kSNSamplerScope_Part);
    EXPECT_EQ(written.lastValue<uint32_t>(kSNSamplerProperty_RemoveItem), hardID);
    EXPECT_EQ(rows(), (std::vector<std::string>{"LAYERS AND ZONES", "Soft", "  High"}));
    EXPECT_EQ(outline()->selectedRow(), 1);
    EXPECT_EQ(page->grid()->layerList().size(), 1u);
    EXPECT_FALSE(container->removeItemButton()->isEnabled());
}

TEST_F(GroupAndZonesPageTest, TheSettingsBoxFollowsTheSampleDetails)
{
    select("Low");
    KMSynthZoneSubController* zone = page->zoneInspector();
    UXButton* disclosure = zone->disclosure();
    ASSERT_TRUE(disclosure);
    EXPECT_EQ(disclosure->state(), UXOnState);
    const double height = zone->editorView()->frame().size.height;
    const double scroll = page->gridScrollView()->frame().size.height;
    const double top = UXMaxY(page->settingsBox()->frame());
    // The click point is converted to window coordinates anew for each click, so it follows the
    // button if the resizing has moved it.
    driver.click(window, windowPoint(disclosure, UXMakePoint(6, 6)));
    EXPECT_EQ(disclosure->state(), UXOffState);
    // Closing the details takes 19 points off the inspector. The box shrinks by the same 19, the
    // grid gains them, and the second click has to restore both heights exactly.
    EXPECT_DOUBLE_EQ(zone->editorView()->frame().size.height, height - 19);
    EXPECT_DOUBLE_EQ(page->settingsBox()->frame().size.height, height - 19);
    EXPECT_DOUBLE_EQ(UXMaxY(page->settingsBox()->frame()), top);
    EXPECT_DOUBLE_EQ(page->gridScrollView()->frame().size.height, scroll + 19);
    driver.click(window, windowPoint(disclosure, UXMakePoint(6, 6)));
    EXPECT_DOUBLE_EQ(page->settingsBox()->frame().size.height, height);
    EXPECT_DOUBLE_EQ(page->gridScrollView()->frame().size.height, scroll);

    // A missing view is reported and changes nothing.
    UXScopedAssertionHandler assertions;
    page->editorViewSizeChanged(nullptr);
    ASSERT_EQ(assertions.failures().size(), 1u);
    EXPECT_EQ(assertions.failures()[0].description, "view is nil");
    EXPECT_EQ(assertions.failures()[0].file, Page::kSourceFile);
    EXPECT_DOUBLE_EQ(page->settingsBox()->frame().size.height, height);
}

TEST_F(GroupAndZonesPageTest, OutputChangesAndSoundingNotesReachThePage)
{
    select("Low");
    KMSynthPopupButton* output = page->zoneInspector()->outputPopupButton();
    ASSERT_TRUE(output);
    const size_t items = output->numberOfItems();
    std::string error;
    ASSERT_TRUE(unit->runHook("outputBuses", nlohmann::json::parse(R"({"channels":[2,2,1]})"), &error)) << error;
    driver.advance(0.01);
    UXNotificationCenter::defaultCenter()->postNotificationName(KMSynthOutputConfigurationChangedNotification(),
                                                                arbitrator);
    // The hook sets up three output buses, and the menu gains two entries, so there was one bus
    // before. "Part Output" stays the first entry and is not one of the buses.
    EXPECT_EQ(output->numberOfItems(), items + 2) << "two more buses";
    EXPECT_EQ(output->itemAtIndex(0)->title()->UTF8String(), "Part Output");

    // A note played by the host shows on the keyboard once the panel tells of it.
    KMSynthKeyboardView* keys = page->keyboard();
    const UXRect c4 = keys->noteRectForNote(60, keys->bounds());
    // A point near the bottom of the key, where no black key covers the white one, so the pixel
    // shows C4's own colour.
    const UXPoint lowerC4 = windowPoint(keys, UXMakePoint(UXMinX(c4) + 3, UXMinY(c4) + 4));
    // 0x90 is a MIDI note-on for the first channel, here with note 60 and velocity 100. It goes
    // straight to the unit, past the page.
    ASSERT_EQ(SoundNodeMIDIEvent(unit.get(), 0x90, 60, 100, 0), kSNNoErr);
    driver.advance(0.1);
    const UITestDriver::RGBA before = driver.pixelAt(window, lowerC4);
    EXPECT_GT(before.r, 0.9) << "a white key until the panel tells of the note";
    UXNotificationCenter::defaultCenter()->postNotificationName(KMSynthNoteDownStateChangedNotification(), arbitrator);
    driver.advance(0.01);
    const UITestDriver::RGBA sounding = driver.pixelAt(window, lowerC4);
    // White and grey have equal red and blue, so a clear lead of blue over red can only come from
    // a coloured key and not from a merely darker one.
    EXPECT_GT(sounding.b, sounding.r + 0.3) << "C4 painted in the sounding blue";
}

TEST_F(GroupAndZonesPageTest, CleanupLeavesNoHandlerOfThePageRegistered)
{
    // Counts the registered keys containing ":7:", which is how this test recognises the component
    // panel's bindings among the arbitrator's other keys. Each comparison adds 0 or 1.
    auto componentKeys = [&] {
        size_t count = 0;
        for (const std::string& key : arbitrator->registeredKeys())
            count += key.find(":7:") != std::string::npos;
        return count;
    };
    // Without some bindings to begin with, the zero counts below would hold trivially.
    ASSERT_GT(componentKeys(), 0u) << "the component panel is bound";
    UXWeak<Page> weak(page.get());
    // Replacing the page (a fresh one, as the page button does) cleans the old one up.
    page = nullptr;
    openPage();
    EXPECT_TRUE(weak.expired());
    container->setPageController(nullptr);
    // The second page is still held by the fixture after the container let go of it, so cleanup()
    // is called directly and the keys are counted while the page is alive.
    page->cleanup();
    EXPECT_EQ(componentKeys(), 0u);
    // An event for a component shown before reaches no handler.
    UXRef<SNSynthLayerWrapper> soft = arbitrator->getLayerList()[0];
    float attack = 0.5f;
    const uint32_t envelope = SNSamplerElementID(kSNSamplerComponent_Envelope, soft->objectID(), 0);
    ASSERT_EQ(SoundNodeSetProperty(unit.get(), kSNSamplerProperty_EnvelopeAttack, kSNSamplerScope_Cell, envelope,
                                   &attack, sizeof attack),
              kSNNoErr);
    // Gives the loop time to deliver an event for the changed attack value. The page is still
    // alive but cleaned up, and no binding may come back through it.
    driver.advance(0.2);
    EXPECT_EQ(componentKeys(), 0u);
}

} // namespace
