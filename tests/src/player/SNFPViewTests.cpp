// The file player's main view on the simulated file player, opened by its factory from the layout
// "SFPUI", over 10-second silent WAVs written at the start: what a play writes to the unit and
// in which order, resuming after a stop, looping at another output rate, the end of a region,
// resets from outside and of its own, the transport keys and buttons, the auto-play default, the
// one-editor rule, an unreadable file, a completion error from another thread, and the state it
// keeps in the unit (written, restored, hand-made and wrongly typed).

#include "host/units/SNFilePlayerUnit.h"
#include "host/units/SNSimulatedUnitCatalog.h"
#include "platform/base/UXData.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXNumber.h"
#include "platform/base/UXPropertyList.h"
#include "platform/runloop/UXRunLoop.h"
#include "platform/runloop/UXNotification.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/runloop/UXUserDefaults.h"
#include "platform/soundnode/SoundNode.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXWindow.h"
#include "src/player/DescriptiveSAFR.h"
#include "src/player/SNAudioFileTableView.h"
#include "src/player/SNAudioRegionTableView.h"
#include "src/player/SNAudioTransportView.h"
#include "src/player/SNFPView.h"
#include "src/player/SNFilePlayerViewFactory.h"
#include "tests/src/player/SilentWav.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <tuple>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Both silent WAVs get this length, so the region a loaded file starts with runs from 0 for 441000
// frames, and a resumed play has 441000 minus the resume frame left.
constexpr uint32_t kFileFrames = 441000; // 10 s at 44100 Hz

// Keeps the order of the arguments, which matters to the callers: adding several files selects the
// last one, so paths({first, second}) ends on second.
UXRef<UXArray> paths(std::initializer_list<std::string> list)
{
    UXRef<UXMutableArray> array = UXMutableArray::array();
    for (const std::string& path : list)
        array->addObject(UXStr(path).get());
    return array;
}

// A null field or a field without a string reads as "", so a missing outlet fails the comparison
// with a message instead of crashing the test.
std::string text(UXTextField* field) { return field && field->stringValue() ? field->stringValue()->UTF8String() : ""; }

// The record is zeroed first, so loop count, completion proc and sample time start at 0. The time
// stamp is marked as carrying a sample time, which is then 0. Frames count in the file's own rate.
ScheduledAudioFileRegion span(int64_t start, uint32_t frames, UXAudioFileID file)
{
    ScheduledAudioFileRegion r{};
    r.mAudioFile = file;
    r.mTimeStamp.mFlags = kSNTimeStampSampleTimeValid;
    r.mStartFrame = start;
    r.mFramesToPlay = frames;
    return r;
}

// Each test starts with an open editor on a fresh simulated unit. Tests that need another unit or
// a second editor call close and then open again. The members are initialised in the order they
// are declared, and home reads folder's path, so folder must stay above it.
class FilePlayerViewTest : public ::testing::Test {
protected:
    UITestDriver driver;
    TemporaryFolder folder;
    ScopedEnvironment home{"TESSEL_HOME", folder.path().c_str()};
    std::string first, second, broken;
    UXRef<SNFilePlayerUnit> unit;
    UXRef<SNFilePlayerViewFactory> factory = UX::make<SNFilePlayerViewFactory>();
    UXRef<SNFPView> view;
    UXRef<UXWindow> window;
    // A plain object that serves as the key under which the notice blocks are registered, so one
    // removeObserver call takes both away.
    UXRef<UXObject> observer = UX::make<UXObject>();
    std::vector<std::string> hostNotices; // "Start" and "Stop" from the view

    // The defaults are dropped from memory before the view opens, so that it starts from this
    // test's own home and not from what an earlier test left. The broken file exists and can be
    // opened as a file, but its text is no audio header.
    void SetUp() override
    {
        UXUserDefaults::resetStandardUserDefaults();
        first = (folder.path() / "first.wav").string();
        second = (folder.path() / "second.wav").string();
        broken = (folder.path() / "broken.wav").string();
        writeSilentWav(first, kFileFrames);
        writeSilentWav(second, kFileFrames);
        std::ofstream(broken) << "not audio at all";
        open(SNFilePlayerUnit::kUnitName);
    }

    void TearDown() override
    {
        close();
        UXUserDefaults::resetStandardUserDefaults();
    }

    // Given a unit, it opens the editor on that one and doesn't read unitName, which is why
    // callers may pass nullptr there. Without one it makes a new unit from the catalog. An editor
    // already open on the unit makes the factory return null, so close must come first.
    void open(const char* unitName, UXRef<SNFilePlayerUnit> on = {})
    {
        unit = on;
        if (!unit) {
            UXRef<SNSimulatedUnit> made = SNSimulatedUnitCatalog::shared().makeUnit(unitName);
            unit = UXRef<SNFilePlayerUnit>(dynamic_cast<SNFilePlayerUnit*>(made.get()));
        }
        ASSERT_TRUE(unit);
        unit->setRendering(true);
        // No size is asked for; the window below is made to the size the view brings with it.
        UXRef<UXView> made = factory->uiViewForSoundNode(unit.get(), UXMakeSize(0, 0));
        view = UXRef<SNFPView>(dynamic_cast<SNFPView*>(made.get()));
        ASSERT_TRUE(view);
        window = driver.makeWindow(UXMakeRect(100, 100, view->frame().size.width, view->frame().size.height));
        window->contentView()->addSubview(view.get());
        // The observer listens to this view as the sender, so the same names from other objects
        // don't count. hostNotices isn't cleared here: after a close and a second open it still
        // holds the earlier entries.
        for (const char* name : {"Start", "Stop"})
            UXNotificationCenter::defaultCenter()->addObserver(observer.get(), UXStr(name).get(), view.get(),
                                                               [this, name](UXNotification*) { hostNotices.push_back(name); });
        // Advancing by 0 lets the run loop do what is already due without moving the clock.
        driver.advance(0);
    }

