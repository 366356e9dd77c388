// The file player's region list over real files: a 5 000 000-frame, 44100 Hz WAV written at the
// start and an audio fixture, with a recording observer on the private centre. Time text typed
// into the frame columns and the clamps that keep a region inside its file, metadata-only
// updates, removal of the selected row, regions kept per file, Return ending editing, the Loop
// check box and the "Region +" header.

#include "platform/audiofile/UXAudioFile.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXNumber.h"
#include "platform/base/UXURL.h"
#include "platform/base/UXWeak.h"
#include "platform/graphics/UXColor.h"
#include "platform/runloop/UXNotification.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXFieldEditor.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXTableColumn.h"
#include "platform/ui/UXWindow.h"
#include "src/player/SNAudioRegionTableView.h"
#include "src/player/SNAudioTransportView.h"
#include "tests/src/player/SilentWav.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// At 44100 Hz this is about 113.38 seconds (1:53.379), so a typed 1:30 falls inside the file and
// 2:00 (5 292 000 frames) falls past its end. The clamp cases depend on that.
constexpr uint32_t kLongFileFrames = 5000000;

// Uses EXPECT because gtest's ASSERT macros need a function returning void. A failed open is
// therefore recorded with its path and the test carries on with whatever handle is left in the
// variable, which starts as none. The caller owns the handle and must close it, as TearDown does.
UXAudioFileID openFile(const std::string& path)
{
    UXAudioFileID file = kUXAudioFileNone;
    UXRef<UXURL> url = UXURL::fileURLWithPath(path);
    EXPECT_EQ(UXAudioFileOpenURL(url.get(), kUXAudioFileReadPermission, 0, &file), kUXAudioFileNoErr) << path;
    return file;
}

// One posted notification, reduced to what the tests compare. The object is a plain pointer that
// keeps nothing alive, so after a region has been removed it may be compared but not followed.
struct Notice {
    std::string name; // the part after the last '_'
    UXObject* object = nullptr;
    bool onlyMetadata = false;
    bool hasUserInfo = false;
};

// Puts a real table in a window, so that tests can reach it by direct calls, by driver clicks and
// keys, or by posting on the centre. Everything the list announces lands in the notices vector. It
// fills from SetUp onwards, so a test clears it just before the step whose notices it checks.
class RegionListTest : public ::testing::Test {
protected:
    UITestDriver driver;
    TemporaryFolder folder;
    UXRef<UXWindow> window = driver.makeWindow(UXMakeRect(0, 0, 320, 140));
    UXRef<UXNotificationCenter> center = UX::make<UXNotificationCenter>();
    UXRef<SNAudioRegionTableView> list = UX::makeWithFrame<SNAudioRegionTableView>(UXMakeRect(0, 0, 320, 120));
    UXRef<UXScrollView> scroll = UX::makeWithFrame<UXScrollView>(UXMakeRect(0, 0, 320, 140));
    UXRef<UXObject> recorder = UX::make<UXObject>();
    std::vector<Notice> notices;
    UXRef<UXString> longPath;
    UXRef<UXString> shortPath;
    UXAudioFileID longFile = kUXAudioFileNone;
    UXAudioFileID shortFile = kUXAudioFileNone;

    void SetUp() override
    {
        list->addStandardColumns(76);
        list->awakeFromNib();
        list->setBackgroundColor(UXColor::whiteColor());
        // The list must have the private centre before the recorder can hear it, and before a test
        // posts the strip's notification there.
        list->setNotificationCenter(center.get());
        scroll->setHasVerticalScroller(false);
        scroll->setDocumentView(list.get());
        window->contentView()->addSubview(scroll.get());
        window->makeKeyAndOrderFront();
        window->makeFirstResponder(list.get());
        // With neither a name nor an object given, the observer hears everything posted on this
        // centre. An unexpected extra notice therefore shows up in the size and name checks
        // instead of passing unseen.
        center->addObserver(recorder.get(), nullptr, nullptr, [this](UXNotification* n) {
            const std::string name = n->name()->UTF8String();
            // A name without an underscore is kept whole: find_last_of gives npos, and npos + 1
            // wraps to 0.
            Notice notice{name.substr(name.find_last_of('_') + 1), n->object()};
            if (UXDictionary* info = n->userInfo()) {
                notice.hasUserInfo = true;
                // A missing key and a false value both leave onlyMetadata false; hasUserInfo tells
                // a notice without a dictionary from one whose flag is off.
                auto* flag = info->objectForKeyAs<UXNumber>("SNFPVIEW_NOTIFICATION_ONLYMETADATACHANGED");
                notice.onlyMetadata = flag && flag->boolValue();
            }
            notices.push_back(notice);
        });

        const fs::path longWav = folder.path() / "long.wav";
        writeSilentWav(longWav, kLongFileFrames);
        longPath = UXStr(longWav.string());
        longFile = openFile(longWav.string());
        // Without the variable the fixture is looked up from the working directory, so the tests
        // must then run from the source root.
        const char* root = std::getenv("TESSEL_SOURCE_DIR");
        const fs::path fixture = fs::path(root ? root : ".") / "tests/data/audio/ramp-16bit-stereo-44100.wav";
        shortPath = UXStr(fixture.string());
        shortFile = openFile(fixture.string());
        list->setCurrentFile(longPath.get(), longFile);
        window->displayIfNeeded();
    }

