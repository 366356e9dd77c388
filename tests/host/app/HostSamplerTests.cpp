// tessel-host on the sampler unit: the midi, unit, preset, setProperty, fail and dumpUnit steps
// end to end, the decoded values in the trace, and the line numbers of bad steps.

#include "HostTestSupport.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>

using nlohmann::json;

namespace {

// Taken from the working directory when the program starts, so the tests have to be run from the
// directory that holds tests/data.
const std::filesystem::path kData = std::filesystem::current_path() / "tests/data";

class HostSampler : public testing::Test {
protected:
    std::string path(const std::string& name) const { return (folder.path() / name).string(); }
    json readJSON(const std::string& name) const { return json::parse(readFile(path(name))); }
    // Keeps the trace entries that have a "host" key, in file order, so a test can index them by
    // the position of its step. A line that is not valid JSON throws out of json::parse and fails
    // the test.
    std::vector<json> hostLines() const
    {
        std::vector<json> lines;
        for (const std::string& line : readLines(path("trace.jsonl"))) {
            json entry = json::parse(line);
            if (entry.contains("host"))
                lines.push_back(std::move(entry));
        }
        return lines;
    }
    // Each call rewrites the same script.jsonl, so a test can run many scripts in one folder. The
    // result is returned unchecked because some tests expect the run to fail.
    HostRun run(const std::string& script)
    {
        writeFile(path("script.jsonl"), script);
        return runHost({"open", "--unit", "sampler", "--script", path("script.jsonl"), "--trace", path("trace.jsonl")});
    }
    // googletest builds a new fixture for each test, so no test sees the script, trace or dumps of
    // another.
    TemporaryFolder folder;
};

} // namespace

TEST_F(HostSampler, StepsPlayNotesChangeBusesLoadAndDumpTheUnit)
{
    const std::string kvb = (kData / "sampler/two-layers.kvb").string();
    // The order of the steps is the test: each dumpUnit is a snapshot of what the steps before it
    // did. Status 144 is a note-on and 128 a note-off on the first MIDI channel. Paths are pasted
    // into the JSON text without escaping, so they must hold no quote or backslash.
    HostRun result = run(
        "{\"op\":\"midi\",\"status\":144,\"data1\":60,\"data2\":100}\n"
        "{\"op\":\"midi\",\"status\":144,\"data1\":60,\"data2\":40}\n"
        "{\"op\":\"dumpUnit\",\"file\":\"" + path("notes.json") + "\"}\n"
        "{\"op\":\"midi\",\"status\":128,\"data1\":60}\n"
        "{\"op\":\"setProperty\",\"property\":4107,\"scope\":0,\"element\":0,\"value\":{\"parameter\":1002,\"destination\":1095761920,\"min\":-5,\"max\":5}}\n"
        "{\"op\":\"setProperty\",\"property\":4122,\"scope\":6,\"element\":1,\"value\":1}\n"
        "{\"op\":\"setProperty\",\"property\":4129,\"scope\":6,\"element\":0,\"value\":[0,70]}\n"
        "{\"op\":\"unit\",\"hook\":\"outputBuses\",\"channels\":[1,2,2]}\n"
        "{\"op\":\"fail\",\"call\":\"GetProperty\",\"id\":4146,\"scope\":4,\"element\":1,\"status\":-10902}\n"
        "{\"op\":\"dumpUnit\",\"file\":\"" + path("edited.json") + "\"}\n"
        "{\"op\":\"preset\",\"number\":1}\n"
        "{\"op\":\"dumpUnit\",\"file\":\"" + path("preset.json") + "\"}\n"
        "{\"op\":\"unit\",\"hook\":\"loadInstrument\",\"file\":\"" + kvb + "\",\"type\":4}\n"
        "{\"op\":\"dumpUnit\",\"file\":\"" + path("loaded.json") + "\"}\n");
    // The script also makes one GetProperty address fail before the second dump. Status 0 shows
    // that a failed read does not end the run.
    ASSERT_EQ(result.status, 0) << result.err;

    const json notes = readJSON("notes.json");
    EXPECT_EQ(notes["unit"], "sampler");
    // Both note-ons are for note 60, at velocities 100 and 40, and each has its own voice: the
    // second does not replace the first.
    EXPECT_EQ(notes["voices"]["count"], 2);
    EXPECT_EQ(notes["voices"]["perNote"]["60"], 2);

    const json edited = readJSON("edited.json");
    EXPECT_EQ(edited["voices"]["count"], 0) << "the note-off ended both";
    EXPECT_EQ(edited["buses"], json::array({1, 2, 2}));
    EXPECT_EQ(edited["layers"][1]["output"], 1);
    EXPECT_EQ(edited["layers"][0]["velocityRange"], json::array({0, 70}));
    // An ASSERT, because the lines below read index 2 and nlohmann does not check an index into a
    // const array. The mapping written by the script comes last, after two others.
    ASSERT_EQ(edited["mappings"].size(), 3u);
    EXPECT_EQ(edited["mappings"][2]["parameter"], 1002);
    // The same number as 1095761920 in the script, written in hex.
    EXPECT_EQ(edited["mappings"][2]["destination"], 0x41500000);
    EXPECT_TRUE(edited["mappings"][2]["name"].is_null());
    // Counts the parameters numbered 950 to 999. Buses of 1, 2 and 2 channels make 1 + 2 + 2 = 5.
    int levels = 0;
    for (const json& parameter : edited["parameters"])
        levels += parameter["parameter"].get<int>() >= 950 && parameter["parameter"].get<int>() < 1000;
    EXPECT_EQ(levels, 5) << "a meter per output channel";

    const json preset = readJSON("preset.json");
    EXPECT_EQ(preset["part"]["name"], "Single Layer");
    EXPECT_EQ(preset["preset"]["number"], 1);
    // The edited unit had a layer at index 1, so a single layer here shows that the preset
    // replaced the layers, while the buses set before it stayed.
    EXPECT_EQ(preset["layers"].size(), 1u);
    EXPECT_EQ(preset["buses"], json::array({1, 2, 2})) << "a preset keeps the buses";

    const json loaded = readJSON("loaded.json");
    EXPECT_EQ(loaded["part"]["name"], "Fixture Keys");
    // Up from the preset's one layer, so the instrument file took the preset's place.
    EXPECT_EQ(loaded["layers"].size(), 2u);

    // The host's own lines, with decoded values.
    std::vector<json> lines = hostLines();
    // The script has fourteen steps but the list thirteen kinds, since the fail step leaves no
    // host line. The indexes below follow this list: 4 to 6 are the setProperty steps and 7 is the
    // outputBuses hook.
    std::vector<std::string> kinds;
    for (const json& line : lines)
        kinds.push_back(line["host"]);
    EXPECT_EQ(kinds, (std::vector<std::string>{"midi", "midi", "dumpUnit", "midi", "setProperty", "setProperty",
                                               "setProperty", "unit", "dumpUnit", "preset", "dumpUnit", "unit",
                                               "dumpUnit"}));
    EXPECT_EQ(lines[0]["data1"], 60);
    EXPECT_EQ(lines[0]["data2"], 100);
    // The script gave no "name", and the decoded value shows it as null. Whole and floating
    // numbers compare by value in nlohmann, so -5 and -5.0 would match.
    EXPECT_EQ(lines[4]["value"],
              json::parse(R"({"parameter":1002,"destination":1095761920,"min":-5.0,"max":5.0,"name":null})"));
    EXPECT_EQ(lines[5]["value"], 1) << "a bus as a number";
    EXPECT_EQ(lines[6]["value"], json::array({0, 70}));
    EXPECT_EQ(lines[7]["hook"], "outputBuses");
    EXPECT_EQ(lines[7]["channels"], json::array({1, 2, 2}));
}

