// The sampler's zone grid beside a small keyboard: a full redraw with 32 layers, and with the 64
// zones of one layer (each item's two ranges read from the unit, filled, stroked and labelled),
// and one drag step of a layer's body (two range reads, the writes, the notification, the
// redraw), at scale 1 and 2. The component panel: building it for a layer of five envelopes, two
// filters and five LFOs (to its first frame), and one layout of 16 groups.

#include "host/units/SNSamplerUnit.h"
#include "host/units/SNSimulatedUnitCatalog.h"
#include "platform/base/UXMake.h"
#include "platform/soundnode/SoundNode.h"
#include "platform/ui/UXCursor.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXWindow.h"
#include "src/SNSynthUI/SNArbitrator.h"
#include "src/SNSynthUI/controls/KMSynthGridEditingView.h"
#include "src/SNSynthUI/controls/KMSynthKeyboardView.h"
#include "src/SNSynthUI/controls/SNSynthControlClasses.h"
#include "src/SNSynthUI/controls/SNSynthParametersView.h"
#include "src/controls/KMParameterGroupView.h"
#include "platform/base/UXURL.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

uint32_t add(SNUnit* unit, uint32_t property, uint32_t scope, uint32_t element, uint64_t input = 0)
{
    SNSamplerAddRequest request;
    request.input = input;
    SoundNodeSetProperty(unit, property, scope, element, &request, sizeof request);
    return request.newID;
}

// `layers` layers of `zones` zones each (the default instrument removed), spread over the map,
// shown by a 900 × 254 grid over a small keyboard.
struct GridOverUnit {
    GridOverUnit(uint32_t layers, uint32_t zones, double scale)
    {
        SNSynthRegisterControlClasses();
        UXRef<SNSimulatedUnit> made = SNSimulatedUnitCatalog::shared().makeUnit("sampler");
        unit = UXRef<SNSamplerUnit>(dynamic_cast<SNSamplerUnit*>(made.get()));
        for (uint32_t id : {0u, 1u})
            SoundNodeSetProperty(unit.get(), kSNSamplerProperty_RemoveItem, kSNSamplerScope_Part, 0,
                                 static_cast<const void*>(&id), 4);
        for (uint32_t l = 0; l < layers; ++l) {
            const uint32_t layer = add(unit.get(), kSNSamplerProperty_AddLayer, kSNSamplerScope_Part, 0);
            for (uint32_t z = 0; z < zones; ++z)
                add(unit.get(), kSNSamplerProperty_AddZone, kSNSamplerScope_Layer, layer, 1 + z % 3);
        }
        arbitrator = UX::make<SNArbitrator>(static_cast<SNUnit*>(unit.get()));
        arbitrator->setSN(unit.get());
        list = arbitrator->getLayerList();
        for (size_t i = 0; i < list.size(); ++i) {
            const uint32_t low = uint32_t(i * 4 % 120);
            list[i]->setKeyRange({low, 7});
            list[i]->setVelocityRange({uint32_t(i * 9 % 100), 27});
            for (size_t z = 0; z < list[i]->zoneList().size(); ++z) {
                list[i]->zoneList()[z]->setKeyRange({uint32_t(z * 2 % 124), 3});
                list[i]->zoneList()[z]->setVelocityRange({uint32_t(z * 7 % 110), 17});
            }
        }

        window = UX::make<UXWindow>(UXMakeRect(0, 0, 900, 294), UXWindowStyleMaskBorderless);
        window->setBackingScaleFactor(scale);
        keyboard = UX::makeWithFrame<KMSynthKeyboardView>(UXMakeRect(0, 0, 900, 40));
        keyboard->setSmallSize(true);
        keyboard->setStartNote(0);
        window->contentView()->addSubview(keyboard);
        grid = UX::makeWithFrame<KMSynthGridEditingView>(UXMakeRect(0, 40, 900, 254));
        grid->setKeyboardView(keyboard.get());
        grid->setLayerList(list);
        window->contentView()->addSubview(grid);
        window->displayIfNeeded();
    }
    ~GridOverUnit()
    {
        arbitrator->cleanup();
        UXCursor::resetState();
    }
    UXRef<UXEvent> mouse(UXEventType type, UXPoint point) const
    {
        return UXEvent::mouseEvent(type, grid->convertPointToView(point, nullptr), 0, 0, window.get());
    }

    UXRef<SNSamplerUnit> unit;
    UXRef<SNArbitrator> arbitrator;
    std::vector<UXRef<SNSynthLayerWrapper>> list;
    UXRef<UXWindow> window;
    UXRef<KMSynthKeyboardView> keyboard;
    UXRef<KMSynthGridEditingView> grid;
};

