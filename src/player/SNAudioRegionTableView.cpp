/*
 * Shows and edits the regions of the current audio file, with one region list per path in a
 * dictionary. setCurrentFile picks the list to display through mScheduledAudioFileRegionList, a
 * pointer into that dictionary, and reads the sample rate and length that cell texts and edits
 * depend on. Regions are added from a notice, from a click on the name column or by direct calls,
 * and edits arrive through tableViewSetObjectValue, which limits them to the file. Added and
 * edited regions are announced through postRegionUpdated. An entry must not leave the dictionary
 * while the pointer refers to it, so most removals empty lists instead of erasing them.
 */
#include "src/player/SNAudioRegionTableView.h"

#include "platform/base/UXMake.h"
#include "platform/base/UXNumber.h"
#include "platform/graphics/UXAttributedString.h"
#include "platform/resources/UXBundle.h"
#include "platform/runloop/UXNotification.h"
#include "platform/ui/UXButtonCell.h"
#include "platform/ui/UXCell.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXFieldEditor.h"
#include "platform/ui/UXTableColumn.h"
#include "platform/ui/UXWindow.h"
#include "src/player/SNAudioTransportView.h"
#include "src/player/SNStringUtilities.h"

#include <algorithm>

namespace {

constexpr char kDeleteCharacter = 0x7F;
// The frame count of a region is stored in 32 bits, so longer stretches are cut to 4294967295
// frames, about 27 hours at 44100 Hz.
constexpr uint64_t kMaximumFramesToPlay = UINT32_MAX;

bool columnIs(UXTableColumn* column, const char* identifier)
{
    return column && column->identifier() && column->identifier()->UTF8String() == identifier;
}

bool booleanOf(UXObject* value)
{
    // The value can come as a number or as text, depending on who sets it; null and other types
    // count as false.
    if (auto* number = dynamic_cast<UXNumber*>(value))
        return number->boolValue();
    if (auto* text = dynamic_cast<UXString*>(value))
        return text->boolValue();
    return false;
}

// The name of a new region: "New Region" from the program's bundle, default table.
UXRef<UXString> newRegionName()
{
    UXBundle* bundle = UXBundle::mainBundle();
    UXRef<UXString> name = bundle ? bundle->localizedString("New Region", "New Region") : UXRef<UXString>();
    // A copy, so a rename never touches the bundle's string.
    return UXStr(name ? name->UTF8String() : std::string("New Region"));
}

} // namespace

UXString* SNFPViewNewRegionSelectedNotification()
{
    static UXString* name = UXStr("SNFPVIEW_NOTIFICATION_NEWREGIONSELECTED").leak();
    return name;
}

UXString* SNFPViewOnlyMetadataChangedKey()
{
    static UXString* name = UXStr("SNFPVIEW_NOTIFICATION_ONLYMETADATACHANGED").leak();
    return name;
}

SNAudioRegionTableView::~SNAudioRegionTableView()
{
    // The handlers registered in setNotificationCenter capture this object, so they must not
    // outlive it.
    if (mNC)
        mNC->removeObserver(this);
}

void SNAudioRegionTableView::addStandardColumns(double width)
{
    // The identifiers are the same constants that columnIs compares with, so they decide what each
    // column shows and how its edits are stored.
    for (const char* identifier : {kNameColumn, kStartColumn, kLengthColumn, kLoopColumn}) {
        UXRef<UXTableColumn> column = UX::make<UXTableColumn>(UXStr(identifier).get());
        column->setWidth(width);
        addTableColumn(column.get());
    }
}

void SNAudioRegionTableView::awakeFromNib()
{
    super::awakeFromNib();
    mScheduledAudioFileRegionDictionary.clear();
    // Cleared before the data source is set, so the table finds no rows until setCurrentFile
    // supplies a list.
    mScheduledAudioFileRegionList = nullptr;
    setDataSource(this);
    setDelegate(this);
    setFocusRingType(UXFocusRingTypeNone);
    setAllowsMultipleSelection(true);
    // The column may be absent from the layout, in which case there is no cell to set up.
    if (UXTableColumn* loop = tableColumnWithIdentifier(kLoopColumn)) {
        UXRef<UXButtonCell> cell = UX::make<UXButtonCell>();
        cell->setButtonType(UXButtonTypeSwitch);
        cell->setTitle(std::string_view{});
        cell->setControlSize(UXControlSizeSmall);
        loop->setDataCell(cell.get());
    }
    const double size = UXFont::systemFontSizeForControlSize(UXControlSizeSmall);
    setRowHeight(size + 2);
    mSmallSystemFont = UXFont::systemFontOfSize(size);
    mAttributedStringAttributes = UXAttributedString::attributesWithFont(mSmallSystemFont.get());
}

