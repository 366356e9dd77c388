/*
 * Mixes scheduled pieces of audio files into two-channel float blocks as render is called, and
 * answers the property calls that build the schedule. Control runs from a write of the file list,
 * through region writes checked against that list, to a start time; until one is set, rendering
 * yields silence and the clock stands still. After that, each render mixes the copies, advances
 * the clock, removes played-out copies and calls their completions. One recursive mutex guards
 * files, schedule, clock and kept output, and lets a completion call back into the unit on the
 * same thread.
 */
#include "host/units/SNFilePlayerUnit.h"

#include "host/units/SNSimulatedUnitCatalog.h"
#include "platform/base/UXArray.h"
#include "platform/base/UXDictionary.h"
#include "platform/base/UXMake.h"

#include <cmath>
#include <cstring>
#include <thread>

namespace {

constexpr uint32_t kCacheFrames = 4096;
constexpr double kOutputRate48k = 48000.0;

bool isGlobal(uint32_t scope, uint32_t element) { return scope == kSNScope_Global && element == 0; }

SNSimulatedProperty regionDeclaration()
{
    using Type = SNSimulatedProperty::Field::Type;
    using R = ScheduledAudioFileRegion;
    return SNSimulatedProperty::record(
        sizeof(R), {{"sampleTime", offsetof(R, mTimeStamp.mSampleTime), Type::Float64},
                    {"flags", offsetof(R, mTimeStamp.mFlags), Type::UInt32},
                    {"completionProc", offsetof(R, mCompletionProc), Type::Reference},
                    {"userData", offsetof(R, mCompletionProcUserData), Type::Reference},
                    {"file", offsetof(R, mAudioFile), Type::UInt64},
                    {"loopCount", offsetof(R, mLoopCount), Type::UInt32},
                    {"startFrame", offsetof(R, mStartFrame), Type::Int64},
                    {"framesToPlay", offsetof(R, mFramesToPlay), Type::UInt32}});
}

SNSimulatedProperty timeStampDeclaration()
{
    using Type = SNSimulatedProperty::Field::Type;
    return SNSimulatedProperty::record(sizeof(SNTimeStamp), {{"sampleTime", offsetof(SNTimeStamp, mSampleTime), Type::Float64},
                                                             {"flags", offsetof(SNTimeStamp, mFlags), Type::UInt32}});
}

// The file's data format and length in frames; false when the service cannot tell them.
bool readFile(UXAudioFileID file, SoundNodeStreamFormat* format, int64_t* length)
{
    uint32_t size = sizeof *format;
    // The length is frames per packet times packets, and a format that reports 0 frames per packet
    // counts as 1: 10 packets of 1024 frames give 10240.
    int64_t packets = 0;
    uint32_t packetSize = sizeof packets;
    if (UXAudioFileGetProperty(file, kUXAudioFilePropertyDataFormat, &size, format) != kUXAudioFileNoErr ||
        UXAudioFileGetProperty(file, kUXAudioFilePropertyAudioDataPacketCount, &packetSize, &packets) != kUXAudioFileNoErr)
        return false;
    // The negated comparison refuses a NaN rate as well as zero and negative ones.
    if (!(format->mSampleRate > 0) || format->mChannelsPerFrame == 0 || packets < 0)
        return false;
    *length = int64_t(std::max<uint32_t>(format->mFramesPerPacket, 1)) * packets;
    return true;
}

} // namespace

bool SNFilePlayerUnit::init() { return init(kUnitName, defaultSampleRate); }

