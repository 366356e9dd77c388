// The performance-parameter page in the opened editor area: the flat outline, the new mapping's ID
// and commit (and the panel's knob that follows it), edits of a committed mapping sent whole,
// refusals reported with their file and line, the graph drag, cancel and remove, the range-
// dependent bipolar controls and the mending of a mapping's destination on a layer change.

#include "tests/src/SNSynthUI/RoutePagesFixture.h"

#include "src/SNSynthUI/SNEventWrapper.h"
#include "src/controls/KMKnobView.h"

#include <cstring>

namespace {

// Holds an owned copy of one mapping as it was sent. The name is copied into a std::string because
// the property record carries just a pointer to its string, and tests read these records long
// after the call has returned.
struct MappingRecord {
    uint32_t parameter = 0, destination = 0;
    float min = 0, max = 0;
    std::string name;
};

} // namespace

// Adds to the route-pages fixture a log of the mapping records the unit accepted. SetUp hooks the
// call observer, TearDown puts the earlier one back, and a test takes sentMark() before an action
// and reads mappingsSentSince() after it.
class PerformanceParameterPageTest : public RoutePagesTest {
protected:
    void openPage() { open(KMSynthEditorViewController::kPerformanceParametersPage); }
    KMSynthPerformanceParameterPageController* p() const { return parameters(); }
    // Asks the page again at every call, so the result follows the current selection. Don't keep
    // the pointer across an action that can change the selection, such as adding, cancelling or
    // removing.
    SNParameterMapping* shown() const { return p()->selectedMapping(); }

    // The 4107 records sent since the mark, decoded while the call was reported.
    std::vector<MappingRecord> mappingsSentSince(size_t since) const
    {
        // Returns copies, so a test can hold the result while later calls append to the log. The
        // log grows only, which keeps a mark taken earlier valid; a mark equal to the size gives
        // an empty list.
        std::vector<MappingRecord> out;
        for (size_t i = since; i < sent.size(); ++i)
            out.push_back(sent[i]);
        return out;
    }
    size_t sentMark() const { return sent.size(); }
    void SetUp() override
    {
        // The base set-up runs first, so the calls it makes are not in the log and the observer
        // starts with the test's own actions.
        RoutePagesTest::SetUp();
        // The call hands back the observer installed before, which is kept for forwarding and for
        // TearDown. The lambda captures this, so it must not stay installed after the fixture is
        // gone.
        previous = SNSetCallObserver([this](const SNCallRecord& r) {
            // Logs only accepted sends of the full record size. A refused send leaves no entry, so
            // tests of refusals look at recorder->failures or at the page instead of this log.
            if (std::string_view(r.call) == "SoundNodeSetProperty" && r.id == kSNSamplerProperty_AddParameterMapping &&
                r.dataSize == sizeof(SNSamplerParameterMapping) && r.status == kSNNoErr) {
                SNSamplerParameterMapping m;
                // The observer gets the record as untyped bytes, so they are copied into a local
                // record before its fields are read.
                std::memcpy(&m, r.data, sizeof m);
                // The name is converted here, while the call is still being reported. A null name
                // is logged as an empty string.
                sent.push_back({m.parameterID, m.destinationID, m.minimum, m.maximum,
                                m.name ? m.name->UTF8String() : ""});
            }
            if (previous)
                previous(r);
        });
    }
    void TearDown() override
    {
        // Unhooked before the base class tears down, so calls made during that tear-down no longer
        // reach a lambda that points into this object.
        SNSetCallObserver(previous);
        RoutePagesTest::TearDown();
    }
    std::string knobLabel(size_t index) const
    {
        // The index counts from 0, so knobLabel(2) reads the third knob. A knob without a label
        // gives an empty string.
        KMKnobView* knob = panel->performanceKnobs()[index].get();
        return knob->labelString() ? knob->labelString()->UTF8String() : "";
    }
    uint32_t knobParameter(size_t index) const
    {
        KMKnobView* knob = panel->performanceKnobs()[index].get();
        // The knob's binding is a key string, which is parsed back into an event to get its ID. A
        // knob with no key, or a key that gives no event, yields 0, and the tests read 0 as
        // "unbound".
        UXRef<SNEventWrapper> e = knob->controlKey() ? SNEventWrapper::SNEventWrapperWithKeyString(knob->controlKey()) : nullptr;
        return e ? e->eventID() : 0;
    }

