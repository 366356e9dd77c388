// The file player's transport strip in a 600 x 40 window at backing scale 1 and 2: a full redraw
// of the window, and the redraw after the playhead moved by one pixel, which marks only the old
// and the new playhead areas (reported as redraw_pct, the share of the full redraw's time).
//
// Run a release build: build/release/bench/bench_player_transport

#include "platform/audiofile/UXAudioFile.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXURL.h"
#include "platform/graphics/UXColor.h"
#include "platform/ui/UXWindow.h"
#include "src/player/SNAudioTransportView.h"

#include <benchmark/benchmark.h>

#include <sndfile.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <vector>

namespace {

constexpr int kFrames = 44100 * 10;

// A ten-second silent mono file in the temporary folder, opened through the audio-file service.
UXAudioFileID openSilentFile()
{
    std::filesystem::path path = std::filesystem::temp_directory_path() / "bench-player-transport.wav";
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    if (SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info)) {
        std::vector<short> silence(kFrames, 0);
        sf_write_short(file, silence.data(), kFrames);
        sf_close(file);
    }
    UXAudioFileID id = kUXAudioFileNone;
    UXAudioFileOpenURL(UXURL::fileURLWithPath(path.string()).get(), kUXAudioFileReadPermission, 0, &id);
    return id;
}

struct Strip {
    explicit Strip(double scale)
    {
        window = UX::make<UXWindow>(UXMakeRect(0, 0, 600, 40), UXWindowStyleMaskBorderless);
        window->setBackingScaleFactor(scale);
        window->setBackgroundColor(UXColor::whiteColor());
        strip = UX::makeWithFrame<SNAudioTransportView>(UXMakeRect(0, 0, 600, 30));
        window->contentView()->addSubview(strip);
        region = UX::make<SNScheduledRegionBox>();
        region->region().mAudioFile = openSilentFile();
        region->region().mFramesToPlay = kFrames;
        strip->setRegion(region.get());
        window->displayIfNeeded();
    }
    ~Strip() { UXAudioFileClose(region->region().mAudioFile); }
    UXRef<UXWindow> window;
    UXRef<SNScheduledRegionBox> region;
    UXRef<SNAudioTransportView> strip;
};

double seconds(const std::function<void()>& work)
{
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void PlayheadMove(benchmark::State& state)
{
    Strip s(double(state.range(0)));
    double full = 0, partial = 0;
    int64_t frame = 0;
    for (auto _ : state) {
        full += seconds([&] {
            s.strip->setNeedsDisplay(true);
            s.window->displayIfNeeded();
        });
        partial += seconds([&] {
            frame = (frame + kFrames / 500) % kFrames; // about one pixel
            s.strip->setPosition(frame);
            s.window->displayIfNeeded();
        });
    }
    state.counters["full_ms"] = full * 1000 / double(state.iterations());
    state.counters["move_ms"] = partial * 1000 / double(state.iterations());
    state.counters["redraw_pct"] = full > 0 ? partial / full * 100 : 0;
}
BENCHMARK(PlayheadMove)->Arg(1)->Arg(2);

} // namespace
