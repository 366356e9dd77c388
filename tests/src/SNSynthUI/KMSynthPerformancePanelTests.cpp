// The sampler's performance panel on the reference sampler unit, through the bundle's own layout:
// what it shows at first, knob binding and its mending after the mapping list shifts, the
// keyboard and lamp, the timers, the output pop-up and expert fields, the toggles, the saved view
// state and the notifications.

#include "tests/src/SNSynthUI/SamplerEditorFixture.h"

#include "host/units/SNSamplerUnit.h"
#include "host/units/SNSimulatedUnitCatalog.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXNumber.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/soundnode/SNSamplerRecords.h"
#include "platform/soundnode/SoundNode.h"
#include "platform/soundnode/SoundNodeRecords.h"
#include "platform/ui/UXMenu.h"
#include "platform/ui/UXProgressIndicator.h"
#include "platform/ui/UXMenuItem.h"
#include "src/SNSynthUI/Contollers/KMSynthPerformanceViewController.h"
#include "src/SNSynthUI/SNArbitrator.h"
#include "src/SNSynthUI/SNEventWrapper.h"
#include "src/SNSynthUI/SNSynthCustomView.h"
#include "src/SNSynthUI/SNSynthFactory.h"
#include "tests/support/NotificationCount.h"
#include "tests/support/SNCallRecorder.h"
#include "tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Panel = KMSynthPerformanceViewController;

// Recovers the parameter number from the key the knob is registered under. An unbound knob, or a
// key that yields no event, gives 0, so a comparison with a real number such as 900 fails instead
// of dereferencing null.
uint32_t paramOfKnob(KMKnobView* knob)
{
    UXRef<SNEventWrapper> e = knob->controlKey() ? SNEventWrapper::SNEventWrapperWithKeyString(knob->controlKey()) : nullptr;
    return e ? e->eventID() : 0;
}

std::string label(KMKnobView* knob) { return knob->labelString() ? knob->labelString()->UTF8String() : ""; }

// A failed read is reported but does not stop the test: EXPECT lets the function go on and return
// whatever is in the value, which starts at 0.
uint32_t unitProperty(SNUnit* unit, uint32_t id, uint32_t scope)
{
    uint32_t value = 0, size = sizeof value;
    EXPECT_EQ(SoundNodeGetProperty(unit, id, scope, 0, &value, &size), kSNNoErr);
    return value;
}

// Flattens the menu so that order, titles and separators can be compared in one go. The separator
// test comes first, so a separator's title is never read.
std::vector<std::string> itemTitles(UXPopUpButton* popup)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < popup->numberOfItems(); ++i) {
        UXMenuItem* item = popup->itemAtIndex(i);
        out.push_back(item->isSeparatorItem() ? "---" : item->title()->UTF8String());
    }
    return out;
}

