// Loading instruments into the sampler unit through property 4102: a KVB file with file and tone
// samples, SoundFont 2 and DLS presets (melodic and percussion), and every kind of refusal, each
// leaving the previous instrument as it was with one log line naming the file.

#include "host/units/SNSamplerKVBReader.h"
#include "host/units/SNSamplerUnit.h"
#include "host/units/SNSimulatedUnitCatalog.h"
#include "platform/soundnode/SoundNode.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The parentheses make "tests/data" apply to both choices. When the variable is not set, the tests
// have to be started from the top of the source tree.
const fs::path kData = (std::getenv("TESSEL_SOURCE_DIR") ? fs::path(std::getenv("TESSEL_SOURCE_DIR"))
                                                         : fs::current_path()) / "tests/data";

UXRef<SNSamplerUnit> makeUnit()
{
    // Units come from the shared catalog by name; the result is null if the cast does not fit, and
    // most tests here would then crash at their first use of it.
    UXRef<SNSimulatedUnit> unit = SNSimulatedUnitCatalog::shared().makeUnit("sampler");
    return UXRef<SNSamplerUnit>(dynamic_cast<SNSamplerUnit*>(unit.get()));
}

SNStatus load(SNUnit* unit, const fs::path& file, uint8_t type, uint8_t msb = 0, uint8_t lsb = 0, uint8_t program = 0)
{
    // The record takes a bare pointer, so this reference must live until the set call has
    // returned.
    UXRef<UXURL> url = UXURL::fileURLWithPathIsDirectory(file.string(), false);
    SNSamplerInstrumentLoadRecord record;
    record.url = url.get();
    record.instrumentType = type;
    // Bank and program choose a preset inside a sound bank. Callers that load a KVB file leave
    // them at 0.
    record.bankMSB = msb;
    record.bankLSB = lsb;
    record.presetID = program;
    return SoundNodeSetProperty(unit, kSNSamplerProperty_LoadInstrument, 0, 0, &record, sizeof record);
}

// Counts the announcements of one property, as they happen.
struct Announcements {
    // From here on the unit holds the address of this object, so it must not be copied or moved
    // while it listens.
    explicit Announcements(SNUnit* unit) : mUnit(unit)
    {
        for (uint32_t id : {36u, 4106u})
            unit->addPropertyListener(id, proc, this);
    }
    // Takes away exactly the pairs that the constructor added; otherwise the unit would call into
    // an object that is gone.
    ~Announcements()
    {
        for (uint32_t id : {36u, 4106u})
            mUnit->removePropertyListener(id, proc, this);
    }
    static void proc(void* user, SNUnit*, uint32_t id, uint32_t, uint32_t)
    {
        ++static_cast<Announcements*>(user)->count[id];
    }
    // A bare pointer, so the unit has to outlive this object. The tests declare the unit first,
    // which makes it the last to be destroyed.
    SNUnit* mUnit;
    // An entry appears with the first announcement of its ID, so an empty map means that nothing
    // was heard. Looking up an ID with [] adds an entry too, so the check for emptiness must not
    // come after such a lookup.
    std::map<uint32_t, int> count;
};

} // namespace

