// The multiband compressor editor: opening it to its first frame, and one realtime tick (the
// four bars, the curve's markers, then the redraw) with every bar's level changing and with none
// changing. The counters give the area the tick marked for redraw (square points) and how many
// views it touched.

#include "host/units/SNMultibandCompressorUnit.h"
#include "host/units/SNSimulatedUnitCatalog.h"
#include "platform/base/UXMake.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXWindow.h"
#include "src/TesselCustomViews/Multiband/SNMultibandCustomView.h"
#include "src/TesselCustomViews/Multiband/SNMultibandViewFactory.h"

#include <benchmark/benchmark.h>

namespace {

struct OpenEditor {
    UXRef<SNMultibandCompressorUnit> unit;
    UXRef<SNMultibandCustomView> editor;
    UXRef<UXWindow> window;

    bool open()
    {
        UXRef<SNSimulatedUnit> made = SNSimulatedUnitCatalog::shared().makeUnit(SNMultibandCompressorUnit::kUnitName);
        unit = UXRef<SNMultibandCompressorUnit>(dynamic_cast<SNMultibandCompressorUnit*>(made.get()));
        if (!unit)
            return false;
        UXRef<SNMultibandViewFactory> factory = UX::make<SNMultibandViewFactory>();
        UXRef<UXView> view = factory->uiViewForSoundNode(unit, UXMakeSize(0, 0));
        editor = UXRef<SNMultibandCustomView>(dynamic_cast<SNMultibandCustomView*>(view.get()));
        if (!editor)
            return false;
        const UXSize size = editor->frame().size;
        window = UX::make<UXWindow>(UXMakeRect(0, 0, size.width, size.height), uint32_t(UXWindowStyleMaskBorderless));
        window->contentView()->addSubview(editor.get());
        window->orderFront();
        window->display();
        return true;
    }
    void close()
    {
        if (editor)
            editor->removeFromSuperview();
        if (window)
            window->close();
    }
};

// The area marked for redraw below `view` (window coordinates are not needed: the views do not
// overlap in the editor's layout), and how many views carry a mark.
void dirtyArea(UXView* view, double* area, int* views)
{
    if (view->needsDisplay()) {
        const UXRect r = view->dirtyRect();
        *area += r.size.width * r.size.height;
        ++*views;
    }
    for (UXView* subview : view->subviews())
        dirtyArea(subview, area, views);
}

void BM_OpenToFirstFrame(benchmark::State& state)
{
    for (auto _ : state) {
        OpenEditor opened;
        if (!opened.open()) {
            state.SkipWithError("the multiband editor did not open");
            return;
        }
        benchmark::DoNotOptimize(opened.window->backingContext());
        opened.close();
    }
}
BENCHMARK(BM_OpenToFirstFrame)->Unit(benchmark::kMillisecond);

// One tick; `changing` moves every band's input by a step each tick, else it stays put.
void realtimeTick(benchmark::State& state, bool changing)
{
    OpenEditor opened;
    if (!opened.open()) {
        state.SkipWithError("the multiband editor did not open");
        return;
    }
    int tick = 0;
    // Inputs well above each threshold, so every band compresses; steps of 0.5 dB.
    opened.unit->setInputSource([&tick, changing](uint32_t band, uint32_t, double) {
        return static_cast<float>(-4.0 - band + (changing ? 0.5 * (tick % 20) : 0));
    });
    opened.editor->doRealtimeDrawing();
    opened.window->display();
    double area = 0, meterArea = 0;
    int views = 0, meterViews = 0;
    for (auto _ : state) {
        ++tick;
        opened.editor->doRealtimeDrawing();
        state.PauseTiming();
        area = meterArea = 0;
        views = meterViews = 0;
        dirtyArea(opened.window->contentView(), &area, &views);
        dirtyArea(opened.editor->bandMeter(), &meterArea, &meterViews);
        state.ResumeTiming();
        opened.window->displayIfNeeded();
    }
    state.counters["dirty_area_pt2"] = area;
    state.counters["meter_dirty_area_pt2"] = meterArea;
    state.counters["dirty_views"] = views;
    opened.close();
}

void BM_RealtimeTickAllBarsChanging(benchmark::State& state) { realtimeTick(state, true); }
void BM_RealtimeTickNoBarChanging(benchmark::State& state) { realtimeTick(state, false); }
BENCHMARK(BM_RealtimeTickAllBarsChanging)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RealtimeTickNoBarChanging)->Unit(benchmark::kMicrosecond);

} // namespace
