// The layer and zone inspectors, loaded from their fixture layout
// (tests/data/bundles/SamplerInspectors/layouts/InspectorsFixture.json) with an owner holding them,
// their views in a window, against the sampler unit's default instrument through the arbitrator:
// what filling shows and (not) writes, what each edit writes and posts, the clamping of typed
// ranges, the output and key group pop-ups, the key group sheet, the sample details and choosing a
// sample through the panel sheet, and that a wrapper freed while shown is never read.

#include "platform/resources/UXBundle.h"
#include "platform/resources/UXLayoutLoader.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/ui/UXMenu.h"
#include "platform/ui/UXMenuItem.h"
#include "platform/ui/UXModalAnswerSource.h"
#include "platform/ui/UXOpenPanel.h"
#include "src/SNSynthUI/Contollers/KMSynthGroupSubController.h"
#include "src/SNSynthUI/Contollers/KMSynthInspectorClasses.h"
#include "src/SNSynthUI/Contollers/KMSynthZoneSubController.h"
#include "src/SNSynthUI/SNSynthLayerWrapper.h"
#include "src/SNSynthUI/SNSynthSampleWrapper.h"
#include "src/SNSynthUI/controls/KMSynthKeyboardView.h"
#include "src/SNSynthUI/controls/KMSynthGridEditingView.h"
#include "tests/src/SNSynthUI/OpenPanelAnswers.h"
#include "tests/src/SNSynthUI/SamplerArbitratorFixture.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/UITestDriver.h"
#include "tests/tools/SamplerInspectorsLayout.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sndfile.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Range = SNSamplerRangeValue;

constexpr uint32_t kSoft = 0; // the default instrument's first layer

// Joins the captured lines so that a failed ready() check prints what was logged while the fixture
// was being set up.
std::string logText(const LogCapture& log)
{
    std::string all;
    for (const std::string& line : log.lines())
        all += line + "\n";
    return all;
}

// A null string becomes "(null)" and a missing field "(no field)", so a comparison on an
// unconnected outlet fails with readable text instead of dereferencing null.
std::string text(const UXString* s) { return s ? s->UTF8String() : std::string("(null)"); }
std::string text(const UXRef<UXString>& s) { return text(s.get()); }
std::string text(UXTextField* field) { return field ? text(field->stringValue()) : std::string("(no field)"); }

// The constructor returns as soon as a piece is missing, which leaves the later members null or
// empty. A test therefore has to assert ready() before it touches anything else. The recorders at
// the end are members too, so they exist before the constructor body runs and can see what it
// does.
struct Inspectors {
    Inspectors()
    {
        owner = UX::make<SamplerInspectorsOwner>();
        objects = SamplerInspectorsLayout::load("org.tessel.test.samplerinspectors", owner.get());
        // The owner's two controllers are read after the layout has been loaded, because loading
        // is what fills them in.
        group = owner->group;
        zone = owner->zone;
        if (!group || !zone || !group->editorView() || !zone->editorView())
            return;
        window = driver.makeWindow(UXMakeRect(0, 0, 640, 420));
        window->contentView()->addSubview(group->editorView());
        // The window is 640 wide, so moving the zone view to x = 320 puts it in the right half,
        // beside the layer view.
        zone->editorView()->setFrameOrigin(UXMakePoint(320, 0));
        window->contentView()->addSubview(zone->editorView());

        UXRef<SNSimulatedUnit> made = SNSimulatedUnitCatalog::shared().makeUnit("sampler");
        // The cast gives null if the catalog makes another kind of unit. The constructor then
        // stops before building an arbitrator on it, and ready() reports false.
        unit = UXRef<SNSamplerUnit>(dynamic_cast<SNSamplerUnit*>(made.get()));
        if (!unit)
            return;
        arbitrator = UX::make<SNArbitrator>(static_cast<SNUnit*>(unit.get()));
        arbitrator->setSN(unit.get());
        // These references keep the layer wrappers alive for the tests. Two tests drop them on
        // purpose to free a wrapper that is being shown.
        layers = arbitrator->getLayerList();
        observer = UX::make<UXObject>();
        // The observer is registered without a sender, so a notification posted by any object is
        // recorded. The block captures this, which is why the destructor has to unregister it.
        for (UXString* name : {SNSynthLayerChangedNotification(), SNSynthZoneChangedNotification()})
            UXNotificationCenter::defaultCenter()->addObserver(observer.get(), name, nullptr, [this](UXNotification* n) {
                // An entry is the notification name plus who sent it, such as "SNSynthLayerChanged
                // group". A comparison with the list therefore checks name, sender, number and
                // order together.
                posted.push_back(text(n->name()) + (n->object() == group.get()  ? " group"
                                                    : n->object() == zone.get() ? " zone"
                                                                                : " other"));
            });
        driver.advance(0);
    }
    // Members are tested for null because the constructor may have stopped early. The observer
    // goes first, so nothing posted during the cleanup is recorded, and the inspectors are cleaned
    // up before the arbitrator whose wrappers they show.
    ~Inspectors()
    {
        if (observer)
            UXNotificationCenter::defaultCenter()->removeObserver(observer.get());
        if (group)
            group->cleanup();
        if (zone)
            zone->cleanup();
        if (window)
            window->close();
        if (arbitrator)
            arbitrator->cleanup();
    }
    // Exactly two layers are required because the tests index layers[0] and layers[1] without
    // checking.
    bool ready() const { return group && zone && window && unit && layers.size() == 2; }
    // Both accessors lend a plain pointer and index without a check, so they may be used only
    // after ready() has held and while the layers vector still has its first entry.
    SNSynthLayerWrapper* soft() const { return layers[0].get(); }
    SNSynthZoneWrapper* low() const { return layers[0]->zoneList()[0].get(); }

    // Types into a field and sends its action as ending the edit would.
    static void commit(UXTextField* field, std::string_view value)
    {
        // A fatal assertion leaves just this helper, not the calling test, so the test goes on
        // after a missing field and may report further failures.
        ASSERT_TRUE(field);
        field->setStringValue(value);
        field->sendAction();
    }
    // Chooses the item with the tag (at any depth for a hierarchical pop-up) as a click would.
    static void choose(UXPopUpButton* popup, int tag, UXMenu* in = nullptr)
    {
        ASSERT_TRUE(popup);
        // With a submenu passed in, the tag is looked up there instead of in the pop-up's own
        // menu.
        UXMenuItem* item = (in ? in : popup->menu())->itemWithTag(tag);
        ASSERT_TRUE(item) << "no item tagged " << tag;
        // An item of the pop-up's own menu is selected before the action goes out, so a handler
        // that reads the selection sees the new item. An item from a passed submenu is handed over
        // through the action alone.
        if (!in)
            popup->selectItem(item);
        popup->sendActionForChosenItem(item);
    }
    static void click(UXButton* box, bool on)
    {
        ASSERT_TRUE(box);
        // The state is set outright rather than toggled, so the result does not depend on how the
        // box stood before.
        box->setState(on ? UXOnState : UXOffState);
        box->sendAction();
    }

