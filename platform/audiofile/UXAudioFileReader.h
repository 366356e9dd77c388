#pragma once
// UXAudioFileReader: one audio file open for reading through libsndfile, behind a handle of the
// audio-file service. libsndfile reads from the descriptor of a UXRegularFile, which this object
// keeps and closes. What the properties answer (format, length, tags) is taken once at opening;
// reads of frames are serialised, since each seeks the one decoder.

#include "platform/audiofile/UXAudioFileStatus.h"
#include "platform/audiofile/UXRegularFile.h"
#include "platform/soundnode/SoundNodeRecords.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

struct sf_private_tag;
class UXURL;

class UXAudioFileReader {
public:
    ~UXAudioFileReader();
    UXAudioFileReader(const UXAudioFileReader&) = delete;
    UXAudioFileReader& operator=(const UXAudioFileReader&) = delete;

    // Opens the file of a file URL; *outStatus tells why when it answers null.
    static std::unique_ptr<UXAudioFileReader> open(const UXURL* url, UXAudioFileStatus* outStatus);

    const SoundNodeStreamFormat& dataFormat() const { return mFormat; }
    uint32_t channelLayoutTag() const;
    int64_t frameCount() const { return mFrames; }
    uint32_t channelCount() const { return mFormat.mChannelsPerFrame; }
    // libsndfile's major format of the file (SF_FORMAT_WAV, …).
    int majorFormat() const { return mMajorFormat; }
    // The file's tags as (key, UTF-8 text), in the order of the info keys of UXAudioFile.h.
    const std::vector<std::pair<const char*, std::string>>& tags() const { return mTags; }

    UXAudioFileStatus readFrames(int64_t startFrame, uint32_t* ioFrameCount, float* outFrames);

private:
    UXAudioFileReader() = default;
    void takeFormat(int format, int channels, int sampleRate);
    void takeTags();
    int64_t countFrames(int channels);

    UXRegularFile mFile;
    sf_private_tag* mSound = nullptr;
    SoundNodeStreamFormat mFormat;
    int mMajorFormat = 0;
    int64_t mFrames = 0;
    std::vector<std::pair<const char*, std::string>> mTags;
    std::mutex mReadMutex;
};
