// The file player's file list over the audio fixtures of tests/data/audio/, with a recording
// observer on its private centre: adding (the limit, the last existing path selected), the
// selection opening and announcing files (the previous handle closed only after the notice),
// removals, file-name drops with the highlight, the header's open panel, missing files in red,
// and folders and FIFOs that are listed without blocking.

#include "platform/audiofile/UXAudioFile.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXNumber.h"
#include "platform/graphics/UXColor.h"
#include "platform/graphics/UXGraphicsContext.h"
#include "platform/runloop/UXNotification.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/ui/UXDraggingInfo.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXModalAnswerSource.h"
#include "platform/ui/UXPasteboard.h"
#include "platform/ui/UXSavePanel.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXTableColumn.h"
#include "platform/ui/UXWindow.h"
#include "src/player/SNAudioFileTableView.h"
#include "src/player/SNDragHighlight.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Paths are built under TESSEL_SOURCE_DIR when it is set and otherwise under the working
// directory, so without the variable the tests must be started from the source root. Nothing
// checks that the file is there, which is how the paths of missing files can be made here too.
std::string fixture(const char* name)
{
    const char* root = std::getenv("TESSEL_SOURCE_DIR");
    return ((root ? fs::path(root) : fs::current_path()) / "tests/data/audio" / name).string();
}

// These four are filled in before main runs, so the environment variable has to be set before the
// process starts. Setting it inside a test would come too late for them.
const std::string kWav = fixture("ramp-16bit-stereo-44100.wav");
const std::string kAiff = fixture("ramp-24bit-mono-48000.aiff");
const std::string kCaf = fixture("ramp-float-stereo-44100.caf");
const std::string kMissing = fixture("no-such-file.wav");

// Asks the service for the size of a property as a cheap probe: a handle it no longer knows
// answers an error. The tests pass closed handles on purpose, and a number taken over by a file
// opened later would read as open.
bool isOpen(UXAudioFileID file)
{
    uint32_t size = 0;
    return file != kUXAudioFileNone &&
           UXAudioFileGetPropertyInfo(file, kUXAudioFilePropertyDataFormat, &size, nullptr) == kUXAudioFileNoErr;
}

// Order and duplicates are kept. Tests rely on both: the last path decides the selection, and one
// path repeated 2047 times fills the list.
UXRef<UXArray> paths(const std::vector<std::string>& list)
{
    UXRef<UXMutableArray> array = UXMutableArray::array();
    for (const std::string& path : list)
        array->addObject(UXStr(path).get());
    return array;
}

// Every notice on the centre as one line: the name's tail, then the object (a path's last
// component, an array's size, a removal's handle as "open" or "closed"), and what the list held
// at that moment: its selected handle and whether the handle before it was still open.
class Recorder : public UXObject {
    UX_CLASS(Recorder, UXObject)
public:
    // note() reads through this pointer for removal and selection notices, so it must be set
    // before the recorder is added as an observer.
    SNAudioFileTableView* list = nullptr;
    std::vector<std::string> lines;
    std::vector<UXAudioFileID> selectedHandles; // the list's handle at each file-selected notice
    // The recorder never changes this itself. A test stores the handle it wants watched before the
    // action; while it is none, previousOpenAtNotice comes out false.
    UXAudioFileID previous = kUXAudioFileNone;  // the handle before the last selection notice
    bool previousOpenAtNotice = false;

    void note(UXNotification* notification)
    {
        const std::string name = notification->name()->UTF8String();
        // Keeps what follows the last underscore: "SNFPView_NewFileSelected" becomes
        // "NewFileSelected". A name without an underscore stays whole, because npos + 1 wraps
        // round to 0.
        std::string line = name.substr(name.find_last_of("_") + 1);
        UXObject* object = notification->object();
        if (!object) {
            line += " -";
        } else if (auto* path = dynamic_cast<UXString*>(object)) {
            // Dropping the folder keeps the expected lines the same wherever the source tree lies.
            line += " " + fs::path(path->UTF8String()).filename().string();
        } else if (auto* array = dynamic_cast<UXArray*>(object)) {
            // Compared by the full name and ahead of the plain count, since a notice of added
            // files carries an array as well.
            if (name == "SNFPVIEW_NOTIFICATION_WILLREMOVEFILES") {
                // Only the first entry is looked at, and a null answer counts as handle 0. The
                // line ends in "current-open" when that handle is the list's selected one and
                // still open during the notice, and in "other" in all other cases.
                auto* handle = array->objectAtIndexAs<UXNumber>(0);
                const UXAudioFileID id = handle ? handle->unsignedLongLongValue() : 0;
                line += std::string(" ") + (id == list->selectedAudioFileID() && isOpen(id) ? "current-open" : "other");
            } else {
                line += " " + std::to_string(array->count());
            }
        }
        if (name == "SNFPView_NewFileSelected") {
            selectedHandles.push_back(list->selectedAudioFileID());
            previousOpenAtNotice = isOpen(previous);
        }
        lines.push_back(line);
    }
};

