// The N-band EQ editor: opening it on a unit of 16 bands to its first frame, and one step of
// dragging a band knob at zoom 1 and at zoom 32 (the drag event routed to the graph, the
// parameter written, the curve re-read and plotted, the redraw of what that dirtied), and one
// export of the response to a curve file (sampled, read from the unit, formatted, written
// atomically).

#include "host/units/SNNBandEQUnit.h"
#include "host/units/SNSimulatedUnitCatalog.h"
#include "platform/base/UXClassRegistry.h"
#include "platform/base/UXMake.h"
#include "platform/runloop/UXManualClock.h"
#include "platform/runloop/UXRunLoop.h"
#include "platform/soundnode/SoundNode.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXWindow.h"
#include "src/TesselCustomViews/EQ/FilterControl.h"
#include "src/TesselCustomViews/EQ/NBandEQ/SNNBandEQView.h"
#include "src/bundle/SNTesselFactoryRegistry.h"
#include "src/bundle/TesselCustomViewsEntryPoints.h"
#include "src/framework/SNTesselUIBase.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

// Times opening, knob dragging and curve export on an editor of 16 bands. The benchmarks get their
// unit, view and window from openSixteenBands, which returns whatever it had built when a step
// fails. Callers therefore test editor() first; it is null for a missing view and for a view of
// another class. The open and drag runs put a manual clock on the current run loop, which is
// shared state, and set it back to nullptr before returning. The export run leaves the clock
// alone.
struct Opened {
    UXRef<SNSimulatedUnit> unit;
    UXRef<UXView> view;
    UXRef<UXWindow> window;
    SNNBandEQView* editor() const { return dynamic_cast<SNNBandEQView*>(view.get()); }
};

// The band count is set before the view is made, so the editor is built on a unit that already has
// 16 bands. The window stays null unless the view proved to be an SNNBandEQView.
Opened openSixteenBands()
{
    Opened opened;
    opened.unit = SNSimulatedUnitCatalog::shared().makeUnit(SNNBandEQUnit::kUnitName);
    const uint32_t sixteen = 16;
    if (!opened.unit || SoundNodeSetProperty(opened.unit, SNNBandEQUnit::kNumberOfBandsProperty, kSNScope_Global, 0,
                                             &sixteen, sizeof sixteen) != kSNNoErr)
        return opened;
    UXRef<UXObject> factory = TesselCustomViewsRegistry().makeFactory("SNNBandEQViewFactory");
    auto* ui = dynamic_cast<SNTesselUIBase*>(factory.get());
    // A factory without the SNTesselUIBase side gives a null view, which the editor() test below
    // turns into an early return.
    opened.view = ui ? ui->uiViewForSoundNode(opened.unit.get(), UXMakeSize(0, 0)) : UXRef<UXView>();
    if (!opened.editor())
        return opened;
    const UXSize size = opened.view->frame().size;
    opened.window =
        UX::make<UXWindow>(UXMakeRect(0, 0, size.width, size.height), uint32_t(UXWindowStyleMaskBorderless));
    opened.window->contentView()->addSubview(opened.view.get());
    opened.window->orderFront();
    opened.window->display();
    return opened;
}

// Takes the view out before closing its window. Each is tested by itself because a failed opening
// can leave a view without a window, or neither.
void close(Opened& opened)
{
    if (opened.view)
        opened.view->removeFromSuperview();
    if (opened.window)
        opened.window->close();
}

void BM_NBandEQOpenSixteenBands(benchmark::State& state)
{
    UXRunLoop* loop = UXRunLoop::currentRunLoop();
    UXRef<UXManualClock> clock = UX::make<UXManualClock>();
    loop->setClock(clock);
    for (auto _ : state) {
        Opened opened = openSixteenBands();
        if (!opened.editor()) {
            state.SkipWithError("the editor did not open");
            // Leaves the loop, not the function, so the clock is still reset below.
            break;
        }
        close(opened);
        // Clears work still queued on the loop, so that it does not pile up from round to round
        // and distort later timings.
        loop->removeAllWork();
    }
    loop->setClock(nullptr);
}
BENCHMARK(BM_NBandEQOpenSixteenBands)->Unit(benchmark::kMillisecond);

