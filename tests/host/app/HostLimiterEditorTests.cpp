// The peak limiter editor driven through tessel-host with a script: a knob drag is framed by
// gestures and sets seconds from the knob, and while the unit renders hot the poll reads every
// channel's limiting meter and the picture changes.

#include "HostTestSupport.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>

using nlohmann::json;

TEST(HostLimiterEditor, AKnobDragSetsSecondsAndRenderingFeedsTheMeters)
{
    TemporaryFolder folder;
    auto path = [&](const char* name) { return (folder.path() / name).string(); };
    // The attack knob's centre, then the pre-gain pushed up so the unit limits.
    writeFile(path("run.jsonl"), "{\"op\":\"drag\",\"from\":[95,152],\"to\":[135,152],\"steps\":4}\n"
                                 "{\"op\":\"advance\",\"seconds\":0.2}\n"
                                 "{\"op\":\"automate\",\"parameter\":2,\"value\":14}\n"
                                 "{\"op\":\"render\",\"on\":true}\n"
                                 "{\"op\":\"advance\",\"seconds\":1.5}\n"
                                 "{\"op\":\"snapshot\",\"png\":\"" + path("hot.png") + "\"}\n"
                                 "{\"op\":\"close\"}\n");
    HostRun fresh = runHost({"open", "SNPeakLimiterFactory", "--png", path("fresh.png")});
    ASSERT_EQ(fresh.status, 0) << fresh.err;
    HostRun run = runHost({"open", "SNPeakLimiterFactory", "--script", path("run.jsonl"), "--trace",
                           path("trace.jsonl"), "--trace-reads"});
    ASSERT_EQ(run.status, 0) << run.err;

    std::vector<json> edits;
    std::set<uint32_t> meters;
    for (const std::string& line : readLines(path("trace.jsonl"))) {
        const json entry = json::parse(line);
        const std::string call = entry.value("call", "");
        if (call == "SNParameterSet" || call == "SNEventListenerNotify")
            edits.push_back(entry);
        if (call == "SoundNodeGetParameter" && entry["parameter"].get<uint32_t>() >= 1000)
            meters.insert(entry["parameter"].get<uint32_t>());
    }
    ASSERT_GE(edits.size(), 3u);
    EXPECT_EQ(edits.front()["call"], "SNEventListenerNotify");
    EXPECT_EQ(edits.front()["type"], 1);
    EXPECT_EQ(edits.front()["parameter"], 0);
    EXPECT_EQ(edits.back()["call"], "SNEventListenerNotify");
    EXPECT_EQ(edits.back()["type"], 2);
    EXPECT_EQ(edits.back()["parameter"], 0);
    for (size_t i = 1; i + 1 < edits.size(); ++i) {
        EXPECT_EQ(edits[i]["call"], "SNParameterSet");
        EXPECT_EQ(edits[i]["sender"], "KMKnobView");
        EXPECT_EQ(edits[i]["parameter"], 0);
        EXPECT_GT(edits[i]["value"].get<double>(), 0.012);
        EXPECT_LE(edits[i]["value"].get<double>(), 0.03) << "seconds in the unit";
    }
    EXPECT_EQ(meters, (std::set<uint32_t>{1000, 1001})) << "both output channels, nothing else";
    EXPECT_NE(readFile(path("hot.png")), readFile(path("fresh.png")));
}
