// The sampler editor's area through tessel-host: the disclosure opens it below the panel and
// closes it again (view dumps), the host's window follows, and under a compact-layout host
// identity the panel is height-sizable only while the area is open. The gallery pictures the
// saved view states kept with the host.

#include "HostTestSupport.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

std::string step(const std::string& body) { return "{" + body + "}\n"; }

// The dump's editor, its panel and (when open) the area's view: the panel's subview that holds
// the split view.
struct Dumped {
    json editor, panel;
    const json* area = nullptr;
};
Dumped read(const std::string& path, json& whole)
{
    whole = json::parse(readFile(path));
    Dumped d;
    d.editor = whole["editor"];
    d.panel = d.editor["subviews"][0];
    for (const json& sub : d.panel["subviews"])
        if (sub.contains("subviews") && !sub["subviews"].empty() && sub["subviews"][0]["class"] == "KMSplitView")
            d.area = &sub;
    return d;
}

} // namespace

TEST(HostSamplerEditorArea, TheDisclosureOpensAndClosesTheAreaAndACompactHostMakesThePanelSizable)
{
    struct Case {
        std::vector<std::string> identity;
        int open, closed;
    };
    for (const Case& c : {Case{{}, 10, 10}, Case{{"--host-identity", "org.tessel.ClassicHost", "1.0"}, 30, 14}}) {
        SCOPED_TRACE(c.identity.empty() ? "default identity" : c.identity[1]);
        TemporaryFolder folder;
        auto path = [&](const char* name) { return (folder.path() / name).string(); };
        // The disclosure sits 9 points above the bottom of the panel's editor strip; once open,
        // the strip stands on the 470-point area.
        writeFile(path("s.jsonl"), step("\"op\":\"dumpViews\",\"file\":\"" + path("closed.json") + "\"") +
                                       step("\"op\":\"click\",\"x\":15,\"y\":9") + step("\"op\":\"advance\",\"seconds\":0.1") +
                                       step("\"op\":\"dumpViews\",\"file\":\"" + path("open.json") + "\"") +
                                       step("\"op\":\"click\",\"x\":15,\"y\":479") + step("\"op\":\"advance\",\"seconds\":0.1") +
                                       step("\"op\":\"dumpViews\",\"file\":\"" + path("again.json") + "\""));
        std::vector<std::string> arguments = c.identity;
        for (const char* a : {"open", "SNSynthFactory", "--script"})
            arguments.push_back(a);
        arguments.push_back(path("s.jsonl"));
        HostRun run = runHost(arguments);
        ASSERT_EQ(run.status, 0) << run.err;

        json whole;
        Dumped closed = read(path("closed.json"), whole);
        EXPECT_EQ(closed.editor["frame"], json::array({0, 0, 790, 273}));
        EXPECT_EQ(closed.area, nullptr);
        EXPECT_EQ(closed.panel["autoresizingMask"], 10);

        json openWhole;
        Dumped open = read(path("open.json"), openWhole);
        EXPECT_EQ(open.editor["frame"], json::array({0, 0, 790, 743})) << "the window follows the editor";
        EXPECT_EQ(openWhole["window"]["frame"][3], 743);
        EXPECT_EQ(open.panel["frame"], json::array({0, 0, 790, 743}));
        ASSERT_NE(open.area, nullptr);
        EXPECT_EQ((*open.area)["frame"], json::array({0, 0, 790, 470}));
        EXPECT_EQ(open.panel["autoresizingMask"], c.open);

        json againWhole;
        Dumped again = read(path("again.json"), againWhole);
        EXPECT_EQ(again.editor["frame"], json::array({0, 0, 790, 273}));
        EXPECT_EQ(again.area, nullptr);
        EXPECT_EQ(again.panel["autoresizingMask"], c.closed);
    }
}

TEST(HostSamplerEditorArea, TheGalleryPicturesEachSavedViewStateKeptWithTheHost)
{
    TemporaryFolder folder;
    auto path = [&](const std::string& name) { return (folder.path() / name).string(); };
    fs::create_directories(path("states"));
    writeFile(path("states/SNSynthFactory-open.json"),
              "{\"show keyboard\": true, \"show expert\": true, \"displayed editor\": 3, "
              "\"view size\": \"{{0, 0}, {790, 603}}\"}");
    writeFile(path("states/SNSynthFactory-notes.txt"), "not a state");
    HostRun run = runHost({"gallery", path("gallery")}, {"TESSEL_GALLERY_STATES=" + path("states")});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string index = readFile(path("gallery/index.html"));
    EXPECT_NE(index.find("<img src=\"SNSynthFactory-open.png\""), std::string::npos);
    EXPECT_EQ(index.find("notes"), std::string::npos) << "only .json files are states";
    // Taller than the closed editor by the open area: a point of the area's black content pane.
    const HostPixel content = pngPixel(path("gallery/SNSynthFactory-open.png"), 500, 450);
    EXPECT_EQ(content.r, 0);
    EXPECT_EQ(content.g, 0);
    EXPECT_EQ(content.b, 0);
    EXPECT_EQ(pngPixel(path("gallery/SNSynthFactory.png"), 500, 450).r, -1) << "the closed editor is 273 tall";
}
