#pragma once
// UXAudioFileRegistry: the open files of the audio-file service, by handle. Handles count up from
// a fixed tag in the upper bits (so a small number or a pointer given by mistake names no file)
// and are never given out twice in a process. A file found is shared, so a read that is under
// way when another thread closes the handle finishes on a file that is still open.

#include "platform/audiofile/UXAudioFile.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <unordered_map>

class UXAudioFileReader;

class UXAudioFileRegistry {
public:
    static UXAudioFileRegistry& shared();

    UXAudioFileID add(std::unique_ptr<UXAudioFileReader> reader);
    // The file of a handle, or null for a closed or unknown one.
    std::shared_ptr<UXAudioFileReader> find(UXAudioFileID file) const;
    // Forgets the handle; false when it named no open file.
    bool remove(UXAudioFileID file);
    size_t openCount() const;

private:
    mutable std::mutex mMutex;
    std::unordered_map<UXAudioFileID, std::shared_ptr<UXAudioFileReader>> mFiles;
    uint64_t mNextSerial = 1;
};