bool SNFilePlayerUnit::init(const char* name, double outputRate)
{
    if (!SNSimulatedUnit::init(name, {}))
        return false;
    mOutputRate = outputRate;
    SoundNodeStreamFormat format;
    format.mSampleRate = outputRate;
    format.mFormatID = SNFourCharCode("lpcm");
    format.mFormatFlags = 1 | 8 | 32; // float, packed, non-interleaved
    // Sizes cover one channel, because a non-interleaved layout keeps each channel in its own
    // buffer: 4 bytes although there are two channels.
    format.mBytesPerPacket = 4;
    format.mFramesPerPacket = 1;
    format.mBytesPerFrame = 4;
    format.mChannelsPerFrame = kOutputChannels;
    format.mBitsPerChannel = 32;
    defineProperty(kSNProperty_StreamFormat, kSNScope_Output, 0, format, true);

    using Kind = SNSimulatedProperty::Kind;
    using Type = SNSimulatedProperty::Field::Type;
    declareProperty(kScheduledFileIDsProperty, SNSimulatedProperty::record(8, {{"file", 0, Type::UInt64}}));
    declareProperty(kScheduledFileRegionProperty, regionDeclaration());
    declareProperty(kScheduleStartTimeStampProperty, timeStampDeclaration());
    declareProperty(kCurrentPlayTimeProperty, timeStampDeclaration());
    declareProperty(kFileReferencesProperty, SNSimulatedProperty::reference(Kind::Dictionary).asSaved());
    declareProperty(kPersistentStateProperty, SNSimulatedProperty::reference(Kind::Array).asSaved());
    defineProperty(kScheduledFileIDsProperty, kSNScope_Global, 0, std::vector<uint8_t>(8), true, false);
    defineProperty(kScheduledFileRegionProperty, kSNScope_Global, 0, std::vector<uint8_t>(sizeof(ScheduledAudioFileRegion)), true);
    defineProperty(kScheduledFilePrimeProperty, kSNScope_Global, 0, uint32_t(0), true);
    defineProperty(kScheduleStartTimeStampProperty, kSNScope_Global, 0, std::vector<uint8_t>(sizeof(SNTimeStamp)), true);
    defineProperty(kCurrentPlayTimeProperty, kSNScope_Global, 0, std::vector<uint8_t>(sizeof(SNTimeStamp)), false);
    defineReferenceProperty(kFileReferencesProperty, kSNScope_Global, 0, UXDictionary::dictionary().get(), true);
    defineReferenceProperty(kPersistentStateProperty, kSNScope_Global, 0, UXArray::array().get(), true);
    setFactoryPresets({Preset{0, "Empty", {}}});
    return true;
}

