// tessel-host on the sampler editor's route pages: a script opens the connections page from the
// panel, edits the shown connection through its menus and fields, starts an addition and tries
// to leave (the alert's trace lines, nothing of the addition written); saved view states reopen
// either page.

#include "HostTestSupport.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {

class HostRoutePages : public testing::Test {
protected:
    std::string path(const std::string& name) const { return (folder.path() / name).string(); }
    std::vector<json> trace() const { return readJSONLines(path("trace.jsonl")); }
    TemporaryFolder folder;
};

// The editor opens at 790 × 273; the panel's Connections button is at the bottom, and the area
// it opens makes the editor 743 points tall, the edit panel's pop-ups and fields at these points.
constexpr const char* kScript = R"({"op":"click","x":615,"y":10}
{"op":"choose","item":"LFO 2"}
{"op":"click","x":400,"y":397}
{"op":"choose","item":"Resonance"}
{"op":"click","x":400,"y":341}
{"op":"choose","item":"Key Velocity"}
{"op":"click","x":400,"y":369}
{"op":"click","x":12,"y":11}
{"op":"answer","button":0}
{"op":"click","x":520,"y":479}
{"op":"answer","button":1}
{"op":"click","x":520,"y":479}
)";

} // namespace

TEST_F(HostRoutePages, EditsOfTheShownConnectionWriteTheirFieldsAndLeavingAnAdditionAsks)
{
    writeFile(path("script.jsonl"), kScript);
    HostRun result = runHost({"open", "SNSynthFactory", "--script", path("script.jsonl"), "--trace", path("trace.jsonl"),
                              "--state-out", path("state.json")});
    ASSERT_EQ(result.status, 0) << result.err;
    std::vector<uint32_t> written;
    std::vector<json> alerts;
    const uint32_t connection = 0x60000000; // the first layer's first connection
    for (const json& line : trace()) {
        if (line.value("call", "") == "SoundNodeSetProperty") {
            EXPECT_EQ(line["scope"], 7);
            EXPECT_EQ(line["element"], connection);
            written.push_back(line["property"].get<uint32_t>());
        }
        if (line.contains("alert"))
            alerts.push_back(line["alert"]);
    }
    EXPECT_EQ(written, (std::vector<uint32_t>{4300, 4306, 4307, 4304, 4305, 4301, 4306, 4307, 4304, 4305, 4302}));
    ASSERT_EQ(alerts.size(), 2u);
    for (const json& alert : alerts) {
        EXPECT_EQ(alert["message"], "You have a partially created connection.");
        EXPECT_EQ(alert["style"], "warning");
        EXPECT_EQ(alert["buttons"], json::array({"Continue", "Leave"}));
    }
    EXPECT_EQ(alerts[0]["button"], "Continue");
    EXPECT_EQ(alerts[1]["button"], "Leave");
    // Left for the performance-parameter page, which the saved state names.
    EXPECT_EQ(json::parse(readFile(path("state.json")))["displayed editor"], 1);
}

TEST_F(HostRoutePages, ASavedStateReopensEitherPage)
{
    for (int page : {1, 2}) {
        SCOPED_TRACE(page);
        writeFile(path("in.json"), "{\"version number\": {\"$float\": 1.0}, \"displayed editor\": " + std::to_string(page) +
                                       ", \"view size\": \"{{0, 0}, {790, 603}}\"}");
        HostRun result = runHost({"open", "SNSynthFactory", "--state-in", path("in.json"), "--state-out",
                                  path("out.json"), "--dump-views", path("views.json")});
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(json::parse(readFile(path("out.json")))["displayed editor"], page);
        // The connections page has its source and via pop-ups besides the destination's.
        const std::string views = readFile(path("views.json"));
        size_t popups = 0;
        for (size_t at = views.find("KMHierarchicalPopupButton"); at != std::string::npos;
             at = views.find("KMHierarchicalPopupButton", at + 1))
            ++popups;
        EXPECT_EQ(popups, page == 2 ? 6u : 2u) << "each pop-up once in the editor's tree and once in the window's";
    }
}