// Counts the posts of a notification with the arbitrator as object.
class PerformancePanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure inside open() only returns from open(). The wrapper makes SetUp return
        // as well, before the members below are taken from a half-opened editor, and GoogleTest
        // then skips the test body.
        ASSERT_NO_FATAL_FAILURE(editor.open(driver));
        unit = editor.unit;
        window = editor.window;
        view = editor.view;
        panel = editor.panel;
    }
    // GoogleTest calls this even when SetUp or the test body failed, so close() also runs on an
    // editor that opened only in part.
    void TearDown() override { editor.close(); }
    SNArbitrator* arbitrator() const { return view->arbitrator(); }

    // A press 8 points above the knob's centre dragged 10 to the right.
    void dragKnob(KMKnobView* knob)
    {
        const UXRect r = knob->knobRectangle();
        // The knob's rectangle is in its own coordinates while the driver takes points in the
        // window, so the centre is converted first.
        const UXPoint c = knob->convertPointToView(UXMakePoint(UXMidX(r), UXMidY(r)), nullptr);
        driver.mouseDown(window.get(), UXMakePoint(c.x, c.y + 8));
        driver.dragBy(window.get(), 10, 0);
        // The release is where the drag ended, 10 to the right of the press, so letting go adds no
        // movement of its own.
        driver.mouseUp(window.get(), UXMakePoint(c.x + 10, c.y + 8));
        driver.advance(0.01);
    }
    // Unlike removeMapping this does not turn the run loop, so a test can add several mappings and
    // advance once. The caller must do so before looking at the knobs.
    void addMapping(uint32_t parameter, const char* name)
    {
        // The record below carries only the bare pointer, so this reference has to keep the string
        // alive until the property call returns.
        UXRef<UXString> text = UXStr(name);
        SNSamplerParameterMapping record{parameter, 0, 0, 1, text.get()};
        ASSERT_EQ(SoundNodeSetProperty(unit.get(), kSNSamplerProperty_AddParameterMapping, 0, 0, &record, sizeof record),
                  kSNNoErr);
    }
    // The turn at the end lets the panel react, so callers can check the knobs straight away. A
    // failed ASSERT leaves only this helper, before that turn, and the calling test carries on.
    void removeMapping(uint32_t parameter)
    {
        ASSERT_EQ(SoundNodeSetProperty(unit.get(), kSNSamplerProperty_RemoveParameterMapping, 0, 0, &parameter,
                                       sizeof parameter),
                  kSNNoErr);
        driver.advance(0.01);
    }
    // Expects one begin, one set within the range and one end, all for `parameter` by the arbitrator.
    void expectFramedSet(const SNCallRecorder& calls, uint32_t parameter, float lo, float hi)
    {
        const auto edits = calls.edits();
        // Must be fatal, because the lines below index three entries. It ends only this helper, so
        // the calling test goes on to its next step.
        ASSERT_EQ(edits.size(), 3u);
        EXPECT_STREQ(edits[0].call, "SNEventListenerNotify");
        EXPECT_EQ(edits[0].eventType, 1u);
        EXPECT_STREQ(edits[1].call, "SNParameterSet");
        // Only the range is checked, since the exact value depends on how the knob turns 10 points
        // of drag into a change.
        EXPECT_GE(edits[1].value, lo);
        EXPECT_LE(edits[1].value, hi);
        EXPECT_EQ(edits[2].eventType, 2u);
        for (const SNCallRecord& r : edits) {
            EXPECT_EQ(r.id, parameter);
            EXPECT_EQ(r.sender, "SNArbitrator");
        }
    }

    // Whether the lower part of the key is painted blue (a sounding note).
    bool keyIsBlue(int64_t note)
    {
        KMSynthKeyboardView* keyboard = panel->keyboardView();
        const UXRect r = keyboard->noteRectForNote(note, keyboard->bounds());
        // The y axis points up, so the origin is the bottom edge of the key and the sample is
        // taken 8 points above it.
        const UXPoint at = keyboard->convertPointToView(UXMakePoint(UXMidX(r), r.origin.y + 8), nullptr);
        // Paints now, so the pixel read next shows the keyboard's present state and not an earlier
        // picture.
        window->display();
        const UITestDriver::RGBA c = driver.pixelAt(window.get(), at);
        // White, grey and black have about equal channels and give a difference near 0. Only a
        // clear surplus of blue over red, more than 0.2, counts as sounding.
        return c.b - c.r > 0.2;
    }

    // Members are destroyed in reverse order, so the driver, declared first, outlives the editor
    // and the references below.
    UITestDriver driver;
    SamplerEditorFixture editor;
    UXRef<SNSamplerUnit> unit;
    UXRef<UXWindow> window;
    UXRef<SNSynthCustomView> view;
    // A plain pointer that owns nothing: it is good only while the editor keeps the panel alive.
    Panel* panel = nullptr;
};

TEST_F(PerformancePanelTest, OpensOnTheDefaultInstrumentWithItsKnobsMetersAndKeyboardAroundC3)
{
    EXPECT_TRUE(panel->viewReady());
    EXPECT_EQ(panel->partNameField()->stringValue()->UTF8String(), "Demo Instrument");
    EXPECT_EQ(panel->indicator()->state(), 0u);
    EXPECT_EQ(panel->outputMeters()->numChannels(), 2u);
    EXPECT_EQ(panel->meterValues().size(), 2u);
    EXPECT_EQ(label(panel->volumeKnob()), "Volume");
    EXPECT_EQ(panel->volumeKnob()->valueUnitLabel()->UTF8String(), "dB");
    EXPECT_EQ(label(panel->tuningKnob()), "Tuning");
    EXPECT_EQ(label(panel->panKnob()), "Pan");
    EXPECT_EQ(paramOfKnob(panel->volumeKnob()), 900u);
    EXPECT_EQ(paramOfKnob(panel->panKnob()), 903u);
    EXPECT_EQ(paramOfKnob(panel->tuningKnob()), 902u);
    ASSERT_EQ(panel->performanceKnobs().size(), 8u);
    EXPECT_EQ(label(panel->performanceKnobs()[0].get()), "Brightness");
    EXPECT_EQ(label(panel->performanceKnobs()[1].get()), "Vibrato");
    EXPECT_EQ(paramOfKnob(panel->performanceKnobs()[0].get()), 1000u);
    EXPECT_EQ(paramOfKnob(panel->performanceKnobs()[1].get()), 1001u);
    // The instrument starts with two mappings, 1000 and 1001, so the knobs from the third on have
    // no key.
    for (size_t i = 2; i < 8; ++i)
        EXPECT_EQ(panel->performanceKnobs()[i]->controlKey(), nullptr) << "knob " << i + 1;
    EXPECT_EQ(panel->performanceGroupView()->getTitle()->UTF8String(), "PERFORMANCE PARAMETERS");
    EXPECT_EQ(panel->globalGroupView()->getTitle()->UTF8String(), "GLOBAL");

    KMSynthKeyboardView* keyboard = panel->keyboardView();
    // Notes are numbered with 60 as C4, which makes 48 C3. The two bounds first make sure that 48
    // is in view at all, since the symmetry check alone would not say so.
    const int64_t s = keyboard->startNote(), v = keyboard->lastVisibleNote();
    EXPECT_LE(s, 48);
    EXPECT_GE(v, 48);
    // Compares the semitones on either side of C3: a view from 36 to 60 gives 12 and 12, a
    // difference of 0. Two semitones of slack are left because the view has to start on a white
    // key.
    EXPECT_LE(std::abs((48 - s) - (v - 48)), 2) << "C3 in the middle";
    EXPECT_TRUE(isWhiteKey(s));
    // Around C3 there are notes left to reach on both sides, so neither button may be disabled.
    EXPECT_TRUE(panel->leftKeyboardButton()->isEnabled());
    EXPECT_TRUE(panel->rightKeyboardButton()->isEnabled());
    EXPECT_TRUE(panel->hasVoiceTimer());
    EXPECT_TRUE(panel->hasMeterTimer());
    EXPECT_TRUE(panel->spinner()->isHidden());
}

