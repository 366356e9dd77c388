// The connections page in the opened editor area on the reference sampler unit: the outline and
// its refusals, each edit of an existing connection as the property writes it makes, the named
// and numbered controllers, the range-dependent bipolar controls, adding with its commit and
// refusal, removing, renaming and the enabled check mark, and the unsaved-edits alert.

#include "tests/src/SNSynthUI/RoutePagesFixture.h"
#include "tests/support/NotificationCount.h"

#include "platform/base/UXDictionary.h"
#include "platform/base/UXNumber.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "src/SNSynthUI/SNSynthUIUtilities.h"
#include "src/SNSynthUI/controls/KMCustomOutlineView.h"

namespace {

// Row indexes in the tests refer to this list: 0 is the title, 1 and 3 are the layer groups, 2 and
// 4 the connections.
const std::vector<std::string> kDefaultRows{"INSTRUMENT CONNECTIONS", "Soft", "LFO 1 ▹ Filter Cutoff Freq", "Hard",
                                            "Key Velocity ▹ Amplifier Gain"};

// Reads straight from the unit, so a test sees what was really stored and not what a wrapper has
// cached. A failed read is reported as a test failure and the function still returns, with zero if
// nothing was filled in.
uint32_t cellProperty(SNUnit* unit, uint32_t id, uint32_t element)
{
    uint32_t value = 0, size = sizeof value;
    EXPECT_EQ(SoundNodeGetProperty(unit, id, kSNSamplerScope_Cell, element, &value, &size), kSNNoErr);
    return value;
}

} // namespace

// A mark is an index into the recorded calls. The helpers scan from it to the end, so a test takes
// a new mark before each edit to see that edit alone.
class ConnectionsPageTest : public RoutePagesTest {
protected:
    void openPage() { open(KMSynthEditorViewController::kConnectionsPage); }
    KMSynthConnectionsPageController* p() const { return connections(); }
    SNSynthConnectionWrapper* shown() const { return p()->selectedConnection(); }
    // The IDs of the property sets since the mark that address the shown connection.
    std::vector<uint32_t> writesTo(size_t since, uint32_t element) const
    {
        // Property sets are not filtered by address. One that goes to another scope or element
        // fails the expectations and is still listed, so an empty result means that nothing at all
        // was set. The IDs keep the order of the calls.
        std::vector<uint32_t> out;
        for (size_t i = since; i < calls.records.size(); ++i) {
            const SNCallRecord& r = calls.records[i];
            if (std::string_view(r.call) == "SoundNodeSetProperty") {
                EXPECT_EQ(r.scope, kSNSamplerScope_Cell);
                EXPECT_EQ(r.element, element);
                out.push_back(r.id);
            }
        }
        return out;
    }
    // Looks for a read of the curve on any element. A changed transform or inversion alters the
    // curve, and the graph can only follow if it is fetched again.
    bool readsCurveSince(size_t since) const
    {
        for (size_t i = since; i < calls.records.size(); ++i)
            if (std::string_view(calls.records[i].call) == "SoundNodeGetProperty" &&
                calls.records[i].id == kSNSamplerProperty_ConnectionCurve)
                return true;
        return false;
    }
};

TEST_F(ConnectionsPageTest, TheOutlineGroupsByLayerSelectsTheFirstConnectionAndKeepsOneGroupOpen)
{
    openPage();
    EXPECT_EQ(rows(), kDefaultRows);
    EXPECT_EQ(selectedRowText(), "LFO 1 ▹ Filter Cutoff Freq");
    EXPECT_FALSE(page->controllerViewOutlet()->isHidden());
    EXPECT_TRUE(page->infoTextViewOutlet()->isHidden());
    EXPECT_EQ(page->controllerViewOutlet()->getTitle()->UTF8String(), "INSTRUMENT CONNECTION SETTINGS");
    UXOutlineView* o = outline();
    // Title and group rows cannot be selected; connection rows can.
    EXPECT_FALSE(p()->outlineViewShouldSelectItem(o, o->itemAtRow(0)));
    EXPECT_FALSE(p()->outlineViewShouldSelectItem(o, o->itemAtRow(1)));
    EXPECT_TRUE(p()->outlineViewShouldSelectItem(o, o->itemAtRow(4)));
    // One of two open groups may close; the last open one may not.
    EXPECT_TRUE(p()->outlineViewShouldCollapseItem(o, o->itemAtRow(3)));
    // The group is really closed here, because the answer depends on how many groups are open at
    // the time. Row 1 is then the last open one.
    o->collapseItem(o->itemAtRow(3));
    EXPECT_FALSE(p()->outlineViewShouldCollapseItem(o, o->itemAtRow(1)));
    // The layer pop-up shows only the connection's layer.
    EXPECT_EQ(page->layerPopupOutlet()->itemTitles(), std::vector<std::string>{"Soft"});
}