SNStatus SNFilePlayerUnit::setProperty(uint32_t propertyID, uint32_t scope, uint32_t element, void* data,
                                       uint32_t dataSize)
{
    // Past this test data is non-null, so the cases below may copy from it.
    if (!isGlobal(scope, element) || !data)
        return SNSimulatedUnit::setProperty(propertyID, scope, element, data, dataSize);
    switch (propertyID) {
    case kScheduledFileIDsProperty: {
        if (dataSize % sizeof(UXAudioFileID) != 0)
            return kSNErr_WrongSize;
        // The new list is built aside, so one unreadable handle returns with the old list and
        // schedule intact. A handle given twice becomes one entry.
        std::map<UXAudioFileID, File> files;
        for (uint32_t offset = 0; offset < dataSize; offset += sizeof(UXAudioFileID)) {
            UXAudioFileID id;
            std::memcpy(&id, static_cast<const uint8_t*>(data) + offset, sizeof id);
            File file;
            if (!readFile(id, &file.format, &file.length))
                return kSNErr_InvalidValue; // a closed or made-up handle: nothing changes
            files[id] = file;
        }
        const SNStatus status = SNSimulatedUnit::setProperty(propertyID, scope, element, data, dataSize);
        if (status != kSNNoErr)
            return status;
        {
            // Replacing the list and clearing the copies under one lock keeps a render from
            // meeting copies of files that have left the list. The braces release this lock before
            // the listeners are called.
            std::lock_guard lock(mScheduleMutex);
            mFiles = std::move(files);
            clearScheduleLocked();
        }
        announceReset();
        return kSNNoErr;
    }
    case kScheduledFileRegionProperty: {
        if (dataSize != sizeof(ScheduledAudioFileRegion))
            return SNSimulatedUnit::setProperty(propertyID, scope, element, data, dataSize); // its size error
        Copy copy;
        std::memcpy(&copy.region, data, sizeof copy.region);
        {
            std::lock_guard lock(mScheduleMutex);
            auto file = mFiles.find(copy.region.mAudioFile);
            // With a length of 1000 the start may be 0 to 999, and an empty file takes no region.
            // Frames to play are not compared with the file's end; sample gives zeros past it.
            if (file == mFiles.end() || copy.region.mStartFrame < 0 || copy.region.mStartFrame >= file->second.length)
                return kSNErr_InvalidValue;
            // The file's facts travel with the copy, so render needs no look-up in mFiles.
            copy.fileRate = file->second.format.mSampleRate;
            copy.channels = file->second.format.mChannelsPerFrame;
            copy.fileLength = file->second.length;
        }
        const SNStatus status = SNSimulatedUnit::setProperty(propertyID, scope, element, data, dataSize);
        if (status == kSNNoErr) {
            std::lock_guard lock(mScheduleMutex);
            mCopies.push_back(copy);
        }
        return status;
    }
    case kScheduleStartTimeStampProperty: {
        const SNStatus status = SNSimulatedUnit::setProperty(propertyID, scope, element, data, dataSize);
        if (status == kSNNoErr) {
            // A start time rewinds the clock but leaves the copies, so regions may be scheduled
            // before or after it.
            std::lock_guard lock(mScheduleMutex);
            mStartSet = true;
            mClockRuns = false;
            mPlayFrames = 0;
        }
        return status;
    }
    default:
        return SNSimulatedUnit::setProperty(propertyID, scope, element, data, dataSize);
    }
}

SNStatus SNFilePlayerUnit::getProperty(uint32_t propertyID, uint32_t scope, uint32_t element, void* outData,
                                       uint32_t* ioDataSize)
{
    // The base class goes first so that its errors pass through; the stored bytes it returned are
    // then overwritten with the live clock.
    const SNStatus status = SNSimulatedUnit::getProperty(propertyID, scope, element, outData, ioDataSize);
    if (status == kSNNoErr && propertyID == kCurrentPlayTimeProperty && isGlobal(scope, element) && outData) {
        SNTimeStamp stamp{};
        stamp.mSampleTime = playTime();
        stamp.mFlags = kSNTimeStampSampleTimeValid;
        std::memcpy(outData, &stamp, sizeof stamp);
    }
    return status;
}

// The schedule is cleared only when the base class's reset succeeds, and before the notice goes
// out, so listeners are called with the old schedule already gone.
SNStatus SNFilePlayerUnit::reset(uint32_t scope, uint32_t element)
{
    const SNStatus status = SNSimulatedUnit::reset(scope, element);
    if (status != kSNNoErr)
        return status;
    {
        std::lock_guard lock(mScheduleMutex);
        clearScheduleLocked();
    }
    announceReset();
    return kSNNoErr;
}

void SNFilePlayerUnit::announceReset() { propertyChanged(kResetNoticeProperty, kSNScope_Global, 0); }

// The caller must hold mScheduleMutex. The file list and the fractional frame remainder are kept,
// so the same handles can be scheduled again after a reset.
void SNFilePlayerUnit::clearScheduleLocked()
{
    mCopies.clear();
    mStartSet = false;
    mClockRuns = false;
    mPlayFrames = 0;
}

void SNFilePlayerUnit::propertyDidChange(uint32_t id, uint32_t scope, uint32_t element)
{
    // Factory preset 0, "Empty", empties the editor's state before the preset is announced.
    if (id == kSNProperty_PresentPreset && isGlobal(scope, element) && presentPreset().first == 0) {
        defineReferenceProperty(kFileReferencesProperty, kSNScope_Global, 0, UXDictionary::dictionary().get(), true);
        defineReferenceProperty(kPersistentStateProperty, kSNScope_Global, 0, UXArray::array().get(), true);
    }
    SNSimulatedUnit::propertyDidChange(id, scope, element);
}

