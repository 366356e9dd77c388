#pragma once
// SNAudioRegionTableView: the regions of every file of the file player editor, kept per file
// path for the editor's life, and those of the current file as an editable table: the name
// ("Region +", whose header also adds a whole-file region), "Start Frame" and "Frame Count" as
// time text with milliseconds, and a "Loop" check box. It is its own data source and delegate
// and talks to the strip and the main view on the editor's private notification centre.
//
// Every region is one DescriptiveSAFR object held by its list, so the record a notice passes
// stays at its address until the region is removed. Edits never give a negative or wrapped
// length: the start frame is held to 0..file length and the frames to play to what is left of
// the file, at most 2^32 - 1.

#include "platform/audiofile/UXAudioFile.h"
#include "platform/base/UXDictionary.h"
#include "platform/base/UXRef.h"
#include "platform/base/UXString.h"
#include "platform/graphics/UXFont.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/ui/UXTableView.h"
#include "src/player/DescriptiveSAFR.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Object: null.
UXString* SNFPViewNewRegionSelectedNotification(); // "SNFPVIEW_NOTIFICATION_NEWREGIONSELECTED"
// User-info key of a region update that changed only the name or the loop flag (value YES).
UXString* SNFPViewOnlyMetadataChangedKey();        // "SNFPVIEW_NOTIFICATION_ONLYMETADATACHANGED"

// The regions of one file, in table order; each entry owns its record.
using SNRegionList = std::vector<UXRef<DescriptiveSAFR>>;

class SNAudioRegionTableView : public UXTableView, public UXTableViewDataSource, public UXTableViewDelegate {
    UX_CLASS(SNAudioRegionTableView, UXTableView)
public:
    static constexpr const char* kNameColumn = "Region +";
    static constexpr const char* kStartColumn = "Start Frame";
    static constexpr const char* kLengthColumn = "Frame Count";
    static constexpr const char* kLoopColumn = "Loop";

    SNAudioRegionTableView() = default;
    ~SNAudioRegionTableView() override;

    // The four columns, each `width` wide, for a list made in code rather than loaded from an
    // interface file; call before awakeFromNib.
    void addStandardColumns(double width);
    // Font, row height, the check-box cell of "Loop", data source and delegate.
    void awakeFromNib() override;

    // Observes the centre's region updates (redraw) and regions added by the strip.
    void setNotificationCenter(UXNotificationCenter* center);
    UXNotificationCenter* notificationCenter() const { return mNC.get(); }

    // Makes the file current: its list becomes the rows (created when new) and its format and
    // packet count give the sample rate and length. Without a handle there are no rows.
    void setCurrentFile(UXString* path, UXAudioFileID fileID);
    UXAudioFileID currentFileID() const { return mCurrentAFID; }
    double currentSampleRate() const { return mCurrentAFSampleRate; }
    int64_t currentAudioFileLength() const { return mCurrentAudioFileLength; }

    // Appends a "New Region" copy of the record to the current list, selects it and announces it.
    void addRegion(const ScheduledAudioFileRegion& region);
    // Appends the record to the path's list (created when new); no reload, no notice.
    void addDescriptiveRegion(DescriptiveSAFR* region, UXString* path);
    void removeRegions(const UXIndexSet& rows);
    void removeAllRegionsForFile(UXString* path);
    void removeAllRegionsForAllFiles();

    // Null without a list for the path.
    const SNRegionList* getRegionListForFileName(UXString* path) const;
    bool regionsExistForFileName(UXString* path) const;
    int regionCountForAudioFileName(UXString* path) const;
    // The entry's record, name and loop flag; null (NO) when there is no such entry.
    DescriptiveSAFR* regionForFileName(UXString* path, int index) const;
    UXString* regionNameForFileName(UXString* path, int index) const;
    bool regionForFileNameDoesLoop(UXString* path, int index) const;
    void setRegionForFileNameDoesLoop(UXString* path, bool loop, int index);

    // The single selected row's region; null with none or several selected.
    DescriptiveSAFR* selectedRegion() const;
    bool selectedRegionDoesLoop() const;

    // Ends any editing in the list first.
    void setEnabled(bool value) override;

    // UXTableViewDataSource / UXTableViewDelegate.
    int numberOfRowsInTableView(UXTableView* tableView) override;
    UXRef<UXObject> tableViewObjectValueForTableColumn(UXTableView* tableView, UXTableColumn* column, int row) override;
    void tableViewSetObjectValue(UXTableView* tableView, UXObject* value, UXTableColumn* column, int row) override;
    void tableViewWillDisplayCell(UXTableView* tableView, UXCell* cell, UXTableColumn* column, int row) override;
    bool tableViewShouldEditTableColumn(UXTableView* tableView, UXTableColumn* column, int row) override;
    void tableViewDidClickTableColumn(UXTableView* tableView, UXTableColumn* column) override;
    void tableViewSelectionDidChange(UXNotification* notification) override;

    // Return ends editing in place instead of editing the row below.
    void textDidEndEditing(UXNotification* notification) override;
    using UXTableView::textDidEndEditing;
    // Delete (0x7F) removes the selected rows when enabled; the event then goes to the table.
    void keyDown(UXEvent* event) override;
    // Leaving the superview destroys every region.
    void viewWillMoveToSuperview(UXView* newSuperview) override;

private:
    SNRegionList* listForPath(UXString* path);
    const SNRegionList* listForPath(UXString* path) const;
    void postRegionUpdated(DescriptiveSAFR* region, bool onlyMetadata);
    void destroyAllRegions();

    UXRef<UXNotificationCenter> mNC;
    UXRef<UXDictionary> mAttributedStringAttributes;
    UXRef<UXFont> mSmallSystemFont;
    UXAudioFileID mCurrentAFID = kUXAudioFileNone;
    UXRef<UXString> mCurrentFileName;
    double mCurrentAFSampleRate = 0;
    int64_t mCurrentAudioFileLength = 0;
    std::map<std::string, SNRegionList> mScheduledAudioFileRegionDictionary;
    SNRegionList* mScheduledAudioFileRegionList = nullptr;
};
