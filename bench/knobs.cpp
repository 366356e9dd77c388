// Knob speed: a full redraw of a window of twelve knobs in the shared style (artwork, stroked
// value arcs, captions, value fields), the redraw after one knob's value changed, and a whole
// drag of one knob (press, twenty steps, release) routed through the application's queue.

#include "platform/base/UXMake.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXWindow.h"
#include "src/controls/KMKnobDefaultStyle.h"
#include "src/controls/KMKnobView.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

struct KnobPanel {
    UXRef<UXWindow> window;
    std::vector<UXRef<KMKnobView>> knobs;
};

KnobPanel makePanel()
{
    KnobPanel panel;
    panel.window = UX::make<UXWindow>(UXMakeRect(0, 0, 480, 220), UXWindowStyleMaskBorderless);
    UXDictionary* style = defaultKnobStyleDictionary(KMDefaultKnobStyleEntries::Nine);
    for (int i = 0; i < 12; ++i) {
        UXRef<KMKnobView> knob = UX::makeWithFrame<KMKnobView>(UXMakeRect(80 * (i % 6), i < 6 ? 110 : 0, 80, 100));
        knob->setKnobStyleFromDictionary(style);
        knob->setControlKey(UXStr("param " + std::to_string(i)));
        knob->setLabelString(UXStr("Knob " + std::to_string(i + 1)));
        knob->setValueUnitLabel(UXStr("dB"));
        knob->setControlValue(float(i) - 5);
        panel.window->contentView()->addSubview(knob.get());
        panel.knobs.push_back(knob);
    }
    panel.window->display();
    return panel;
}

void BM_KnobPanelFullRedraw(benchmark::State& state)
{
    KnobPanel panel = makePanel();
    for (auto _ : state)
        panel.window->display();
}
BENCHMARK(BM_KnobPanelFullRedraw)->Unit(benchmark::kMicrosecond);

void BM_KnobValueChangeRedraw(benchmark::State& state)
{
    KnobPanel panel = makePanel();
    float value = 0;
    for (auto _ : state) {
        value = value > 9 ? -9 : value + 0.5f;
        panel.knobs[3]->setControlValue(value);
        panel.window->displayIfNeeded();
    }
}
BENCHMARK(BM_KnobValueChangeRedraw)->Unit(benchmark::kMicrosecond);

void BM_KnobDragThroughQueue(benchmark::State& state)
{
    KnobPanel panel = makePanel();
    panel.window->orderFront();
    UXApplication* app = UXApplication::sharedApplication();
    const UXPoint centre{40, 110 + 44 + 10}; // upper half of the first knob
    for (auto _ : state) {
        app->postEvent(UXEvent::mouseEvent(UXEventTypeLeftMouseDown, centre, 0, 0, panel.window));
        for (int i = 0; i < 20; ++i)
            app->postEvent(UXEvent::mouseEvent(UXEventTypeLeftMouseDragged, centre, 0, 0, panel.window, 1,
                                               i < 10 ? 3 : -3, 0));
        app->postEvent(UXEvent::mouseEvent(UXEventTypeLeftMouseUp, centre, 0, 0, panel.window));
        app->processPendingEvents();
        panel.window->displayIfNeeded();
    }
    panel.window->orderOut();
}
BENCHMARK(BM_KnobDragThroughQueue)->Unit(benchmark::kMicrosecond);

} // namespace
