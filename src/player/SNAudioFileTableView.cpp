/*
 * Keeps audio file paths beside a parallel list of coloured display names, and turns the table's
 * selection into one open file handle. Paths from the open panel and from drops meet in
 * addFilesToMasterList, which rebuilds the names, posts a notice and selects a row. Selection
 * reports lead to handleSelectionChange, which opens the new file, announces it and then closes
 * the previous one. Removal silences those reports through mSuppressSelectionHandling and calls
 * the handler itself. awakeFromNib has to run before files are added, since it creates the text
 * attributes and connects the data source and delegate.
 */
#include "src/player/SNAudioFileTableView.h"

#include "platform/base/UXNumber.h"
#include "platform/base/UXPathUtilities.h"
#include "platform/base/UXURL.h"
#include "platform/graphics/UXColor.h"
#include "platform/graphics/UXFont.h"
#include "platform/graphics/UXMutableParagraphStyle.h"
#include "platform/runloop/UXNotification.h"
#include "platform/ui/UXCell.h"
#include "platform/ui/UXDraggingInfo.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXOpenPanel.h"
#include "platform/ui/UXPasteboard.h"
#include "src/player/SNDragHighlight.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

UXString* notificationName(const char* text)
{
    // The reference is given up on purpose: callers receive a bare pointer, so the string has to
    // outlive them all.
    return UXStr(text).leak();
}

constexpr char kDeleteCharacter = 0x7F;

// Sets a flag for its scope.
struct SuppressSelectionHandling {
    explicit SuppressSelectionHandling(bool& flag) : flag(flag), was(flag) { flag = true; }
    ~SuppressSelectionHandling() { flag = was; }
    bool& flag;
    // The earlier value is put back rather than false, so an inner scope does not switch handling
    // on again while an outer one still needs it off.
    bool was;
};

} // namespace

UXString* SNFPViewNewFilesAddedNotification()
{
    static UXString* name = notificationName("SNFPView_NewFilesAdded");
    return name;
}

UXString* SNFPViewNewFileSelectedNotification()
{
    static UXString* name = notificationName("SNFPView_NewFileSelected");
    return name;
}

UXString* SNFPViewWillRemoveFilesNotification()
{
    static UXString* name = notificationName("SNFPVIEW_NOTIFICATION_WILLREMOVEFILES");
    return name;
}

UXString* SNFPViewDidRemoveFilesNotification()
{
    static UXString* name = notificationName("SNFPVIEW_NOTIFICATION_DIDREMOVEFILES");
    return name;
}

SNAudioFileTableView::~SNAudioFileTableView() { closeCurrentFile(); }

void SNAudioFileTableView::awakeFromNib()
{
    super::awakeFromNib();
    mCurrentDragOp = 0;
    // Both lists are emptied before the table gets its data source, so its first row count is
    // zero.
    mFileList.clear();
    mFileDisplayList.clear();
    const double size = UXFont::smallSystemFontSize();
    setRowHeight(size + 2);
    UXRef<UXFont> font = UXFont::systemFontOfSize(size);
    UXRef<UXMutableParagraphStyle> style = UXMutableParagraphStyle::paragraphStyle();
    style->setAlignment(UXTextAlignmentLeft);
    style->setLineBreakMode(UXLineBreakByTruncatingTail);
    mExistingFileStringAttributes = UXAttributedString::attributesWithFont(font.get(), nullptr, style.get());
    mNotFoundFileStringAttributes = UXAttributedString::attributesWithFont(font.get(), UXColor::redColor(), style.get());
    registerForDraggedTypes(UXArray::arrayWithObjects({UXFilenamesPboardType()}).get());
    setFocusRingType(UXFocusRingTypeNone);
    setDataSource(this);
    setDelegate(this);
    setAllowsMultipleSelection(true);
    mAudioFileCount = 0;
}

bool SNAudioFileTableView::pathExists(const std::string& path)
{
    // symlink_status: a dangling link is still an object in the file system; never opens it.
    std::error_code error;
    // An empty path counts as missing, and so does one whose status query reports an error, such
    // as a path below a folder that may not be searched.
    return !path.empty() && std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found &&
           !error;
}

