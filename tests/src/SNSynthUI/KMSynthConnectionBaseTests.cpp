// The connection base of the two route pages, through the pages in the opened editor area: the
// destination and source menus built from a layer's components, a unit without layers, the
// minimum, maximum and bipolar helpers, and the add, cancel and remove cycle with the rows it
// selects afterwards.

#include "tests/src/SNSynthUI/RoutePagesFixture.h"

#include <cmath>

namespace {

// The layer argument for the SNSamplerElementID calls below. Layer indexes count from zero, so
// this is the first layer.
constexpr uint32_t kSoftLayer = 0;

// The items strictly between the markers 140 and 141 of a source menu.
std::vector<std::string> sourceEntries(UXMenu* menu)
{
    // Either marker can open the span and either can close it, so their order is not checked. With
    // only one of them in the menu, the result runs on to the menu's last item.
    std::vector<std::string> out;
    bool inside = false;
    for (const UXRef<UXMenuItem>& item : menu->itemArray()) {
        if (item->tag() == 140 || item->tag() == 141) {
            if (inside)
                break;
            // The opening marker sets the flag and is skipped, so neither marker ends up in the
            // result.
            inside = true;
            continue;
        }
        // The enabled state is not part of the text. A test that cares about it has to ask the
        // item itself.
        if (inside)
            out.push_back(item->title()->UTF8String() + " [" + std::to_string(item->tag()) + "]");
    }
    return out;
}

// Builds the expected menu text in the layout that menuTree prints. Each field is shifted left by
// 20 bits and merged into the parent's ID, so Gain, field 0x01, adds 1048576 to the amplifier's
// ID. This works only for a parent whose field bits are still zero.
std::string entries(const char* header, const std::vector<std::pair<const char*, uint32_t>>& list, uint32_t parent,
                    int depth)
{
    std::string out;
    const std::string indent(size_t(depth) * 2, ' ');
    // A submenu passes a null header, because its title stands on the parent item and no disabled
    // line opens it.
    if (header)
        out += std::string(header) + " [0] (disabled)\n";
    for (const auto& [title, field] : list)
        out += indent + title + " [" + std::to_string(parent | (field << 20)) + "]\n";
    return out;
}

} // namespace

