// Open panels: opening the open panel on a folder of 2000 entries (listing, sorting and typing
// the entries, laying out and drawing the first frame of the window), then cancelling it.

#include "platform/base/UXMake.h"
#include "platform/runloop/UXManualClock.h"
#include "platform/runloop/UXRunLoop.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXOpenPanel.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

void BM_OpenPanelOnFolderOf2000Entries(benchmark::State& state)
{
    fs::path folder = fs::temp_directory_path() / ("tessel-bench-panel-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    // A folder as sound banks and samples lie: some folders, files of allowed and other types.
    for (int i = 0; i < 2000; ++i) {
        std::string name = "entry " + std::to_string(i);
        if (i % 20 == 0)
            fs::create_directory(folder / name);
        else
            std::ofstream(folder / (name + (i % 3 == 0 ? ".wav" : i % 3 == 1 ? ".SF2" : ".dls")));
    }
    UXRunLoop* loop = UXRunLoop::currentRunLoop();
    UXRef<UXManualClock> clock = UX::make<UXManualClock>();
    loop->setClock(clock);
    UXRef<UXURL> url = UXURL::fileURLWithPathIsDirectory(folder.string(), true);
    size_t rows = 0;
    for (auto _ : state) {
        UXRef<UXOpenPanel> panel = UXOpenPanel::openPanel();
        panel->setAllowedFileTypes(std::vector<std::string>{"sf2", "dls"});
        panel->setDirectoryURL(url);
        panel->beginWithCompletionHandler({});
        rows = panel->entries().size();
        panel->cancel(nullptr);
        benchmark::DoNotOptimize(rows);
    }
    state.counters["entries"] = double(rows);
    UXApplication::sharedApplication()->reset();
    loop->setClock(nullptr);
    std::error_code error;
    fs::remove_all(folder, error);
}
BENCHMARK(BM_OpenPanelOnFolderOf2000Entries)->Unit(benchmark::kMillisecond);

} // namespace
