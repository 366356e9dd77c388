/*
 * Flattens the chunk tree into one vector in which every list stands directly before its
 * descendants. read checks the outer header and hands the rest to the recursive readList; the
 * searches then rely on that order and on the parent index and depth stored with each chunk. All
 * file access goes through readAt and its window, which reading changes, so one reader must not be
 * used by several threads at once.
 */
#include "platform/audiofile/UXRIFFReader.h"

#include "platform/audiofile/UXByteOrder.h"
#include "platform/audiofile/UXRegularFile.h"
#include "platform/soundnode/SoundNodeTypes.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kWindowSize = 16 * 1024;
constexpr uint32_t kRIFF = SNFourCharCode("RIFF");
constexpr uint32_t kLIST = SNFourCharCode("LIST");

} // namespace

bool UXRIFFReader::readAt(uint64_t offset, void* buffer, size_t size)
{
    // Compared by subtraction, so a huge offset or size cannot wrap around; the sums further down
    // are then bounded by the file size.
    if (offset > mFile.size() || size > mFile.size() - offset)
        return false;
    // Large reads bypass the window, which keeps the headers cached there. What remains is at most
    // half a window, so a refill starting at offset always covers it.
    if (size > kWindowSize / 2)
        return mFile.readAt(offset, buffer, size);
    if (offset < mWindowOffset || offset + size > mWindowOffset + mWindow.size()) {
        size_t length = static_cast<size_t>(std::min<uint64_t>(kWindowSize, mFile.size() - offset));
        mWindow.resize(length);
        mWindowOffset = offset;
        if (!mFile.readAt(offset, mWindow.data(), length)) {
            // An empty window holds no bytes, so the next read refills it instead of using a
            // partly filled buffer.
            mWindow.clear();
            return false;
        }
    }
    std::memcpy(buffer, mWindow.data() + (offset - mWindowOffset), size);
    return true;
}

UXAudioFileStatus UXRIFFReader::read(uint32_t* outFormType)
{
    // After a failure, chunks() still holds those recorded before it, so the status must be
    // checked first.
    mChunks.clear();
    unsigned char header[12];
    if (!readAt(0, header, sizeof header) || UXBigEndianWord(header) != kRIFF)
        return kUXSoundBankErr_NotABank;
    uint32_t size = UXLittleEndianWord(header + 4);
    // The size field leaves out the 8 bytes of ID and size but includes the form type, hence at
    // least 4. A size of 100 needs a file of 108 bytes; bytes beyond that are ignored.
    if (size < 4 || uint64_t(size) + 8 > mFile.size())
        return kUXSoundBankErr_ChunkOutOfBounds;
    if ((size & 1) && uint64_t(size) + 9 > mFile.size())
        return kUXSoundBankErr_MissingPadByte;
    *outFormType = UXBigEndianWord(header + 8);
    return readList(12, uint64_t(size) + 8, -1, 1);
}

// Records the chunks between start and end, calling itself for each list. Every chunk is checked
// against the end of its own list, not just that of the file, so a child cannot reach into its
// parent's sibling.
UXAudioFileStatus UXRIFFReader::readList(uint64_t start, uint64_t end, int32_t parent, uint32_t depth)
{
    uint64_t position = start;
    while (position < end) {
        if (mChunks.size() >= kMaxChunks)
            return kUXSoundBankErr_TooManyChunks;
        unsigned char header[12];
        if (end - position < 8 || !readAt(position, header, 8))
            return kUXSoundBankErr_ChunkOutOfBounds;
        UXRIFFChunk chunk;
        chunk.mID = UXBigEndianWord(header);
        chunk.mDataOffset = position + 8;
        chunk.mDataSize = UXLittleEndianWord(header + 4);
        chunk.mParent = parent;
        chunk.mDepth = depth;
        uint64_t dataEnd = chunk.mDataOffset + chunk.mDataSize;
        if (dataEnd > end)
            return kUXSoundBankErr_ChunkOutOfBounds;
        // The pad byte is not part of the stored size: 5 bytes of data at offset 20 end at 25, and
        // the next header is at 26.
        uint64_t next = dataEnd + (chunk.mDataSize & 1);
        if (next > end)
            return kUXSoundBankErr_MissingPadByte;
        if (chunk.mID == kLIST) {
            if (chunk.mDataSize < 4 || !readAt(chunk.mDataOffset, header + 8, 4))
                return kUXSoundBankErr_ChunkOutOfBounds;
            // A list at depth 8 is refused even when empty, as its chunks would be at depth 9.
            // This also bounds the recursion.
            if (depth + 1 > kMaxDepth)
                return kUXSoundBankErr_TooDeep;
            chunk.mListType = UXBigEndianWord(header + 8);
            chunk.mDataOffset += 4;
            chunk.mDataSize -= 4;
            // Pushed before its children, so that its index exists for them to name as parent. An
            // index is passed on rather than a reference, since the vector may reallocate as it
            // grows.
            mChunks.push_back(chunk);
            auto index = static_cast<int32_t>(mChunks.size() - 1);
            if (UXAudioFileStatus status = readList(chunk.mDataOffset, dataEnd, index, depth + 1);
                status != kUXAudioFileNoErr)
                return status;
        } else {
            mChunks.push_back(chunk);
        }
        position = next;
    }
    return kUXAudioFileNoErr;
}

// Starts right after the parent, or at 0 for the top level. Deeper descendants are met on the way
// and passed over, because their mParent differs.
int32_t UXRIFFReader::findChild(int32_t parent, uint32_t id, uint32_t listType) const
{
    for (size_t index = parent < 0 ? 0 : size_t(parent) + 1; index < mChunks.size(); ++index) {
        const UXRIFFChunk& chunk = mChunks[index];
        if (chunk.mParent == parent && chunk.mID == id && (listType == 0 || chunk.mListType == listType))
            return static_cast<int32_t>(index);
        // A list's chunks follow it; past the first chunk at the parent's level or above, none
        // of its children remain.
        if (parent >= 0 && chunk.mDepth <= mChunks[size_t(parent)].mDepth)
            break;
    }
    return -1;
}

std::vector<int32_t> UXRIFFReader::children(int32_t parent, uint32_t id, uint32_t listType) const
{
    std::vector<int32_t> found;
    for (size_t index = parent < 0 ? 0 : size_t(parent) + 1; index < mChunks.size(); ++index) {
        const UXRIFFChunk& chunk = mChunks[index];
        if (parent >= 0 && chunk.mDepth <= mChunks[size_t(parent)].mDepth)
            break;
        if (chunk.mParent == parent && chunk.mID == id && (listType == 0 || chunk.mListType == listType))
            found.push_back(static_cast<int32_t>(index));
    }
    return found;
}

bool UXRIFFReader::readData(const UXRIFFChunk& chunk, uint64_t offset, void* buffer, size_t size)
{
    if (offset > chunk.mDataSize || size > chunk.mDataSize - offset)
        return false;
    return readAt(chunk.mDataOffset + offset, buffer, size);
}

std::string UXRIFFReader::readText(const UXRIFFChunk& chunk, size_t maxSize)
{
    // A chunk shorter than maxSize gives a shorter text. NUL bytes are kept; cutting at them is
    // left to the caller.
    std::string text(std::min<size_t>(chunk.mDataSize, maxSize), '\0');
    if (!readData(chunk, 0, text.data(), text.size()))
        return std::string();
    return text;
}
