// The sound-bank reader over the fixtures of tests/data/soundbanks/ (written by
// scripts/make_soundbank_fixtures.py) and over banks built here at the reader's limits.
#include "platform/audiofile/UXSoundBank.h"
#include "platform/base/UXArray.h"
#include "platform/base/UXDictionary.h"
#include "platform/base/UXNumber.h"
#include "platform/base/UXString.h"
#include "platform/base/UXURL.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/tools/FixtureFiles.h"
#include "tests/tools/SoundBankBuilder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace SoundBankBuilder;
using FixtureFiles::bytesReadSoFar;
using FixtureFiles::writeFile;

namespace {

// With TESSEL_SOURCE_DIR unset, the tests must run from the source root, since the path is then
// relative to the current folder. An empty name yields the fixture folder itself, which one of the
// damage cases relies on.
fs::path fixturePath(const std::string& name)
{
    const char* root = std::getenv("TESSEL_SOURCE_DIR");
    return (root ? fs::path(root) : fs::current_path()) / "tests/data/soundbanks" / name;
}

UXRef<UXURL> urlOf(const fs::path& path) { return UXURL::fileURLWithPathIsDirectory(path.string(), false); }

// The defaulted comparison goes field by field, so whole instrument lists can be checked with one
// EXPECT_EQ, order included.
struct Instrument {
    uint32_t msb, lsb, program;
    std::string name;
    bool operator==(const Instrument&) const = default;
};

// gtest finds this operator by argument lookup in the type's own namespace and uses it to print
// the lists when they differ.
std::ostream& operator<<(std::ostream& out, const Instrument& i)
{
    return out << "{" << i.msb << ", " << i.lsb << ", " << i.program << ", \"" << i.name << "\"}";
}

struct NameResult {
    UXAudioFileStatus status;
    std::string name;
};

// Runs the name call and checks its ownership contract on the way. The checks are EXPECT rather
// than ASSERT because ASSERT can only be used in functions returning void.
NameResult nameOf(const fs::path& path)
{
    UXString* raw = nullptr;
    UXAudioFileStatus status = UXSoundBankCopyName(urlOf(path), &raw);
    // The pointer starts out null, so a stale value can't pass for a result: success must set it
    // and failure must leave it null.
    EXPECT_EQ(status == kUXAudioFileNoErr, raw != nullptr) << path << ": a name exactly on success";
    if (!raw)
        return {status, ""};
    // The call hands over a reference that the caller must release. Adopting takes it without
    // retaining again, so the count of 1 below shows that nobody else still holds the string.
    UXRef<UXString> name = UXRef<UXString>::adopt(raw);
    EXPECT_EQ(name->retainCount(), 1u);
    return {status, name->UTF8String()};
}

struct InstrumentsResult {
    UXAudioFileStatus status;
    std::vector<Instrument> instruments;
};

// Flattens the returned array of dictionaries into plain structs, under the same ownership rules
// as nameOf. A malformed entry records a failure here and the loop goes on, so the caller still
// gets the rest to compare.
InstrumentsResult instrumentsOf(const fs::path& path)
{
    UXArray* raw = nullptr;
    UXAudioFileStatus status = UXSoundBankCopyInstrumentInfo(urlOf(path), &raw);
    EXPECT_EQ(status == kUXAudioFileNoErr, raw != nullptr) << path << ": a list exactly on success";
    InstrumentsResult result{status, {}};
    if (!raw)
        return result;
    UXRef<UXArray> list = UXRef<UXArray>::adopt(raw);
    EXPECT_EQ(list->retainCount(), 1u);
    for (size_t i = 0; i < list->count(); ++i) {
        auto* entry = list->objectAtIndexAs<UXDictionary>(i);
        EXPECT_NE(entry, nullptr);
        if (!entry)
            continue;
        // Exactly the four keys read below, so an added key has to be reflected here too.
        EXPECT_EQ(entry->count(), 4u);
        auto number = [&](const char* key) {
            UXNumber* value = entry->objectForKeyAs<UXNumber>(key);
            EXPECT_NE(value, nullptr) << key;
            // 9999 appears in no expected list, so a missing number also shows up as a mismatch in
            // the caller's comparison.
            return value ? value->unsignedIntValue() : 9999u;
        };
        UXString* name = entry->objectForKeyAs<UXString>("name");
        EXPECT_NE(name, nullptr);
        result.instruments.push_back({number("MSB"), number("LSB"), number("program"), name ? name->UTF8String() : ""});
    }
    return result;
}

// Fields are MSB, LSB, program and name. Expected names are UTF-8, so the single Latin-1 byte of
// the accented letter becomes two bytes here.
const std::vector<Instrument> kSoundFontPresets = {
    {0, 0, 0, "Grand Piano"},
    {0, 0, 1, "Bright Piano"},
    {8, 0, 4, "Detuned EP"},
    {120, 0, 0, "Standard Kit"},    // bank 128: percussion
    {2, 44, 10, "Wide Bank Pad"},   // bank 300 = 2 · 128 + 44
    {0, 0, 16, "Caf\xC3\xA9 Organ"}, // Latin-1 0xE9
    {0, 0, 48, "Strings  "},        // trailing blanks kept
    {1, 0, 127, "TwentyCharacterName!"}, // fills its field, no NUL
};

// Both bank bytes are reported separately, as the 1 and 2 of the second entry show, and the drum
// kit answers MSB 120 just as SoundFont percussion does.
const std::vector<Instrument> kDLSInstruments = {
    {0, 0, 0, "Piano"},
    {1, 2, 5, "Variation EP"},
    {120, 0, 0, "Drum Kit"},
    {0, 0, 46, "Harp"},
    {3, 0, 14, "\xC3\x89tude Bells"},
};

} // namespace

