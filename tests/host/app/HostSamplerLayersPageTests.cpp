// The sampler's layers-and-zones page through tessel-host: the Layers & Zones button opens it on
// the default instrument with the first layer selected, a click on a zone's row selects the zone
// without writing to the unit, the bypass mark of the selected row writes the layer's enabled
// flag, and the saved view state ("displayed editor" 3) reopens the page.

#include "HostTestSupport.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <vector>

using nlohmann::json;

namespace {

std::string step(const std::string& body) { return "{" + body + "}\n"; }

// The outline's rows (titles) and selected rows in a view dump.
struct Outline {
    std::vector<std::string> rows;
    json selected;
};
bool findOutline(const json& view, Outline& out)
{
    if (view.value("class", "") == "KMCustomOutlineView") {
        for (const json& row : view["table"]["rows"])
            out.rows.push_back(row["cells"][0]);
        out.selected = view["table"]["selectedRows"];
        return true;
    }
    if (view.contains("subviews"))
        for (const json& sub : view["subviews"])
            if (findOutline(sub, out))
                return true;
    return false;
}
Outline outlineIn(const std::string& path)
{
    Outline out;
    findOutline(json::parse(readFile(path))["editor"], out);
    return out;
}

// The property sets of a trace, as "id scope element".
std::vector<std::string> propertySets(const std::string& trace)
{
    std::vector<std::string> sets;
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
        const json call = json::parse(line, nullptr, false);
        if (call.is_object() && call.value("call", "") == "SoundNodeSetProperty")
            sets.push_back(std::to_string(call.value("property", 0)) + " " + std::to_string(call.value("scope", 0)) + " " +
                           std::to_string(call.value("element", 0)));
    }
    return sets;
}

} // namespace

TEST(HostSamplerLayersPage, TheButtonOpensThePageARowSelectsAndTheSavedStateReopensIt)
{
    TemporaryFolder folder;
    auto path = [&](const char* name) { return (folder.path() / name).string(); };
    // The Layers & Zones button in the panel's editor strip; once open, the area (470 points)
    // lies below the panel: the outline's rows are 20 points apart from its top at y 448.
    writeFile(path("s.jsonl"), step("\"op\":\"click\",\"x\":730,\"y\":9") + step("\"op\":\"advance\",\"seconds\":0.1") +
                                   step("\"op\":\"dumpViews\",\"file\":\"" + path("open.json") + "\"") +
                                   step("\"op\":\"click\",\"x\":40,\"y\":421") + step("\"op\":\"advance\",\"seconds\":0.1") +
                                   step("\"op\":\"dumpViews\",\"file\":\"" + path("zone.json") + "\"") +
                                   step("\"op\":\"saveState\",\"file\":\"" + path("state.json") + "\""));
    HostRun run = runHost({"open", "SNSynthFactory", "--script", path("s.jsonl"), "--trace", path("t.jsonl")});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> rows{"LAYERS AND ZONES", "Soft", "Low", "High", "Hard", "Full"};
    Outline open = outlineIn(path("open.json"));
    EXPECT_EQ(open.rows, rows);
    EXPECT_EQ(open.selected, json::array({1}));
    Outline zone = outlineIn(path("zone.json"));
    EXPECT_EQ(zone.selected, json::array({2}));
    EXPECT_EQ(propertySets(readFile(path("t.jsonl"))), std::vector<std::string>{}) << "showing writes nothing";
    const json state = json::parse(readFile(path("state.json")));
    EXPECT_EQ(state["displayed editor"], 3);

    // The saved state opens the page again; the selected layer's bypass mark (at the right end
    // of its row) writes its enabled flag at the layer scope.
    writeFile(path("again.jsonl"), step("\"op\":\"dumpViews\",\"file\":\"" + path("again.json") + "\"") +
                                       step("\"op\":\"click\",\"x\":171,\"y\":441") +
                                       step("\"op\":\"advance\",\"seconds\":0.1"));
    HostRun again = runHost({"open", "SNSynthFactory", "--state-in", path("state.json"), "--script", path("again.jsonl"),
                             "--trace", path("again.trace")});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(outlineIn(path("again.json")).rows, rows);
    EXPECT_EQ(propertySets(readFile(path("again.trace"))), std::vector<std::string>{"4121 6 0"});
}
