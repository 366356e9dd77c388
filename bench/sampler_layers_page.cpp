// The sampler's layers-and-zones page (dev build, on the sampler unit with 16 layers of 16 zones).
// The page's part: loading the page into the editor area's container to its first frame, one
// outline selection change (inspector filled, grid and keyboard updated, drawn), one grid drag
// step of a zone's edge with the zone inspector following.
// The inspectors' part: filling the layer inspector and the zone inspector for another object
// each time (every field, knob and pop-up read from the unit, the output pop-up rebuilt), with
// their views loaded from the inspectors' fixture layout and shown in a window.

#include "host/units/SNSamplerUnit.h"
#include "host/units/SNSimulatedUnitCatalog.h"
#include "platform/base/UXMake.h"
#include "platform/resources/UXBundle.h"
#include "platform/resources/UXLayoutLoader.h"
#include "platform/soundnode/SoundNode.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXWindow.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXOutlineView.h"
#include "src/SNSynthUI/Contollers/KMSynthEditorViewController.h"
#include "src/SNSynthUI/Contollers/KMSynthGroupAndZonesPageController.h"
#include "src/SNSynthUI/Contollers/KMSynthGroupSubController.h"
#include "src/SNSynthUI/Contollers/KMSynthInspectorClasses.h"
#include "src/SNSynthUI/Contollers/KMSynthZoneSubController.h"
#include "src/SNSynthUI/SNArbitrator.h"
#include "src/SNSynthUI/SNSynthEditorClasses.h"
#include "src/SNSynthUI/SNSynthLayerWrapper.h"
#include "tests/tools/SamplerInspectorsLayout.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr uint32_t kInspectorLayers = 16, kInspectorZonesPerLayer = 16;

// A sampler unit whose instrument is 16 layers of 16 zones (the default instrument removed).
UXRef<SNSamplerUnit> makeInstrument()
{
    UXRef<SNSimulatedUnit> made = SNSimulatedUnitCatalog::shared().makeUnit("sampler");
    UXRef<SNSamplerUnit> unit(dynamic_cast<SNSamplerUnit*>(made.get()));
    if (!unit)
        return {};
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
    return unit;
}

// The arbitrator the editor makes for a unit.
UXRef<SNArbitrator> makeArbitrator(SNSamplerUnit* unit)
{
    UXRef<SNArbitrator> arbitrator = UX::make<SNArbitrator>(static_cast<SNUnit*>(unit));
    arbitrator->setSN(unit);
    return arbitrator;
}

struct InspectorBench {
    InspectorBench()
    {
        owner = UX::make<SamplerInspectorsOwner>();
        objects = SamplerInspectorsLayout::load("org.tessel.bench.samplerinspectors", owner.get());
        if (!owner->group || !owner->zone)
            return;
        window = UX::make<UXWindow>(UXMakeRect(0, 0, 640, 420), uint32_t(UXWindowStyleMaskTitled));
        if (!window)
            return;
        window->contentView()->addSubview(owner->group->editorView());
        window->contentView()->addSubview(owner->zone->editorView());

        unit = makeInstrument();
        if (!unit)
            return;
        arbitrator = makeArbitrator(unit.get());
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
    // Whether the inspectors and the instrument are there; when not, the benchmark is skipped.
    bool readyFor(benchmark::State& state) const
    {
        if (owner && owner->group && owner->zone && window && layers.size() == kInspectorLayers &&
            layers[0]->numZones() == kInspectorZonesPerLayer)
            return true;
        state.SkipWithError("inspectors or instrument missing");
        return false;
    }

    UXRef<SamplerInspectorsOwner> owner;
    UXRef<UXArray> objects;
    UXRef<UXWindow> window;
    UXRef<SNSamplerUnit> unit;
    UXRef<SNArbitrator> arbitrator;
    std::vector<UXRef<SNSynthLayerWrapper>> layers;
};

void inspectorFillLayer(benchmark::State& state)
{
    InspectorBench bench;
    if (!bench.readyFor(state))
        return;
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
    if (!bench.readyFor(state))
        return;
    size_t next = 0;
    for (auto _ : state) {
        SNSynthLayerWrapper* layer = bench.layers[next / kInspectorZonesPerLayer].get();
        bench.owner->zone->editZone(layer->zoneList()[next % kInspectorZonesPerLayer].get());
        next = (next + 1) % (kInspectorLayers * kInspectorZonesPerLayer);
    }
}
BENCHMARK(inspectorFillZone)->Unit(benchmark::kMicrosecond);

// ---- the page ---------------------------------------------------------------------------------------

// The page in the editor area's container (its own layout) in a window, on the 16 × 16 instrument.
struct PageBench {
    PageBench()
    {
        SNSynthRegisterEditorClasses();
        unit = makeInstrument();
        if (!unit)
            return;
        arbitrator = makeArbitrator(unit.get());
        container = UX::make<KMSynthEditorViewController>();
        if (!UXLayoutLoader::loadLayoutNamed(KMSynthEditorViewController::kLayoutName,
                                             UXBundle::bundleForClass(container->className()), container.get()) ||
            !container->ownedView())
            return;
        window = UX::make<UXWindow>(UXMakeRect(0, 0, 790, 470), uint32_t(UXWindowStyleMaskTitled));
        window->contentView()->addSubview(container->ownedView());
        container->makeReady(true);
    }
    ~PageBench()
    {
        if (container)
            container->setPageController(nullptr);
        if (page)
            page->cleanup();
        if (window)
            window->close();
        if (arbitrator)
            arbitrator->cleanup();
    }
    // Loads a fresh page and shows it, as the page button does, and draws the first frame.
    bool open()
    {
        if (!container || !window)
            return false;
        const KMSynthEditorPage* entry =
            KMSynthEditorViewController::pageForNumber(KMSynthEditorViewController::kGroupsAndZonesPage);
        UXRef<KMSynthEditorPageController> loaded = KMSynthEditorViewController::loadPage(*entry);
        page = UXRef<KMSynthGroupAndZonesPageController>(dynamic_cast<KMSynthGroupAndZonesPageController*>(loaded.get()));
        if (!page)
            return false;
        page->setArbitrator(arbitrator);
        container->setPageController(page);
        window->displayIfNeeded();
        return page->layers().size() == kInspectorLayers;
    }
    // Opens it, or skips the benchmark.
    bool openFor(benchmark::State& state)
    {
        if (open())
            return true;
        state.SkipWithError("page or instrument missing");
        return false;
    }