// The whole menu is compared as one string, so a change in order, indentation, separators, tags or
// enabled state fails the test. A component kind that occurs once is listed flat under a disabled
// header, while the two LFOs each get an item with a submenu.
TEST_F(RoutePagesTest, TheDestinationMenuOfALayerWithOneEnvelopeAndTwoLFOsHasHeadersEntriesAndSubmenus)
{
    open(KMSynthEditorViewController::kConnectionsPage);
    ASSERT_EQ(selectedRowText(), "LFO 1 ▹ Filter Cutoff Freq");
    const uint32_t amp = SNSamplerElementID(kSNSamplerComponent_Amplifier, kSoftLayer, 0);
    const uint32_t osc = SNSamplerElementID(kSNSamplerComponent_Oscillator, kSoftLayer, 0);
    const uint32_t env = SNSamplerElementID(kSNSamplerComponent_Envelope, kSoftLayer, 0);
    const uint32_t lfo1 = SNSamplerElementID(kSNSamplerComponent_LFO, kSoftLayer, 0);
    const uint32_t lfo2 = SNSamplerElementID(kSNSamplerComponent_LFO, kSoftLayer, 1);
    const uint32_t filter = SNSamplerElementID(kSNSamplerComponent_Filter, kSoftLayer, 0);
    // Both LFOs share these fields. Their entries differ only by the parent ID that entries()
    // merges in.
    const std::vector<std::pair<const char*, uint32_t>> lfoEntries{{"Delay", 0x29}, {"Rate", 0x2A}};
    std::string expected = "- [0]\n---\n";
    expected += entries("Amplifier", {{"Gain", 0x01}, {"Pan", 0x02}}, amp, 0) + "---\n";
    expected += entries("Oscillator", {{"Pitch", 0x0B}, {"Sample Start", 0x0C}, {"Sample Start Factor", 0x0D}}, osc, 0) +
                "---\n";
    expected += entries("Envelope",
                        {{"Delay Time", 0x1F}, {"Attack Time", 0x20}, {"Hold Time", 0x21}, {"Decay Time", 0x22},
                         {"Release Time", 0x23}, {"Sustain Level", 0x24}, {"Delay Factor", 0x3D},
                         {"Attack Factor", 0x3E}, {"Hold Factor", 0x3F}, {"Decay Factor", 0x40},
                         {"Release Factor", 0x41}},
                        env, 0) +
                "---\n";
    // The parent item carries the LFO's own ID with no field, which is what lets itemWithTag find
    // it further down. The separator follows the second LFO only, as the two form one block.
    expected += "LFO 1 [" + std::to_string(lfo1) + "]\n" + entries(nullptr, lfoEntries, lfo1, 1);
    expected += "LFO 2 [" + std::to_string(lfo2) + "]\n" + entries(nullptr, lfoEntries, lfo2, 1) + "---\n";
    expected += entries("Filter", {{"Cutoff Freq", 0x15}, {"Resonance", 0x16}}, filter, 0);
    EXPECT_EQ(menuTree(page->destinationPopupOutlet()->menu()), expected);
    // The submenus' titles are their items', and their entries choose through the pop-up.
    UXMenuItem* lfo2Item = page->destinationPopupOutlet()->menu()->itemWithTag(int(lfo2));
    ASSERT_TRUE(lfo2Item && lfo2Item->submenu());
    EXPECT_EQ(lfo2Item->submenu()->title()->UTF8String(), "LFO 2");
    EXPECT_EQ(lfo2Item->submenu()->itemAtIndex(1)->target(), page->destinationPopupOutlet());

    // Sources are whole components, so their tags have no field bits. The amplifier, oscillator
    // and filter are destinations only, and a lone envelope carries no number.
    const std::vector<std::string> sources{"Envelope [" + std::to_string(env) + "]", "LFO 1 [" + std::to_string(lfo1) + "]",
                                           "LFO 2 [" + std::to_string(lfo2) + "]"};
    EXPECT_EQ(sourceEntries(connections()->sourcePopupOutlet()->menu()), sources);
    EXPECT_EQ(sourceEntries(connections()->viaPopupOutlet()->menu()), sources);
}

TEST_F(RoutePagesTest, ALayerWithSeveralEnvelopesGetsNumberedSourcesAndSubmenusOfElevenEntries)
{
    loadInstrument("routes.kvb");
    open(KMSynthEditorViewController::kConnectionsPage);
    ASSERT_EQ(selectedRowText(), "LFO 5 ▹ Envelope4 Attack Time");
    const std::vector<std::string> sources = sourceEntries(connections()->sourcePopupOutlet()->menu());
    ASSERT_EQ(sources.size(), 10u);
    // The compared prefix includes the space after the digit, so a title such as Envelope 10 would
    // not pass for Envelope 1.
    EXPECT_EQ(sources[0].substr(0, 11), "Envelope 1 ");
    EXPECT_EQ(sources[9].substr(0, 6), "LFO 5 ");
    UXMenu* menu = page->destinationPopupOutlet()->menu();
    // Component indexes count from zero while titles count from one, so index 3 is the item titled
    // Envelope 4.
    const uint32_t env4 = SNSamplerElementID(kSNSamplerComponent_Envelope, 0, 3);
    UXMenuItem* item = menu->itemWithTag(int(env4));
    ASSERT_TRUE(item && item->submenu());
    EXPECT_EQ(item->title()->UTF8String(), "Envelope 4");
    EXPECT_EQ(item->submenu()->numberOfItems(), 11u);
    // The connection's destination (envelope 4's attack) is found inside that submenu.
    EXPECT_EQ(page->destinationPopupOutlet()->selectedItem(), item->submenu()->itemAtIndex(1));
    EXPECT_TRUE(page->destinationPopupOutlet()->isEnabled());
}