    void TearDown() override
    {
        // The view leaves the window before the handles it was given are closed. Fixture members
        // are destroyed after TearDown, so the long file is also closed before its folder object
        // goes.
        scroll->removeFromSuperview();
        UXAudioFileClose(longFile);
        UXAudioFileClose(shortFile);
    }

    UXTableColumn* column(const char* identifier) const { return list->tableColumnWithIdentifier(identifier); }
    // Gives -1 when no column has the identifier. cellPoint passes the result on unchecked, so it
    // needs an identifier that the list really has.
    int columnIndex(const char* identifier) const
    {
        for (int i = 0; i < int(list->tableColumns().size()); ++i)
            if (list->tableColumns()[size_t(i)]->identifier()->UTF8String() == identifier)
                return i;
        return -1;
    }

    // The window point at the middle of a cell.
    UXPoint cellPoint(int row, const char* identifier) const
    {
        UXRect cell = list->frameOfCellAtColumn(columnIndex(identifier), row);
        return list->convertPointToView(UXMakePoint(cell.origin.x + cell.size.width / 2, cell.origin.y + cell.size.height / 2),
                                        nullptr);
    }

    // Adds through the list with the current file's handle, then returns the last region of the
    // long file, whichever file is current. When the list refuses the region, the result is an
    // older region or the lookup for a null path, so tests that expect a refusal ignore it and
    // check the count.
    DescriptiveSAFR* addRegion(int64_t start, uint32_t frames)
    {
        ScheduledAudioFileRegion region{};
        region.mAudioFile = list->currentFileID();
        region.mStartFrame = start;
        region.mFramesToPlay = frames;
        list->addRegion(region);
        return list->regionForFileName(list->regionCountForAudioFileName(longPath.get()) ? longPath.get() : nullptr,
                                       list->regionCountForAudioFileName(longPath.get()) - 1);
    }

    // Hands the text straight to the table's set-value method, bypassing clicks and the field
    // editor. Parsing and clamping are thus tested apart from editing, which
    // ReturnEndsEditingInTheCell covers with real keys.
    void type(int row, const char* identifier, const char* text)
    {
        list->tableViewSetObjectValue(list.get(), UXStr(text).get(), column(identifier), row);
    }

    std::string cellText(int row, const char* identifier)
    {
        UXRef<UXObject> value = list->tableViewObjectValueForTableColumn(list.get(), column(identifier), row);
        auto* text = dynamic_cast<UXString*>(value.get());
        return text ? text->UTF8String() : std::string("<none>");
    }

    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const Notice& notice : notices)
            out.push_back(notice.name);
        return out;
    }
};