    UXRef<SNSamplerUnit> unit;
    UXRef<SNArbitrator> arbitrator;
    UXRef<KMSynthEditorViewController> container;
    UXRef<UXWindow> window;
    UXRef<KMSynthGroupAndZonesPageController> page;
};

void pageOpen(benchmark::State& state)
{
    PageBench bench;
    for (auto _ : state)
        if (!bench.openFor(state))
            return;
}
BENCHMARK(pageOpen)->Unit(benchmark::kMillisecond);

void pageSelectionChange(benchmark::State& state)
{
    PageBench bench;
    if (!bench.openFor(state))
        return;
    UXOutlineView* outline = bench.container->outlineView();
    // Rows 1.. : each layer followed by its 16 zones; alternate between a layer and a zone.
    int row = 1;
    for (auto _ : state) {
        outline->selectRowIndexes({row}, false);
        bench.window->displayIfNeeded();
        row = row % 2 ? row + 1 : row + int(kInspectorZonesPerLayer);
        if (row >= outline->numberOfRows())
            row = 1;
    }
}
BENCHMARK(pageSelectionChange)->Unit(benchmark::kMicrosecond);

void pageGridDragStep(benchmark::State& state)
{
    PageBench bench;
    if (!bench.openFor(state))
        return;
    UXOutlineView* outline = bench.container->outlineView();
    outline->selectRowIndexes({2}, false); // the first layer's first zone
    KMSynthGridEditingView* grid = bench.page->grid();
    UXRef<SNSynthZoneWrapper> zone = grid->selectedZone();
    if (!zone) {
        state.SkipWithError("no zone shown");
        return;
    }
    zone->setKeyRange({0, 30});
    bench.window->displayIfNeeded();
    // A press on the zone's right edge, then drag steps one key to the right and back.
    const UXRect r = grid->rectForItem(zone->keyRange(), zone->velocityRange());
    auto event = [&](UXEventType type, double x) {
        const UXPoint p = grid->convertPointToView(UXMakePoint(x, UXMidY(r)), nullptr);
        return UXEvent::mouseEvent(type, p, 0, 0, bench.window.get());
    };
    const double edge = UXMaxX(r) - 1, key = bench.page->keyboard()->whiteKeyWidth();
    grid->mouseDown(event(UXEventTypeLeftMouseDown, edge));
    bool out = true;
    for (auto _ : state) {
        grid->mouseDragged(event(UXEventTypeLeftMouseDragged, out ? edge + key : edge));
        bench.window->displayIfNeeded();
        out = !out;
    }
    grid->mouseUp(event(UXEventTypeLeftMouseUp, edge));
}
BENCHMARK(pageGridDragStep)->Unit(benchmark::kMicrosecond);

} // namespace