void SNAudioFileTableView::addFilesToMasterList(const UXArray* paths)
{
    if (!paths)
        return;
    const uint32_t listed = mAudioFileCount;
    // The inner min keeps the unsigned subtraction from wrapping. With 2040 paths listed there is
    // room for 8, so a batch of 20 is cut to its first 8.
    const size_t room = kMaximumFileCount - std::min<uint32_t>(listed, kMaximumFileCount);
    const size_t taken = std::min(paths->count(), room);
    std::vector<bool> exists(taken, false);
    for (size_t i = 0; i < taken; ++i) {
        auto* path = paths->objectAtIndexAs<UXString>(i);
        // A non-string entry keeps its place as an empty, missing path, so rows match the batch.
        mFileList.push_back(path ? UXRef<UXString>(path) : UXStr(""));
        exists[i] = path && pathExists(path->UTF8String());
    }
    mAudioFileCount = uint32_t(mFileList.size());
    // The rows have to exist before the notice goes out and before one of them is selected below.
    // The notice carries the whole batch, including paths that did not fit.
    rebuildFileDisplayList();
    if (mNC)
        mNC->postNotificationName(SNFPViewNewFilesAddedNotification(), const_cast<UXArray*>(paths));
    for (size_t i = taken; i-- > 0;) {
        if (!exists[i])
            continue;
        // The last existing path of the batch becomes the only selection (selection handling
        // opens and announces it). With none found the selection stays as it was.
        const int row = int(listed + i);
        const bool changed = !(numberOfSelectedRows() == 1 && selectedRow() == row);
        selectRowIndexes({row}, false);
        scrollRowToVisible(row);
        if (!changed)
            handleSelectionChange(); // same index, so the table reports no change
        break;
    }
}

void SNAudioFileTableView::removeFiles(const UXIndexSet& rows)
{
    // The set is ordered, so checking its two ends covers every row in it; one row outside the
    // list rejects the whole request.
    if (rows.empty() || *rows.begin() < 0 || *rows.rbegin() >= int(mAudioFileCount))
        return;
    // Holds the view for the rest of the method, because notice handlers run in the middle of it
    // and may drop the last other reference.
    UXRef<SNAudioFileTableView> keep(this);
    const bool selectedRemoved = rows.count(selectedRow()) != 0;
    // Sent while the handle is still open and the rows are still listed, so that receivers can
    // stop using the file before closeCurrentFile below.
    if (selectedRemoved && mNC) {
        UXRef<UXArray> handles = UXArray::arrayWithObjects({UXNumber::numberWithUnsignedLongLong(mCurrentFileID)});
        mNC->postNotificationName(SNFPViewWillRemoveFilesNotification(), handles.get());
    }
    // Goes from the highest row down, because each erase shifts the rows behind it. Removing {1,
    // 3} upwards would take the original rows 1 and 4.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        mFileList.erase(mFileList.begin() + *it);
    if (selectedRemoved)
        closeCurrentFile();
    mAudioFileCount = uint32_t(mFileList.size());
    if (mNC)
        mNC->postNotificationName(SNFPViewDidRemoveFilesNotification(), nullptr);
    // The selection is set while the table's own change reports are ignored, then handled
    // exactly once: a rebuild that drops selected rows past the end reports a change too, and
    // a selection left at the same index reports none although the file behind it changed.
    const int first = *rows.begin();
    {
        // The flag must be back to its old value before the handler runs below, hence the inner
        // scope.
        SuppressSelectionHandling quiet(mSuppressSelectionHandling);
        rebuildFileDisplayList();
        // Selects the row that moved into the first gap, or the new last row. Removing {1} of 5
        // rows selects row 1, the former row 2; removing {3, 4} leaves 3 rows and selects min(2,
        // 3) = 2.
        if (mAudioFileCount > 0)
            selectRowIndexes({std::min(int(mAudioFileCount) - 1, first)}, false);
        else
            deselectAll(nullptr);
    }
    // When the list has become empty no row is selected, and this announces a null path.
    handleSelectionChange();
}

void SNAudioFileTableView::removeAllFilesFromList()
{
    // With the count at zero, audioFilePathAtIndex refuses every row before the entries themselves
    // go.
    mAudioFileCount = 0;
    closeCurrentFile();
    mFileList.clear();
    // The rebuild may drop a selected row, and the change report for it would otherwise post a
    // selection notice.
    SuppressSelectionHandling quiet(mSuppressSelectionHandling);
    rebuildFileDisplayList();
}

UXString* SNAudioFileTableView::audioFilePathAtIndex(int index) const
{
    if (index < 0 || index >= int(mAudioFileCount))
        return nullptr;
    return mFileList[size_t(index)].get();
}

UXAudioFileID SNAudioFileTableView::audioFileIDAtIndex(int index) const
{
    if (index < 0 || index >= int(mAudioFileCount) || !isRowSelected(index))
        return kUXAudioFileNone;
    return mCurrentFileID;
}

UXAttributedString* SNAudioFileTableView::displayStringAtIndex(int index) const
{
    if (index < 0 || index >= int(mFileDisplayList.size()))
        return nullptr;
    return mFileDisplayList[size_t(index)].get();
}