TEST_F(PerformancePanelTest, KnobDragsSetTheirParameterFramedByGesturesAndAutomationMovesThem)
{
    struct Case {
        const char* name;
        KMKnobView* knob;
        uint32_t parameter;
    };
    const Case cases[] = {{"volume", panel->volumeKnob(), 900},
                          {"pan", panel->panKnob(), 903},
                          {"tuning", panel->tuningKnob(), 902},
                          {"performance 1", panel->performanceKnobs()[0].get(), 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new recorder for each pass, so the three expected edits are those of this knob alone.
        SNCallRecorder calls;
        dragKnob(c.knob);
        // The ends are put in order here, so the check holds whichever of the knob's two limits is
        // the greater.
        expectFramedSet(calls, c.parameter, std::min(c.knob->minValue(), c.knob->maxValue()),
                        std::max(c.knob->minValue(), c.knob->maxValue()));
    }
    const float volume = panel->volumeKnob()->minValue();
    EXPECT_FLOAT_EQ(volume, -96.0f) << "the range comes from the unit";
    {
        SNCallRecorder calls;
        // The fourth knob has no mapping, so the same gesture that produced three edits above must
        // produce none.
        dragKnob(panel->performanceKnobs()[3].get());
        EXPECT_TRUE(calls.edits().empty()) << "an unbound knob reaches nothing";
    }
    // The other direction: the values change at the unit, and the knobs must pick them up after a
    // turn of the run loop without being touched.
    unit->automateParameter(900, 0, 0, -12.0f);
    unit->automateParameter(1001, 0, 0, 0.75f);
    driver.advance(0.01);
    EXPECT_FLOAT_EQ(panel->volumeKnob()->controlValue(), -12.0f);
    EXPECT_FLOAT_EQ(panel->performanceKnobs()[1]->controlValue(), 0.75f);
}

TEST_F(PerformancePanelTest, RemovingTheFirstMappingRebindsKnobOneToTheSecond)
{
    // Parameter 1001 keeps its number but moves from the second place in the list to the first.
    // Knobs go by place, so knob one must now carry it.
    removeMapping(1000);
    KMKnobView* first = panel->performanceKnobs()[0].get();
    KMKnobView* second = panel->performanceKnobs()[1].get();
    EXPECT_EQ(label(first), "Vibrato");
    SNCallRecorder calls;
    dragKnob(first);
    expectFramedSet(calls, 1001, first->minValue(), first->maxValue());
    // Drops the edits of the first knob, so that the check after the next drag speaks only for the
    // second knob, which has lost its mapping.
    calls.clear();
    dragKnob(second);
    EXPECT_TRUE(calls.edits().empty());
    // A new label and outgoing edits do not prove that the knob also listens to its new parameter,
    // so a change from the unit is checked too.
    unit->automateParameter(1001, 0, 0, 0.5f);
    driver.advance(0.01);
    EXPECT_FLOAT_EQ(first->controlValue(), 0.5f);
}

TEST_F(PerformancePanelTest, KnobsFollowEightMappingsAfterRemovalsAtTheFrontMiddleAndEnd)
{
    // The unit has eight performance parameters, 1000..1007.
    std::vector<uint32_t> mappings = {1000, 1001};
    // Six more mappings join the two that exist, which gives one for each of the eight knobs. The
    // vector mirrors the order expected in the unit.
    for (uint32_t p = 1002; p < 1008; ++p) {
        addMapping(p, ("P" + std::to_string(p)).c_str());
        mappings.push_back(p);
    }
    driver.advance(0.01);
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(paramOfKnob(panel->performanceKnobs()[i].get()), mappings[i]);
        EXPECT_EQ(label(panel->performanceKnobs()[i].get()), i < 2 ? label(panel->performanceKnobs()[i].get())
                                                                    : "P" + std::to_string(mappings[i]));
    }

    // After 1000 goes, knob one has 1001 and knob eight is free. After 1004 goes, knob four moves
    // on to 1005. After 1007 goes, five mappings are left, 1001, 1002, 1003, 1005 and 1006, and
    // knobs six to eight are free.
    for (uint32_t removed : {1000u, 1004u, 1007u}) {
        SCOPED_TRACE("removing " + std::to_string(removed));
        removeMapping(removed);
        std::erase(mappings, removed);
        for (size_t i = 0; i < 8; ++i) {
            KMKnobView* knob = panel->performanceKnobs()[i].get();
            if (i < mappings.size()) {
                EXPECT_EQ(paramOfKnob(knob), mappings[i]) << "knob " << i + 1;
                // Rebinding must also drop the knob's former registration. A leftover one would
                // show here as a second handler when another knob takes over the key.
                EXPECT_EQ(arbitrator()->handlersForKey(knob->controlKey()).size(), 1u) << "knob " << i + 1;
            } else {
                EXPECT_EQ(knob->controlKey(), nullptr) << "knob " << i + 1;
            }
        }
        SNCallRecorder calls;
        dragKnob(panel->performanceKnobs()[0].get());
        // The range is left wide open because only the target matters here. It is 1001 in all
        // three rounds, since the later removals do not touch the front of the list.
        expectFramedSet(calls, mappings[0], -1e9f, 1e9f);
    }
}

