// What the real editors cost to draw, per editor of the bundle (and the generic parameter view)
// and backing scale, opened as tessel-host opens them (unit, factory view, borderless window with
// the editor in a plain content view, the manual clock of a scripted run):
//   full_ms      a full redraw of the window (median);
//   replay_ms    the same frame's drawing commands, recorded once on a Cairo recording surface,
//                replayed onto an image surface of the window's size (median, same run);
//   full_x       full_ms / replay_ms (goal: at most 1.3);
//   meter_pct    the redraw after one tick of the rendering unit (meters, level markers) that
//                changed something, as a share of the full redraw (goal: at most 10 %);
//   curve_pct    after one parameter change that redraws a graph (a graph view, or a view
//                whose class is named a graph; goal: at most 50 %);
//   knob_pct     after one parameter change that redraws knobs or sliders and no graph
//                (goal: at most 10 %);
//   open_first_ms  open to first frame, the first open in a fresh process (this program run
//                  again for that one open, starting the font warm-up first as tessel-host
//                  does); open_warm_ms the same, opened again (median);
//   start_first_ms that fresh process's start (the fork) to its first frame.
// A kind of change an editor lacks is left out (its counter missing). Changes come through the
// unit: the parameter automated as a host would, the clock advanced with rendering on; the
// redraw timed is the window's displayIfNeeded once the change has reached the views.
//
// Run a release build: build/release/bench/bench_editor_redraws

#include "host/app/HostEditorWindow.h"
#include "host/units/SNSimulatedUnit.h"
#include "host/units/SNSimulatedUnitCatalog.h"
#include "platform/base/UXMake.h"
#include "platform/graphics/UXFont.h"
#include "platform/graphics/UXGraphicsContext.h"
#include "platform/runloop/UXManualClock.h"
#include "platform/runloop/UXRunLoop.h"
#include "platform/soundnode/SNGenericView.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXWindow.h"
#include "src/bundle/SNTesselFactoryRegistry.h"
#include "src/bundle/TesselCustomViewsEntryPoints.h"
#include "src/framework/OrvaneSNGraphView.h"
#include "src/framework/SNTesselUIBase.h"

#include <benchmark/benchmark.h>

#include <cairo.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kSamples = 25;
constexpr double kTick = 0.01; // tessel-host's step when it advances the clock
constexpr uint32_t kGenericDisplayFlags = 4;
// "factory|scale|result file|steady clock at the fork, ns"
const char* const kChildVariable = "TESSEL_BENCH_FIRST_OPEN";

double millisecondsOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// One editor open as tessel-host's session opens it; `factory` empty is the generic view.
class OpenEditor {
public:
    bool open(const std::string& factory, const std::string& unitName, double scale)
    {
        unit = SNSimulatedUnitCatalog::shared().makeUnit(unitName);
        if (!unit)
            return false;
        const UXSize size = UXMakeSize(SNGenericView::defaultWidth, 300);
        if (factory.empty()) {
            editor = SNGenericView::genericView(unit.get(), size, kGenericDisplayFlags, nullptr);
        } else {
            maker = TesselCustomViewsRegistry().makeFactory(factory);
            auto* ui = dynamic_cast<SNTesselUIBase*>(maker.get());
            editor = ui ? ui->uiViewForSoundNode(unit.get(), size) : UXRef<UXView>();
        }
        if (!editor)
            return false;
        UXSize editorSize = editor->frame().size;
        if (!(editorSize.width >= 1) || !(editorSize.height >= 1))
            editorSize = size;
        window = UX::make<HostEditorWindow>(UXMakeRect(40, 40, editorSize.width, editorSize.height),
                                            uint32_t(UXWindowStyleMaskBorderless));
        window->setBackingScaleFactor(scale);
        container = UX::makeWithFrame<UXView>(UXMakeRect(0, 0, editorSize.width, editorSize.height));
        window->setContentView(container.get());
        editor->setFrameOrigin(UXMakePoint(0, 0));
        container->addSubview(editor.get());
        window->makeKeyAndOrderFront();
        settle(true);
        return true;
    }

