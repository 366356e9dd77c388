/*
 * Runs the file player's editor: it takes file and region choices from three sub-views, schedules
 * the chosen region on the playback unit and shows the play position. The sub-views report over a
 * private notification centre made in awakeFromNib; the handlers stop playback where needed,
 * update the shared current file, format and position, and write the lists to the unit as its
 * persistent state. A preset change runs the other way and rebuilds the lists from the unit. A
 * polling timer turns the unit's clock into a file position, from which the next play resumes.
 */
#include "src/player/SNFPView.h"

#include "platform/base/UXData.h"
#include "platform/base/UXLog.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXNumber.h"
#include "platform/base/UXPathUtilities.h"
#include "platform/base/UXURL.h"
#include "platform/base/UXUTF8.h"
#include "platform/base/UXWeak.h"
#include "platform/resources/UXBundle.h"
#include "platform/runloop/UXNotification.h"
#include "platform/runloop/UXRunLoop.h"
#include "platform/runloop/UXRunLoopMode.h"
#include "platform/runloop/UXUserDefaults.h"
#include "platform/soundnode/SoundNode.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXWindow.h"
#include "src/player/SNAudioFileTableView.h"
#include "src/player/SNAudioRegionTableView.h"
#include "src/player/SNAudioTransportView.h"
#include "src/player/SNStringUtilities.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

namespace {

constexpr char32_t kLeftArrowCharacter = 0xF702;
constexpr char32_t kRightArrowCharacter = 0xF703;
// Bytes 64 to 87 of a region record: completion callback, its user data and the file handle,
// which mean nothing outside this process.
constexpr size_t kProcessFieldsOffset = offsetof(ScheduledAudioFileRegion, mCompletionProc);
constexpr size_t kProcessFieldsSize = offsetof(ScheduledAudioFileRegion, mLoopCount) - kProcessFieldsOffset;

// The units that have a view.
std::set<const SNUnit*>& unitsWithViews()
{
    static std::set<const SNUnit*> units;
    return units;
}

// The live views by address, so a callback's user data reaches its view only while it lives,
// from any thread.
std::mutex& liveViewsMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Each entry is added by initWithFrame and erased by the destructor. The links are weak, so the
// table itself keeps no view alive.
std::map<const void*, UXWeak<SNFPView>>& liveViews()
{
    static std::map<const void*, UXWeak<SNFPView>> views;
    return views;
}

// Looks the address up and takes a strong hold while the mutex is held, so the view cannot go
// between the lookup and its use. Null means the view is gone or was not entered; the raw pointer
// itself is not followed.
UXRef<SNFPView> viewForUserData(void* userData)
{
    std::lock_guard lock(liveViewsMutex());
    auto found = liveViews().find(userData);
    return found != liveViews().end() ? found->second.lock() : UXRef<SNFPView>();
}

UXRef<UXImage> bundleImage(const char* name)
{
    UXBundle* bundle = UXBundle::editorsBundle();
    UXRef<UXString> path = bundle ? bundle->pathForResource(name, "tiff") : UXRef<UXString>();
    return path ? UXImage::imageWithContentsOfFile(path->UTF8String()) : UXRef<UXImage>();
}

UXRef<UXString> filePlayerText(const char* key)
{
    UXBundle* bundle = UXBundle::editorsBundle();
    return bundle ? bundle->localizedString(key) : UXStr(key);
}

// A boolean of a restored state: a number (booleans are numbers) only.
bool flagValue(const UXDictionary* dictionary, const char* key)
{
    auto* number = dictionary ? dictionary->objectForKeyAs<UXNumber>(key) : nullptr;
    return number && number->boolValue();
}

// Positions count from 1, so the file at index 0 is stored under "File 1". fileReferencesData and
// setPersistentData must agree on this.
std::string fileReferenceKey(size_t position) { return "File " + std::to_string(position); }

SNTimeStamp startTimeStamp()
{
    SNTimeStamp stamp{};
    stamp.mSampleTime = -1.0;
    stamp.mFlags = kSNTimeStampSampleTimeValid;
    return stamp;
}

} // namespace

// --- callbacks -------------------------------------------------------------------------------

void filePlayerEventCallback(void* userData, UXObject*, const SoundNodeEvent* event, uint64_t, float)
{
    if (!event || event->mEventType != kSNEvent_PropertyChange || event->mArgument.mProperty.mPropertyID != kSNProperty_PresentPreset)
        return;
    UXRef<SNFPView> view = viewForUserData(userData);
    if (!view)
        return;
    // The rebuild touches controls, so it is handed to the main thread. The closure's strong link
    // keeps the view alive until it has run.
    UXRunLoop::performOnMainThread(view.get(), [view] { view->privSynchronizeUIWithPersistentState(); }, true);
}

void regionCompletionCallback(void* userData, ScheduledAudioFileRegion* region, int32_t status)
{
    if (!region || status == 0 || status == kSNFPRegionErrorStatus)
        return;
    UXRef<SNFPView> view = viewForUserData(userData);
    if (!view || view->isInFinalRelease())
        return;
    // Only a weak link travels with the closure, so a report still waiting in the run loop does
    // not keep a closing view alive and does nothing once the view is gone.
    UXWeak<SNFPView> weak(view);
    UXRunLoop::performOnMainThread(nullptr, [weak] {
        if (UXRef<SNFPView> live = weak.lock())
            live->playbackHadError();
    }, false);
}

void unitResetCallback(void* userData, SNUnit*, uint32_t propertyID, uint32_t, uint32_t)
{
    if (propertyID != kSNFPResetNoticeProperty)
        return;
    UXRef<SNFPView> view = viewForUserData(userData);
    if (!view)
        return;
    UXRunLoop::performOnMainThread(view.get(), [view] { view->privResetUI(); }, true);
}

// --- life ------------------------------------------------------------------------------------

bool SNFPView::initWithFrame(UXRect frame)
{
    if (!super::initWithFrame(frame))
        return false;
    std::lock_guard lock(liveViewsMutex());
    liveViews()[this] = UXWeak<SNFPView>(this);
    return true;
}

// The table entry goes first, so a callback on another thread stops finding this address before
// the timer, the observer and the listeners are taken down.
SNFPView::~SNFPView()
{
    {
        std::lock_guard lock(liveViewsMutex());
        liveViews().erase(this);
    }
    if (mRenderStateViewUpdateTimer)
        mRenderStateViewUpdateTimer->invalidate();
    if (mNC)
        mNC->removeObserver(this);
    // A view that never left its superview still lets go of the unit's callbacks.
    if (mPlayerUnit) {
        if (mEventListener)
            SNListenerDispose(mEventListener);
        if (mPropertyListenerAdded)
            SoundNodeRemovePropertyListener(mPlayerUnit, kSNFPResetNoticeProperty, unitResetCallback, this);
        unitsWithViews().erase(mPlayerUnit);
    }
}

bool SNFPView::viewExistsForSN(const SNUnit* unit) { return unit && unitsWithViews().count(unit) != 0; }

void SNFPView::setAudioFileTableView(SNAudioFileTableView* view) { uiAudioFileTableView = view; }
void SNFPView::setAudioTransportView(SNAudioTransportView* view) { uiAudioTransportView = view; }
void SNFPView::setAudioRegionTableView(SNAudioRegionTableView* view) { uiAudioRegionTableView = view; }

