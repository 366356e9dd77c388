// The simulated file player over the audio fixtures: what 3310 and 3311 refuse, the reset notice
// (exactly once per reset or 3310 write, never for a refused one), rendering a region exactly at
// equal rates and by interpolation at another output rate, endless loops, completions, and the
// editor's state properties (deep copies, presets, the saved state).

#include "host/units/SNFilePlayerUnit.h"
#include "host/units/SNSimulatedUnitCatalog.h"
#include "platform/audiofile/UXAudioFile.h"
#include "platform/base/UXArray.h"
#include "platform/base/UXDictionary.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXNumber.h"
#include "platform/base/UXURL.h"
#include "platform/soundnode/SoundNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Without TESSEL_SOURCE_DIR the path is taken from the current directory, so the tests must then
// be started from the source root.
std::string fixture(const char* name)
{
    const char* root = std::getenv("TESSEL_SOURCE_DIR");
    return ((root ? fs::path(root) : fs::current_path()) / "tests/data/audio" / name).string();
}

// Owns an open audio file handle for one scope. Do not copy it: both copies would close the same
// ID. A failed open is reported by EXPECT_EQ but does not stop the test.
struct OpenFile {
    UXAudioFileID id = kUXAudioFileNone;
    explicit OpenFile(const char* name)
    {
        UXRef<UXURL> url = UXURL::fileURLWithPath(fixture(name));
        EXPECT_EQ(UXAudioFileOpenURL(url.get(), kUXAudioFileReadPermission, 0, &id), kUXAudioFileNoErr) << name;
    }
    ~OpenFile() { UXAudioFileClose(id); }
    // Reads interleaved samples to serve as the expected output. The read call may lower count to
    // what it delivered, and the vector is then cut to that, so callers that need a full read
    // check the size.
    std::vector<float> frames(int64_t start, uint32_t count, uint32_t channels) const
    {
        // Widening to size_t before multiplying keeps the product from wrapping in 32 bits.
        std::vector<float> out(size_t(count) * channels);
        UXAudioFileReadFrames(id, start, &count, out.data());
        out.resize(size_t(count) * channels);
        return out;
    }
};

// Makes the unit through the catalog, as a host would. The result is null if the name yields no
// file player.
UXRef<SNFilePlayerUnit> makeUnit(const char* name = SNFilePlayerUnit::kUnitName)
{
    UXRef<SNSimulatedUnit> unit = SNSimulatedUnitCatalog::shared().makeUnit(name);
    return UXRef<SNFilePlayerUnit>(dynamic_cast<SNFilePlayerUnit*>(unit.get()));
}

// Counts reset notices and records the thread of the last one. The listener is registered with
// this object's address, so the object must stay in place until the listener is removed.
struct ResetCounter {
    int count = 0;
    std::thread::id thread;
    static void proc(void* userData, SNUnit*, uint32_t, uint32_t, uint32_t)
    {
        auto* self = static_cast<ResetCounter*>(userData);
        ++self->count;
        self->thread = std::this_thread::get_id();
    }
};

SNStatus setFiles(SNUnit* unit, std::vector<UXAudioFileID> files)
{
    // The property value is the bare array of IDs, and its length is passed in bytes, not in
    // files.
    return SoundNodeSetProperty(unit, SNFilePlayerUnit::kScheduledFileIDsProperty, kSNScope_Global, 0, files.data(),
                                uint32_t(files.size() * sizeof(UXAudioFileID)));
}

// Builds a region whose other fields are zero, so it has no completion callback unless a test sets
// one. The sample time counts output frames from the start of the schedule: 100 means 100 frames
// after the start.
ScheduledAudioFileRegion region(UXAudioFileID file, int64_t start, uint32_t frames, uint32_t loops = 0,
                                double sampleTime = 0)
{
    ScheduledAudioFileRegion r{};
    r.mTimeStamp.mSampleTime = sampleTime;
    r.mTimeStamp.mFlags = kSNTimeStampSampleTimeValid;
    r.mAudioFile = file;
    r.mLoopCount = loops;
    r.mStartFrame = start;
    r.mFramesToPlay = frames;
    return r;
}

// Passes the address of a parameter that is gone once this returns, so later renders depend on the
// unit having kept its own copy.
SNStatus schedule(SNUnit* unit, ScheduledAudioFileRegion r)
{
    return SoundNodeSetProperty(unit, SNFilePlayerUnit::kScheduledFileRegionProperty, kSNScope_Global, 0, &r, sizeof r);
}

