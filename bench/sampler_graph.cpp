// The sampler's transform graph: rebuilding the path of a 1024-bin curve read from the sampler
// unit, and one drag step of a handle with the custom curve on (the values, the notifications,
// the curve rebuilt and the graph redrawn), at scale 1 and 2. And the editor area the graph lives
// in: opening it from the panel's disclosure to its first frame (the container's layout loaded,
// the panel and the top view grown, the window drawn whole), at scale 1 and 2.

#include "host/units/SNSamplerUnit.h"
#include "host/units/SNSimulatedUnitCatalog.h"
#include "platform/base/UXLog.h"
#include "platform/base/UXMake.h"
#include "platform/graphics/UXGraphicsContext.h"
#include "platform/runloop/UXRunLoop.h"
#include "platform/soundnode/SoundNode.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXWindow.h"
#include "src/SNSynthUI/Contollers/KMSynthEditorViewController.h"
#include "src/SNSynthUI/Contollers/KMSynthPerformanceViewController.h"
#include "src/SNSynthUI/SNArbitrator.h"
#include "src/SNSynthUI/SNSynthCustomView.h"
#include "src/SNSynthUI/SNSynthFactory.h"
#include "src/SNSynthUI/controls/KMSynthGraphView.h"
#include "src/SNSynthUI/controls/SNSynthControlClasses.h"

#include <benchmark/benchmark.h>

namespace {

constexpr uint32_t kConnection = 0x60000000; // LFO 1 → filter cutoff

// A graph of `width` × 300 in a window, showing the connection's concave curve.
struct GraphWithCurve {
    GraphWithCurve(double width, double scale)
    {
        SNSynthRegisterControlClasses();
        UXRef<SNSimulatedUnit> made = SNSimulatedUnitCatalog::shared().makeUnit("sampler");
        unit = UXRef<SNSamplerUnit>(dynamic_cast<SNSamplerUnit*>(made.get()));
        arbitrator = UX::make<SNArbitrator>(static_cast<SNUnit*>(unit.get()));
        arbitrator->setSN(unit.get());
        uint32_t concave = kSNSamplerTransform_Concave;
        SoundNodeSetProperty(unit.get(), 4303, 7, kConnection, &concave, sizeof concave);

        window = UX::make<UXWindow>(UXMakeRect(0, 0, width, 300), UXWindowStyleMaskBorderless);
        window->setBackingScaleFactor(scale);
        graph = UX::makeWithFrame<KMSynthGraphView>(UXMakeRect(0, 0, width, 300));
        graph->setGraphMinValue(-1, 1);
        graph->setMinLimit(-1, 1);
        graph->setDrawsCustomCurve(true);
        graph->fetchCurveDataFromArbitrator(arbitrator, kConnection);
        window->contentView()->addSubview(graph);
        window->displayIfNeeded();
    }
    ~GraphWithCurve() { arbitrator->cleanup(); }
    UXRef<UXEvent> mouse(UXEventType type, UXPoint point) const
    {
        return UXEvent::mouseEvent(type, point, 0, 0, window.get());
    }

    UXRef<SNSamplerUnit> unit;
    UXRef<SNArbitrator> arbitrator;
    UXRef<UXWindow> window;
    UXRef<KMSynthGraphView> graph;
};

void BM_GraphRebuildOf1024BinCurvePath(benchmark::State& state)
{
    // 2048 points wide: 1024 bins about two points apart (the flat start leaves some out).
    GraphWithCurve g(2048, 1);
    if (g.graph->numDataPoints() != kSNSamplerCurveBinCount)
        state.SkipWithError("the graph did not take 1024 bins");
    for (auto _ : state) {
        g.graph->updateCurve();
        benchmark::DoNotOptimize(g.graph->curvePath());
    }
    state.counters["elements"] = double(g.graph->curvePath()->elementCount());
}
BENCHMARK(BM_GraphRebuildOf1024BinCurvePath)->Unit(benchmark::kMicrosecond);

void BM_GraphDragStepWithCustomCurve(benchmark::State& state)
{
    GraphWithCurve g(400, double(state.range(0)));
    const UXPoint left = g.graph->point1();
    g.graph->mouseDown(g.mouse(UXEventTypeLeftMouseDown, left));
    bool up = true;
    for (auto _ : state) {
        g.graph->mouseDragged(g.mouse(UXEventTypeLeftMouseDragged, UXMakePoint(left.x, up ? 200 : 60)));
        up = !up;
        g.window->displayIfNeeded();
    }
    g.graph->mouseUp(g.mouse(UXEventTypeLeftMouseUp, left));
}
BENCHMARK(BM_GraphDragStepWithCustomCurve)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_EditorAreaOpenToFirstFrame(benchmark::State& state)
{
    UXRef<SNSimulatedUnit> unit = SNSimulatedUnitCatalog::shared().makeUnit("sampler");
    UXRef<UXWindow> window = UX::make<UXWindow>(UXMakeRect(0, 0, 790, 700), UXWindowStyleMaskBorderless);
    window->setBackingScaleFactor(double(state.range(0)));
    UXRef<UXView> made = UX::make<SNSynthFactory>()->uiViewForSoundNode(unit.get(), UXMakeSize(0, 0));
    UXRef<SNSynthCustomView> view(dynamic_cast<SNSynthCustomView*>(made.get()));
    auto* panel = view ? dynamic_cast<KMSynthPerformanceViewController*>(view->performanceController()) : nullptr;
    if (!panel) {
        state.SkipWithError("no sampler panel");
        return;
    }
    window->contentView()->addSubview(view.get());
    UXRunLoop::mainRunLoop()->runUntilIdle();
    window->display();
    // A page whose class or layout is missing logs a line on every opening; keep them out.
    UXLogHook previous = UXLogSetHook([](const UXLogRecord&) {});
    for (auto _ : state) {
        panel->ToggleEditor(nullptr);
        UXRunLoop::mainRunLoop()->runUntilIdle();
        window->display();
        state.PauseTiming();
        if (!panel->editorController() || !panel->editorController()->ownedView())
            state.SkipWithError("the editor area did not open");
        panel->ToggleEditor(nullptr);
        UXRunLoop::mainRunLoop()->runUntilIdle();
        state.ResumeTiming();
    }
    UXLogSetHook(previous);
    view->removeFromSuperview();
}
BENCHMARK(BM_EditorAreaOpenToFirstFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
