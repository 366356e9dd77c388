// The delay editor driven through tessel-host with a script: a drag of the echo point is framed
// by gestures for both parameters, its sets come from the graph inside the ranges, negative
// feedback from the host turns the invert check box on, and the zoom is saved with the state.

#include "HostTestSupport.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <set>

using nlohmann::json;

namespace {

// The window points of the editor as it opens (details shown): the echo point at the unit's
// defaults (1 s, 50 %) and the zoom-in button.
constexpr const char* kPoint = "[132,232.5]";
constexpr const char* kZoomIn = "\"x\":230,\"y\":97";

// The first view of the dump (depth first) that `match` accepts, or null.
const json* findView(const json& view, const std::function<bool(const json&)>& match)
{
    if (match(view))
        return &view;
    if (view.contains("subviews"))
        for (const json& sub : view["subviews"])
            if (const json* found = findView(sub, match))
                return found;
    return nullptr;
}

} // namespace

TEST(HostDelayEditor, ADragIsFramedByGesturesAndTheHostsValuesReachTheControls)
{
    TemporaryFolder folder;
    auto path = [&](const char* name) { return (folder.path() / name).string(); };
    writeFile(path("drag.jsonl"),
              std::string("{\"op\":\"drag\",\"from\":") + kPoint + ",\"to\":[200,280],\"steps\":4}\n"
              "{\"op\":\"advance\",\"seconds\":0.2}\n"
              "{\"op\":\"snapshot\",\"png\":\"" + path("moved.png") + "\"}\n"
              "{\"op\":\"automate\",\"parameter\":2,\"value\":-60}\n"
              "{\"op\":\"advance\",\"seconds\":0.2}\n"
              "{\"op\":\"dumpViews\",\"file\":\"" + path("views.json") + "\"}\n"
              "{\"op\":\"click\"," + kZoomIn + "}\n"
              "{\"op\":\"saveState\",\"file\":\"" + path("state.json") + "\"}\n"
              "{\"op\":\"close\"}\n");
    HostRun fresh = runHost({"open", "SNDelayFactory", "--png", path("fresh.png")});
    ASSERT_EQ(fresh.status, 0) << fresh.err;
    HostRun run = runHost({"open", "SNDelayFactory", "--script", path("drag.jsonl"), "--trace", path("trace.jsonl")});
    ASSERT_EQ(run.status, 0) << run.err;

    std::vector<json> edits;
    for (const std::string& line : readLines(path("trace.jsonl"))) {
        const json entry = json::parse(line);
        const std::string call = entry.value("call", "");
        if ((call == "SNParameterSet" || call == "SNEventListenerNotify") && entry.value("t", 1.0) < 0.2)
            edits.push_back(entry);
    }
    ASSERT_GT(edits.size(), 4u);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(edits[i]["call"], "SNEventListenerNotify");
        EXPECT_EQ(edits[i]["type"], 1);
        EXPECT_EQ(edits[i]["parameter"], i + 1);
        const json& end = edits[edits.size() - 2 + i];
        EXPECT_EQ(end["call"], "SNEventListenerNotify");
        EXPECT_EQ(end["type"], 2);
        EXPECT_EQ(end["parameter"], i + 1);
    }
    std::set<uint32_t> set;
    for (size_t i = 2; i + 2 < edits.size(); ++i) {
        const json& s = edits[i];
        ASSERT_EQ(s["call"], "SNParameterSet");
        EXPECT_EQ(s["sender"], "SNDelayGraphView");
        const uint32_t id = s["parameter"];
        const double value = s["value"];
        if (id == 1) {
            EXPECT_GE(value, 0);
            EXPECT_LE(value, 2);
        } else {
            ASSERT_EQ(id, 2u);
            EXPECT_GE(value, -100);
            EXPECT_LE(value, 100);
        }
        set.insert(id);
    }
    EXPECT_EQ(set, (std::set<uint32_t>{1, 2}));
    // Up and to the right: a longer delay and more feedback than the defaults.
    const json& lastTime = edits[edits.size() - 4];
    const json& lastFeedback = edits[edits.size() - 3];
    EXPECT_GT(lastTime["value"].get<double>(), 1);
    EXPECT_GT(lastFeedback["value"].get<double>(), 50);
    EXPECT_NE(readFile(path("moved.png")), readFile(path("fresh.png"))) << "the point moved";

    const json views = json::parse(readFile(path("views.json")));
    const json* box = findView(views["editor"], [](const json& v) { return v.value("title", "") == "Invert Feedback"; });
    ASSERT_TRUE(box);
    EXPECT_EQ((*box)["state"], 1) << "negative feedback from the host turned the check box on";

    const json state = json::parse(readFile(path("state.json")));
    ASSERT_TRUE(state.contains("Graph Display Max"));
    EXPECT_EQ(state["Graph Display Max"]["$float"], 2.0) << "zoomed in once from 4 s";
}