    std::vector<MappingRecord> sent;
    SNCallObserver previous;
};

TEST_F(PerformanceParameterPageTest, TheOutlineListsTheMappingsUnderTheTitleAndAnEmptyUnitOnlyTheTitle)
{
    openPage();
    EXPECT_EQ(rows(), (std::vector<std::string>{"PERFORMANCE PARAMETERS", "Brightness", "Vibrato"}));
    EXPECT_EQ(selectedRowText(), "Brightness");
    EXPECT_EQ(page->controllerViewOutlet()->getTitle()->UTF8String(), "PERFORMANCE PARAMETER SETTINGS");
    // Row 0 is the title and can't be selected. Row 1 is refused too, being the mapping already
    // selected, while row 2 is accepted.
    EXPECT_FALSE(p()->outlineViewShouldSelectItem(outline(), outline()->itemAtRow(0)));
    EXPECT_FALSE(p()->outlineViewShouldSelectItem(outline(), outline()->itemAtRow(1)));
    EXPECT_TRUE(p()->outlineViewShouldSelectItem(outline(), outline()->itemAtRow(2)));
    // The mappings are removed through the arbitrator and not through the page, so the page lists
    // them until refreshUI() reads the unit again.
    for (uint32_t id : {1000u, 1001u})
        ASSERT_TRUE(arbitrator()->removeParameterMapping(id));
    page->refreshUI();
    EXPECT_EQ(rows(), std::vector<std::string>{"PERFORMANCE PARAMETERS"});
    // With no mapping left to edit, the settings view gives way to the info text.
    EXPECT_TRUE(page->controllerViewOutlet()->isHidden());
    EXPECT_FALSE(page->infoTextViewOutlet()->isHidden());
}

TEST_F(PerformanceParameterPageTest, ANewMappingTakesTheLowestFreeIDAndIsCommittedWhole)
{
    loadInstrument("routes.kvb");
    openPage();
    page->addButtonPressed(nullptr);
    // The instrument brings three mappings, yet the new ID is 1002: the ID is chosen by the first
    // gap from 1000 upwards.
    EXPECT_EQ(shown()->objectID(), 1002u);
    EXPECT_EQ(rows().back(), "Unnamed Mapping");
    // A new mapping has no destination yet, so it can't be committed. Until it is committed or
    // cancelled, the other rows refuse selection as well.
    EXPECT_FALSE(page->commitChangesButtonOutlet()->isEnabled());
    EXPECT_FALSE(p()->outlineViewShouldSelectItem(outline(), outline()->itemAtRow(1)));
    const size_t m = sentMark();
    const uint32_t gain = SNSamplerElementID(kSNSamplerComponent_Amplifier, 0, 0, 0x01);
    // The pop-up items carry the destination's element ID as their tag, which is why the unsigned
    // ID is cast to int to choose one.
    chooseTag(page->destinationPopupOutlet(), int(gain));
    EXPECT_TRUE(page->commitChangesButtonOutlet()->isEnabled());
    // Choosing a destination during an addition changes only the page's own mapping. The unit
    // hears of it at the commit, in contrast to a committed mapping, where the same choice sends
    // at once.
    EXPECT_TRUE(mappingsSentSince(m).empty());
    // The text is set without an enter, so the commit itself has to pick up what stands in the
    // field.
    page->nameFieldOutlet()->setStringValue("Drive");
    page->commitChangesPressed(nullptr);
    const std::vector<MappingRecord> records = mappingsSentSince(m);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].parameter, 1002u);
    EXPECT_EQ(records[0].destination, gain);
    // No range was typed, so the record must carry the default limits of the mapping with its
    // chosen destination.
    EXPECT_FLOAT_EQ(records[0].min, shown()->defaultMin());
    EXPECT_FLOAT_EQ(records[0].max, shown()->defaultMax());
    EXPECT_EQ(records[0].name, "Drive");
    EXPECT_EQ(page->numItems(), 4);
    EXPECT_FALSE(page->isAddingNewItem());
    // Gives the panel time to follow the unit before its knobs are read.
    driver.advance(0.2);
    // The panel's knobs follow the unit's list, which keeps the new mapping last.
    EXPECT_EQ(knobParameter(3), 1002u);
    EXPECT_EQ(knobLabel(3), "Drive");
}

