// The AAC converter editor on the simulated "aacconverter" unit: opening it to its first frame,
// and one 75 ms tick of the audition tab (two statistics reads, the readouts, the redraw) when
// nothing changed and when every readout of the stereo layout (eight peaks, eight counts) rises.

#include "host/units/SNAACConverterUnit.h"
#include "host/units/SNSimulatedUnitCatalog.h"
#include "platform/base/UXMake.h"
#include "platform/graphics/UXColor.h"
#include "platform/graphics/UXGraphicsContext.h"
#include "platform/ui/UXWindow.h"
#include "src/TesselCustomViews/AACConverter/AACEncodingViewAuditionController.h"
#include "src/TesselCustomViews/AACConverter/SNAACConverterCustomView.h"
#include "src/TesselCustomViews/AACConverter/SNAACConverterFactory.h"

#include <benchmark/benchmark.h>

namespace {

using Unit = SNAACConverterUnit;

struct Editor {
    explicit Editor(bool expanded)
    {
        UXRef<SNSimulatedUnit> made = SNSimulatedUnitCatalog::shared().makeUnit(Unit::kUnitName);
        unit = UXRef<Unit>(dynamic_cast<Unit*>(made.get()));
        factory = UX::make<SNAACConverterFactory>();
        UXRef<UXView> view = unit ? factory->uiViewForSoundNode(unit.get(), UXMakeSize(0, 0)) : UXRef<UXView>();
        editor = UXRef<SNAACConverterCustomView>(dynamic_cast<SNAACConverterCustomView*>(view.get()));
        if (!editor)
            return;
        window = UX::make<UXWindow>(UXMakeRect(0, 300, 440, 369), uint32_t(UXWindowStyleMaskBorderless));
        window->contentView()->addSubview(editor);
        window->orderFront();
        if (expanded)
            editor->auditionControllerObject()->expand(true);
        window->display();
        window->takeBackingDamage();
    }
    ~Editor()
    {
        if (editor)
            editor->removeFromSuperview();
        if (window)
            window->close();
    }
    // One poll tick and the redraw it causes; answers the areas redrawn.
    size_t tick()
    {
        editor->auditionControllerObject()->updateClipIndicators(nullptr);
        window->displayIfNeeded();
        return window->takeBackingDamage().size();
    }
    UXRef<Unit> unit;
    UXRef<SNAACConverterFactory> factory;
    UXRef<SNAACConverterCustomView> editor;
    UXRef<UXWindow> window;
};

void BM_AACOpenToFirstFrame(benchmark::State& state)
{
    for (auto _ : state) {
        Editor e(false);
        if (!e.editor) {
            state.SkipWithError("the editor did not open");
            break;
        }
        benchmark::DoNotOptimize(e.window.get());
    }
}
BENCHMARK(BM_AACOpenToFirstFrame)->Unit(benchmark::kMillisecond);

void BM_AACTickNothingChanged(benchmark::State& state)
{
    Editor e(true);
    if (!e.editor) {
        state.SkipWithError("the editor did not open");
        return;
    }
    e.unit->setRendering(true);
    e.unit->automateParameter(Unit::kTestSignalLevelParameter, kSNScope_Global, 0, 2);
    e.unit->render(0.1);
    e.unit->setRendering(false);
    e.tick();
    size_t redrawn = 0;
    for (auto _ : state)
        redrawn += e.tick();
    state.counters["areas_redrawn"] = double(redrawn);
}
BENCHMARK(BM_AACTickNothingChanged)->Unit(benchmark::kMicrosecond);

void BM_AACTickEveryReadoutChanging(benchmark::State& state)
{
    Editor e(true);
    if (!e.editor) {
        state.SkipWithError("the editor did not open");
        return;
    }
    e.unit->setRendering(true);
    // Above 1.5 dB every peak of both channels is over full scale, so every count rises too; the
    // level creeps up so that every held peak rises on every tick.
    float level = 1.5f;
    size_t redrawn = 0;
    for (auto _ : state) {
        level += 1e-4f;
        if (level > 6) {
            state.PauseTiming();
            e.editor->auditionControllerObject()->resetClip(nullptr);
            level = 1.5f;
            state.ResumeTiming();
        }
        e.unit->automateParameter(Unit::kTestSignalLevelParameter, kSNScope_Global, 0, level);
        e.unit->render(0.075);
        redrawn += e.tick();
    }
    state.counters["areas_redrawn_per_tick"] = benchmark::Counter(double(redrawn), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_AACTickEveryReadoutChanging)->Unit(benchmark::kMicrosecond);

} // namespace
