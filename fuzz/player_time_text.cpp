// Feeds arbitrary bytes to the file player's time-text parser at a few rates. The answer must
// never pass the documented limit, must be 0 at a rate of 0, and formatting it must not fail.
#include "src/player/SNStringUtilities.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (double rate : {44100.0, 1.0, 1e12, 0.0, -48000.0}) {
        uint64_t frames = SNStringUtilities::frameCountForTimeText(text, rate);
        if (frames > SNStringUtilities::kMaximumFrameCount || (rate <= 0.0 && frames != 0))
            std::abort();
        if (SNStringUtilities::formattedTimeText(frames, rate, true).empty())
            std::abort();
    }
    return 0;
}
