// The five-section filter and parametric EQ editors driven through tessel-host with a script: a
// knob drag is framed by the gestures of its frequency and gain, the sets come from the graph
// inside the parameters' ranges, the picture changes, and host automation refreshes the curve
// once per event.

#include "HostTestSupport.h"
#include "HostTraceChecks.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <set>

using nlohmann::json;

namespace {

struct Range {
    float minValue, maxValue;
};

struct Editor {
    const char* factory;
    double fromX, fromY; // a knob at the unit's defaults, in the editor's coordinates
    std::vector<uint32_t> touched;
    std::map<uint32_t, Range> ranges;
    uint32_t automated;
    float automatedValue;
};

std::string point(double x, double y)
{
    return "[" + std::to_string(x) + "," + std::to_string(y) + "]";
}

} // namespace

TEST(HostMultibandEQEditors, AKnobDragIsFramedByGesturesAndAutomationRefreshesTheCurveOnce)
{
    const Editor editors[] = {
        // The second peaking section (1000 Hz, 0 dB); automation switches the high band to low pass.
        {"SNFilterViewFactory", 320.6, 154, {6, 7}, {{6, {10, 22050}}, {7, {-18, 18}}}, 12, 1},
        // The peak (1000 Hz, 0 dB); automation sets its gain.
        {"SNParametricEQViewFactory", 246.9, 144, {0, 2}, {{0, {20, 22050}}, {2, {-20, 20}}}, 2, 10},
    };
    for (const Editor& e : editors) {
        SCOPED_TRACE(e.factory);
        TemporaryFolder folder;
        auto path = [&](const char* name) { return (folder.path() / name).string(); };
        writeFile(path("drag.jsonl"),
                  "{\"op\":\"drag\",\"from\":" + point(e.fromX, e.fromY) + ",\"to\":" +
                      point(e.fromX + 60, e.fromY + 40) +
                      ",\"steps\":4}\n"
                      "{\"op\":\"advance\",\"seconds\":0.2}\n"
                      "{\"op\":\"snapshot\",\"png\":\"" + path("moved.png") + "\"}\n"
                      "{\"op\":\"automate\",\"parameter\":" + std::to_string(e.automated) + ",\"value\":" +
                      std::to_string(e.automatedValue) + "}\n"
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
            const uint32_t id = s["parameter"];
            ASSERT_TRUE(e.ranges.count(id)) << id;
            EXPECT_GE(s["value"].get<double>(), e.ranges.at(id).minValue);
            EXPECT_LE(s["value"].get<double>(), e.ranges.at(id).maxValue);
            set.insert(id);
        }
        EXPECT_EQ(set, std::set<uint32_t>(e.touched.begin(), e.touched.end()));
        EXPECT_NE(readFile(path("moved.png")), readFile(path("fresh.png"))) << "the moved curve and handle";
        EXPECT_EQ(trace.curveReadsFrom, 1u) << "one delivered event, one curve refresh";
    }
}