    UITestDriver driver;
    UXRef<SamplerInspectorsOwner> owner;
    UXRef<UXArray> objects;
    UXRef<KMSynthGroupSubController> group;
    UXRef<KMSynthZoneSubController> zone;
    UXRef<UXWindow> window;
    UXRef<SNSamplerUnit> unit;
    UXRef<SNArbitrator> arbitrator;
    std::vector<UXRef<SNSynthLayerWrapper>> layers;
    UXRef<UXObject> observer;
    // Tests clear this just before the edit they examine, since the setup steps may have posted as
    // well.
    std::vector<std::string> posted;
    SNCallRecorder calls;
    // Holds the property writes with scope, element and bytes. Clearing its sets before a step
    // makes an empty list mean that the step wrote nothing.
    PropertySetBytes written;
    LogCapture log;
};

// Looks at the last write of the property, so earlier writes of the same property do not show.
// Without a write it returns an empty vector, which fails a comparison with expected bytes instead
// of crashing.
std::vector<uint8_t> bytesOf(const PropertySetBytes& written, uint32_t id)
{
    const PropertySetBytes::Set* set = written.last(id);
    return set ? set->bytes : std::vector<uint8_t>{};
}

// The argument's type decides how many bytes are expected: -40.0f gives four, uint64_t(0) gives
// eight. Call sites cast where the literal's own type would have the wrong size or format. T has
// to be trivially copyable, because its memory is copied as it stands.
template <class T>
std::vector<uint8_t> bytesOfValue(T value)
{
    std::vector<uint8_t> bytes(sizeof(T));
    std::memcpy(bytes.data(), &value, sizeof(T));
    return bytes;
}

// A mono 16-bit WAV of `frames` frames at `rate`, with a copyright text unless it is empty.
void writeWav(const fs::path& path, int rate, int frames, const char* copyright)
{
    SF_INFO info{};
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    // Two interleaved channels, which is why the inspector is later expected to say "Stereo" for
    // this file.
    info.channels = 2;
    info.samplerate = rate;
    SNDFILE* sound = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(sound, nullptr);
    if (copyright && *copyright)
        sf_set_string(sound, SF_STR_COPYRIGHT, copyright);
    // Holds one value per channel and frame: 500 frames need 1000 shorts. The loop fills them with
    // a ramp from 0 to 19900 in steps of 100 that starts again after 200 values, well inside the
    // 16-bit range.
    std::vector<short> data(size_t(frames) * 2);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<short>((i % 200) * 100);
    // sf_write_short counts single values, not frames, so the whole vector size is passed.
    sf_write_short(sound, data.data(), static_cast<sf_count_t>(data.size()));
    // Closing completes the file on disk, so this has to happen before anything tries to load it.
    sf_close(sound);
}

} // namespace

// ---- the layer inspector ---------------------------------------------------------------------------

TEST(KMSynthGroupSubController, FillingShowsTheLayerAndWritesNothing)
{
    Inspectors f;
    ASSERT_TRUE(f.ready()) << logText(f.log);
    KMSynthGroupSubController* g = f.group.get();
    // A gain below the knob's range: the knob stops at -96, the field shows the unit's value.
    f.soft()->setVolume(-120);
    f.soft()->setPan(25);
    f.soft()->setCourseTuning(-7);
    // Another layer first, so the knobs already report to the inspector when Soft is put in.
    g->editLayer(f.layers[1].get());
    // The setters above write properties themselves. Clearing here leaves only what showing the
    // next layer writes.
    f.written.sets.clear();

    // Filling moves the volume knob, which stops at -96 while the layer holds -120. If the knob
    // reported that move as an edit, merely showing the layer would overwrite its gain with -96.
    g->editLayer(f.soft());
    EXPECT_TRUE(f.written.sets.empty()) << "filling wrote " << f.written.sets.size() << " properties";
    // Note names count octaves so that C-1 is note 0 and C4 is note 60. The highest note, 127, is
    // then G9: 127 = 10 * 12 + 7, with 7 being G and 10 - 1 the octave.
    EXPECT_EQ(text(g->lowKeyRangeTextField()), "C-1");
    EXPECT_EQ(text(g->hiKeyRangeTextField()), "G9");
    EXPECT_EQ(text(g->lowVelocityRangeTextField()), "0");
    EXPECT_EQ(text(g->hiVelocityRangeTextField()), "63");
    ASSERT_TRUE(g->volumeKnobView() && g->panKnobView() && g->courseTuningKnobView() && g->fineTuningKnobView());
    EXPECT_FLOAT_EQ(g->volumeKnobView()->controlValue(), -96);
    EXPECT_FLOAT_EQ(g->volumeKnobView()->minValue(), -96);
    EXPECT_FLOAT_EQ(g->volumeKnobView()->maxValue(), 12);
    // The field has to be filled from the layer and not from the knob, which was just seen
    // standing at -96.
    EXPECT_EQ(text(g->volumeTextField()), "-120");
    EXPECT_FLOAT_EQ(g->panKnobView()->controlValue(), 25);
    EXPECT_FLOAT_EQ(g->courseTuningKnobView()->minValue(), -24);
    EXPECT_EQ(text(g->courseTuningTextField()), "-7");
    EXPECT_FLOAT_EQ(g->fineTuningKnobView()->maxValue(), 99);
    EXPECT_EQ(g->zoneSelectionPopupButton()->selectedTag(), kSNSamplerSelection_Velocity);
    EXPECT_EQ(g->triggerPopupButton()->selectedTag(), kSNSamplerTrigger_NoteOn);
    // The voice count is unsigned while tags are signed. The cast turns 0xFFFFFFFF into -1, the
    // tag that stands for this value in the pop-up.
    EXPECT_EQ(g->maxVoicePopupButton()->selectedTag(), static_cast<int>(f.soft()->maxVoices()));
    EXPECT_EQ(g->selfExclusiveCheckBox()->state(), f.soft()->isSelfExclusive() ? UXOnState : UXOffState);
    // The knobs report to the inspector again after filling: a drag writes.
    f.written.sets.clear();
    // Setting the control value here plays the part of a drag. It must reach the inspector, which
    // shows that filling did not leave the knobs disconnected.
    g->panKnobView()->setControlValue(-30);
    EXPECT_EQ(bytesOf(f.written, kSNSamplerProperty_Pan), bytesOfValue(-30.0f));
    EXPECT_EQ(text(g->panTextField()), "-30");
}

