// Feeds arbitrary text to the short-version-text parser of the host checks. Whatever it answers
// must be 0 or a well-formed packed version: decimal digits, a known stage, a build up to 255.
#include "src/utility/HostNeedsCompactLayout.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const uint32_t version = hostVersionFromShortVersionText(text);
    if (version == 0)
        return 0;
    if (size == 0 || size > 10)
        std::abort();
    for (int shift = 16; shift < 32; shift += 4) {
        if (((version >> shift) & 0xF) > 9)
            std::abort();
    }
    const uint32_t stage = (version >> 8) & 0xFF;
    if (stage != 0x20 && stage != 0x40 && stage != 0x60 && stage != 0x80)
        std::abort();
    return 0;
}