TEST_F(RegionListTest, TypedTimesAreHeldInsideTheFile)
{
    ASSERT_EQ(list->currentAudioFileLength(), int64_t(kLongFileFrames));
    ASSERT_EQ(list->currentSampleRate(), 44100.0);
    // The start and frames are the region before the edit; the expected pair is after it. A start
    // edit keeps the length if it still fits: 1:30 with 1000 frames stays 1000. A length edit
    // keeps a start inside the file and is cut to what follows it: 10:00 is 26 460 000 frames,
    // held to 4 999 000 from start 1000. For 2:00, an unclamped remainder would be -292 000, which
    // a uint32_t turns into 4 294 675 296.
    struct Case {
        const char* column;
        const char* text;
        int64_t start;
        uint32_t frames;
        int64_t expectedStart;
        uint32_t expectedFrames;
    } cases[] = {
        // 1:30 is 3 969 000 frames; the region would reach past the end, so it is cut to the rest.
        {SNAudioRegionTableView::kStartColumn, "1:30", 0, kLongFileFrames, 3969000, 1031000},
        {SNAudioRegionTableView::kStartColumn, "1:30", 0, 1000, 3969000, 1000},
        // Beyond the end: the start is the end and nothing is left to play (no wrapped length).
        {SNAudioRegionTableView::kStartColumn, "2:00", 0, 1000, kLongFileFrames, 0},
        {SNAudioRegionTableView::kStartColumn, "-5", 100, 1000, 0, 1000},
        {SNAudioRegionTableView::kStartColumn, "junk", 100, 1000, 0, 1000},
        {SNAudioRegionTableView::kLengthColumn, "10:00", 1000, 1000, 1000, kLongFileFrames - 1000},
        {SNAudioRegionTableView::kLengthColumn, "0:10", 0, 5, 0, 441000},
        {SNAudioRegionTableView::kLengthColumn, "-1", 0, 5, 0, 0},
        // A record that already starts past the end (a restored state) is pulled back to it.
        {SNAudioRegionTableView::kLengthColumn, "0:01", 9000000, 5, kLongFileFrames, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " <- " + c.text);
        DescriptiveSAFR* region = addRegion(c.start, c.frames);
        ASSERT_TRUE(region);
        // Regions from earlier cases stay in the list, so the case under test is the last row, not
        // row 0.
        const int row = list->regionCountForAudioFileName(longPath.get()) - 1;
        notices.clear();
        type(row, c.column, c.text);
        EXPECT_EQ(region->region().mStartFrame, c.expectedStart);
        EXPECT_EQ(region->region().mFramesToPlay, c.expectedFrames);
        // One edit gives one notice, even when the clamp changes both start and length. ASSERT
        // stops here because the next lines index the vector.
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0].name, "REGIONUPDATED");
        EXPECT_EQ(notices[0].object, region) << "the notice passes the record the list holds";
        EXPECT_FALSE(notices[0].hasUserInfo) << "a frame edit is not metadata only";
    }
    // Row 0 still holds the first case: 3 969 000 / 44100 is exactly 90 seconds, and 1 031 000 /
    // 44100 is 23.3787, shown rounded to milliseconds.
    EXPECT_EQ(cellText(0, SNAudioRegionTableView::kStartColumn), "01:30.000");
    EXPECT_EQ(cellText(0, SNAudioRegionTableView::kLengthColumn), "00:23.379");
}

TEST_F(RegionListTest, RenamingAndTheLoopCheckBoxAreMetadataOnly)
{
    DescriptiveSAFR* region = addRegion(0, 44100);
    EXPECT_EQ(cellText(0, SNAudioRegionTableView::kNameColumn), "New Region");
    notices.clear();
    type(0, SNAudioRegionTableView::kNameColumn, "Intro");
    EXPECT_EQ(list->regionNameForFileName(longPath.get(), 0)->UTF8String(), "Intro");
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].name, "REGIONUPDATED");
    EXPECT_EQ(notices[0].object, region);
    EXPECT_TRUE(notices[0].onlyMetadata);
    EXPECT_EQ(region->region().mFramesToPlay, 44100u) << "a rename leaves the frames alone";

    // A click on the check box toggles the flag through the table, both ways.
    window->displayIfNeeded();
    notices.clear();
    driver.click(window.get(), cellPoint(0, SNAudioRegionTableView::kLoopColumn));
    EXPECT_TRUE(list->regionForFileNameDoesLoop(longPath.get(), 0));
    EXPECT_TRUE(list->selectedRegionDoesLoop());
    // The click may also announce a new selection, so the last notice is checked and not the
    // count.
    ASSERT_FALSE(notices.empty());
    EXPECT_EQ(notices.back().name, "REGIONUPDATED");
    EXPECT_TRUE(notices.back().onlyMetadata);
    driver.click(window.get(), cellPoint(0, SNAudioRegionTableView::kLoopColumn));
    EXPECT_FALSE(list->regionForFileNameDoesLoop(longPath.get(), 0));

    // While disabled the cells cannot be changed.
    list->setEnabled(false);
    // The flag is off at this point, so a click that got through would turn it on and fail the
    // check.
    driver.click(window.get(), cellPoint(0, SNAudioRegionTableView::kLoopColumn));
    EXPECT_FALSE(list->regionForFileNameDoesLoop(longPath.get(), 0));
}