TEST_F(ConnectionsPageTest, ConnectionsDrivenByAPerformanceParameterAreLeftOut)
{
    loadInstrument("routes.kvb");
    openPage();
    const std::vector<std::string> expected{"INSTRUMENT CONNECTIONS", "Five", "LFO 5 ▹ Envelope4 Attack Time", "Two",
                                            "Ctrl #1 ▹ Envelope Sustain Level", "One", "Bare"};
    EXPECT_EQ(rows(), expected);
    // Only connections count as items. The seven rows are the title, four layer groups and two
    // connections, and the groups One and Bare stay although they have nothing to list.
    EXPECT_EQ(page->numItems(), 2);
}

// The edits build on each other and use the same wrapper throughout. Each one is checked by the
// exact list of property IDs it sends, so an extra write or a changed order fails as well.
TEST_F(ConnectionsPageTest, EachEditOfAnExistingConnectionWritesOnlyItsFields)
{
    openPage();
    SNSynthConnectionWrapper* c = shown();
    ASSERT_NE(c, nullptr);
    const uint32_t id = c->objectID();
    const uint32_t lfo2 = SNSamplerElementID(kSNSamplerComponent_LFO, 0, 1);

    size_t m = mark();
    chooseTag(p()->sourcePopupOutlet(), int(lfo2));
    // A new source is written first, followed by the range pair 4306 and 4307 and the two
    // inversion flags 4304 and 4305, because choosing a source resets them. The name property 4120
    // must not appear.
    EXPECT_EQ(writesTo(m, id), (std::vector<uint32_t>{4300, 4306, 4307, 4304, 4305}));
    EXPECT_EQ(cellProperty(unit.get(), 4300, id), lfo2);
    // Scale back at the destination's defaults, the name made again without a write.
    EXPECT_FLOAT_EQ(c->minValue(), c->defaultMin());
    EXPECT_FLOAT_EQ(c->maxValue(), c->defaultMax());
    EXPECT_EQ(selectedRowText(), "LFO 2 ▹ Filter Cutoff Freq");
    EXPECT_EQ(page->nameFieldOutlet()->stringValue()->UTF8String(), "LFO 2 ▹ Filter Cutoff Freq");

    const uint32_t resonance = SNSamplerElementID(kSNSamplerComponent_Filter, 0, 0, 0x16);
    m = mark();
    chooseTag(page->destinationPopupOutlet(), int(resonance));
    EXPECT_EQ(writesTo(m, id), (std::vector<uint32_t>{4301, 4306, 4307, 4304, 4305}));
    EXPECT_EQ(cellProperty(unit.get(), 4301, id), resonance);

    m = mark();
    chooseTag(p()->viaPopupOutlet(), 301);
    // Choosing the via source writes that one property and, unlike a new source or destination,
    // leaves the range and the inversions alone.
    EXPECT_EQ(writesTo(m, id), std::vector<uint32_t>{4302});
    EXPECT_TRUE(p()->viaInvertedButtonOutlet()->isEnabled());

    m = mark();
    // Selecting an item from code does not run the action, so transformChanged is called by hand.
    p()->transformPopupOutlet()->selectItemWithTag(3);
    p()->transformChanged(p()->transformPopupOutlet());
    EXPECT_EQ(writesTo(m, id), std::vector<uint32_t>{4303});
    EXPECT_TRUE(readsCurveSince(m));
    EXPECT_EQ(cellProperty(unit.get(), 4303, id), 3u);

    m = mark();
    toggle(p()->connectionInvertedButtonOutlet());
    EXPECT_EQ(writesTo(m, id), std::vector<uint32_t>{4304});
    EXPECT_TRUE(readsCurveSince(m));
    EXPECT_TRUE(page->graphOutlet()->inverted());

    m = mark();
    toggle(p()->viaInvertedButtonOutlet());
    EXPECT_EQ(writesTo(m, id), std::vector<uint32_t>{4305});
    EXPECT_EQ(cellProperty(unit.get(), 4305, id), 1u);

    m = mark();
    enter(page->minValueFieldOutlet(), "-7");
    enter(page->maxValueFieldOutlet(), "9");
    toggle(page->connectionBiPolarButtonOutlet());
    // Every step writes both ends of the range, which makes three pairs. The final values fit a
    // box that is on during typing: -7 mirrors to 7, then 9 mirrors to -9, and switching the box
    // off keeps -9 and 9.
    EXPECT_EQ(writesTo(m, id), (std::vector<uint32_t>{4306, 4307, 4306, 4307, 4306, 4307}));
    EXPECT_FLOAT_EQ(c->minValue(), -9);
    EXPECT_FLOAT_EQ(c->maxValue(), 9);
    // Nothing of this edit went to the name.
    EXPECT_EQ(log.contains("error"), false);
}