    // May be called twice, and TearDown relies on it: a test that has closed the editor or dropped
    // its view comes through here again and returns at once. The unit is kept, so a test can open
    // another editor on it.
    void close()
    {
        if (!view)
            return;
        // Removed before the view leaves its window, so nothing it posts on the way out lands in
        // hostNotices.
        UXNotificationCenter::defaultCenter()->removeObserver(observer.get());
        view->removeFromSuperview();
        view = nullptr;
        window = nullptr;
        driver.advance(0);
    }

    // Runs time with the unit rendering, as a host does.
    void run(double seconds)
    {
        // Time goes in steps of 10 ms, so 1.05 s is 105 steps; lround keeps a product just below a
        // whole number from losing one. Rendering comes before the clock moves, so a timer that
        // fires in a step finds that step's audio already rendered.
        for (int i = 0; i < int(std::lround(seconds * 100)); ++i) {
            unit->render(0.01);
            driver.advance(0.01);
        }
    }

    // Both lists are asked from the view at each call, so they stay right after a close and open;
    // they need an open view.
    SNAudioFileTableView* files() const { return view->audioFileTableView(); }
    SNAudioRegionTableView* regions() const { return view->audioRegionTableView(); }
    // A region of the current file.
    ScheduledAudioFileRegion span(int64_t start, uint32_t frames) const
    {
        // The qualifier is needed because this member hides the free function of the same name.
        // The handle is the selected file's at the time of the call, so a file has to be selected
        // first for the region to belong to it.
        return ::span(start, frames, files()->selectedAudioFileID());
    }

    // Adds a second and third region (1 s each, from 2 s and 5 s) to the current file.
    void addRegions()
    {
        // The file's whole-length region is row 0, so these become rows 1 and 2. Adding a region
        // selects it, and row 2 is the selected one afterwards.
        regions()->addRegion(span(88200, 44100));
        regions()->addRegion(span(220500, 44100));
    }

    // The property IDs (0 for a reset) the unit saw being set since the last clearCalls.
    std::vector<uint32_t> writes() const
    {
        // Resets and property writes share one list in call order, so a single comparison also
        // shows where the reset came. Writes of 3318 and 3319 are left out, and expected lists
        // must not name them.
        std::vector<uint32_t> ids;
        for (const SNSimulatedCallRecord& call : unit->calls())
            if (call.call == SNSimulatedCall::Reset)
                ids.push_back(0);
            else if (call.call == SNSimulatedCall::SetProperty && call.id != 3318 && call.id != 3319)
                ids.push_back(call.id);
        return ids;
    }

    // One button starts and stops, so a second call ends what the first began. The action is
    // called directly and not by a click, so it runs even while the button is disabled.
    void play() { view->iaPlayStopButtonPressed(view->playStopButton()); }
};

} // namespace

TEST_F(FilePlayerViewTest, AddingFilesSelectsTheLastAndPlayingWritesTheScheduleInOrder)
{
    files()->addFilesToMasterList(paths({first, second}).get());
    // Rows count from 0: with two files added, row 1 is the second.
    EXPECT_EQ(files()->selectedRow(), 1);
    EXPECT_EQ(text(view->currentAFTitle()), "second.wav");
    EXPECT_EQ(text(view->sampleRateField()), "44100 Hz");
    EXPECT_EQ(text(view->fileLengthField()), "00:10.000");
    ASSERT_EQ(regions()->numberOfRows(), 1);
    DescriptiveSAFR* whole = regions()->selectedRegion();
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->region().mStartFrame, 0);
    EXPECT_EQ(whole->region().mFramesToPlay, kFileFrames);

    // Cleared after the files are in, so the list below holds what the play itself wrote.
    unit->clearCalls();
    play();
    EXPECT_TRUE(view->isPlaying());
    // The reset comes first, before anything is scheduled. 3310 is here because this unit hasn't
    // been given the file yet; resuming the same file later gives the same list without it.
    EXPECT_EQ(writes(), (std::vector<uint32_t>{0, 3310, 3311, 3312, 3301}));
    ASSERT_EQ(unit->scheduledRegions().size(), 1u);
    const ScheduledAudioFileRegion r = unit->scheduledRegions()[0];
    EXPECT_EQ(r.mAudioFile, files()->selectedAudioFileID());
    EXPECT_EQ(r.mStartFrame, 0);
    EXPECT_EQ(r.mFramesToPlay, kFileFrames);
    EXPECT_EQ(r.mLoopCount, 0u);
    EXPECT_EQ(r.mTimeStamp.mFlags, 1u);
    EXPECT_EQ(hostNotices, std::vector<std::string>{"Start"});
    // The strip and the region list are disabled while playing; the tests of a region's end and of
    // a failed restart check that they come back.
    EXPECT_FALSE(view->audioTransportView()->isEnabled());
    EXPECT_FALSE(regions()->isEnabled());

    // The poll comes every 0.03 s, so at least one falls in the 0.05 s after the full second,
    // whatever its phase.
    run(1.05); // the poll after the first second
    EXPECT_EQ(text(view->transportTimeField()), "00:01");
    EXPECT_TRUE(view->isPlaying()) << "its own reset and 3310 write did not stop it";
}