TEST_F(RegionListTest, ReturnEndsEditingInTheCell)
{
    // Two rows, so that Return in row 0 has a row below it that editing could wrongly move to.
    addRegion(0, 100);
    addRegion(0, 100);
    window->displayIfNeeded();
    const UXPoint name = cellPoint(0, SNAudioRegionTableView::kNameColumn);
    // A double click is sent as two clicks, with counts 1 and 2; the second opens the editor.
    driver.click(window.get(), name, 0, 1);
    driver.click(window.get(), name, 0, 2);
    ASSERT_TRUE(list->currentEditor());
    ASSERT_EQ(list->editedRow(), 0);
    // Command-A selects the old text so that typing replaces it, wherever the editor first puts
    // the caret.
    driver.pressKey(UXKeyCodeA, UXEventModifierFlagCommand, "a");
    driver.typeText("Verse");
    driver.pressKey(UXKeyCodeReturn);
    EXPECT_EQ(list->regionNameForFileName(longPath.get(), 0)->UTF8String(), "Verse");
    EXPECT_EQ(list->currentEditor(), nullptr) << "Return does not go on to edit the row below";
    EXPECT_EQ(list->editedRow(), -1);
    // Focus must come back from the field editor to the table, or later keys such as Delete would
    // not reach the list.
    EXPECT_EQ(window->firstResponder(), list.get());

    // Typed into "Start Frame" through the field editor as well.
    const UXPoint start = cellPoint(1, SNAudioRegionTableView::kStartColumn);
    driver.click(window.get(), start, 0, 1);
    driver.click(window.get(), start, 0, 2);
    ASSERT_EQ(list->editedRow(), 1);
    driver.pressKey(UXKeyCodeA, UXEventModifierFlagCommand, "a");
    driver.typeText("1:30");
    driver.pressKey(UXKeyCodeReturn);
    EXPECT_EQ(list->regionForFileName(longPath.get(), 1)->region().mStartFrame, 3969000);
    EXPECT_EQ(list->editedRow(), -1);
}

TEST_F(RegionListTest, DeletingTheSelectedMiddleRowKeepsTheIndexAndAnnouncesANewSelection)
{
    // The lengths 1, 2 and 3 differ so the rows can be told apart; the checks themselves compare
    // record pointers.
    addRegion(0, 1);
    DescriptiveSAFR* middle = addRegion(0, 2);
    DescriptiveSAFR* last = addRegion(0, 3);
    list->selectRowIndexes({1}, false);
    ASSERT_EQ(list->selectedRegion(), middle);
    // Taken while the record is alive. After the key press the plain pointer must not be followed,
    // and this weak one shows whether anything still holds the record.
    UXWeak<DescriptiveSAFR> gone(middle);
    notices.clear();
    // The key reaches the list because SetUp made it first responder.
    driver.pressKey(UXKeyCodeDelete, 0, "\x7f");
    EXPECT_EQ(list->regionCountForAudioFileName(longPath.get()), 2);
    // Row 1 stays selected but now shows the former row 2. The index has not changed although the
    // region has, so the list must announce the selection itself or listeners would keep showing
    // the removed region.
    EXPECT_EQ(list->selectedRowIndexes(), UXIndexSet{1});
    EXPECT_EQ(list->selectedRegion(), last);
    EXPECT_EQ(names(), std::vector<std::string>{"NEWREGIONSELECTED"});
    EXPECT_FALSE(gone.lock()) << "the removed record is destroyed";

    // Removing the selected last row: the table's own change announces it, once.
    notices.clear();
    // Two rows are left and row 1 is the last, so no row moves up into its place and the selection
    // becomes empty.
    list->removeRegions({1});
    EXPECT_EQ(list->numberOfSelectedRows(), 0);
    EXPECT_EQ(names(), std::vector<std::string>{"NEWREGIONSELECTED"});
    // Indexes outside the list and an empty set change nothing.
    notices.clear();
    list->removeRegions({5, -1});
    list->removeRegions({});
    EXPECT_EQ(list->regionCountForAudioFileName(longPath.get()), 1);
}

