// tessel-host on the sampler's component panel (the test module's panel factory: the sampler
// editor with the panel of one layer below it): knob, selector and bypass edits in the trace,
// adding a component, removing one with and without the question about its mappings, and a
// refused removal that puts the mappings back.
//
// The panel is 790 points wide at the editor's bottom (y 0 to 280): with the default instrument's
// first layer the envelope spans y 195-275 from x 24, the filter x 516, LFO 1 and LFO 2 y 113-193
// from x 24 and 270; the overlay (16 × 42) stands 4 points beside a group, level with its top.

#include "HostTestSupport.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using nlohmann::json;

namespace {

const std::string kData = (std::filesystem::current_path() / "tests/data/sampler").string();

class HostComponentPanel : public testing::Test {
protected:
    std::string path(const std::string& name) const { return (folder.path() / name).string(); }
    HostRun run(const std::vector<std::string>& lines, const char* kvb = nullptr, int layer = 0)
    {
        std::string script;
        for (const std::string& line : lines)
            script += line + "\n";
        writeFile(path("script.jsonl"), script);
        std::vector<std::string> environment = {"TESSEL_FIXTURE_LAYER=" + std::to_string(layer)};
        if (kvb)
            environment.push_back("TESSEL_FIXTURE_KVB=" + kData + "/" + kvb);
        return runHost({"--bundle", TESSEL_FIXTURE_MODULE, "open", "TesselComponentPanelViewFactory", "--script",
                        path("script.jsonl"), "--trace", path("trace.jsonl")},
                       environment);
    }
    // The trace's writes, gestures and dialog lines, in order (reads, registrations and the
    // fixture's loading of its instrument, property 4102, left out).
    std::vector<json> edits() const
    {
        std::vector<json> lines;
        for (const std::string& line : readLines(path("trace.jsonl"))) {
            json entry = json::parse(line);
            const std::string call = entry.value("call", "");
            if ((call == "SoundNodeSetProperty" && entry["property"] != 4102) || call == "SNEventListenerNotify" ||
                entry.contains("alert") || entry.contains("answered"))
                lines.push_back(std::move(entry));
        }
        return lines;
    }
    static json set(uint32_t property, uint32_t scope, uint32_t element, json value)
    {
        return {{"property", property}, {"scope", scope}, {"element", element}, {"value", value}};
    }
    // The set's address and value, for comparing.
    static json addressOf(const json& line)
    {
        return set(line["property"], line["scope"], line["element"], line["value"]);
    }
    static std::string mouseMove(int x, int y)
    {
        return "{\"op\":\"mouseMoved\",\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y) + "}";
    }
    // Leaves every group, then enters the one under the point.
    static std::vector<std::string> hover(int x, int y) { return {mouseMove(2, 2), mouseMove(x, y)}; }
    static std::string click(int x, int y)
    {
        return "{\"op\":\"click\",\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y) + "}";
    }
    static std::vector<std::string> join(std::vector<std::vector<std::string>> parts)
    {
        std::vector<std::string> all;
        for (auto& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    }
    TemporaryFolder folder;
};

constexpr uint32_t kEnvelope = 0x20000000, kLFO = 0x10000000, kFilter = 0x40000000;

} // namespace

