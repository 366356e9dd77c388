// The file player's file list: rebuilding the display texts of 2048 paths (each checked for
// existence, half of them missing) and reloading the table, then drawing its first frame.

#include "platform/base/UXMake.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXTableColumn.h"
#include "platform/ui/UXWindow.h"
#include "src/player/SNAudioFileTableView.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Only the rebuild and the redraw it causes are timed. The table, its single column, the scroll
// view, the borderless window and the 2048 paths are made once beforehand, and each iteration then
// rebuilds the display texts from the same master list and lets the window draw what that left
// dirty.
void BM_RebuildDisplayOf2048Paths(benchmark::State& state)
{
    const char* root = std::getenv("TESSEL_SOURCE_DIR");
    // Without TESSEL_SOURCE_DIR the folder is taken from the current directory, so the benchmark
    // must then be started in the source root, or the paths meant to exist will be missing too.
    const std::filesystem::path folder = (root ? std::filesystem::path(root) : std::filesystem::current_path()) /
                                         "tests/data/audio";
    UXRef<UXWindow> window = UX::make<UXWindow>(UXMakeRect(0, 0, 300, 400), UXWindowStyleMaskBorderless);
    UXRef<SNAudioFileTableView> list = UX::makeWithFrame<SNAudioFileTableView>(UXMakeRect(0, 0, 300, 400));
    UXRef<UXTableColumn> column = UX::make<UXTableColumn>(UXStr("file").get());
    column->setWidth(297);
    list->addTableColumn(column.get());
    list->awakeFromNib();
    UXRef<UXScrollView> scroll = UX::makeWithFrame<UXScrollView>(UXMakeRect(0, 0, 300, 400));
    scroll->setDocumentView(list.get());
    window->contentView()->addSubview(scroll.get());
    UXRef<UXMutableArray> paths = UXMutableArray::array();
    // Even indexes get the missing name and odd ones the real file, so 0 is missing, 1 exists, and
    // the two kinds alternate down the list.
    for (uint32_t i = 0; i < SNAudioFileTableView::kMaximumFileCount; ++i)
        paths->addObject(UXStr((folder / (i % 2 ? "ramp-16bit-stereo-44100.wav" : "missing.wav")).string()).get());
    list->addFilesToMasterList(paths.get());
    for (auto _ : state) {
        list->rebuildFileDisplayList();
        window->displayIfNeeded();
    }
    // Reported beside the time so that a list which took fewer rows than expected shows in the
    // results.
    state.counters["rows"] = double(list->numberOfRows());
}
BENCHMARK(BM_RebuildDisplayOf2048Paths)->Unit(benchmark::kMillisecond);

} // namespace
