// The sampler editor's instrument model over the sampler unit: the layer list with its zone
// wrappers for 32 layers of 16 zones, the connection list of a layer with a wrapper per connection
// for 64 connections, and the sample-copy rule for a 10 MB sample already in the sound folder
// (so each run is the content comparison).

#include "host/units/SNSamplerUnit.h"
#include "host/units/SNSimulatedUnitCatalog.h"
#include "platform/base/UXArray.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXNumber.h"
#include "platform/base/UXURL.h"
#include "platform/soundnode/SoundNode.h"
#include "src/SNSynthUI/SNArbitrator.h"
#include "src/SNSynthUI/SNSynthConnectionWrapper.h"
#include "src/SNSynthUI/SNSynthLayerWrapper.h"
#include "src/SNSynthUI/SNSynthZoneWrapper.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Builds an instrument or a sample file first, then times only the editor model's reads of it. The
// two arbitrator benchmarks fill a fresh unit through property calls or wrappers, read it back in
// the loop and call the arbitrator's cleanup once the loop is done. The copy benchmark works on
// real files under a temporary home directory, which it swaps in through the environment and takes
// out again. Each loop checks its result and reports an error on a mismatch, so a broken setup
// does not pass for a fast run.
constexpr uint32_t kLayers = 32, kZonesPerLayer = 16, kConnections = 64;

// The request goes both ways: input is read from it, and the ID of the new object is picked up
// from the same struct after the call.
uint32_t add(SNUnit* unit, uint32_t property, uint32_t scope, uint32_t element, uint64_t input = 0)
{
    SNSamplerAddRequest request;
    request.input = input;
    SoundNodeSetProperty(unit, property, scope, element, &request, sizeof request);
    return request.newID;
}

// The cast gives a null reference if the catalog's unit is of another class.
UXRef<SNSamplerUnit> makeUnit()
{
    UXRef<SNSimulatedUnit> made = SNSimulatedUnitCatalog::shared().makeUnit("sampler");
    return UXRef<SNSamplerUnit>(dynamic_cast<SNSamplerUnit*>(made.get()));
}

void layerList(benchmark::State& state)
{
    UXRef<SNSamplerUnit> unit = makeUnit();
    // Takes out the items with IDs 0 and 1, so that the layers added below are the whole
    // instrument and the count check in the loop can be exact.
    for (uint32_t id : {0u, 1u})
        SoundNodeSetProperty(unit.get(), kSNSamplerProperty_RemoveItem, kSNSamplerScope_Part, 0,
                             static_cast<const void*>(&id), 4);
    for (uint32_t l = 0; l < kLayers; ++l) {
        const uint32_t layer = add(unit.get(), kSNSamplerProperty_AddLayer, kSNSamplerScope_Part, 0);
        // Zones are added in the scope of their layer, so the layer's new ID is needed first. The
        // input cycles through 1, 2, 3, 1 and so on; 32 layers of 16 make 512 zones.
        for (uint32_t z = 0; z < kZonesPerLayer; ++z)
            add(unit.get(), kSNSamplerProperty_AddZone, kSNSamplerScope_Layer, layer, 1 + z % 3);
    }
    UXRef<SNArbitrator> arbitrator = UX::make<SNArbitrator>(static_cast<SNUnit*>(unit.get()));
    for (auto _ : state) {
        std::vector<UXRef<SNSynthLayerWrapper>> layers = arbitrator->getLayerList();
        benchmark::DoNotOptimize(layers.data());
        // The size test comes first, so an empty list never reaches layers[0]. The list is
        // released at the end of each pass, inside the timing.
        if (layers.size() != kLayers || layers[0]->numZones() != kZonesPerLayer)
            state.SkipWithError("unexpected instrument");
    }
    arbitrator->cleanup();
}
BENCHMARK(layerList)->Unit(benchmark::kMillisecond);

void connectionWrappers(benchmark::State& state)
{
    UXRef<SNSamplerUnit> unit = makeUnit();
    UXRef<SNArbitrator> arbitrator = UX::make<SNArbitrator>(static_cast<SNUnit*>(unit.get()));
    // Key velocity driving the soft layer's filter cutoff, 64 times over.
    for (uint32_t i = arbitrator->connectionListForLayer(0)->count(); i < kConnections; ++i) {
        UXRef<SNSynthConnectionWrapper> c = UX::make<SNSynthConnectionWrapper>();
        c->setSourceID(kSNSamplerSource_KeyVelocity);
        c->setDestination(SNSamplerElementID(kSNSamplerComponent_Filter, 0, 0) | (0x15u << 20));
        arbitrator->addConnection(c.get(), 0);
    }
    for (auto _ : state) {
        UXRef<UXArray> ids = arbitrator->connectionListForLayer(0);
        size_t made = 0;
        for (size_t i = 0; i < ids->count(); ++i)
            made += arbitrator->connectionWithObjectID(ids->objectAtIndexAs<UXNumber>(i)->unsignedIntValue(), 0) ? 1 : 0;
        // Only lookups that gave a wrapper were counted, so one failed lookup is enough to report
        // an error.
        if (made != kConnections)
            state.SkipWithError("unexpected connection count");
    }
    arbitrator->cleanup();
}
BENCHMARK(connectionWrappers)->Unit(benchmark::kMillisecond);

void copyRuleOnAPresentSample(benchmark::State& state)
{
    namespace fs = std::filesystem;
    // The process ID in the name keeps runs at the same time out of each other's files.
    const fs::path root = fs::temp_directory_path() / ("tessel-bench-copy-" + std::to_string(::getpid()));
    fs::create_directories(root / "in");
    // Copied into a string because the setenv below may invalidate the pointer from getenv.
    const std::string previousHome = std::getenv("TESSEL_USER_HOME") ? std::getenv("TESSEL_USER_HOME") : "";
    ::setenv("TESSEL_USER_HOME", (root / "home").c_str(), 1);
    {
        // The stream lives in its own block, so it is flushed and closed before the file is
        // copied.
        std::ofstream out(root / "in/big.wav", std::ios::binary);
        std::string block(1 << 20, '\0');
        for (int mb = 0; mb < 10; ++mb) {
            // Adding mb makes each megabyte differ: the first starts 0, 31, 62, the second 1, 32,
            // 63.
            for (size_t i = 0; i < block.size(); ++i)
                block[i] = char((i * 31 + mb) & 0xFF);
            out.write(block.data(), std::streamsize(block.size()));
        }
    }
    UXRef<UXURL> url = UXURL::fileURLWithPathIsDirectory((root / "in/big.wav").string(), false);
    UXRef<UXURL> first = SNSynthZoneWrapper::checkAndCopyFileToStandardLocation(url.get(), false); // the copy
    for (auto _ : state) {
        UXRef<UXURL> again = SNSynthZoneWrapper::checkAndCopyFileToStandardLocation(url.get(), false);
        // The same path as the first answer shows that no second copy was made under another name.
        if (!again || !first || again->path() != first->path())
            state.SkipWithError("the present copy was not answered");
    }
    if (previousHome.empty())
        ::unsetenv("TESSEL_USER_HOME");
    else
        ::setenv("TESSEL_USER_HOME", previousHome.c_str(), 1);
    // The source file and the temporary home both lie under root, so this removes both.
    fs::remove_all(root);
}
BENCHMARK(copyRuleOnAPresentSample)->Unit(benchmark::kMillisecond);

} // namespace

// Defines main, which runs the benchmarks registered in the program.
BENCHMARK_MAIN();
