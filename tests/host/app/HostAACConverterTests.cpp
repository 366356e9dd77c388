// The AAC converter editor through tessel-host: the poll's reads in a trace with reads, the
// resize step, hot keys by key code, help anchors, the end-test alert answered by a script,
// and the held peaks' dark red in the PNG at scale 1 and 2.

#include "HostTestSupport.h"

#include "tests/support/TemporaryFolder.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

using nlohmann::json;

namespace {

constexpr const char* kFactory = "SNAACConverterFactory";
// Editor points (y up) at the collapsed height of 195.
constexpr const char* kTestTab = "{\"op\":\"click\",\"x\":257,\"y\":145}\n";

// A test must read its dumps and trace while the fixture is in scope, since the files sit in its
// temporary folder. The trace is read from disk again at each call, so it is asked for after
// runHost has returned.
struct Fixture {
    std::string path(const char* name) const { return (folder.path() / name).string(); }
    std::vector<json> trace() const { return readJSONLines(path("trace.jsonl")); }
    TemporaryFolder folder;
};

// The main tab view (its first item "Audition").
bool isMainTabView(const json& v)
{
    // The order of the tests matters: indexing a const json by a missing key is undefined, so
    // "tabItems" is checked first, and the size of 2 before item 0 is touched. An item without a
    // label compares as empty and fails.
    return v.contains("tabItems") && v["tabItems"].size() == 2 && v["tabItems"][0].value("label", "") == "Audition";
}

// Depth-first search, a view before its subviews and siblings in order, so with several matches
// the first in the dump wins. The result points into the json passed in, which must outlive it;
// callers therefore keep the parsed dump in a local.
const json* find(const json& view, const std::function<bool(const json&)>& test)
{
    if (test(view))
        return &view;
    // A view dumped without "subviews" is a leaf and ends this branch.
    if (view.contains("subviews"))
        for (const json& subview : view["subviews"])
            if (const json* found = find(subview, test))
                return found;
    return nullptr;
}

} // namespace

TEST(HostAACConverter, ThePollReadsTheStatisticsTwiceATickWhileTheAuditionTabIsShown)
{
    Fixture f;
    // With a tick every 0.075 s, 0.31 s reaches the fourth tick (0.3) and stops short of the fifth
    // (0.375). The 0.6 s after the tab click would hold eight more ticks, so a poll that went on
    // running would show in the count.
    writeFile(f.path("run.jsonl"), std::string("{\"op\":\"advance\",\"seconds\":0.31}\n") + kTestTab +
                                       "{\"op\":\"advance\",\"seconds\":0.6}\n");
    HostRun run = runHost({"open", kFactory, "--render", "--script", f.path("run.jsonl"), "--trace",
                           f.path("trace.jsonl"), "--trace-reads", "--dump-views", f.path("dump.json")});
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<double> reads;
    // An entry without a time gives -1, which the comparison with the tick times below rejects.
    for (const json& line : f.trace())
        if (line.value("call", "") == "SoundNodeGetProperty" && line.value("property", 0) == 5302)
            reads.push_back(line.value("t", -1.0));
    ASSERT_EQ(reads.size(), 8u) << "four ticks in 0.3 s, none after the switch";
    // The integer division pairs the reads: 0 and 1 give tick 1 (0.075 s), 6 and 7 give tick 4
    // (0.3 s). The tolerance of 0.006 s is far below one tick, so a read cannot pass for its
    // neighbour's.
    for (size_t i = 0; i < reads.size(); ++i)
        EXPECT_NEAR(reads[i], 0.075 * double(i / 2 + 1), 0.006);
    const json dump = json::parse(readFile(f.path("dump.json")));
    const json* tabs = find(dump["editor"], isMainTabView);
    ASSERT_TRUE(tabs);
    EXPECT_EQ((*tabs)["selectedTab"], 1);
}