// Sets a start sample time of -1, which starts the schedule without delay: the play time reads 0
// right afterwards and the next rendered slice holds the first scheduled frame.
SNStatus start(SNUnit* unit)
{
    SNTimeStamp stamp{};
    stamp.mSampleTime = -1;
    stamp.mFlags = kSNTimeStampSampleTimeValid;
    return SoundNodeSetProperty(unit, SNFilePlayerUnit::kScheduleStartTimeStampProperty, kSNScope_Global, 0, &stamp,
                                sizeof stamp);
}

// Returns the position in output frames since the start, or -1 while no start time is set.
double playTime(SNUnit* unit)
{
    SNTimeStamp stamp{};
    uint32_t size = sizeof stamp;
    EXPECT_EQ(SoundNodeGetProperty(unit, SNFilePlayerUnit::kCurrentPlayTimeProperty, kSNScope_Global, 0, &stamp, &size), kSNNoErr);
    EXPECT_EQ(stamp.mFlags, kSNTimeStampSampleTimeValid);
    return stamp.mSampleTime;
}

// Renders `seconds` in steps of 0.01 s, as the host does.
void render(SNFilePlayerUnit* unit, double seconds)
{
    // Rounding keeps a step from being lost: 0.29 * 100 is slightly under 29 in binary and would
    // truncate to 28. At 44100 Hz each step is 441 frames, so 0.1 s gives 4410.
    for (int i = 0; i < int(std::lround(seconds * 100)); ++i)
        unit->render(0.01);
}

// Records each completion's status together with the thread it ran on, so a test can check how
// often, with what result and where the callback came. The vectors have no lock, so read them only
// after the call that completes the region has returned.
struct Completion {
    std::vector<int32_t> statuses;
    std::vector<std::thread::id> threads;
    static void proc(void* userData, ScheduledAudioFileRegion*, int32_t status)
    {
        auto* self = static_cast<Completion*>(userData);
        self->statuses.push_back(status);
        self->threads.push_back(std::this_thread::get_id());
    }
};

} // namespace

TEST(SNFilePlayerUnitTest, BothUnitsRenderTwoFloatChannelsAtTheirRate)
{
    for (auto [name, rate] : {std::pair{SNFilePlayerUnit::kUnitName, 44100.0}, {SNFilePlayerUnit::kUnitName48k, 48000.0}}) {
        UXRef<SNFilePlayerUnit> unit = makeUnit(name);
        ASSERT_TRUE(unit) << name;
        SoundNodeStreamFormat format{};
        uint32_t size = sizeof format;
        ASSERT_EQ(SoundNodeGetProperty(unit.get(), kSNProperty_StreamFormat, kSNScope_Output, 0, &format, &size), kSNNoErr);
        EXPECT_EQ(format.mSampleRate, rate);
        EXPECT_EQ(format.mChannelsPerFrame, 2u);
        EXPECT_EQ(format.mBitsPerChannel, 32u);
        EXPECT_EQ(playTime(unit.get()), -1.0) << "no start time yet";
    }
}