void SNFPView::awakeFromNib()
{
    super::awakeFromNib();
    mPlayIcon = bundleImage("playIcon");
    mStopIcon = bundleImage("pauseIcon");
    if (uiNextButton)
        if (UXRef<UXImage> image = bundleImage("forward"))
            uiNextButton->setImage(image.get());
    if (uiPreviousButton)
        if (UXRef<UXImage> image = bundleImage("back"))
            uiPreviousButton->setImage(image.get());
    if (uiPlayStopButton && mPlayIcon)
        uiPlayStopButton->setImage(mPlayIcon.get());
    privSynchronizePlayState();
    privSynchronizeMetadata();
    privSynchronizeTransportTimeFromTimer(false);

    // The centre is private to this editor and its sub-views, so a notice from another open editor
    // does not arrive here.
    mNC = UX::make<UXNotificationCenter>();
    if (uiAudioFileTableView)
        uiAudioFileTableView->setNotificationCenter(mNC.get());
    if (uiAudioTransportView)
        uiAudioTransportView->setNotificationCenter(mNC.get());
    if (uiAudioRegionTableView)
        uiAudioRegionTableView->setNotificationCenter(mNC.get());
    using V = SNFPView;
    // The object of such a notice carries data (a path, a list of handles, a frame), so it cannot
    // serve as a filter and the last argument stays null.
    mNC->addObserver(this, &V::privNewFileSelected, SNFPViewNewFileSelectedNotification(), nullptr);
    mNC->addObserver(this, &V::privNewFilesAdded, SNFPViewNewFilesAddedNotification(), nullptr);
    mNC->addObserver(this, &V::privNewRegionSelected, SNFPViewNewRegionSelectedNotification(), nullptr);
    mNC->addObserver(this, &V::privRegionUpdated, SNFPViewRegionUpdatedNotification(), nullptr);
    mNC->addObserver(this, &V::privStopPlaybackViaNotification, SNFPViewStopPlaybackNotification(), nullptr);
    mNC->addObserver(this, &V::privStartPlaybackViaNotification, SNFPViewStartPlaybackNotification(), nullptr);
    mNC->addObserver(this, &V::privFilesWillBeRemoved, SNFPViewWillRemoveFilesNotification(), nullptr);
    mNC->addObserver(this, &V::privFilesHaveBeenRemoved, SNFPViewDidRemoveFilesNotification(), nullptr);
    mNC->addObserver(this, &V::privPlayheadLocationWasMoved, SNFPViewPlayheadLocationChangedNotification(), nullptr);
}

void SNFPView::setSN(SNUnit* unit)
{
    mPlayerUnit = unit;
    if (!mCurrentOutputFormat)
        mCurrentOutputFormat.emplace();
    uint32_t size = sizeof(SoundNodeStreamFormat);
    if (!unit || SoundNodeGetProperty(unit, kSNProperty_StreamFormat, kSNScope_Output, 0,
                                      static_cast<SoundNodeStreamFormat*>(&*mCurrentOutputFormat), &size) != kSNNoErr)
        mCurrentOutputFormat.reset();
    if (unit)
        unitsWithViews().insert(unit);
    privAddListeners();
    privSynchronizeUIWithPersistentState();
    privSynchronizePrevNextButtons();
    if (uiAutoplayCheckbox)
        uiAutoplayCheckbox->setState(
            UXUserDefaults::standardUserDefaults()->integerForKey(kSNFPAutoPlayDefaultsKey) ? UXOnState : UXOffState);
}

// Joining a superview starts the position timer; leaving one tears down the unit side. superview()
// still gives the old superview at this point, which is how a real departure is told from a call
// for a view that has none.
void SNFPView::viewWillMoveToSuperview(UXView* newSuperview)
{
    super::viewWillMoveToSuperview(newSuperview);
    UXRef<SNFPView> keep(this);
    if (newSuperview) {
        if (!mRenderStateViewUpdateTimer) {
            // The timer's closure holds a weak link; a strong one would form a ring with
            // mRenderStateViewUpdateTimer and keep the view alive.
            UXWeak<SNFPView> weak(this);
            mRenderStateViewUpdateTimer = UXTimer::timer(kPollInterval, true, nullptr, [weak](UXTimer* timer) {
                if (UXRef<SNFPView> view = weak.lock())
                    view->privRenderStateViewUpdate(timer);
            });
            UXRunLoop::currentRunLoop()->addTimer(
                mRenderStateViewUpdateTimer.get(),
                UXRunLoopModes{UXRef<UXString>(UXDefaultRunLoopMode()), UXRef<UXString>(UXModalPanelRunLoopMode()),
                               UXRef<UXString>(UXEventTrackingRunLoopMode())});
            privPauseOrResumePositionPoll();
        }
        return;
    }
    if (!superview())
        return; // leaving a superview it is not in
    // Moving the timer into a local leaves the member empty, so a later return to a superview
    // makes a new one. mInFinalRelease makes regionCompletionCallback drop reports that arrive
    // during the teardown.
    UXRef<UXTimer> timer = std::move(mRenderStateViewUpdateTimer);
    privClearSNSchedule();
    mInFinalRelease = true;
    privRemoveListeners();
    mCurrentAudioFileFormat.reset();
    mCurrentOutputFormat.reset();
    if (timer)
        timer->invalidate();
}

void SNFPView::viewDidMoveToWindow()
{
    super::viewDidMoveToWindow();
    if (window() && uiAudioFileTableView) {
        window()->makeFirstResponder(uiAudioFileTableView.get());
        window()->recalculateKeyViewLoop();
    }
}

void SNFPView::makeFirstResponderIfInWindow(UXResponder* responder)
{
    if (window() && responder)
        window()->makeFirstResponder(responder);
}

// --- listeners -------------------------------------------------------------------------------

// The view takes no hold on itself for its listeners: their callbacks reach it through the
// table of weak links, and the destructor lets go of them, so a view that is never shown is not
// kept alive for ever.
void SNFPView::privAddListeners()
{
    if (!mPlayerUnit)
        return;
    // Both registrations are guarded, so a repeated call adds nothing twice, and one that failed
    // is tried again.
    if (!mEventListener) {
        SNEventListenerRef listener = nullptr;
        if (SNEventListenerCreate(filePlayerEventCallback, this, UXRunLoop::currentRunLoop(), UXRunLoopCommonModes(),
                                  kNotificationInterval, kValueGranularity, &listener) == kSNNoErr && listener) {
            mEventListener = listener;
            SoundNodeEvent event = SNMakePropertyEvent(mPlayerUnit, kSNProperty_PresentPreset, kSNWildcard, kSNWildcard);
            SNEventListenerAddEventType(mEventListener, this, &event);
        }
    }
    if (!mPropertyListenerAdded)
        mPropertyListenerAdded = SoundNodeAddPropertyListener(mPlayerUnit, kSNFPResetNoticeProperty, unitResetCallback,
                                                             this) == kSNNoErr;
}

