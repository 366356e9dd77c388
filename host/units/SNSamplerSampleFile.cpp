/*
 * Collects from an audio file what a sampler sample needs, closes the file and builds the sample
 * from the answers. The sample is filled in a local and moved to the caller as the last step, so a
 * failure leaves the caller's object untouched and gives a reason instead.
 */
#include "host/units/SNSamplerSampleFile.h"

#include "platform/audiofile/UXAudioFile.h"
#include "platform/base/UXDictionary.h"

#include <filesystem>

SNStatus SNSamplerSampleFile::read(const UXURL* url, SNSamplerSample* outSample, std::string* reason)
{
    if (!url || !url->isFileURL()) {
        *reason = "not a file URL";
        return kSNErr_InvalidValue;
    }
    UXAudioFileID file = kUXAudioFileNone;
    UXAudioFileStatus status = UXAudioFileOpenURL(url, kUXAudioFileReadPermission, 0, &file);
    if (status != kUXAudioFileNoErr) {
        *reason = UXAudioFileStatusText(status);
        return status;
    }
    SNSamplerSample sample;
    uint32_t size = sizeof sample.format;
    status = UXAudioFileGetProperty(file, kUXAudioFilePropertyDataFormat, &size, &sample.format);
    int64_t packets = 0;
    if (status == kUXAudioFileNoErr) {
        size = sizeof packets;
        status = UXAudioFileGetProperty(file, kUXAudioFilePropertyAudioDataPacketCount, &size, &packets);
    }
    UXDictionary* info = nullptr;
    if (status == kUXAudioFileNoErr) {
        size = sizeof info;
        // The dictionary is optional: a file that has none still makes a sample, so a failure here
        // clears the pointer and leaves status alone.
        if (UXAudioFileGetProperty(file, kUXAudioFilePropertyInfoDictionary, &size, &info) != kUXAudioFileNoErr)
            info = nullptr;
    }
    // Closed before status is checked, so the failure path below releases the file too.
    UXAudioFileClose(file);
    UXRef<UXDictionary> tags = UXRef<UXDictionary>::adopt(info);
    if (status != kUXAudioFileNoErr) {
        *reason = UXAudioFileStatusText(status);
        return status;
    }
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::canonical(url->path(), error);
    sample.resolvedPath = error ? url->path() : resolved.string();
    sample.url = UXURL::fileURLWithPathIsDirectory(sample.resolvedPath, false);
    sample.name = UXStr(std::filesystem::path(sample.resolvedPath).stem().string());
    if (tags)
        if (auto* copyright = tags->objectForKeyAs<UXString>(kUXAudioFileInfo_Copyright))
            sample.copyright = copyright->copy();
    // A negative packet count is taken as 0 and zero frames per packet as 1; 100 packets of 1024
    // frames give 102400.
    sample.frameCount = uint64_t(std::max<int64_t>(packets, 0)) * std::max<uint32_t>(sample.format.mFramesPerPacket, 1);
    *outSample = std::move(sample);
    return kSNNoErr;
}