// Covers the two parts of the controller pop-up: named controllers as items of the main menu, and
// the remaining numbers in a submenu. The second layer gets controller 2, one from the submenu, so
// that selecting a nested item is covered too.
TEST(KMSynthGroupSubController, TheControllerMenuIsFilledOnceAndRetitledForEachLayer)
{
    Inspectors f;
    ASSERT_TRUE(f.ready()) << logText(f.log);
    KMSynthGroupSubController* g = f.group.get();
    KMHierarchicalPopupButton* popup = g->selectionControllerPopupButton();
    ASSERT_TRUE(popup);
    UXMenu* submenu = popup->menu()->itemWithTag(KMSynthGroupSubController::kControllerSubmenuTag)->submenu();
    ASSERT_TRUE(submenu);

    f.layers[1]->setSelectionController(2);
    g->editLayer(f.soft());
    // A second layer is shown because a repeated fill could not be told from a single one after
    // the first.
    g->editLayer(f.layers[1].get());
    EXPECT_TRUE(g->hasAddedSelectionControllerItems());
    // The count fits controllers 1 to 127 with 19 left out, since 127 - 19 = 108. The loops below
    // sample numbers that must be absent and numbers that must be present, including neighbours
    // such as 70 and 71 or 78 and 79.
    ASSERT_EQ(submenu->numberOfItems(), 108u) << "filled more than once, or with the wrong numbers";
    for (int n : {1, 4, 6, 7, 10, 11, 33, 63, 64, 66, 67, 71, 75, 78})
        EXPECT_EQ(submenu->itemWithTag(n), nullptr) << n;
    for (int n : {2, 3, 5, 8, 9, 12, 32, 34, 62, 65, 70, 79, 127})
        ASSERT_TRUE(submenu->itemWithTag(n)) << n;
    // The items looked up here were asserted just above, so their titles can be read without
    // another null check.
    EXPECT_EQ(text(submenu->itemWithTag(2)->title()), "Ctrl 2");
    EXPECT_EQ(text(submenu->itemWithTag(127)->title()), "Ctrl 127");
    // Two layers have been shown by now. Comparing the whole title also catches a controller
    // number appended a second time.
    EXPECT_EQ(text(popup->menu()->itemWithTag(1)->title()), "Mod Wheel (Ctrl #1)");
    EXPECT_EQ(text(popup->menu()->itemWithTag(66)->title()), "Sustenuto (Ctrl #66)");
    EXPECT_EQ(text(popup->menu()->itemWithTag(78)->title()), "Vibrato Delay (Ctrl #78)");
    // The second layer's controller 2 lives in the submenu.
    ASSERT_TRUE(popup->selectedItem());
    // The selected item is the nested one itself, with its controller number as tag, not the main
    // menu item that opens the submenu.
    EXPECT_EQ(popup->selectedItem()->tag(), 2);

    // Choosing items writes the controller number: a named one, one in the submenu, "None".
    Inspectors::choose(popup, 7);
    EXPECT_EQ(f.layers[1]->selectionController(), 7u);
    // Number 100 is not among the named controllers, so the submenu is passed for the lookup.
    Inspectors::choose(popup, 100, submenu);
    EXPECT_EQ(f.layers[1]->selectionController(), 100u);
    Inspectors::choose(popup, 0);
    EXPECT_EQ(f.layers[1]->selectionController(), 0u);
    g->editLayer(f.soft());
    // The first layer was given no controller in this test, so the pop-up has to go back to its
    // first item instead of keeping the last choice.
    EXPECT_EQ(popup->indexOfSelectedItem(), 0);
}

TEST(KMSynthGroupSubController, FieldsAndKnobsWriteAtLayerScope)
{
    Inspectors f;
    ASSERT_TRUE(f.ready()) << logText(f.log);
    KMSynthGroupSubController* g = f.group.get();
    g->editLayer(f.soft());

    // Volume -40: the knob moves and writes it.
    f.written.sets.clear();
    Inspectors::commit(g->volumeTextField(), "-40");
    // Asserted because last() returns null when nothing was written, and the next lines
    // dereference it.
    ASSERT_TRUE(f.written.last(kSNSamplerProperty_Gain));
    EXPECT_EQ(f.written.last(kSNSamplerProperty_Gain)->scope, kSNSamplerScope_Layer);
    EXPECT_EQ(f.written.last(kSNSamplerProperty_Gain)->element, f.soft()->objectID());
    EXPECT_EQ(bytesOf(f.written, kSNSamplerProperty_Gain), bytesOfValue(-40.0f));
    EXPECT_FLOAT_EQ(g->volumeKnobView()->controlValue(), -40);
    // 20 is beyond the knob: the field shows the knob's value again and that value is written.
    f.written.sets.clear();
    Inspectors::commit(g->volumeTextField(), "20");
    // The knob ends at 12, so 20 is refused rather than cut to 12. The knob still stands at -40
    // from the previous edit, and that value comes back.
    EXPECT_EQ(text(g->volumeTextField()), "-40");
    EXPECT_EQ(bytesOf(f.written, kSNSamplerProperty_Gain), bytesOfValue(-40.0f));
    // Text that is no number reads as 0, which is inside the range.
    Inspectors::commit(g->volumeTextField(), "loud");
    EXPECT_FLOAT_EQ(f.soft()->volume(), 0);

    // Coarse tuning knob: truncated toward zero.
    for (auto [dragged, expected] : std::vector<std::pair<float, int32_t>>{{3.7f, 3}, {-3.7f, -3}, {24, 24}}) {
        // Rounding down would turn -3.7 into -4, so the negative case tells truncation from
        // flooring. The last pair leaves the knob at 24, which the field check below relies on.
        g->courseTuningKnobView()->setControlValue(dragged);
        EXPECT_EQ(bytesOf(f.written, kSNSamplerProperty_CoarseTune), bytesOfValue(expected)) << dragged;
        EXPECT_EQ(text(g->courseTuningTextField()), std::to_string(expected));
    }
    // Coarse field beyond ±24 (also far beyond 32 bits): the knob's value, truncated.
    f.written.sets.clear();
    Inspectors::commit(g->courseTuningTextField(), "99999999999");
    // The typed number does not fit in 32 bits. The result is 24 because the knob was left there
    // by the loop above.
    EXPECT_EQ(bytesOf(f.written, kSNSamplerProperty_CoarseTune), bytesOfValue(int32_t(24)));
    EXPECT_EQ(text(g->courseTuningTextField()), "24");
    // Fine tuning: a fraction is dropped; pan out of range puts the knob's value back.
    Inspectors::commit(g->fineTuningTextField(), "12.5");
    // Fine tuning is written as a float although the fraction is dropped, while coarse tuning is
    // written as a 32-bit integer.
    EXPECT_EQ(bytesOf(f.written, kSNSamplerProperty_FineTune), bytesOfValue(12.0f));
    Inspectors::commit(g->panTextField(), "-150");
    // Pan was not changed earlier in this test, so the value the knob puts back is 0.
    EXPECT_EQ(text(g->panTextField()), "0");
    EXPECT_EQ(bytesOf(f.written, kSNSamplerProperty_Pan), bytesOfValue(0.0f));

    // Offsets and pop-ups.
    Inspectors::commit(g->keyOffsetTextField(), "-12");
    EXPECT_EQ(f.soft()->keyOffset(), -12);
    Inspectors::commit(g->velocityOffsetTextField(), "20");
    EXPECT_EQ(f.soft()->velocityOffset(), 20);
    Inspectors::choose(g->zoneSelectionPopupButton(), kSNSamplerSelection_RoundRobin);
    EXPECT_EQ(f.soft()->zoneSelectionMethod(), uint32_t(kSNSamplerSelection_RoundRobin));
    Inspectors::choose(g->triggerPopupButton(), kSNSamplerTrigger_Legato);
    EXPECT_EQ(f.soft()->triggerMode(), uint32_t(kSNSamplerTrigger_Legato));
    Inspectors::choose(g->maxVoicePopupButton(), 8);
    EXPECT_EQ(f.soft()->maxVoices(), 8u);
    f.written.sets.clear();
    UXMenuItem* separator = g->maxVoicePopupButton()->itemAtIndex(1);
    ASSERT_TRUE(separator && separator->isSeparatorItem());
    EXPECT_EQ(separator->tag(), KMSynthZoneGroupBaseController::kSeparatorTag);
    // The action is called directly with the separator as its sender. Its tag is no voice count
    // and must not be written as one.
    g->maxVoicesChanged(separator);
    EXPECT_EQ(f.written.last(kSNSamplerProperty_MaxVoices), nullptr) << "the separator wrote";
    Inspectors::choose(g->maxVoicePopupButton(), -1);
    // Tag -1 is stored as an unsigned number and becomes 0xFFFFFFFF.
    EXPECT_EQ(f.soft()->maxVoices(), 0xFFFFFFFFu);
    // The click uses the opposite of the present state, so the check cannot pass without a change.
    const bool exclusive = f.soft()->isSelfExclusive();
    Inspectors::click(g->selfExclusiveCheckBox(), !exclusive);
    EXPECT_EQ(f.soft()->isSelfExclusive(), !exclusive);
}

