#pragma once
// UXRIFFReader: the chunk tree of a RIFF file, read from its headers alone. It walks the chunks
// in file order, descending into every "LIST", and seeks past the data of the others, so a bank
// of hundreds of megabytes costs a read per chunk header (headers close together share one read
// through a small window). Chunk data is read only on request.
//
// Refused, with the status of UXAudioFileStatus.h: a file that is not RIFF, a chunk that runs
// past its parent or the file, an odd-sized chunk without room for its pad byte, lists nested
// deeper than kMaxDepth and more than kMaxChunks chunks.

#include "platform/audiofile/UXAudioFileStatus.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class UXRegularFile;

struct UXRIFFChunk {
    uint32_t mID = 0;        // four characters, first in the most significant byte ('LIST')
    uint32_t mListType = 0;  // a list's type ('INFO'), 0 for other chunks
    uint64_t mDataOffset = 0; // of the data (of a list: of the chunks after its type)
    uint32_t mDataSize = 0;  // of the data (of a list: without its type)
    int32_t mParent = -1;    // index of the enclosing list, -1 at the form's top level
    uint32_t mDepth = 1;     // 1 at the form's top level
};

class UXRIFFReader {
public:
    static constexpr uint32_t kMaxDepth = 8;
    static constexpr size_t kMaxChunks = 100000;

    explicit UXRIFFReader(const UXRegularFile& file) : mFile(file) {}

    // Reads the "RIFF" header and the whole chunk tree below it; *outFormType is the form's
    // type ('sfbk').
    UXAudioFileStatus read(uint32_t* outFormType);
    const std::vector<UXRIFFChunk>& chunks() const { return mChunks; }

    // The first chunk of that ID (and list type, when not 0) directly in the list at parent
    // (-1: the top level), or -1.
    int32_t findChild(int32_t parent, uint32_t id, uint32_t listType = 0) const;
    // Every such chunk, in file order.
    std::vector<int32_t> children(int32_t parent, uint32_t id, uint32_t listType = 0) const;
    // Reads size bytes of a chunk's data from offset on (both inside the chunk).
    bool readData(const UXRIFFChunk& chunk, uint64_t offset, void* buffer, size_t size);
    // Up to maxSize bytes of a chunk's data from its start.
    std::string readText(const UXRIFFChunk& chunk, size_t maxSize);

private:
    UXAudioFileStatus readList(uint64_t start, uint64_t end, int32_t parent, uint32_t depth);
    bool readAt(uint64_t offset, void* buffer, size_t size);

    const UXRegularFile& mFile;
    std::vector<UXRIFFChunk> mChunks;
    // The read window: bytes of the file from mWindowOffset on.
    std::vector<unsigned char> mWindow;
    uint64_t mWindowOffset = 0;
};
