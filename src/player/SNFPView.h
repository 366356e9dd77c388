#pragma once
// SNFPView: the file player's editor. The user collects audio files in the file list, makes
// named regions of each in the region list, selects one and plays it once or in a loop; the
// transport strip shows the region inside its file with a playhead. The view plays by scheduling
// the selected region on the unit (properties 3310, 3311, 3312, 3301, a reset to clear) and shows
// the position by reading the unit's play time (3302) every 0.03 s. The sub-views talk to it only
// through the private notification centre it hands them.
//
// The editor keeps no state of its own: after every change the file list, every file's regions
// and both selections are written into the unit (3319 the state array, 3318 the file
// references), and read back when the view is bound and whenever the unit's present preset (36)
// changes. A restored state is outside input: every value is type-checked, the region record's
// callback, user data and file handle (bytes 64 to 87) are zeroed on restore and on write.
//
// At most one view exists per unit (viewExistsForSN). Completion callbacks and the performs they
// cause reach the view through a weak link and do nothing once it is gone.

#include "platform/audiofile/UXAudioFile.h"
#include "platform/base/UXArray.h"
#include "platform/base/UXDictionary.h"
#include "platform/base/UXRef.h"
#include "platform/base/UXString.h"
#include "platform/graphics/UXImage.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/runloop/UXTimer.h"
#include "platform/soundnode/SNEventListener.h"
#include "platform/soundnode/ScheduledAudioFileRegion.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXTextField.h"
#include "platform/ui/UXView.h"
#include "src/utility/KMStreamBasicDescription.h"

#include <atomic>
#include <cstdint>
#include <optional>

class SNAudioFileTableView;
class SNAudioRegionTableView;
class SNAudioTransportView;
class SNUnit;

// Unit properties of the file player (global scope, element 0).
inline constexpr uint32_t kSNFPScheduledFileIDsProperty = 3310;
inline constexpr uint32_t kSNFPScheduledFileRegionProperty = 3311;
inline constexpr uint32_t kSNFPScheduledFilePrimeProperty = 3312;
inline constexpr uint32_t kSNFPScheduleStartTimeStampProperty = 3301;
inline constexpr uint32_t kSNFPCurrentPlayTimeProperty = 3302;
inline constexpr uint32_t kSNFPFileReferencesProperty = 3318;
inline constexpr uint32_t kSNFPPersistentStateProperty = 3319;
inline constexpr uint32_t kSNFPResetNoticeProperty = 65542;
// The region completion status that is not an error.
inline constexpr int32_t kSNFPRegionErrorStatus = 0x72657272; // 'rerr'

// The user default of the auto-play check box (an integer).
inline constexpr const char* kSNFPAutoPlayDefaultsKey = "SNFilePlayer_AutoPlay";

// Keys of the state (3319) and the file references (3318).
inline constexpr const char* kSNFPFileNameKey = "FileName";
inline constexpr const char* kSNFPIsSelectedFileKey = "IsSelectedFile";
inline constexpr const char* kSNFPRegionsKey = "Regions";
inline constexpr const char* kSNFPRegionNameKey = "RegionName";
inline constexpr const char* kSNFPIsSelectedRegionKey = "IsSelectedRegion";
inline constexpr const char* kSNFPRegionDataKey = "RegionData";
inline constexpr const char* kSNFPRegionDoesLoopKey = "RegionDoesLoop";

// The callbacks the unit calls (user data: the view).
void filePlayerEventCallback(void* userData, UXObject* object, const SoundNodeEvent* event, uint64_t hostTime,
                             float value);
void regionCompletionCallback(void* userData, ScheduledAudioFileRegion* region, int32_t status);
void unitResetCallback(void* userData, SNUnit* unit, uint32_t propertyID, uint32_t scope, uint32_t element);

class SNFPView : public UXView {
    UX_CLASS(SNFPView, UXView)
public:
    static constexpr double kNotificationInterval = 0.1;
    static constexpr double kValueGranularity = 0.01;
    static constexpr double kPollInterval = 0.03;
    static constexpr double kRestartRunInterval = 0.07;