// Runs the three pairs of range fields of the layer inspector through one helper. The pairs follow
// different rules for input that is out of range or crossed, so the expectations of one table must
// not be carried over to another.
TEST(KMSynthGroupSubController, TypedRangesAreKeptInsideTheMIDIRange)
{
    Inspectors f;
    ASSERT_TRUE(f.ready()) << logText(f.log);
    KMSynthGroupSubController* g = f.group.get();
    struct Case {
        const char *low, *high;
        // Given as start and length, unlike the written bytes: {10, 40} means 10 to 50.
        Range before;
        std::vector<uint8_t> written; // {low, high}
        const char *lowShown, *highShown;
    };
    // Types both ends into a pair of fields (after setting the layer's range) and checks what is
    // written, what the fields show and what is posted.
    auto run = [&](const Case& c, UXTextField* lowField, UXTextField* highField, uint32_t property,
                   void (SNSynthLayerWrapper::*set)(Range), bool posts) {
        // The selection range comes without a setter. Its cases leave the layer as the previous
        // case did, and their before value is not used.
        if (set) {
            (f.soft()->*set)(c.before);
            g->editLayer(f.soft());
        }
        // Cleared after the layer has been set up, so just the commit below can add entries.
        f.posted.clear();
        // The low field is set without sending its action. The single action of the high field
        // then has to pick up both ends, which gives one write and at most one notification.
        lowField->setStringValue(c.low);
        Inspectors::commit(highField, c.high);
        // The list of writes is not cleared here. The commit's write counts because it comes after
        // the one made by the setter.
        EXPECT_EQ(bytesOf(f.written, property), c.written) << property << ": " << c.low << " to " << c.high;
        EXPECT_EQ(text(lowField), c.lowShown) << c.low;
        EXPECT_EQ(text(highField), c.highShown) << c.high;
        // The list is compared as a whole, so a second notification for the same edit would fail
        // as well.
        EXPECT_EQ(f.posted, posts ? std::vector<std::string>{"SNSynthLayerChanged group"} : std::vector<std::string>{});
    };
    // The two ends treat unreadable text differently: a low end becomes 0 even though the layer
    // starts at 10, while a high end keeps the layer's value. A note above the range is cut to
    // 127, so C10 (132) becomes G9. A high end below the low one is raised to it, as in G4 to C4,
    // which gives {67, 67}.
    const Case keys[] = {
        {"xyz", "C4", {10, 40}, {0, 60}, "C-1", "C4"},
        {"C1", "C10", {10, 40}, {24, 127}, "C1", "G9"},
        {"C4", "xyz", {10, 40}, {60, 60}, "C4", "C4"},    // the current high (50) is below C4
        {"C2", "xyz", {10, 90}, {36, 100}, "C2", "E7"},   // the current high kept
        {"C-2", "C-3", {10, 40}, {0, 50}, "C-1", "D3"},   // below 0: 0 and the current high
        {"C11", "C4", {10, 40}, {127, 127}, "G9", "G9"},  // above 127, then high below low
        {"G4", "C4", {10, 40}, {67, 67}, "G4", "G4"},
        {"", "  ", {10, 40}, {0, 50}, "C-1", "D3"},       // blank names no note
    };
    for (const Case& c : keys)
        run(c, g->lowKeyRangeTextField(), g->hiKeyRangeTextField(), kSNSamplerProperty_KeyRange,
            &SNSynthLayerWrapper::setKeyRange, true);
    // Velocities out of range are not cut to 0 or 127 as notes are; the layer's own end stays.
    // With 20 to 50 set, typing -1 and 200 writes {20, 50} again. Crossed ends still raise the
    // high one: 90 and 40 give {90, 90}.
    const Case velocities[] = {
        {"10", "300", {0, 63}, {10, 63}, "10", "63"},
        {"90", "40", {0, 63}, {90, 90}, "90", "90"},
        {"-1", "200", {20, 30}, {20, 50}, "20", "50"},
    };
    for (const Case& c : velocities)
        run(c, g->lowVelocityRangeTextField(), g->hiVelocityRangeTextField(), kSNSamplerProperty_VelocityRange,
            &SNSynthLayerWrapper::setVelocityRange, true);
    // Here values are cut to 0 and 127, and crossed ends lower the low one instead of raising the
    // high one: 100 and 50 give {50, 50}. In the last case -3 becomes 0 and pulls the 10 down with
    // it.
    const Case selection[] = {
        {"100", "50", {}, {50, 50}, "50", "50"},
        {"-5", "200", {}, {0, 127}, "0", "127"},
        {"10", "-3", {}, {0, 0}, "0", "0"},
    };
    for (const Case& c : selection)
        run(c, g->selectionMinValueTextField(), g->selectionMaxValueTextField(), kSNSamplerProperty_SelectionRange,
            nullptr, false);
    // A grid drag is shown when the page asks again.
    f.soft()->setKeyRange({36, 12});
    // The range starts at 36 with length 12, so it ends at 48, which is C3. The fields have to
    // follow without the layer being put in again.
    g->updateVelocityAndKeyRanges(f.soft());
    EXPECT_EQ(text(g->lowKeyRangeTextField()), "C2");
    EXPECT_EQ(text(g->hiKeyRangeTextField()), "C3");
}