TEST_F(PerformanceParameterPageTest, OnTheDefaultInstrumentTheCommittedMappingTakesTheThirdKnob)
{
    openPage();
    // The default instrument has two mappings, so the third knob starts unbound. This makes sure
    // that the binding checked below comes from the commit.
    ASSERT_EQ(knobParameter(2), 0u);
    page->addButtonPressed(nullptr);
    chooseTag(page->destinationPopupOutlet(), int(SNSamplerElementID(kSNSamplerComponent_Filter, 0, 0, 0x16)));
    page->nameFieldOutlet()->setStringValue("Edge");
    page->commitChangesPressed(nullptr);
    driver.advance(0.2);
    EXPECT_EQ(knobParameter(2), 1002u);
    EXPECT_EQ(knobLabel(2), "Edge");
}

TEST_F(PerformanceParameterPageTest, AMappingPastTheEighthIsRefusedByTheUnitAndDroppedSilently)
{
    // Six IDs, 1002 to 1007, join the two mappings already there and bring the unit to eight. They
    // go straight to the unit before the page opens, so the page finds them in its first listing.
    for (uint32_t id = 1002; id <= 1007; ++id) {
        UXRef<UXString> name = UXStr("M");
        SNSamplerParameterMapping record{id, 0, 0, 1, name.get()};
        ASSERT_EQ(SoundNodeSetProperty(unit.get(), kSNSamplerProperty_AddParameterMapping, 0, 0, &record, sizeof record),
                  kSNNoErr);
    }
    openPage();
    page->addButtonPressed(nullptr);
    EXPECT_EQ(shown()->objectID(), 1008u);
    // The ID 1008 is still given out and the commit button still works: the limit shows only when
    // the unit refuses the record.
    chooseTag(page->destinationPopupOutlet(), 0);
    ASSERT_TRUE(page->commitChangesButtonOutlet()->isEnabled());
    page->commitChangesPressed(nullptr);
    EXPECT_EQ(page->numItems(), 8);
    // Nine rows are the title and eight mappings, so the refused one has left the outline. The
    // page has also left its adding state, and no failure was recorded.
    EXPECT_EQ(rows().size(), 9u);
    EXPECT_FALSE(page->isAddingNewItem());
    EXPECT_TRUE(recorder->failures.empty());
}