void SNAudioRegionTableView::setNotificationCenter(UXNotificationCenter* center)
{
    // Leaves the old centre first; otherwise its notices would still reach this table, and the
    // destructor only unregisters from the newest one.
    if (mNC)
        mNC->removeObserver(this);
    mNC = center;
    if (!mNC)
        return;
    mNC->addObserver(this, SNFPViewRegionUpdatedNotification(), nullptr,
                     [this](UXNotification*) { setNeedsDisplay(true); });
    mNC->addObserver(this, SNFPViewAddRegionNotification(), nullptr, [this](UXNotification* note) {
        auto* box = dynamic_cast<SNScheduledRegionBox*>(note->object());
        if (!box)
            return;
        // Works on a copy, so the sender's record keeps its own file handle while the new region
        // gets the current one.
        ScheduledAudioFileRegion copy = box->region();
        copy.mAudioFile = mCurrentAFID;
        addRegion(copy);
        if (mScheduledAudioFileRegionList && !mScheduledAudioFileRegionList->empty()) {
            const int last = int(mScheduledAudioFileRegionList->size()) - 1;
            selectRowIndexes({last}, false);
            scrollRowToVisible(last);
        }
    });
}

SNRegionList* SNAudioRegionTableView::listForPath(UXString* path)
{
    if (!path)
        return nullptr;
    // Uses find instead of the index operator, so that asking about an unknown path does not
    // create an empty list for it.
    auto found = mScheduledAudioFileRegionDictionary.find(path->UTF8String());
    return found == mScheduledAudioFileRegionDictionary.end() ? nullptr : &found->second;
}

const SNRegionList* SNAudioRegionTableView::listForPath(UXString* path) const
{
    // Reuses the lookup above, which changes nothing; the result becomes const again on return.
    return const_cast<SNAudioRegionTableView*>(this)->listForPath(path);
}

void SNAudioRegionTableView::setCurrentFile(UXString* path, UXAudioFileID fileID)
{
    // Rate and length start at zero, so values of the previous file cannot remain when a query
    // below fails.
    mCurrentAFID = fileID;
    mCurrentFileName = path;
    mCurrentAFSampleRate = 0;
    mCurrentAudioFileLength = 0;
    if (fileID != kUXAudioFileNone && path) {
        // std::map keeps its entries in place, so the current list pointer stays valid.
        mScheduledAudioFileRegionList = &mScheduledAudioFileRegionDictionary[path->UTF8String()];
        // Frames are packets times frames per packet: 100 packets of 1024 frames make 102400. The
        // length stays 0 when either number is not positive.
        SoundNodeStreamFormat format{};
        uint32_t size = sizeof format;
        int64_t packets = 0;
        bool read = UXAudioFileGetProperty(fileID, kUXAudioFilePropertyDataFormat, &size, &format) == kUXAudioFileNoErr;
        if (read) {
            mCurrentAFSampleRate = format.mSampleRate;
            size = sizeof packets;
            read = UXAudioFileGetProperty(fileID, kUXAudioFilePropertyAudioDataPacketCount, &size, &packets) ==
                   kUXAudioFileNoErr;
        }
        if (read && packets > 0 && format.mFramesPerPacket > 0) {
            const uint64_t perPacket = format.mFramesPerPacket;
            const uint64_t count = uint64_t(packets);
            // Dividing the limit first tests for overflow without causing it; a product beyond
            // INT64_MAX is held at that value.
            mCurrentAudioFileLength = count > uint64_t(INT64_MAX) / perPacket ? INT64_MAX : int64_t(count * perPacket);
        }
        if (!read)
            deselectAll(nullptr);
    } else {
        // Without a handle the table shows no rows, but the regions stored for the path stay in
        // the dictionary and return when the file is set again with one.
        mScheduledAudioFileRegionList = nullptr;
    }
    reloadData();
}

void SNAudioRegionTableView::addRegion(const ScheduledAudioFileRegion& region)
{
    // The current list: a file without a handle shows no rows and takes no regions.
    SNRegionList* list = mScheduledAudioFileRegionList;
    if (!list)
        return;
    // New regions start with looping off and a default name.
    UXRef<DescriptiveSAFR> entry = UX::make<DescriptiveSAFR>(newRegionName().get(), false, region);
    list->push_back(entry);
    // The table has to learn of the new row before it can be selected and scrolled to.
    reloadData();
    const int last = int(list->size()) - 1;
    selectRowIndexes({last}, false);
    scrollRowToVisible(last);
    // Sent as a change of more than metadata, since a new region brings its own start and length.
    postRegionUpdated(entry.get(), false);
}

