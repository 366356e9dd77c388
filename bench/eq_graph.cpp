// EQ response graph speed: sampling and plotting a full-width response (a wiggly curve that
// keeps every sample, and a flat one that collapses to one segment), and a full redraw of a
// graph with its curve and five band controls.

#include "platform/base/UXMake.h"
#include "platform/graphics/UXGraphicsContext.h"
#include "platform/ui/UXWindow.h"
#include "src/TesselCustomViews/EQ/OrvaneEQGraphView.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

UXRef<OrvaneEQGraphView> makeGraph(double width)
{
    UXRef<OrvaneEQGraphView> graph = UX::makeWithFrame<OrvaneEQGraphView>(UXMakeRect(0, 0, width + 52, 218));
    AxisSettings* x = graph->xAxisSettings();
    x->setLogBase(2);
    x->setMinValue(20);
    x->setMaxValue(20480);
    x->setMaxAllowedValue(20480);
    graph->yAxisSettings()->setMinValue(-20);
    graph->yAxisSettings()->setMaxValue(20);
    graph->updateGraphFrame();
    return graph;
}

void plot(benchmark::State& state, bool wiggly)
{
    UXRef<OrvaneEQGraphView> graph = makeGraph(static_cast<double>(state.range(0)));
    std::vector<SoundNodeFrequencyResponseBin> bins(kSNFrequencyResponseBinCount);
    for (auto _ : state) {
        graph->prepareDataForDrawing(bins.data());
        for (size_t i = 0; i < bins.size(); ++i)
            bins[i].mMagnitude = wiggly ? 15 * std::sin(static_cast<double>(i) / 7) : 3.0;
        graph->plotData(bins.data());
        benchmark::DoNotOptimize(graph->curvePath());
    }
}

void BM_EQGraphPlotWiggly(benchmark::State& state)
{
    plot(state, true);
}
BENCHMARK(BM_EQGraphPlotWiggly)->Arg(400)->Arg(3066)->Arg(6000)->Unit(benchmark::kMicrosecond);

void BM_EQGraphPlotFlat(benchmark::State& state)
{
    plot(state, false);
}
BENCHMARK(BM_EQGraphPlotFlat)->Arg(400)->Arg(3066)->Unit(benchmark::kMicrosecond);

void BM_EQGraphFullRedraw(benchmark::State& state)
{
    UXRef<UXWindow> window = UX::make<UXWindow>(UXMakeRect(0, 0, 452, 218), UXWindowStyleMaskBorderless);
    UXRef<OrvaneEQGraphView> graph = makeGraph(400);
    window->contentView()->addSubview(graph);
    std::vector<SoundNodeFrequencyResponseBin> bins(kSNFrequencyResponseBinCount);
    graph->prepareDataForDrawing(bins.data());
    for (size_t i = 0; i < bins.size(); ++i)
        bins[i].mMagnitude = 15 * std::sin(static_cast<double>(i) / 7);
    graph->plotData(bins.data());
    // Controls without a data source sit at the axes' origin; their drawing cost is the same.
    for (uint32_t id = 0; id < 5; ++id)
        graph->addPointControlForX(id, id + 10);
    window->display();
    for (auto _ : state)
        window->contentView()->display();
}
BENCHMARK(BM_EQGraphFullRedraw)->Unit(benchmark::kMicrosecond);

} // namespace