void BM_GridFullRedrawWith32Layers(benchmark::State& state)
{
    GridOverUnit g(32, 0, double(state.range(0)));
    if (g.list.size() != 32)
        state.SkipWithError("unexpected instrument");
    g.grid->setSelectedLayer(g.list[5].get());
    for (auto _ : state) {
        g.grid->setNeedsDisplay(true);
        g.window->displayIfNeeded();
    }
}
BENCHMARK(BM_GridFullRedrawWith32Layers)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_GridFullRedrawWith64Zones(benchmark::State& state)
{
    GridOverUnit g(1, 64, double(state.range(0)));
    if (g.list.size() != 1 || g.list[0]->numZones() != 64)
        state.SkipWithError("unexpected instrument");
    g.grid->setSelectedZone(g.list[0]->zoneList()[10].get(), g.list[0].get());
    for (auto _ : state) {
        g.grid->setNeedsDisplay(true);
        g.window->displayIfNeeded();
    }
}
BENCHMARK(BM_GridFullRedrawWith64Zones)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_GridDragStepOfALayer(benchmark::State& state)
{
    GridOverUnit g(32, 0, double(state.range(0)));
    SNSynthLayerWrapper* layer = g.list[5].get();
    g.grid->setSelectedLayer(layer);
    const UXRect r = g.grid->rectForItem(layer->keyRange(), layer->velocityRange());
    const UXPoint press = UXMakePoint(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2);
    g.grid->mouseDown(g.mouse(UXEventTypeLeftMouseDown, press));
    bool right = true;
    for (auto _ : state) {
        // Two keys and ten velocities one way, then back: every step writes both ranges.
        g.grid->mouseDragged(g.mouse(UXEventTypeLeftMouseDragged, UXMakePoint(press.x + (right ? 24 : 0), press.y + (right ? 20 : 0))));
        right = !right;
        g.window->displayIfNeeded();
    }
    g.grid->mouseUp(g.mouse(UXEventTypeLeftMouseUp, press));
}
BENCHMARK(BM_GridDragStepOfALayer)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// ---- the component panel ---------------------------------------------------------------------

std::string fullLayerFixture()
{
    const char* root = std::getenv("TESSEL_SOURCE_DIR");
    return ((root ? std::filesystem::path(root) : std::filesystem::current_path()) / "tests/data/sampler/full-layer.kvb")
        .string();
}

// The sampler unit with the five-envelope, two-filter, five-LFO layer loaded, and a 790-point
// component panel in a window.
struct PanelOverUnit {
    explicit PanelOverUnit(double scale)
    {
        UXRef<SNSimulatedUnit> made = SNSimulatedUnitCatalog::shared().makeUnit("sampler");
        unit = UXRef<SNSamplerUnit>(dynamic_cast<SNSamplerUnit*>(made.get()));
        arbitrator = UX::make<SNArbitrator>(static_cast<SNUnit*>(unit.get()));
        arbitrator->setSN(unit.get());
        loaded = arbitrator->setSampleKVBBankURL(UXURL::fileURLWithPath(fullLayerFixture()).get()) == kSNNoErr;
        layers = arbitrator->getLayerList();
        window = UX::make<UXWindow>(UXMakeRect(0, 0, 790, 600), UXWindowStyleMaskBorderless);
        window->setBackingScaleFactor(scale);
        panel = UX::makeWithFrame<SNSynthParametersView>(UXMakeRect(0, 0, 790, 280));
        window->contentView()->addSubview(panel);
    }
    ~PanelOverUnit()
    {
        panel->cleanup();
        arbitrator->cleanup();
    }
    UXRef<SNSamplerUnit> unit;
    UXRef<SNArbitrator> arbitrator;
    bool loaded = false;
    std::vector<UXRef<SNSynthLayerWrapper>> layers;
    UXRef<UXWindow> window;
    UXRef<SNSynthParametersView> panel;
};

// Building the panel (groups, knobs, bindings and every value read from the unit), laying it out
// and drawing its first frame, then cleaning it up, for the layer of 12 components.
void BM_PanelBuildForFullLayer(benchmark::State& state)
{
    PanelOverUnit p(double(state.range(0)));
    if (!p.loaded || p.layers.empty())
        state.SkipWithError("full-layer.kvb did not load");
    for (auto _ : state) {
        p.panel->createParameterElementsForLayer(p.layers[0].get(), p.arbitrator.get());
        p.window->displayIfNeeded();
        state.PauseTiming();
        if (p.panel->groups().size() != 12)
            state.SkipWithError("unexpected groups");
        p.panel->cleanup();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PanelBuildForFullLayer)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// One layout of 16 groups: the full layer's twelve and its first four once more.
void BM_PanelArrange16Groups(benchmark::State& state)
{
    PanelOverUnit p(1);
    if (!p.loaded || p.layers.empty())
        state.SkipWithError("full-layer.kvb did not load");
    else
        p.panel->createParameterElementsForLayer(p.layers[0].get(), p.arbitrator.get());
    const std::vector<KMParameterGroupView*> built = p.panel->groups();
    for (size_t i = 0; i < 4 && i < built.size(); ++i)
        p.panel->addViewForComponentID(static_cast<uint32_t>(built[i]->groupTag()));
    if (p.panel->groups().size() != 16)
        state.SkipWithError("unexpected groups");
    for (auto _ : state)
        p.panel->arrangeGroups();
}
BENCHMARK(BM_PanelArrange16Groups)->Unit(benchmark::kMicrosecond);

} // namespace