TEST_F(ConnectionsPageTest, AGraphDragShowsTheValuesAndWritesOnceAtItsEnd)
{
    openPage();
    SNSynthConnectionWrapper* c = shown();
    const uint32_t id = c->objectID();
    KMSynthGraphView* g = page->graphOutlet();
    // Without this the other handle would mirror the drag. The test wants to move the maximum
    // alone.
    g->setBiPolar(false);
    // Converting to a null view gives window coordinates, which the simulated mouse events need.
    const UXPoint handle = g->convertPointToView(g->point2(), nullptr);
    const size_t m = mark();
    driver.mouseDown(window.get(), handle);
    driver.dragTo(window.get(), UXMakePoint(handle.x, handle.y + 20));
    driver.advance(0.01);
    // While the button is down only the field and the graph change. Writing on each movement would
    // flood the unit with sets, so the pair goes out once, after the mouse is released.
    EXPECT_TRUE(writesTo(m, id).empty());
    EXPECT_FLOAT_EQ(page->maxValueFieldOutlet()->floatValue(), g->maxValue());
    EXPECT_GT(g->maxValue(), 1200);
    driver.mouseUp(window.get(), UXMakePoint(handle.x, handle.y + 20));
    driver.advance(0.01);
    EXPECT_EQ(writesTo(m, id), (std::vector<uint32_t>{4306, 4307}));
    EXPECT_FLOAT_EQ(c->maxValue(), g->maxValue());
}

TEST_F(ConnectionsPageTest, NamedAndNumberedControllersAreOfferedAndFoundAgain)
{
    openPage();
    UXMenu* menu = p()->sourcePopupOutlet()->menu();
    EXPECT_EQ(menu->itemWithTag(66)->title()->UTF8String(), "Sustenuto (Ctrl #66)");
    EXPECT_EQ(menu->itemWithTag(1)->title()->UTF8String(), "Mod Wheel (Ctrl #1)");
    UXMenu* ctrl = menu->itemWithTag(150)->submenu();
    ASSERT_NE(ctrl, nullptr);
    // Of the numbers 1 to 127, 19 are left out of the numbered submenu, which leaves 108.
    // Controller 64 is one of the numbers missing here, as is 33.
    EXPECT_EQ(ctrl->numberOfItems(), 127u - 19u);
    EXPECT_EQ(ctrl->itemWithTag(33), nullptr);
    EXPECT_EQ(ctrl->itemWithTag(64), nullptr);
    UXMenu* rpn = menu->itemWithTag(240)->submenu();
    // The tags run on from the parent's 240, so RPN n has tag 241 + n and RPN 5 has 246.
    EXPECT_EQ(menuTree(rpn), "RPN 0 [241]\nRPN 1 [242]\nRPN 2 [243]\nRPN 3 [244]\nRPN 4 [245]\nRPN 5 [246]\n");

    const uint32_t id = shown()->objectID();
    const size_t m = mark();
    choose(p()->sourcePopupOutlet(), ctrl->itemWithTag(12));
    EXPECT_EQ(writesTo(m, id), (std::vector<uint32_t>{4300, 4306, 4307, 4304, 4305}));
    // A controller's tag is the source ID itself, so the entry tagged 12 stores 12. It triggers
    // the same five writes as a component source.
    EXPECT_EQ(cellProperty(unit.get(), 4300, id), 12u);
    // Shown again from the unit: the submenu entry is the chosen item, the pop-up enabled, and
    // the submenus were filled once.
    page->refreshUI();
    EXPECT_EQ(p()->sourcePopupOutlet()->selectedItem(), p()->sourcePopupOutlet()->menu()->itemWithTag(150)->submenu()->itemWithTag(12));
    EXPECT_EQ(p()->sourcePopupOutlet()->titleOfSelectedItem()->UTF8String(), "Ctrl 12");
    EXPECT_TRUE(p()->sourcePopupOutlet()->isEnabled());
    // The count is taken again after the refresh because filling the submenu a second time would
    // double it to 216.
    EXPECT_EQ(p()->sourcePopupOutlet()->menu()->itemWithTag(150)->submenu()->numberOfItems(), 127u - 19u);
}