void SNAudioRegionTableView::addDescriptiveRegion(DescriptiveSAFR* region, UXString* path)
{
    if (!region || !path)
        return;
    // Creates the list for the path when there is none, so regions can be stored for a file that
    // is not current. Neither a reload nor a notice follows.
    mScheduledAudioFileRegionDictionary[path->UTF8String()].push_back(UXRef<DescriptiveSAFR>(region));
}

void SNAudioRegionTableView::removeRegions(const UXIndexSet& rows)
{
    SNRegionList* list = mScheduledAudioFileRegionList;
    if (!list || rows.empty())
        return;
    // Keeps the view alive while the notices caused by the reload or sent below run their
    // handlers.
    UXRef<SNAudioRegionTableView> keep(this);
    // Highest row first, so that an erase does not shift rows still to be removed; rows outside
    // the list are skipped one by one.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        if (*it >= 0 && size_t(*it) < list->size())
            list->erase(list->begin() + *it);
    // Compared after the reload to find out whether the table reported a change itself. Removing
    // region 1 of 4 can leave {1} selected, which now means the former region 2, so the notice is
    // sent by hand.
    const UXIndexSet before = selectedRowIndexes();
    reloadData();
    // The same index now stands for another region although the table reports no change.
    if (selectedRowIndexes() == before && mNC)
        mNC->postNotificationName(SNFPViewNewRegionSelectedNotification(), nullptr);
}

void SNAudioRegionTableView::removeAllRegionsForFile(UXString* path)
{
    if (SNRegionList* list = listForPath(path))
        list->clear();
}

void SNAudioRegionTableView::removeAllRegionsForAllFiles()
{
    for (auto& entry : mScheduledAudioFileRegionDictionary)
        entry.second.clear();
    reloadData();
}

const SNRegionList* SNAudioRegionTableView::getRegionListForFileName(UXString* path) const { return listForPath(path); }

bool SNAudioRegionTableView::regionsExistForFileName(UXString* path) const
{
    const SNRegionList* list = listForPath(path);
    return list && !list->empty();
}

int SNAudioRegionTableView::regionCountForAudioFileName(UXString* path) const
{
    const SNRegionList* list = listForPath(path);
    return list ? int(list->size()) : 0;
}

DescriptiveSAFR* SNAudioRegionTableView::regionForFileName(UXString* path, int index) const
{
    // An unknown path and an index outside the list both give null, which the name and loop
    // queries below turn into null and false.
    const SNRegionList* list = listForPath(path);
    if (!list || index < 0 || size_t(index) >= list->size())
        return nullptr;
    return (*list)[size_t(index)].get();
}

UXString* SNAudioRegionTableView::regionNameForFileName(UXString* path, int index) const
{
    DescriptiveSAFR* region = regionForFileName(path, index);
    return region ? region->name() : nullptr;
}

bool SNAudioRegionTableView::regionForFileNameDoesLoop(UXString* path, int index) const
{
    DescriptiveSAFR* region = regionForFileName(path, index);
    return region && region->loop();
}

void SNAudioRegionTableView::setRegionForFileNameDoesLoop(UXString* path, bool loop, int index)
{
    if (DescriptiveSAFR* region = regionForFileName(path, index)) {
        // Changes the flag and redraws without a notice; an edit in the table posts its own
        // afterwards.
        region->setLoop(loop);
        reloadData();
    }
}

DescriptiveSAFR* SNAudioRegionTableView::selectedRegion() const
{
    // Several selected rows give null, as does a table without a current list.
    if (numberOfSelectedRows() != 1 || !mScheduledAudioFileRegionList)
        return nullptr;
    const int row = selectedRow();
    if (row < 0 || size_t(row) >= mScheduledAudioFileRegionList->size())
        return nullptr;
    return (*mScheduledAudioFileRegionList)[size_t(row)].get();
}

bool SNAudioRegionTableView::selectedRegionDoesLoop() const
{
    // Unlike selectedRegion this does not insist on a single selected row; a row outside the list
    // answers false.
    return regionForFileNameDoesLoop(mCurrentFileName.get(), selectedRow());
}

