// One step of dragging a filter editor's handle on the manual clock: the mouse-drag event routed
// to the graph (parameter set on the unit), the listener's delivery of the value event (control
// moved, property 52 read into the response buffer, curve plotted), and the redraw of what that
// dirtied. Once for the low-pass editor's point control and once for the band-pass editor's
// region control.

#include "host/units/SNSimulatedUnitCatalog.h"
#include "platform/base/UXMake.h"
#include "platform/runloop/UXManualClock.h"
#include "platform/runloop/UXRunLoop.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXWindow.h"
#include "src/TesselCustomViews/EQ/FilterControl.h"
#include "src/TesselCustomViews/EQ/SNSingleFilterCustomView.h"
#include "src/bundle/TesselCustomViewsEntryPoints.h"
#include "src/bundle/SNTesselFactoryRegistry.h"
#include "src/framework/SNTesselUIBase.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void dragStep(benchmark::State& state, const std::string& factoryName, const std::string& unitName)
{
    UXRunLoop* loop = UXRunLoop::currentRunLoop();
    UXRef<UXManualClock> clock = UX::make<UXManualClock>();
    loop->setClock(clock);
    UXRef<SNSimulatedUnit> unit = SNSimulatedUnitCatalog::shared().makeUnit(unitName);
    UXRef<UXObject> factory = TesselCustomViewsRegistry().makeFactory(factoryName);
    auto* ui = dynamic_cast<SNTesselUIBase*>(factory.get());
    UXRef<UXView> view = ui && unit ? ui->uiViewForSoundNode(unit.get(), UXMakeSize(0, 0)) : UXRef<UXView>();
    auto* editor = dynamic_cast<SNSingleFilterCustomView*>(view.get());
    if (!editor || !editor->eqGraph() || !editor->eqGraph()->controlAtIndex(0)) {
        state.SkipWithError("the editor did not open");
        loop->setClock(nullptr);
        return;
    }
    const UXSize size = view->frame().size;
    UXRef<UXWindow> window =
        UX::make<UXWindow>(UXMakeRect(0, 0, size.width, size.height), uint32_t(UXWindowStyleMaskBorderless));
    window->contentView()->addSubview(view.get());
    window->orderFront();
    window->display();

    OrvaneEQGraphView* graph = editor->eqGraph();
    FilterControl* control = graph->controlAtIndex(0);
    UXPoint knob = control->knobLocation();
    if (control->type() == kFilterRegionControl)
        knob.y = UXMidY(graph->graphFrame());
    const UXPoint start = graph->convertPointToView(knob, nullptr);
    UXApplication* app = UXApplication::sharedApplication();
    app->postEvent(UXEvent::mouseEvent(UXEventTypeLeftMouseDown, start, 0, 0, window));
    app->processPendingEvents();
    unit->clearCalls();
    int step = 0;
    for (auto _ : state) {
        // Back and forth over 80 points, so the handle always moves.
        step = (step + 1) % 16;
        const double dx = (step < 8 ? step : 16 - step) * 10.0 - 40.0;
        const UXPoint to = UXMakePoint(start.x + dx, start.y + dx / 4);
        app->postEvent(UXEvent::mouseEvent(UXEventTypeLeftMouseDragged, to, 0, 0, window, 1, 10, 0));
        app->processPendingEvents();
        clock->advance(0.05);
        window->displayIfNeeded();
    }
    size_t sets = 0, reads = 0;
    for (const SNSimulatedCallRecord& call : unit->calls()) {
        sets += call.call == SNSimulatedCall::SetParameter;
        reads += call.call == SNSimulatedCall::GetProperty && call.id == kSNProperty_FrequencyResponse;
    }
    // What each step did, so a step that stopped reaching the unit shows.
    state.counters["sets_per_step"] = benchmark::Counter(double(sets), benchmark::Counter::kAvgIterations);
    state.counters["curve_reads_per_step"] = benchmark::Counter(double(reads), benchmark::Counter::kAvgIterations);
    app->postEvent(UXEvent::mouseEvent(UXEventTypeLeftMouseUp, start, 0, 0, window));
    app->processPendingEvents();
    view->removeFromSuperview();
    window->close();
    loop->removeAllWork();
    loop->setClock(nullptr);
}

void BM_LowpassDragStep(benchmark::State& state)
{
    dragStep(state, "SNLowpassViewFactory", "lowpass");
}
BENCHMARK(BM_LowpassDragStep)->Unit(benchmark::kMicrosecond);

void BM_BandpassDragStep(benchmark::State& state)
{
    dragStep(state, "SNBandpassViewFactory", "bandpass");
}
BENCHMARK(BM_BandpassDragStep)->Unit(benchmark::kMicrosecond);

} // namespace