TEST_F(FilePlayerViewTest, StopInTheMiddleResumesThereWhileAnotherRegionOrPreviousStartsAtTheRegionStart)
{
    files()->addFilesToMasterList(paths({first}).get());
    play();
    run(2.0);
    play(); // stop
    ASSERT_FALSE(view->isPlaying());
    EXPECT_EQ(hostNotices, (std::vector<std::string>{"Start", "Stop"}));
    const int64_t stopped = view->translatedLastTimeRendered();
    // The tolerance is 441 frames, 10 ms at 44100 Hz, which is one step of run.
    EXPECT_NEAR(double(stopped), 88200, 441);

    unit->clearCalls();
    play();
    EXPECT_EQ(writes(), (std::vector<uint32_t>{0, 3311, 3312, 3301})) << "the file is scheduled already";
    ASSERT_EQ(unit->scheduledRegions().size(), 1u);
    EXPECT_EQ(unit->scheduledRegions()[0].mStartFrame, stopped);
    // The resumed record covers what is left: a stop at exactly 88200 would leave 441000 - 88200 =
    // 352800 frames.
    EXPECT_EQ(unit->scheduledRegions()[0].mFramesToPlay, kFileFrames - uint32_t(stopped));
    run(1.05);
    // 2.0 s before the stop and 1.05 s after it make 3.05 s. A position counted from the second
    // play alone would show 00:01.
    EXPECT_EQ(text(view->transportTimeField()), "00:03") << "the position goes on from the resume point";

    // Another region: from its start.
    addRegions();
    // addRegions was called during playback; the selection it makes also discards the old resume
    // point, as the next play shows.
    EXPECT_FALSE(view->isPlaying()) << "a new region selection stops";
    play();
    EXPECT_EQ(unit->scheduledRegions().at(0).mStartFrame, 220500);
    run(0.5);
    play();
    // Previous while not snapped snaps to the start; the next play starts there.
    view->iaPrevNextButtonPressed(view->previousButton());
    // The first press moves the position and leaves the row alone.
    EXPECT_EQ(regions()->selectedRow(), 2);
    play();
    EXPECT_EQ(unit->scheduledRegions().at(0).mStartFrame, 220500);
    // The full second is scheduled, not the half that was left when playback stopped at 0.5 s.
    EXPECT_EQ(unit->scheduledRegions().at(0).mFramesToPlay, 44100u);
}

// Frames of a region count at the file's 44100 Hz, but a record's sample time counts at the output
// rate. With a stop after exactly 0.4 s the offset is 17640 and the rest 26460 frames, so the
// looping record must start at 26460 × 48000 / 44100 = 28800 output samples, which is 0.6 s.
TEST_F(FilePlayerViewTest, ALoopingRegionResumedInItsMiddleSchedulesTheRestThenTheLoopAtTheOutputRate)
{
    // SetUp has opened an editor on the other unit; it goes first, so that view, window and
    // observer are set up afresh for the 48 kHz one.
    close();
    open(SNFilePlayerUnit::kUnitName48k);
    files()->addFilesToMasterList(paths({first}).get());
    regions()->addRegion(span(44100, 44100));
    // Row 1 is the region just added; row 0 is the whole file.
    regions()->setRegionForFileNameDoesLoop(UXStr(first).get(), true, 1);
    play();
    run(0.4);
    play();
    const int64_t offset = view->translatedLastTimeRendered() - 44100;
    // Without a stop inside the region there would be no rest to schedule, and the two-record
    // check below would test nothing.
    ASSERT_GT(offset, 0);
    play();
    const std::vector<ScheduledAudioFileRegion> scheduled = unit->scheduledRegions();
    // The first record plays the rest once, and the second repeats the whole region. A single
    // looping record that began in the middle would repeat the rest instead.
    ASSERT_EQ(scheduled.size(), 2u);
    const uint32_t rest = 44100 - uint32_t(offset);
    EXPECT_EQ(scheduled[0].mStartFrame, 44100 + offset);
    EXPECT_EQ(scheduled[0].mFramesToPlay, rest);
    EXPECT_EQ(scheduled[0].mLoopCount, 0u);
    EXPECT_EQ(scheduled[1].mStartFrame, 44100);
    EXPECT_EQ(scheduled[1].mFramesToPlay, 44100u);
    EXPECT_EQ(scheduled[1].mLoopCount, kScheduledAudioFileRegionLoopEndless);
    EXPECT_DOUBLE_EQ(scheduled[1].mTimeStamp.mSampleTime, double(rest) * 48000.0 / 44100.0);

    // 0.4 s and 0.8 s make 1.2 s of a region 1 s long, so the position is about 0.2 s past its
    // start: near 44100 + 8820 = 52920, which is below the earlier stop near 61740.
    run(0.8); // past the region's end: the position wraps to its start
    EXPECT_TRUE(view->isPlaying());
    EXPECT_GE(view->translatedLastTimeRendered(), 44100);
    EXPECT_LT(view->translatedLastTimeRendered(), 44100 + offset);
    // The field shows the place in the file, about 1.2 s, and not the time since play was pressed.
    EXPECT_EQ(text(view->transportTimeField()), "00:01");
}

TEST_F(FilePlayerViewTest, ARegionThatDoesNotLoopStopsAtItsEndAndShowsTheEnd)
{
    files()->addFilesToMasterList(paths({first}).get());
    regions()->addRegion(span(44100, 22050));
    play();
    // The region lasts 0.5 s, so the unit renders 0.2 s beyond it.
    run(0.7);
    EXPECT_FALSE(view->isPlaying());
    EXPECT_EQ(hostNotices, (std::vector<std::string>{"Start", "Stop"}));
    // 44100 + 22050 = 66150: the position is held at the region's end. Counting on through the
    // whole 0.7 s would give 74970.
    EXPECT_EQ(view->translatedLastTimeRendered(), 66150);
    EXPECT_EQ(text(view->transportTimeField()), "00:01");
    EXPECT_TRUE(view->audioTransportView()->isEnabled());
}

