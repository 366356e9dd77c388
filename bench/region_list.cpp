// The file player's region list: reloading a table of 1000 regions of one file and drawing its
// visible rows (each row's start and length formatted as time text).

#include "platform/audiofile/UXAudioFile.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXURL.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXWindow.h"
#include "src/player/SNAudioRegionTableView.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Opens one WAV fixture, fills a table with regions that share its file ID, and places the table
// in a scroll view inside a borderless window. All of that is set up before the timing loop, which
// then pairs each reload with a display pass. The file is closed after the loop, because the
// regions carry its ID while the table is being reloaded and drawn.
void BM_ReloadRegionTableOf1000Regions(benchmark::State& state)
{
    const char* root = std::getenv("TESSEL_SOURCE_DIR");
    // Without the variable the path starts at the working directory, so the benchmark must then be
    // started from the source root.
    const std::filesystem::path path = (root ? std::filesystem::path(root) : std::filesystem::current_path()) /
                                       "tests/data/audio/ramp-16bit-stereo-44100.wav";
    UXAudioFileID file = kUXAudioFileNone;
    if (UXAudioFileOpenURL(UXURL::fileURLWithPath(path.string()).get(), kUXAudioFileReadPermission, 0, &file) !=
        kUXAudioFileNoErr) {
        state.SkipWithError("the audio fixture cannot be opened (set TESSEL_SOURCE_DIR)");
        return;
    }
    UXRef<UXWindow> window = UX::make<UXWindow>(UXMakeRect(0, 0, 320, 400), UXWindowStyleMaskBorderless);
    UXRef<SNAudioRegionTableView> list = UX::makeWithFrame<SNAudioRegionTableView>(UXMakeRect(0, 0, 320, 400));
    list->addStandardColumns(76);
    list->awakeFromNib();
    UXRef<UXScrollView> scroll = UX::makeWithFrame<UXScrollView>(UXMakeRect(0, 0, 320, 400));
    scroll->setDocumentView(list.get());
    window->contentView()->addSubview(scroll.get());
    UXRef<UXString> name = UXStr(path.string());
    for (int i = 0; i < 1000; ++i) {
        ScheduledAudioFileRegion region{};
        region.mAudioFile = file;
        // Start and length both move with i, so no two rows carry the same pair: row 0 is 0 and
        // 100 frames, row 999 is 999 and 1099.
        region.mStartFrame = i;
        region.mFramesToPlay = uint32_t(100 + i);
        list->addDescriptiveRegion(UX::make<DescriptiveSAFR>(UXStr("Region " + std::to_string(i)).get(), i % 2 == 0,
                                                             region).get(),
                                   name.get());
    }
    list->setCurrentFile(name.get(), file);
    for (auto _ : state) {
        list->reloadData();
        window->displayIfNeeded();
    }
    // Reported beside the time to show how many rows a reload covered.
    state.counters["rows"] = double(list->numberOfRows());
    scroll->removeFromSuperview();
    UXAudioFileClose(file);
}
BENCHMARK(BM_ReloadRegionTableOf1000Regions)->Unit(benchmark::kMicrosecond);

} // namespace