TEST_F(PerformanceParameterPageTest, EveryEditOfACommittedMappingSendsItAgainAndARefusalIsReported)
{
    openPage();
    ASSERT_EQ(shown()->name()->UTF8String(), "Brightness");
    const uint32_t cutoff = shown()->mappedPropertyID();
    // Replaces bits 20 to 27 of the cutoff's ID with 0x16 and keeps the other bits, so the new
    // destination differs from the old one in that field alone.
    const uint32_t resonance = (cutoff & ~(0xFFu << 20)) | (0x16u << 20);
    // One edit as the user makes it, with the line and message its refusal must report. The list
    // is run twice: first with the unit accepting, then with it refusing.
    struct Edit {
        const char* what;
        std::function<void()> run;
        int line;
        const char* message;
    };
    // The order matters, because the edits build on one another and the checks after the loop look
    // at their sum. The line numbers are literal expectations and must change together with the
    // lines reported by the page's source.
    const std::vector<Edit> edits{
        {"name", [&] { enter(page->nameFieldOutlet(), "Bright"); }, 174, "Name change of parameter mapping failed"},
        {"destination", [&] { chooseTag(page->destinationPopupOutlet(), int(resonance)); }, 230,
         "Change of destination failed"},
        {"minimum", [&] { enter(page->minValueFieldOutlet(), "-4"); }, 261, "Change of min values failed"},
        {"maximum", [&] { enter(page->maxValueFieldOutlet(), "6"); }, 276, "Change of max values failed"},
        {"bipolar", [&] { toggle(page->connectionBiPolarButtonOutlet()); }, 291, "Change of bipolar values failed"},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.what);
        const size_t m = sentMark();
        e.run();
        const std::vector<MappingRecord> records = mappingsSentSince(m);
        // One edit makes one send, under the mapping's existing ID 1000, with the limits the page
        // now shows.
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].parameter, 1000u);
        EXPECT_EQ(records[0].min, shown()->minValue());
        EXPECT_EQ(records[0].max, shown()->maxValue());
    }
    // The last edit touched neither name nor destination, yet its record holds both earlier
    // changes, which shows that the whole mapping is sent. The range ends at -6 to 6: the typed
    // minimum of -4 has given way to the mirror of the maximum.
    EXPECT_EQ(sent.back().name, "Bright");
    EXPECT_EQ(sent.back().destination, resonance);
    EXPECT_FLOAT_EQ(sent.back().min, -6);
    EXPECT_FLOAT_EQ(sent.back().max, 6);

    // The injected failure stays in force for the five edits and for the layer change after them.
    unit->injectFailure(SNSimulatedCall::SetProperty, kSNSamplerProperty_AddParameterMapping,
                        failingWith(kSNErr_InvalidValue));
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.what);
        // Cleared before the edit, so the comparison below proves exactly one report, for example
        // ":174 Name change of parameter mapping failed" after the source file's name.
        recorder->failures.clear();
        e.run();
        EXPECT_EQ(recorder->failures, std::vector<std::string>{std::string(KMSynthPerformanceParameterPageController::kSourceFile) +
                                                               ":" + std::to_string(e.line) + " " + e.message});
    }
    // A layer change that finds the destination again reports its own line.
    recorder->failures.clear();
    page->layerPopupOutlet()->selectItemAtIndex(1);
    page->layerChanged(page->layerPopupOutlet());
    EXPECT_EQ(recorder->failures,
              std::vector<std::string>{std::string(KMSynthPerformanceParameterPageController::kSourceFile) +
                                       ":188 Change of layer failed"});
}

TEST_F(PerformanceParameterPageTest, AGraphDragShowsItsValuesAndSendsOnceAtTheEnd)
{
    openPage();
    KMSynthGraphView* g = page->graphOutlet();
    // The driver works in window coordinates, hence the conversion. The point is taken once,
    // before the drag, because the handle moves with the mouse.
    const UXPoint handle = g->convertPointToView(g->point2(), nullptr);
    const size_t m = sentMark();
    driver.mouseDown(window.get(), handle);
    for (int step = 1; step <= 3; ++step) {
        driver.dragTo(window.get(), UXMakePoint(handle.x, handle.y + 10 * step));
        driver.advance(0.01);
        // At every step the fields must already agree with the graph, although nothing has been
        // sent.
        EXPECT_FLOAT_EQ(page->maxValueFieldOutlet()->floatValue(), g->maxValue());
        EXPECT_FLOAT_EQ(page->minValueFieldOutlet()->floatValue(), g->minValue());
    }
    EXPECT_TRUE(mappingsSentSince(m).empty());
    // Released where the last step ended, 30 above the start, so the release adds no movement and
    // only triggers the send.
    driver.mouseUp(window.get(), UXMakePoint(handle.x, handle.y + 30));
    driver.advance(0.01);
    const std::vector<MappingRecord> records = mappingsSentSince(m);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_FLOAT_EQ(records[0].max, g->maxValue());
    EXPECT_GT(records[0].max, 2400);
    // Bipolar: the other handle mirrored.
    EXPECT_FLOAT_EQ(records[0].min, -records[0].max);
}