void SNFPView::privRemoveListeners()
{
    if (mPlayerUnit) {
        if (mEventListener)
            SNListenerDispose(mEventListener);
        // Clearing the two members marks the listeners as gone, which keeps the destructor from
        // releasing them again.
        mEventListener = nullptr;
        if (mPropertyListenerAdded)
            SoundNodeRemovePropertyListener(mPlayerUnit, kSNFPResetNoticeProperty, unitResetCallback, this);
        mPropertyListenerAdded = false;
    }
}

// Tells the view's own resets from someone else's. privClearSNSchedule and a change of scheduled
// file in privPlay each add 1 to mIgnoreNextReset, and each notice that comes back takes 1 off. A
// notice that finds the count at 0 is foreign: playback stops, and forgetting the scheduled file
// makes the next privPlay write it to the unit again.
void SNFPView::privResetUI()
{
    if (mIgnoreNextReset > 0) {
        --mIgnoreNextReset; // the view's own
        return;
    }
    if (mIsPlaying)
        privStop();
    mScheduledAudioFileID = kUXAudioFileNone;
    mIgnoreNextReset = 0;
}

// --- playing ---------------------------------------------------------------------------------

void SNFPView::privClearSNSchedule()
{
    if (!mPlayerUnit)
        return;
    // Counted before the call, because the notice may arrive while SoundNodeReset is still
    // running.
    ++mIgnoreNextReset;
    if (SoundNodeReset(mPlayerUnit, kSNScope_Global, 0) != kSNNoErr)
        --mIgnoreNextReset; // no notice comes for a failed reset
}

// Schedules the selected region and starts the unit. The writes go in the order clear, file, first
// pass, endless loop if wanted, prime, start time. A refused write after the file step returns
// with mIsPlaying still false, so the controls are not switched to playing.
void SNFPView::privPlay()
{
    if (!mPlayerUnit || mIsPlaying || mCurrentAudioFileID == kUXAudioFileNone || mPresetIsBeingSet)
        return;
    UXRef<SNFPView> keep(this);
    privClearSNSchedule();
    // The file is sent only when it differs from the last one accepted. Sending it is expected to
    // bring a reset notice, so the count is raised first. After a refusal the count is given back
    // and mScheduledAudioFileID keeps its old value, so the next play tries again.
    if (mCurrentAudioFileID != mScheduledAudioFileID) {
        ++mIgnoreNextReset;
        UXAudioFileID file = mCurrentAudioFileID;
        if (SoundNodeSetProperty(mPlayerUnit, kSNFPScheduledFileIDsProperty, kSNScope_Global, 0, &file, sizeof file) ==
            kSNNoErr) {
            mScheduledAudioFileID = file;
        } else {
            --mIgnoreNextReset;
        }
    }
    DescriptiveSAFR* region = uiAudioRegionTableView ? uiAudioRegionTableView->selectedRegion() : nullptr;
    if (!region)
        return;
    const ScheduledAudioFileRegion& source = region->region();
    const bool loops = region->loop();

    // Works on a copy, so the region in the list keeps its own start and length while this one is
    // shortened and given a start time of 0 and this view's callback.
    mInitialSAFR = source;
    mInitialSAFR.mTimeStamp.mSampleTime = 0;
    mInitialSAFR.mTimeStamp.mFlags = kSNTimeStampSampleTimeValid;
    mInitialSAFR.mCompletionProc = regionCompletionCallback;
    mInitialSAFR.mCompletionProcUserData = this;
    mInitialSAFR.mLoopCount = 0;

    mInitialRegionOffset = 0;
    if (!mRegionStartOffsetWillBeForcedToZeroNextTime) {
        // Resumes inside the region. For 500 frames from 1000 and a last position of 1200, the
        // offset is 200 and the first pass plays 300 frames from 1200. After playing to the end
        // the position is 1500; the offset of 500 is not below 500, so play starts at 1000 again.
        const int64_t offset = mTranslatedLastTimeRendered - source.mStartFrame;
        // An offset at or below 0, or not below the frames to play, starts at the region start.
        if (offset > 0 && offset < int64_t(source.mFramesToPlay)) {
            mInitialSAFR.mStartFrame += offset;
            mInitialSAFR.mFramesToPlay -= uint32_t(offset);
            mInitialRegionOffset = offset;
        }
    }
    if (SoundNodeSetProperty(mPlayerUnit, kSNFPScheduledFileRegionProperty, kSNScope_Global, 0, &mInitialSAFR,
                             sizeof mInitialSAFR) != kSNNoErr)
        return;
    // A loop needs two records: the first pass may begin inside the region, while the loop repeats
    // the whole of it. The loop starts when the first pass ends, counted in output frames: 300
    // frames of a 44100 Hz file on a 48000 Hz output end at 300 * 48000 / 44100, about 326.5.
    // Unscaled, the loop would start too early or too late.
    if (loops) {
        mLoopSAFR = mInitialSAFR;
        mLoopSAFR.mStartFrame = source.mStartFrame;
        mLoopSAFR.mFramesToPlay = source.mFramesToPlay;
        mLoopSAFR.mLoopCount = kScheduledAudioFileRegionLoopEndless;
        double start = double(mInitialSAFR.mFramesToPlay);
        if (mCurrentOutputFormat && mCurrentAudioFileFormat && mCurrentOutputFormat->mSampleRate > 0 &&
            mCurrentAudioFileFormat->mSampleRate > 0)
            start *= mCurrentOutputFormat->mSampleRate / mCurrentAudioFileFormat->mSampleRate;
        mLoopSAFR.mTimeStamp.mSampleTime = start;
        if (SoundNodeSetProperty(mPlayerUnit, kSNFPScheduledFileRegionProperty, kSNScope_Global, 0, &mLoopSAFR,
                                 sizeof mLoopSAFR) != kSNNoErr)
            return;
    } else {
        // A zero mFramesToPlay tells the position sum that no loop is scheduled.
        mLoopSAFR = ScheduledAudioFileRegion{};
    }
    uint32_t prime = 0;
    if (SoundNodeSetProperty(mPlayerUnit, kSNFPScheduledFilePrimeProperty, kSNScope_Global, 0, &prime, sizeof prime) !=
        kSNNoErr)
        return;
    SNTimeStamp start = startTimeStamp();
    if (SoundNodeSetProperty(mPlayerUnit, kSNFPScheduleStartTimeStampProperty, kSNScope_Global, 0, &start,
                             sizeof start) != kSNNoErr)
        return;
    mRegionStartOffsetWillBeForcedToZeroNextTime = false;
    mIsPlaying = true;
    privPauseOrResumePositionPoll();
    privSynchronizePlayState();
    UXNotificationCenter::defaultCenter()->postNotificationName(UXStr("Start").get(), this);
}

// Does nothing while a preset is being set. The position is read before the schedule is cleared,
// since the reset ends the run that the clock belongs to and the next privPlay resumes from
// mTranslatedLastTimeRendered.
void SNFPView::privStop()
{
    if (!mPlayerUnit || !mIsPlaying || mPresetIsBeingSet)
        return;
    UXRef<SNFPView> keep(this);
    privSynchronizeTransportTimeFromTimer(false);
    privClearSNSchedule();
    playbackDidFinish();
    mIsPlaying = false;
    privPauseOrResumePositionPoll();
    privSynchronizePlayState();
    UXNotificationCenter::defaultCenter()->postNotificationName(UXStr("Stop").get(), this);
}

