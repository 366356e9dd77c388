// The sampler's keyboard and output meter: a redraw after the held key moved to the next key (a
// copy of the dirty part of the cached picture plus the overlays) against a full rebuild of the
// picture, setNotesDown with ten sounding notes, and one meter update of 16 channels drawn.

#include "platform/base/UXMake.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXWindow.h"
#include "src/SNSynthUI/controls/KMOutputMeterView.h"
#include "src/SNSynthUI/controls/KMSynthKeyboardView.h"
#include "src/SNSynthUI/controls/SNSynthControlClasses.h"

#include <benchmark/benchmark.h>

#include <array>

namespace {

// Sends mouse events, note arrays and channel values to two views and times the response. The
// fixture puts the keyboard in a borderless window of the same size and draws it once, so the
// first full picture is paid for before a timed loop starts. Timed steps change a view and then
// call displayIfNeeded to draw the change. The range argument is the window's backing scale, 1 or
// 2; the setNotesDown benchmark has no window and so measures no drawing.
struct KeyboardInWindow {
    explicit KeyboardInWindow(double scale)
    {
        SNSynthRegisterControlClasses();
        window = UX::make<UXWindow>(UXMakeRect(0, 0, 900, 100), UXWindowStyleMaskBorderless);
        window->setBackingScaleFactor(scale);
        keyboard = UX::makeWithFrame<KMSynthKeyboardView>(UXMakeRect(0, 0, 900, 100));
        keyboard->setStartNote(36);
        keyboard->setActiveRange(UXMakeRange(40, 30));
        keyboard->setMarkedKey(48);
        std::array<uint32_t, 128> notes{};
        for (int n : {36, 40, 43, 48, 52, 55, 60, 61, 66, 70})
            notes[size_t(n)] = 1;
        keyboard->setNotesDown(notes.data());
        window->contentView()->addSubview(keyboard);
        window->displayIfNeeded();
    }
    // The keyboard starts at the window's origin, so an x given here in window coordinates is also
    // the keyboard's own x.
    UXRef<UXEvent> mouse(UXEventType type, double x) const
    {
        return UXEvent::mouseEvent(type, UXMakePoint(x, 10), 0, 0, window.get());
    }
    UXRef<UXWindow> window;
    UXRef<KMSynthKeyboardView> keyboard;
};

void BM_KeyboardRedrawAfterTheHeldKeyMoved(benchmark::State& state)
{
    KeyboardInWindow k(double(state.range(0)));
    // The drags need a press before them; it and its redraw stay outside the timing.
    k.keyboard->mouseDown(k.mouse(UXEventTypeLeftMouseDown, 11));
    k.window->displayIfNeeded();
    bool right = true;
    for (auto _ : state) {
        // Between the first two white keys: two key rectangles are redrawn.
        k.keyboard->mouseDragged(k.mouse(UXEventTypeLeftMouseDragged, right ? 33 : 11));
        // Swapping between x 33 and 11 moves the held key on every pass; repeating one point would
        // leave it where it was.
        right = !right;
        k.window->displayIfNeeded();
    }
    k.keyboard->mouseUp(k.mouse(UXEventTypeLeftMouseUp, 11));
}
BENCHMARK(BM_KeyboardRedrawAfterTheHeldKeyMoved)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_KeyboardRebuildOfThePicture(benchmark::State& state)
{
    KeyboardInWindow k(double(state.range(0)));
    for (auto _ : state) {
        k.keyboard->prepareBackground();
        // Marks the whole view dirty, so the rebuilt picture is drawn in full.
        k.keyboard->setNeedsDisplay(true);
        k.window->displayIfNeeded();
    }
}
BENCHMARK(BM_KeyboardRebuildOfThePicture)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_KeyboardSetNotesDownWithTenNotes(benchmark::State& state)
{
    UXRef<KMSynthKeyboardView> keyboard = UX::makeWithFrame<KMSynthKeyboardView>(UXMakeRect(0, 0, 900, 100));
    std::array<uint32_t, 128> notes{};
    for (int n : {36, 40, 43, 48, 52, 55, 60, 61, 66, 70})
        notes[size_t(n)] = 2;
    for (auto _ : state) {
        keyboard->setNotesDown(notes.data());
        // Makes the compiler treat memory as read and written here, so it cannot drop stores made
        // by the call.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_KeyboardSetNotesDownWithTenNotes);

void BM_MeterUpdateOf16Channels(benchmark::State& state)
{
    SNSynthRegisterControlClasses();
    UXRef<UXWindow> window = UX::make<UXWindow>(UXMakeRect(0, 0, 200, 40), UXWindowStyleMaskBorderless);
    window->setBackingScaleFactor(double(state.range(0)));
    UXRef<KMOutputMeterView> meter = UX::makeWithFrame<KMOutputMeterView>(UXMakeRect(0, 0, 200, 40));
    meter->setNumChannels(16);
    window->contentView()->addSubview(meter);
    window->displayIfNeeded();
    float values[16];
    float step = 0;
    for (auto _ : state) {
        // A ramp from 0 to 1, shifted by one channel per pass: at step 0 channel 0 gets 0 and
        // channel 15 gets 1, at step 1 they get 1/15 and 0.
        for (int c = 0; c < 16; ++c)
            values[c] = float((c + int(step)) % 16) / 15;
        step += 1;
        meter->setChannelValues(values, nullptr);
        window->displayIfNeeded();
    }
}
BENCHMARK(BM_MeterUpdateOf16Channels)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace
