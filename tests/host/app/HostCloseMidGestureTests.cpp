// Every editor whose controls track the mouse or edit a value, closed in the middle: pressed (and
// moved a little) then closed, or typed into then closed. The end of the gesture and the typed
// value reach the unit through a live listener before it is disposed, nothing reaches a disposed
// one, and no assertion fails.

#include "HostTestSupport.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <set>
#include <string>
#include <vector>

using nlohmann::json;

namespace {

// One editor closed in mid-action. A press case fills `gestures` and leaves the typed value at its
// defaults, where a setParameter of -1 means that no value is expected; a typing case leaves
// `gestures` empty and names the parameter and value.
struct Case {
    const char* factory;
    const char* what;
    std::string script; // the ops before the close
    std::vector<uint32_t> gestures; // parameters whose gesture the press begins
    int setParameter = -1;          // a typed value: the parameter and the value it sets
    double setValue = 0;
};

// There is no mouse-up: the button is still down after a drag of 10 across and 6 up, so the close
// has to end the gesture.
std::string press(double x, double y)
{
    return "{\"op\":\"mouseDown\",\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y) + "}\n"
           "{\"op\":\"mouseDragged\",\"x\":" + std::to_string(x + 10) + ",\"y\":" + std::to_string(y + 6) + "}\n";
}

// No Return follows the text, so the value is still being edited when the editor closes. The text
// goes into the JSON unescaped and must hold no quotes or backslashes.
std::string typeInto(double x, double y, const char* text)
{
    return "{\"op\":\"click\",\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y) + "}\n"
           "{\"op\":\"type\",\"text\":\"" + text + "\"}\n";
}

// Checks the trace of one case.
void expectEndedBeforeDispose(const std::vector<json>& trace, const Case& c)
{
    // Listener numbers stay in this set for the rest of the trace, so any later use of one is
    // reported.
    std::set<int> disposed;
    std::set<uint32_t> begun, ended;
    bool valueSet = false;
    for (const json& entry : trace) {
        EXPECT_FALSE(entry.contains("assertion")) << entry.dump();
        const std::string call = entry.value("call", "");
        // Entries that record something other than a call have no listener or status to check.
        if (call.empty())
            continue;
        EXPECT_NE(entry.value("status", 0), -10901) << "a call through a disposed listener: " << entry.dump();
        if (entry.contains("listener")) {
            const int listener = entry["listener"];
            // Looked up before the insertion below, so the dispose call itself passes while a
            // second dispose of the same listener fails.
            EXPECT_EQ(disposed.count(listener), 0u) << "after its listener was disposed: " << entry.dump();
            if (call == "SNListenerDispose")
                disposed.insert(listener);
        }
        // Type 1 begins a gesture and type 2 ends it. A notification that returned an error is not
        // counted, so an end the unit never accepted leaves its parameter in `begun` alone.
        if (call == "SNEventListenerNotify" && entry.value("status", 0) == 0) {
            const uint32_t parameter = entry["parameter"];
            if (entry["type"] == 1)
                begun.insert(parameter);
            if (entry["type"] == 2) {
                EXPECT_EQ(begun.count(parameter), 1u) << "an end without a begin: " << entry.dump();
                ended.insert(parameter);
            }
        }
        // Each successful set of the parameter overwrites the flag, so the last value written
        // decides. The tolerance allows for float rounding of values such as 0.02.
        if (call == "SNParameterSet" && c.setParameter >= 0 && entry["parameter"] == c.setParameter &&
            entry.value("status", 0) == 0)
            valueSet = std::fabs(entry["value"].get<double>() - c.setValue) < 1e-4;
    }
    EXPECT_FALSE(disposed.empty()) << "the close disposes of the editor's listener";
    for (uint32_t parameter : c.gestures) {
        EXPECT_EQ(begun.count(parameter), 1u) << "parameter " << parameter;
        EXPECT_EQ(ended.count(parameter), 1u) << "parameter " << parameter;
    }
    // Comparing whole sets also catches a gesture on a parameter the case doesn't list, if it was
    // begun and not ended.
    EXPECT_EQ(begun, ended) << "every gesture begun is ended";
    if (c.setParameter >= 0) {
        EXPECT_TRUE(valueSet) << "the typed value " << c.setValue << " for parameter " << c.setParameter;
    }
}

} // namespace

// Each row is a separate host run with its own folder, so no editor inherits another's parameter
// values. The points depend on the default values: a graph handle sits where its parameters put
// it, and a changed default or layout makes the press miss.
TEST(HostCloseMidGesture, PressedOrTypedIntoThenClosedEndsTheGestureAndCommitsTheText)
{
    // Points in the editors' coordinates at the units' defaults: knob centres, graph handles,
    // knob value fields.
    const Case cases[] = {
        {"SNPitchFactory", "knob", press(335, 86), {4}},
        {"SNPitchFactory", "value field", typeInto(239, 54, "70"), {}, 3, 70},
        {"SNVarispeedFactory", "knob", press(110, 86), {0}},
        {"SNVarispeedFactory", "value field", typeInto(108, 54, "2"), {}, 0, 2},
        {"SNNewTimePitchFactory", "knob", press(110, 86), {0}},
        {"SNNewTimePitchFactory", "value field", typeInto(108, 54, "2"), {}, 0, 2},
        {"SNPeakLimiterFactory", "knob", press(95, 152), {0}},
        {"SNPeakLimiterFactory", "value field (ms, set in seconds)", typeInto(86, 120, "20"), {}, 0, 0.02},
        {"SNBandpassViewFactory", "graph handle", press(320.3, 144), {0}},
        {"SNHipassViewFactory", "graph handle", press(295.9, 112), {0, 1}},
        {"SNHighshelfViewFactory", "graph handle", press(147, 142.5), {0, 1}},
        {"SNLowpassViewFactory", "graph handle", press(374.9, 112), {0, 1}},
        {"SNLowshelfViewFactory", "graph handle", press(207.5, 142.5), {0, 1}},
        {"SNFilterViewFactory", "graph handle", press(320.6, 154), {6, 7}},
        {"SNParametricEQViewFactory", "graph handle", press(246.9, 144), {0, 2}},
        {"SNGraphicEQFactory", "band knob", press(356, 144.5), {17}},
        {"SNDelayFactory", "echo point", press(132, 232.5), {1, 2}},
        {"SNDelayFactory", "generic view slider", press(200, 48), {3}},
        {"SNDynamicsProcessorViewFactory", "expansion point", press(78, 67), {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.factory) + ", " + c.what);
        TemporaryFolder folder;
        auto path = [&](const char* name) { return (folder.path() / name).string(); };
        // The close comes straight after the press or the typing, with no time advanced between
        // them.
        writeFile(path("script.jsonl"), c.script + "{\"op\":\"close\"}\n");
        HostRun run = runHost({"open", c.factory, "--script", path("script.jsonl"), "--trace", path("trace.jsonl")});
        // A failed run has no trace worth reading, and this assertion ends the whole test, later
        // rows included; the checks on the trace let the other rows go on.
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err.find("Assertion failure"), std::string::npos) << run.err;
        std::vector<json> trace;
        for (const std::string& line : readLines(path("trace.jsonl")))
            trace.push_back(json::parse(line));
        expectEndedBeforeDispose(trace, c);
    }
}