TEST_F(PerformanceParameterPageTest, CancelReselectsTheMappingAndRemoveUnbindsItsKnob)
{
    openPage();
    // The second mapping is selected first. Otherwise a cancel that merely fell back to the first
    // row would pass as well.
    selectRow(2);
    page->addButtonPressed(nullptr);
    page->cancelChangesPressed(nullptr);
    EXPECT_EQ(rows(), (std::vector<std::string>{"PERFORMANCE PARAMETERS", "Brightness", "Vibrato"}));
    EXPECT_EQ(selectedRowText(), "Vibrato");
    ASSERT_EQ(knobParameter(1), 1001u);
    const size_t m = mark();
    page->removeButtonPressed(nullptr);
    // Removal makes this one property call and doesn't send the remaining mapping again.
    EXPECT_EQ(setsSince(m), std::vector<std::string>{"4108@0:0"});
    driver.advance(0.2);
    EXPECT_EQ(knobParameter(1), 0u);
    EXPECT_EQ(selectedRowText(), "Brightness");
    // A refused removal keeps the row.
    unit->injectFailure(SNSimulatedCall::SetProperty, kSNSamplerProperty_RemoveParameterMapping,
                        failingWith(kSNErr_InvalidValue));
    page->removeButtonPressed(nullptr);
    EXPECT_EQ(rows(), (std::vector<std::string>{"PERFORMANCE PARAMETERS", "Brightness"}));
}

TEST_F(PerformanceParameterPageTest, ARenameReachesTheUnitWithTheNextEditAndACancelOutsideAnAdditionKeepsTheRow)
{
    openPage();
    const size_t m = sentMark();
    // Renames the row in the outline. The field and the row follow at once, but the unit is not
    // told until a later edit sends the mapping.
    p()->outlineViewSetObjectValue(outline(), UXStr("Shine").get(), nullptr, shown());
    EXPECT_EQ(page->nameFieldOutlet()->stringValue()->UTF8String(), "Shine");
    EXPECT_EQ(rows()[1], "Shine");
    EXPECT_TRUE(mappingsSentSince(m).empty());
    // The typed maximum sends the whole mapping, and the waiting name travels with it.
    enter(page->maxValueFieldOutlet(), "1000");
    ASSERT_EQ(mappingsSentSince(m).size(), 1u);
    EXPECT_EQ(sent.back().name, "Shine");
    // Cancel without an addition (a stale press) leaves the committed mappings listed.
    page->cancelChangesPressed(nullptr);
    EXPECT_EQ(rows(), (std::vector<std::string>{"PERFORMANCE PARAMETERS", "Shine", "Vibrato"}));
    EXPECT_EQ(page->numItems(), 2);
}

TEST_F(PerformanceParameterPageTest, ASymmetricRangeAllowsBipolarAndShowsTheCentreLabel)
{
    openPage();
    // Brightness: a filter cutoff, -12800..12800.
    EXPECT_TRUE(page->connectionBiPolarButtonOutlet()->isEnabled());
    EXPECT_FALSE(page->centerGraphValueFieldOutlet()->isHidden());
    EXPECT_EQ(page->minGraphValueFieldOutlet()->floatValue(), -12800);
    // A sustain level, 0..1.
    const uint32_t sustain = SNSamplerElementID(kSNSamplerComponent_Envelope, 0, 0, 0x24);
    chooseTag(page->destinationPopupOutlet(), int(sustain));
    // Zero is not the middle of 0..1, so a mirrored range makes no sense here: the bipolar button
    // is disabled and the centre label hidden.
    EXPECT_FALSE(page->connectionBiPolarButtonOutlet()->isEnabled());
    EXPECT_TRUE(page->centerGraphValueFieldOutlet()->isHidden());
    EXPECT_EQ(page->unitsFieldOutlet()->stringValue()->UTF8String(), "");
}