TEST_F(PerformancePanelTest, NotesLightTheLampAndKeysAndTheScrollButtonsStopAtTheEnds)
{
    // Status 0x90 is a note-on on the first MIDI channel, here for note 64 at velocity 100. The
    // 0x80 below is the matching note-off.
    ASSERT_EQ(unit->MIDIEvent(0x90, 64, 100, 0), kSNNoErr);
    driver.advance(0.01);
    EXPECT_EQ(panel->indicator()->state(), 1u);
    EXPECT_TRUE(keyIsBlue(64)) << "E4 sounds";
    ASSERT_EQ(unit->MIDIEvent(0x80, 64, 0, 0), kSNNoErr);
    driver.advance(0.1);
    EXPECT_EQ(panel->indicator()->state(), 0u);
    EXPECT_FALSE(keyIsBlue(64));

    KMSynthKeyboardView* keyboard = panel->keyboardView();
    while (panel->leftKeyboardButton()->isEnabled()) {
        const int64_t before = keyboard->startNote();
        panel->LeftKeyboardButtonPressed(nullptr);
        // Each press goes down an octave but never below note 0: from 29 to 17, and from 5 to 0,
        // not to -7.
        ASSERT_EQ(keyboard->startNote(), std::max<int64_t>(before - 12, 0));
    }
    EXPECT_EQ(keyboard->startNote(), 0);
    // Calling the handler directly goes round the disabled button, so the handler itself has to
    // hold the limit.
    panel->LeftKeyboardButtonPressed(nullptr);
    EXPECT_EQ(keyboard->startNote(), 0);
    // An octave while that keeps note 127 in reach, then what makes 127 the last key.
    for (int presses = 0; panel->rightKeyboardButton()->isEnabled(); ++presses) {
        // Ends the loop if the button never becomes disabled. Eleven octaves span more than the
        // 128 MIDI notes, so twelve presses are enough from anywhere.
        ASSERT_LT(presses, 12);
        const int64_t before = keyboard->startNote(), last = keyboard->lastVisibleNote();
        panel->RightKeyboardButtonPressed(nullptr);
        // With 115 as the last visible key a full step of 12 just reaches 127. With 120 only 7
        // semitones remain, and the step shrinks to 7.
        ASSERT_EQ(keyboard->startNote() - before, last + 12 <= 127 ? 12 : 127 - last) << "from " << before;
    }
    EXPECT_EQ(keyboard->lastVisibleNote(), 127);
    const int64_t top = keyboard->startNote();
    panel->RightKeyboardButtonPressed(nullptr);
    EXPECT_EQ(keyboard->startNote(), top);
    EXPECT_TRUE(panel->leftKeyboardButton()->isEnabled());
}

TEST_F(PerformancePanelTest, MetersFollowTheLevelsAndRedrawOnlyOnChange)
{
    unit->setRendering(true);
    // Rendering is done by hand, so the levels exist before the run loop advances and the meters
    // read them.
    unit->render(0.05);
    driver.advance(0.05);
    EXPECT_FLOAT_EQ(panel->outputMeters()->channelValue(0), 0.0f) << "silence: -120 dB";
    ASSERT_EQ(unit->MIDIEvent(0x90, 60, 127, 0), kSNNoErr);
    unit->render(0.05);
    driver.advance(0.05);
    EXPECT_GT(panel->outputMeters()->channelValue(0), 0.5f) << "the bars move while a note sounds";
    EXPECT_GT(panel->outputMeters()->channelValue(1), 0.5f);
    const float level = arbitrator()->outputLevelForChannelIndex(0);
    // The bar maps -120 dB to 0 and +20 dB to 1, a span of 140 dB. A level of 0 dB therefore
    // stands at 120 / 140, about 0.86.
    EXPECT_FLOAT_EQ(panel->meterValues()[0], (level + 120.0f) / 140.0f);

    unit->setRendering(false);
    driver.advance(0.1);
    // Brings voices and levels up to date once more, so that the repeated updates after the
    // repaint meet values that have not changed.
    panel->updatePeriodicEvents(nullptr);
    // Painting clears the pending redraw marks, so any mark found by the walk was set by the two
    // updates that follow.
    window->display();
    panel->updateOutputMeters(nullptr);
    panel->updatePeriodicEvents(nullptr);
    std::vector<std::string> dirty;
    // A std::function, because the lambda calls itself by name to go down through the subviews.
    std::function<void(UXView*)> walk = [&](UXView* v) {
        if (v->needsDisplay())
            dirty.push_back(v->className());
        for (UXView* sub : v->subviews())
            walk(sub);
    };
    walk(view.get());
    // Comparing with an empty list, not just testing for emptiness, makes a failure print the
    // class names of the views that were marked.
    EXPECT_EQ(dirty, std::vector<std::string>()) << "unchanged levels and voices redraw nothing";
}