    SNFPView() = default;
    ~SNFPView() override;
    bool initWithFrame(UXRect frame) override;

    // Outlets (from the layout "SFPUI").
    void setAudioFileTableView(SNAudioFileTableView* view);
    void setCurrentAFTitle(UXTextField* field) { uiCurrentAFTitle = field; }
    void setSampleRateField(UXTextField* field) { uiMetadata_SampleRate = field; }
    void setFileLengthField(UXTextField* field) { uiMetadata_FileLength = field; }
    void setPlayStopButton(UXButton* button) { uiPlayStopButton = button; }
    void setPreviousButton(UXButton* button) { uiPreviousButton = button; }
    void setNextButton(UXButton* button) { uiNextButton = button; }
    void setTransportTimeField(UXTextField* field) { uiTransportTime = field; }
    void setAutoplayCheckbox(UXButton* button) { uiAutoplayCheckbox = button; }
    void setAudioTransportView(SNAudioTransportView* view);
    void setAudioRegionTableView(SNAudioRegionTableView* view);

    SNAudioFileTableView* audioFileTableView() const { return uiAudioFileTableView.get(); }
    SNAudioRegionTableView* audioRegionTableView() const { return uiAudioRegionTableView.get(); }
    SNAudioTransportView* audioTransportView() const { return uiAudioTransportView.get(); }
    UXTextField* currentAFTitle() const { return uiCurrentAFTitle.get(); }
    UXTextField* sampleRateField() const { return uiMetadata_SampleRate.get(); }
    UXTextField* fileLengthField() const { return uiMetadata_FileLength.get(); }
    UXTextField* transportTimeField() const { return uiTransportTime.get(); }
    UXButton* playStopButton() const { return uiPlayStopButton.get(); }
    UXButton* previousButton() const { return uiPreviousButton.get(); }
    UXButton* nextButton() const { return uiNextButton.get(); }
    UXButton* autoplayCheckbox() const { return uiAutoplayCheckbox.get(); }

    // Whether a view is bound to the unit.
    static bool viewExistsForSN(const SNUnit* unit);
    void awakeFromNib() override;
    // Binds the unit and restores the editor's state from it.
    void setSN(SNUnit* unit);
    SNUnit* soundNode() const { return mPlayerUnit; }

    // Actions.
    void iaPlayStopButtonPressed(UXObject* sender);
    void iaPrevNextButtonPressed(UXObject* sender);
    void iaAutoplayButtonPressed(UXObject* sender);
    void iaTransportTimeChanged(UXObject* sender);

    void keyDown(UXEvent* event) override;
    void playbackDidFinish();
    void playbackHadError();

    bool isPlaying() const { return mIsPlaying; }
    UXTimer* positionPollTimer() const { return mRenderStateViewUpdateTimer.get(); }
    // The view has left its superview: completions are ignored (read from any thread).
    bool isInFinalRelease() const { return mInFinalRelease; }
    int64_t translatedLastTimeRendered() const { return mTranslatedLastTimeRendered; }
    const ScheduledAudioFileRegion& initialSAFR() const { return mInitialSAFR; }
    const ScheduledAudioFileRegion& loopSAFR() const { return mLoopSAFR; }
    UXString* currentFileName() const { return mCurrentFileName.get(); }
    UXAudioFileID currentAudioFileID() const { return mCurrentAudioFileID; }

    // ---- The state in the unit
    UXRef<UXArray> persistentStateData() const;
    UXRef<UXDictionary> fileReferencesData() const;
    void privSynchronizeSNWithPersistentState();
    void privSynchronizeUIWithPersistentState();
    void resetUIState();
    // Rebuilds both lists from a state array and a file-reference dictionary (outside input:
    // entries of the wrong type are skipped).
    void setPersistentData(const UXObject* state, const UXObject* fileReferences);