void SNAudioFileTableView::rebuildFileDisplayList()
{
    // Entry i here always describes entry i of mFileList. Existence is checked anew on each
    // rebuild, so a file that appears or vanishes changes colour only at the next one.
    mFileDisplayList.clear();
    mFileDisplayList.reserve(mFileList.size());
    for (const UXRef<UXString>& path : mFileList) {
        const std::string& text = path->UTF8String();
        UXDictionary* attributes =
            pathExists(text) ? mExistingFileStringAttributes.get() : mNotFoundFileStringAttributes.get();
        mFileDisplayList.push_back(UXAttributedString::attributedString(UXPathUtilities::lastPathComponent(text), attributes));
    }
    reloadData();
}

const std::vector<std::string>& SNAudioFileTableView::supportedFileTypes()
{
    if (mTypeListBuilt)
        return mSupportedVTCTypeCodes;
    // Set before the queries, so a failed query is not repeated and whatever was gathered stays
    // the answer.
    mTypeListBuilt = true;
    uint32_t size = 0;
    if (UXAudioFileGetGlobalInfoSize(kUXAudioFileGlobalInfo_ReadableTypes, &size) == kUXAudioFileNoErr &&
        size >= sizeof(uint32_t)) {
        std::vector<uint32_t> codes(size / sizeof(uint32_t));
        uint32_t ioSize = uint32_t(codes.size() * sizeof(uint32_t));
        if (UXAudioFileGetGlobalInfo(kUXAudioFileGlobalInfo_ReadableTypes, &ioSize, codes.data()) == kUXAudioFileNoErr) {
            // The service writes back the number of bytes it filled in, which may be less than the
            // size asked for; the unused tail must not turn into type texts.
            codes.resize(ioSize / sizeof(uint32_t));
            // The file-type text of a code: its four characters between single quotes.
            for (uint32_t code : codes) {
                std::string text = "'";
                // Takes the bytes from the highest to the lowest: 0x41424344 gives 'ABCD', with
                // the quotes as part of the text.
                for (int shift = 24; shift >= 0; shift -= 8)
                    text += char((code >> shift) & 0xFF);
                mSupportedVTCTypeCodes.push_back(text + "'");
            }
        }
    }
    UXArray* extensions = nullptr;
    uint32_t pointerSize = sizeof(extensions);
    if (UXAudioFileGetGlobalInfo(kUXAudioFileGlobalInfo_ReadableExtensions, &pointerSize, &extensions) ==
            kUXAudioFileNoErr &&
        extensions) {
        // The service hands over its reference to the array, so adopt takes it without adding
        // another and releases it at the end of the block.
        UXRef<UXArray> owned = UXRef<UXArray>::adopt(extensions);
        for (size_t i = 0; i < owned->count(); ++i)
            if (auto* extension = owned->objectAtIndexAs<UXString>(i))
                mSupportedVTCTypeCodes.push_back(extension->UTF8String());
    }
    return mSupportedVTCTypeCodes;
}

int SNAudioFileTableView::numberOfRowsInTableView(UXTableView*) { return int(mFileList.size()); }

UXRef<UXObject> SNAudioFileTableView::tableViewObjectValueForTableColumn(UXTableView*, UXTableColumn*, int row)
{
    return displayStringAtIndex(row);
}

void SNAudioFileTableView::tableViewWillDisplayCell(UXTableView*, UXCell* cell, UXTableColumn*, int)
{
    if (cell)
        cell->setLineBreakMode(UXLineBreakByTruncatingTail);
}

void SNAudioFileTableView::tableViewDidClickTableColumn(UXTableView*, UXTableColumn*)
{
    if (isEnabled())
        runOpenPanel();
}

void SNAudioFileTableView::runOpenPanel()
{
    // The panel runs modally, so other code can run before it returns; this reference keeps the
    // view valid for adding the files.
    UXRef<SNAudioFileTableView> keep(this);
    UXRef<UXOpenPanel> panel = UXOpenPanel::openPanel();
    panel->setAllowsMultipleSelection(true);
    const std::vector<std::string>& types = supportedFileTypes();
    // Stays null, rather than becoming an empty array, when no types are known.
    UXRef<UXArray> typeArray;
    if (!types.empty()) {
        UXRef<UXMutableArray> list = UXMutableArray::array();
        for (const std::string& type : types)
            list->addObject(UXStr(type).get());
        typeArray = list;
    }
    if (panel->runModalForTypes(typeArray.get()) == UXModalResponseOK)
        addFilesToMasterList(panel->filenames().get());
}

void SNAudioFileTableView::tableViewSelectionDidChange(UXNotification*)
{
    if (!mSuppressSelectionHandling)
        handleSelectionChange();
}

