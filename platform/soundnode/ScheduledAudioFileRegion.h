#pragma once
// The scheduled-file-region record (112 bytes) and the 64-bit time stamp (64 bytes) it begins
// with. The byte layout is a contract: the record is the value of the file-player unit's
// scheduled-region property and its bytes are kept in the editor's stored state, so every offset
// and both sizes are checked below. Little-endian, natural alignment, 64-bit pointers.

#include <cstddef>
#include <cstdint>

// SMPTE time inside the time stamp (24 bytes).
struct SNSMPTETime {
    int16_t mSubframes;
    int16_t mSubframeDivisor;
    uint32_t mCounter;
    uint32_t mType;
    uint32_t mFlags;
    int16_t mHours;
    int16_t mMinutes;
    int16_t mSeconds;
    int16_t mFrames;
};

// Flags of the time stamp: which of its fields hold a value.
enum : uint32_t {
    kSNTimeStampSampleTimeValid = 1u << 0,
    kSNTimeStampHostTimeValid = 1u << 1,
    kSNTimeStampRateScalarValid = 1u << 2,
    kSNTimeStampWordClockTimeValid = 1u << 3,
    kSNTimeStampSMPTETimeValid = 1u << 4,
};

struct SNTimeStamp {
    double mSampleTime;
    uint64_t mHostTime;
    double mRateScalar;
    uint64_t mWordClockTime;
    SNSMPTETime mSMPTETime;
    uint32_t mFlags;
    uint32_t mReserved;
};

struct ScheduledAudioFileRegion;

// Called when the unit has played (or dropped) a scheduled region: the user data, the region
// record and a status (0 when it played).
using ScheduledAudioFileRegionCompletionProc = void (*)(void* userData, ScheduledAudioFileRegion* region,
                                                        int32_t status);

// Loop count meaning "loop until stopped".
constexpr uint32_t kScheduledAudioFileRegionLoopEndless = 0xFFFFFFFFu;

struct ScheduledAudioFileRegion {
    SNTimeStamp mTimeStamp;
    ScheduledAudioFileRegionCompletionProc mCompletionProc;
    void* mCompletionProcUserData;
    // The audio-file service's opaque 64-bit file identifier (0 = no file), in a pointer-sized field.
    uint64_t mAudioFile;
    uint32_t mLoopCount;
    int64_t mStartFrame;
    uint32_t mFramesToPlay;
};

static_assert(sizeof(void*) == 8, "the record's layout assumes 64-bit pointers");
static_assert(sizeof(SNSMPTETime) == 24);
static_assert(offsetof(SNSMPTETime, mSubframes) == 0);
static_assert(offsetof(SNSMPTETime, mSubframeDivisor) == 2);
static_assert(offsetof(SNSMPTETime, mCounter) == 4);
static_assert(offsetof(SNSMPTETime, mType) == 8);
static_assert(offsetof(SNSMPTETime, mFlags) == 12);
static_assert(offsetof(SNSMPTETime, mHours) == 16);
static_assert(offsetof(SNSMPTETime, mMinutes) == 18);
static_assert(offsetof(SNSMPTETime, mSeconds) == 20);
static_assert(offsetof(SNSMPTETime, mFrames) == 22);

static_assert(sizeof(SNTimeStamp) == 64);
static_assert(offsetof(SNTimeStamp, mSampleTime) == 0);
static_assert(offsetof(SNTimeStamp, mHostTime) == 8);
static_assert(offsetof(SNTimeStamp, mRateScalar) == 16);
static_assert(offsetof(SNTimeStamp, mWordClockTime) == 24);
static_assert(offsetof(SNTimeStamp, mSMPTETime) == 32);
static_assert(offsetof(SNTimeStamp, mFlags) == 56);
static_assert(offsetof(SNTimeStamp, mReserved) == 60);

static_assert(sizeof(ScheduledAudioFileRegion) == 112);
static_assert(offsetof(ScheduledAudioFileRegion, mTimeStamp) == 0);
static_assert(offsetof(ScheduledAudioFileRegion, mCompletionProc) == 64);
static_assert(offsetof(ScheduledAudioFileRegion, mCompletionProcUserData) == 72);
static_assert(offsetof(ScheduledAudioFileRegion, mAudioFile) == 80);
static_assert(offsetof(ScheduledAudioFileRegion, mLoopCount) == 88);
static_assert(offsetof(ScheduledAudioFileRegion, mStartFrame) == 96);
static_assert(offsetof(ScheduledAudioFileRegion, mFramesToPlay) == 104);
