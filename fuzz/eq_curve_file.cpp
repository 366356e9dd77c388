// Reads arbitrary text as an EQ curve file, as an import of a user's file does. Every record must
// be finite, there must be no more than the cap, and writing the records and reading them back
// must give as many records again.
#include "src/TesselCustomViews/EQ/NBandEQ/EQCurveFile.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto records = EQCurveFile::parse(text);
    if (records.size() > EQCurveFile::kMaxRecords)
        std::abort();
    for (const SoundNodeFrequencyResponseBin& record : records)
        if (!std::isfinite(record.mFrequency) || !std::isfinite(record.mMagnitude))
            std::abort();
    const auto again = EQCurveFile::parse(EQCurveFile::format(records.data(), uint32_t(records.size())));
    if (again.size() != records.size())
        std::abort();
    return 0;
}