void SNFPView::playbackDidFinish()
{
    if (!mNeedToUpdateFileList)
        return;
    mNeedToUpdateFileList = false;
    privSynchronizeSNWithPersistentState();
}

void SNFPView::playbackHadError() { privStop(); }

// Turns the unit's play time into a frame of the file and shows it as text and as the playhead.
// With fromTimer set, a region that does not loop is also checked for its end and stopped there.
// The result stays in mTranslatedLastTimeRendered for the next privPlay.
void SNFPView::privSynchronizeTransportTimeFromTimer(bool fromTimer)
{
    mTranslatedLastTimeRendered = 0;
    if (!mCurrentAudioFileFormat) {
        UXRef<UXString> text = SNStringUtilities::formattedTimeStringForFrameCount(0, 0, false);
        if (uiTransportTime && !(uiTransportTime->stringValue() && uiTransportTime->stringValue()->isEqual(text.get())))
            uiTransportTime->setStringValue(text.get());
        if (uiAudioTransportView)
            uiAudioTransportView->setPosition(0);
        return;
    }
    const double fileRate = mCurrentAudioFileFormat->mSampleRate;
    int64_t position = 0;
    // A pending forced start skips the clock, so the sum below begins at 0.
    if (!mRegionStartOffsetWillBeForcedToZeroNextTime && mPlayerUnit) {
        SNTimeStamp stamp{};
        uint32_t size = sizeof stamp;
        // A time that is not finite, or lies beyond 9.0e18, leaves the position at 0, because
        // converting a double outside the range of int64_t is undefined.
        if (SoundNodeGetProperty(mPlayerUnit, kSNFPCurrentPlayTimeProperty, kSNScope_Global, 0, &stamp, &size) ==
                kSNNoErr &&
            std::isfinite(stamp.mSampleTime) && std::fabs(stamp.mSampleTime) < 9.0e18) {
            position = int64_t(stamp.mSampleTime);
            // The clock counts output frames: 48000 of them on a 48000 Hz output are 44100 frames
            // of a 44100 Hz file.
            if (mCurrentOutputFormat && mCurrentOutputFormat->mSampleRate != 0)
                position = int64_t(std::lrintf(float(double(position) * fileRate / mCurrentOutputFormat->mSampleRate)));
        }
    }
    // Adds what the first pass skipped, folds loops, then moves to the region's place in the file.
    // A region of 500 frames from 1000, started at 1200, has an offset of 200: after 350 frames
    // the sum is 550, a loop folds it to 50, and the position is 1050.
    position += mInitialRegionOffset;
    DescriptiveSAFR* region = uiAudioRegionTableView ? uiAudioRegionTableView->selectedRegion() : nullptr;
    const bool loops = region && region->loop();
    if (loops && mLoopSAFR.mFramesToPlay != 0)
        position %= int64_t(mLoopSAFR.mFramesToPlay);
    if (region)
        position += region->region().mStartFrame;
    bool reachedEnd = false;
    if (fromTimer && region && !loops) {
        // The end comes from the record as it was scheduled, not from the list: start 1200 plus
        // 300 frames gives 1500. The position is held there so the display does not run past the
        // region.
        const int64_t end = mInitialSAFR.mStartFrame + int64_t(mInitialSAFR.mFramesToPlay);
        if (position >= end) {
            position = end;
            reachedEnd = true;
        }
    }
    mTranslatedLastTimeRendered = position;
    UXRef<UXString> text = SNStringUtilities::formattedTimeStringForFrameCount(uint64_t(std::max<int64_t>(position, 0)),
                                                                               fileRate, false);
    if (uiTransportTime && !(uiTransportTime->stringValue() && uiTransportTime->stringValue()->isEqual(text.get())))
        uiTransportTime->setStringValue(text.get());
    if (uiAudioTransportView)
        uiAudioTransportView->setPosition(position);
    // privStop calls this method again, but with fromTimer false, so the end test is not repeated
    // and the recursion ends after one level.
    if (reachedEnd) {
        privStop();
        // The stop computed the position again, from a clock that ran on: the end stays shown.
        mTranslatedLastTimeRendered = position;
        if (uiTransportTime)
            uiTransportTime->setStringValue(text.get());
        if (uiAudioTransportView)
            uiAudioTransportView->setPosition(position);
    }
}

void SNFPView::privRenderStateViewUpdate(UXTimer*)
{
    // mIgnoreTimer is set while the playhead is dragged, so the clock does not pull it away from
    // the mouse.
    if (mIsPlaying && !mIgnoreTimer)
        privSynchronizeTransportTimeFromTimer(true);
}

// The position poll has work only while playing; stopped, it waits in the far future, so an idle
// editor does not wake thirty times a second. Playing starts it a full interval from now, as a
// new timer would.
void SNFPView::privPauseOrResumePositionPoll()
{
    UXTimer* timer = mRenderStateViewUpdateTimer.get();
    if (!timer || !timer->isValid())
        return;
    if (!mIsPlaying) {
        timer->setFireDate(std::numeric_limits<UXTimeInterval>::infinity());
        return;
    }
    if (std::isinf(timer->fireDate()))
        timer->setFireDate(UXRunLoop::currentRunLoop()->now() + kPollInterval);
}

// Puts the position on the region's first frame: with the start forced and the offset at 0, the
// time sum comes to mStartFrame alone, or to 0 without a region. While the flag stays set,
// privPlay ignores the last position.
void SNFPView::privSnapToStartOfCurrentRegion()
{
    mRegionStartOffsetWillBeForcedToZeroNextTime = true;
    mInitialRegionOffset = 0;
    if (uiAudioTransportView && uiAudioRegionTableView)
        uiAudioTransportView->setRegion(uiAudioRegionTableView->selectedRegion());
    privSynchronizeTransportTimeFromTimer(false);
}

void SNFPView::privAutoplayAsNeeded()
{
    if (!uiAutoplayCheckbox || uiAutoplayCheckbox->state() != UXOnState || mPersistentStateIsCurrentlyBeingSet)
        return;
    if (mNewFileSelectionCurrentlyBeingHandled && mNewRegionSelectionCurrentlyBeingHandled)
        return; // the file-selection handler runs auto-play itself at its end
    // With no region to play, auto-play stops what is running. At the end of a preset restore
    // privPlay itself refuses, so loading a preset starts nothing.
    if (uiAudioRegionTableView && uiAudioRegionTableView->selectedRegion())
        privPlay();
    else if (mIsPlaying)
        privStop();
    mRegionStartOffsetWillBeForcedToZeroNextTime = false;
}

// --- actions ---------------------------------------------------------------------------------

void SNFPView::iaPlayStopButtonPressed(UXObject*)
{
    if (mIsPlaying)
        privStop();
    else
        privPlay();
}