// Each fixture goes through both calls independently. A bank without a usable name fails the name
// call with kUXSoundBankErr_NoName, yet its instruments must still be listed with
// kUXAudioFileNoErr.
TEST(UXSoundBank, BanksAnswerTheirNamesAndInstrumentsInFileOrder)
{
    struct Case {
        const char* file;
        NameResult name;
        std::vector<Instrument> instruments;
    };
    const Case cases[] = {
        {"named.sf2", {kUXAudioFileNoErr, "Tessel Test Bank"}, kSoundFontPresets},
        {"unnamed.sf2", {kUXSoundBankErr_NoName, ""}, {{0, 0, 3, "Only Preset"}}},
        {"empty-name.sf2", {kUXSoundBankErr_NoName, ""}, kSoundFontPresets},
        {"named.dls", {kUXAudioFileNoErr, "Tessel DLS Bank"}, kDLSInstruments},
        {"unnamed.dls", {kUXSoundBankErr_NoName, ""}, {{0, 0, 80, "Lonely Lead"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        NameResult name = nameOf(fixturePath(c.file));
        EXPECT_EQ(name.status, c.name.status) << UXAudioFileStatusText(name.status);
        EXPECT_EQ(name.name, c.name.name);
        InstrumentsResult instruments = instrumentsOf(fixturePath(c.file));
        EXPECT_EQ(instruments.status, kUXAudioFileNoErr) << UXAudioFileStatusText(instruments.status);
        EXPECT_EQ(instruments.instruments, c.instruments);
    }
}

// Damage to the chunk structure or the form must fail both calls alike, even the one that doesn't
// need the damaged part. Damage confined to the instrument records fails just the instrument call.
TEST(UXSoundBank, DamagedBanksAnswerTheirStatus)
{
    struct Case {
        const char* file;
        UXAudioFileStatus name;
        UXAudioFileStatus instruments;
    };
    const Case cases[] = {
        {"truncated.sf2", kUXSoundBankErr_ChunkOutOfBounds, kUXSoundBankErr_ChunkOutOfBounds},
        {"chunk-past-end.sf2", kUXSoundBankErr_ChunkOutOfBounds, kUXSoundBankErr_ChunkOutOfBounds},
        {"odd-size.sf2", kUXSoundBankErr_MissingPadByte, kUXSoundBankErr_MissingPadByte},
        {"deep-nesting.sf2", kUXSoundBankErr_TooDeep, kUXSoundBankErr_TooDeep},
        {"wrong-form.sf2", kUXSoundBankErr_NotABank, kUXSoundBankErr_NotABank},
        {"not-riff.dls", kUXSoundBankErr_NotABank, kUXSoundBankErr_NotABank},
        // Damage in the instrument records leaves the name readable.
        {"bad-phdr-size.sf2", kUXAudioFileNoErr, kUXSoundBankErr_BadRecordSize},
        {"no-phdr.sf2", kUXAudioFileNoErr, kUXSoundBankErr_MissingChunk},
        {"short-insh.dls", kUXAudioFileNoErr, kUXSoundBankErr_BadRecordSize},
        {"unnamed-instrument.dls", kUXAudioFileNoErr, kUXSoundBankErr_MissingChunk},
        {"missing.sf2", kUXAudioFileErr_NotFound, kUXAudioFileErr_NotFound},
        {"", kUXAudioFileErr_NotRegularFile, kUXAudioFileErr_NotRegularFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(nameOf(fixturePath(c.file)).status, c.name);
        EXPECT_EQ(instrumentsOf(fixturePath(c.file)).status, c.instruments);
    }

    TemporaryFolder folder;
    fs::path fifo = folder.path() / "bank.sf2";
    // A blocking open of a FIFO for reading waits until a writer appears, and there is none here.
    // The reader has to refuse the path without such an open, or the test would hang.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(nameOf(fifo).status, kUXAudioFileErr_NotRegularFile);
    EXPECT_EQ(instrumentsOf(fifo).status, kUXAudioFileErr_NotRegularFile);
    UXString* name = nullptr;
    UXArray* instruments = nullptr;
    // A null URL and a null result pointer are both answered with a status instead of being
    // dereferenced.
    EXPECT_EQ(UXSoundBankCopyName(nullptr, &name), kUXAudioFileErr_InvalidArgument);
    EXPECT_EQ(UXSoundBankCopyInstrumentInfo(urlOf(fixturePath("named.sf2")), nullptr), kUXAudioFileErr_InvalidArgument);
    EXPECT_EQ(instruments, nullptr);
}

// Every limit is tested as a pair of banks, one exactly at the limit and one a single step beyond,
// so an off-by-one in either direction fails.
TEST(UXSoundBank, LimitsAreRefusedJustPastThem)
{
    TemporaryFolder folder;
    const std::string info = chunk("INAM", text("Limits"));
    // The closing record of a preset list isn't an instrument: 65,536 presets followed by it must
    // still count as 65,536.
    const std::string terminal = presetRecord("EOP", 0, 0);

    // 65,536 instruments are read; one more is refused.
    std::string presets;
    // The two numbers run through 128 · 128 = 16,384 pairs, so each pair occurs four times.
    // Duplicates must be kept, or the count below would fall short.
    for (int i = 0; i < 65536; ++i)
        presets += presetRecord("P", uint16_t(i % 128), uint16_t(i / 128 % 128));
    writeFile(folder.path() / "most.sf2", soundFont(info, presets + terminal));
    writeFile(folder.path() / "too-many.sf2", soundFont(info, presets + presetRecord("P", 0, 0) + terminal));
    InstrumentsResult most = instrumentsOf(folder.path() / "most.sf2");
    EXPECT_EQ(most.status, kUXAudioFileNoErr);
    // ASSERT, because back() on an empty vector is undefined.
    ASSERT_EQ(most.instruments.size(), 65536u);
    // For i = 65,535 the numbers are 65,535 % 128 = 127 and 511 % 128 = 127. A bank below 128 is
    // answered as the MSB with LSB 0.
    EXPECT_EQ(most.instruments.back(), (Instrument{127, 0, 127, "P"}));
    EXPECT_EQ(instrumentsOf(folder.path() / "too-many.sf2").status, kUXSoundBankErr_TooManyInstruments);

    // Lists nested 8 deep (the form's top level counting as the first) are read; 9 are not.
    auto nested = [&](int depth) {
        std::string inner = chunk("abcd", "x");
        // Starting at 1 leaves room for the form's own level: depth 8 wraps the chunk in seven
        // lists, depth 9 in eight.
        for (int level = 1; level < depth; ++level)
            inner = list("nest", inner);
        // The preset list holds just its closing record, which is enough here because only the
        // name is asked for.
        return soundFont(info, terminal, inner);
    };
    writeFile(folder.path() / "deep8.sf2", nested(8));
    writeFile(folder.path() / "deep9.sf2", nested(9));
    EXPECT_EQ(nameOf(folder.path() / "deep8.sf2").status, kUXAudioFileNoErr);
    EXPECT_EQ(nameOf(folder.path() / "deep9.sf2").status, kUXSoundBankErr_TooDeep);

    // 100,000 chunks are read; one more is refused. The bank has the INFO list, its name, the
    // pdta list, its phdr and, in a list of its own, the rest as empty chunks.
    auto manyChunks = [&](size_t total) {
        std::string empties;
        // The 5 are the chunks named above, counting the list that holds the empties. A total of
        // 100,000 therefore needs 99,995 of them.
        for (size_t i = 0; i < total - 5; ++i)
            empties += chunk("junk", "");
        return soundFont(info, terminal, list("many", empties));
    };
    writeFile(folder.path() / "chunks.sf2", manyChunks(100000));
    writeFile(folder.path() / "too-many-chunks.sf2", manyChunks(100001));
    EXPECT_EQ(nameOf(folder.path() / "chunks.sf2").status, kUXAudioFileNoErr);
    EXPECT_EQ(nameOf(folder.path() / "too-many-chunks.sf2").status, kUXSoundBankErr_TooManyChunks);
}

// Measures the process's read counter around both calls. The bank is assembled by hand because the
// sample data is never written, only its sizes.
TEST(UXSoundBank, ALargeBankCostsAFewReads)
{
    // A 200 MB SoundFont, nearly all of it sample data the reader must seek past. The file is
    // sparse, so it takes no room on disk.
    TemporaryFolder folder;
    fs::path path = folder.path() / "large.sf2";
    const uint32_t sampleBytes = 200u << 20;
    // The form type belongs to the head because the RIFF size counts it, while the eight bytes of
    // the RIFF header stay outside.
    std::string head = "sfbk" + list("INFO", chunk("INAM", text("Large")));
    std::string samplesHeader = "LIST" + std::string(4, '\0') + "sdta" + "smpl" + std::string(4, '\0');
    // Offset 4 is the list's size field. It covers the 4 bytes of "sdta", the 8 of the inner
    // chunk's header and the samples, hence 12 more than the samples alone.
    putWord(samplesHeader, 4, sampleBytes + 12);
    // Offset 16 follows "LIST", its size, "sdta" and "smpl", four bytes each. The sample size is
    // even, so no pad byte is due before the next list.
    putWord(samplesHeader, 16, sampleBytes);
    std::string tail = list("pdta", chunk("phdr", presetRecord("Big Piano", 0, 0) + presetRecord("EOP", 0, 0)));
    uint32_t riffSize = uint32_t(head.size() + samplesHeader.size() + sampleBytes + tail.size());
    std::string riffHeader = "RIFF" + std::string(4, '\0');
    putWord(riffHeader, 4, riffSize);
    {
        // The enclosing block closes the stream, so everything is flushed before the size is
        // checked and the bank is read.
        std::ofstream out(path, std::ios::binary);
        out << riffHeader << head << samplesHeader;
        // Seeking past the end and then writing leaves a hole that reads as zeros. The position
        // must equal the sizes declared in the headers, or the tail wouldn't start where the
        // reader looks for it.
        out.seekp(std::streamoff(riffHeader.size() + head.size() + samplesHeader.size() + sampleBytes));
        out << tail;
    }
    ASSERT_EQ(fs::file_size(path), riffSize + 8u);

    std::optional<uint64_t> before = bytesReadSoFar();
    NameResult name = nameOf(path);
    InstrumentsResult instruments = instrumentsOf(path);
    std::optional<uint64_t> after = bytesReadSoFar();
    EXPECT_EQ(name.name, "Large");
    EXPECT_EQ(instruments.instruments, (std::vector<Instrument>{{0, 0, 0, "Big Piano"}}));
    // Skipping comes after the content checks, so those still count on systems that lack the
    // counter.
    if (!before || !after)
        GTEST_SKIP() << "no /proc/self/io to count the bytes read";
    // The bound covers both calls together: 262,144 bytes against 209,715,200 of samples, so
    // reading even a small part of the samples fails.
    EXPECT_LT(*after - *before, 256u * 1024) << "bytes read for two calls on a 200 MB bank";
}