// The 0.03 s position poll has work only while playing, so stopped it is not due at all (an idle
// editor does not wake the loop); playing starts it again, and a tick still follows the play time.
TEST_F(FilePlayerViewTest, ThePositionPollIsDueOnlyWhilePlaying)
{
    UXTimer* poll = view->positionPollTimer();
    ASSERT_TRUE(poll && poll->isValid());
    EXPECT_TRUE(poll->repeats());
    EXPECT_DOUBLE_EQ(poll->timeInterval(), 0.03);
    // The timer counts as due when it fires within one interval from now; the tiny addition
    // absorbs rounding in the sum. A resting timer stays valid, so its fire date is what tells the
    // two states apart.
    auto due = [&] { return poll->fireDate() <= UXRunLoop::currentRunLoop()->now() + 0.03 + 1e-9; };
    files()->addFilesToMasterList(paths({first}).get());
    // Four seconds are longer than the 2.2 s played in all, so the region's end can't stop
    // playback and blur the checks.
    regions()->addRegion(span(0, 44100 * 4));
    run(0.5);
    EXPECT_FALSE(due());

    play();
    EXPECT_TRUE(due());
    run(1.2);
    EXPECT_TRUE(due());
    EXPECT_EQ(text(view->transportTimeField()), "00:01");

    play(); // stops
    ASSERT_FALSE(view->isPlaying());
    EXPECT_FALSE(due());
    // A second passes while stopped. It must not count: 1.2 s before and 1.0 s after make 2.2 s,
    // shown as 00:02.
    run(1.0);
    EXPECT_FALSE(due());

    play();
    run(1.0);
    EXPECT_TRUE(due());
    EXPECT_EQ(text(view->transportTimeField()), "00:02"); // resumed where it stopped
}

TEST_F(FilePlayerViewTest, AResetFromOutsideStopsAndTheNextPlayWritesTheFileListAgain)
{
    files()->addFilesToMasterList(paths({first}).get());
    play();
    run(0.3);
    // This goes straight to the unit and not through the view. Playback must have stopped by the
    // time the call returns, since no time is run before the check.
    ASSERT_EQ(unit->reset(kSNScope_Global, 0), kSNNoErr); // another client
    EXPECT_FALSE(view->isPlaying());
    unit->clearCalls();
    play();
    // 3310 is written again although the file is the same: a reset by someone else means the view
    // can't count on the unit still having it.
    EXPECT_EQ(writes(), (std::vector<uint32_t>{0, 3310, 3311, 3312, 3301}));
    EXPECT_TRUE(view->isPlaying());

    // A refused reset of its own leaves no count behind to swallow the next outside reset.
    play();
    // The failure hits the view's own reset at the start of the next play, and that play goes on
    // regardless. The outside reset after it must still be seen as foreign.
    unit->injectFailure(SNSimulatedCall::Reset, 0, {kSNErr_Unsupported, {}, false, 1});
    play();
    EXPECT_TRUE(view->isPlaying());
    ASSERT_EQ(unit->reset(kSNScope_Global, 0), kSNNoErr);
    EXPECT_FALSE(view->isPlaying());
}

// The steps form one path and each starts from the state the one before left, so their order
// matters. Moving past either end wraps: from row 2 next gives 0, and from row 0 previous gives 2.
TEST_F(FilePlayerViewTest, PreviousNextArrowsAndSpaceOverThreeRegionsAndOverNone)
{
    files()->addFilesToMasterList(paths({first}).get());
    addRegions();
    // The event is handed to the view's keyDown directly, so the test doesn't depend on which view
    // has the focus.
    auto key = [&](uint16_t code, const char* chars) {
        UXRef<UXString> c = UXStr(chars);
        UXRef<UXEvent> event = UXEvent::keyEvent(UXEventTypeKeyDown, UXMakePoint(0, 0), 0, 0, window.get(), c.get(),
                                                 c.get(), false, code);
        view->keyDown(event.get());
    };
    const std::string left = "\xEF\x9C\x82", right = "\xEF\x9C\x83"; // U+F702, U+F703
    // The row and playing values are what must hold after the step has run.
    struct Step {
        const char* what;
        std::function<void()> act;
        int row;
        bool playing;
    } steps[] = {
        {"next wraps from the last", [&] { view->iaPrevNextButtonPressed(view->nextButton()); }, 0, false},
        {"right arrow", [&] { key(UXKeyCodeRightArrow, right.c_str()); }, 1, false},
        {"previous first snaps (it is snapped: moves)", [&] { view->iaPrevNextButtonPressed(view->previousButton()); }, 0, false},
        {"left arrow wraps to the last", [&] { key(UXKeyCodeLeftArrow, left.c_str()); }, 2, false},
        {"space plays", [&] { key(UXKeyCodeSpace, " "); }, 2, true},
        {"space stops", [&] { key(UXKeyCodeSpace, " "); }, 2, false},
        {"previous after playing only snaps", [&] { view->iaPrevNextButtonPressed(view->previousButton()); }, 2, false},
        {"previous again moves", [&] { view->iaPrevNextButtonPressed(view->previousButton()); }, 1, false},
    };
    // The file's own region selected first; start on the third.
    regions()->selectRowIndexes({2}, false);
    for (const Step& step : steps) {
        // The step is found by its label, so a change to the text must be made in both places.
        // Playing 0.2 s and stopping leaves the position inside the region, which gives the first
        // press something to snap back.
        if (std::string(step.what) == "previous after playing only snaps") {
            play();
            run(0.2);
            play();
        }
        step.act();
        EXPECT_EQ(regions()->selectedRow(), step.row) << step.what;
        EXPECT_EQ(view->isPlaying(), step.playing) << step.what;
    }

    // No regions: nothing moves, nothing plays.
    regions()->removeRegions({0, 1, 2});
    // The loop below is meaningful only with an empty list, so the test ends here if a region is
    // left.
    ASSERT_EQ(regions()->numberOfRows(), 0);
    // Each lambda has a type of its own; wrapping them in std::function gives the list one element
    // type.
    for (const auto& act : {std::function<void()>([&] { view->iaPrevNextButtonPressed(view->nextButton()); }),
                            std::function<void()>([&] { key(UXKeyCodeLeftArrow, left.c_str()); }),
                            std::function<void()>([&] { key(UXKeyCodeSpace, " "); })}) {
        act();
        EXPECT_EQ(regions()->numberOfSelectedRows(), 0);
        EXPECT_FALSE(view->isPlaying());
    }
    EXPECT_FALSE(view->previousButton()->isEnabled());
}