void SNFPView::iaPrevNextButtonPressed(UXObject* sender)
{
    UXRef<SNFPView> keep(this);
    if (mIsPlaying)
        privStop();
    const bool previous = sender && sender == uiPreviousButton.get();
    // Previous first goes back to the start of the current region; it moves to the row before only
    // when a start there is already pending.
    if (previous && !mRegionStartOffsetWillBeForcedToZeroNextTime) {
        privSnapToStartOfCurrentRegion();
        privAutoplayAsNeeded();
        return;
    }
    if (!uiAudioRegionTableView)
        return;
    const int n = uiAudioRegionTableView->numberOfRows();
    if (n == 0)
        return;
    const int s = uiAudioRegionTableView->numberOfSelectedRows() == 1 ? uiAudioRegionTableView->selectedRow() : -1;
    const int t = s + (previous ? -1 : 1);
    // Wraps at both ends. With 3 rows, next from row 2 gives 3 % 3 = 0, and previous from row 0
    // gives (3 - 1) % 3 = 2.
    const int target = ((t < 0 ? n : 0) + t) % n;
    // With a single row the target is the row already selected, so the snap is made here rather
    // than left to the handler of a new selection.
    if (target == s)
        privSnapToStartOfCurrentRegion();
    uiAudioRegionTableView->selectRowIndexes({target}, false);
    privAutoplayAsNeeded();
}

void SNFPView::iaAutoplayButtonPressed(UXObject*)
{
    if (uiAutoplayCheckbox)
        UXUserDefaults::standardUserDefaults()->setInteger(uiAutoplayCheckbox->state() == UXOnState ? 1 : 0,
                                                           kSNFPAutoPlayDefaultsKey);
}

void SNFPView::iaTransportTimeChanged(UXObject*) { makeFirstResponderIfInWindow(this); }

void SNFPView::keyDown(UXEvent* event)
{
    UXRef<SNFPView> keep(this);
    UXString* plain = event ? event->charactersIgnoringModifiers() : nullptr;
    if (plain && plain->UTF8String() == " ")
        iaPlayStopButtonPressed(uiPlayStopButton.get());
    if (UXString* characters = event ? event->characters() : nullptr) {
        const std::string text = characters->UTF8String();
        for (size_t i = 0; i < text.size();) {
            const char32_t c = UXDecodeUTF8(text, i);
            if (c == kLeftArrowCharacter || c == kRightArrowCharacter) {
                iaPrevNextButtonPressed(c == kLeftArrowCharacter ? uiPreviousButton.get() : uiNextButton.get());
                break;
            }
        }
    }
    super::keyDown(event);
}

// --- synchronization -------------------------------------------------------------------------

void SNFPView::privSynchronizePlayState()
{
    if (uiPlayStopButton) {
        // Play needs both a name and an open handle. A file that could not be read keeps its name
        // but has kUXAudioFileNone, so the button is off.
        uiPlayStopButton->setEnabled(mCurrentFileName && mCurrentAudioFileID != kUXAudioFileNone);
        if (UXImage* image = mIsPlaying ? mStopIcon.get() : mPlayIcon.get())
            uiPlayStopButton->setImage(image);
    }
    if (uiAudioTransportView) {
        uiAudioTransportView->setEnabled(!mIsPlaying);
        uiAudioTransportView->setNeedsDisplay(true);
    }
    if (uiAudioRegionTableView)
        uiAudioRegionTableView->setEnabled(!mIsPlaying);
}

void SNFPView::privSynchronizeMetadata()
{
    // Without a file, or with one whose format cannot be read, there is nothing to show.
    if (!mCurrentFileName || !mCurrentAudioFileFormat || mCurrentAudioFileID == kUXAudioFileNone) {
        UXRef<UXString> none = filePlayerText("n/a");
        if (uiMetadata_SampleRate)
            uiMetadata_SampleRate->setStringValue(none.get());
        if (uiMetadata_FileLength)
            uiMetadata_FileLength->setStringValue(none.get());
        return;
    }
    const double rate = mCurrentAudioFileFormat->mSampleRate;
    if (uiMetadata_SampleRate)
        uiMetadata_SampleRate->setStringValue(UXString::stringWithFormat(filePlayerText("%.0f Hz")->UTF8String().c_str(), rate).get());
    if (uiMetadata_FileLength)
        uiMetadata_FileLength->setStringValue(SNStringUtilities::formattedTimeStringForFrameCount(
            uint64_t(std::max<int64_t>(mCurrentAudioFileLengthInFrames, 0)), rate, true).get());
}

void SNFPView::privSynchronizePrevNextButtons()
{
    const bool enabled = uiAudioRegionTableView && uiAudioRegionTableView->selectedRegion();
    if (uiPreviousButton)
        uiPreviousButton->setEnabled(enabled);
    if (uiNextButton)
        uiNextButton->setEnabled(enabled);
}

void SNFPView::privSynchronizeTransportView()
{
    if (!uiAudioTransportView)
        return;
    uiAudioTransportView->setRegion(uiAudioRegionTableView ? uiAudioRegionTableView->selectedRegion() : nullptr);
    uiAudioTransportView->setNeedsDisplay(true);
}

// --- notices from the sub-views --------------------------------------------------------------

void SNFPView::privNewFileSelected(UXNotification* notification)
{
    // A restore changes the selection itself and calls privHandleNewFile once after the lists are
    // rebuilt, so the notice is dropped here.
    if (mPersistentStateIsCurrentlyBeingSet)
        return;
    privHandleNewFile(dynamic_cast<UXString*>(notification ? notification->object() : nullptr));
}

