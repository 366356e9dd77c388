// The five filter editors driven through tessel-host with a script: a drag of the handle is
// framed by gestures in the trace, the sets come from the graph inside the parameters' ranges,
// the snapshot shows a changed picture, and host automation refreshes the curve once per event.

#include "HostTestSupport.h"
#include "HostTraceChecks.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <set>

using nlohmann::json;

namespace {

struct Range {
    float minValue, maxValue;
};

struct Editor {
    const char* factory;
    double fromX, fromY, toX, toY; // the handle at the unit's defaults, and where it goes
    std::vector<uint32_t> touched;
    Range ranges[2];
};

std::string point(double x, double y)
{
    return "[" + std::to_string(x) + "," + std::to_string(y) + "]";
}

} // namespace

TEST(HostFilterEditors, ADragIsFramedByGesturesAndAutomationRefreshesTheCurveOnce)
{
    const Editor editors[] = {
        {"SNBandpassViewFactory", 320.3, 144, 200, 144, {0}, {{20, 22050}, {100, 12000}}},
        {"SNHipassViewFactory", 295.9, 112, 203.3, 160, {0, 1}, {{10, 22050}, {-20, 40}}},
        {"SNHighshelfViewFactory", 147, 142.5, 250, 180, {0, 1}, {{10000, 22050}, {-40, 40}}},
        {"SNLowpassViewFactory", 374.9, 112, 226.7, 160, {0, 1}, {{10, 22050}, {-20, 40}}},
        {"SNLowshelfViewFactory", 207.5, 142.5, 120, 100, {0, 1}, {{10, 200}, {-40, 40}}},
    };
    for (const Editor& e : editors) {
        SCOPED_TRACE(e.factory);
        TemporaryFolder folder;
        auto path = [&](const char* name) { return (folder.path() / name).string(); };
        writeFile(path("drag.jsonl"),
                  "{\"op\":\"drag\",\"from\":" + point(e.fromX, e.fromY) + ",\"to\":" + point(e.toX, e.toY) +
                      ",\"steps\":4}\n"
                      "{\"op\":\"advance\",\"seconds\":0.2}\n"
                      "{\"op\":\"snapshot\",\"png\":\"" + path("moved.png") + "\"}\n"
                      "{\"op\":\"automate\",\"parameter\":0,\"value\":150}\n"
                      "{\"op\":\"advance\",\"seconds\":0.2}\n"
                      "{\"op\":\"close\"}\n");
        HostRun fresh = runHost({"open", e.factory, "--png", path("fresh.png")});
        ASSERT_EQ(fresh.status, 0) << fresh.err;
        HostRun run = runHost({"open", e.factory, "--script", path("drag.jsonl"), "--trace", path("trace.jsonl"),
                               "--trace-reads"});
        ASSERT_EQ(run.status, 0) << run.err;

        // The automation is set at 0.2 s, after the drag's events were all delivered.
        const HostTraceEdits trace = readTraceEdits(path("trace.jsonl"), 0.2);
        const std::vector<json>& edits = trace.edits;
        const size_t n = e.touched.size();
        expectFramedByGestures(edits, e.touched);
        if (HasFatalFailure())
            return;
        std::set<uint32_t> set;
        for (size_t i = n; i + n < edits.size(); ++i) {
            const json& s = edits[i];
            ASSERT_EQ(s["call"], "SNParameterSet");
            EXPECT_EQ(s["sender"], "OrvaneEQGraphView");
            const uint32_t id = s["parameter"];
            ASSERT_LT(id, 2u);
            EXPECT_GE(s["value"].get<double>(), e.ranges[id].minValue);
            EXPECT_LE(s["value"].get<double>(), e.ranges[id].maxValue);
            set.insert(id);
        }
        EXPECT_EQ(set, std::set<uint32_t>(e.touched.begin(), e.touched.end()));
        EXPECT_NE(readFile(path("moved.png")), readFile(path("fresh.png"))) << "the moved curve and handle";
        EXPECT_EQ(trace.curveReadsFrom, 1u) << "one delivered event, one curve refresh";
    }
}
