// Opening an editor as tessel-host does: making the unit and the view, putting it in a window
// and drawing its first frame, for the generic parameter view and every factory of the bundle;
// and the peak resident memory of tessel-host itself with one editor open (goal: under 50 MB),
// measured on the program built beside this benchmark.

#include "host/units/SNGenericUnit.h"
#include "host/units/SNSimulatedUnitCatalog.h"
#include "platform/base/UXMake.h"
#include "platform/graphics/UXGraphicsContext.h"
#include "platform/soundnode/SNGenericView.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXWindow.h"
#include "src/bundle/SNTesselFactoryRegistry.h"
#include "src/bundle/TesselCustomViewsEntryPoints.h"
#include "src/framework/SNTesselUIBase.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

namespace {

using ViewMaker = std::function<UXRef<UXView>(SNUnit*)>;

// One open: unit, view, window, first frame.
void openAndDraw(benchmark::State& state, const std::string& unitName, const ViewMaker& make)
{
    // Everything is made anew in each iteration, so the time covers building the unit and taking
    // the editor down as well as opening and drawing it.
    for (auto _ : state) {
        UXRef<SNSimulatedUnit> unit = SNSimulatedUnitCatalog::shared().makeUnit(unitName);
        if (!unit) {
            state.SkipWithError(("no simulated unit " + unitName).c_str());
            return;
        }
        UXRef<UXView> view = make(unit.get());
        if (!view) {
            state.SkipWithError("no view");
            return;
        }
        const UXSize size = view->frame().size;
        UXRef<UXWindow> window = UX::make<UXWindow>(UXMakeRect(0, 0, size.width, size.height),
                                                    uint32_t(UXWindowStyleMaskBorderless));
        window->contentView()->addSubview(view.get());
        window->orderFront();
        window->display();
        benchmark::DoNotOptimize(window->backingContext());
        // The view is detached before the window closes, so the two are taken apart while both are
        // still held. The references then go in reverse order: window, view, unit.
        view->removeFromSuperview();
        window->close();
    }
}

// Peak resident memory of `tessel-host open ARGS...` in MB, or -1 when it could not run.
double hostPeakMegabytes(const std::vector<std::string>& arguments)
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    // Goes up two levels from this executable: build/bench/host_open leads to
    // build/host/tessel-host. A failed link read is caught just below through the error code,
    // before the path is used.
    const std::filesystem::path host = self.parent_path().parent_path() / "host" / "tessel-host";
    if (error || !std::filesystem::exists(host))
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        // The array borrows the characters of host and arguments, which stay alive until execv
        // replaces the process. The casts are needed because execv takes non-const pointers, and
        // the closing null marks the end of the list.
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(host.c_str()));
        for (const std::string& a : arguments)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(host.c_str(), argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and stream buffers copied
        // from the parent, and the nonzero status makes the parent return -1.
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    // wait4 reports the usage of the child it reaps, so earlier children do not affect the figure.
    // A failed fork, a death by signal or a nonzero exit status all give -1.
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    // A reading of 51200 becomes 50, the same unit as the goal_MB counter.
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

void BM_HostPeakMemoryWithOneEditorOpen(benchmark::State& state, std::vector<std::string> arguments)
{
    // Starts at the failure value, and each iteration overwrites it, so the counter shows the last
    // run.
    double megabytes = -1;
    for (auto _ : state)
        megabytes = hostPeakMegabytes(arguments);
    if (megabytes < 0) {
        state.SkipWithError("tessel-host did not run (build the tessel-host target)");
        return;
    }
    state.counters["peak_MB"] = megabytes;
    state.counters["goal_MB"] = 50;
}

// The initializer runs during static initialization, so these benchmarks are registered before
// main starts. The BENCHMARK macro would not do, as the names come from the registry at run time.
const bool registered = [] {
    benchmark::RegisterBenchmark("open_and_first_frame/SNGenericView", [](benchmark::State& state) {
        openAndDraw(state, "generic", [](SNUnit* unit) {
            return UXRef<UXView>(SNGenericView::genericView(unit, UXMakeSize(SNGenericView::defaultWidth, 0), 4, nullptr));
        });
    })->Unit(benchmark::kMillisecond);
    SNTesselFactoryRegistry& registry = TesselCustomViewsRegistry();
    // Three elements mark the fallback. The first factory replaces it with the two-element
    // {"open", name}, so later factories leave it alone, and an empty registry keeps the generic
    // unit.
    std::vector<std::string> firstEditor = {"open", "--unit", "generic"};
    for (const std::string& name : registry.classNames()) {
        const std::string unit = registry.defaultUnit(name);
        if (firstEditor.size() == 3)
            firstEditor = {"open", name};
        // name and unit are captured by value because the benchmark runs long after this loop's
        // variables are gone.
        benchmark::RegisterBenchmark(("open_and_first_frame/" + name).c_str(), [name, unit](benchmark::State& state) {
            openAndDraw(state, unit, [name](SNUnit* sn) -> UXRef<UXView> {
                UXRef<UXObject> factory = TesselCustomViewsRegistry().makeFactory(name);
                auto* ui = dynamic_cast<SNTesselUIBase*>(factory.get());
                // A missing factory or one of another type gives an empty reference, which
                // openAndDraw reports as "no view".
                return ui ? ui->uiViewForSoundNode(sn, UXMakeSize(0, 0)) : UXRef<UXView>();
            });
        })->Unit(benchmark::kMillisecond);
    }
    const std::string memoryName =
        "host_peak_memory/" + std::string(firstEditor.size() == 3 ? "SNGenericView" : firstEditor[1]);
    // One iteration is enough, since each one launches a whole process and the result is the
    // memory counter, not the time.
    benchmark::RegisterBenchmark(memoryName.c_str(), BM_HostPeakMemoryWithOneEditorOpen, firstEditor)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