TEST_F(ConnectionsPageTest, TheBipolarBoxAndCentreLabelFollowTheDestinationsRange)
{
    loadInstrument("routes.kvb");
    openPage();
    struct Case {
        // Rows 2 and 4 are the two connections of this instrument. Row 2 goes to an attack time
        // with a symmetric range, row 4 to a sustain level without one, so the box is disabled and
        // the centre label hidden there.
        int row;
        bool symmetric;
    } cases[] = {{2, true}, {4, false}};
    for (const Case& c : cases) {
        selectRow(c.row);
        SCOPED_TRACE(selectedRowText());
        EXPECT_EQ(page->connectionBiPolarButtonOutlet()->isEnabled(), c.symmetric);
        EXPECT_EQ(page->centerGraphValueFieldOutlet()->isHidden(), !c.symmetric);
    }
    // A destination whose component is not in the menus leaves the pop-up disabled.
    SNSynthConnectionWrapper* c = shown();
    // The destination is set on the wrapper, behind the page's back, so the display has to be
    // updated explicitly. Only the destination is unknown to the menus, and the source pop-up must
    // stay usable.
    c->setDestination(SNSamplerElementID(kSNSamplerComponent_Filter, 1, 5, 0x15));
    p()->updateDisplayedConnection(outline());
    EXPECT_FALSE(page->destinationPopupOutlet()->isEnabled());
    EXPECT_TRUE(p()->sourcePopupOutlet()->isEnabled());
}