TEST(KMSynthZoneGroupBaseController, OutputPopupFollowsTheBusesAndWritesTheChosenBus)
{
    Inspectors f;
    ASSERT_TRUE(f.ready()) << logText(f.log);
    KMSynthGroupSubController* g = f.group.get();
    std::string error;
    // Gives the unit two stereo buses. The reason for a refusal comes back in error and is printed
    // with the failure.
    ASSERT_TRUE(f.unit->runHook("outputBuses", nlohmann::json{{"channels", {2, 2}}}, &error)) << error;
    // Output 3 counts from 0 and lies beyond the two buses. The pop-up must still show it, and
    // does so as bus 4, counting from 1.
    f.soft()->setOutput(3);
    g->editLayer(f.soft());
    KMSynthPopupButton* popup = g->outputPopupButton();
    ASSERT_TRUE(popup);
    // Separators are listed as "-", so one comparison covers the titles, the order and the
    // dividers.
    auto titles = [&] {
        std::vector<std::string> t;
        for (size_t i = 0; i < popup->numberOfItems(); ++i)
            t.push_back(popup->itemAtIndex(i)->isSeparatorItem() ? "-" : text(popup->itemAtIndex(i)->title()));
        return t;
    };
    // Channel numbers run on from bus to bus: the first stereo bus is 1-2 and the second 3-4. A
    // mono bus has a single number, as in the second list below.
    EXPECT_EQ(titles(), (std::vector<std::string>{"Part Output", "-", "Default", "-", "1-2", "3-4", "Bus 4 (Not connected)"}));
    EXPECT_EQ(popup->indexOfSelectedItem(), 6);
    // The tag is the bus index that would be written, not the item's position, which is 6 here.
    EXPECT_EQ(popup->selectedTag(), 3);

    // Both "Part Output" and "Default" mean no bus of its own; a bus item writes its index.
    for (auto [tag, expected] : std::vector<std::pair<int, uint32_t>>{{256, 0xFFFFFFFF}, {1, 1}, {-1, 0xFFFFFFFF}}) {
        Inspectors::choose(popup, tag);
        EXPECT_EQ(bytesOf(f.written, kSNSamplerProperty_Output), bytesOfValue(expected)) << tag;
        EXPECT_EQ(f.written.last(kSNSamplerProperty_Output)->scope, kSNSamplerScope_Layer);
    }
    // Rebuilt on an output change: the first item keeps the layout's title, one bus left.
    ASSERT_TRUE(f.unit->runHook("outputBuses", nlohmann::json{{"channels", nlohmann::json::array({1})}}, &error)) << error;
    // After the hook only bus 0 is left, and its item at position 4 has to be selected.
    f.soft()->setOutput(0);
    g->updateOutputPopup(f.arbitrator.get());
    // The items for 3-4 and for the unconnected bus must be gone, and the fixed items must not
    // have been added twice.
    EXPECT_EQ(titles(), (std::vector<std::string>{"Part Output", "-", "Default", "-", "1"}));
    EXPECT_EQ(popup->indexOfSelectedItem(), 4);
    f.soft()->setOutput(0xFFFFFFFF);
    g->updateOutputPopup(f.arbitrator.get());
    // A layer without a bus of its own is shown as the first item, not as "Default", although
    // choosing either of them writes the same value.
    EXPECT_EQ(popup->indexOfSelectedItem(), 0);
}

TEST(KMSynthGroupSubController, NothingIsWrittenWithoutALayerOrAfterItWasFreed)
{
    Inspectors f;
    ASSERT_TRUE(f.ready()) << logText(f.log);
    KMSynthGroupSubController* g = f.group.get();
    // Covers fields, a knob, pop-ups and a check box. It runs once before a layer was shown and
    // once after the shown layer is gone, when the controls are still filled with its values.
    auto everyAction = [&] {
        Inspectors::commit(g->volumeTextField(), "-10");
        g->courseTuningKnobView()->setControlValue(5);
        Inspectors::commit(g->lowKeyRangeTextField(), "C2");
        Inspectors::commit(g->hiVelocityRangeTextField(), "90");
        Inspectors::commit(g->selectionMaxValueTextField(), "90");
        Inspectors::commit(g->keyOffsetTextField(), "3");
        Inspectors::commit(g->velocityOffsetTextField(), "3");
        Inspectors::choose(g->triggerPopupButton(), kSNSamplerTrigger_Legato);
        Inspectors::choose(g->zoneSelectionPopupButton(), kSNSamplerSelection_Random);
        Inspectors::choose(g->maxVoicePopupButton(), 4);
        Inspectors::choose(g->outputPopupButton(), 256);
        Inspectors::choose(g->selectionControllerPopupButton(), 7);
        Inspectors::click(g->selfExclusiveCheckBox(), true);
    };
    f.written.sets.clear();
    everyAction();
    EXPECT_TRUE(f.written.sets.empty()) << "wrote with no layer shown";
    EXPECT_TRUE(f.posted.empty());

    // The page lets go of the layer shown: the inspector holds it weakly and forgets it.
    g->editLayer(f.layers[1].get());
    // A weak reference can tell whether the wrapper is gone without keeping it alive itself.
    UXWeak<SNSynthLayerWrapper> hard(f.layers[1]);
    // The second layer is the one shown because it can be dropped from the end of the vector, with
    // the first one staying in place.
    f.layers.pop_back();
    // Checks the premise of the rest: if something still held the layer, the writes below would be
    // legitimate and the test would prove nothing.
    ASSERT_FALSE(hard.lock()) << "something else still holds the layer";
    EXPECT_FALSE(g->editingLayer());
    f.written.sets.clear();
    everyAction();
    EXPECT_TRUE(f.written.sets.empty()) << "wrote through a freed layer";
}

// ---- the zone inspector ----------------------------------------------------------------------------

TEST(KMSynthZoneSubController, FillingShowsTheZoneAndItsSample)
{
    Inspectors f;
    ASSERT_TRUE(f.ready()) << logText(f.log);
    KMSynthZoneSubController* z = f.zone.get();
    // These settings give the looping, tuning, pitch and volume controls known values to show.
    // Volume -100 again lies below the knob's range, so the field and the knob must differ.
    f.low()->setLoopingEnabled(true);
    f.low()->setLoopingMode(kSNSamplerLoopMode_Continuous);
    f.low()->setLoopingType(kSNSamplerLoopType_Backward);
    f.low()->setSampleTuning(-2.5f);
    f.low()->setTracksPitch(false);
    f.low()->setVolume(-100);
    // Another zone first, so the knobs already report to the inspector when Low is put in.
    z->editZone(f.layers[1]->zoneList()[0].get());
    // Removes the writes of the setters and of showing the other zone, so the next check sees
    // those made while filling alone.
    f.written.sets.clear();

    z->editZone(f.low());
    EXPECT_TRUE(f.written.sets.empty()) << "filling wrote " << f.written.sets.size() << " properties";
    EXPECT_EQ(text(z->sampleNameTextField()), text(f.low()->sample()->name()));
    EXPECT_EQ(text(z->infoTextField()), "44100 Hz Mono");
    EXPECT_EQ(text(z->copyrightTextField()), "n/a");
    EXPECT_EQ(text(z->rootKeyTextField()), "C3");
    EXPECT_EQ(text(z->volumeTextField()), "-100");
    EXPECT_FLOAT_EQ(z->volumeKnobView()->controlValue(), -96);
    EXPECT_EQ(text(z->lowKeyRangeTextField()), "C-1");
    // B3 is note 59, the last one below C4.
    EXPECT_EQ(text(z->hiKeyRangeTextField()), "B3");
    // The pop-up uses tag 0 for no pitch tracking and 1 for tracking.
    EXPECT_EQ(z->pitchTrackPopupButton()->selectedTag(), 0);
    EXPECT_EQ(z->keygroupPopupButton()->selectedTag(), 0);
    EXPECT_EQ(z->loopStateCheckBox()->state(), UXOnState);
    EXPECT_EQ(z->loopModePopupButton()->selectedTag(), kSNSamplerLoopMode_Continuous);
    EXPECT_EQ(z->loopTypePopupButton()->selectedTag(), kSNSamplerLoopType_Backward);
    // The loop fields show the zone's sample start and end as the unit reports them, so the
    // expected text is built from the same getters.
    EXPECT_EQ(text(z->loopStartTextField()), std::to_string(f.low()->sampleStart()));
    EXPECT_EQ(text(z->loopEndTextField()), std::to_string(f.low()->sampleEnd()));
    EXPECT_EQ(text(z->loopTuneTextField()), "-2.5");
    EXPECT_EQ(text(z->outputPopupButton()->titleOfSelectedItem()), "Part Output");
    // The layer inspector is filled as well, so the picture written below shows both views with
    // content.
    f.group->editLayer(f.soft());
    f.driver.advance(0);
    f.driver.writePNG(f.window.get(), "inspectors");
}

