#pragma once
// SNFilePlayerUnit: the simulated file player, "fileplayer" (output 44100 Hz) and
// "fileplayer-48k" (output 48000 Hz), two output channels of 32-bit floats. It plays regions of
// audio files read through the audio-file service, on the unit's render clock. Properties (global
// scope, element 0, unless stated):
//   8 (output scope): the stream format.
//   3310 (set): the audio-file handles it may play, 8 bytes each. Every handle must be open in
//        the audio-file service, else kSNErr_InvalidValue and nothing changes. A write replaces
//        the file list, clears the schedule and the play clock and calls the reset listeners.
//   3311 (set, 112 bytes): schedules a copy of the region record; its handle must be one of the
//        file list and its start frame inside the file, else kSNErr_InvalidValue.
//   3312 (set, 4 bytes): prime (accepted, nothing to do).
//   3301 (set, 64 bytes): the start time. Whatever its sample time (-1.0: "at the next render"),
//        the play clock starts at 0 with the next render.
//   3302 (get, 64 bytes): the play time: the output frames rendered since the start, flags 1;
//        sample time -1.0 before a start time is set.
//   3318, 3319 (get and set, 8-byte references): a dictionary and an array of property-list
//        values, kept as deep copies and saved with the unit's state; empty in a fresh unit.
//   36: factory preset 0 "Empty" empties 3318 and 3319.
//   65542: announced (reset listeners) once per successful reset or 3310 write, on the calling
//        thread, inside the call.
// Each scheduled copy plays from its sample time on the play clock: its file frames from the
// start frame on, for frames to play (a loop count of 0xFFFFFFFF repeats them without end), at
// the output rate by linear interpolation between file frames; a mono file plays on both
// channels. A copy that does not loop calls its completion with status 0 on the rendering thread
// once it has played out. A reset or a 3310 write takes the schedule's lock, so no completion runs
// after either has returned.

#include "host/units/SNRenderedOutput.h"
#include "host/units/SNSimulatedUnit.h"
#include "platform/audiofile/UXAudioFile.h"
#include "platform/soundnode/ScheduledAudioFileRegion.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

class SNSimulatedUnitCatalog;

class SNFilePlayerUnit : public SNSimulatedUnit, public SNRenderedOutput {
    UX_CLASS(SNFilePlayerUnit, SNSimulatedUnit)
public:
    static constexpr const char* kUnitName = "fileplayer";
    static constexpr const char* kUnitName48k = "fileplayer-48k";
    static constexpr uint32_t kScheduledFileIDsProperty = 3310;
    static constexpr uint32_t kScheduledFileRegionProperty = 3311;
    static constexpr uint32_t kScheduledFilePrimeProperty = 3312;
    static constexpr uint32_t kScheduleStartTimeStampProperty = 3301;
    static constexpr uint32_t kCurrentPlayTimeProperty = 3302;
    static constexpr uint32_t kFileReferencesProperty = 3318;
    static constexpr uint32_t kPersistentStateProperty = 3319;
    static constexpr uint32_t kResetNoticeProperty = 65542;
    static constexpr uint32_t kOutputChannels = 2;

    using SNSimulatedUnit::init;
    bool init() override;
    // A unit of that name rendering at that output rate.
    bool init(const char* name, double outputRate);

    SNStatus setProperty(uint32_t propertyID, uint32_t scope, uint32_t element, void* data,
                         uint32_t dataSize) override;
    SNStatus getProperty(uint32_t propertyID, uint32_t scope, uint32_t element, void* outData,
                         uint32_t* ioDataSize) override;
    SNStatus reset(uint32_t scope, uint32_t element) override;
    void render(double seconds) override;

    // ---- For the host and tests
    // ---- SNRenderedOutput: two interleaved channels at the output rate.
    void setKeepsRenderedOutput(bool keep) override;
    std::vector<float> renderedOutput() const override;
    uint32_t renderedChannels() const override { return kOutputChannels; }
    double renderedRate() const override { return mOutputRate; }
    // The copies scheduled now, in order.
    std::vector<ScheduledAudioFileRegion> scheduledRegions() const;
    // The play clock in output frames; -1 before a start time is set.
    double playTime() const;
    // Test hook: calls the completion of scheduled copy `index` with `status` from another
    // thread (joined before it answers); false when there is no such copy or completion.
    bool completeScheduledRegionFromAnotherThread(size_t index, int32_t status);

protected:
    void propertyDidChange(uint32_t id, uint32_t scope, uint32_t element) override;

private:
    struct File {
        SoundNodeStreamFormat format{};
        int64_t length = 0;
    };
    struct Copy {
        ScheduledAudioFileRegion region{};
        double fileRate = 0;
        uint32_t channels = 0;
        int64_t fileLength = 0;
        bool done = false;
    };
    // The file frames [start, start + count) of a copy's file, cached per render.
    struct Cache {
        UXAudioFileID file = kUXAudioFileNone;
        int64_t start = 0;
        uint32_t frames = 0;
        uint32_t channels = 0;
        std::vector<float> samples;
    };

    void clearScheduleLocked();
    // One sample of a file frame (0 outside the file), reading through the cache.
    float sample(Cache& cache, const Copy& copy, int64_t frame, uint32_t channel);
    void announceReset();

    double mOutputRate = defaultSampleRate;
    mutable std::recursive_mutex mScheduleMutex;
    std::map<UXAudioFileID, File> mFiles;
    std::vector<Copy> mCopies;
    bool mStartSet = false;  // a start time was set
    bool mClockRuns = false; // the first render after it came
    int64_t mPlayFrames = 0;
    double mFrameRemainder = 0;
    bool mKeepOutput = false;
    std::vector<float> mOutput;
};

// Adds "fileplayer" and "fileplayer-48k" to a catalog; idempotent.
void SNFilePlayerUnitRegister(SNSimulatedUnitCatalog& catalog);