// Makes path the current file, or none for null. It stops playback, reads format and length
// through the file list's handle, brings the file's regions in line, sees that one is selected and
// writes the state to the unit. A file that cannot be opened or read stays current by name but
// without a handle, so it cannot be played.
void SNFPView::privHandleNewFile(UXString* path)
{
    UXRef<SNFPView> keep(this);
    UXRef<UXString> held(path);
    mNewFileSelectionCurrentlyBeingHandled = true;
    // Stopped before the current file changes, because privStop works out the last position from
    // the old format.
    if (mIsPlaying)
        privStop();
    mCurrentFileName = path;
    if (!path) {
        if (uiCurrentAFTitle)
            uiCurrentAFTitle->setStringValue(filePlayerText("no file selected").get());
        mCurrentAudioFileFormat.reset();
        // No file: no handle either, so play cannot write a closed one.
        mCurrentAudioFileID = kUXAudioFileNone;
        mCurrentAudioFileLengthInFrames = 0;
        if (uiAudioRegionTableView)
            uiAudioRegionTableView->setCurrentFile(nullptr, kUXAudioFileNone);
        privSynchronizeMetadata();
        privSynchronizePlayState();
        privSynchronizePrevNextButtons();
        privSynchronizeTransportTimeFromTimer(false);
        privSynchronizeTransportView();
        makeFirstResponderIfInWindow(uiAudioFileTableView.get());
        mNewFileSelectionCurrentlyBeingHandled = false;
        return;
    }
    if (uiCurrentAFTitle)
        uiCurrentAFTitle->setStringValue(UXStr(UXPathUtilities::lastPathComponent(path->UTF8String())).get());
    mCurrentAudioFileFormat.reset();
    mCurrentAudioFileLengthInFrames = 0;
    mCurrentAudioFileID = uiAudioFileTableView ? uiAudioFileTableView->selectedAudioFileID() : kUXAudioFileNone;
    const UXAudioFileID file = mCurrentAudioFileID;
    bool readable = false;
    if (file != kUXAudioFileNone) {
        KMStreamBasicDescription format;
        uint32_t size = 0;
        bool haveFormat = false;
        // The format list is tried first, and only its leading bytes, one stream format, are used;
        // the plain data format is the fallback. The size is checked again after the read, since
        // the call may return less than was announced.
        if (UXAudioFileGetPropertyInfo(file, kUXAudioFilePropertyFormatList, &size, nullptr) == kUXAudioFileNoErr &&
            size >= sizeof(SoundNodeStreamFormat)) {
            std::vector<uint8_t> list(size);
            if (UXAudioFileGetProperty(file, kUXAudioFilePropertyFormatList, &size, list.data()) == kUXAudioFileNoErr &&
                size >= sizeof(SoundNodeStreamFormat)) {
                std::memcpy(static_cast<SoundNodeStreamFormat*>(&format), list.data(), sizeof(SoundNodeStreamFormat));
                haveFormat = true;
            }
        }
        UXAudioFileStatus status = kUXAudioFileNoErr;
        if (!haveFormat) {
            size = sizeof(SoundNodeStreamFormat);
            status = UXAudioFileGetProperty(file, kUXAudioFilePropertyDataFormat, &size,
                                            static_cast<SoundNodeStreamFormat*>(&format));
            haveFormat = status == kUXAudioFileNoErr;
        }
        int64_t packets = 0;
        uint32_t packetSize = sizeof packets;
        if (haveFormat)
            status = UXAudioFileGetProperty(file, kUXAudioFilePropertyAudioDataPacketCount, &packetSize, &packets);
        if (haveFormat && status == kUXAudioFileNoErr && packets >= 0) {
            readable = true;
            mCurrentAudioFileFormat = format;
            // A format that gives 0 frames per packet is counted as 1 per packet. 100 packets of
            // 1024 frames make 102400. A product beyond INT64_MAX is cut to INT64_MAX, and the
            // test divides so that the multiplication cannot overflow.
            const int64_t perPacket = std::max<uint32_t>(format.mFramesPerPacket, 1);
            mCurrentAudioFileLengthInFrames = packets > INT64_MAX / perPacket ? INT64_MAX : packets * perPacket;
        } else {
            UXLog("file player: cannot read the format or length of %s (%s)", path->UTF8String().c_str(),
                  UXAudioFileStatusText(status));
        }
    } else {
        // The file list could not open it: open it once more for the reason.
        UXAudioFileID again = kUXAudioFileNone;
        UXRef<UXURL> url = UXURL::fileURLWithPath(path->UTF8String());
        const UXAudioFileStatus status = url ? UXAudioFileOpenURL(url.get(), kUXAudioFileReadPermission, 0, &again)
                                             : kUXAudioFileErr_NotFound;
        if (status == kUXAudioFileNoErr)
            UXAudioFileClose(again);
        UXLog("file player: cannot open %s (%s)", path->UTF8String().c_str(), UXAudioFileStatusText(status));
    }
    if (!readable) {
        // A file whose format cannot be read cannot be played.
        mCurrentAudioFileID = kUXAudioFileNone;
        if (uiAudioRegionTableView)
            uiAudioRegionTableView->setCurrentFile(path, kUXAudioFileNone);
    } else if (uiAudioRegionTableView) {
        uiAudioRegionTableView->setCurrentFile(path, file);
        const int64_t length = mCurrentAudioFileLengthInFrames;
        // A file without regions gets one that covers it. The region's length has 32 bits, so a
        // file of 5,000,000,000 frames gets a region of 4,294,967,295.
        if (!uiAudioRegionTableView->regionsExistForFileName(path) && !mPersistentStateIsCurrentlyBeingSet) {
            ScheduledAudioFileRegion whole{};
            whole.mTimeStamp.mFlags = kSNTimeStampSampleTimeValid;
            whole.mAudioFile = file;
            whole.mFramesToPlay = uint32_t(std::min<int64_t>(length, UINT32_MAX));
            UXRef<DescriptiveSAFR> region = UX::make<DescriptiveSAFR>(nullptr, false, whole);
            uiAudioRegionTableView->addDescriptiveRegion(region.get(), path);
            uiAudioRegionTableView->setCurrentFile(path, file);
        } else if (const SNRegionList* list = uiAudioRegionTableView->getRegionListForFileName(path)) {
            // The file's new handle goes into every region, which keeps inside the file.
            for (const UXRef<DescriptiveSAFR>& entry : *list) {
                ScheduledAudioFileRegion& r = entry->region();
                r.mAudioFile = file;
                // The start is clamped first, so that length - mStartFrame cannot be negative. In
                // a file of 1000 frames, start 900 with 300 frames becomes 900 with 100, and start
                // 1200 becomes 1000 with 0 frames.
                r.mStartFrame = std::clamp<int64_t>(r.mStartFrame, 0, length);
                r.mFramesToPlay = uint32_t(std::min<int64_t>({int64_t(r.mFramesToPlay), length - r.mStartFrame, int64_t(UINT32_MAX)}));
            }
            uiAudioRegionTableView->reloadData();
        }
        // A file opens on a region: its first when none is selected, so play has one to play.
        if (uiAudioRegionTableView->numberOfSelectedRows() == 0 && uiAudioRegionTableView->numberOfRows() > 0)
            uiAudioRegionTableView->selectRowIndexes({0}, false);
    }
    privSynchronizePlayState();
    privSynchronizeMetadata();
    privSynchronizeTransportView();
    privSnapToStartOfCurrentRegion();
    privSynchronizePrevNextButtons();
    privSynchronizeSNWithPersistentState();
    makeFirstResponderIfInWindow(uiAudioFileTableView.get());
    // Cleared before the call below, since privAutoplayAsNeeded returns early while both selection
    // flags are set.
    mNewFileSelectionCurrentlyBeingHandled = false;
    privAutoplayAsNeeded();
}

void SNFPView::privNewFilesAdded(UXNotification* notification)
{
    if (mIsPlaying) {
        // The write is put off during playback; playbackDidFinish makes up for it when privStop
        // runs.
        mNeedToUpdateFileList = true;
        return;
    }
    if (!notification || !notification->userInfo())
        privSynchronizeSNWithPersistentState();
}

void SNFPView::privNewRegionSelected(UXNotification*)
{
    UXRef<SNFPView> keep(this);
    mNewRegionSelectionCurrentlyBeingHandled = true;
    if (mIsPlaying)
        privStop();
    if (uiAudioRegionTableView && uiAudioRegionTableView->numberOfSelectedRows() > 1) {
        if (uiAudioTransportView)
            uiAudioTransportView->setRegion(nullptr);
        privSynchronizePlayState();
    } else {
        // The snap comes before auto-play, so the new region starts at its first frame rather than
        // at the old position.
        privSnapToStartOfCurrentRegion();
        privSynchronizeSNWithPersistentState();
        privAutoplayAsNeeded();
    }
    privSynchronizePrevNextButtons();
    makeFirstResponderIfInWindow(uiAudioRegionTableView.get());
    mNewRegionSelectionCurrentlyBeingHandled = false;
}