// The driver is declared first because the window's initialiser calls it. Each test gets a new
// fixture, so each starts with an empty list and an empty record.
class FileListTest : public ::testing::Test {
protected:
    UITestDriver driver;
    UXRef<UXWindow> window = driver.makeWindow(UXMakeRect(0, 0, 200, 120), UXWindowStyleMaskBorderless);
    UXRef<UXNotificationCenter> center = UX::make<UXNotificationCenter>();
    UXRef<SNAudioFileTableView> list = UX::makeWithFrame<SNAudioFileTableView>(UXMakeRect(0, 0, 200, 120));
    UXRef<Recorder> recorder = UX::make<Recorder>();

    void SetUp() override
    {
        UXRef<UXTableColumn> column = UX::make<UXTableColumn>(UXStr("file").get());
        column->setWidth(197); // with the cell spacing, as wide as the scroll view
        list->addTableColumn(column.get());
        // Called by hand because the list is built in code and no nib is loaded. The column is
        // already in place by then.
        list->awakeFromNib();
        // The pixel checks take white as the look of an undisturbed list.
        list->setBackgroundColor(UXColor::whiteColor());
        // Has to come before the first add, or the recorder, which listens on this centre alone,
        // would miss its notices.
        list->setNotificationCenter(center.get());
        // In a scroll view, as in the editor: the table is at least as tall as what shows of it.
        UXRef<UXScrollView> scroll = UX::makeWithFrame<UXScrollView>(UXMakeRect(0, 0, 200, 120));
        scroll->setHasVerticalScroller(false);
        scroll->setDocumentView(list.get());
        window->contentView()->addSubview(scroll.get());
        window->makeFirstResponder(list.get());
        recorder->list = list.get();
        // With neither a name nor an object given, the recorder hears every notice on this centre.
        // The lambda holds a plain pointer, so the recorder must live as long as notices can still
        // arrive.
        center->addObserver(recorder.get(), nullptr, nullptr,
                            [r = recorder.get()](UXNotification* n) { r->note(n); });
        window->displayIfNeeded();
    }

    // Adds, then forgets what the add announced.
    void addQuietly(const std::vector<std::string>& list)
    {
        // The parameter hides the member of the same name, hence this->. The add still selects and
        // opens the last existing path; only the record of it is cleared, and tests go on from
        // that open file.
        this->list->addFilesToMasterList(paths(list).get());
        recorder->lines.clear();
        recorder->selectedHandles.clear();
    }

    // The paths go on as one array in the order given, which decides what is kept when a drop is
    // cut short.
    static UXRef<UXPasteboard> filesPasteboard(const std::vector<std::string>& files)
    {
        UXRef<UXPasteboard> pasteboard = UXPasteboard::pasteboard();
        pasteboard->setPropertyList(paths(files).get(), UXFilenamesPboardType());
        return pasteboard;
    }

    // Tests only that the first character carries some foreground colour, not which one; the drawn
    // colour is checked by pixels in AMissingFileIsDrawnInRed. A row without a string counts as
    // not red.
    bool isRed(int row) const
    {
        UXAttributedString* text = list->displayStringAtIndex(row);
        return text && text->attributeAtIndex(UXForegroundColorAttributeName, 0) != nullptr;
    }
};