// Until the commit the new connection exists only in the page. The mark is taken before the
// addition starts, so the check for no sets covers every choice made up to then.
TEST_F(ConnectionsPageTest, AddingBuildsTheConnectionInMemoryAndCommitsItWhole)
{
    openPage();
    NotificationCount adds(KMSynthAddButtonStateUpdateNotification(), page);
    NotificationCount removes(KMSynthRemoveButtonStateUpdateNotification(), page);
    size_t m = mark();
    page->addButtonPressed(nullptr);
    EXPECT_EQ(rows().back(), "New Connection");
    EXPECT_EQ(outline()->selectedRow(), int(rows().size()) - 1);
    EXPECT_EQ(page->layerPopupOutlet()->itemTitles(), (std::vector<std::string>{"Soft", "Hard"}));
    // While an addition is open the existing connections refuse selection, as moving away would
    // lose the unfinished one.
    EXPECT_FALSE(p()->outlineViewShouldSelectItem(outline(), outline()->itemAtRow(2)));
    EXPECT_FALSE(page->commitChangesButtonOutlet()->isEnabled());
    EXPECT_EQ(p()->sourcePopupOutlet()->titleOfSelectedItem()->UTF8String(), "None");
    EXPECT_EQ(page->destinationPopupOutlet()->titleOfSelectedItem()->UTF8String(), "-");

    // The second layer; its components become the choices.
    page->layerPopupOutlet()->selectItemAtIndex(1);
    page->layerChanged(page->layerPopupOutlet());
    chooseTag(p()->sourcePopupOutlet(), 301);
    // A source alone is not enough. The commit button needs a destination too.
    EXPECT_FALSE(page->commitChangesButtonOutlet()->isEnabled());
    const uint32_t cutoff = SNSamplerElementID(kSNSamplerComponent_Filter, 1, 0, 0x15);
    chooseTag(page->destinationPopupOutlet(), int(cutoff));
    EXPECT_TRUE(page->commitChangesButtonOutlet()->isEnabled());
    // The check mark while adding changes the cached flag only.
    UXRef<UXDictionary> info = UXDictionary::dictionaryWithEntries(
        {{UXStr(kKMSynthOutlineBypassedItemKey), UXRef<UXObject>(p()->newConnection())},
         {UXStr(kKMSynthOutlineBypassedValueKey), UXNumber::numberWithBool(true)}});
    UXNotificationCenter::defaultCenter()->postNotificationName(kKMSynthOutlineItemBypassedNotification(), outline(),
                                                                info.get());
    EXPECT_TRUE(setsSince(m).empty());

    // The counts are read just before the commit, since starting the addition may already have
    // posted updates. The commit itself must post exactly one of each.
    const int addsBefore = adds.count, removesBefore = removes.count;
    page->commitChangesPressed(nullptr);
    EXPECT_FALSE(page->isAddingNewItem());
    EXPECT_EQ(adds.count, addsBefore + 1);
    EXPECT_EQ(removes.count, removesBefore + 1);
    const std::vector<std::string> sets = setsSince(m);
    // The first set adds the connection as a whole. The second is needed because the check mark
    // was changed during the addition, and the flag can only be written once the connection has an
    // ID in the unit.
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[0].substr(0, 5), "4271@");
    UXRef<SNSynthConnectionWrapper> added = arbitrator()->connectionWithObjectID(shown()->objectID(), 1);
    EXPECT_EQ(added->sourceID(), 301u);
    EXPECT_EQ(added->destination(), cutoff);
    EXPECT_EQ(added->transform(), 1u);
    // The recorded text has the form property@scope:element, here the enabled flag in the cell
    // scope for the new connection's ID.
    EXPECT_EQ(sets[1], "4121@7:" + std::to_string(shown()->objectID()));
    // The notification says bypassed, the property says enabled, so a bypass of true is stored as
    // 0.
    EXPECT_EQ(cellProperty(unit.get(), 4121, shown()->objectID()), 0u);
    // The default name is shown, not written; the row sits in its layer's group.
    EXPECT_EQ(page->nameFieldOutlet()->stringValue()->UTF8String(), "Key Velocity ▹ Filter Cutoff Freq");
    EXPECT_EQ(rows(), (std::vector<std::string>{"INSTRUMENT CONNECTIONS", "Soft", "LFO 1 ▹ Filter Cutoff Freq", "Hard",
                                                "Key Velocity ▹ Amplifier Gain", "Key Velocity ▹ Filter Cutoff Freq"}));
    EXPECT_EQ(page->numItems(), 3);
}

TEST_F(ConnectionsPageTest, ARefreshDuringAnAdditionEndsItAndCommitThenAddsNothing)
{
    openPage();
    page->addButtonPressed(nullptr);
    chooseTag(p()->sourcePopupOutlet(), 301);
    // Source and destination are both chosen, so the addition is complete enough to commit. That
    // the later press adds nothing is therefore due to the refresh and not to a missing choice.
    chooseTag(page->destinationPopupOutlet(), int(SNSamplerElementID(kSNSamplerComponent_Filter, 0, 0, 0x15)));
    // The instrument was reloaded meanwhile (the panel refreshes the page).
    page->refreshUI();
    EXPECT_FALSE(page->isAddingNewItem());
    EXPECT_TRUE(page->commitChangesButtonOutlet()->isHidden());
    EXPECT_TRUE(page->cancelChangesButtonOutlet()->isHidden());
    EXPECT_EQ(rows(), kDefaultRows);
    // A commit that still arrives (a stale press) adds no second copy of the shown connection.
    const size_t m = mark();
    // The handler is called directly although the button is hidden, so it has to check for itself
    // that an addition is still running.
    page->commitChangesPressed(nullptr);
    EXPECT_TRUE(setsSince(m).empty());
    EXPECT_EQ(rows(), kDefaultRows);
}

