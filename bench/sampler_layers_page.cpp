// The sampler's layers-and-zones page (dev build, on the sampler unit with 16 layers of 16 zones).
// The inspectors' part: filling the layer inspector and the zone inspector for another object
// each time (every field, knob and pop-up read from the unit, the output pop-up rebuilt), with
// their views loaded from the inspectors' fixture layout and shown in a window.

#include "host/units/SNSamplerUnit.h"
#include "host/units/SNSimulatedUnitCatalog.h"
#include "platform/base/UXClassRegistry.h"
#include "platform/base/UXMake.h"
#include "platform/resources/UXBundle.h"
#include "platform/resources/UXLayoutLoader.h"
#include "platform/soundnode/SoundNode.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXWindow.h"
#include "src/SNSynthUI/Contollers/KMSynthGroupSubController.h"
#include "src/SNSynthUI/Contollers/KMSynthInspectorClasses.h"
#include "src/SNSynthUI/Contollers/KMSynthZoneSubController.h"
#include "src/SNSynthUI/SNArbitrator.h"
#include "src/SNSynthUI/SNSynthLayerWrapper.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kInspectorLayers = 16, kInspectorZonesPerLayer = 16;

// Holds the two inspectors of the fixture layout, as the page does.
class InspectorBenchOwner : public UXObject {
    UX_CLASS(InspectorBenchOwner, UXObject)
public:
    bool init() override { return true; }
    void setGroupController(KMSynthGroupSubController* c) { group = c; }
    void setZoneController(KMSynthZoneSubController* c) { zone = c; }
    UXRef<KMSynthGroupSubController> group;
    UXRef<KMSynthZoneSubController> zone;
};

struct InspectorBench {
    InspectorBench()
    {
        KMSynthRegisterInspectorClasses();
        UXClassRegistry::shared().add(UXClassDescription::of<InspectorBenchOwner>("UXObject")
                                          .withOutlet("groupController", &InspectorBenchOwner::setGroupController)
                                          .withOutlet("zoneController", &InspectorBenchOwner::setZoneController));
        const char* source = std::getenv("TESSEL_SOURCE_DIR");
        // The project folder: $TESSEL_SOURCE_DIR, else the folder it is run from.
        const std::filesystem::path root = source ? std::filesystem::path(source) : std::filesystem::current_path();
        UXRef<UXBundle> bundle = UX::make<UXBundle>("org.tessel.bench.samplerinspectors",
                                                    std::string_view((root / "tests/data/bundles/SamplerInspectors").string()));
        owner = UX::make<InspectorBenchOwner>();
        objects = UXLayoutLoader::loadLayoutNamed("InspectorsFixture", bundle, owner);
        if (!owner->group || !owner->zone)
            return;
        window = UX::make<UXWindow>(UXMakeRect(0, 0, 640, 420), uint32_t(UXWindowStyleMaskTitled));
        if (!window)
            return;
        window->contentView()->addSubview(owner->group->editorView());
        window->contentView()->addSubview(owner->zone->editorView());

        UXRef<SNSimulatedUnit> made = SNSimulatedUnitCatalog::shared().makeUnit("sampler");
        unit = UXRef<SNSamplerUnit>(dynamic_cast<SNSamplerUnit*>(made.get()));
        if (!unit)
            return;
        for (uint32_t id : {0u, 1u})
            SoundNodeSetProperty(unit.get(), kSNSamplerProperty_RemoveItem, kSNSamplerScope_Part, 0,
                                 static_cast<const void*>(&id), 4);
        for (uint32_t l = 0; l < kInspectorLayers; ++l) {
            SNSamplerAddRequest layer;
            SoundNodeSetProperty(unit.get(), kSNSamplerProperty_AddLayer, kSNSamplerScope_Part, 0, &layer, sizeof layer);
            for (uint32_t z = 0; z < kInspectorZonesPerLayer; ++z) {
                SNSamplerAddRequest zone;
                zone.input = 1 + z % 3;
                SoundNodeSetProperty(unit.get(), kSNSamplerProperty_AddZone, kSNSamplerScope_Layer, layer.newID, &zone,
                                     sizeof zone);
            }
        }
        arbitrator = UX::make<SNArbitrator>(static_cast<SNUnit*>(unit.get()));
        arbitrator->setSN(unit.get());
        layers = arbitrator->getLayerList();
    }
    ~InspectorBench()
    {
        if (owner && owner->group)
            owner->group->cleanup();
        if (owner && owner->zone)
            owner->zone->cleanup();
        if (window)
            window->close();
        if (arbitrator)
            arbitrator->cleanup();
    }
    bool ready() const
    {
        return owner && owner->group && owner->zone && window && layers.size() == kInspectorLayers &&
               layers[0]->numZones() == kInspectorZonesPerLayer;
    }

    UXRef<InspectorBenchOwner> owner;
    UXRef<UXArray> objects;
    UXRef<UXWindow> window;
    UXRef<SNSamplerUnit> unit;
    UXRef<SNArbitrator> arbitrator;
    std::vector<UXRef<SNSynthLayerWrapper>> layers;
};

void inspectorFillLayer(benchmark::State& state)
{
    InspectorBench bench;
    if (!bench.ready()) {
        state.SkipWithError("inspectors or instrument missing");
        return;
    }
    size_t next = 0;
    for (auto _ : state) {
        bench.owner->group->editLayer(bench.layers[next].get());
        next = (next + 1) % bench.layers.size();
    }
}
BENCHMARK(inspectorFillLayer)->Unit(benchmark::kMicrosecond);

void inspectorFillZone(benchmark::State& state)
{
    InspectorBench bench;
    if (!bench.ready()) {
        state.SkipWithError("inspectors or instrument missing");
        return;
    }
    size_t next = 0;
    for (auto _ : state) {
        SNSynthLayerWrapper* layer = bench.layers[next / kInspectorZonesPerLayer].get();
        bench.owner->zone->editZone(layer->zoneList()[next % kInspectorZonesPerLayer].get());
        next = (next + 1) % (kInspectorLayers * kInspectorZonesPerLayer);
    }
}
BENCHMARK(inspectorFillZone)->Unit(benchmark::kMicrosecond);

} // namespace