    // Lets what is queued reach the views (and the window follow the editor's size); with
    // `draw`, draws what became dirty, as the host's settle does.
    void settle(bool draw)
    {
        // (The application's processPendingEvents would draw too; the benchmark posts no events.)
        UXRunLoop::mainRunLoop()->runUntilIdle();
        const UXSize size = editor->frame().size;
        const UXRect frame = window->frame();
        if (size.width >= 1 && size.height >= 1 && (frame.size.width != size.width || frame.size.height != size.height)) {
            window->setFrame(UXMakeRect(frame.origin.x, UXMaxY(frame) - size.height, size.width, size.height), false);
            editor->setFrameOrigin(UXMakePoint(0, 0));
        }
        if (draw)
            UXApplication::sharedApplication()->updateWindows();
    }

    void close()
    {
        if (editor)
            editor->removeFromSuperview();
        if (window)
            window->close();
    }

    UXRef<SNSimulatedUnit> unit;
    UXRef<UXObject> maker;
    UXRef<UXView> editor, container;
    UXRef<UXWindow> window;
};

// Installs a manual clock on the main loop for the scope (a scripted run's clock).
class ManualClockScope {
public:
    ManualClockScope() : mPrevious(UXRunLoop::mainRunLoop()->clock()), mClock(UX::make<UXManualClock>())
    {
        UXRunLoop::mainRunLoop()->setClock(mClock.get());
    }
    ~ManualClockScope()
    {
        UXRunLoop::mainRunLoop()->setClock(mPrevious.get());
        UXApplication::sharedApplication()->reset();
    }
    UXManualClock* clock() const { return mClock.get(); }

private:
    UXRef<UXClock> mPrevious;
    UXRef<UXManualClock> mClock;
};

double openToFirstFrame(const std::string& factory, const std::string& unit, double scale)
{
    OpenEditor editor;
    bool opened = false;
    const double ms = millisecondsOf([&] { opened = editor.open(factory, unit, scale); });
    editor.close();
    return opened ? ms : -1;
}

struct FirstOpen {
    double openMs = -1;  // open to first frame
    double startMs = -1; // the process's start (the fork) to first frame
};

// The first open in a fresh process: this program run again, for that one open only.
FirstOpen firstOpenInNewProcess(const std::string& factory, double scale)
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return {};
    const std::filesystem::path result =
        std::filesystem::temp_directory_path() / ("editor_redraws_first_open." + std::to_string(getpid()));
    const long long forkedAt = std::chrono::steady_clock::now().time_since_epoch() / std::chrono::nanoseconds(1);
    const std::string setting =
        factory + "|" + std::to_string(scale) + "|" + result.string() + "|" + std::to_string(forkedAt);
    const pid_t pid = fork();
    if (pid == 0) {
        setenv(kChildVariable, setting.c_str(), 1);
        const char* argv[] = {self.c_str(), "--benchmark_filter=^first_open_child/", "--benchmark_format=json", nullptr};
        const int devnull = ::open("/dev/null", O_WRONLY);
        if (devnull >= 0) {
            dup2(devnull, 1);
            dup2(devnull, 2);
        }
        execv(self.c_str(), const_cast<char* const*>(argv));
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    FirstOpen first;
    std::ifstream(result) >> first.openMs >> first.startMs;
    std::filesystem::remove(result, error);
    return first;
}

// Whether the view or one below it needs display, and of which kind.
void collectDirty(UXView* view, bool* graph, bool* control)
{
    if (view->needsDisplay()) {
        const std::string name = view->className();
        if (dynamic_cast<OrvaneSNGraphView*>(view) || name.find("Graph") != std::string::npos)
            *graph = true;
        if (name.find("Knob") != std::string::npos || name.find("Slider") != std::string::npos)
            *control = true;
    }
    for (const UXRef<UXView>& subview : view->subviews())
        collectDirty(subview.get(), graph, control);
}

struct Change {
    SNSimulatedParameter parameter;
    float values[2];
};

