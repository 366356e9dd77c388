// The sampler's instrument chooser filled from a bank file of 256 presets in 4 banks (64 each in
// MSB 0, MSB 1, MSB 1 with LSB 5 and the percussion bank), as a selection in the bank panel
// fills it: the reader's list, the entries and their tree, the menu, and the preselection. Both
// bank forms, the files written once per process.

#include "platform/base/UXMake.h"
#include "platform/base/UXURL.h"
#include "bench/SamplerEditorBench.h"
#include "tests/tools/FixtureFiles.h"
#include "tests/tools/SoundBankBuilder.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using namespace SoundBankBuilder;

constexpr int kPresetsPerBank = 64;
// SoundFont bank numbers: MSB 0, MSB 1, MSB 1 with LSB 5 (133 = 1 * 128 + 5), and percussion.
constexpr uint16_t kSoundFontBanks[4] = {0, 1, 133, 128};
// DLS bank words: MSB << 8 | LSB, the drum flag for percussion.
constexpr uint32_t kDLSBanks[4] = {0, 1u << 8, (1u << 8) | 5, 0x80000000};

struct Banks {
    Banks()
    {
        folder = std::filesystem::temp_directory_path() / ("tessel-bench-import-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        std::string presets, instruments;
        for (int bank = 0; bank < 4; ++bank)
            for (int program = 0; program < kPresetsPerBank; ++program) {
                const std::string name = "Preset " + std::to_string(bank) + "-" + std::to_string(program);
                presets += presetRecord(name, uint16_t(program), kSoundFontBanks[bank]);
                instruments += dlsInstrument(name, kDLSBanks[bank], uint32_t(program));
            }
        presets += presetRecord("EOP", 0, 0);
        FixtureFiles::writeFile(folder / "256.sf2", soundFont(chunk("INAM", text("Bench Bank")), presets));
        FixtureFiles::writeFile(folder / "256.dls", dls("Bench DLS", instruments));
    }
    ~Banks()
    {
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }
    std::filesystem::path folder;
};

Banks& banks()
{
    static Banks made;
    return made;
}

// The editor at the performance panel's size.
struct OpenEditor : SamplerEditorBench {
    OpenEditor() : SamplerEditorBench(273) {}
};

void BM_ChooserFill256Presets(benchmark::State& state)
{
    const char* file = state.range(0) == 0 ? "256.sf2" : "256.dls";
    UXRef<UXURL> url = UXURL::fileURLWithPath((banks().folder / file).string());
    OpenEditor editor;
    for (auto _ : state) {
        editor.panel->loadInstrumentListForDLSURL(url.get());
        benchmark::DoNotOptimize(editor.panel->instrumentPopup()->objectForSelectedItem());
    }
    if (!editor.panel->instrumentPopup()->isEnabled())
        state.SkipWithError("the bank was not read");
    state.SetLabel(state.range(0) == 0 ? "SoundFont 2" : "DLS");
}
BENCHMARK(BM_ChooserFill256Presets)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