TEST_F(FilePlayerViewTest, AutoPlayIsAUserDefaultAndPlaysTheSelectedRegion)
{
    EXPECT_EQ(view->autoplayCheckbox()->state(), UXOffState);
    // The action reads the checkbox's state and doesn't change it, so the state is set by hand
    // first, as a click would.
    view->autoplayCheckbox()->setState(UXOnState);
    view->iaAutoplayButtonPressed(view->autoplayCheckbox());
    EXPECT_EQ(UXUserDefaults::standardUserDefaults()->integerForKey(kSNFPAutoPlayDefaultsKey), 1);
    files()->addFilesToMasterList(paths({first}).get());
    EXPECT_TRUE(view->isPlaying()) << "a loaded file plays at once";
    // The 500 frames last about 11 ms. No time is run after adding them, so playback can't reach
    // the end before the checks.
    regions()->addRegion(span(1000, 500));
    EXPECT_TRUE(view->isPlaying());
    EXPECT_EQ(unit->scheduledRegions().at(0).mStartFrame, 1000);

    close();
    UXUserDefaults::resetStandardUserDefaults(); // read back from the file, as a second run does
    // A new view on a new unit: the checked box can only come from the stored default.
    open(SNFilePlayerUnit::kUnitName);
    EXPECT_EQ(view->autoplayCheckbox()->state(), UXOnState);
}

TEST_F(FilePlayerViewTest, ASecondEditorForTheSameUnitIsRefusedUntilTheFirstIsGone)
{
    EXPECT_TRUE(SNFPView::viewExistsForSN(unit.get()));
    // The factory answers with null while an editor for the unit exists.
    EXPECT_FALSE(factory->uiViewForSoundNode(unit.get(), UXMakeSize(0, 0)));
    UXRef<SNFilePlayerUnit> same = unit;
    close();
    EXPECT_FALSE(SNFPView::viewExistsForSN(same.get())) << "the view is gone once its host let go of it";
    // The unit is handed in, so the name isn't read.
    open(nullptr, same);
    EXPECT_TRUE(view);
}

// Leaving by several routes must not drop a reference that belongs to someone else. If each way
// out released one, the repeated calls would destroy the view while view and held still point to
// it.
TEST_F(FilePlayerViewTest, LeavingTheSuperviewTwiceOrWithoutListenersKeepsTheViewAlive)
{
    UXWeak<SNFPView> weak(view);
    UXRef<SNFPView> held = view;
    view->removeFromSuperview();
    view->viewWillMoveToSuperview(nullptr); // a second way out
    window->contentView()->addSubview(held.get());
    held->removeFromSuperview();
    EXPECT_TRUE(weak.lock()) << "the host's references still hold it";
    view = nullptr;
    // With view already null, close returns early in TearDown, so the observer has to be removed
    // here.
    UXNotificationCenter::defaultCenter()->removeObserver(observer.get());
    // The last reference goes, and the view must be destroyed at once: no run loop turn comes
    // before the check.
    held = nullptr;
    EXPECT_FALSE(weak.lock());

    // An editor that is never shown goes with its host's reference, and lets go of its unit.
    UXRef<SNSimulatedUnit> made = SNSimulatedUnitCatalog::shared().makeUnit(SNFilePlayerUnit::kUnitName);
    UXRef<UXView> unshown = factory->uiViewForSoundNode(made.get(), UXMakeSize(0, 0));
    ASSERT_TRUE(unshown);
    UXWeak<UXView> unshownWeak(unshown);
    unshown = nullptr;
    EXPECT_FALSE(unshownWeak.lock());
    // The record of which units have an editor must be cleared by the view's destruction too, not
    // just by its leaving a window; otherwise this unit could get no editor again.
    EXPECT_FALSE(SNFPView::viewExistsForSN(made.get()));
}

TEST_F(FilePlayerViewTest, AFileWhoseFormatCannotBeReadShowsItsNameAndNoDataAndCannotPlay)
{
    // Set up before the file is added, because the failure is logged while the file loads.
    LogCapture log;
    files()->addFilesToMasterList(paths({broken}).get());
    EXPECT_EQ(text(view->currentAFTitle()), "broken.wav");
    EXPECT_EQ(text(view->sampleRateField()), "n/a");
    EXPECT_EQ(text(view->fileLengthField()), "n/a");
    EXPECT_FALSE(view->playStopButton()->isEnabled());
    // Without a readable length there is no whole-file region to make.
    EXPECT_EQ(regions()->numberOfRows(), 0);
    // The disabled button's action is called anyway, so this checks the guard in the action
    // itself.
    play();
    EXPECT_FALSE(view->isPlaying());
    EXPECT_TRUE(log.contains("broken.wav")) << "the log names the file";
    EXPECT_TRUE(log.contains("kUXAudioFileErr")) << "and why";

    // No file at all: "n/a" and no handle to play.
    files()->removeFiles({0});
    EXPECT_EQ(text(view->currentAFTitle()), "no file selected");
    EXPECT_EQ(text(view->sampleRateField()), "n/a");
    EXPECT_EQ(text(view->fileLengthField()), "n/a");
    // The title and the handle are checked separately, since a handle kept from the removed file
    // could still be played.
    EXPECT_EQ(view->currentAudioFileID(), kUXAudioFileNone);
}