TEST(KMSynthZoneSubController, EditsWriteAtZoneScope)
{
    Inspectors f;
    ASSERT_TRUE(f.ready()) << logText(f.log);
    KMSynthZoneSubController* z = f.zone.get();
    z->editZone(f.low());
    // The zone's object ID is the element that zone writes have to address. It is compared
    // together with the scope.
    const uint32_t id = f.low()->objectID();

    Inspectors::commit(z->volumeTextField(), "-40");
    ASSERT_TRUE(f.written.last(kSNSamplerProperty_Gain));
    EXPECT_EQ(f.written.last(kSNSamplerProperty_Gain)->scope, kSNSamplerScope_Cell);
    EXPECT_EQ(f.written.last(kSNSamplerProperty_Gain)->element, id);
    EXPECT_FLOAT_EQ(f.low()->volume(), -40);

    // Root key: a note name writes and posts; no note name or beyond the MIDI range does nothing.
    f.posted.clear();
    Inspectors::commit(z->rootKeyTextField(), "C4");
    // The root key is written as a 32-bit number, so four bytes are expected and not one.
    EXPECT_EQ(bytesOf(f.written, kSNSamplerProperty_RootKey), bytesOfValue(uint32_t(60)));
    EXPECT_EQ(f.posted, std::vector<std::string>{"SNSynthZoneChanged zone"});
    // None of these names a note from 0 to 127: H is no note letter here, C10 would be 132 and C-2
    // would be -12. Unlike the range fields, the root key has no fallback value, so the input is
    // dropped without a write or a notification.
    for (const char* ignored : {"H2", "C10", "C-2", "", "  ", "-1"}) {
        // Cleared for every input, so a failure points to the text that caused it.
        f.written.sets.clear();
        f.posted.clear();
        Inspectors::commit(z->rootKeyTextField(), ignored);
        EXPECT_TRUE(f.written.sets.empty()) << "root key \"" << ignored << "\" wrote";
        EXPECT_TRUE(f.posted.empty());
    }
    // The root key set by the valid edit has to survive all the refused ones.
    EXPECT_EQ(f.low()->rootKey(), 60u);

    // Key range: the zone's own ends replace what is no note name; never a wrapped byte.
    struct KeyCase {
        const char *low, *high;
        // Start and length again: {12, 24} means notes 12 to 36.
        Range before;
        std::vector<uint8_t> written;
    };
    // An unreadable low end keeps the zone's 12, where the layer inspector would write 0. In the
    // second case the zone's high end, 36, lies below C4 and is raised to 60. D4 to C4 is crossed,
    // so both ends become 62.
    for (const KeyCase& c : std::vector<KeyCase>{{"xyz", "C4", {12, 24}, {12, 60}},
                                                 {"C4", "xyz", {12, 24}, {60, 60}},
                                                 {"C1", "C10", {12, 24}, {24, 127}},
                                                 {"D4", "C4", {12, 24}, {62, 62}}}) {
        f.low()->setKeyRange(c.before);
        z->editZone(f.low());
        f.posted.clear();
        z->lowKeyRangeTextField()->setStringValue(c.low);
        Inspectors::commit(z->hiKeyRangeTextField(), c.high);
        EXPECT_EQ(bytesOf(f.written, kSNSamplerProperty_KeyRange), c.written) << c.low << " to " << c.high;
        // The fields are compared with names made from the expected bytes, so they have to show
        // what was written and not what was typed.
        EXPECT_EQ(text(z->lowKeyRangeTextField()), noteNameForNoteUTF8(c.written[0]));
        EXPECT_EQ(text(z->hiKeyRangeTextField()), noteNameForNoteUTF8(c.written[1]));
        EXPECT_EQ(f.posted, std::vector<std::string>{"SNSynthZoneChanged zone"});
    }
    // Velocities: 200 to 50 keeps the low end and never writes a high below it.
    f.low()->setVelocityRange({70, 20});
    // The zone covers 70 to 90. As 200 is no velocity, the low end stays 70, and the typed 50 is
    // then raised to 70.
    z->editZone(f.low());
    z->lowVelocityRangeTextField()->setStringValue("200");
    Inspectors::commit(z->hiVelocityRangeTextField(), "50");
    EXPECT_EQ(bytesOf(f.written, kSNSamplerProperty_VelocityRange), (std::vector<uint8_t>{70, 70}));

    // Pitch tracking and looping.
    Inspectors::choose(z->pitchTrackPopupButton(), 1);
    EXPECT_TRUE(f.low()->tracksPitch());
    Inspectors::choose(z->pitchTrackPopupButton(), 0);
    EXPECT_FALSE(f.low()->tracksPitch());
    Inspectors::click(z->loopStateCheckBox(), true);
    EXPECT_TRUE(f.low()->loopingEnabled());
    Inspectors::choose(z->loopModePopupButton(), kSNSamplerLoopMode_UntilRelease);
    EXPECT_EQ(f.low()->loopingMode(), uint32_t(kSNSamplerLoopMode_UntilRelease));
    Inspectors::choose(z->loopTypePopupButton(), kSNSamplerLoopType_Alternating);
    EXPECT_EQ(f.low()->loopingType(), uint32_t(kSNSamplerLoopType_Alternating));
    Inspectors::commit(z->loopTuneTextField(), "3.25");
    // The fraction is kept here, while the layer inspector drops it for fine tuning.
    EXPECT_FLOAT_EQ(f.low()->sampleTuning(), 3.25f);
}