TEST(SNFilePlayerUnitTest, FileListWritesAndResetsCallTheResetListenersOnceAndRefusalsNever)
{
    UXRef<SNFilePlayerUnit> unit = makeUnit();
    OpenFile file("ramp-16bit-stereo-44100.wav");
    ResetCounter resets;
    ASSERT_EQ(SoundNodeAddPropertyListener(unit.get(), SNFilePlayerUnit::kResetNoticeProperty, ResetCounter::proc, &resets), kSNNoErr);

    ASSERT_EQ(setFiles(unit.get(), {file.id}), kSNNoErr);
    EXPECT_EQ(resets.count, 1);
    // The count is already 1 and the thread is this one, so the notice is delivered inside the
    // property write, with no run loop needed.
    EXPECT_EQ(resets.thread, std::this_thread::get_id());
    ASSERT_EQ(schedule(unit.get(), region(file.id, 0, 100)), kSNNoErr);
    ASSERT_EQ(start(unit.get()), kSNNoErr);

    // A closed or made-up handle: refused, the schedule stays, no notice.
    UXAudioFileID closed = kUXAudioFileNone;
    {
        // The inner scope closes the file at its end, which leaves a number in closed that was a
        // real handle but no longer is.
        OpenFile other("ramp-float-stereo-44100.caf");
        closed = other.id;
    }
    // One valid file beside a closed one is still refused as a whole. A list taken in part would
    // clear the schedule and raise the notice count.
    EXPECT_NE(setFiles(unit.get(), {file.id, closed}), kSNNoErr);
    EXPECT_NE(setFiles(unit.get(), {file.id + 12345}), kSNNoErr);
    EXPECT_EQ(resets.count, 1);
    EXPECT_EQ(unit->scheduledRegions().size(), 1u);
    // The start time survives the refused writes as well: 0 means started, where a cleared
    // schedule would read -1.
    EXPECT_EQ(playTime(unit.get()), 0.0);

    // A successful reset drops both the regions and the start time, so playing again needs a new
    // schedule and a new start.
    ASSERT_EQ(SoundNodeReset(unit.get(), kSNScope_Global, 0), kSNNoErr);
    EXPECT_EQ(resets.count, 2);
    EXPECT_TRUE(unit->scheduledRegions().empty());
    EXPECT_EQ(playTime(unit.get()), -1.0);

    unit->injectFailure(SNSimulatedCall::Reset, 0, {kSNErr_Unsupported, {}, false, 1});
    EXPECT_NE(SoundNodeReset(unit.get(), kSNScope_Global, 0), kSNNoErr);
    EXPECT_EQ(resets.count, 2) << "a failed reset announces nothing";

    // The write clears the schedule too.
    ASSERT_EQ(schedule(unit.get(), region(file.id, 0, 100)), kSNNoErr);
    ASSERT_EQ(setFiles(unit.get(), {file.id}), kSNNoErr);
    // Three notices in all: the first list write, the one successful reset and this second list
    // write.
    EXPECT_EQ(resets.count, 3);
    EXPECT_TRUE(unit->scheduledRegions().empty());
    // The counter is destroyed before the unit, because it was declared later, so the listener has
    // to go first. Removal names the same callback and user data as the registration.
    SoundNodeRemovePropertyListener(unit.get(), SNFilePlayerUnit::kResetNoticeProperty, ResetCounter::proc, &resets);
}

TEST(SNFilePlayerUnitTest, ScheduledRegionsMustNameAListedFileAndStartInsideIt)
{
    UXRef<SNFilePlayerUnit> unit = makeUnit();
    OpenFile listed("ramp-16bit-stereo-44100.wav"); // 44100 frames
    OpenFile unlisted("ramp-float-stereo-44100.caf");
    ASSERT_EQ(setFiles(unit.get(), {listed.id}), kSNNoErr);
    // With 44100 frames the valid starts run from 0 to 44099. Both accepted cases end exactly at
    // the end of the file.
    struct Case {
        const char* what;
        ScheduledAudioFileRegion r;
        bool taken;
    } cases[] = {
        {"a file not in the list", region(unlisted.id, 0, 10), false},
        {"no file", region(kUXAudioFileNone, 0, 10), false},
        {"a negative start", region(listed.id, -1, 10), false},
        {"a start at the end", region(listed.id, 44100, 10), false},
        {"the last frame", region(listed.id, 44099, 1), true},
        {"the first frame", region(listed.id, 0, 44100), true},
    };
    // Running total of accepted regions. Comparing it with the schedule after every case shows
    // that a refusal neither adds a region nor removes an earlier one.
    size_t taken = 0;
    for (const Case& c : cases) {
        const SNStatus status = schedule(unit.get(), c.r);
        EXPECT_EQ(status == kSNNoErr, c.taken) << c.what << " status " << status;
        taken += c.taken;
        EXPECT_EQ(unit->scheduledRegions().size(), taken) << c.what;
    }
    ScheduledAudioFileRegion r = region(listed.id, 0, 10);
    // The region itself would be accepted; only the byte count is wrong, and that gets its own
    // status.
    EXPECT_EQ(SoundNodeSetProperty(unit.get(), SNFilePlayerUnit::kScheduledFileRegionProperty, kSNScope_Global, 0, &r, 111),
              kSNErr_WrongSize);
}

