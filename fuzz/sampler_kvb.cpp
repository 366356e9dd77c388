// The sampler's KVB instrument reader on arbitrary bytes as a file, seeded with the KVB fixtures:
// it answers an instrument or a refusal with its reason, never crashing, hanging or leaking.
#include "fuzz/FuzzInputFile.h"
#include "host/units/SNSamplerKVBReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& path = FuzzInputFile::write(data, size);
    if (path.empty())
        return 0;
    SNSamplerModel model;
    std::string reason;
    const SNStatus status = SNSamplerKVBReader::readFile(path, &model, &reason);
    if (status == kSNNoErr) {
        // What a load hands the unit keeps the model's own limits.
        if (model.layers.size() > kSNSamplerMaxLayers || model.transpose < -48 || model.transpose > 48)
            std::abort();
        for (const SNSamplerLayer& layer : model.layers)
            if (layer.zones.size() > kSNSamplerMaxObjectsPerType || layer.keyRange.high > 127 ||
                layer.keyRange.low > layer.keyRange.high)
                std::abort();
    } else if (reason.empty()) {
        std::abort(); // every refusal says why
    }
    return 0;
}