TEST(KMSynthZoneSubController, LoopPointsShowWhatTheUnitKept)
{
    Inspectors f;
    ASSERT_TRUE(f.ready()) << logText(f.log);
    KMSynthZoneSubController* z = f.zone.get();
    z->editZone(f.low());
    Inspectors::commit(z->loopEndTextField(), "999999999999");
    // The limit depends on the sample, so the value is read back from the unit. The field must
    // then show that value instead of the typed number.
    const uint64_t kept = f.low()->sampleEnd();
    EXPECT_LT(kept, 999999999999u) << "the unit clamps a loop end beyond the sample";
    EXPECT_EQ(text(z->loopEndTextField()), std::to_string(kept));

    Inspectors::commit(z->loopStartTextField(), "-5");
    // The loop point is written as an unsigned 64-bit number. A negative entry has to become 0
    // first, because -5 converted directly would be a huge position.
    EXPECT_EQ(bytesOf(f.written, kSNSamplerProperty_LoopStart), bytesOfValue(uint64_t(0)));
    // Both fields are compared with the unit after the start was edited, since setting one end may
    // affect what the unit keeps for the other.
    EXPECT_EQ(text(z->loopStartTextField()), std::to_string(f.low()->sampleStart()));
    EXPECT_EQ(text(z->loopEndTextField()), std::to_string(f.low()->sampleEnd()));
}

TEST(KMSynthZoneSubController, KeyGroupItemsAreInsertedInOrderAndTheSheetSetsOthers)
{
    Inspectors f;
    ASSERT_TRUE(f.ready()) << logText(f.log);
    KMSynthZoneSubController* z = f.zone.get();
    KMSynthPopupButton* popup = z->keygroupPopupButton();
    ASSERT_TRUE(popup);
    // Lists the tags in menu order, which shows both duplicate items and items inserted in the
    // wrong place.
    auto tags = [&] {
        std::vector<int> t;
        for (size_t i = 0; i < popup->numberOfItems(); ++i)
            t.push_back(popup->itemAtIndex(i)->tag());
        return t;
    };
    // These are the items the layout brings along. Items added later go behind them, and the
    // layout's own order stays as it is.
    ASSERT_EQ(tags(), (std::vector<int>{0, 1, 2, 3, 4, 128, -2}));

    // Key groups set by another client: each gets its item among the numbered ones, ascending.
    for (uint64_t group : {9, 5, 30, 9})
        f.low()->setKeyGroup(group), z->editZone(f.low());
    // Group 9 is added first, then 5 goes in before it and 30 after it. The second 9 finds its
    // item and adds none.
    EXPECT_EQ(tags(), (std::vector<int>{0, 1, 2, 3, 4, 128, -2, 5, 9, 30}));
    EXPECT_EQ(popup->selectedTag(), 9);
    EXPECT_EQ(text(popup->titleOfSelectedItem()), "9");
    Inspectors::choose(popup, 3);
    EXPECT_EQ(f.low()->keyGroup(), 3u);

    // "Other…" opens the sheet on the inspector's window.
    KMSynthCustomGroupEditorController* sheetController = z->groupSheetController();
    ASSERT_TRUE(sheetController && sheetController->window() && sheetController->groupField());
    struct SheetCase {
        const char* typed;
        // True confirms the sheet and false cancels it.
        bool ok;
        uint64_t expected;
    };
    // The cases build on each other. 12 is accepted, 7 is cancelled and leaves 12, -4 is confirmed
    // but writes nothing and leaves 12, and 2 selects a group that already has an item.
    for (const SheetCase& c : std::vector<SheetCase>{{"12", true, 12}, {"7", false, 12}, {"-4", true, 12}, {"2", true, 2}}) {
        f.written.sets.clear();
        Inspectors::choose(popup, KMSynthZoneSubController::kOtherGroupTag);
        // Asserted, because the steps that follow type into the sheet and close it.
        ASSERT_EQ(f.window->attachedSheet(), sheetController->window()) << c.typed;
        if (std::string(c.typed) == "12") {
            // Typed into the sheet's field and confirmed with Return (OK is the default button).
            sheetController->groupField()->setStringValue("");
            // Key events go to the first responder, so the field has to be it before the driver
            // types.
            sheetController->window()->makeFirstResponder(sheetController->groupField());
            f.driver.typeText("12\r");
        } else if (c.ok) {
            sheetController->groupField()->setStringValue(c.typed);
            sheetController->OKButtonPressed(nullptr);
        } else {
            sheetController->groupField()->setStringValue(c.typed);
            sheetController->CancelButtonPressed(nullptr);
        }
        f.driver.advance(0);
        EXPECT_EQ(f.window->attachedSheet(), nullptr) << c.typed;
        EXPECT_EQ(f.low()->keyGroup(), c.expected) << c.typed;
        // True for 12 and for 2, the two entries that change the group. The cancelled 7 and the
        // confirmed -4 take the other branch and must not have written the property.
        if (c.expected != 12 || std::string(c.typed) == "12")
            EXPECT_TRUE(f.written.last(kSNSamplerProperty_KeyGroup)) << c.typed;
        else
            EXPECT_EQ(f.written.last(kSNSamplerProperty_KeyGroup), nullptr) << c.typed << " wrote";
        // The pop-up shows the zone's group, never the item that opened the sheet.
        EXPECT_EQ(popup->selectedTag(), static_cast<int>(c.expected)) << c.typed;
    }
    // Only 12 is new, placed between 9 and 30. Group 2 was there from the start, and the refused
    // entries left no item behind.
    EXPECT_EQ(tags(), (std::vector<int>{0, 1, 2, 3, 4, 128, -2, 5, 9, 12, 30}));
}

TEST(KMSynthZoneSubController, SampleDetailsResizeTheBoxAndTheView)
{
    Inspectors f;
    ASSERT_TRUE(f.ready()) << logText(f.log);
    KMSynthZoneSubController* z = f.zone.get();
    UXView* editor = z->editorView();
    // The box is reached through the button it contains.
    UXView* box = z->chooseFile()->superview();
    UXView* controls = z->controls();
    ASSERT_TRUE(editor && box && controls);
    // Needed for the counting below: a view that does not post frame changes would leave the
    // counter at 0.
    ASSERT_TRUE(editor->postsFrameChangedNotifications());
    // The layout starts consistent: details shown, box 55 high, 4 below the top, controls 1 below.
    EXPECT_EQ(z->disclosure()->state(), UXOnState);
    EXPECT_EQ(box->frame().size.height, 55);
    // Remembered so that the later heights can be checked against it, including the return to the
    // full size.
    const double shownHeight = editor->frame().size.height;
    EXPECT_EQ(UXMaxY(box->frame()), shownHeight - 4);
    EXPECT_EQ(UXMaxY(controls->frame()), box->frame().origin.y - 1);

    int frameChanges = 0;
    UXRef<UXObject> observer = UX::make<UXObject>();
    // Registered for the editor view alone, so frame changes of its subviews are not counted.
    UXNotificationCenter::defaultCenter()->addObserver(observer.get(), UXStr("UXViewFrameDidChangeNotification").get(),
                                                       editor, [&](UXNotification*) { ++frameChanges; });
    Inspectors::click(z->disclosure(), false);
    EXPECT_EQ(box->frame().size.height, 21);
    // The box loses 34 (55 to 21) but the view only 19. With the box still 4 below the top and the
    // controls 1 below the box, the top of the controls moves from 60 to 45 below the top edge.
    EXPECT_EQ(editor->frame().size.height, shownHeight - 19);
    EXPECT_EQ(UXMaxY(box->frame()), editor->frame().size.height - 4);
    EXPECT_EQ(UXMaxY(controls->frame()), box->frame().origin.y - 1);
    EXPECT_TRUE(z->copyrightTextField()->isHidden());
    EXPECT_TRUE(z->copyrightLabelField()->isHidden());
    // One click may post a single frame change. Resizing the view in several steps would notify
    // its observers with heights that do not last.
    EXPECT_EQ(frameChanges, 1);

    Inspectors::click(z->disclosure(), true);
    EXPECT_EQ(box->frame().size.height, 55);
    // Opening has to undo closing exactly, or the view would drift with every pair of clicks.
    EXPECT_EQ(editor->frame().size.height, shownHeight);
    EXPECT_EQ(UXMaxY(controls->frame()), box->frame().origin.y - 1);
    EXPECT_FALSE(z->copyrightTextField()->isHidden());
    EXPECT_EQ(frameChanges, 2);
    // The block refers to a local counter, so it has to be unregistered before the test returns.
    UXNotificationCenter::defaultCenter()->removeObserver(observer.get());
}