void SNAudioRegionTableView::setEnabled(bool value)
{
    // An edit in progress is finished while the table still has its old state, before the new one
    // applies.
    commitEditing();
    super::setEnabled(value);
}

int SNAudioRegionTableView::numberOfRowsInTableView(UXTableView*)
{
    return mScheduledAudioFileRegionList ? int(mScheduledAudioFileRegionList->size()) : 0;
}

UXRef<UXObject> SNAudioRegionTableView::tableViewObjectValueForTableColumn(UXTableView*, UXTableColumn* column, int row)
{
    // The row is checked against the list as it is now, because the table may ask about a row that
    // has since been removed.
    if (!mScheduledAudioFileRegionList || row < 0 || size_t(row) >= mScheduledAudioFileRegionList->size())
        return {};
    DescriptiveSAFR* entry = (*mScheduledAudioFileRegionList)[size_t(row)].get();
    const ScheduledAudioFileRegion& region = entry->region();
    if (columnIs(column, kNameColumn))
        return entry->name() ? UXRef<UXObject>(entry->name()) : UXRef<UXObject>();
    // A negative start is shown as 0, since the formatter takes an unsigned count.
    if (columnIs(column, kStartColumn))
        return SNStringUtilities::formattedTimeStringForFrameCount(uint64_t(std::max<int64_t>(region.mStartFrame, 0)),
                                                                   mCurrentAFSampleRate, true);
    if (columnIs(column, kLengthColumn))
        return SNStringUtilities::formattedTimeStringForFrameCount(region.mFramesToPlay, mCurrentAFSampleRate, true);
    if (columnIs(column, kLoopColumn))
        return UXNumber::numberWithInt(entry->loop() ? 1 : 0);
    return {};
}

void SNAudioRegionTableView::tableViewSetObjectValue(UXTableView*, UXObject* value, UXTableColumn* column, int row)
{
    if (!mScheduledAudioFileRegionList || row < 0 || size_t(row) >= mScheduledAudioFileRegionList->size())
        return;
    // Holds the region through the edit, because the reload and the notice below can run code that
    // removes it from the list.
    UXRef<DescriptiveSAFR> entry = (*mScheduledAudioFileRegionList)[size_t(row)];
    ScheduledAudioFileRegion& region = entry->region();
    // An unknown length is 0, and the limits below then bring both start and length to 0.
    const uint64_t length = uint64_t(std::max<int64_t>(mCurrentAudioFileLength, 0));
    auto typedFrames = [&] {
        return SNStringUtilities::frameCountForFormattedTimeString(dynamic_cast<UXString*>(value), mCurrentAFSampleRate);
    };
    bool onlyMetadata = true;
    if (columnIs(column, kNameColumn)) {
        auto* text = dynamic_cast<UXString*>(value);
        // Stores a new string, so later changes to the editor's text object cannot alter the name.
        entry->setName(text ? UXStr(text->UTF8String()).get() : nullptr);
    } else if (columnIs(column, kStartColumn)) {
        // Limited before the cast, so a huge typed value cannot turn negative.
        region.mStartFrame = int64_t(std::min(typedFrames(), length));
        onlyMetadata = false;
    } else if (columnIs(column, kLengthColumn)) {
        // Limited before narrowing: 4294967296 would otherwise wrap to 0 frames.
        region.mFramesToPlay = uint32_t(std::min(typedFrames(), kMaximumFramesToPlay));
        onlyMetadata = false;
    } else if (columnIs(column, kLoopColumn)) {
        setRegionForFileNameDoesLoop(mCurrentFileName.get(), booleanOf(value), row);
    } else {
        // An unknown column changes nothing and sends no notice.
        return;
    }
    // In a file of 1000 frames, start 800 with length 500 becomes length 200, and a typed start of
    // 1200 becomes 1000 with length 0. The shortened length is stored, so moving the start back
    // does not restore it.
    if (!onlyMetadata) {
        // Start within the file; the length what is left of it, never negative or wrapped.
        const uint64_t start = std::min(uint64_t(std::max<int64_t>(region.mStartFrame, 0)), length);
        region.mStartFrame = int64_t(start);
        region.mFramesToPlay = uint32_t(std::min({uint64_t(region.mFramesToPlay), length - start, kMaximumFramesToPlay}));
    }
    postRegionUpdated(entry.get(), onlyMetadata);
}