TEST_F(PerformancePanelTest, TheVoiceCountShowsADashAtZeroAndStopsWithTheExpertStrip)
{
    ASSERT_EQ(unit->MIDIEvent(0x90, 60, 100, 0), kSNNoErr);
    ASSERT_EQ(unit->MIDIEvent(0x90, 64, 100, 0), kSNNoErr);
    driver.advance(0.3);
    EXPECT_EQ(panel->numVoicesField()->stringValue()->UTF8String(), "2");
    panel->HandlePanic(nullptr);
    driver.advance(0.3);
    EXPECT_EQ(panel->numVoicesField()->stringValue()->UTF8String(), "-");

    // Hiding the strip also stops the voice timer. The note started below therefore sounds without
    // the field changing, and the 1 appears only once the strip is back.
    panel->ToggleExpertControls(nullptr);
    EXPECT_FALSE(panel->hasVoiceTimer());
    ASSERT_EQ(unit->MIDIEvent(0x90, 60, 100, 0), kSNNoErr);
    driver.advance(0.3);
    EXPECT_EQ(panel->numVoicesField()->stringValue()->UTF8String(), "-") << "hidden: not updated";
    panel->ToggleExpertControls(nullptr);
    EXPECT_TRUE(panel->hasVoiceTimer());
    driver.advance(0.3);
    EXPECT_EQ(panel->numVoicesField()->stringValue()->UTF8String(), "1");
}

TEST_F(PerformancePanelTest, OutputBusesFillThePopupAndChoicesAndFieldsWriteTheUnit)
{
    // The counter has to exist before the buses change, or it would miss the post.
    NotificationCount outputs(KMSynthOutputConfigurationChangedNotification(), arbitrator());
    ASSERT_TRUE(unit->setOutputBuses({1, 2, 2}));
    driver.advance(0.01);
    // Channels are numbered through all buses from 1. The mono bus takes channel 1 and the two
    // stereo buses take 2-3 and 4-5, which also gives five meters.
    EXPECT_EQ(itemTitles(panel->outputPopup()), (std::vector<std::string>{"Default", "---", "1", "2-3", "4-5"}));
    EXPECT_EQ(panel->outputMeters()->numChannels(), 5u);
    EXPECT_EQ(panel->meterValues().size(), 5u);
    EXPECT_GE(outputs.count, 1);
    EXPECT_TRUE(panel->hasMeterTimer());

    // Buses are counted from 0 in the property and from 1 in the menu. With three buses, index 5
    // does not exist, and the pop-up must show it as bus 6 while keeping 5 as the tag.
    uint32_t bus = 5;
    ASSERT_EQ(SoundNodeSetProperty(unit.get(), kSNSamplerProperty_Output, kSNSamplerScope_Part, 0, &bus, sizeof bus),
              kSNNoErr);
    Panel::selectOutputBus(panel->outputPopup(), arbitrator());
    EXPECT_EQ(panel->outputPopup()->titleOfSelectedItem()->UTF8String(), "Bus 6 (Not connected)");
    EXPECT_EQ(panel->outputPopup()->selectedItem()->tag(), 5);
    panel->outputPopup()->selectItemWithTag(-1);
    panel->OutputBusChanged(panel->outputPopup());
    // The tag -1 of the default item is stored in an unsigned property, where it reads back as all
    // ones.
    EXPECT_EQ(unitProperty(unit.get(), kSNSamplerProperty_Output, kSNSamplerScope_Part), 0xFFFFFFFFu);
    panel->outputPopup()->selectItemWithTag(1);
    panel->OutputBusChanged(panel->outputPopup());
    EXPECT_EQ(unitProperty(unit.get(), kSNSamplerProperty_Output, kSNSamplerScope_Part), 1u);

    panel->maxVoicesField()->setStringValue("-");
    panel->MaxVoicesChanged(nullptr);
    // A dash in the field means no limit, which the unit holds as all ones.
    EXPECT_EQ(unitProperty(unit.get(), kSNSamplerProperty_MaxVoices, 0), 0xFFFFFFFFu);
    panel->maxVoicesField()->setStringValue("12");
    panel->MaxVoicesChanged(nullptr);
    EXPECT_EQ(unitProperty(unit.get(), kSNSamplerProperty_MaxVoices, 0), 12u);
    panel->transposeField()->setStringValue("-5");
    panel->TransposeChanged(nullptr);
    // The helper returns the bits unsigned, so -5 arrives as 0xFFFFFFFB and has to be cast back to
    // a signed value.
    EXPECT_EQ(int32_t(unitProperty(unit.get(), kSNSamplerProperty_CoarseTune, 0)), -5);
    panel->partNameField()->setStringValue("Lead");
    panel->InstrumentNameChanged(nullptr);
    EXPECT_EQ(arbitrator()->getPartName()->UTF8String(), "Lead");
    panel->partNameField()->setStringValue("");
    panel->InstrumentNameChanged(nullptr);
    panel->updateInstrumentName();
    EXPECT_EQ(panel->partNameField()->stringValue()->UTF8String(), "Sampler Instrument");
}

