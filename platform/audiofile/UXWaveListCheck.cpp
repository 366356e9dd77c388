/*
 * Walks the chunks of a RIFF file by their sizes and answers whether its lists can be parsed.
 * listsAreSound reads the file header and starts a Walk, which calls itself for each list it
 * meets. One chunk count is shared by all levels, so the limit holds for the whole file.
 */
#include "platform/audiofile/UXWaveListCheck.h"

#include "platform/audiofile/UXByteOrder.h"
#include "platform/audiofile/UXRegularFile.h"
#include "platform/soundnode/SoundNodeTypes.h"

#include <algorithm>

namespace {

constexpr uint32_t kRIFF = SNFourCharCode("RIFF");
constexpr uint32_t kLIST = SNFourCharCode("LIST");

struct Walk {
    const UXRegularFile& file;
    uint32_t chunks = 0;

    // The chunks from start to end; inside a list (strict) every chunk must end by `end`.
    bool chunksAreSound(uint64_t start, uint64_t end, bool strict, uint32_t depth)
    {
        uint64_t position = start;
        while (position + 8 <= end) {
            if (++chunks > UXWaveListCheck::kMaxChunks)
                return false;
            unsigned char header[12];
            if (!file.readAt(position, header, 8))
                return false;
            // Summed in 64 bits, so a size near 2^32 gives a large end instead of wrapping.
            const uint64_t dataEnd = position + 8 + UXLittleEndianWord(header + 4);
            if (UXBigEndianWord(header) == kLIST) {
                // The top level is depth 1, so lists may nest seven deep and an eighth is refused.
                if (dataEnd > end || depth >= UXWaveListCheck::kMaxDepth)
                    return false;
                if (!chunksAreSound(position + 12, dataEnd, true, depth + 1))
                    return false;
            } else if (dataEnd > end) {
                return !strict; // a recording cut short: libsndfile reads what is there
            }
            // Chunks start on even offsets: data ending at 25 puts the next header at 26.
            position = dataEnd + (dataEnd & 1);
        }
        return !strict || position >= end || end - position < 8;
    }
};

} // namespace

bool UXWaveListCheck::listsAreSound(const UXRegularFile& file)
{
    unsigned char header[12];
    if (file.size() < 12 || !file.readAt(0, header, sizeof header) || UXBigEndianWord(header) != kRIFF)
        return true;
    const uint64_t end = std::min<uint64_t>(file.size(), uint64_t(UXLittleEndianWord(header + 4)) + 8);
    Walk walk{file};
    return walk.chunksAreSound(12, end, false, 1);
}