TEST(HostAACConverter, ResizingPicksTheTabOrTheDetailsAndIgnoresSmallHeights)
{
    Fixture f;
    // Three heights in one run, each followed by its own dump. 100 is below the collapsed height
    // and must leave the editor at 195; 369 shows the details and 255 the test tab's height. The
    // order matters, because the last resize starts from the expanded editor.
    writeFile(f.path("run.jsonl"), "{\"op\":\"resize\",\"width\":440,\"height\":100}\n"
                                   "{\"op\":\"dumpViews\",\"file\":\"" + f.path("small.json") + "\"}\n"
                                   "{\"op\":\"resize\",\"width\":440,\"height\":369}\n"
                                   "{\"op\":\"advance\",\"seconds\":0.01}\n"
                                   "{\"op\":\"dumpViews\",\"file\":\"" + f.path("expanded.json") + "\"}\n"
                                   "{\"op\":\"resize\",\"width\":440,\"height\":255}\n"
                                   "{\"op\":\"dumpViews\",\"file\":\"" + f.path("test.json") + "\"}\n");
    HostRun run = runHost({"open", kFactory, "--script", f.path("run.jsonl")});
    ASSERT_EQ(run.status, 0) << run.err;
    // A frame is dumped as x, y, width, height, so index 3 is the height.
    auto height = [&](const char* file) { return json::parse(readFile(f.path(file)))["editor"]["frame"][3].get<double>(); };
    EXPECT_EQ(height("small.json"), 195);
    EXPECT_EQ(height("expanded.json"), 369);
    EXPECT_EQ(height("test.json"), 255);
    const json expanded = json::parse(readFile(f.path("expanded.json")));
    // The disclosure button is recognised by its empty title. The default "x" keeps out a button
    // dumped with no title at all, which would otherwise count as empty.
    const json* disclosure = find(expanded["editor"], [](const json& v) {
        return v.value("class", "") == "UXButton" && v.value("title", "x").empty();
    });
    ASSERT_TRUE(disclosure);
    EXPECT_EQ((*disclosure)["state"], 1);

    // A width of 0 is an error, unlike the small height above, which is accepted and ignored. The
    // message has to name the script line.
    writeFile(f.path("bad.jsonl"), "{\"op\":\"resize\",\"width\":0,\"height\":10}\n");
    HostRun bad = runHost({"open", kFactory, "--script", f.path("bad.jsonl")});
    EXPECT_NE(bad.status, 0);
    EXPECT_NE(bad.err.find("line 1"), std::string::npos) << bad.err;
}

TEST(HostAACConverter, HotKeysGoByKeyCodeAndHelpButtonsNameTheirAnchors)
{
    Fixture f;
    // Five keys and then a click on a help button. Four writes are expected below, so at least one
    // of the keys writes nothing on this tab.
    writeFile(f.path("run.jsonl"), "{\"op\":\"key\",\"keyCode\":18}\n{\"op\":\"key\",\"keyCode\":84}\n"
                                   "{\"op\":\"key\",\"keyCode\":83}\n{\"op\":\"key\",\"keyCode\":0}\n"
                                   "{\"op\":\"key\",\"keyCode\":51}\n"
                                   "{\"op\":\"click\",\"x\":409,\"y\":21}\n");
    HostRun run = runHost({"open", kFactory, "--script", f.path("run.jsonl"), "--trace", f.path("trace.jsonl")});
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> writes;
    std::vector<std::string> help;
    for (const json& line : f.trace()) {
        // Writes are kept as "property=value" in trace order. dump() keeps the number's form, so a
        // value traced as 1.0 would not match "5301=1".
        if (line.value("call", "") == "SoundNodeSetProperty")
            writes.push_back(std::to_string(line.value("property", 0)) + "=" + line["value"].dump());
        if (line.contains("help"))
            help.push_back(line["help"]);
    }
    EXPECT_EQ(writes, (std::vector<std::string>{"5301=1", "5301=0", "5301=1", "5303=1"}));
    EXPECT_EQ(help, (std::vector<std::string>{"mh40752"}));
}

