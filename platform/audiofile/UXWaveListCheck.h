#pragma once
// UXWaveListCheck: a look at a RIFF file's lists before libsndfile parses it. libsndfile walks
// the chunks of a "LIST" by their sizes and, for a sub-chunk whose size runs past its list (a
// size near 2^32 read as negative), can loop without end; such a file is refused here instead.
// Only the lists are held to their bounds: a data chunk that runs past the end of a truncated
// recording is left for libsndfile, which reads what is there.

#include <cstdint>

class UXRegularFile;

class UXWaveListCheck {
public:
    static constexpr uint32_t kMaxDepth = 8;
    static constexpr uint32_t kMaxChunks = 100000;

    // True for a file that is not RIFF at all, and for a RIFF file whose lists all hold their
    // sub-chunks; false when a list reaches past the file or a sub-chunk past its list.
    static bool listsAreSound(const UXRegularFile& file);
};