TEST(KMSynthZoneSubController, ChoosingASampleCopiesItAndRefillsTheInspector)
{
    TemporaryFolder root;
    // Set before the fixture is built, so the arbitrator and the inspectors already run with the
    // temporary home. The folder and this variable are declared first and therefore outlive the
    // fixture.
    ScopedEnvironment userHome{"TESSEL_USER_HOME", (root.path() / "home").c_str()};
    fs::create_directories(root.path() / "home");
    // The chosen file lies outside the home folder, so a copy can be told from the original by its
    // path.
    fs::create_directories(root.path() / "elsewhere");
    const fs::path chosen = root.path() / "elsewhere" / "bright.wav";
    writeWav(chosen, 22050, 500, "(c) Tessel Tests");

    Inspectors f;
    ASSERT_TRUE(f.ready()) << logText(f.log);
    KMSynthZoneSubController* z = f.zone.get();
    z->editZone(f.low());
    OpenPanelAnswers answer;
    // This is the file the panel returns when it is asked.
    answer.files = {chosen.string()};
    f.calls.clear();
    f.posted.clear();
    z->chooseFilePressed(z->chooseFile());
    f.driver.advance(0);

    EXPECT_EQ(answer.titles, std::vector<std::string>{"Choose Sample"});
    EXPECT_EQ(answer.messages, std::vector<std::string>{"Choose the sample to be used for zone \"Low\""});
    EXPECT_EQ(answer.sheets, 1);
    EXPECT_FALSE(answer.multiple);
    EXPECT_FALSE(answer.directories);
    EXPECT_EQ(answer.types, (std::vector<std::string>{"caf", "wav", "aiff", "aif"}));
    EXPECT_TRUE(answer.refusals.empty());

    // The sample is added (4144) from its copy in the sound folder and given to the zone (4200).
    std::vector<uint32_t> setIDs;
    for (const SNCallRecord& r : f.calls.named("SoundNodeSetProperty"))
        setIDs.push_back(r.id);
    // Asserted because the first two entries are indexed next. Further property writes may follow
    // them.
    ASSERT_GE(setIDs.size(), 2u);
    // The sample has to be added to the unit before it can be given to the zone.
    EXPECT_EQ(setIDs[0], uint32_t(kSNSamplerProperty_AddSample));
    EXPECT_EQ(setIDs[1], uint32_t(kSNSamplerProperty_ZoneSample));
    UXRef<SNSynthSampleWrapper> sample = f.low()->sample();
    ASSERT_TRUE(sample && sample->url());
    const std::string loaded = sample->url()->path();
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the path begins with the home folder.
    EXPECT_EQ(loaded.rfind((root.path() / "home").string(), 0), 0u) << loaded << " is not in the sound folder";
    EXPECT_TRUE(fs::exists(loaded));
    EXPECT_EQ(text(z->sampleNameTextField()), "bright.wav");
    EXPECT_EQ(text(z->infoTextField()), "22050 Hz Stereo");
    EXPECT_EQ(text(z->copyrightTextField()), "(c) Tessel Tests");
    // Adding, assigning and refilling together count as one change of the zone.
    EXPECT_EQ(f.posted, std::vector<std::string>{"SNSynthZoneChanged zone"});

    // A file the unit refuses changes nothing and posts nothing.
    const fs::path bogus = root.path() / "elsewhere" / "fake.wav";
    { std::FILE* file = std::fopen(bogus.c_str(), "w"); ASSERT_TRUE(file); std::fputs("no audio", file); std::fclose(file); }
    f.posted.clear();
    // Called directly with the URL, which leaves out the panel. The earlier sample must still be
    // the one shown.
    z->openSampleURLs(UXArray::arrayWithObjects({UXURL::fileURLWithPathIsDirectory(bogus.string(), false)}).get());
    EXPECT_EQ(text(z->sampleNameTextField()), "bright.wav");
    EXPECT_TRUE(f.posted.empty());
    // Cancel in the panel does nothing.
    answer.button = 0;
    f.calls.clear();
    // The answer still lists bright.wav, so it is the button value alone that keeps the sample
    // from being loaded.
    z->chooseFilePressed(nullptr);
    f.driver.advance(0);
    EXPECT_TRUE(f.calls.named("SoundNodeSetProperty").empty());
}

TEST(KMSynthZoneSubController, AZoneFreedWhileShownIsNeverRead)
{
    Inspectors f;
    ASSERT_TRUE(f.ready()) << logText(f.log);
    KMSynthZoneSubController* z = f.zone.get();
    // Holds the zone while it is put in and compared. This is a strong reference, so it has to be
    // released too before the zone can go away.
    UXRef<SNSynthZoneWrapper> removed = f.layers[1]->zoneList()[0];
    z->editZone(removed.get());
    ASSERT_EQ(z->editingZone(), removed);
    // The page drops its lists: nothing keeps the zone.
    f.layers.clear();
    // From here on soft() and low() must not be called, because the vector they index is empty.
    removed = nullptr;
    // The inspector must not have kept the zone alive, and has to report that it shows none.
    EXPECT_FALSE(z->editingZone());
    f.written.sets.clear();
    Inspectors::commit(z->rootKeyTextField(), "C5");
    Inspectors::commit(z->loopEndTextField(), "10");
    Inspectors::commit(z->lowKeyRangeTextField(), "C1");
    Inspectors::choose(z->keygroupPopupButton(), 2);
    // With no zone left, the item that normally opens the key group sheet must not open it, which
    // the last check confirms.
    Inspectors::choose(z->keygroupPopupButton(), KMSynthZoneSubController::kOtherGroupTag);
    Inspectors::click(z->loopStateCheckBox(), true);
    z->courseTuningKnobView()->setControlValue(-5);
    // Whether the path exists does not matter: without a zone to receive a sample, no property may
    // be written.
    z->openSampleURLs(UXArray::arrayWithObjects({UXURL::fileURLWithPathIsDirectory("/tmp/x.wav", false)}).get());
    EXPECT_TRUE(f.written.sets.empty());
    EXPECT_EQ(f.window->attachedSheet(), nullptr);
}