TEST_F(PerformanceParameterPageTest, ALayerChangeFindsANestedDestinationByItsPathOrTitleAndElseSendsNothing)
{
    loadInstrument("routes.kvb");
    openPage();
    ASSERT_EQ(selectedRowText(), "Wobble Rate");
    ASSERT_EQ(page->destinationPopupOutlet()->titleOfSelectedItem()->UTF8String(), "Rate");
    // layerIndex is the position in the layer pop-up, wanted the destination ID expected
    // afterwards, with 0 for none found, and sends tells whether the unit hears of the change.
    struct Case {
        int layerIndex; // Five (5 LFOs), One (1 LFO), Bare (no LFO)
        uint32_t wanted;
        bool sends;
    } cases[] = {
        {0, SNSamplerElementID(kSNSamplerComponent_LFO, 0, 1, 0x2A), true},
        {2, SNSamplerElementID(kSNSamplerComponent_LFO, 2, 0, 0x2A), true},
        {3, 0, false},
    };
    for (const Case& c : cases) {
        // Every case starts from the two-LFO layer's second LFO.
        page->refreshUI();
        // The refresh takes the mapping from the unit again and drops what the last case left on
        // the page, so this also proves that the reset at the loop's end worked.
        ASSERT_EQ(shown()->mappedPropertyID(), SNSamplerElementID(kSNSamplerComponent_LFO, 1, 1, 0x2A));
        SCOPED_TRACE(c.layerIndex);
        const size_t m = sentMark();
        page->layerPopupOutlet()->selectItemAtIndex(c.layerIndex);
        page->layerChanged(page->layerPopupOutlet());
        // The start is LFO index 1 of layer 1. Layer 0 has an LFO at that index too, so the path
        // matches; layer 2 has only index 0, found by the title "Rate"; layer 3 has no LFO, which
        // leaves 0.
        EXPECT_EQ(shown()->mappedPropertyID(), c.wanted);
        const std::vector<MappingRecord> records = mappingsSentSince(m);
        if (c.sends) {
            ASSERT_EQ(records.size(), 1u);
            EXPECT_EQ(records[0].destination, c.wanted);
            EXPECT_EQ(page->destinationPopupOutlet()->selectedItem()->tag(), int(c.wanted));
        } else {
            EXPECT_TRUE(records.empty());
            EXPECT_EQ(page->destinationPopupOutlet()->titleOfSelectedItem()->UTF8String(), "-");
            // The unit keeps the mapping as it was.
            EXPECT_EQ(unit->model().mapping(1000)->destination, SNSamplerElementID(kSNSamplerComponent_LFO, 1, 1, 0x2A));
        }
        // What was sent is what the unit holds.
        for (const MappingRecord& r : records)
            EXPECT_EQ(unit->model().mapping(1000)->destination, r.destination);
        // Put the unit back for the next case.
        UXRef<UXString> name = UXStr("Wobble Rate");
        // Sending the record under ID 1000 again overwrites the mapping in place, with its old
        // destination and a range of -3 to 3.
        SNSamplerParameterMapping record{1000, SNSamplerElementID(kSNSamplerComponent_LFO, 1, 1, 0x2A), -3, 3, name.get()};
        ASSERT_EQ(SoundNodeSetProperty(unit.get(), kSNSamplerProperty_AddParameterMapping, 0, 0, &record, sizeof record),
                  kSNNoErr);
    }
}