TEST_F(FileListTest, AddingSelectsTheLastExistingPathAndClosesTheOldHandleOnlyAfterTheNotice)
{
    list->addFilesToMasterList(paths({kWav, kAiff, kMissing}).get());
    // The count takes in the missing file, while the selection passes over it: of rows 0 to 2 the
    // last that exists is row 1. The add is announced before the selection.
    EXPECT_EQ(recorder->lines, (std::vector<std::string>{"NewFilesAdded 3", "NewFileSelected ramp-24bit-mono-48000.aiff"}));
    EXPECT_EQ(list->audioFileCount(), 3u);
    EXPECT_EQ(list->selectedRowIndexes(), UXIndexSet{1});
    const UXAudioFileID aiff = list->selectedAudioFileID();
    EXPECT_TRUE(isOpen(aiff));
    EXPECT_EQ(recorder->selectedHandles, std::vector<UXAudioFileID>{aiff}) << "opened before the announcement";
    EXPECT_EQ(list->audioFileIDAtIndex(1), aiff);
    // Row 0 is listed but not selected, so it has no handle.
    EXPECT_EQ(list->audioFileIDAtIndex(0), kUXAudioFileNone);
    // Three files make 0 to 2 the valid rows; one past the end and a negative row both answer
    // null.
    EXPECT_EQ(list->audioFilePathAtIndex(3), nullptr);
    EXPECT_EQ(list->audioFilePathAtIndex(-1), nullptr);
    EXPECT_EQ(list->displayStringAtIndex(2)->UTF8String(), "no-such-file.wav");
    EXPECT_TRUE(isRed(2));
    EXPECT_FALSE(isRed(1));

    // The next add opens the new file, announces it while the old handle is still open, and only
    // then closes the old one.
    recorder->previous = aiff;
    // Rows 0 to 2 are taken, so the new file becomes row 3.
    list->addFilesToMasterList(paths({kCaf}).get());
    EXPECT_EQ(list->selectedRowIndexes(), UXIndexSet{3});
    EXPECT_TRUE(recorder->previousOpenAtNotice);
    EXPECT_FALSE(isOpen(aiff));
    EXPECT_TRUE(isOpen(list->selectedAudioFileID()));

    // An add in which nothing exists keeps the selection and runs no selection handling.
    recorder->lines.clear();
    list->addFilesToMasterList(paths({kMissing}).get());
    // The missing file is still listed and counted in its notice, but no selection notice follows.
    EXPECT_EQ(recorder->lines, std::vector<std::string>{"NewFilesAdded 1"});
    EXPECT_EQ(list->selectedRowIndexes(), UXIndexSet{3});

    // Leaving the window closes the current file.
    const UXAudioFileID caf = list->selectedAudioFileID();
    // The handle is copied first, because the list's own value is back to none once the view has
    // left the window.
    list->enclosingScrollView()->removeFromSuperview();
    EXPECT_FALSE(isOpen(caf));
    EXPECT_EQ(list->selectedAudioFileID(), kUXAudioFileNone);
}

TEST_F(FileListTest, TheListHoldsAt2048FilesAndADropIsCutToWhatFits)
{
    // Leaves room for exactly one more file. The repeated path also shows that duplicates are
    // listed.
    addQuietly(std::vector<std::string>(2047, kWav));
    ASSERT_EQ(list->audioFileCount(), 2047u);
    const UXPoint inside = UXMakePoint(100, 60);
    // Five files are offered for one free place, and the drag is still accepted with the link
    // operation.
    EXPECT_EQ(window->dragEnteredAtPoint(inside, filesPasteboard({kAiff, kCaf, kWav, kAiff, kCaf}).get(),
                                         UXDragOperationLink),
              uint32_t(UXDragOperationLink));
    EXPECT_TRUE(window->dragDroppedAtPoint(inside));
    EXPECT_EQ(list->audioFileCount(), 2048u);
    // The front of the drop is kept: its first file takes row 2047, the last of 2048.
    EXPECT_EQ(list->audioFilePathAtIndex(2047)->UTF8String(), kAiff);
    // The notice counts the five files offered, not the one added, so a listener cannot take it
    // for the number of new rows.
    EXPECT_EQ(recorder->lines, (std::vector<std::string>{"NewFilesAdded 5", "NewFileSelected ramp-24bit-mono-48000.aiff"}));
    EXPECT_EQ(list->selectedRowIndexes(), UXIndexSet{2047});

    list->addFilesToMasterList(paths({kCaf}).get());
    EXPECT_EQ(list->audioFileCount(), 2048u);
    EXPECT_EQ(list->numberOfRows(), 2048);

    // Emptying closes the file and announces nothing.
    const UXAudioFileID aiff = list->selectedAudioFileID();
    recorder->lines.clear();
    // The handle was read beforehand, so that it can still be probed after the list has let go of
    // it.
    list->removeAllFilesFromList();
    EXPECT_EQ(list->audioFileCount(), 0u);
    EXPECT_EQ(list->numberOfRows(), 0);
    EXPECT_FALSE(isOpen(aiff));
    EXPECT_TRUE(recorder->lines.empty());
}