void SNAudioFileTableView::handleSelectionChange()
{
    UXRef<SNAudioFileTableView> keep(this);
    // With no row or several rows selected, only a null path is announced; the current handle is
    // neither closed nor replaced.
    if (numberOfSelectedRows() != 1) {
        if (mNC)
            mNC->postNotificationName(SNFPViewNewFileSelectedNotification(), nullptr);
        return;
    }
    // Holds its own reference, since a handler of the notice below may remove the row and with it
    // the list's string.
    UXRef<UXString> path = audioFilePathAtIndex(selectedRow());
    // Stays at none when the path is missing or cannot be opened; the path is announced all the
    // same, so receivers must check the handle.
    UXAudioFileID opened = kUXAudioFileNone;
    if (path && pathExists(path->UTF8String())) {
        UXRef<UXURL> url = UXURL::fileURLWithPath(path->UTF8String());
        if (!url || UXAudioFileOpenURL(url.get(), kUXAudioFileReadPermission, 0, &opened) != kUXAudioFileNoErr)
            opened = kUXAudioFileNone;
    }
    const UXAudioFileID previous = mCurrentFileID;
    // Stored before the notice, so that handlers asking for selectedAudioFileID get the new file.
    // If a handler changes the selection again, the nested call closes this handle and the outer
    // call still closes only its own previous one.
    mCurrentFileID = opened;
    if (mNC)
        mNC->postNotificationName(SNFPViewNewFileSelectedNotification(), path.get());
    // Closed only now: the main view stops playing from it while it handles the notice.
    if (previous != kUXAudioFileNone)
        UXAudioFileClose(previous);
}

void SNAudioFileTableView::closeCurrentFile()
{
    if (mCurrentFileID != kUXAudioFileNone)
        UXAudioFileClose(mCurrentFileID);
    // Resetting the handle makes a repeated call do nothing, which matters because removal,
    // leaving the window and destruction all end here.
    mCurrentFileID = kUXAudioFileNone;
}

void SNAudioFileTableView::keyDown(UXEvent* event)
{
    UXRef<SNAudioFileTableView> keep(this);
    UXString* characters = event ? event->charactersIgnoringModifiers() : nullptr;
    if (isEnabled() && characters && characters->UTF8String().find(kDeleteCharacter) != std::string::npos)
        removeFiles(selectedRowIndexes());
    super::keyDown(event);
}

void SNAudioFileTableView::viewWillMoveToWindow(UXWindow* newWindow)
{
    super::viewWillMoveToWindow(newWindow);
    if (!newWindow)
        closeCurrentFile();
}

UXArray* SNAudioFileTableView::draggedFilenames(UXDraggingInfo* info)
{
    UXPasteboard* pasteboard = info ? info->draggingPasteboard() : nullptr;
    // The cast gives null when the pasteboard holds something other than an array, and the drop is
    // then ignored.
    return pasteboard ? dynamic_cast<UXArray*>(pasteboard->propertyListForType(UXFilenamesPboardType())) : nullptr;
}

uint32_t SNAudioFileTableView::draggingEntered(UXDraggingInfo* info)
{
    // The answer is worked out once on entry and stored; draggingUpdated repeats it, and the exit
    // and drop methods use it to tell whether a highlight was drawn.
    mCurrentDragOp = UXDragOperationNone;
    if (isEnabled() && (info->draggingSourceOperationMask() & UXDragOperationLink) && draggedFilenames(info)) {
        drawDragHighlightOutside(*this, false);
        mCurrentDragOp = UXDragOperationLink;
    }
    return uint32_t(mCurrentDragOp);
}

uint32_t SNAudioFileTableView::draggingUpdated(UXDraggingInfo*) { return uint32_t(mCurrentDragOp); }

void SNAudioFileTableView::draggingExited(UXDraggingInfo*)
{
    if (!isEnabled())
        return;
    if (mCurrentDragOp != UXDragOperationNone)
        clearDragHighlightOutside(*this);
    mCurrentDragOp = UXDragOperationNone;
}

bool SNAudioFileTableView::prepareForDragOperation(UXDraggingInfo*) { return isEnabled(); }

bool SNAudioFileTableView::performDragOperation(UXDraggingInfo* info)
{
    if (!isEnabled())
        return false;
    UXRef<SNAudioFileTableView> keep(this);
    // The highlight goes and the state is reset before the files are added, since adding them runs
    // notice handlers.
    if (mCurrentDragOp != UXDragOperationNone)
        clearDragHighlightOutside(*this);
    mCurrentDragOp = UXDragOperationNone;
    // Retained because the array belongs to the pasteboard and is still needed while handlers run.
    UXRef<UXArray> files = draggedFilenames(info);
    if (files && (info->draggingSourceOperationMask() & UXDragOperationLink))
        addFilesToMasterList(files.get());
    return true;
}
