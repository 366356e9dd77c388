// The graphic EQ editor driven through tessel-host with a script: a knob drag is framed by the
// gestures of its band in the trace and sets only that band from the graph, inside the gain
// range; an automated switch to 10 bands changes the picture and removes the upper bands' listeners.

#include "HostTestSupport.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using nlohmann::json;

TEST(HostGraphicEQEditor, AKnobDragIsFramedByItsBandsGesturesAndTheBandCountFollowsAutomation)
{
    TemporaryFolder folder;
    auto path = [&](const char* name) { return (folder.path() / name).string(); };
    // Editor geometry: band i's knob at x 67 + 17 i, 0 dB at y 144.5; 1000 Hz is band 17.
    writeFile(path("drag.jsonl"),
              "{\"op\":\"drag\",\"from\":[356,144.5],\"to\":[356,184.5],\"steps\":4}\n"
              "{\"op\":\"advance\",\"seconds\":0.2}\n"
              "{\"op\":\"snapshot\",\"png\":\"" + path("moved.png") + "\"}\n"
              "{\"op\":\"automate\",\"parameter\":10000,\"value\":0}\n"
              "{\"op\":\"advance\",\"seconds\":0.2}\n"
              "{\"op\":\"snapshot\",\"png\":\"" + path("ten.png") + "\"}\n"
              "{\"op\":\"close\"}\n");
    HostRun fresh = runHost({"open", "SNGraphicEQFactory", "--png", path("fresh.png")});
    ASSERT_EQ(fresh.status, 0) << fresh.err;
    HostRun run = runHost({"open", "SNGraphicEQFactory", "--script", path("drag.jsonl"), "--trace", path("trace.jsonl")});
    ASSERT_EQ(run.status, 0) << run.err;

    std::vector<json> edits;
    size_t upperRemovals = 0;
    for (const std::string& line : readLines(path("trace.jsonl"))) {
        const json entry = json::parse(line);
        const std::string call = entry.value("call", "");
        if (call == "SNParameterSet" || call == "SNEventListenerNotify")
            edits.push_back(entry);
        if (call == "SNEventListenerRemoveEventType") {
            EXPECT_GE(entry["parameter"], 10);
            EXPECT_LE(entry["parameter"], 30);
            ++upperRemovals;
        }
    }
    ASSERT_GE(edits.size(), 3u);
    EXPECT_EQ(edits.front()["call"], "SNEventListenerNotify");
    EXPECT_EQ(edits.front()["type"], 1);
    EXPECT_EQ(edits.front()["parameter"], 17);
    EXPECT_EQ(edits.back()["call"], "SNEventListenerNotify");
    EXPECT_EQ(edits.back()["type"], 2);
    EXPECT_EQ(edits.back()["parameter"], 17);
    for (size_t i = 1; i + 1 < edits.size(); ++i) {
        EXPECT_EQ(edits[i]["call"], "SNParameterSet");
        EXPECT_EQ(edits[i]["sender"], "SNGraphicEQGraphView");
        EXPECT_EQ(edits[i]["parameter"], 17);
        EXPECT_GT(edits[i]["value"].get<double>(), 0);
        EXPECT_LE(edits[i]["value"].get<double>(), 20);
    }
    EXPECT_EQ(upperRemovals, 21u * 3) << "begin, end and value events of bands 10 to 30";
    EXPECT_NE(readFile(path("moved.png")), readFile(path("fresh.png"))) << "the moved knob";
    EXPECT_NE(readFile(path("ten.png")), readFile(path("moved.png"))) << "ten bands";
}