TEST_F(PerformancePanelTest, WithoutBusesEveryBusIsNotConnectedAndTheUnlimitedMaximumShowsADash)
{
    // A pop-up holding only "Default" (a unit without output buses): every bus is missing.
    auto popup = UX::makeWithFrame<UXPopUpButton>(UXMakeRect(0, 0, 100, 20));
    popup->addItemWithTitle("Default");
    popup->itemAtIndex(0)->setTag(-1);
    // Even the lowest index has no item in this pop-up, so the missing-bus title must appear for
    // it as well, as bus 1.
    uint32_t bus = 0;
    ASSERT_EQ(SoundNodeSetProperty(unit.get(), kSNSamplerProperty_Output, kSNSamplerScope_Part, 0, &bus, sizeof bus),
              kSNNoErr);
    Panel::selectOutputBus(popup.get(), arbitrator());
    EXPECT_EQ(popup->titleOfSelectedItem()->UTF8String(), "Bus 1 (Not connected)");

    uint32_t unlimited = 0xFFFFFFFF;
    ASSERT_EQ(SoundNodeSetProperty(unit.get(), kSNSamplerProperty_MaxVoices, 0, 0, &unlimited, sizeof unlimited),
              kSNNoErr);
    // The property was set behind the panel's back. Making the panel ready again has it read the
    // unit and show the unlimited value as a dash.
    panel->makeReady(true);
    EXPECT_EQ(panel->maxVoicesField()->stringValue()->UTF8String(), "-");
}

TEST_F(PerformancePanelTest, TogglesMoveWhatTheySayAndRetitleTheViewMenu)
{
    UXView* p = panel->ownedView();
    const UXRect start = p->frame();
    // Hiding the keyboard takes away its height and a gap of 10 points.
    const double d = panel->keyboardView()->frame().size.height + 10;
    const UXRect header = panel->headerView()->frame();
    const UXRect groups = panel->globalGroupView()->frame();

    panel->ToggleKeyboardView(nullptr);
    EXPECT_TRUE(panel->keyboardView()->isHidden());
    EXPECT_TRUE(panel->leftKeyboardButton()->isHidden());
    EXPECT_DOUBLE_EQ(p->frame().size.height, start.size.height - d);
    // The y axis points up, so when the panel gets shorter by d its origin must rise by d for the
    // top edge to stay.
    EXPECT_DOUBLE_EQ(UXMaxY(p->frame()), UXMaxY(start)) << "the top edge stays";
    EXPECT_EQ(panel->viewPopupButton()->menu()->itemWithTag(1)->title()->UTF8String(), "Show Keyboard");
    EXPECT_DOUBLE_EQ(p->frame().size.height - UXMaxY(panel->globalGroupView()->frame()),
                     start.size.height - UXMaxY(groups))
        << "the groups keep their place under the top";
    panel->ToggleKeyboardView(nullptr);
    // The whole frame is compared, so a pair of toggles may not leave the panel shifted or resized
    // even slightly.
    EXPECT_EQ(p->frame(), start);
    EXPECT_EQ(panel->viewPopupButton()->menu()->itemWithTag(1)->title()->UTF8String(), "Hide Keyboard");

    panel->ToggleExpertControls(nullptr);
    EXPECT_TRUE(panel->expertControlGroup()->isHidden());
    EXPECT_DOUBLE_EQ(p->frame().size.height, start.size.height - 18);
    EXPECT_DOUBLE_EQ(UXMaxY(p->frame()), UXMaxY(start));
    // In the panel's own coordinates, measured from its top edge.
    const double top = p->frame().size.height;
    EXPECT_DOUBLE_EQ(top - UXMaxY(panel->headerView()->frame()), start.size.height - UXMaxY(header));
    EXPECT_DOUBLE_EQ(panel->headerView()->frame().size.height, header.size.height - 18);
    // The header gives up the 18 points of the strip and keeps its top, so the groups below it
    // come 18 points closer to the panel's top edge.
    EXPECT_DOUBLE_EQ(top - UXMaxY(panel->globalGroupView()->frame()), start.size.height - UXMaxY(groups) - 18);
    EXPECT_EQ(panel->viewPopupButton()->menu()->itemWithTag(2)->title()->UTF8String(), "Show Expert Controls");
    panel->ToggleExpertControls(nullptr);
    EXPECT_EQ(p->frame(), start);
    EXPECT_EQ(panel->headerView()->frame(), header);
    EXPECT_EQ(panel->globalGroupView()->frame(), groups);
}

