// The distortion editor on the manual clock: one step of dragging the ring modulator's first
// knob (the drag event routed to the knob, the parameter set on the unit, the listener's value
// event moving knob and picture, the redraw of what that dirtied). Opening it to its first frame
// is measured with every other editor in host_open.

#include "host/units/SNSimulatedUnitCatalog.h"
#include "platform/base/UXMake.h"
#include "platform/runloop/UXManualClock.h"
#include "platform/runloop/UXRunLoop.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXWindow.h"
#include "src/TesselCustomViews/Distortion/SNDistortionView.h"
#include "src/bundle/SNTesselFactoryRegistry.h"
#include "src/bundle/TesselCustomViewsEntryPoints.h"
#include "src/framework/SNTesselUIBase.h"

#include <benchmark/benchmark.h>

namespace {

void BM_DistortionKnobDragStep(benchmark::State& state)
{
    UXRunLoop* loop = UXRunLoop::currentRunLoop();
    UXRef<UXManualClock> clock = UX::make<UXManualClock>();
    loop->setClock(clock);
    UXRef<SNSimulatedUnit> unit = SNSimulatedUnitCatalog::shared().makeUnit("distortion");
    UXRef<UXObject> factory = TesselCustomViewsRegistry().makeFactory("SNDistortionFactory");
    auto* ui = dynamic_cast<SNTesselUIBase*>(factory.get());
    UXRef<UXView> view = ui && unit ? ui->uiViewForSoundNode(unit.get(), UXMakeSize(0, 0)) : UXRef<UXView>();
    auto* editor = dynamic_cast<SNDistortionView*>(view.get());
    KMKnobView* knob = editor ? editor->knobForParameter(10) : nullptr;
    if (!knob) {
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

    // Pressed above the knob's centre (the dead gap is at the bottom).
    const UXRect r = knob->knobRectangle();
    const UXPoint start = knob->convertPointToView(
        UXMakePoint(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2 + 8), nullptr);
    UXApplication* app = UXApplication::sharedApplication();
    app->postEvent(UXEvent::mouseEvent(UXEventTypeLeftMouseDown, start, 0, 0, window));
    app->processPendingEvents();
    unit->clearCalls();
    int step = 0;
    double x = 0;
    for (auto _ : state) {
        // Back and forth over 40 points, so the value always changes.
        step = (step + 1) % 16;
        const double dx = (step < 8 ? step : 16 - step) * 5.0 - 20.0;
        app->postEvent(UXEvent::mouseEvent(UXEventTypeLeftMouseDragged, UXMakePoint(start.x + dx, start.y), 0, 0,
                                           window, 1, dx - x, 0));
        x = dx;
        app->processPendingEvents();
        clock->advance(0.05);
        window->displayIfNeeded();
    }
    size_t sets = 0;
    for (const SNSimulatedCallRecord& call : unit->calls())
        sets += call.call == SNSimulatedCall::SetParameter;
    // So a step that stopped reaching the unit shows.
    state.counters["sets_per_step"] = benchmark::Counter(double(sets), benchmark::Counter::kAvgIterations);
    app->postEvent(UXEvent::mouseEvent(UXEventTypeLeftMouseUp, start, 0, 0, window));
    app->processPendingEvents();
    view->removeFromSuperview();
    window->close();
    loop->removeAllWork();
    loop->setClock(nullptr);
}
BENCHMARK(BM_DistortionKnobDragStep)->Unit(benchmark::kMicrosecond);

} // namespace
