// Audio files and sound banks: opening a WAV and reading its format; reading the name and the
// instrument list of a large SoundFont (48 MB, nearly all sample data) and of a folder of 500
// small banks. The files are written at start in a temporary folder and removed at exit.

#include "platform/audiofile/UXAudioFile.h"
#include "platform/audiofile/UXSoundBank.h"
#include "platform/base/UXArray.h"
#include "platform/base/UXString.h"
#include "platform/base/UXURL.h"
#include "tests/tools/FixtureFiles.h"
#include "tests/tools/SoundBankBuilder.h"

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace SoundBankBuilder;
using FixtureFiles::writeFile;

namespace {

constexpr uint32_t kLargeSampleBytes = 48u << 20;
constexpr int kLargePresets = 512;
constexpr int kSmallBanks = 500;

// The benchmark's files, made once.
struct Files {
    fs::path folder;
    fs::path wav;
    fs::path largeBank;
    fs::path bankFolder;

    // Each writer uses the path assigned just before it, and the bank folder must exist before
    // files go into it, so the order of these steps matters.
    Files()
    {
        // mkdtemp replaces the six X's in the string's own buffer, so the folder's real name is
        // read back from the pattern afterwards.
        std::string pattern = (fs::temp_directory_path() / "tessel-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        folder = pattern;
        wav = folder / "one-second.wav";
        writeWav();
        largeBank = folder / "large.sf2";
        writeLargeBank();
        bankFolder = folder / "banks";
        fs::create_directory(bankFolder);
        writeSmallBanks();
    }
    ~Files()
    {
        std::error_code ignored;
        // The overload with an error code reports a failure instead of throwing, which would end
        // the program from inside a destructor.
        fs::remove_all(folder, ignored);
    }

    void writeWav() const
    {
        SF_INFO info{};
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        info.channels = 2;
        info.samplerate = 44100;
        SNDFILE* file = sf_open(wav.c_str(), SFM_WRITE, &info);
        // Interleaved stereo, two shorts per frame. The ramp peaks at 2047 * 16 = 32752, just
        // inside the 16-bit limit of 32767.
        std::vector<short> samples(44100 * 2);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = short(i % 2048 * 16);
        // The count is in frames, not shorts: 44100 frames take all 88200 values.
        sf_writef_short(file, samples.data(), 44100);
        sf_close(file);
    }

    void writeLargeBank() const
    {
        std::string presets;
        // The two numbers together are unique per preset: i = 300 gives 44 and 2, and 512 presets
        // fill the pairs up to 127 and 3.
        for (int i = 0; i < kLargePresets; ++i)
            presets += presetRecord("Preset " + std::to_string(i), uint16_t(i % 128), uint16_t(i / 128));
        // A SoundFont's preset headers end with a terminal record, which is not a preset: the
        // benchmark expects 512 instruments, not 513.
        presets += presetRecord("EOP", 0, 0);
        std::string samples(kLargeSampleBytes, '\0');
        // Only even offsets are written, so odd bytes stay zero. The value steps every 512 bytes
        // and repeats after 256 steps, or 128 KB.
        for (size_t i = 0; i < samples.size(); i += 2)
            samples[i] = char(i >> 9);
        writeFile(largeBank, soundFont(chunk("ifil", word(0x00010002)) + chunk("INAM", text("Large Generated Bank")),
                                       presets, list("sdta", chunk("smpl", samples))));
    }

    void writeSmallBanks() const
    {
        for (int bank = 0; bank < kSmallBanks; ++bank) {
            std::string name = "Bank " + std::to_string(bank);
            // Even numbers become SoundFonts and odd ones DLS files, 250 of each, so both parsers
            // are exercised. Either kind holds 16 instruments.
            if (bank % 2 == 0) {
                std::string presets;
                for (int i = 0; i < 16; ++i)
                    presets += presetRecord(name + " preset " + std::to_string(i), uint16_t(i), uint16_t(bank % 129));
                presets += presetRecord("EOP", 0, 0);
                writeFile(bankFolder / (name + ".sf2"),
                          soundFont(chunk("INAM", text(name)), presets, list("sdta", chunk("smpl", std::string(4096, '\1')))));
            } else {
                std::string instruments;
                // DLS keeps the coarse bank number in bits 8 to 14, hence the shift: bank 131
                // gives 3 << 8 = 768.
                for (int i = 0; i < 16; ++i)
                    instruments += dlsInstrument(name + " instrument " + std::to_string(i), uint32_t(bank % 128) << 8,
                                                 uint32_t(i));
                writeFile(bankFolder / (name + ".dls"), dls(name, instruments));
            }
        }
    }
};

const Files& files()
{
    // Built on the first call, which the benchmarks make before their loops, so writing the files
    // is not timed.
    static Files shared;
    return shared;
}

// Reads a bank's name and instruments as the sound-bank editor and the sampler do; answers the
// number of instruments.
size_t readBank(const UXURL* url)
{
    // A failed name read is not fatal: the instruments are still counted. On success the adopted
    // reference is a temporary, released at the end of its statement.
    UXString* name = nullptr;
    if (UXSoundBankCopyName(url, &name) == kUXAudioFileNoErr)
        UXRef<UXString>::adopt(name);
    UXArray* instruments = nullptr;
    if (UXSoundBankCopyInstrumentInfo(url, &instruments) != kUXAudioFileNoErr)
        return 0;
    UXRef<UXArray> owned = UXRef<UXArray>::adopt(instruments);
    return owned->count();
}

void BM_OpenWavAndReadFormat(benchmark::State& state)
{
    UXRef<UXURL> url = UXURL::fileURLWithPath(files().wav.string());
    for (auto _ : state) {
        UXAudioFileID file = kUXAudioFileNone;
        if (UXAudioFileOpenURL(url, kUXAudioFileReadPermission, 0, &file) != kUXAudioFileNoErr) {
            state.SkipWithError("the WAV does not open");
            return;
        }
        SoundNodeStreamFormat format;
        uint32_t size = sizeof format;
        UXAudioFileGetProperty(file, kUXAudioFilePropertyDataFormat, &size, &format);
        benchmark::DoNotOptimize(format);
        UXAudioFileClose(file);
    }
}
BENCHMARK(BM_OpenWavAndReadFormat)->Unit(benchmark::kMicrosecond);

void BM_LargeSoundFontNameAndInstruments(benchmark::State& state)
{
    UXRef<UXURL> url = UXURL::fileURLWithPath(files().largeBank.string());
    size_t instruments = 0;
    // Read after the URL line has forced the files into being, so their creation stays out of the
    // difference.
    uint64_t before = FixtureFiles::bytesReadSoFar().value_or(0);
    for (auto _ : state)
        instruments = readBank(url);
    double read = double(FixtureFiles::bytesReadSoFar().value_or(0) - before);
    state.counters["bytes_read"] = benchmark::Counter(read, benchmark::Counter::kAvgIterations);
    if (instruments != kLargePresets)
        state.SkipWithError("the large bank does not answer its presets");
    state.counters["file_MB"] = double(fs::file_size(files().largeBank)) / (1 << 20);
    state.counters["instruments"] = double(instruments);
}
BENCHMARK(BM_LargeSoundFontNameAndInstruments)->Unit(benchmark::kMicrosecond);

void BM_FolderOf500SmallBanks(benchmark::State& state)
{
    // The paths are collected up front so that walking the directory is not timed.
    std::vector<UXRef<UXURL>> urls;
    for (const fs::directory_entry& entry : fs::directory_iterator(files().bankFolder))
        urls.push_back(UXURL::fileURLWithPath(entry.path().string()));
    size_t instruments = 0;
    for (auto _ : state) {
        // Reset on each pass, so the check below sees one pass's total, 500 * 16 = 8000, however
        // many iterations ran.
        instruments = 0;
        for (const UXRef<UXURL>& url : urls)
            instruments += readBank(url);
    }
    if (instruments != size_t(kSmallBanks) * 16)
        state.SkipWithError("the small banks do not answer their instruments");
    state.counters["banks"] = double(urls.size());
    // The rate flag multiplies by the iterations and divides by the elapsed time; the invert flag
    // turns banks per second into seconds per bank. A 10 ms pass over 500 banks gives 0.00002.
    state.counters["per_bank_us"] =
        benchmark::Counter(double(urls.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FolderOf500SmallBanks)->Unit(benchmark::kMillisecond);

} // namespace