TEST(SNFilePlayerUnitTest, RendersARegionExactlyAtEqualRatesAndCompletesOnceOnTheRenderingThread)
{
    UXRef<SNFilePlayerUnit> unit = makeUnit();
    OpenFile file("ramp-16bit-stereo-44100.wav");
    // Keeping the output is switched on before the first render, because the checks below count
    // samples from the very first slice, silence included.
    unit->setKeepsRenderedOutput(true);
    unit->setRendering(true);
    ASSERT_EQ(setFiles(unit.get(), {file.id}), kSNNoErr);
    Completion done;
    ScheduledAudioFileRegion r = region(file.id, 1000, 2000);
    // The callback must be in the region before it is scheduled, since schedule() passes on a copy
    // and later changes to r would not reach the unit.
    r.mCompletionProc = Completion::proc;
    r.mCompletionProcUserData = &done;
    ASSERT_EQ(schedule(unit.get(), r), kSNNoErr);
    render(unit.get(), 0.1); // before the start: silence, no clock
    EXPECT_EQ(playTime(unit.get()), -1.0);
    ASSERT_EQ(start(unit.get()), kSNNoErr);
    render(unit.get(), 0.1);
    EXPECT_EQ(playTime(unit.get()), 4410.0);

    const std::vector<float> out = unit->renderedOutput();
    // 0.1 s before the start and 0.1 s after it make 4410 + 4410 = 8820 frames of two samples.
    // Samples 0 to 8819 are silent, 8820 to 12819 hold the region and the remainder up to 17639 is
    // silent again.
    ASSERT_EQ(out.size(), size_t(8820) * 2);
    const std::vector<float> expected = file.frames(1000, 2000, 2);
    ASSERT_EQ(expected.size(), 4000u);
    for (size_t i = 0; i < 4410 * 2; ++i)
        ASSERT_EQ(out[i], 0.0f) << "silence before the start, sample " << i;
    // Exact equality is possible because file and output both run at 44100 Hz, so each output
    // frame is one source frame with nothing interpolated.
    for (size_t i = 0; i < 4000; ++i)
        ASSERT_EQ(out[4410 * 2 + i], expected[i]) << "sample " << i;
    for (size_t i = 4410 * 2 + 4000; i < out.size(); ++i)
        ASSERT_EQ(out[i], 0.0f) << "silence after the region, sample " << i;
    // Comparing the whole vector checks the number of completions as well as the status: a second
    // entry would fail here.
    EXPECT_EQ(done.statuses, std::vector<int32_t>{0});
    EXPECT_EQ(done.threads.at(0), std::this_thread::get_id());
    EXPECT_TRUE(unit->scheduledRegions().empty());
    // Rendering on past the finished region shows that it is not completed a second time.
    render(unit.get(), 0.1);
    EXPECT_EQ(done.statuses.size(), 1u);
}

TEST(SNFilePlayerUnitTest, ConvertsToTheOutputRateByLinearInterpolationAndPlaysMonoOnBothChannels)
{
    UXRef<SNFilePlayerUnit> unit = makeUnit(); // 44100 Hz output
    OpenFile file("ramp-24bit-mono-48000.aiff");
    unit->setKeepsRenderedOutput(true);
    unit->setRendering(true);
    ASSERT_EQ(setFiles(unit.get(), {file.id}), kSNNoErr);
    ASSERT_EQ(schedule(unit.get(), region(file.id, 500, 4800)), kSNNoErr);
    ASSERT_EQ(start(unit.get()), kSNNoErr);
    // 0.05 s is 2205 output frames, which use about 2400 source frames at 48000 Hz. That stays
    // inside the 4800 scheduled, so the end of the region plays no part in the comparison.
    render(unit.get(), 0.05);
    const std::vector<float> out = unit->renderedOutput();
    // Mono, so one sample per frame, and read from the region's start frame so that index 0
    // matches output frame 0.
    const std::vector<float> source = file.frames(500, 4801, 1);
    const double ratio = 48000.0 / 44100.0;
    for (size_t k = 0; k < 2000; ++k) {
        // Output frame k falls at source position k * 48000 / 44100. For k = 1 that is about
        // 1.088, so the expected value lies 8.8 % of the way from source[1] to source[2].
        const double p = double(k) * ratio;
        const size_t i = size_t(p);
        const double expected = source[i] + (source[i + 1] - source[i]) * (p - double(i));
        // A small tolerance allows for rounding, since the expected value is worked out in double
        // and the output is float.
        ASSERT_NEAR(out[k * 2], expected, 1e-6) << "frame " << k;
        // The single source channel must reach left and right as identical samples, so this check
        // is exact.
        ASSERT_EQ(out[k * 2], out[k * 2 + 1]) << "frame " << k;
    }
}