TEST_F(FileListTest, RemovingRows)
{
    // Each case starts from wav, aiff and caf in rows 0 to 2. Afterwards the selection stays at
    // the same index if a row is left there, so removing row 1 selects caf, which moved up to 1.
    // Removing row 2 falls back to row 1. Removing an unselected row does not keep the selected
    // file: with 2 selected and 0 removed, row 0, now aiff, is selected. A set with one row out of
    // range removes nothing.
    const struct {
        const char* name;
        int selected;
        UXIndexSet removed;
        std::vector<std::string> lines;
        UXIndexSet selectionAfter;
        bool oldHandleClosed;
    } cases[] = {
        {"the selected middle row", 1, {1},
         {"WILLREMOVEFILES current-open", "DIDREMOVEFILES -", "NewFileSelected ramp-float-stereo-44100.caf"}, {1}, true},
        {"the selected last row", 2, {2},
         {"WILLREMOVEFILES current-open", "DIDREMOVEFILES -", "NewFileSelected ramp-24bit-mono-48000.aiff"}, {1}, true},
        {"every row", 0, {0, 1, 2}, {"WILLREMOVEFILES current-open", "DIDREMOVEFILES -", "NewFileSelected -"}, {}, true},
        {"a row that is not selected", 2, {0},
         {"DIDREMOVEFILES -", "NewFileSelected ramp-24bit-mono-48000.aiff"}, {0}, true},
        {"a set reaching past the end", 1, {1, 3}, {}, {1}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the case before left, so the row numbers in the table hold for each case.
        list->removeAllFilesFromList();
        addQuietly({kWav, kAiff, kCaf});
        list->selectRowIndexes({c.selected}, false);
        // Taken after the selection, since adding had opened the last row's file and selecting
        // another row replaces that handle.
        const UXAudioFileID old = list->selectedAudioFileID();
        ASSERT_TRUE(isOpen(old));
        recorder->lines.clear();
        list->removeFiles(c.removed);
        EXPECT_EQ(recorder->lines, c.lines);
        EXPECT_EQ(list->selectedRowIndexes(), c.selectionAfter);
        // Compares the list's own count with the table's, which would drift apart if a removal did
        // not reach the table.
        EXPECT_EQ(list->audioFileCount(), uint32_t(list->numberOfRows()));
        EXPECT_EQ(!isOpen(old), c.oldHandleClosed);
        // An index set of one row must come with an open file. Among the cases above only "every
        // row" ends without a selection, and there no handle may remain.
        if (c.selectionAfter.size() == 1)
            EXPECT_TRUE(isOpen(list->selectedAudioFileID()));
        else
            EXPECT_EQ(list->selectedAudioFileID(), c.oldHandleClosed ? kUXAudioFileNone : old);
    }
}

TEST_F(FileListTest, DeleteRemovesTheSelectedRowsOnlyWhileEnabled)
{
    addQuietly({kWav, kAiff, kCaf});
    list->selectRowIndexes({0, 1}, false);
    // The event goes straight to the list's keyDown, so the outcome does not hang on the window's
    // first responder.
    const auto deleteKey = [&] {
        list->keyDown(UXEvent::keyEvent(UXEventTypeKeyDown, UXMakePoint(0, 0), 0, 0, window.get(),
                                        UXStr("\x7f").get(), UXStr("\x7f").get(), false, UXKeyCodeDelete)
                          .get());
    };
    // The refused key press must leave the selection of rows 0 and 1 as it is, because the second
    // press removes those same two rows.
    list->setEnabled(false);
    deleteKey();
    EXPECT_EQ(list->audioFileCount(), 3u);
    list->setEnabled(true);
    deleteKey();
    EXPECT_EQ(list->audioFileCount(), 1u);
    EXPECT_EQ(list->audioFilePathAtIndex(0)->UTF8String(), kCaf);
    // The one file left moves from row 2 to row 0 and is selected there.
    EXPECT_EQ(list->selectedRowIndexes(), UXIndexSet{0});
}

TEST_F(FileListTest, SelectingTwoRowsAnnouncesNoFileAndKeepsTheHandle)
{
    addQuietly({kWav, kAiff});
    const UXAudioFileID aiff = list->selectedAudioFileID();
    list->selectRowIndexes({0, 1}, false);
    // A selection of several rows is announced without a path, and the file opened last stays
    // open.
    EXPECT_EQ(recorder->lines, std::vector<std::string>{"NewFileSelected -"});
    EXPECT_EQ(list->selectedAudioFileID(), aiff);
    EXPECT_TRUE(isOpen(aiff));
    // Row 0 is the wav, yet it answers the aiff's handle: a selected row gives the handle the list
    // holds, not one for its own file.
    EXPECT_EQ(list->audioFileIDAtIndex(0), aiff);
}

TEST_F(FileListTest, DropsAreTakenOnlyWhenTheSourceAllowsLinking)
{
    // The table's visible area in the window; the frame runs along the inside of its bounds.
    const UXRect area = list->convertRectToView(list->bounds(), nullptr);
    const double left = area.origin.x, bottom = area.origin.y, midY = bottom + area.size.height / 2;
    const UXPoint inside = UXMakePoint(100, midY);
    const UXPoint edge = UXMakePoint(left + 1, midY); // inside the 3-point frame along the left edge
    const auto colourAt = [&](UXPoint point) { return driver.pixelAt(window, point); };
    // Later checks compare against this white, so they would mean nothing if the edge were
    // coloured from the start.
    ASSERT_TRUE(UIColorNear(colourAt(edge), 1, 1, 1));

    // Copy or move only: refused, no highlight, and the drop does nothing.
    EXPECT_EQ(window->dragEnteredAtPoint(inside, filesPasteboard({kWav}).get(),
                                         UXDragOperationCopy | UXDragOperationMove),
              0u);
    EXPECT_EQ(list->currentDragOperation(), 0u);
    EXPECT_TRUE(UIColorNear(colourAt(edge), 1, 1, 1));
    // The drop is tried even though the drag was refused, to show that the refusal holds to the
    // end.
    EXPECT_FALSE(window->dragDroppedAtPoint(inside));
    EXPECT_EQ(list->audioFileCount(), 0u);

    // Link: the highlight shows during the drag in the selected-control colour and goes with it.
    const double r = 0.7, g = 0.84, b = 1.0; // the selected-control colour
    // The source allows every operation and the list answers link alone.
    EXPECT_EQ(window->dragEnteredAtPoint(inside, filesPasteboard({kWav}).get(), UXDragOperationEvery),
              uint32_t(UXDragOperationLink));
    EXPECT_EQ(list->currentDragOperation(), uint64_t(UXDragOperationLink));
    EXPECT_TRUE(UIColorNear(colourAt(edge), r, g, b));
    // This point lies 1.5 points in from the right edge and 0.5 above the bottom, so it covers the
    // two sides that the left-edge point does not.
    EXPECT_TRUE(UIColorNear(colourAt(UXMakePoint(left + area.size.width - 1.5, bottom + 0.5)), r, g, b));
    EXPECT_TRUE(UIColorNear(colourAt(UXMakePoint(left + 4, midY)), 1, 1, 1)) << "the frame is 3 points wide";
    EXPECT_EQ(window->dragUpdatedAtPoint(UXMakePoint(90, midY - 5)), uint32_t(UXDragOperationLink));
    window->dragExited();
    EXPECT_EQ(list->currentDragOperation(), 0u);
    EXPECT_TRUE(UIColorNear(colourAt(edge), 1, 1, 1));

    // Dropped: the highlight is gone and the file listed.
    window->dragEnteredAtPoint(inside, filesPasteboard({kWav}).get(), UXDragOperationLink);
    EXPECT_TRUE(window->dragDroppedAtPoint(inside));
    EXPECT_EQ(list->audioFileCount(), 1u);
    // The pixels are read from what was last drawn, so the window is brought up to date before the
    // edge is checked.
    window->displayIfNeeded();
    EXPECT_TRUE(UIColorNear(colourAt(edge), 1, 1, 1));

    // A disabled list answers none.
    list->setEnabled(false);
    // Link is offered here, so the refusal can only come from the list being disabled.
    EXPECT_EQ(window->dragEnteredAtPoint(inside, filesPasteboard({kWav}).get(), UXDragOperationLink), 0u);
    window->dragExited();
}

// Answers the open panel with files, recording its types.
class PanelAnswers : public UXModalAnswerSource {
public:
    // Being installed is tied to the object's lifetime: it must exist before the click that opens
    // the panel. Since the destructor installs null, a second one in an inner scope would leave no
    // source behind when it goes.
    PanelAnswers() { install(this); }
    ~PanelAnswers() override { install(nullptr); }
    std::optional<UXModalAnswer> answerFor(const UXModalQuestion& question) override
    {
        ++questions;
        UXModalAnswer answer;
        answer.files = files;
        answer.button = 1;
        // The types can only be read from the panel itself, which is handed to this step. The step
        // captures this, so the object must outlive the question; for a window that is no save or
        // open panel, types stays as it was.
        answer.steps = [this](UXWindow& window) {
            if (auto* panel = dynamic_cast<UXSavePanel*>(&window))
                types = panel->allowedFileTypes();
        };
        kind = question.kind;
        return answer;
    }
    void unanswered(const UXModalQuestion&) override {}
    // Kept so that a test can tell an answer that was turned down from one that was taken.
    void refused(const UXModalQuestion&, const std::string& reason) override { refusals.push_back(reason); }
    void ended(const UXModalQuestion&, long) override {}
    std::vector<std::string> files;
    std::vector<std::string> types;
    std::vector<std::string> refusals;
    UXModalQuestion::Kind kind = UXModalQuestion::Kind::Alert;
    int questions = 0;
};

TEST_F(FileListTest, AHeaderClickAddsTheFilesChosenInTheOpenPanel)
{
    PanelAnswers answers;
    answers.files = {kWav, kCaf};
    // The column's title sits in the header above the rows, at the top of the scroll view.
    const UXPoint header = UXMakePoint(50, 112);
    // The same click is made disabled first and enabled second, which shows that the point does
    // hit the header and that only the state made the difference.
    list->setEnabled(false);
    driver.click(window, header);
    EXPECT_EQ(answers.questions, 0) << "no panel while disabled";

    list->setEnabled(true);
    driver.click(window, header);
    EXPECT_EQ(answers.questions, 1);
    EXPECT_EQ(answers.kind, UXModalQuestion::Kind::OpenPanel);
    EXPECT_TRUE(answers.refusals.empty());
    EXPECT_EQ(list->audioFileCount(), 2u);
    EXPECT_EQ(list->audioFilePathAtIndex(1)->UTF8String(), kCaf);
    EXPECT_EQ(recorder->lines, (std::vector<std::string>{"NewFilesAdded 2", "NewFileSelected ramp-float-stereo-44100.caf"}));

    // The types: the service's codes as quoted texts first, then its extensions.
    const std::vector<std::string>& types = list->supportedFileTypes();
    ASSERT_FALSE(types.empty());
    // Only the number of types is compared with the panel's, not their order or text.
    EXPECT_EQ(answers.types.size(), types.size());
    // A code of four characters between two single quotes makes 4 + 2 = 6.
    EXPECT_EQ(types.front().size(), 6u);
    EXPECT_EQ(types.front().front(), '\'');
    for (const char* extension : {"wav", "aiff", "caf", "flac"})
        EXPECT_NE(std::find(types.begin(), types.end(), extension), types.end()) << extension;
}

TEST_F(FileListTest, AMissingFileIsDrawnInRed)
{
    // The long name gives the red count plenty of text to find. The existing wav in row 0 is the
    // selected row, so its selected look is held to the same test.
    addQuietly({kWav, fixture("missing-with-a-long-name.wav")});
    window->displayIfNeeded();
    // One picture serves for both rows, rather than a new one for each of the many samples.
    UXRef<UXGraphicsContext> shot = driver.snapshot(window);
    const auto countRed = [&](int row) {
        const UXRect rect = list->convertRectToView(list->rectOfRow(row), nullptr);
        int red = 0;
        // Samples every half point over the first 150 points, which gives 300 columns per row.
        for (double x = rect.origin.x; x < rect.origin.x + 150; x += 0.5)
            for (double y = rect.origin.y; y < rect.origin.y + rect.size.height; y += 0.5) {
                const UITestDriver::RGBA c = UITestDriver::pixel(shot, window, UXMakePoint(x, y));
                // Adds 1 for a sample that is clearly red. White fails on green and blue, black
                // fails on red, and the blended rims of the letters count only when red still
                // dominates.
                red += c.r > 0.6 && c.g < 0.35 && c.b < 0.35;
            }
        return red;
    };
    EXPECT_GT(countRed(1), 10);
    EXPECT_EQ(countRed(0), 0);
}

TEST_F(FileListTest, AFolderAndAFifoAreListedAndSelectedWithoutBlocking)
{
    TemporaryFolder folder;
    const fs::path sub = folder.path() / "a folder";
    fs::create_directory(sub);
    const fs::path fifo = folder.path() / "a fifo";
    // Opening a FIFO for reading normally waits for a writer, and none ever comes here. A list
    // that opened it that way would hang the test instead of failing it.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

    list->addFilesToMasterList(paths({sub.string(), fifo.string()}).get());
    EXPECT_EQ(recorder->lines, (std::vector<std::string>{"NewFilesAdded 2", "NewFileSelected a fifo"}));
    // The FIFO exists, so it is selected and announced by name, but with no handle behind it.
    EXPECT_EQ(recorder->selectedHandles, std::vector<UXAudioFileID>{kUXAudioFileNone});
    // Red marks a path that does not exist, not one that cannot be opened as audio.
    EXPECT_FALSE(isRed(0));
    EXPECT_FALSE(isRed(1));

    list->selectRowIndexes({0}, false);
    EXPECT_EQ(recorder->lines.back(), "NewFileSelected a folder");
    EXPECT_EQ(list->selectedAudioFileID(), kUXAudioFileNone);
}

TEST(DragHighlight, TheOuterFormFramesTheViewsFrameGrownBy3PointsInTheSuperview)
{
    UITestDriver driver;
    UXRef<UXWindow> window = driver.makeWindow(UXMakeRect(0, 0, 100, 100), UXWindowStyleMaskBorderless);
    window->setBackgroundColor(UXColor::whiteColor());
    // The view covers 30 to 70 on both axes, so the frame grown by 3 points runs from 27 to 73 and
    // the highlight fills the band between the two.
    UXRef<UXView> view = UX::makeWithFrame<UXView>(UXMakeRect(30, 30, 40, 40));
    window->contentView()->addSubview(view.get());
    window->displayIfNeeded();

    // The pixels are read right after the call, with no display pass in between: the highlight is
    // drawn at once.
    drawDragHighlightOutside(*view, true);
    const double r = 0.7, g = 0.84, b = 1.0;
    EXPECT_TRUE(UIColorNear(driver.pixelAt(window, UXMakePoint(28.5, 50)), r, g, b)) << "just left of the frame";
    EXPECT_TRUE(UIColorNear(driver.pixelAt(window, UXMakePoint(50, 71.5)), r, g, b)) << "just above it";
    EXPECT_TRUE(UIColorNear(driver.pixelAt(window, UXMakePoint(31, 50)), 1, 1, 1)) << "the view itself is left alone";
    // 26 lies just beyond the outer edge at 27, so together with the point at 31 this bounds the
    // band on both sides.
    EXPECT_TRUE(UIColorNear(driver.pixelAt(window, UXMakePoint(26, 50)), 1, 1, 1));
    // Clearing has to put back what the superview shows there, the white window background.
    clearDragHighlightOutside(*view);
    EXPECT_TRUE(UIColorNear(driver.pixelAt(window, UXMakePoint(28.5, 50)), 1, 1, 1));
}

} // namespace
