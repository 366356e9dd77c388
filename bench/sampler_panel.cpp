// The sampler's performance panel on the sampler unit: opening the editor to its first full
// frame, one meter tick with both channels changing (the volume alternates while a note sounds)
// and with none changing, one voice-count tick, and one step of a knob drag.

#include "bench/SamplerEditorBench.h"
#include "platform/soundnode/SoundNode.h"
#include "platform/ui/UXEvent.h"

#include <benchmark/benchmark.h>

namespace {

// The editor at the panel's size, drawn once.
struct OpenPanel : SamplerEditorBench {
    OpenPanel() : SamplerEditorBench(273) { window->display(); }
};

void BM_PanelOpenToFirstFrame(benchmark::State& state)
{
    for (auto _ : state) {
        OpenPanel open;
        benchmark::DoNotOptimize(open.panel);
    }
}
BENCHMARK(BM_PanelOpenToFirstFrame)->Unit(benchmark::kMillisecond);

void BM_PanelMeterTick(benchmark::State& state)
{
    OpenPanel open;
    const bool changing = state.range(0) != 0;
    open.unit->setRendering(true);
    SoundNodeMIDIEvent(open.unit.get(), 0x90, 60, 100, 0);
    open.panel->updateOutputMeters(nullptr);
    bool loud = false;
    for (auto _ : state) {
        if (changing) {
            state.PauseTiming();
            loud = !loud;
            SoundNodeSetParameter(open.unit.get(), 900, 0, 0, loud ? 0.0f : -6.0f, 0);
            state.ResumeTiming();
        }
        open.panel->updateOutputMeters(nullptr);
        open.window->displayIfNeeded();
    }
}
BENCHMARK(BM_PanelMeterTick)->ArgName("changing")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_PanelVoiceTick(benchmark::State& state)
{
    OpenPanel open;
    for (auto _ : state) {
        open.panel->updatePeriodicEvents(nullptr);
        open.window->displayIfNeeded();
    }
}
BENCHMARK(BM_PanelVoiceTick)->Unit(benchmark::kMicrosecond);

void BM_PanelKnobDragStep(benchmark::State& state)
{
    OpenPanel open;
    KMKnobView* knob = open.panel->volumeKnob();
    const UXRect r = knob->knobRectangle();
    const UXPoint c = knob->convertPointToView(UXMakePoint(UXMidX(r), UXMidY(r)), nullptr);
    auto mouse = [&](UXEventType type, double dx) {
        return UXEvent::mouseEvent(type, UXMakePoint(c.x + dx, c.y + 8), 0, 0, open.window.get());
    };
    knob->mouseDown(mouse(UXEventTypeLeftMouseDown, 0));
    bool right = true;
    for (auto _ : state) {
        knob->mouseDragged(mouse(UXEventTypeLeftMouseDragged, right ? 6 : -6));
        right = !right;
        open.window->displayIfNeeded();
    }
    knob->mouseUp(mouse(UXEventTypeLeftMouseUp, 0));
}
BENCHMARK(BM_PanelKnobDragStep)->Unit(benchmark::kMicrosecond);

} // namespace