TEST(SNFilePlayerUnitTest, AnEndlessLoopStartsAtItsSampleTimeAndRepeatsWithoutCompleting)
{
    UXRef<SNFilePlayerUnit> unit = makeUnit();
    OpenFile file("ramp-16bit-stereo-44100.wav");
    unit->setKeepsRenderedOutput(true);
    unit->setRendering(true);
    ASSERT_EQ(setFiles(unit.get(), {file.id}), kSNNoErr);
    Completion done;
    // The first region plays frames 300 to 399 once. The loop over 200 to 399 is set to sample
    // time 100, just where the first one ends, so playback enters mid-loop and goes on without a
    // gap.
    ScheduledAudioFileRegion rest = region(file.id, 300, 100);
    ScheduledAudioFileRegion loop = region(file.id, 200, 200, kScheduledAudioFileRegionLoopEndless, 100);
    // Iterates over pointers so that the callback is set in the two regions themselves before each
    // is scheduled.
    for (ScheduledAudioFileRegion* r : {&rest, &loop}) {
        r->mCompletionProc = Completion::proc;
        r->mCompletionProcUserData = &done;
        ASSERT_EQ(schedule(unit.get(), *r), kSNNoErr);
    }
    ASSERT_EQ(start(unit.get()), kSNNoErr);
    render(unit.get(), 0.02); // 882 frames: the rest, then the loop four times and a bit
    const std::vector<float> out = unit->renderedOutput();
    const std::vector<float> source = file.frames(0, 400, 2);
    for (size_t t = 0; t < 882; ++t) {
        // Output frame 99 comes from source 399, frame 100 from 200, frame 299 from 399 and frame
        // 300 from 200 again. The last one, 881, comes from 200 + 781 % 200 = 381.
        const size_t frame = t < 100 ? 300 + t : 200 + (t - 100) % 200;
        ASSERT_EQ(out[t * 2], source[frame * 2]) << "output frame " << t;
    }
    EXPECT_EQ(done.statuses, std::vector<int32_t>{0}) << "only the copy that does not loop completes";
    // The finished region has left the schedule, while the endless one stays until something
    // clears it.
    EXPECT_EQ(unit->scheduledRegions().size(), 1u);
}

TEST(SNFilePlayerUnitTest, TheTestHookCompletesACopyWithAnErrorFromAnotherThread)
{
    UXRef<SNFilePlayerUnit> unit = makeUnit();
    OpenFile file("ramp-16bit-stereo-44100.wav");
    ASSERT_EQ(setFiles(unit.get(), {file.id}), kSNNoErr);
    Completion done;
    ScheduledAudioFileRegion r = region(file.id, 0, 10);
    r.mCompletionProc = Completion::proc;
    r.mCompletionProcUserData = &done;
    ASSERT_EQ(schedule(unit.get(), r), kSNNoErr);
    // Only index 0 exists, so index 1 is refused, and the single status checked below shows that
    // it called no callback.
    EXPECT_FALSE(unit->completeScheduledRegionFromAnotherThread(1, -1));
    // The region completes with the given status though nothing was started or rendered. The
    // statuses are read right after this call, so the callback must have run by the time it
    // returns.
    EXPECT_TRUE(unit->completeScheduledRegionFromAnotherThread(0, -50));
    ASSERT_EQ(done.statuses, std::vector<int32_t>{-50});
    EXPECT_NE(done.threads[0], std::this_thread::get_id());
}