TEST_F(HostComponentPanel, KnobSelectorAndBypassEditsAreTraced)
{
    // The attack knob (second of the envelope) pressed above its centre and dragged right; "Square"
    // in LFO 2's selector; the filter's bypass toggle twice.
    HostRun result = run({"{\"op\":\"drag\",\"from\":[152,238],\"to\":[162,238],\"steps\":2}", click(320, 170),
                          click(527, 264), click(527, 264)});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::vector<json> lines = edits();
    ASSERT_GE(lines.size(), 9u);
    EXPECT_EQ(lines[0]["call"], "SNEventListenerNotify");
    EXPECT_EQ(lines[0]["type"], 1);
    EXPECT_EQ(lines[0]["parameter"], 4172);
    EXPECT_EQ(lines[0]["scope"], 0);
    EXPECT_EQ(lines[0]["sender"], "SNArbitrator");
    size_t i = 1;
    for (; i < lines.size() && lines[i]["call"] == "SoundNodeSetProperty" && lines[i]["property"] == 4172; ++i) {
        EXPECT_EQ(lines[i]["scope"], 7);
        EXPECT_EQ(lines[i]["element"], kEnvelope);
        EXPECT_EQ(lines[i]["size"], 4);
        EXPECT_TRUE(lines[i]["value"].is_number_float()) << lines[i];
    }
    ASSERT_GT(i, 1u) << "the drag wrote the attack time";
    ASSERT_LE(i + 6, lines.size());
    EXPECT_EQ(lines[i]["type"], 2);
    EXPECT_EQ(lines[i]["parameter"], 4172);
    EXPECT_EQ(lines[i + 1]["type"], 1);
    EXPECT_EQ(lines[i + 1]["parameter"], 4180);
    EXPECT_EQ(addressOf(lines[i + 2]), set(4180, 7, kLFO + 1, 28));
    EXPECT_EQ(lines[i + 3]["type"], 2);
    EXPECT_EQ(addressOf(lines[i + 4]), set(4121, 7, kFilter, 0));
    EXPECT_EQ(addressOf(lines[i + 5]), set(4121, 7, kFilter, 1));
    EXPECT_EQ(lines.size(), i + 6) << "nothing else is written";
}

TEST_F(HostComponentPanel, AddingAnEnvelopeAndARefusedAdd)
{
    // Layer "Hard" (one of each): its envelope (24-514, 195-275) gets the overlay at x 4; the add
    // icon is the lower one (y 233-249). The new envelope takes a row of its own.
    HostRun result = run(join({hover(269, 235), {click(12, 241)}, hover(269, 235),
                               {"{\"op\":\"fail\",\"call\":\"SetProperty\",\"id\":4221,\"status\":-10875}",
                                click(12, 241), "{\"op\":\"dumpViews\",\"file\":\"" + path("views.json") + "\"}"}}),
                         nullptr, 1);
    ASSERT_EQ(result.status, 0) << result.err;
    std::vector<json> adds;
    for (const std::string& line : readLines(path("trace.jsonl"))) {
        json entry = json::parse(line);
        if (entry.value("call", "") == "SoundNodeSetProperty" && entry["property"] == 4221)
            adds.push_back(entry);
    }
    ASSERT_EQ(adds.size(), 2u);
    EXPECT_EQ(adds[0]["scope"], 6);
    EXPECT_EQ(adds[0]["element"], 1);
    EXPECT_EQ(adds[0].value("status", 0), 0);
    EXPECT_EQ(adds[1]["status"], -10875);
    // Four groups after one accepted add and one refused.
    int groups = 0;
    std::function<void(const json&)> count = [&](const json& view) {
        if (view["class"] == "KMParameterGroupView" && view["frame"][1].get<double>() < 280)
            ++groups;
        for (const json& sub : view.value("subviews", json::array()))
            count(sub);
    };
    count(json::parse(readFile(path("views.json")))["editor"]);
    EXPECT_EQ(groups, 4);
}