// Keeps one window of up to 4096 frames starting at the frame asked for, so forward playback does
// not read the file for each sample. Another file, or a jump back as at a loop's start, reloads
// it. A fresh or failed window holds 0 frames, so the next call reads again. The channel must be
// below copy.channels.
float SNFilePlayerUnit::sample(Cache& cache, const Copy& copy, int64_t frame, uint32_t channel)
{
    if (frame < 0 || frame >= copy.fileLength)
        return 0;
    const UXAudioFileID file = copy.region.mAudioFile;
    if (cache.file != file || frame < cache.start || frame >= cache.start + int64_t(cache.frames)) {
        cache.file = file;
        cache.start = frame;
        cache.channels = copy.channels;
        cache.frames = kCacheFrames;
        cache.samples.assign(size_t(kCacheFrames) * copy.channels, 0.0f);
        if (UXAudioFileReadFrames(file, frame, &cache.frames, cache.samples.data()) != kUXAudioFileNoErr &&
            cache.frames == 0)
            cache.frames = 0;
        if (cache.frames == 0)
            return 0;
    }
    return cache.samples[size_t(frame - cache.start) * cache.channels + channel];
}

void SNFilePlayerUnit::render(double seconds)
{
    SNSimulatedUnit::render(seconds);
    if (!isRendering() || !(seconds > 0))
        return;
    std::lock_guard lock(mScheduleMutex);
    // The leftover fraction of a frame is carried to the next call so that the clock does not
    // drift: calls worth 470.4 frames give 470, 470 and then 471, with 0.2 carried on.
    const double want = mFrameRemainder + seconds * mOutputRate;
    const int64_t n = int64_t(std::floor(want));
    mFrameRemainder = want - double(n);
    if (n <= 0)
        return;
    std::vector<float> out(size_t(n) * kOutputChannels, 0.0f);
    // Played-out regions are gathered here and completed after the loops, so a completion that
    // schedules or clears copies cannot upset the iteration over mCopies.
    std::vector<ScheduledAudioFileRegion> finished;
    if (mStartSet) {
        mClockRuns = true;
        Cache cache;
        for (Copy& copy : mCopies) {
            const ScheduledAudioFileRegion& r = copy.region;
            // File frames per output frame: a 22050 Hz file in a 44100 Hz unit gives 0.5.
            const double ratio = copy.fileRate / mOutputRate;
            const double begin = std::max(0.0, r.mTimeStamp.mSampleTime);
            const bool endless = r.mLoopCount == kScheduledAudioFileRegionLoopEndless;
            const double length = double(r.mFramesToPlay);
            // The loop count is the number of repeats after the first pass: 1000 frames with count
            // 2 last 3000 file frames. Adding 1 as a double avoids wrapping the 32-bit count.
            const double total = endless ? INFINITY : length * (double(r.mLoopCount) + 1);
            // A zero length would make the fmod below yield NaN. Such a copy finishes at once,
            // whatever its start time; an endless one stays, silent, until the schedule is
            // cleared.
            if (length == 0) {
                copy.done = !endless;
                continue;
            }
            for (int64_t i = 0; i < n; ++i) {
                const double t = double(mPlayFrames + i);
                if (t < begin)
                    continue;
                const double into = (t - begin) * ratio;
                if (into >= total)
                    break;
                // Wraps the position into the region: with start 100, length 50 and 120 file
                // frames elapsed, the remainder 20 gives frame 120.
                const double p = double(r.mStartFrame) + std::fmod(into, length);
                const auto i0 = int64_t(std::floor(p));
                // At ratio 0.5, a copy begun at clock 0 from file frame 0 is at 1.5 on output
                // frame 3, the mean of file frames 1 and 2. On a whole frame the second read is
                // skipped.
                const double f = p - double(i0);
                for (uint32_t ch = 0; ch < kOutputChannels; ++ch) {
                    const uint32_t source = copy.channels == 1 ? 0 : ch;
                    const float s0 = sample(cache, copy, i0, source);
                    const float s1 = f > 0 ? sample(cache, copy, i0 + 1, source) : s0;
                    // Added, not assigned, so overlapping copies mix; the sum is not clipped.
                    out[size_t(i) * kOutputChannels + ch] += float(s0 + (s1 - s0) * f);
                }
            }
            // Judged at the end of the block, so a copy ending exactly there completes now: 1000
            // file frames at ratio 0.5, begun at 0, are done once the clock reaches 2000.
            if (!endless && (double(mPlayFrames + n) - begin) * ratio >= total)
                copy.done = true;
        }
        mPlayFrames += n;
        for (auto copy = mCopies.begin(); copy != mCopies.end();) {
            if (copy->done) {
                finished.push_back(copy->region);
                copy = mCopies.erase(copy);
            } else {
                ++copy;
            }
        }
    }
    if (mKeepOutput)
        mOutput.insert(mOutput.end(), out.begin(), out.end());
    // Completions run on this (the rendering) thread with the schedule's lock held, so a reset
    // or 3310 write on another thread returns only after them.
    for (ScheduledAudioFileRegion& region : finished)
        if (region.mCompletionProc)
            region.mCompletionProc(region.mCompletionProcUserData, &region, 0);
}