TEST_F(RegionListTest, EachFilesRegionsSurviveSwitchingFiles)
{
    addRegion(10, 20);
    addRegion(30, 40);
    list->setCurrentFile(shortPath.get(), shortFile);
    EXPECT_EQ(list->numberOfRows(), 0);
    // Having a list and having regions are separate answers: the new file's list is registered but
    // empty, so this is false while the lookup below succeeds.
    EXPECT_FALSE(list->regionsExistForFileName(shortPath.get()));
    EXPECT_TRUE(list->getRegionListForFileName(shortPath.get())) << "a list is registered for the new file";
    // A click on the name column reaches the list through the table's callback here and through
    // headerViewDidClickColumn in the header test; both add a region to the current file.
    list->tableViewDidClickTableColumn(list.get(), column(SNAudioRegionTableView::kNameColumn));
    EXPECT_EQ(list->regionCountForAudioFileName(shortPath.get()), 1);

    list->setCurrentFile(nullptr, kUXAudioFileNone);
    EXPECT_EQ(list->numberOfRows(), 0);
    addRegion(0, 1); // no current list: nothing
    // Still the two regions from the start: neither the short file's region nor the add without a
    // current file ended up here.
    EXPECT_EQ(list->regionCountForAudioFileName(longPath.get()), 2);
    // A known path without a handle shows no rows and takes no regions either.
    list->setCurrentFile(longPath.get(), kUXAudioFileNone);
    EXPECT_EQ(list->numberOfRows(), 0);
    EXPECT_EQ(list->currentAudioFileLength(), 0);
    addRegion(0, 1);
    EXPECT_EQ(list->regionCountForAudioFileName(longPath.get()), 2);

    // Regions are kept by path, so giving the handle back brings both rows back with their values.
    list->setCurrentFile(longPath.get(), longFile);
    EXPECT_EQ(list->numberOfRows(), 2);
    EXPECT_EQ(list->regionForFileName(longPath.get(), 1)->region().mStartFrame, 30);
    // With two regions, index 2 is one past the end; it and -1 give null instead of reading
    // outside the list.
    EXPECT_EQ(list->regionForFileName(longPath.get(), 2), nullptr);
    EXPECT_EQ(list->regionForFileName(longPath.get(), -1), nullptr);

    // Leaving the superview destroys every record.
    UXWeak<DescriptiveSAFR> first(list->regionForFileName(longPath.get(), 0));
    // The fixture still holds the list itself, so it is the move out of the superview that
    // destroys the records, not the list's own destruction. The weak pointer has to be taken
    // before this.
    scroll->setDocumentView(nullptr);
    EXPECT_FALSE(first.lock());
    EXPECT_EQ(list->getRegionListForFileName(longPath.get()), nullptr);
}

TEST_F(RegionListTest, TheHeaderAndTheStripAddRegionsAndSelectThem)
{
    // An existing region makes the new one row 1, which shows that it is appended and that the
    // selection moves to it.
    addRegion(0, 1);
    notices.clear();
    list->headerViewDidClickColumn(columnIndex(SNAudioRegionTableView::kNameColumn));
    ASSERT_EQ(list->regionCountForAudioFileName(longPath.get()), 2);
    DescriptiveSAFR* whole = list->regionForFileName(longPath.get(), 1);
    // A reference into the record the list owns, valid while that region stays in the list.
    const ScheduledAudioFileRegion& record = whole->region();
    EXPECT_EQ(record.mStartFrame, 0);
    EXPECT_EQ(record.mFramesToPlay, kLongFileFrames);
    EXPECT_EQ(record.mAudioFile, longFile);
    EXPECT_EQ(record.mTimeStamp.mFlags, kSNTimeStampSampleTimeValid);
    EXPECT_EQ(record.mLoopCount, 0u);
    EXPECT_EQ(record.mCompletionProc, nullptr);
    EXPECT_EQ(list->selectedRegion(), whole);
    // The order matters to listeners: the new region is already selected when its update is
    // announced, and that update carries the new record.
    EXPECT_EQ(names(), (std::vector<std::string>{"NEWREGIONSELECTED", "REGIONUPDATED"}));
    EXPECT_EQ(notices.back().object, whole);

    // Other headers and a disabled list add nothing.
    list->headerViewDidClickColumn(columnIndex(SNAudioRegionTableView::kStartColumn));
    list->setEnabled(false);
    // The same click added a region above, so the disabled state alone stops it here.
    list->headerViewDidClickColumn(columnIndex(SNAudioRegionTableView::kNameColumn));
    EXPECT_EQ(list->regionCountForAudioFileName(longPath.get()), 2);
    list->setEnabled(true);

    // A shift-drag on the strip: a copy with the current file's handle.
    UXRef<SNScheduledRegionBox> dragged = UX::make<SNScheduledRegionBox>();
    // No file handle is set on the dragged box, so the handle checked below must have been filled
    // in by the list.
    dragged->region().mStartFrame = 500;
    dragged->region().mFramesToPlay = 700;
    // Posting on the private centre stands in for the strip; the list handles it before the call
    // returns, as the count on the next line requires.
    center->postNotificationName(SNFPViewAddRegionNotification(), dragged.get());
    ASSERT_EQ(list->regionCountForAudioFileName(longPath.get()), 3);
    DescriptiveSAFR* added = list->regionForFileName(longPath.get(), 2);
    // The list must keep its own record, so that later changes to the sender's box do not alter
    // the region.
    EXPECT_NE(added, dragged.get());
    EXPECT_EQ(added->region().mStartFrame, 500);
    EXPECT_EQ(added->region().mAudioFile, longFile);
    EXPECT_EQ(list->selectedRegion(), added);
}

} // namespace
