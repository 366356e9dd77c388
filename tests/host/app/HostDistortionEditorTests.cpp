// The distortion editor driven through tessel-host with a script: the ring-modulator knob
// dragged to 440 Hz sets parameter 10 between its gestures and moves the picture's first handle;
// the echo picture's point sets delay and decay as the editor, and the knobs follow silently.

#include "HostTestSupport.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstring>

using nlohmann::json;

namespace {

// The ring modulator's first handle is green (the second is yellow).
bool isFirstHandle(const HostPixel& p) { return p.r >= 0 && p.r < 60 && p.g > 200 && p.b < 60; }

std::vector<json> edits(const std::string& tracePath)
{
    std::vector<json> found;
    for (const std::string& line : readLines(tracePath)) {
        const json entry = json::parse(line);
        const std::string call = entry.value("call", "");
        if (call == "SNParameterSet" || call == "SNEventListenerNotify")
            found.push_back(entry);
    }
    return found;
}

// Where the picture's handle for a frequency sits in the PNG (y from the top), at scale 1: the
// picture spans 16 octaves from 0.5 Hz over its 180 points from x = 474; its top edge is 20
// points below the editor's top.
int handleColumn(double hertz)
{
    return int(std::lround(474 + 180 * std::log2(hertz / 0.5) / 16));
}
constexpr int kHandleRow = 23;

} // namespace

TEST(HostDistortionEditor, TheRingModKnobDraggedTo440SetsItBetweenGesturesAndMovesTheHandle)
{
    TemporaryFolder folder;
    auto path = [&](const char* name) { return (folder.path() / name).string(); };
    // Pressed above the freq 1 knob's centre (702, 209), dragged right: about 440 Hz.
    writeFile(path("run.jsonl"), "{\"op\":\"drag\",\"from\":[702,217],\"to\":[731.65,217],\"steps\":4}\n"
                                 "{\"op\":\"advance\",\"seconds\":0.2}\n"
                                 "{\"op\":\"snapshot\",\"png\":\"" + path("after.png") + "\"}\n"
                                 "{\"op\":\"close\"}\n");
    HostRun fresh = runHost({"open", "SNDistortionFactory", "--png", path("fresh.png")});
    ASSERT_EQ(fresh.status, 0) << fresh.err;
    HostRun run = runHost({"open", "SNDistortionFactory", "--script", path("run.jsonl"), "--trace",
                           path("trace.jsonl")});
    ASSERT_EQ(run.status, 0) << run.err;

    const std::vector<json> found = edits(path("trace.jsonl"));
    ASSERT_GE(found.size(), 3u);
    for (size_t i = 0; i < found.size(); ++i) {
        SCOPED_TRACE(found[i].dump());
        EXPECT_EQ(found[i]["parameter"], 10);
        EXPECT_EQ(found[i]["sender"], "KMKnobView");
        const bool framing = i == 0 || i + 1 == found.size();
        EXPECT_EQ(found[i]["call"], framing ? "SNEventListenerNotify" : "SNParameterSet");
        if (framing) {
            EXPECT_EQ(found[i]["type"], i == 0 ? 1 : 2);
        }
    }
    EXPECT_NEAR(found[found.size() - 2]["value"].get<double>(), 440, 1.0);

    EXPECT_TRUE(isFirstHandle(pngPixel(path("fresh.png"), handleColumn(100), kHandleRow)));
    EXPECT_FALSE(isFirstHandle(pngPixel(path("fresh.png"), handleColumn(440), kHandleRow)));
    EXPECT_TRUE(isFirstHandle(pngPixel(path("after.png"), handleColumn(440), kHandleRow)));
    EXPECT_FALSE(isFirstHandle(pngPixel(path("after.png"), handleColumn(100), kHandleRow)));
}

TEST(HostDistortionEditor, TheEchoPointSetsDelayAndDecayAsTheEditorAndTheKnobsDoNotReport)
{
    TemporaryFolder folder;
    auto path = [&](const char* name) { return (folder.path() / name).string(); };
    // The echo point of 100 ms and decay 20: 15 points into the picture at (34, 160), 40 up.
    writeFile(path("run.jsonl"), "{\"op\":\"drag\",\"from\":[49,200],\"to\":[69,215],\"steps\":4}\n"
                                 "{\"op\":\"advance\",\"seconds\":0.2}\n"
                                 "{\"op\":\"close\"}\n");
    HostRun run = runHost({"open", "SNDistortionFactory", "--script", path("run.jsonl"), "--trace",
                           path("trace.jsonl"), "--dump-views", path("views.json")});
    ASSERT_EQ(run.status, 0) << run.err;

    const std::vector<json> found = edits(path("trace.jsonl"));
    ASSERT_GE(found.size(), 6u);
    // Begin 0, begin 1, the sets of both in turn, end 0, end 1.
    EXPECT_EQ(found[0]["type"], 1);
    EXPECT_EQ(found[0]["parameter"], 0);
    EXPECT_EQ(found[1]["type"], 1);
    EXPECT_EQ(found[1]["parameter"], 1);
    EXPECT_EQ(found[found.size() - 2]["type"], 2);
    EXPECT_EQ(found.back()["type"], 2);
    double delay = 0, decay = 0;
    for (size_t i = 2; i + 2 < found.size(); ++i) {
        SCOPED_TRACE(found[i].dump());
        EXPECT_EQ(found[i]["call"], "SNParameterSet");
        EXPECT_EQ(found[i]["parameter"], (i % 2 == 0) ? 0 : 1);
        (found[i]["parameter"] == 0 ? delay : decay) = found[i]["value"].get<double>();
    }
    for (const json& entry : found)
        EXPECT_EQ(entry["sender"], "SNDistortionView") << "no knob reported the value it was given";
    EXPECT_GT(delay, 100);
    EXPECT_LE(delay, 500);
    EXPECT_GT(decay, 20);
    EXPECT_LE(decay, 50);
}