void SNFPView::privRegionUpdated(UXNotification* notification)
{
    UXDictionary* info = notification ? notification->userInfo() : nullptr;
    auto* only = info ? info->objectForKeyAs<UXNumber>(SNFPViewOnlyMetadataChangedKey()->UTF8String()) : nullptr;
    // A change of metadata alone leaves the region's bounds as they were, so the playhead needs no
    // check.
    if (!(only && only->boolValue()) && uiAudioTransportView)
        uiAudioTransportView->constrainPlayheadInCurrentRegion();
    privSynchronizeSNWithPersistentState();
}

void SNFPView::privStopPlaybackViaNotification(UXNotification* notification)
{
    if (!mIsPlaying)
        return;
    // A notice with an object is a pause, not a full stop: mIsPlaying is cleared directly instead
    // of through privStop, so the buttons stay as they are and no "Stop" is posted.
    if (notification && notification->object()) {
        // The playhead was grabbed: the restart follows at mouse-up.
        mIsPlaying = false;
        mIgnoreTimer = true;
        privPauseOrResumePositionPoll();
        privClearSNSchedule();
        return;
    }
    privStop();
}

void SNFPView::privStartPlaybackViaNotification(UXNotification*)
{
    if (mIsPlaying)
        return;
    UXRef<SNFPView> keep(this);
    privPlay();
    // Runs the loop briefly with mIgnoreTimer still set, so polls that fall in the first moments
    // after the restart do not move the position shown.
    UXRunLoop::currentRunLoop()->run(nullptr, UXRunLoop::currentRunLoop()->now() + kRestartRunInterval);
    mIgnoreTimer = false;
    // A restart that did not play (no region, a refused write) leaves the controls usable.
    if (!mIsPlaying)
        privSynchronizePlayState();
}

void SNFPView::privFilesWillBeRemoved(UXNotification* notification)
{
    auto* handles = dynamic_cast<UXArray*>(notification ? notification->object() : nullptr);
    if (!handles || mCurrentAudioFileID == kUXAudioFileNone)
        return;
    // The handles arrive as numbers in the notice's array. Playback stops before the files go, so
    // the unit is not left playing one that is about to be removed.
    for (size_t i = 0; i < handles->count(); ++i)
        if (auto* number = handles->objectAtIndexAs<UXNumber>(i); number && number->unsignedLongLongValue() == mCurrentAudioFileID) {
            privStop();
            return;
        }
}

void SNFPView::privFilesHaveBeenRemoved(UXNotification*) { privSynchronizeSNWithPersistentState(); }

void SNFPView::privPlayheadLocationWasMoved(UXNotification* notification)
{
    auto* number = dynamic_cast<UXNumber*>(notification ? notification->object() : nullptr);
    if (!number)
        return;
    // The strip sends the frame as a number. 9.0e18 lies just inside the range of int64_t, about
    // 9.22e18, so the cast is defined; a value that is not finite becomes 0.
    const double frame = number->doubleValue();
    mTranslatedLastTimeRendered = std::isfinite(frame) ? int64_t(std::clamp(frame, -9.0e18, 9.0e18)) : 0;
}

// --- the state in the unit -------------------------------------------------------------------

UXRef<UXArray> SNFPView::persistentStateData() const
{
    // Builds one dictionary per file in list order, each with its regions. A file without a path
    // still gets an entry, so the entry at index 0 stays in step with "File 1" in
    // fileReferencesData, and so on.
    UXRef<UXMutableArray> state = UXMutableArray::array();
    if (!uiAudioFileTableView || !uiAudioRegionTableView)
        return state;
    const int fileRow = uiAudioFileTableView->selectedRow();
    const int regionRow = uiAudioRegionTableView->selectedRow();
    for (int i = 0; i < int(uiAudioFileTableView->audioFileCount()); ++i) {
        UXString* path = uiAudioFileTableView->audioFilePathAtIndex(i);
        UXRef<UXMutableDictionary> file = UXMutableDictionary::dictionary();
        if (path)
            file->setObjectForKey(path, kSNFPFileNameKey);
        if (i == fileRow)
            file->setObjectForKey(UXNumber::numberWithBool(true).get(), kSNFPIsSelectedFileKey);
        UXRef<UXMutableArray> regions = UXMutableArray::array();
        const int count = path ? uiAudioRegionTableView->regionCountForAudioFileName(path) : 0;
        for (int j = 0; j < count; ++j) {
            DescriptiveSAFR* region = uiAudioRegionTableView->regionForFileName(path, j);
            if (!region)
                continue;
            UXRef<UXMutableDictionary> entry = UXMutableDictionary::dictionary();
            if (UXString* name = region->name())
                entry->setObjectForKey(name, kSNFPRegionNameKey);
            if (j == regionRow)
                entry->setObjectForKey(UXNumber::numberWithBool(true).get(), kSNFPIsSelectedRegionKey);
            // The copy is wiped, not the live region, which still needs its file handle to play.
            ScheduledAudioFileRegion bytes = region->region();
            std::memset(reinterpret_cast<uint8_t*>(&bytes) + kProcessFieldsOffset, 0, kProcessFieldsSize);
            entry->setObjectForKey(UXData::dataWithBytes(&bytes, sizeof bytes).get(), kSNFPRegionDataKey);
            entry->setObjectForKey(UXNumber::numberWithBool(region->loop()).get(), kSNFPRegionDoesLoopKey);
            regions->addObject(entry.get());
        }
        file->setObjectForKey(regions.get(), kSNFPRegionsKey);
        state->addObject(file.get());
    }
    return state;
}

UXRef<UXDictionary> SNFPView::fileReferencesData() const
{
    UXRef<UXMutableDictionary> references = UXMutableDictionary::dictionary();
    if (!uiAudioFileTableView)
        return references;
    for (int i = 0; i < int(uiAudioFileTableView->audioFileCount()); ++i)
        if (UXString* path = uiAudioFileTableView->audioFilePathAtIndex(i))
            references->setObjectForKey(path, fileReferenceKey(size_t(i) + 1));
    return references;
}

void SNFPView::privSynchronizeSNWithPersistentState()
{
    // During a restore the lists are half built, and writing them would replace the very state
    // being read.
    if (mPersistentStateIsCurrentlyBeingSet || !mPlayerUnit)
        return;
    UXRef<UXArray> state = persistentStateData();
    UXRef<UXDictionary> references = fileReferencesData();
    UXArray* statePointer = state.get();
    UXDictionary* referencesPointer = references.get();
    SoundNodeSetProperty(mPlayerUnit, kSNFPPersistentStateProperty, kSNScope_Global, 0, &statePointer, sizeof statePointer);
    SoundNodeSetProperty(mPlayerUnit, kSNFPFileReferencesProperty, kSNScope_Global, 0, &referencesPointer,
                         sizeof referencesPointer);
}