TEST_F(RoutePagesTest, AUnitWithoutLayersOffersNoLayerAndNoDestinations)
{
    // The page is opened while the layers still exist. They are then removed through the
    // arbitrator, and refreshUI has to take the page from a filled state to an empty one.
    open(KMSynthEditorViewController::kConnectionsPage);
    for (const UXRef<SNSynthLayerWrapper>& layer : arbitrator()->getLayerList())
        ASSERT_TRUE(arbitrator()->removeLayer(layer.get()));
    page->refreshUI();
    EXPECT_EQ(rows(), std::vector<std::string>{"INSTRUMENT CONNECTIONS"});
    EXPECT_TRUE(page->controllerViewOutlet()->isHidden());
    EXPECT_FALSE(page->infoTextViewOutlet()->isHidden());
    // An addition is started although no layer exists, and the menus must then show a disabled
    // placeholder instead of being left bare.
    page->addButtonPressed(nullptr);
    EXPECT_EQ(page->layerPopupOutlet()->numberOfItems(), 0u);
    EXPECT_EQ(menuTree(page->destinationPopupOutlet()->menu()), "- [0]\n---\nNo destinations [0] (disabled)\n");
    EXPECT_EQ(sourceEntries(connections()->sourcePopupOutlet()->menu()),
              std::vector<std::string>{"No destinations [0]"});
    // sourceEntries does not report whether an item is enabled, so the placeholder is checked by
    // its index.
    EXPECT_FALSE(connections()->sourcePopupOutlet()->menu()->itemAtIndex(2)->isEnabled());
}

// ---- helpers

namespace {

// One row of the table: the state of the page before the call, the helper to call, the values
// passed in and the values both must have afterwards.
struct HelperCase {
    const char* what;
    float lo, hi;       // the limit fields
    bool bipolarOn;     // the box, enabled
    int helper;         // 0 minimum, 1 maximum, 2 bipolar
    double min, max;    // typed
    double wantMin, wantMax;
};

} // namespace