TEST_F(FilePlayerViewTest, ACompletionErrorFromAnotherThreadStopsPlaybackAndIsIgnoredOnceTheViewIsGone)
{
    files()->addFilesToMasterList(paths({first}).get());
    play();
    // The unit calls the completion on another thread, and the view takes it up when the run loop
    // next turns; hence the advance before the check.
    ASSERT_TRUE(unit->completeScheduledRegionFromAnotherThread(0, kSNFPRegionErrorStatus));
    driver.advance(0);
    EXPECT_TRUE(view->isPlaying()) << "'rerr' is no error";
    // Any harmless status has been ruled out above; -1 is a real error. The check before the
    // advance shows that nothing is stopped from the other thread.
    ASSERT_TRUE(unit->completeScheduledRegionFromAnotherThread(0, -1));
    EXPECT_TRUE(view->isPlaying()) << "performed on the main thread later";
    driver.advance(0);
    EXPECT_FALSE(view->isPlaying());

    // A completion queued for a view that then goes does nothing.
    play();
    // Copied while the view lives, because it keeps the proc and its user data for a call made
    // after the view has gone.
    const ScheduledAudioFileRegion record = unit->scheduledRegions().at(0);
    UXRef<SNFilePlayerUnit> keep = unit;
    close();
    // The proc takes a pointer it may write through, and record is const.
    ScheduledAudioFileRegion copy = record;
    record.mCompletionProc(record.mCompletionProcUserData, &copy, -1);
    driver.advance(0);
    // There is no state left to compare; getting this far without a crash is the result.
    SUCCEED();
}