void SNFPView::privSynchronizeUIWithPersistentState()
{
    UXRef<SNFPView> keep(this);
    // Must come before mPresetIsBeingSet is set, because privStop does nothing while it is.
    if (mIsPlaying)
        privStop();
    mPresetIsBeingSet = true;
    if (mPersistentStateIsCurrentlyBeingSet)
        return; // the running restore clears the flag
    // The two flags cover different spans. This one mutes the lists' notices and the state writes
    // during the rebuild and ends before privHandleNewFile; mPresetIsBeingSet keeps privPlay from
    // starting until the whole restore is done.
    mPersistentStateIsCurrentlyBeingSet = true;
    UXObject* references = nullptr;
    UXObject* state = nullptr;
    uint32_t size = sizeof references;
    // The references are read first, then the state; the comma expression sets size again before
    // the second read. If either read fails, the lists stay as they are.
    const bool read =
        mPlayerUnit &&
        SoundNodeGetProperty(mPlayerUnit, kSNFPFileReferencesProperty, kSNScope_Global, 0, &references, &size) == kSNNoErr &&
        (size = sizeof state,
         SoundNodeGetProperty(mPlayerUnit, kSNFPPersistentStateProperty, kSNScope_Global, 0, &state, &size) == kSNNoErr);
    // The reader owns what it got.
    UXRef<UXObject> heldReferences = UXRef<UXObject>::adopt(references);
    UXRef<UXObject> heldState = UXRef<UXObject>::adopt(state);
    if (!read) {
        mPersistentStateIsCurrentlyBeingSet = false;
        mPresetIsBeingSet = false;
        return;
    }
    resetUIState();
    setPersistentData(heldState.get(), heldReferences.get());
    // Cleared before privHandleNewFile, so that call may add a whole-file region to a file stored
    // without one and write the result to the unit.
    mPersistentStateIsCurrentlyBeingSet = false;
    UXString* path = nullptr;
    if (uiAudioFileTableView && uiAudioFileTableView->numberOfSelectedRows() == 1)
        path = uiAudioFileTableView->audioFilePathAtIndex(uiAudioFileTableView->selectedRow());
    privHandleNewFile(path);
    mPresetIsBeingSet = false;
}

// Empties both lists, which setPersistentData relies on when it takes positions among the added
// files as rows.
void SNFPView::resetUIState()
{
    privClearSNSchedule();
    if (uiAudioFileTableView)
        uiAudioFileTableView->removeAllFilesFromList();
    if (uiAudioRegionTableView)
        uiAudioRegionTableView->removeAllRegionsForAllFiles();
}

// Rebuilds both lists from stored objects whose types are checked, not assumed: an entry of the
// wrong kind is skipped, and without a state array nothing changes. The files go in first, then
// each file's regions, then the selection.
void SNFPView::setPersistentData(const UXObject* stateObject, const UXObject* referencesObject)
{
    auto* state = dynamic_cast<const UXArray*>(stateObject);
    auto* references = dynamic_cast<const UXDictionary*>(referencesObject);
    if (!state || !uiAudioFileTableView || !uiAudioRegionTableView)
        return;
    UXRef<SNFPView> keep(this);
    // The lists' own notices are not handled while they are rebuilt.
    struct Restoring {
        // Puts the flag back to its earlier value on every way out: it stays true inside a running
        // restore and becomes false again after a call made outside one.
        bool& flag;
        bool was;
        ~Restoring() { flag = was; }
    } restoring{mPersistentStateIsCurrentlyBeingSet, std::exchange(mPersistentStateIsCurrentlyBeingSet, true)};
    // The entries with a path, as many as the file list takes: added in one batch (one rebuild
    // of the list rather than one per file), so the file row counts only files really added.
    std::vector<std::pair<UXRef<UXString>, const UXDictionary*>> taken;
    const uint32_t room = SNAudioFileTableView::kMaximumFileCount - std::min(uiAudioFileTableView->audioFileCount(),
                                                                           SNAudioFileTableView::kMaximumFileCount);
    for (size_t i = 0; i < state->count() && taken.size() < room; ++i) {
        auto* entry = state->objectAtIndexAs<UXDictionary>(i);
        if (!entry)
            continue;
        // The path from the references wins over the one kept with the state. The key uses the
        // stored position, not the place in taken, so a skipped entry does not shift the others.
        UXString* path = references ? references->objectForKeyAs<UXString>(fileReferenceKey(i + 1)) : nullptr;
        if (!path)
            path = entry->objectForKeyAs<UXString>(kSNFPFileNameKey);
        if (path)
            taken.push_back({path->copy(), entry});
    }
    UXRef<UXMutableArray> batch = UXMutableArray::array();
    for (const auto& [path, entry] : taken)
        batch->addObject(path.get());
    if (batch->count() > 0)
        uiAudioFileTableView->addFilesToMasterList(batch.get());
    int fileRow = -1;
    int regionRow = -1;
    for (size_t added = 0; added < taken.size(); ++added) {
        const auto& [path, entry] = taken[added];
        if (flagValue(entry, kSNFPIsSelectedFileKey))
            fileRow = int(added);
        auto* regions = entry->objectForKeyAs<UXArray>(kSNFPRegionsKey);
        int counted = 0;
        for (size_t j = 0; regions && j < regions->count(); ++j) {
            auto* described = regions->objectAtIndexAs<UXDictionary>(j);
            auto* data = described ? described->objectForKeyAs<UXData>(kSNFPRegionDataKey) : nullptr;
            // The copy below reads a full record, so data of another length is skipped rather than
            // read past its end or cut short.
            if (!data || data->length() != sizeof(ScheduledAudioFileRegion))
                continue;
            ScheduledAudioFileRegion record;
            std::memcpy(&record, data->bytes(), sizeof record);
            // Stored callback and handle values mean nothing now, so they are zeroed;
            // privHandleNewFile puts in the real handle when the file is chosen.
            std::memset(reinterpret_cast<uint8_t*>(&record) + kProcessFieldsOffset, 0, kProcessFieldsSize);
            auto* name = described->objectForKeyAs<UXString>(kSNFPRegionNameKey);
            UXRef<UXString> nameCopy = name ? name->copy() : UXRef<UXString>();
            UXRef<DescriptiveSAFR> region =
                UX::make<DescriptiveSAFR>(nameCopy.get(), flagValue(described, kSNFPRegionDoesLoopKey), record);
            if (!region)
                continue;
            uiAudioRegionTableView->addDescriptiveRegion(region.get(), path.get());
            if (flagValue(described, kSNFPIsSelectedRegionKey))
                regionRow = counted;
            // Counts regions added, not records read: if record 0 has the wrong size and record 1
            // is marked, the selected row is 0.
            ++counted;
        }
    }
    if (fileRow >= 0)
        uiAudioFileTableView->selectRowIndexes({fileRow}, false);
    else
        uiAudioFileTableView->deselectAll(nullptr);
    UXString* selectedPath = fileRow >= 0 ? uiAudioFileTableView->audioFilePathAtIndex(fileRow) : nullptr;
    uiAudioRegionTableView->setCurrentFile(selectedPath, uiAudioFileTableView->selectedAudioFileID());
    // A state without a marked region falls back to the first row; a file with no regions selects
    // nothing.
    const int row = std::max(regionRow, 0);
    if (row < uiAudioRegionTableView->numberOfRows())
        uiAudioRegionTableView->selectRowIndexes({row}, false);
}
