#pragma once
// SNAudioFileTableView: the file player's list of audio files, one column of file names, filled
// from an open panel (a click on the column header) or by dropping files, emptied with Delete.
// It is its own data source and delegate, holds at most 2048 paths, and owns the one open audio
// file of the editor: the file of the single selected row. Additions, removals and selection
// changes are announced on the editor's private notification centre (names below).
//
// Every path, from the panel, a drop or a restore, is opened through the audio-file service,
// which opens regular files only and never blocks: a folder, FIFO or device stays listed
// (not red, as it exists) and selecting it announces the path with no handle.

#include "platform/audiofile/UXAudioFile.h"
#include "platform/base/UXArray.h"
#include "platform/base/UXDictionary.h"
#include "platform/base/UXRef.h"
#include "platform/base/UXString.h"
#include "platform/graphics/UXAttributedString.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/ui/UXTableView.h"

#include <cstdint>
#include <string>
#include <vector>

// Object: the array of paths handed to addFilesToMasterList.
UXString* SNFPViewNewFilesAddedNotification();        // "SNFPView_NewFilesAdded"
// Object: the single selected row's path, or null.
UXString* SNFPViewNewFileSelectedNotification();      // "SNFPView_NewFileSelected"
// Object: an array of numbers, each the value of an audio file handle about to be closed.
UXString* SNFPViewWillRemoveFilesNotification();      // "SNFPVIEW_NOTIFICATION_WILLREMOVEFILES"
// Object: null.
UXString* SNFPViewDidRemoveFilesNotification();       // "SNFPVIEW_NOTIFICATION_DIDREMOVEFILES"

class SNAudioFileTableView : public UXTableView, public UXTableViewDataSource, public UXTableViewDelegate {
    UX_CLASS(SNAudioFileTableView, UXTableView)
public:
    static constexpr uint32_t kMaximumFileCount = 2048;

    SNAudioFileTableView() = default;
    ~SNAudioFileTableView() override;

    // Row height, fonts and attributes, the file-name drag type, data source and delegate.
    void awakeFromNib() override;

    void setNotificationCenter(UXNotificationCenter* center) { mNC = center; }
    UXNotificationCenter* notificationCenter() const { return mNC.get(); }

    // Appends the paths (UXString) that fit below the limit, announces the batch and selects the
    // last taken path that exists. Entries that are not strings are skipped.
    void addFilesToMasterList(const UXArray* paths);
    // Removes the rows; nothing when the set reaches outside the list.
    void removeFiles(const UXIndexSet& rows);
    // Empties the list and closes the current file, without notices.
    void removeAllFilesFromList();

    uint32_t audioFileCount() const { return mAudioFileCount; }
    // Null outside the list.
    UXString* audioFilePathAtIndex(int index) const;
    // The current handle when the row is in the list and selected, else none.
    UXAudioFileID audioFileIDAtIndex(int index) const;
    UXAudioFileID selectedAudioFileID() const { return mCurrentFileID; }
    // The display text of a row (its last path component; red when it cannot be found).
    UXAttributedString* displayStringAtIndex(int index) const;
    void rebuildFileDisplayList();

    // The open panel's file types: the service's type codes as file-type texts, then its
    // file-name extensions (built on first use).
    const std::vector<std::string>& supportedFileTypes();
    // The drag operation answered for the drag in progress.
    uint64_t currentDragOperation() const { return mCurrentDragOp; }

    // UXTableViewDataSource / UXTableViewDelegate.
    int numberOfRowsInTableView(UXTableView* tableView) override;
    UXRef<UXObject> tableViewObjectValueForTableColumn(UXTableView* tableView, UXTableColumn* column, int row) override;
    void tableViewWillDisplayCell(UXTableView* tableView, UXCell* cell, UXTableColumn* column, int row) override;
    void tableViewDidClickTableColumn(UXTableView* tableView, UXTableColumn* column) override;
    void tableViewSelectionDidChange(UXNotification* notification) override;

    // Delete (0x7F) removes the selected rows when enabled; the event then goes to the table.
    void keyDown(UXEvent* event) override;
    void viewWillMoveToWindow(UXWindow* newWindow) override;

    // Drag destination for file names, linking only.
    uint32_t draggingEntered(UXDraggingInfo* info) override;
    uint32_t draggingUpdated(UXDraggingInfo* info) override;
    void draggingExited(UXDraggingInfo* info) override;
    bool prepareForDragOperation(UXDraggingInfo* info) override;
    bool performDragOperation(UXDraggingInfo* info) override;

private:
    // Opens the single selected row's file and announces it, then closes the previous file.
    void handleSelectionChange();
    void closeCurrentFile();
    void runOpenPanel();
    static bool pathExists(const std::string& path);
    static UXArray* draggedFilenames(UXDraggingInfo* info);

    UXRef<UXNotificationCenter> mNC;
    std::vector<std::string> mSupportedVTCTypeCodes;
    bool mTypeListBuilt = false;
    std::vector<UXRef<UXString>> mFileList;
    std::vector<UXRef<UXAttributedString>> mFileDisplayList;
    uint32_t mAudioFileCount = 0;
    UXAudioFileID mCurrentFileID = kUXAudioFileNone;
    uint64_t mCurrentDragOp = 0;
    bool mSuppressSelectionHandling = false;
    UXRef<UXDictionary> mExistingFileStringAttributes;
    UXRef<UXDictionary> mNotFoundFileStringAttributes;
};