TEST_F(ConnectionsPageTest, ALayerChangeWhileAddingClearsChoicesTheNewLayerLacks)
{
    openPage();
    page->addButtonPressed(nullptr);
    const uint32_t lfo2 = SNSamplerElementID(kSNSamplerComponent_LFO, 0, 1);
    chooseTag(p()->sourcePopupOutlet(), int(lfo2));
    chooseTag(page->destinationPopupOutlet(), int(SNSamplerElementID(kSNSamplerComponent_Filter, 0, 0, 0x15)));
    // Tag 1 is a controller and belongs to no layer, so this choice must survive the change of
    // layer.
    chooseTag(p()->viaPopupOutlet(), 1);
    ASSERT_TRUE(page->commitChangesButtonOutlet()->isEnabled());
    page->layerPopupOutlet()->selectItemAtIndex(1);
    page->layerChanged(page->layerPopupOutlet());
    SNSynthConnectionWrapper* c = p()->newConnection();
    EXPECT_EQ(c->sourceID(), 0u);
    // The destination is cleared although the second layer also has a filter, because the ID names
    // the component of the first layer. Keeping it would connect across layers.
    EXPECT_EQ(c->destination(), 0u);
    EXPECT_EQ(c->controlSourceID(), 1u);
    EXPECT_EQ(p()->sourcePopupOutlet()->titleOfSelectedItem()->UTF8String(), "None");
    EXPECT_FALSE(page->commitChangesButtonOutlet()->isEnabled());
    page->cancelChangesPressed(nullptr);
    EXPECT_EQ(rows(), kDefaultRows);
    EXPECT_EQ(selectedRowText(), "LFO 1 ▹ Filter Cutoff Freq");
}

TEST_F(ConnectionsPageTest, RefusedAddsAndRemovesAreLoggedAndChangeNothing)
{
    openPage();
    // The unit is made to refuse the add property, so the commit reaches it and comes back with an
    // error.
    unit->injectFailure(SNSimulatedCall::SetProperty, kSNSamplerProperty_AddConnection, failingWith(-10878));
    page->addButtonPressed(nullptr);
    chooseTag(p()->sourcePopupOutlet(), 301);
    chooseTag(page->destinationPopupOutlet(), int(SNSamplerElementID(kSNSamplerComponent_Filter, 0, 0, 0x15)));
    page->commitChangesPressed(nullptr);
    EXPECT_TRUE(log.contains("There was an error adding the connection Connection New Connection source: 301"));
    // After a refusal the addition stays open with its buttons, so the choices are not lost and
    // the user can try again or cancel.
    EXPECT_TRUE(page->isAddingNewItem());
    EXPECT_FALSE(page->commitChangesButtonOutlet()->isHidden());
    page->cancelChangesPressed(nullptr);

    unit->injectFailure(SNSimulatedCall::SetProperty, kSNSamplerProperty_RemoveItem, failingWith(-10878));
    selectRow(4);
    page->removeButtonPressed(nullptr);
    EXPECT_TRUE(log.contains("There was an error removing the connection: Connection Key Velocity"));
    // The row must stay when the unit refuses the removal, otherwise the outline would no longer
    // match the unit.
    EXPECT_EQ(rows(), kDefaultRows);
    EXPECT_EQ(page->numItems(), 2);
}