TEST_F(HostSampler, BadHooksArgumentsAndRefusalsFailTheRunWithTheirLine)
{
    struct Case {
        std::string step;
        std::string message; // a part of the one message
    } cases[] = {
        {R"({"op":"unit","hook":"colours"})", "line 2 (unit): the unit \"sampler\" has no hook \"colours\""},
        {R"({"op":"unit","hook":"outputBuses","channels":[2,0]})", "line 2 (unit): hook \"outputBuses\""},
        {R"({"op":"unit","hook":"outputBuses"})", "\"channels\" is a list"},
        {R"({"op":"unit","hook":"loadInstrument","file":"/nowhere/x.kvb","type":4})", "refused the instrument (status -20100)"},
        {R"({"op":"unit","hook":"loadInstrument","file":"/nowhere/x.kvb","type":2})", "\"type\" is 4"},
        {R"({"op":"unit","hook":"parameterTexts","parameter":12345})", "line 2 (unit)"},
        {R"({"op":"unit"})", "line 2: missing \"hook\""},
        {R"({"op":"midi","status":144,"data1":200,"data2":1})", "line 2 (midi): the unit refused the MIDI event (status -10912)"},
        {R"({"op":"midi","status":300,"data1":60})", "line 2: \"status\" is a whole number from 0 to 255"},
        {R"({"op":"midi","status":144,"velocity":3})", "line 2: \"midi\" takes no \"velocity\""},
        {R"({"op":"dumpUnit"})", "line 2: missing \"file\""},
        {R"({"op":"setProperty","property":36,"scope":0,"element":0,"value":{"name":5}})",
         "line 2 (setProperty): property 36 (scope 0, element 0) has no number field \"name\""},
        {R"({"op":"setProperty","property":4102,"scope":0,"element":0,"value":{"type":300}})",
         "the field \"type\" is a whole number from 0 to 255"},
        {R"({"op":"setProperty","property":4102,"scope":0,"element":0,"value":{"type":4}})",
         "the unit refused property 4102"},
    };
    for (const Case& c : cases) {
        HostRun result = run("{\"op\":\"advance\",\"seconds\":0.1}\n" + c.step + "\n");
        EXPECT_NE(result.status, 0) << c.step;
        // Exactly one message is expected, so a failure is not reported twice. The ASSERT also
        // guards the index 0 below.
        ASSERT_EQ(result.messages().size(), 1u) << c.step << "\n" << result.err;
        EXPECT_NE(result.messages()[0].find(c.message), std::string::npos) << c.step << "\n" << result.messages()[0];
    }

    // A failure injected for one address makes exactly that set fail.
    HostRun failed = run(
        "{\"op\":\"fail\",\"call\":\"SetProperty\",\"id\":4121,\"scope\":6,\"element\":1,\"status\":-10912,\"count\":1}\n"
        "{\"op\":\"setProperty\",\"property\":4121,\"scope\":6,\"element\":0,\"value\":0}\n"
        "{\"op\":\"setProperty\",\"property\":4121,\"scope\":6,\"element\":1,\"value\":0}\n");
    EXPECT_NE(failed.status, 0);
    ASSERT_EQ(failed.messages().size(), 1u) << failed.err;
    EXPECT_NE(failed.messages()[0].find("line 3 (setProperty): the unit refused property 4121 (scope 6, element 1) "
                                        "(status -10912)"),
              std::string::npos)
        << failed.messages()[0];
}