TEST(SNFilePlayerUnitTest, StatePropertiesKeepDeepCopiesOfPropertyListsAndPresetZeroEmptiesThem)
{
    UXRef<SNFilePlayerUnit> unit = makeUnit();
    // Reads an object property, whose value is a pointer. The returned reference is adopted, so it
    // is released together with the UXRef and not by hand.
    auto read = [&](uint32_t id) {
        UXObject* object = nullptr;
        uint32_t size = sizeof object;
        EXPECT_EQ(SoundNodeGetProperty(unit.get(), id, kSNScope_Global, 0, &object, &size), kSNNoErr);
        return UXRef<UXObject>::adopt(object);
    };
    // The value written is the object pointer itself, so its address and the size of a pointer are
    // passed, not the object's contents.
    auto write = [&](uint32_t id, UXObject* object) {
        return SoundNodeSetProperty(unit.get(), id, kSNScope_Global, 0, &object, sizeof object);
    };
    // A new unit already returns empty collections rather than null, an array for the state and a
    // dictionary for the file references.
    UXRef<UXObject> fresh = read(SNFilePlayerUnit::kPersistentStateProperty);
    auto* freshArray = dynamic_cast<UXArray*>(fresh.get());
    ASSERT_TRUE(freshArray);
    EXPECT_EQ(freshArray->count(), 0u);
    UXRef<UXObject> freshReferences = read(SNFilePlayerUnit::kFileReferencesProperty);
    ASSERT_TRUE(dynamic_cast<UXDictionary*>(freshReferences.get()));

    // The state is nested on purpose, a dictionary inside an array. Changing both levels after the
    // write tells a deep copy from a shallow one, which would still share the inner dictionary.
    UXRef<UXMutableArray> state = UXMutableArray::array();
    UXRef<UXMutableDictionary> entry = UXMutableDictionary::dictionary();
    entry->setObjectForKey(UXStr("/a.wav").get(), "FileName");
    state->addObject(entry.get());
    ASSERT_EQ(write(SNFilePlayerUnit::kPersistentStateProperty, state.get()), kSNNoErr);
    entry->setObjectForKey(UXStr("/changed.wav").get(), "FileName"); // the unit kept its own copy
    state->addObject(UXStr("more").get());
    UXRef<UXObject> kept = read(SNFilePlayerUnit::kPersistentStateProperty);
    auto* keptArray = dynamic_cast<UXArray*>(kept.get());
    ASSERT_TRUE(keptArray);
    // Keeping the caller's array would give a count of 2, and a shallow copy would give
    // "/changed.wav" below.
    ASSERT_EQ(keptArray->count(), 1u);
    EXPECT_EQ(keptArray->objectAtIndexAs<UXDictionary>(0)->objectForKeyAs<UXString>("FileName")->UTF8String(), "/a.wav");

    // Not a property list, or of the other collection: refused.
    EXPECT_NE(write(SNFilePlayerUnit::kPersistentStateProperty, unit.get()), kSNNoErr);
    // The array is a valid property list, but this property takes a dictionary, so the outer type
    // is checked too.
    EXPECT_NE(write(SNFilePlayerUnit::kFileReferencesProperty, state.get()), kSNNoErr);

    // The saved state carries both; a restore into another unit gives them back.
    UXRef<UXMutableDictionary> references = UXMutableDictionary::dictionary();
    references->setObjectForKey(UXStr("/a.wav").get(), "File 1");
    ASSERT_EQ(write(SNFilePlayerUnit::kFileReferencesProperty, references.get()), kSNNoErr);
    UXRef<UXDictionary> saved = unit->savedState();
    // A second, untouched unit is used so that the values found in it can only have come from the
    // saved state.
    UXRef<SNFilePlayerUnit> other = makeUnit();
    std::string error;
    ASSERT_TRUE(other->restoreSavedState(saved.get(), &error)) << error;
    auto* restored = dynamic_cast<UXArray*>(other->propertyObject(SNFilePlayerUnit::kPersistentStateProperty, 0, 0).get());
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->count(), 1u);
    auto* restoredReferences = dynamic_cast<UXDictionary*>(other->propertyObject(SNFilePlayerUnit::kFileReferencesProperty, 0, 0).get());
    ASSERT_TRUE(restoredReferences);
    EXPECT_TRUE(restoredReferences->objectForKeyAs<UXString>("File 1"));

    // Factory preset 0 "Empty".
    SoundNodePreset preset{0, UXStr("Empty").get()};
    ASSERT_EQ(SoundNodeSetProperty(unit.get(), kSNProperty_PresentPreset, kSNScope_Global, 0, &preset, sizeof preset), kSNNoErr);
    // The preset leaves empty collections behind, as in a new unit, so readers of either property
    // still get an object of the expected type.
    UXRef<UXObject> emptied = read(SNFilePlayerUnit::kPersistentStateProperty);
    EXPECT_EQ(dynamic_cast<UXArray*>(emptied.get())->count(), 0u);
    UXRef<UXObject> emptiedReferences = read(SNFilePlayerUnit::kFileReferencesProperty);
    EXPECT_EQ(dynamic_cast<UXDictionary*>(emptiedReferences.get())->count(), 0u);
}