    // One tick of the 0.03 s poll.
    void privRenderStateViewUpdate(UXTimer* timer);
    void privPauseOrResumePositionPoll();
    void privResetUI();

    bool isFlipped() const override { return false; }
    bool isOpaque() const override { return false; }
    bool acceptsFirstMouse(UXEvent*) override { return true; }
    bool acceptsFirstResponder() const override { return true; }
    void viewWillMoveToSuperview(UXView* newSuperview) override;
    void viewDidMoveToWindow() override;

private:
    void privPlay();
    void privStop();
    void privClearSNSchedule();
    void privSynchronizeTransportTimeFromTimer(bool fromTimer);
    void privSnapToStartOfCurrentRegion();
    void privAutoplayAsNeeded();
    void privAddListeners();
    void privRemoveListeners();
    void privSynchronizePlayState();
    void privSynchronizeMetadata();
    void privSynchronizePrevNextButtons();
    void privSynchronizeTransportView();
    void privHandleNewFile(UXString* path);
    void makeFirstResponderIfInWindow(UXResponder* responder);

    // Notices on the private centre.
    void privNewFileSelected(UXNotification* notification);
    void privNewFilesAdded(UXNotification* notification);
    void privNewRegionSelected(UXNotification* notification);
    void privRegionUpdated(UXNotification* notification);
    void privStopPlaybackViaNotification(UXNotification* notification);
    void privStartPlaybackViaNotification(UXNotification* notification);
    void privFilesWillBeRemoved(UXNotification* notification);
    void privFilesHaveBeenRemoved(UXNotification* notification);
    void privPlayheadLocationWasMoved(UXNotification* notification);

    UXRef<SNAudioFileTableView> uiAudioFileTableView;
    UXRef<UXTextField> uiCurrentAFTitle;
    UXRef<UXTextField> uiMetadata_SampleRate;
    UXRef<UXTextField> uiMetadata_FileLength;
    UXRef<UXButton> uiPlayStopButton;
    UXRef<UXButton> uiPreviousButton, uiNextButton;
    UXRef<UXTextField> uiTransportTime;
    UXRef<UXButton> uiAutoplayCheckbox;
    UXRef<SNAudioTransportView> uiAudioTransportView;
    UXRef<SNAudioRegionTableView> uiAudioRegionTableView;

    SNUnit* mPlayerUnit = nullptr;
    UXRef<UXString> mCurrentFileName;
    UXAudioFileID mCurrentAudioFileID = kUXAudioFileNone;
    int64_t mCurrentAudioFileLengthInFrames = 0;
    std::optional<KMStreamBasicDescription> mCurrentAudioFileFormat;
    std::optional<KMStreamBasicDescription> mCurrentOutputFormat;
    UXRef<UXImage> mPlayIcon, mStopIcon;
    SNEventListenerRef mEventListener = nullptr;
    bool mPresetIsBeingSet = false;
    UXRef<UXNotificationCenter> mNC;
    UXAudioFileID mScheduledAudioFileID = kUXAudioFileNone;
    bool mPersistentStateIsCurrentlyBeingSet = false;
    bool mNewFileSelectionCurrentlyBeingHandled = false;
    bool mNewRegionSelectionCurrentlyBeingHandled = false;
    bool mNeedToUpdateFileList = false;
    bool mRegionStartOffsetWillBeForcedToZeroNextTime = false;
    int64_t mInitialRegionOffset = 0;
    ScheduledAudioFileRegion mInitialSAFR{};
    ScheduledAudioFileRegion mLoopSAFR{};
    int64_t mTranslatedLastTimeRendered = 0;
    bool mIsPlaying = false;
    UXRef<UXTimer> mRenderStateViewUpdateTimer;
    bool mIgnoreTimer = false;
    std::atomic<bool> mInFinalRelease{false};
    int32_t mIgnoreNextReset = 0;
    bool mPropertyListenerAdded = false;
};