TEST(SNSamplerLoadingTest, AKVBFileLoadsItsLayersZonesSamplesConnectionsAndMappings)
{
    UXRef<SNSamplerUnit> unit = makeUnit();
    Announcements heard(unit);
    ASSERT_EQ(load(unit, kData / "sampler/two-layers.kvb", kSNSamplerInstrument_KVB), kSNNoErr);
    // A load that changes many things at once must still announce each of the two properties a
    // single time.
    EXPECT_EQ(heard.count[36], 1);
    EXPECT_EQ(heard.count[4106], 1);

    // The dump gives the whole state as one JSON document, so the checks below can compare the
    // loaded values with the fixture file field by field.
    const nlohmann::ordered_json dump = unit->dumpState();
    EXPECT_EQ(dump["part"]["name"], "Fixture Keys");
    EXPECT_EQ(dump["part"]["transpose"], 2);
    EXPECT_EQ(dump["part"]["maxVoices"], 16);
    ASSERT_EQ(dump["samples"].size(), 3u);
    EXPECT_EQ(dump["samples"][0]["name"], "keys-low");
    EXPECT_EQ(dump["samples"][0]["copyright"], "Tessel Fixtures 2026");
    EXPECT_EQ(dump["samples"][0]["frames"], 4410);
    // The fixture names its sample by a path within its folder, while the unit keeps the resolved
    // absolute path. Hence the canonical form on this side.
    EXPECT_EQ(dump["samples"][0]["path"], fs::canonical(kData / "sampler/samples/keys-low.wav").string());
    EXPECT_EQ(dump["samples"][1]["channels"], 2);
    EXPECT_EQ(dump["samples"][1]["sampleRate"], 22050.0);
    // The third sample is a tone, made in memory and not read from an audio file.
    EXPECT_EQ(dump["samples"][2]["inMemory"], true);
    EXPECT_EQ(dump["samples"][2]["name"], "Pad Tone");
    EXPECT_EQ(dump["samples"][2]["frames"], 11025);

    ASSERT_EQ(dump["layers"].size(), 2u);
    const auto& quiet = dump["layers"][0];
    EXPECT_EQ(quiet["id"], 0);
    EXPECT_EQ(quiet["name"], "Quiet");
    EXPECT_EQ(quiet["velocityRange"], nlohmann::ordered_json::array({0, 80}));
    EXPECT_EQ(quiet["gain"], -3.0);
    EXPECT_EQ(quiet["envelopes"].size(), 2u);
    EXPECT_EQ(quiet["envelopes"][1]["id"], 0x20000001);
    EXPECT_FLOAT_EQ(quiet["envelopes"][1]["sustain"].get<float>(), 0.5f);
    EXPECT_EQ(quiet["lfos"][0]["waveform"], 26);
    EXPECT_EQ(quiet["filters"][0]["cutoff"], 8000.0);
    ASSERT_EQ(quiet["zones"].size(), 2u);
    EXPECT_EQ(quiet["zones"][0]["name"], "Keys Low");
    EXPECT_EQ(quiet["zones"][0]["loop"]["mode"], 51);
    EXPECT_EQ(quiet["zones"][0]["loop"]["end"], 2000);
    EXPECT_EQ(quiet["zones"][1]["name"], "keys-high") << "an unnamed zone takes its sample's name";
    EXPECT_EQ(quiet["zones"][1]["keyGroup"], 3);
    ASSERT_EQ(quiet["connections"].size(), 2u);
    EXPECT_EQ(quiet["connections"][0]["name"], "Wobble");
    EXPECT_EQ(quiet["connections"][0]["source"], 0x10000000);
    // 0x41500000 is the component 0x40000000 with parameter 0x15 shifted up by 20 bits.
    EXPECT_EQ(quiet["connections"][0]["destination"], 0x41500000);
    EXPECT_EQ(quiet["connections"][0]["transform"], 3);
    EXPECT_EQ(quiet["connections"][1]["source"], 301);
    EXPECT_EQ(quiet["connections"][1]["control"], 0x20000001);
    EXPECT_EQ(quiet["connections"][1]["enabled"], false);
    EXPECT_EQ(quiet["connections"][1]["controlInverted"], true);
    const auto& loud = dump["layers"][1];
    EXPECT_EQ(loud["coarse"], -12);
    EXPECT_EQ(loud["output"], 1);
    // IDs in the second layer carry an extra 0x100, which keeps them apart from those of the
    // first.
    EXPECT_EQ(loud["zones"][0]["id"], 0x70000100);
    EXPECT_EQ(loud["zones"][0]["sample"], 3);
    ASSERT_EQ(dump["mappings"].size(), 2u);
    EXPECT_EQ(dump["mappings"][0]["parameter"], 1003) << "in the file's order";
    EXPECT_EQ(dump["mappings"][0]["destination"], 0x41500000);
    // Component 0x30000100, which lies in the second layer, with parameter 0x0B shifted up by 20
    // bits.
    EXPECT_EQ(dump["mappings"][1]["destination"], 0x30B00100);

    // The transpose of 2 takes note 58 to key 60: the zone "keys-high" of "Quiet" alone.
    ASSERT_EQ(SoundNodeMIDIEvent(unit.get(), 0x90, 58, 50, 0), kSNNoErr);
    EXPECT_EQ(unit->voiceCount(), 1u);
}