void SNAudioRegionTableView::postRegionUpdated(DescriptiveSAFR* region, bool onlyMetadata)
{
    if (!mNC)
        return;
    // Stays null for changes to start or length; the key is present only when nothing but the name
    // or loop flag changed, so receivers can test for its presence.
    UXRef<UXDictionary> info;
    if (onlyMetadata)
        info = UXDictionary::dictionaryWithEntries({{UXRef<UXObject>(SNFPViewOnlyMetadataChangedKey()),
                                                     UXRef<UXObject>(UXNumber::numberWithBool(true).get())}});
    mNC->postNotificationName(SNFPViewRegionUpdatedNotification(), region, info.get());
}

void SNAudioRegionTableView::tableViewWillDisplayCell(UXTableView*, UXCell* cell, UXTableColumn*, int)
{
    if (!cell)
        return;
    // Set for each cell before it is drawn, so the cells follow the table's current enabled state.
    cell->setFont(mSmallSystemFont.get());
    cell->setEnabled(isEnabled());
}

bool SNAudioRegionTableView::tableViewShouldEditTableColumn(UXTableView*, UXTableColumn*, int) { return isEnabled(); }

void SNAudioRegionTableView::tableViewDidClickTableColumn(UXTableView*, UXTableColumn* column)
{
    // Only the name column's header adds a region, and only while a file is open.
    if (!isEnabled() || mCurrentAFID == kUXAudioFileNone || !columnIs(column, kNameColumn))
        return;
    ScheduledAudioFileRegion whole{};
    whole.mTimeStamp.mSampleTime = 0;
    whole.mTimeStamp.mFlags = kSNTimeStampSampleTimeValid;
    whole.mAudioFile = mCurrentAFID;
    whole.mLoopCount = 0;
    whole.mStartFrame = 0;
    // Covers the file from frame 0 to its end, or as many frames as the 32-bit field can hold.
    whole.mFramesToPlay = uint32_t(std::min(uint64_t(std::max<int64_t>(mCurrentAudioFileLength, 0)), kMaximumFramesToPlay));
    addRegion(whole);
}

void SNAudioRegionTableView::tableViewSelectionDidChange(UXNotification*)
{
    // The notice carries no region, even when exactly one row is selected.
    if (mNC)
        mNC->postNotificationName(SNFPViewNewRegionSelectedNotification(), nullptr);
}

void SNAudioRegionTableView::textDidEndEditing(UXNotification* notification)
{
    UXDictionary* info = notification ? notification->userInfo() : nullptr;
    auto* movement = info ? info->objectForKeyAs<UXNumber>(UXTextMovementUserInfoKey) : nullptr;
    // Endings other than Return go to the base class unchanged.
    if (!movement || movement->intValue() != UXTextMovementReturn) {
        super::textDidEndEditing(notification);
        return;
    }
    // The details are copied and the movement replaced, so the base class does not see a Return
    // and takes none of the steps it ties to that key. The name and object of the notification
    // stay the same.
    UXRef<UXMutableDictionary> replaced = UXMutableDictionary::dictionaryWithDictionary(info);
    replaced->setObjectForKey(UXNumber::numberWithInt(UXTextMovementOther).get(), UXStr(UXTextMovementUserInfoKey).get());
    UXRef<UXNotification> ended =
        UXNotification::notificationWithName(notification->name(), notification->object(), replaced.get());
    super::textDidEndEditing(ended.get());
    // Gives the keyboard back to the table, so a following Delete reaches keyDown here.
    if (window())
        window()->makeFirstResponder(this);
}

void SNAudioRegionTableView::keyDown(UXEvent* event)
{
    // Removing regions posts notices, and a handler may release the view before the base class
    // gets the event.
    UXRef<SNAudioRegionTableView> keep(this);
    UXString* characters = event ? event->charactersIgnoringModifiers() : nullptr;
    if (isEnabled() && characters && characters->UTF8String().find(kDeleteCharacter) != std::string::npos)
        removeRegions(selectedRowIndexes());
    super::keyDown(event);
}

void SNAudioRegionTableView::viewWillMoveToSuperview(UXView* newSuperview)
{
    super::viewWillMoveToSuperview(newSuperview);
    // Leaving the view hierarchy discards the regions of every file, not just the current one;
    // putting the view back does not restore them.
    if (!newSuperview)
        destroyAllRegions();
}

void SNAudioRegionTableView::destroyAllRegions()
{
    // The pointer refers into the dictionary, so it is cleared first; the reload then finds no
    // list and shows no rows.
    mScheduledAudioFileRegionList = nullptr;
    mScheduledAudioFileRegionDictionary.clear();
    reloadData();
}