// The value a parameter is moved to and back from.
Change changeOf(const SNSimulatedParameter& p)
{
    float a = p.minValue + (p.maxValue - p.minValue) * 0.3f, b = p.minValue + (p.maxValue - p.minValue) * 0.6f;
    if (p.unit == kSNParameterUnit_Indexed || p.unit == kSNParameterUnit_Boolean) {
        a = p.minValue;
        b = p.maxValue;
    }
    return Change{p, {a, b}};
}

// Sets the parameter through the unit and waits (on the manual clock, up to the editors'
// one-second poll) until a view needs display; false when none does.
bool applyChange(OpenEditor& open, ManualClockScope& clock, const Change& change, int which)
{
    open.unit->automateParameter(change.parameter.id, change.parameter.scope, change.parameter.element,
                                 change.values[which]);
    open.settle(false);
    for (int step = 0; step < 120 && !open.window->viewsNeedDisplay(); ++step) {
        clock.clock()->advance(kTick);
        open.settle(false);
    }
    return open.window->viewsNeedDisplay();
}

// Median time of the redraws after `samples` changes made by `change` (which answers false when
// nothing became dirty).
std::optional<double> redrawAfter(OpenEditor& open, const std::function<bool(int)>& change)
{
    std::vector<double> times;
    for (int i = 0; i < kSamples * 4 && int(times.size()) < kSamples; ++i) {
        if (!change(i)) {
            open.window->displayIfNeeded();
            continue;
        }
        times.push_back(millisecondsOf([&] { open.window->displayIfNeeded(); }));
    }
    if (times.size() < size_t(kSamples) / 2)
        return std::nullopt;
    return median(times);
}

void measureEditor(benchmark::State& state, const std::string& factory, const std::string& unit, double scale)
{
    for (auto _ : state) {
        ManualClockScope clock;
        OpenEditor open;
        if (!open.open(factory, unit, scale)) {
            state.SkipWithError("the editor did not open");
            return;
        }
        UXWindow* window = open.window.get();

        // Full redraws, then one recorded and replayed.
        std::vector<double> full;
        for (int i = 0; i < kSamples; ++i)
            full.push_back(millisecondsOf([&] { window->display(); }));
        UXGraphicsContext* backing = window->backingContext();
        const int wide = backing->pixelsWide(), high = backing->pixelsHigh();
        const cairo_rectangle_t extents{0, 0, double(wide), double(high)};
        cairo_surface_t* recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
        if (!backing->beginRecording(recording)) {
            cairo_surface_destroy(recording);
            state.SkipWithError("the window's drawing could not be recorded");
            return;
        }
        window->display();
        backing->endRecording();
        cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, wide, high);
        std::vector<double> replay;
        for (int i = 0; i < kSamples; ++i)
            replay.push_back(millisecondsOf([&] {
                cairo_t* cr = cairo_create(target);
                cairo_set_source_surface(cr, recording, 0, 0);
                cairo_paint(cr);
                cairo_destroy(cr);
                cairo_surface_flush(target);
            }));
        // The replay draws the frame's pixels (else the baseline would not be this frame).
        cairo_surface_flush(backing->surface());
        bool same = cairo_image_surface_get_stride(target) == cairo_image_surface_get_stride(backing->surface());
        for (int y = 0; same && y < high; ++y)
            same = std::memcmp(cairo_image_surface_get_data(target) + y * cairo_image_surface_get_stride(target),
                               cairo_image_surface_get_data(backing->surface()) +
                                   y * cairo_image_surface_get_stride(backing->surface()),
                               size_t(wide) * 4) == 0;
        cairo_surface_destroy(target);
        cairo_surface_destroy(recording);
        const double fullMs = median(full), replayMs = median(replay);
        state.counters["full_ms"] = fullMs;
        state.counters["replay_ms"] = replayMs;
        state.counters["full_x"] = replayMs > 0 ? fullMs / replayMs : 0;
        state.counters["replay_same_pixels"] = same ? 1 : 0;

        // A parameter whose change redraws a graph, and one that redraws controls only.
        std::optional<Change> curve, knob;
        for (const SNSimulatedParameter& p : open.unit->parameters()) {
            if (p.meter || !(p.flags & kSNParameterFlag_IsWritable) || !(p.maxValue > p.minValue))
                continue;
            const Change change = changeOf(p);
            bool graph = false, control = false;
            if (applyChange(open, clock, change, 0))
                collectDirty(open.editor.get(), &graph, &control);
            window->displayIfNeeded();
            if (graph && !curve)
                curve = change;
            else if (control && !graph && !knob)
                knob = change;
            if (curve && knob)
                break;
        }
        auto share = [&](const char* name, const std::optional<Change>& change) {
            if (!change)
                return;
            if (std::optional<double> ms = redrawAfter(open, [&](int i) { return applyChange(open, clock, *change, (i + 1) % 2); }))
                state.counters[name] = 100 * *ms / fullMs;
        };
        share("curve_pct", curve);
        share("knob_pct", knob);

        // Rendering: a second and a half to let the meters rise, then single ticks.
        open.unit->setRendering(true);
        for (int i = 0; i < 150; ++i) {
            open.unit->render(kTick);
            clock.clock()->advance(kTick);
            open.settle(true);
        }
        if (std::optional<double> ms = redrawAfter(open, [&](int) {
                open.unit->render(kTick);
                clock.clock()->advance(kTick);
                open.settle(false);
                return window->viewsNeedDisplay();
            }))
            state.counters["meter_pct"] = 100 * *ms / fullMs;
        open.unit->setRendering(false);
        open.close();

        // Opening: warm here, the first of a process in a new one.
        std::vector<double> opens;
        for (int i = 0; i < 10; ++i)
            opens.push_back(openToFirstFrame(factory, unit, scale));
        state.counters["open_warm_ms"] = median(opens);
        const FirstOpen first = firstOpenInNewProcess(factory, scale);
        if (first.openMs >= 0)
            state.counters["open_first_ms"] = first.openMs;
        if (first.startMs >= 0)
            state.counters["start_first_ms"] = first.startMs;
    }
}