TEST(HostAACConverter, ATestRunningOnTheUnitGuardsTheTabsWithTheEndTestAlert)
{
    Fixture f;
    // The unit is told that a test runs, and 0.1 s leaves room for one 0.075 s poll tick. The
    // answer stands before the click that raises the alert: it has to be waiting when the dialog
    // opens, as later steps come too late for it.
    writeFile(f.path("run.jsonl"), std::string("{\"op\":\"setProperty\",\"property\":5304,\"value\":1}\n"
                                               "{\"op\":\"advance\",\"seconds\":0.1}\n"
                                               "{\"op\":\"answer\",\"button\":\"Resume\"}\n") +
                                       kTestTab + "{\"op\":\"advance\",\"seconds\":0.1}\n");
    HostRun run = runHost({"open", kFactory, "--script", f.path("run.jsonl"), "--trace", f.path("trace.jsonl"),
                           "--dump-views", f.path("dump.json")});
    ASSERT_EQ(run.status, 0) << run.err;
    bool alerted = false;
    // Each alert overwrites the flag, so with several alerts the last one would have to carry this
    // text.
    for (const json& line : f.trace())
        if (line.contains("alert"))
            alerted = line["alert"].value("message", "") ==
                      "You are currently performing a listening test. Would you like to stop the test?";
    EXPECT_TRUE(alerted);
    const json dump = json::parse(readFile(f.path("dump.json")));
    const json* tabs = find(dump["editor"], isMainTabView);
    ASSERT_TRUE(tabs);
    // "Resume" keeps the test going, so the click on the second tab must not have switched to it.
    EXPECT_EQ((*tabs)["selectedTab"], 0);
    const json* popup = find(dump["editor"], [](const json& v) { return v.value("class", "") == "UXPopUpButton"; });
    ASSERT_TRUE(popup);
    EXPECT_FALSE((*popup)["enabled"].get<bool>());
}

TEST(HostAACConverter, HeldPeaksAboveFullScaleAreDarkRedInThePictureAtBothScales)
{
    for (int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        Fixture f;
        // The automation drives the signal up, the click opens the details, and the 0.3 s give the
        // poll time to fill the peak fields before the picture and the dump are made at the end.
        writeFile(f.path("run.jsonl"), "{\"op\":\"automate\",\"parameter\":100,\"scope\":0,\"element\":0,\"value\":1}\n"
                                       "{\"op\":\"click\",\"x\":27,\"y\":28}\n"
                                       "{\"op\":\"advance\",\"seconds\":0.3}\n");
        HostRun run = runHost({"open", kFactory, "--render", "--scale", std::to_string(scale), "--script",
                               f.path("run.jsonl"), "--png", f.path("shot.png"), "--dump-views", f.path("dump.json")});
        ASSERT_EQ(run.status, 0) << run.err;
        const json dump = json::parse(readFile(f.path("dump.json")));
        const json& editor = dump["editor"];
        // The pixel arithmetic below uses 369 as the editor's height, so the test stops here if
        // the details are closed.
        ASSERT_EQ(editor["frame"][3], 369) << "the details are shown";
        // The first "1.0" field (source left sample peak) and the first "0.0" (source right).
        for (const auto& [value, red] : {std::pair<const char*, bool>{"1.0", true}, {"0.0", false}}) {
            // The value is copied into the lambda under a new name because C++17 does not let a
            // lambda capture a structured binding directly.
            const json* field =
                find(editor, [v = std::string(value)](const json& j) { return j.value("stringValue", "") == v; });
            ASSERT_TRUE(field) << value;
            const json& frame = (*field)["frame"];
            const double x = frame[0], y = frame[1], w = frame[2], h = frame[3];
            // cairo reports a failed load through the surface's status and not by a null pointer,
            // so the status is checked before the pixels are used.
            cairo_surface_t* image = cairo_image_surface_create_from_png(f.path("shot.png").c_str());
            ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
            const unsigned char* pixels = cairo_image_surface_get_data(image);
            const int stride = cairo_image_surface_get_stride(image);
            bool found = false;
            // View points run upwards and image rows downwards, so the field's top row is (369 - y
            // - h) * scale. A field with y 100 and h 14 covers rows 255 to 268 at scale 1 and 510
            // to 537 at scale 2. Both loops stop at the first red pixel.
            for (int px = int(x * scale); px < int((x + w) * scale) && !found; ++px)
                for (int py = int((369 - y - h) * scale); py < int((369 - y) * scale) && !found; ++py) {
                    const unsigned char* p = pixels + py * stride + px * 4; // B, G, R, A
                    // Dark red means some red with little green and blue. Grey or white text fails
                    // on green and blue, black on red.
                    found = p[2] > 80 && p[1] < 50 && p[0] < 50;
                }
            cairo_surface_destroy(image);
            EXPECT_EQ(found, red) << value;
        }
    }
}