// Switching it off stops the collecting but leaves what was gathered; a reset does not clear it
// either.
void SNFilePlayerUnit::setKeepsRenderedOutput(bool keep)
{
    std::lock_guard lock(mScheduleMutex);
    mKeepOutput = keep;
}

std::vector<float> SNFilePlayerUnit::renderedOutput() const
{
    std::lock_guard lock(mScheduleMutex);
    return mOutput;
}

std::vector<ScheduledAudioFileRegion> SNFilePlayerUnit::scheduledRegions() const
{
    std::lock_guard lock(mScheduleMutex);
    std::vector<ScheduledAudioFileRegion> regions;
    for (const Copy& copy : mCopies)
        regions.push_back(copy.region);
    return regions;
}

double SNFilePlayerUnit::playTime() const
{
    std::lock_guard lock(mScheduleMutex);
    return mStartSet ? double(mPlayFrames) : -1.0;
}

// The helper thread takes the lock while this one waits in join, so a call from a thread that
// already holds the lock, for example inside a completion called by render, would never return.
// The copy stays scheduled and can still complete by playing out.
bool SNFilePlayerUnit::completeScheduledRegionFromAnotherThread(size_t index, int32_t status)
{
    bool called = false;
    std::thread other([&] {
        std::lock_guard lock(mScheduleMutex);
        if (index >= mCopies.size() || !mCopies[index].region.mCompletionProc)
            return;
        // A local copy, because the completion may change mCopies on this thread and invalidate
        // the element.
        ScheduledAudioFileRegion region = mCopies[index].region;
        region.mCompletionProc(region.mCompletionProcUserData, &region, status);
        called = true;
    });
    other.join();
    return called;
}

void SNFilePlayerUnitRegister(SNSimulatedUnitCatalog& catalog)
{
    if (!catalog.contains(SNFilePlayerUnit::kUnitName))
        catalog.registerUnit(SNFilePlayerUnit::kUnitName,
                             [] { return UXRef<SNSimulatedUnit>(UX::make<SNFilePlayerUnit>()); });
    if (!catalog.contains(SNFilePlayerUnit::kUnitName48k))
        catalog.registerUnit(SNFilePlayerUnit::kUnitName48k, [] {
            UXRef<SNFilePlayerUnit> unit = UX::make<SNFilePlayerUnit>(SNFilePlayerUnit::kUnitName48k, kOutputRate48k);
            return UXRef<SNSimulatedUnit>(unit.get());
        });
}