// In the new process of firstOpenInNewProcess: one open, its time written to the result file.
void firstOpenChild(benchmark::State& state, std::string setting)
{
    const size_t bar = setting.find('|'), bar2 = setting.find('|', bar + 1), bar3 = setting.find('|', bar2 + 1);
    const std::string factory = setting.substr(0, bar);
    const double scale = std::atof(setting.substr(bar + 1, bar2 - bar - 1).c_str());
    const std::chrono::steady_clock::time_point forkedAt(std::chrono::nanoseconds(std::atoll(setting.c_str() + bar3 + 1)));
    const std::string unit = factory.empty() ? "generic" : TesselCustomViewsRegistry().defaultUnit(factory);
    for (auto _ : state) {
        ManualClockScope clock;
        const double ms = openToFirstFrame(factory, unit, scale);
        const double sinceStart =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - forkedAt).count();
        std::ofstream(setting.substr(bar2 + 1, bar3 - bar2 - 1)) << ms << " " << (ms >= 0 ? sinceStart : -1) << "\n";
    }
}

const bool registered = [] {
    if (const char* child = std::getenv(kChildVariable)) {
        UXFont::warmUpInBackground(); // as tessel-host does when it starts

        benchmark::RegisterBenchmark("first_open_child", firstOpenChild, std::string(child))->Iterations(1);
        return true;
    }
    std::vector<std::pair<std::string, std::string>> editors = {{"", "generic"}};
    SNTesselFactoryRegistry& registry = TesselCustomViewsRegistry();
    for (const std::string& name : registry.classNames())
        editors.emplace_back(name, registry.defaultUnit(name));
    for (double scale : {1.0, 2.0})
        for (const auto& [factory, unit] : editors) {
            const std::string name = "editor_redraws/" + (factory.empty() ? std::string("SNGenericView") : factory) +
                                     "/scale:" + std::to_string(int(scale));
            benchmark::RegisterBenchmark(name.c_str(), measureEditor, factory, unit, scale)
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
        }
    return true;
}();

} // namespace
