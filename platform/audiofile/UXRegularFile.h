#pragma once
// UXRegularFile: a regular file opened for reading, for the readers of outside files. The path is
// opened non-blocking (O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC) and checked with fstat
// before anything reads it, so a folder, FIFO, device or socket is refused at once and nothing
// ever waits on one. Reads are positioned (pread): the file has no position of its own.

#include "platform/audiofile/UXAudioFileStatus.h"

#include <cstddef>
#include <cstdint>
#include <string>

class UXURL;

class UXRegularFile {
public:
    UXRegularFile() = default;
    ~UXRegularFile();
    UXRegularFile(UXRegularFile&& other) noexcept;
    UXRegularFile& operator=(UXRegularFile&& other) noexcept;
    UXRegularFile(const UXRegularFile&) = delete;
    UXRegularFile& operator=(const UXRegularFile&) = delete;

    // Opens the file of a path or of a file URL: kUXAudioFileErr_NotFound, _Permission (no read
    // permission), _NotRegularFile, _InvalidArgument (null, empty, not a file URL) or
    // _ReadFailed (any other failure of the system) when it cannot; the file is then closed.
    UXAudioFileStatus open(const std::string& path);
    UXAudioFileStatus openURL(const UXURL* url);

    bool isOpen() const { return mDescriptor >= 0; }
    int descriptor() const { return mDescriptor; }
    // The size fstat gave when the file was opened.
    uint64_t size() const { return mSize; }
    // Hands the descriptor to a new owner, which closes it; this object then holds none.
    int releaseDescriptor();
    // Reads exactly size bytes at the offset: false when the file ends first or reading fails.
    bool readAt(uint64_t offset, void* buffer, size_t size) const;

private:
    void close();

    int mDescriptor = -1;
    uint64_t mSize = 0;
};