TEST_F(RoutePagesTest, TheHelpersClampToTheLimitsAndMirrorWhileBipolar)
{
    open(KMSynthEditorViewController::kPerformanceParametersPage);
    // While bipolar, the bound is the smaller magnitude of the two limits: with -1 and 4 it is 1,
    // so a typed -3 becomes -1 and the maximum mirrors to 1. In the rows for the bipolar helper
    // the minimum decides when it is negative or above the maximum. With 0.2 and 0.8 the maximum
    // decides, giving -0.8 and 0.8.
    const HelperCase cases[] = {
        {"min below the range, bipolar off", -1, 1, false, 0, -3, 0.7, -1, 0.7},
        {"min above the range", -1, 1, false, 0, 3, 0.7, 1, 0.7},
        {"min inside, bipolar on: max mirrors", -2, 2, true, 0, 0.5, 1.5, 0.5, -0.5},
        {"min below, bipolar on: clamped and mirrored", -2, 2, true, 0, -3, 0, -2, 2},
        {"bipolar bound is the smaller limit", -1, 4, true, 0, -3, 0, -1, 1},
        {"max above the range", 0, 10, false, 1, 2, 12, 2, 10},
        {"max inside, bipolar on: min mirrors", -2, 2, true, 1, 0, 1.5, -1.5, 1.5},
        {"bipolar: the maximum decides", -1, 1, true, 2, 0.2, 0.8, -0.8, 0.8},
        {"bipolar: the minimum decides", -1, 1, true, 2, -0.5, 0.8, -0.5, 0.5},
        {"bipolar: the minimum decides above zero", -1, 1, true, 2, 0.9, 0.3, 0.9, -0.9},
        {"bipolar: clamped to the bound", -1, 1, true, 2, -3, 0.5, -1, 1},
        {"bipolar off: nothing changes", -1, 1, false, 2, 0.2, 0.8, 0.2, 0.8},
    };
    for (const HelperCase& c : cases) {
        SCOPED_TRACE(c.what);
        page->minGraphValueFieldOutlet()->setFloatValue(c.lo);
        page->maxGraphValueFieldOutlet()->setFloatValue(c.hi);
        UXButton* box = page->connectionBiPolarButtonOutlet();
        // The box must be enabled as well as on, since a disabled one counts as off.
        box->setEnabled(true);
        box->setState(c.bipolarOn ? UXOnState : UXOffState);
        // -99 lies outside the limits of every row, so a field that a helper leaves alone can be
        // told from one it has written.
        page->minValueFieldOutlet()->setFloatValue(-99);
        page->maxValueFieldOutlet()->setFloatValue(-99);
        // The helpers change their arguments through the pointers, so each run works on copies of
        // the constant row.
        double min = c.min, max = c.max;
        if (c.helper == 0)
            page->minChangedHelper(&min, &max);
        else if (c.helper == 1)
            page->maxChangedHelper(&min, &max);
        else
            page->setBipolarHelper(&min, &max);
        EXPECT_FLOAT_EQ(float(min), float(c.wantMin));
        EXPECT_FLOAT_EQ(float(max), float(c.wantMax));
        // The fields the helper is responsible for show the results; the graph's handles follow.
        const bool minShown = c.helper != 1 || c.bipolarOn;
        // With the box off, a helper answers only for its own field. In the row with a typed
        // maximum of 12, only the maximum field is checked, for 10. With the box on, the mirrored
        // value must be shown too.
        const bool maxShown = c.helper != 0 || c.bipolarOn;
        if (c.helper != 2 || c.bipolarOn) {
            if (minShown) {
                EXPECT_FLOAT_EQ(page->minValueFieldOutlet()->floatValue(), float(c.wantMin));
            }
            if (maxShown) {
                EXPECT_FLOAT_EQ(page->maxValueFieldOutlet()->floatValue(), float(c.wantMax));
            }
            EXPECT_FLOAT_EQ(page->graphOutlet()->minValue(), float(c.wantMin));
            EXPECT_FLOAT_EQ(page->graphOutlet()->maxValue(), float(c.wantMax));
        } else {
            // The bipolar helper with the box off must return without touching the fields, so the
            // marker value is still there.
            EXPECT_FLOAT_EQ(page->minValueFieldOutlet()->floatValue(), -99);
        }
    }
    // A disabled box counts as off for the minimum helper.
    page->minGraphValueFieldOutlet()->setFloatValue(-2);
    page->maxGraphValueFieldOutlet()->setFloatValue(2);
    page->connectionBiPolarButtonOutlet()->setState(UXOnState);
    page->connectionBiPolarButtonOutlet()->setEnabled(false);
    double min = 0.5, max = 1.5;
    page->minChangedHelper(&min, &max);
    // With the box enabled these inputs would mirror the maximum to -0.5, as in the third row of
    // the table.
    EXPECT_DOUBLE_EQ(max, 1.5);
}

// ---- the edit cycle