void dragStep(benchmark::State& state, int zoomSteps)
{
    UXRunLoop* loop = UXRunLoop::currentRunLoop();
    UXRef<UXManualClock> clock = UX::make<UXManualClock>();
    loop->setClock(clock);
    Opened opened = openSixteenBands();
    SNNBandEQView* editor = opened.editor();
    SNAdvancedEQGraphView* graph = editor ? editor->eqGraphView() : nullptr;
    // Band 7 is the one dragged, so index 7 must exist, which takes at least 8 controls.
    if (!graph || graph->numControls() < 8) {
        state.SkipWithError("the editor did not open");
        loop->setClock(nullptr);
        return;
    }
    UXApplication* app = UXApplication::sharedApplication();
    // Takes a point in the graph's coordinates and converts it to the window's, which the events
    // carry. The queue is emptied at once, so the click has taken effect before the caller works
    // out its next point.
    auto click = [&](UXPoint p) {
        const UXPoint w = graph->convertPointToView(p, nullptr);
        app->postEvent(UXEvent::mouseEvent(UXEventTypeLeftMouseDown, w, 0, 0, opened.window));
        app->postEvent(UXEvent::mouseEvent(UXEventTypeLeftMouseUp, w, 0, 0, opened.window));
        app->processPendingEvents();
    };
    for (int i = 0; i < zoomSteps; ++i)
        UXClassRegistry::shared().sendAction(editor, "zoomIn:", nullptr);
    const float frequency = editor->cachedFrequency(7), gain = editor->cachedGain(7);
    if (zoomSteps > 0) {
        // Centre the viewport on band 7, having moved it away first.
        const UXRect o = graph->overviewRect();
        click(UXMakePoint(o.origin.x + 0.5, o.origin.y + 0.5));
        click(UXMakePoint(graph->locationForXValue(frequency, true), graph->locationForYValue(gain, true)));
    }
    // Read after the zooming and clicks, as they can change where the knob lies in the window.
    const UXPoint start = graph->convertPointToView(graph->controlAtIndex(7)->knobLocation(), nullptr);
    app->postEvent(UXEvent::mouseEvent(UXEventTypeLeftMouseDown, start, 0, 0, opened.window));
    app->processPendingEvents();
    // Forgets the calls made by opening, zooming and pressing, so the count after the loop starts
    // with the first drag step.
    opened.unit->clearCalls();
    int step = 0;
    for (auto _ : state) {
        step = (step + 1) % 16;
        // A triangle wave around the start point: step 1 gives -12, step 8 gives 16, step 15 gives
        // -12 and step 0 gives -16. Successive events are thus always 4 points apart across and 2
        // down or up, and the drag never drifts however many rounds run.
        const double dx = (step < 8 ? step : 16 - step) * 4.0 - 16.0;
        const UXPoint to = UXMakePoint(start.x + dx, start.y + dx / 2);
        app->postEvent(UXEvent::mouseEvent(UXEventTypeLeftMouseDragged, to, 0, 0, opened.window, 1, 10, 0));
        app->processPendingEvents();
        // Each step takes 50 ms of the loop's time, however long it really took.
        clock->advance(0.05);
        opened.window->displayIfNeeded();
    }
    // Counted before the button is released, so a write made on release stays out of the average
    // per step.
    size_t sets = 0;
    for (const SNSimulatedCallRecord& call : opened.unit->calls())
        sets += call.call == SNSimulatedCall::SetParameter;
    state.counters["sets_per_step"] = benchmark::Counter(double(sets), benchmark::Counter::kAvgIterations);
    app->postEvent(UXEvent::mouseEvent(UXEventTypeLeftMouseUp, start, 0, 0, opened.window));
    app->processPendingEvents();
    close(opened);
    loop->removeAllWork();
    loop->setClock(nullptr);
}

void BM_NBandEQDragStepZoom1(benchmark::State& state)
{
    dragStep(state, 0);
}
BENCHMARK(BM_NBandEQDragStepZoom1)->Unit(benchmark::kMicrosecond);

void BM_NBandEQDragStepZoom32(benchmark::State& state)
{
    // Five zoom actions for zoom 32, as 1 doubled five times is 32.
    dragStep(state, 5);
}
BENCHMARK(BM_NBandEQDragStepZoom32)->Unit(benchmark::kMicrosecond);

void BM_NBandEQExportCurve(benchmark::State& state)
{
    Opened opened = openSixteenBands();
    if (!opened.editor()) {
        state.SkipWithError("the editor did not open");
        return;
    }
    const std::string path = (std::filesystem::temp_directory_path() / "tessel-bench-eq-curve.txt").string();
    for (auto _ : state) {
        // The returned text is the failure message, empty on success. Rounds after the first
        // replace the file already there.
        const std::string failure = opened.editor()->writeCurveFile(path);
        if (!failure.empty()) {
            state.SkipWithError(failure.c_str());
            break;
        }
    }
    // Does no harm if no file was written: removing a missing path just returns false.
    std::filesystem::remove(path);
    close(opened);
}
BENCHMARK(BM_NBandEQExportCurve)->Unit(benchmark::kMicrosecond);

} // namespace