TEST_F(HostComponentPanel, RemovingAsksAboutMappingsAndRemovesThemFirst)
{
    // The driven layer: envelope 2 (one mapping, 1000) at 24-514 × 113-193, its overlay at x 4;
    // after its removal LFO 2 (two mappings) is at 270-514 × 113-193, its overlay at x 518.
    HostRun result = run(join({hover(269, 153), {"{\"op\":\"answer\",\"button\":0}", click(12, 185)},
                               hover(392, 153), {"{\"op\":\"answer\",\"button\":1}", click(526, 185)}}),
                         "mapped-components.kvb");
    ASSERT_EQ(result.status, 0) << result.err;
    const std::vector<json> lines = edits();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0]["alert"], (json{{"message", "You are removing a component that is the destination of a performance parameter."},
                                       {"informative", "Would you like to remove the component and its performance parameter?"},
                                       {"style", "warning"},
                                       {"buttons", {"Remove", "Cancel"}},
                                       {"button", "Remove"}}));
    EXPECT_EQ(lines[1]["answered"]["code"], 1000);
    EXPECT_EQ(addressOf(lines[2]), set(4108, 0, 0, 1000));
    EXPECT_EQ(addressOf(lines[3]), set(4134, 6, 0, kEnvelope + 1));
    EXPECT_EQ(lines[4]["alert"]["message"],
              "You are removing a component that is the destination of several performance parameters.");
    EXPECT_EQ(lines[4]["alert"]["informative"], "Would you like to remove the component and its performance parameters?");
    EXPECT_EQ(lines[4]["alert"]["button"], "Cancel");
    EXPECT_EQ(lines[5]["answered"]["code"], 1001) << "Cancel: nothing is sent";
}

TEST_F(HostComponentPanel, ARefusedRemovalPutsTheMappingsBack)
{
    // LFO 2 of the driven layer at 270-514 × 31-111, its overlay at x 518, remove icon y 95-111.
    HostRun result = run(join({{"{\"op\":\"fail\",\"call\":\"SetProperty\",\"id\":4134,\"status\":-10875}"},
                               hover(392, 71),
                               {"{\"op\":\"answer\",\"button\":0}", click(526, 103),
                                "{\"op\":\"advance\",\"seconds\":0.1}",
                                "{\"op\":\"dumpUnit\",\"file\":\"" + path("unit.json") + "\"}"}}),
                         "mapped-components.kvb");
    ASSERT_EQ(result.status, 0) << result.err;
    std::vector<json> sets;
    for (const json& line : edits())
        if (line.contains("property"))
            sets.push_back(json{line["property"], line["value"].is_object() ? line["value"]["parameter"] : line["value"]});
    EXPECT_EQ(sets, (std::vector<json>{{4108, 1001}, {4108, 1002}, {4134, kLFO + 1}, {4107, 1001}, {4107, 1002}}));
    const json unit = json::parse(readFile(path("unit.json")));
    ASSERT_EQ(unit["mappings"].size(), 3u);
    EXPECT_EQ(unit["mappings"][1]["parameter"], 1001);
    EXPECT_EQ(unit["mappings"][1]["name"], "Speed");
    EXPECT_EQ(unit["mappings"][2]["parameter"], 1002);
    EXPECT_EQ(unit["mappings"][2]["destination"], (kLFO + 1) | (41u << 20));
}

TEST_F(HostComponentPanel, AFailedEnabledReadShowsTheGroupBypassedAndWritesNothing)
{
    // The filter's 4121 cannot be read (the fail step acts before the editor opens).
    HostRun result = run({"{\"op\":\"fail\",\"call\":\"GetProperty\",\"id\":4121,\"scope\":7,\"element\":" +
                              std::to_string(kFilter) + ",\"status\":-10879}",
                          "{\"op\":\"dumpViews\",\"file\":\"" + path("views.json") + "\"}"});
    ASSERT_EQ(result.status, 0) << result.err;
    // The bypass toggles in panel order: envelope, filter, LFO 1, LFO 2.
    std::vector<int> states;
    std::function<void(const json&)> collect = [&](const json& view) {
        if (view["class"] == "KMSynthBypassButton")
            states.push_back(view["state"].get<int>());
        for (const json& sub : view.value("subviews", json::array()))
            collect(sub);
    };
    collect(json::parse(readFile(path("views.json")))["editor"]);
    EXPECT_EQ(states, (std::vector<int>{0, 1, 0, 0}));
    EXPECT_TRUE(edits().empty()) << "building the panel writes nothing";
}