TEST_F(RoutePagesTest, RemovingSelectsTheRowAboveTheFirstRowOrNothingWhenTheLastItemGoes)
{
    // Six mappings: rows 1 to 6 under the title row.
    for (uint32_t id = 1002; id <= 1005; ++id) {
        // The record holds a plain pointer to the name, so this reference must outlive the
        // property call.
        UXRef<UXString> name = UXStr("M" + std::to_string(id));
        SNSamplerParameterMapping record{id, 0, 0, 1, name.get()};
        ASSERT_EQ(SoundNodeSetProperty(unit.get(), kSNSamplerProperty_AddParameterMapping, 0, 0, &record, sizeof record),
                  kSNNoErr);
    }
    open(KMSynthEditorViewController::kPerformanceParametersPage);
    ASSERT_EQ(page->numItems(), 6);
    EXPECT_EQ(outline()->selectedRow(), 1);
    selectRow(5);
    const std::string fifth = selectedRowText();
    page->removeButtonPressed(nullptr);
    EXPECT_EQ(page->numItems(), 5);
    // Row 5 is gone and the selection moves up to row 4. For row 1 there is no mapping above, only
    // the title, so the selection stays at 1 and lands on the mapping that moved up.
    EXPECT_EQ(outline()->selectedRow(), 4);
    const std::vector<std::string> left = rows();
    EXPECT_EQ(std::count(left.begin(), left.end(), fifth), 0);
    selectRow(1);
    page->removeButtonPressed(nullptr);
    EXPECT_EQ(outline()->selectedRow(), 1);
    // The limit of ten rounds ends the loop even if a removal has no effect. Four mappings are
    // left here, so three rounds reach the single one.
    for (int i = 0; i < 10 && page->numItems() > 1; ++i) {
        SCOPED_TRACE(selectedRowText());
        page->removeButtonPressed(nullptr);
    }
    ASSERT_EQ(page->numItems(), 1);
    page->removeButtonPressed(nullptr);
    EXPECT_EQ(page->numItems(), 0);
    // An outline reports -1 for no selection, which it can only reach if empty selection is
    // allowed.
    EXPECT_EQ(outline()->selectedRow(), -1);
    EXPECT_TRUE(outline()->allowsEmptySelection());
    EXPECT_FALSE(page->infoTextViewOutlet()->isHidden());
    EXPECT_TRUE(page->controllerViewOutlet()->isHidden());
    EXPECT_EQ(arbitrator()->numParameterMappings(), 0u);
}

TEST_F(RoutePagesTest, AnAdditionHoldsUnsavedEditsUntilItIsCommittedOrCancelled)
{
    open(KMSynthEditorViewController::kPerformanceParametersPage);
    // The cancelled round runs first, so the committed round also shows that a cancel leaves the
    // page ready for another addition.
    for (bool commit : {false, true}) {
        SCOPED_TRACE(commit ? "commit" : "cancel");
        selectRow(2);
        ASSERT_FALSE(page->hasUnsavedEdits());
        EXPECT_TRUE(page->addButtonEnabled());
        page->addButtonPressed(nullptr);
        EXPECT_TRUE(page->hasUnsavedEdits());
        EXPECT_FALSE(page->addButtonEnabled());
        EXPECT_FALSE(page->removeButtonEnabled());
        EXPECT_FALSE(page->commitChangesButtonOutlet()->isHidden());
        EXPECT_FALSE(page->commitChangesButtonOutlet()->isEnabled());
        EXPECT_FALSE(page->cancelChangesButtonOutlet()->isHidden());
        EXPECT_FALSE(container()->addItemButton()->isEnabled());
        if (commit) {
            // On this page the entry with tag 0 counts as a choice, and picking it is enough to
            // enable the commit.
            chooseTag(page->destinationPopupOutlet(), 0);
            EXPECT_TRUE(page->commitChangesButtonOutlet()->isEnabled());
            page->commitChangesPressed(nullptr);
        } else {
            page->cancelChangesPressed(nullptr);
            // The row selected before the addition is selected again.
            EXPECT_EQ(outline()->selectedRow(), 2);
        }
        EXPECT_FALSE(page->hasUnsavedEdits());
        EXPECT_TRUE(page->commitChangesButtonOutlet()->isHidden());
        EXPECT_TRUE(page->cancelChangesButtonOutlet()->isHidden());
        EXPECT_TRUE(container()->addItemButton()->isEnabled());
        EXPECT_TRUE(container()->removeItemButton()->isEnabled());
    }
    // Two mappings existed before, so three means that the commit added one and the cancel none.
    EXPECT_EQ(arbitrator()->numParameterMappings(), 3u);
}