TEST_F(PerformancePanelTest, TheViewMenuItemsReachTheController)
{
    UXMenuItem* item = panel->viewPopupButton()->menu()->itemWithTag(2);
    ASSERT_NE(item, nullptr);
    // Goes through the target and action of the item itself, so a menu item wired to the wrong
    // place fails here even if the controller's method works.
    EXPECT_TRUE(item->sendAction());
    EXPECT_FALSE(panel->showExpertControls());
}

TEST_F(PerformancePanelTest, TheViewStateIsSavedAndRestoredToTheSavedStateOnly)
{
    // Taken while both strips are shown and kept to the end of the test, where it has to bring the
    // panel back after both were hidden.
    UXRef<UXDictionary> saved = panel->customViewPersistentData();
    ASSERT_EQ(saved->count(), 5u);
    EXPECT_FLOAT_EQ(saved->objectForKeyAs<UXNumber>(std::string_view("version number"))->floatValue(), 1.0f);
    EXPECT_TRUE(saved->objectForKeyAs<UXNumber>(std::string_view("show keyboard"))->boolValue());
    EXPECT_TRUE(saved->objectForKeyAs<UXNumber>(std::string_view("show expert"))->boolValue());
    EXPECT_EQ(saved->objectForKeyAs<UXNumber>(std::string_view("displayed editor"))->intValue(), 0);
    EXPECT_EQ(saved->objectForKeyAs<UXString>(std::string_view("view size"))->UTF8String(), "{{0, 0}, {790, 273}}");

    // A null argument leaves its key out, so the same helper can also build states with missing
    // entries.
    auto state = [](UXObject* keyboard, UXObject* expert, const char* size) {
        UXRef<UXMutableDictionary> d = UXMutableDictionary::dictionary();
        if (keyboard)
            d->setObjectForKey(keyboard, UXStr("show keyboard").get());
        if (expert)
            d->setObjectForKey(expert, UXStr("show expert").get());
        d->setObjectForKey(UXNumber::numberWithInt(0).get(), UXStr("displayed editor").get());
        if (size)
            d->setObjectForKey(UXStr(size).get(), UXStr("view size").get());
        return d;
    };
    // The helper takes plain pointers, so the two numbers are held here while the dictionaries are
    // built.
    const UXRef<UXNumber> yes = UXNumber::numberWithBool(true), no = UXNumber::numberWithBool(false);
    UXRef<UXMutableDictionary> tall = state(no.get(), yes.get(), "{{0, 0}, {790, 400}}");
    // Restoring must set the state and not toggle it: if it toggled, the second round would show
    // the keyboard again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("restore " + std::to_string(round + 1));
        view->setCustomViewPersistentData(tall.get());
        driver.advance(0.01);
        EXPECT_FALSE(panel->showKeyboard());
        EXPECT_TRUE(panel->showExpertControls());
        // The saved rectangle is 400 high, yet after the turn of the run loop the panel stands at
        // 790 by 273.
        EXPECT_EQ(panel->ownedView()->frame(), UXMakeRect(0, 0, 790, 273));
        EXPECT_TRUE(panel->keyboardView()->isHidden());
    }

    const UXRect before = panel->ownedView()->frame();
    // Wrong types count as not true; an unparsable size keeps the frame.
    panel->updateInitialWindowState(state(UXStr("YES").get(), nullptr, "not a rectangle").get());
    EXPECT_FALSE(panel->showKeyboard());
    // The entry is missing from this state, and a missing one counts as not true, just like one of
    // the wrong type.
    EXPECT_FALSE(panel->showExpertControls());
    EXPECT_EQ(panel->ownedView()->frame().size.width, before.size.width);
    EXPECT_DOUBLE_EQ(UXMaxY(panel->ownedView()->frame()), UXMaxY(before) ) << "only the toggle moved it";

    panel->updateInitialWindowState(saved.get());
    EXPECT_TRUE(panel->showKeyboard());
    EXPECT_TRUE(panel->showExpertControls());
    EXPECT_EQ(panel->ownedView()->frame(), UXMakeRect(0, 0, 790, 273));
}

