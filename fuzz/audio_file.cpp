// The audio-file service on arbitrary bytes as a file: it opens the file or refuses it with a
// status, answers every property of a file it opened, reads its frames anywhere and closes it,
// never crashing, leaking or reading past its buffers.
#include "fuzz/FuzzInputFile.h"
#include "platform/audiofile/UXAudioFile.h"
#include "platform/base/UXArray.h"
#include "platform/base/UXDictionary.h"
#include "platform/base/UXURL.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// At most this many samples a read, so a file of many channels stays within memory.
constexpr uint32_t kSamplesPerRead = 1 << 15;

void readProperties(UXAudioFileID file, SoundNodeStreamFormat& format, int64_t& packets)
{
    for (uint32_t property : {kUXAudioFilePropertyDataFormat, kUXAudioFilePropertyFormatList,
                              kUXAudioFilePropertyAudioDataPacketCount, kUXAudioFilePropertyInfoDictionary}) {
        uint32_t size = 0;
        if (UXAudioFileGetPropertyInfo(file, property, &size, nullptr) != kUXAudioFileNoErr)
            std::abort();
        std::vector<unsigned char> buffer(size);
        if (UXAudioFileGetProperty(file, property, &size, buffer.data()) != kUXAudioFileNoErr)
            std::abort();
        if (property == kUXAudioFilePropertyDataFormat)
            std::copy_n(buffer.data(), sizeof format, reinterpret_cast<unsigned char*>(&format));
        if (property == kUXAudioFilePropertyAudioDataPacketCount)
            std::copy_n(buffer.data(), sizeof packets, reinterpret_cast<unsigned char*>(&packets));
        if (property == kUXAudioFilePropertyInfoDictionary) {
            UXDictionary* info = nullptr;
            std::copy_n(buffer.data(), sizeof info, reinterpret_cast<unsigned char*>(&info));
            UXRef<UXDictionary> owned = UXRef<UXDictionary>::adopt(info); // released here
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& path = FuzzInputFile::write(data, size);
    if (path.empty())
        return 0;
    UXAudioFileID file = kUXAudioFileNone;
    UXRef<UXURL> url = UXURL::fileURLWithPathIsDirectory(path, false);
    if (UXAudioFileOpenURL(url, kUXAudioFileReadPermission, 0, &file) != kUXAudioFileNoErr)
        return 0;
    SoundNodeStreamFormat format;
    int64_t packets = 0;
    readProperties(file, format, packets);
    uint32_t channels = std::max<uint32_t>(format.mChannelsPerFrame, 1);
    uint32_t framesPerRead = std::max<uint32_t>(kSamplesPerRead / channels, 1);
    std::vector<float> samples(size_t(framesPerRead) * channels);
    // The start, the middle, across the end and past it; each read fills at most its buffer.
    if (packets < 0 || packets > INT64_MAX / 2)
        std::abort(); // a length no file can have
    for (int64_t start : {int64_t(0), packets / 2, std::max<int64_t>(packets - 3, 0), packets, packets + 7}) {
        uint32_t frames = framesPerRead;
        UXAudioFileReadFrames(file, start, &frames, samples.data());
        if (frames > framesPerRead)
            std::abort();
    }
    if (UXAudioFileClose(file) != kUXAudioFileNoErr || UXAudioFileClose(file) != kUXAudioFileErr_BadHandle)
        std::abort();
    return 0;
}