TEST_F(ConnectionsPageTest, RemovingRenamingAndTheCheckMarkReachTheUnit)
{
    openPage();
    selectRow(4);
    const uint32_t hard = shown()->objectID();
    size_t m = mark();
    // Calls the outline's edit callback as a finished cell edit would, with the connection as the
    // item. The new name must reach the unit and the name field on the page.
    p()->outlineViewSetObjectValue(outline(), UXStr("Loudness").get(), nullptr, shown());
    EXPECT_EQ(setsSince(m), std::vector<std::string>{"4120@7:" + std::to_string(hard)});
    EXPECT_EQ(SNSynthUIUtilities::getNamePropertyForSN(unit.get(), kSNSamplerScope_Cell, hard)->UTF8String(), "Loudness");
    EXPECT_EQ(page->nameFieldOutlet()->stringValue()->UTF8String(), "Loudness");

    m = mark();
    UXRef<UXDictionary> info = UXDictionary::dictionaryWithEntries(
        {{UXStr(kKMSynthOutlineBypassedItemKey), UXRef<UXObject>(shown())},
         {UXStr(kKMSynthOutlineBypassedValueKey), UXNumber::numberWithBool(true)}});
    UXNotificationCenter::defaultCenter()->postNotificationName(kKMSynthOutlineItemBypassedNotification(), outline(),
                                                                info.get());
    // For an existing connection the check mark is written at once, unlike during an addition,
    // where it waits for the commit.
    EXPECT_EQ(setsSince(m), std::vector<std::string>{"4121@7:" + std::to_string(hard)});
    EXPECT_EQ(cellProperty(unit.get(), 4121, hard), 0u);

    m = mark();
    page->removeButtonPressed(nullptr);
    const std::vector<std::string> sets = setsSince(m);
    ASSERT_EQ(sets.size(), 1u);
    // The removal is addressed to the layer, scope 6 and element 1, and not to the connection's
    // own cell.
    EXPECT_EQ(sets[0], "4134@6:1");
    EXPECT_EQ(rows(), (std::vector<std::string>{"INSTRUMENT CONNECTIONS", "Soft", "LFO 1 ▹ Filter Cutoff Freq", "Hard"}));
    // The row asked for is held to the one connection left, whose group passes it on.
    EXPECT_EQ(selectedRowText(), "LFO 1 ▹ Filter Cutoff Freq");
    EXPECT_EQ(page->numItems(), 1);
}

TEST_F(ConnectionsPageTest, LeavingAPartlyCreatedConnectionAsksAndLeaveSendsNothing)
{
    openPage();
    UXRef<UXAlert> alert = p()->alertForUnsavedEdits();
    EXPECT_EQ(alert->messageText()->UTF8String(), "You have a partially created connection.");
    EXPECT_EQ(alert->informativeText()->UTF8String(),
              "Any changes will be lost. Would you like to continue editing your connection or discard changes and "
              "leave the connection editor?");
    EXPECT_EQ(alert->alertStyle(), UXAlertStyleWarning);
    // The order of the buttons matters: AlertAnswer below picks by index, 0 for Continue and 1 for
    // Leave.
    ASSERT_EQ(alert->buttons().size(), 2u);
    EXPECT_EQ(alert->buttons()[0]->title()->UTF8String(), "Continue");
    EXPECT_EQ(alert->buttons()[1]->title()->UTF8String(), "Leave");

    page->addButtonPressed(nullptr);
    chooseTag(p()->sourcePopupOutlet(), 301);
    const size_t m = mark();
    // Kept only to compare addresses. The page may be gone after leaving, so this pointer must not
    // be dereferenced then.
    KMSynthConnectionBaseController* adding = page;
    {
        // Each answer lives in its own block, so the first is out of the way before the second
        // alert is asked.
        AlertAnswer keep(0);
        panel->EditPerformanceParameters(nullptr);
        driver.advance(0.01);
        EXPECT_EQ(keep.asked, std::vector<std::string>{"You have a partially created connection."});
        EXPECT_EQ(container()->controller(), adding);
        EXPECT_TRUE(page->isAddingNewItem());
    }
    {
        AlertAnswer leave(1);
        panel->EditPerformanceParameters(nullptr);
        driver.advance(0.01);
        EXPECT_EQ(leave.asked.size(), 1u);
    }
    EXPECT_NE(container()->controller(), adding);
    EXPECT_TRUE(dynamic_cast<KMSynthPerformanceParameterPageController*>(container()->controller()));
    // Other sets are allowed while the pages change. Only the add property 4271 would mean that
    // the discarded connection was sent.
    for (const std::string& set : setsSince(m))
        EXPECT_NE(set.substr(0, 4), "4271");
    // The first layer still has just its original connection, checked in the unit's model and not
    // through the page.
    EXPECT_EQ(unit->model().layers.front().connections.size(), 1u);
}
