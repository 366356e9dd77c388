// Feeds arbitrary text to the stream-format parser, then prints whatever it made in every text
// form into small buffers: nothing may crash or write outside a buffer.
#include "src/utility/KMStreamBasicDescription.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    KMStreamBasicDescription record;
    const bool parsed = KMStreamBasicDescription::streamFormatFromText(text, record);

    char buffer[40];
    for (size_t length : {size_t(1), size_t(7), sizeof buffer}) {
        record.streamFormatToText(buffer, length, false);
        if (std::strlen(buffer) >= length)
            std::abort();
        record.streamFormatToText(buffer, length, true);
        record.streamFormatShortName(buffer, length, true, true);
        record.streamFormatShortName(buffer, length, false, false);
    }
    KMCommonPCMFormat common = kKMCommonPCMFormatOther;
    record.identifyCommonPCMFormat(common);
    if (parsed && record.mReserved != 0)
        std::abort();
    (void)record.isValidFormat();
    (void)record.isEqualFormat(KMStreamBasicDescription(), 0);
    return 0;
}