TEST_F(PerformancePanelTest, PresetAndOutputChangesPostTheirNotificationsOnce)
{
    NotificationCount presets(KMSynthPresetLoadedNotification(), arbitrator());
    // The field and the volume are first moved away from the preset's values, so an update that
    // did not happen would show. Setting the field's text alone does not send the name to the
    // unit.
    panel->partNameField()->setStringValue("edited");
    unit->automateParameter(900, 0, 0, -30.0f);
    driver.advance(0.01);
    SoundNodePreset preset{1, nullptr};
    ASSERT_EQ(SoundNodeSetProperty(unit.get(), kSNProperty_PresentPreset, 0, 0, &preset, sizeof preset), kSNNoErr);
    driver.advance(0.01);
    EXPECT_EQ(presets.count, 1);
    EXPECT_EQ(panel->partNameField()->stringValue()->UTF8String(), arbitrator()->getPartName()->UTF8String());
    EXPECT_FLOAT_EQ(panel->volumeKnob()->controlValue(), arbitrator()->parameterValueForKey(panel->volumeKnob()->controlKey()));

    NotificationCount outputs(KMSynthOutputConfigurationChangedNotification(), arbitrator());
    ASSERT_TRUE(unit->setOutputBuses({2, 2}));
    driver.advance(0.01);
    // Exactly one post for one change of buses, even if several parts of the unit's output setup
    // change with it.
    EXPECT_EQ(outputs.count, 1);
}

TEST_F(PerformancePanelTest, TimersAreReplacedOnASecondMakeReadyAndStopAtCleanup)
{
    // The fixture hands over a panel that is already ready, so this is the second call. Listeners
    // kept from the first could report one note event twice.
    panel->makeReady(true);
    NotificationCount notes(KMSynthNoteDownStateChangedNotification(), arbitrator());
    ASSERT_EQ(unit->MIDIEvent(0x90, 60, 100, 0), kSNNoErr);
    driver.advance(0.01);
    EXPECT_EQ(notes.count, 1) << "one lamp update per note event";

    panel->cleanup();
    EXPECT_FALSE(panel->hasVoiceTimer());
    EXPECT_FALSE(panel->hasMeterTimer());
    // Note 60 is still held, so a timer left running would have a voice count to write into the
    // field during the wait.
    const std::string shown = panel->numVoicesField()->stringValue()->UTF8String();
    driver.advance(0.5);
    EXPECT_EQ(panel->numVoicesField()->stringValue()->UTF8String(), shown) << "no tick after clean-up";
}

TEST_F(PerformancePanelTest, NarrowingTheEditorWidensThePanelAtTheNextTurn)
{
    view->setFrameSize(UXMakeSize(600, 273));
    // The panel first follows the editor down to 600 and is widened to 790 only when the run loop
    // turns, so both moments are checked.
    EXPECT_EQ(panel->ownedView()->frame().size.width, 600);
    driver.advance(0.01);
    EXPECT_EQ(panel->ownedView()->frame().size.width, 790);
}

TEST_F(PerformancePanelTest, ARemovedMappingNoticeRebindsTheKnobsUntilCleanup)
{
    panel->makeReady(true);
    KMKnobView* first = panel->performanceKnobs()[0].get();
    // Posts the notice by hand while the unit's mappings stay as they are, so the panel must find
    // 1000 again for the first knob.
    auto post = [&] {
        UXNotificationCenter::defaultCenter()->postNotificationName(KMSynthPerformanceParameterRemovedNotification(),
                                                                    arbitrator(), nullptr);
    };
    panel->unregisterControl(first);
    ASSERT_EQ(first->controlKey(), nullptr);
    // The check follows without a turn of the run loop, so the rebinding has to happen during the
    // post itself.
    post();
    EXPECT_EQ(paramOfKnob(first), 1000u) << "the notice rebinds";
    panel->cleanup();
    // Makes sure the knob has no key after the clean-up, so that a key found after the next post
    // could only come from an observer still in place.
    panel->unregisterControl(first);
    post();
    EXPECT_EQ(first->controlKey(), nullptr) << "not observed after clean-up";
}

TEST_F(PerformancePanelTest, AClickOnTheKeyboardPlaysTheNoteOnTheUnit)
{
    KMSynthKeyboardView* keyboard = panel->keyboardView();
    const UXRect r = keyboard->noteRectForNote(60, keyboard->bounds());
    const UXPoint at = keyboard->convertPointToView(UXMakePoint(UXMidX(r), r.origin.y + 10), nullptr);
    driver.click(window.get(), at);
    driver.advance(0.01);
    const auto events = unit->midiEvents();
    // A click is one press and one release, so exactly one note-on and one note-off may reach the
    // unit.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].status, 0x90u);
    EXPECT_EQ(events[0].data1, 60u);
    // In MIDI a note-on with velocity 0 counts as a note-off, so the velocity of a click must be
    // at least 1.
    EXPECT_GE(events[0].data2, 1u);
    EXPECT_LE(events[0].data2, 127u);
    EXPECT_EQ(events[1].status, 0x80u);
    EXPECT_EQ(events[1].data1, 60u);
    EXPECT_EQ(events[1].data2, 127u);
}

} // namespace