TEST_F(FilePlayerViewTest, TheStateWrittenIntoTheUnitRestoresFilesRegionsAndBothSelections)
{
    files()->addFilesToMasterList(paths({first, second}).get());
    addRegions();
    regions()->setRegionForFileNameDoesLoop(UXStr(second).get(), true, 2);
    // Row 1 is neither the first row nor the one added last, so a restore that merely picks a
    // default row is caught.
    regions()->selectRowIndexes({1}, false);
    auto* state = dynamic_cast<UXArray*>(unit->propertyObject(kSNFPPersistentStateProperty, 0, 0).get());
    ASSERT_TRUE(state);
    ASSERT_EQ(state->count(), 2u);
    auto* secondEntry = state->objectAtIndexAs<UXDictionary>(1);
    ASSERT_TRUE(secondEntry->objectForKeyAs<UXNumber>(kSNFPIsSelectedFileKey));
    auto* regionList = secondEntry->objectForKeyAs<UXArray>(kSNFPRegionsKey);
    ASSERT_EQ(regionList->count(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        auto* data = regionList->objectAtIndexAs<UXDictionary>(i)->objectForKeyAs<UXData>(kSNFPRegionDataKey);
        ASSERT_TRUE(data);
        // The record is stored as raw bytes, so its size belongs to the saved format: a stored
        // record one byte shorter is skipped on reading.
        ASSERT_EQ(data->length(), 112u);
        const auto* bytes = static_cast<const uint8_t*>(data->bytes());
        for (size_t b = 64; b < 88; ++b)
            EXPECT_EQ(bytes[b], 0) << "region " << i << " byte " << b;
    }

    // A second editor on a unit restored from the saved state.
    UXRef<UXDictionary> saved = unit->savedState();
    // The saved state is taken before this, and the second editor works on a different unit, so
    // nothing can pass between the two except that state.
    close();
    UXRef<SNSimulatedUnit> made = SNSimulatedUnitCatalog::shared().makeUnit(SNFilePlayerUnit::kUnitName);
    UXRef<SNFilePlayerUnit> other(dynamic_cast<SNFilePlayerUnit*>(made.get()));
    std::string error;
    // Restored before the editor opens, so the view has to fill itself from the unit while it is
    // being set up.
    ASSERT_TRUE(other->restoreSavedState(saved.get(), &error)) << error;
    open(nullptr, other);
    ASSERT_EQ(files()->audioFileCount(), 2u);
    EXPECT_EQ(files()->selectedRow(), 1);
    EXPECT_EQ(text(view->currentAFTitle()), "second.wav");
    ASSERT_EQ(regions()->numberOfRows(), 3);
    EXPECT_EQ(regions()->selectedRow(), 1);
    EXPECT_EQ(regions()->regionForFileName(UXStr(second).get(), 1)->region().mStartFrame, 88200);
    EXPECT_TRUE(regions()->regionForFileNameDoesLoop(UXStr(second).get(), 2));
    EXPECT_TRUE(regions()->regionNameForFileName(UXStr(second).get(), 1));
    EXPECT_EQ(regions()->regionForFileName(UXStr(second).get(), 0)->region().mAudioFile, files()->selectedAudioFileID())
        << "a loaded file's regions take its new handle";
    // Adding both files at once loaded just the last, and a file's whole-length region is made
    // when it loads.
    EXPECT_EQ(regions()->regionCountForAudioFileName(UXStr(first).get()), 0) << "the first file was never loaded";
    play();
    EXPECT_EQ(unit->scheduledRegions().at(0).mStartFrame, 88200);

    // Preset 0 "Empty" stops playback and empties the editor.
    SoundNodePreset preset{0, UXStr("Empty").get()};
    ASSERT_EQ(SoundNodeSetProperty(unit.get(), kSNProperty_PresentPreset, kSNScope_Global, 0, &preset, sizeof preset), kSNNoErr);
    // The view follows the preset after a delay, so time has to pass. Tests that call
    // privSynchronizeUIWithPersistentState themselves need no wait.
    driver.advance(0.2);
    EXPECT_FALSE(view->isPlaying());
    EXPECT_EQ(files()->audioFileCount(), 0u);
    EXPECT_EQ(text(view->currentAFTitle()), "no file selected");
}

// Cases run one after another on the same editor, so each also checks that nothing of the last one
// stays. The final case, a dictionary where an array belongs, must leave an empty list although
// the case before it left two files.
TEST_F(FilePlayerViewTest, HandMadeStatesTakeWhatIsWellFormedAndSkipTheRest)
{
    ScheduledAudioFileRegion record = span(1000, 2000);
    // An address that means nothing in this process, as a state from an earlier run could hold. It
    // must come back as null and must not be called.
    record.mCompletionProc = reinterpret_cast<ScheduledAudioFileRegionCompletionProc>(uintptr_t(0x1234)); // to be cleared
    // A handle no open file here is expected to have; loading must replace it with the selected
    // file's own.
    record.mAudioFile = 99;
    const std::string data = "{\"$data\":\"" + UXData::dataWithBytes(&record, sizeof record)->base64EncodedString() + "\"}";
    // One byte short of a full record.
    const std::string shortData = "{\"$data\":\"" + UXData::dataWithBytes(&record, 111)->base64EncodedString() + "\"}";
    // fileRow and regionRow are -1 for no selection. Reference names count from 1, so "File 2"
    // fills in the second entry. Rows count the files kept: with the middle of three entries
    // dropped, the marked third becomes row 1. An empty Regions list still gives a loaded file its
    // whole-length region, hence one region in the first case.
    struct Case {
        const char* what;
        std::string state, references;
        int files, fileRow;
        int regions, regionRow; // of the selected file
    } cases[] = {
        {"a reference replaces a missing FileName",
         "[{\"FileName\":\"" + first + "\"},{\"IsSelectedFile\":true,\"Regions\":[]}]",
         "{\"File 2\":\"" + second + "\"}", 2, 1, 1, 0},
        {"111 bytes are skipped and do not count for the selected region",
         "[{\"FileName\":\"" + first + "\",\"IsSelectedFile\":true,\"Regions\":[{\"RegionData\":" + shortData +
             "},{\"RegionData\":" + data + ",\"IsSelectedRegion\":true,\"RegionName\":\"b\"}]}]",
         "{}", 1, 0, 1, 0},
        {"no selected file", "[{\"FileName\":\"" + first + "\"},{\"FileName\":\"" + second + "\"}]", "{}", 2, -1, 0, -1},
        {"an entry without a path does not shift the selected row",
         "[{\"FileName\":\"" + first + "\"},{\"Regions\":[]},{\"FileName\":\"" + second + "\",\"IsSelectedFile\":true}]",
         "{}", 2, 1, 1, 0},
        {"wrong types everywhere",
         "[7,\"text\",{\"FileName\":3},{\"FileName\":\"" + first + "\",\"IsSelectedFile\":\"yes\",\"Regions\":{}},"
         "{\"FileName\":\"" + second + "\",\"IsSelectedFile\":1,\"Regions\":[5,{\"RegionData\":\"abc\"},{\"RegionData\":" +
             data + ",\"RegionName\":12,\"RegionDoesLoop\":\"yes\"}]}]",
         "{\"File 1\":4}", 2, 1, 1, 0},
        {"not an array", "{\"FileName\":\"" + first + "\"}", "[]", 0, -1, 0, -1},
    };
    // As a document or a preset brings it: the unit holds it, the view reads it back.
    for (const Case& c : cases) {
        UXRef<UXObject> state = UXPropertyList::propertyListWithJSONString(c.state);
        UXRef<UXObject> references = UXPropertyList::propertyListWithJSONString(c.references);
        ASSERT_TRUE(state && references) << c.what;
        // Both properties are replaced for each case, so no reference from the case before can
        // fill a gap in this one.
        unit->defineReferenceProperty(kSNFPPersistentStateProperty, 0, 0, state.get(), true);
        unit->defineReferenceProperty(kSNFPFileReferencesProperty, 0, 0, references.get(), true);
        // Announcing the preset is what makes the view read the state again; replacing the
        // properties alone isn't relied on.
        unit->propertyChanged(kSNProperty_PresentPreset, kSNScope_Global, 0);
        driver.advance(0.2);
        EXPECT_EQ(int(files()->audioFileCount()), c.files) << c.what;
        // The row is compared when exactly one is selected; otherwise -1 stands for it, so a
        // leftover row number can't pass as a selection.
        EXPECT_EQ(files()->numberOfSelectedRows() == 1 ? files()->selectedRow() : -1, c.fileRow) << c.what;
        EXPECT_EQ(regions()->numberOfRows(), c.regions) << c.what;
        EXPECT_EQ(regions()->numberOfSelectedRows() == 1 ? regions()->selectedRow() : -1, c.regionRow) << c.what;
        if (c.fileRow < 0) {
            EXPECT_EQ(text(view->currentAFTitle()), "no file selected") << c.what;
        }
        // Cases without a selected region have nothing to check here.
        if (DescriptiveSAFR* taken = regions()->selectedRegion()) {
            EXPECT_EQ(taken->region().mCompletionProc, nullptr) << c.what;
            EXPECT_EQ(taken->region().mAudioFile, files()->selectedAudioFileID()) << c.what << ": the loaded file's handle";
        }
    }
    // Entries past the 2048-file limit are not files of the list: their marks count for nothing.
    std::string many = "[";
    // Entries 0 to 2047 fit. Two are marked, 3 and 2049; the second lies beyond the limit, so row
    // 3 must stay selected. The paths don't exist, and the list still takes them.
    for (int i = 0; i < 2050; ++i)
        many += std::string(i ? "," : "") + "{\"FileName\":\"/none/" + std::to_string(i) + ".wav\"" +
                (i == 3 || i == 2049 ? ",\"IsSelectedFile\":true" : "") + "}";
    UXRef<UXObject> manyState = UXPropertyList::propertyListWithJSONString(many + "]");
    unit->defineReferenceProperty(kSNFPPersistentStateProperty, 0, 0, manyState.get(), true);
    unit->defineReferenceProperty(kSNFPFileReferencesProperty, 0, 0, UXDictionary::dictionary().get(), true);
    view->privSynchronizeUIWithPersistentState();
    EXPECT_EQ(files()->audioFileCount(), 2048u);
    EXPECT_EQ(files()->selectedRow(), 3);
    EXPECT_EQ(text(view->currentAFTitle()), "3.wav");

    // A region reaching past its file is held inside it once the file loads.
    ScheduledAudioFileRegion past = ::span(400000, 100000, kUXAudioFileNone);
    UXRef<UXObject> pastState = UXPropertyList::propertyListWithJSONString(
        "[{\"FileName\":\"" + first + "\",\"IsSelectedFile\":true,\"Regions\":[{\"RegionData\":{\"$data\":\"" +
        UXData::dataWithBytes(&past, sizeof past)->base64EncodedString() + "\"}}]}]");
    unit->defineReferenceProperty(kSNFPPersistentStateProperty, 0, 0, pastState.get(), true);
    unit->defineReferenceProperty(kSNFPFileReferencesProperty, 0, 0, UXDictionary::dictionary().get(), true);
    view->privSynchronizeUIWithPersistentState();
    ASSERT_TRUE(regions()->selectedRegion());
    EXPECT_EQ(regions()->selectedRegion()->region().mStartFrame, 400000);
    EXPECT_EQ(regions()->selectedRegion()->region().mFramesToPlay, kFileFrames - 400000);

    // The 112-byte region of the second case, as it was restored.
    UXRef<UXObject> state = UXPropertyList::propertyListWithJSONString(cases[1].state);
    // Its first region is the 111-byte one, so the values below show that the second was taken
    // whole, name included.
    unit->defineReferenceProperty(kSNFPPersistentStateProperty, 0, 0, state.get(), true);
    view->privSynchronizeUIWithPersistentState();
    ASSERT_TRUE(regions()->selectedRegion());
    EXPECT_EQ(regions()->selectedRegion()->region().mStartFrame, 1000);
    EXPECT_EQ(regions()->selectedRegion()->region().mFramesToPlay, 2000u);
    ASSERT_TRUE(regions()->selectedRegion()->name());
    EXPECT_EQ(regions()->selectedRegion()->name()->UTF8String(), "b");

    // A failed read leaves the editor as it is.
    unit->injectFailure(SNSimulatedCall::GetProperty, kSNFPPersistentStateProperty, {kSNErr_Unsupported, {}, false, 1});
    view->privSynchronizeUIWithPersistentState();
    EXPECT_EQ(files()->audioFileCount(), 1u);
    EXPECT_EQ(regions()->numberOfRows(), 1);
    play();
    EXPECT_TRUE(view->isPlaying()) << "play still works after the failed read";
}

TEST_F(FilePlayerViewTest, AGrabbedPlayheadSuspendsPlaybackAndTheReleaseRestartsAtTheNewPosition)
{
    files()->addFilesToMasterList(paths({first}).get());
    // The strip's notices go through this centre and not the default one, so the test can post
    // them itself in the order a drag does: stop, new position, start.
    UXNotificationCenter* center = files()->notificationCenter();
    ASSERT_TRUE(center);
    play();
    run(0.3);
    // The strip sends itself as the object here, while the start notice carries none.
    center->postNotificationName(SNFPViewStopPlaybackNotification(), view->audioTransportView());
    EXPECT_FALSE(view->isPlaying());
    EXPECT_TRUE(unit->scheduledRegions().empty()) << "the schedule is cleared at once";
    EXPECT_TRUE(hostNotices == std::vector<std::string>{"Start"}) << "no Stop: the restart follows";
    // The number is a frame of the file, and the restart must schedule from exactly there instead
    // of from where playback was suspended.
    center->postNotificationName(SNFPViewPlayheadLocationChangedNotification(), UXNumber::numberWithDouble(100000).get());
    center->postNotificationName(SNFPViewStartPlaybackNotification(), nullptr);
    EXPECT_TRUE(view->isPlaying());
    EXPECT_EQ(unit->scheduledRegions().at(0).mStartFrame, 100000);

    // A restart that does not play leaves the strip and the region list usable.
    center->postNotificationName(SNFPViewStopPlaybackNotification(), view->audioTransportView());
    // Refusing the region makes the restart fail after the schedule was already cleared. Nothing
    // is playing then, so the controls disabled for playback have to be enabled again.
    unit->injectFailure(SNSimulatedCall::SetProperty, kSNFPScheduledFileRegionProperty, {kSNErr_Unsupported, {}, false, 1});
    center->postNotificationName(SNFPViewStartPlaybackNotification(), nullptr);
    EXPECT_FALSE(view->isPlaying());
    EXPECT_TRUE(view->audioTransportView()->isEnabled());
    EXPECT_TRUE(regions()->isEnabled());

    // Removing the file that plays stops first.
    play();
    ASSERT_TRUE(view->isPlaying());
    // The file's handle is in the schedule at this moment, so playback has to end as part of the
    // removal; the host is told with a Stop, unlike when the playhead is grabbed.
    files()->removeFiles({0});
    EXPECT_FALSE(view->isPlaying());
    EXPECT_EQ(hostNotices.back(), "Stop");
}
