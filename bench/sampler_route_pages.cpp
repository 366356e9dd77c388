// The sampler editor's route pages on the sampler unit, in the opened editor area: building the
// destination menu of a layer with 8 envelopes and 8 LFOs, loading the connections page with 64
// connections in 8 layers (the reads, the wrappers with their limits, the outline and the first
// connection shown), and one source change of a shown connection (its writes and the display).

#include "bench/SamplerEditorBench.h"
#include "platform/base/UXMake.h"
#include "platform/soundnode/SNSamplerRecords.h"
#include "platform/ui/UXMenu.h"
#include "platform/ui/UXWindow.h"
#include "src/SNSynthUI/Contollers/KMSynthConnectionsPageController.h"
#include "src/SNSynthUI/Contollers/KMSynthEditorViewController.h"
#include "src/SNSynthUI/Contollers/KMSynthPerformanceViewController.h"
#include "src/SNSynthUI/SNArbitrator.h"
#include "src/SNSynthUI/SNSynthConnectionWrapper.h"
#include "src/SNSynthUI/SNSynthCustomView.h"
#include "src/SNSynthUI/SNSynthLayerWrapper.h"

#include <benchmark/benchmark.h>

namespace {

// The editor with its area open on the connections page, drawn once.
struct OpenConnections : SamplerEditorBench {
    OpenConnections() : SamplerEditorBench(603)
    {
        panel->EditInstrumentConnections(panel);
        page = dynamic_cast<KMSynthConnectionsPageController*>(panel->editorController()->controller());
        window->display();
    }
    SNArbitrator* arbitrator() const { return view->arbitrator(); }
    uint32_t firstLayer() const
    {
        UXRef<UXArray> layers = arbitrator()->getLayerIDList();
        return layers->objectAtIndexAs<UXNumber>(0)->unsignedIntValue();
    }

    KMSynthConnectionsPageController* page = nullptr;
};

void BM_DestinationMenuOfEightEnvelopesAndEightLFOs(benchmark::State& state)
{
    OpenConnections open;
    const uint32_t layer = open.firstLayer();
    for (uint32_t type : {0x20000000u, 0x10000000u})
        while (open.arbitrator()->getListObjectsOfType(type == 0x20000000u ? 4220 : 4230, layer)->count() < 8)
            if (open.arbitrator()->addObjectOfType(type, layer) < 0)
                break;
    open.page->layerPopupOutlet()->selectItemWithTag(int(layer));
    size_t items = 0;
    for (auto _ : state) {
        open.page->prepareDestinationMenu();
        items = open.page->destinationPopupOutlet()->menu()->numberOfItems();
    }
    state.counters["top_level_items"] = double(items);
}
BENCHMARK(BM_DestinationMenuOfEightEnvelopesAndEightLFOs)->Unit(benchmark::kMicrosecond);

void BM_LoadConnectionsPageWith64ConnectionsIn8Layers(benchmark::State& state)
{
    OpenConnections open;
    SNArbitrator* arb = open.arbitrator();
    while (arb->getLayerIDList()->count() < 8)
        if (!arb->createLayer())
            break;
    UXRef<UXArray> layers = arb->getLayerIDList();
    for (const UXRef<UXObject>& o : *layers) {
        const uint32_t layer = dynamic_cast<UXNumber*>(o.get())->unsignedIntValue();
        const uint32_t filter = SNSamplerElementID(kSNSamplerComponent_Filter, layer, 0, 0x15);
        while (arb->connectionListForLayer(layer)->count() < 8) {
            UXRef<SNSynthConnectionWrapper> c = UX::make<SNSynthConnectionWrapper>();
            c->setSourceID(uint32_t(1 + arb->connectionListForLayer(layer)->count()));
            c->setDestination(filter);
            c->setMaxValue(1200);
            if (!arb->addConnection(c.get(), layer))
                break;
        }
    }
    for (auto _ : state) {
        open.page->refreshUI();
        open.window->displayIfNeeded();
    }
    state.counters["connections"] = double(open.page->numItems());
}
BENCHMARK(BM_LoadConnectionsPageWith64ConnectionsIn8Layers)->Unit(benchmark::kMillisecond);

void BM_OneSourceChange(benchmark::State& state)
{
    OpenConnections open;
    UXMenu* menu = open.page->sourcePopupOutlet()->menu();
    UXMenuItem* items[2] = {menu->itemWithTag(301), menu->itemWithTag(300)};
    int k = 0;
    for (auto _ : state) {
        open.page->sourcePopupOutlet()->_hierPopupSelected(items[k]);
        k ^= 1;
        open.window->displayIfNeeded();
    }
}
BENCHMARK(BM_OneSourceChange)->Unit(benchmark::kMicrosecond);

} // namespace