TEST(SNSamplerLoadingTest, SoundBankPresetsBecomeOneLayerOverAllKeys)
{
    // The bank's MSB is 120 for the percussion kits, while the melodic presets use 0 or, for the
    // variation, a bank of its own. Names are compared exactly as stored, down to the trailing
    // spaces of "Strings  ".
    struct Case {
        const char* bank;
        uint8_t msb, lsb, program;
        const char* name;
    } cases[] = {
        {"soundbanks/named.sf2", 0, 0, 0, "Grand Piano"},   {"soundbanks/named.sf2", 0, 0, 48, "Strings  "},
        {"soundbanks/named.sf2", 120, 0, 0, "Standard Kit"}, {"soundbanks/named.dls", 0, 0, 46, "Harp"},
        {"soundbanks/named.dls", 120, 0, 0, "Drum Kit"},      {"soundbanks/named.dls", 1, 2, 5, "Variation EP"},
        {"soundbanks/gm.sf2", 0, 0, 10, "Glockenspiel"},     {"soundbanks/gm.sf2", 120, 0, 8, "Room Kit"},
        {"soundbanks/gm.dls", 0, 0, 2, "Electric Grand"},    {"soundbanks/gm.dls", 120, 0, 8, "Room Kit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.bank) + " " + c.name);
        // A new unit for each case keeps the announcement counts and the model down to a single
        // load.
        UXRef<SNSamplerUnit> unit = makeUnit();
        Announcements heard(unit);
        ASSERT_EQ(load(unit, kData / c.bank, kSNSamplerInstrument_SoundBankPreset, c.msb, c.lsb, c.program), kSNNoErr);
        EXPECT_EQ(heard.count[36], 1);
        // Held as a value here, so the references taken into it below stay valid whatever the unit
        // does next.
        const SNSamplerModel model = unit->model();
        ASSERT_TRUE(model.partName);
        EXPECT_EQ(model.partName->UTF8String(), c.name);
        ASSERT_EQ(model.layers.size(), 1u);
        EXPECT_EQ(model.layers[0].name->UTF8String(), c.name);
        // The preset turns into a single zone that spans all 128 keys, and its one sample is held
        // in memory under the preset's name.
        ASSERT_EQ(model.layers[0].zones.size(), 1u);
        const SNSamplerZone& zone = model.layers[0].zones[0];
        EXPECT_EQ(zone.keyRange.low, 0);
        EXPECT_EQ(zone.keyRange.high, 127);
        EXPECT_EQ(zone.velocityRange.high, 127);
        ASSERT_EQ(model.samples.size(), 1u);
        EXPECT_TRUE(model.samples[0].inMemory);
        EXPECT_EQ(model.samples[0].name->UTF8String(), c.name);
        EXPECT_TRUE(model.mappings.empty());
        SoundNodePreset preset;
        uint32_t size = sizeof preset;
        ASSERT_EQ(SoundNodeGetProperty(unit.get(), 36, 0, 0, &preset, &size), kSNNoErr);
        // The name comes with a reference that the caller has to give up; adopt takes it over
        // without adding another, and the temporary releases it at the end of the statement.
        EXPECT_EQ(UXRef<UXString>::adopt(preset.mPresetName)->UTF8String(), c.name);
    }
}

TEST(SNSamplerLoadingTest, AFailedLoadLeavesThePreviousInstrumentAndLogsOneLine)
{
    // The process ID in the name keeps test runs that go on at the same time out of each other's
    // folder.
    const fs::path folder = fs::temp_directory_path() / ("tessel-sampler-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path locked = folder / "locked.kvb";
    // The content is a valid document that would load, so the refusal can come from the file mode
    // alone.
    std::ofstream(locked) << R"({"format":"tessel-kvb","version":1})";
    fs::permissions(locked, fs::perms::none);
    // Asks the system whether the mode really stops this user. Root can read the file anyway, and
    // the case would then fail for the wrong reason.
    const bool canBeLocked = ::access(locked.c_str(), R_OK) != 0; // not for root
    // A FIFO named like a KVB file, with no writer: refused at once, never waited on.
    const fs::path fifo = folder / "fifo.kvb";
    // Opening a FIFO for plain reading blocks until a writer appears, so a loader that did not
    // look at the file type first would hang the test here.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    struct Case {
        const char* what;
        fs::path file;
        uint8_t type, msb, program;
        SNStatus status;
        const char* reason; // a part of the log line
    };
    // The cases cover the path, the file's content and access to it, and the record's type. Each
    // names the status it expects and a piece of text that only a log line about that problem
    // should hold.
    const std::vector<Case> cases = {
        {"a missing KVB file", kData / "sampler/none.kvb", 4, 0, 0, kSNSamplerErr_FileNotFound, "none.kvb"},
        {"a missing bank", kData / "soundbanks/none.sf2", 1, 0, 0, kSNSamplerErr_FileNotFound, "none.sf2"},
        {"a preset the bank lacks", kData / "soundbanks/named.sf2", 1, 0, 99, kSNSamplerErr_PresetNotFound, "0/0/99"},
        {"a truncated bank", kData / "soundbanks/truncated.sf2", 1, 0, 0, kSNSamplerErr_BadInstrument, "truncated.sf2"},
        {"a file that is no bank", kData / "sampler/two-layers.kvb", 1, 0, 0, kSNSamplerErr_BadInstrument, "two-layers"},
        {"malformed JSON", kData / "sampler/malformed.kvb", 4, 0, 0, kSNSamplerErr_BadInstrument, "not JSON"},
        {"a sample path leaving the folder", kData / "sampler/outside-path.kvb", 4, 0, 0, kSNSamplerErr_BadInstrument,
         "samples[0].file: \"../audio/ramp-16bit-stereo-44100.wav\" leaves the instrument's folder"},
        {"an absolute sample path", kData / "sampler/absolute-path.kvb", 4, 0, 0, kSNSamplerErr_BadInstrument,
         "samples[0].file"},
        {"a dangling sample", kData / "sampler/dangling-sample.kvb", 4, 0, 0, kSNSamplerErr_BadInstrument,
         "layers[0].zones[0].sample: no sample \"missing\""},
        {"an unknown key", kData / "sampler/unknown-key.kvb", 4, 0, 0, kSNSamplerErr_BadInstrument,
         "colour: is not a key"},
        {"another instrument type", kData / "sampler/two-layers.kvb", 2, 0, 0, kSNErr_InvalidValue, "type 2"},
        {"a KVB file of mode 000", locked, 4, 0, 0, kSNSamplerErr_FilePermission, "locked.kvb"},
        {"a FIFO", fifo, 4, 0, 0, kSNSamplerErr_BadInstrument, "NotRegularFile"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case is passed over without a word here and reported at the end, so the remaining
        // cases still run.
        if (c.file == locked && !canBeLocked)
            continue; // mode 000 does not stop root: reported as a skip below
        UXRef<SNSamplerUnit> unit = makeUnit();
        // Each case starts from a loaded instrument, since an empty unit could not show that the
        // previous one survives.
        ASSERT_EQ(load(unit, kData / "sampler/tones-only.kvb", 4), kSNNoErr);
        const std::string before = unit->dumpState().dump();
        // Both observers start after the first load, or its announcements and log lines would be
        // counted as those of the failing one.
        Announcements heard(unit);
        LogCapture log;
        EXPECT_EQ(load(unit, c.file, c.type, c.msb, 0, c.program), c.status);
        // Comparing the complete dump as text also catches a load that changed just a part of the
        // model before it gave up.
        EXPECT_EQ(unit->dumpState().dump(), before);
        EXPECT_TRUE(heard.count.empty()) << "nothing announced";
        // One refusal, one line: the same failure must not be logged again on its way up.
        ASSERT_EQ(log.messages().size(), 1u);
        EXPECT_NE(log.messages()[0].find(c.file.filename().string()), std::string::npos) << log.messages()[0];
        EXPECT_NE(log.messages()[0].find(c.reason), std::string::npos) << log.messages()[0];
    }
    fs::permissions(locked, fs::perms::owner_all);
    fs::remove_all(folder);
    // Skipping comes last because it ends the test. The cases already run keep their results, and
    // any failure among them still counts.
    if (!canBeLocked)
        GTEST_SKIP() << "the mode 000 case needs a user other than root (every other case ran)";
}

TEST(SNSamplerLoadingTest, KVBValuesAreCheckedWithTheirJSONPath)
{
    // Each reason begins with the JSON path of the offending value, list positions counted from 0,
    // so "layers[0].lfos[0].waveform" points at one single field. The last case asks for a loop
    // end of 50000 frames in a tone of one second, which is shorter than that.
    struct Case {
        const char* document;
        const char* reason; // empty: it loads
    } cases[] = {
        {R"({"format":"tessel-kvb","version":1})", ""},
        {R"({"format":"other","version":1})", "format: is not \"tessel-kvb\""},
        {R"({"format":"tessel-kvb","version":2})", "version: is not 1"},
        {R"({"format":"tessel-kvb","version":1,"transpose":49})", "transpose: is out of range"},
        {R"({"format":"tessel-kvb","version":1,"layers":[{"keyRange":[10,200]}]})", "layers[0].keyRange"},
        {R"({"format":"tessel-kvb","version":1,"layers":[{"gain":"loud"}]})", "layers[0].gain: is not a number"},
        {R"({"format":"tessel-kvb","version":1,"layers":[{"lfos":[{"waveform":30}]}]})", "layers[0].lfos[0].waveform"},
        {R"({"format":"tessel-kvb","version":1,"layers":[{"filters":[]}]})", "layers[0].filters: holds 1 to 8"},
        {R"({"format":"tessel-kvb","version":1,"samples":[{"id":"a","tone":{}},{"id":"a","tone":{}}]})",
         "samples[1].id: \"a\" is the ID of an earlier sample"},
        {R"({"format":"tessel-kvb","version":1,"layers":[{"connections":[{"source":{"lfo":3}}]}]})",
         "layers[0].connections[0].source.lfo: names no component"},
        {R"({"format":"tessel-kvb","version":1,"layers":[{"connections":[{"source":301,"destination":{"filter":0,"parameter":1}}]}]})",
         "layers[0].connections[0].destination.parameter"},
        {R"({"format":"tessel-kvb","version":1,"layers":[{}],"mappings":[{"parameter":1000,"layer":1,"destination":{"filter":0,"parameter":21}}]})",
         "mappings[0].layer: is out of range"},
        {R"({"format":"tessel-kvb","version":1,"mappings":[{"parameter":1000},{"parameter":1000}]})",
         "mappings[1].parameter: is mapped by an earlier mapping"},
        {R"({"format":"tessel-kvb","version":1,"samples":[{"id":"t","tone":{"seconds":1}}],"layers":[{"zones":[{"sample":"t","loop":{"end":50000}}]}]})",
         "layers[0].zones[0].loop.end: is out of range"},
    };
    for (const Case& c : cases) {
        SNSamplerModel model;
        std::string reason;
        // The second argument is the folder for sample paths. No document here names a sample
        // file, so its content plays no part in the result.
        const SNStatus status = SNSamplerKVBReader::readText(c.document, "/tmp", &model, &reason);
        // An empty reason marks a document that must load. It needs this branch of its own,
        // because a search for an empty text succeeds in any message and would prove nothing.
        if (!*c.reason) {
            EXPECT_EQ(status, kSNNoErr) << c.document << ": " << reason;
        } else {
            EXPECT_EQ(status, kSNSamplerErr_BadInstrument) << c.document;
            // Only a part of the message is compared, so the wording after it is free to change.
            EXPECT_NE(reason.find(c.reason), std::string::npos) << c.document << ": " << reason;
        }
    }
}

TEST(SNSamplerLoadingTest, SamplePathsStayInsideTheInstrumentsFolderAfterLinksAreResolved)
{
    const fs::path folder = fs::temp_directory_path() / ("tessel-kvb-links-" + std::to_string(::getpid()));
    fs::create_directories(folder / "samples");
    const fs::path outside = kData / "sampler/samples/keys-low.wav";
    // A real copy inside the folder, so that links can point to a target within it and to one
    // outside it.
    fs::copy_file(outside, folder / "samples/inside.wav", fs::copy_options::overwrite_existing);
    // The link's own path lies inside the folder and only its target is outside, so a check of the
    // path's text alone would let it through.
    fs::create_symlink(outside, folder / "samples/out.wav");
    fs::create_symlink(folder / "samples/inside.wav", folder / "in-link.wav");
    struct Case {
        const char* file;
        bool loads;
    } cases[] = {
        {"samples/inside.wav", true},
        {"samples/../samples/inside.wav", true}, // a ".." that stays inside
        {"in-link.wav", true},                   // a link to a file inside
        {"samples/out.wav", false},              // a link out of the folder
        {"../inside.wav", false},
        {"samples/missing.wav", false},
    };
    for (const Case& c : cases) {
        // The stream is a temporary that closes at the end of this statement, so the whole
        // document is on disk before readFile opens it. The file is written afresh for each case.
        std::ofstream(folder / "instrument.kvb", std::ios::trunc)
            << R"({"format":"tessel-kvb","version":1,"samples":[{"id":"a","file":")" << c.file
            << R"("}],"layers":[{"zones":[{"sample":"a"}]}]})";
        SNSamplerModel model;
        std::string reason;
        const SNStatus status = SNSamplerKVBReader::readFile((folder / "instrument.kvb").string(), &model, &reason);
        // Only success or failure is compared here; the checks that follow look at the frames or
        // at the reason.
        EXPECT_EQ(status == kSNNoErr, c.loads) << c.file << ": " << reason;
        if (c.loads && status == kSNNoErr) {
            // 4410 is the length of keys-low.wav, which shows that the copy was really opened,
            // whether by its path or through the link.
            EXPECT_EQ(model.samples.at(0).frameCount, 4410u) << c.file;
        } else if (!c.loads) {
            // A refusal must point at the sample's file key, so a document rejected for some other
            // fault does not pass for a path check.
            EXPECT_NE(reason.find("samples[0].file"), std::string::npos) << c.file << ": " << reason;
        }
    }
    fs::remove_all(folder);
}
