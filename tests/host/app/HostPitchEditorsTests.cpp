// The pitch-family editors driven through tessel-host with a script: a drag of the rate knob is
// framed by gestures with the knob as sender, a choice in the render-quality pop-up writes
// property 26 once, and the expert-settings button brings up the generic parameter view.

#include "HostTestSupport.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using nlohmann::json;

TEST(HostPitchEditors, KnobDragRenderQualityChoiceAndExpertSettings)
{
    const struct {
        const char* factory;
        double knobX;     // the rate knob's centre; the editors fill their windows. The knobs are
                          // pressed 10 points above their centres: straight down is the dead gap
        double expertX;   // the expert-settings button
        float minValue, maxValue;
    } editors[] = {
        {"SNPitchFactory", 65, 205, 0.25f, 4},
        {"SNVarispeedFactory", 110, 195, 0.25f, 4},
        {"SNNewTimePitchFactory", 110, 195, 0.0312f, 32},
    };
    for (const auto& e : editors) {
        SCOPED_TRACE(e.factory);
        TemporaryFolder folder;
        auto path = [&](const char* name) { return (folder.path() / name).string(); };
        const std::string knob = std::to_string(e.knobX);
        writeFile(path("script.jsonl"),
                  "{\"op\":\"drag\",\"from\":[" + knob + ",85],\"to\":[" + knob + ",85],\"steps\":4}\n"
                  "{\"op\":\"drag\",\"from\":[" + knob + ",85],\"to\":[" + std::to_string(e.knobX + 60) +
                      ",85],\"steps\":4}\n"
                  "{\"op\":\"advance\",\"seconds\":0.2}\n"
                  "{\"op\":\"choose\",\"item\":\"High\"}\n"
                  "{\"op\":\"click\",\"x\":50,\"y\":20}\n"
                  "{\"op\":\"advance\",\"seconds\":0.2}\n"
                  "{\"op\":\"click\",\"x\":" + std::to_string(e.expertX) + ",\"y\":20}\n"
                  "{\"op\":\"advance\",\"seconds\":0.2}\n"
                  "{\"op\":\"close\"}\n");
        HostRun run = runHost({"open", e.factory, "--script", path("script.jsonl"), "--trace", path("trace.jsonl")});
        ASSERT_EQ(run.status, 0) << run.err;

        std::vector<json> edits;
        size_t qualityWrites = 0;
        bool genericView = false;
        for (const std::string& line : readLines(path("trace.jsonl"))) {
            const json entry = json::parse(line);
            const std::string call = entry.value("call", "");
            if (call == "SNParameterSet" || call == "SNEventListenerNotify")
                edits.push_back(entry);
            if (call == "SoundNodeSetProperty" && entry["property"] == 26) {
                ++qualityWrites;
                EXPECT_EQ(entry["size"], 4);
                EXPECT_EQ(entry["scope"], 0);
            }
            if (call == "SNEventListenerAddEventType" && entry.value("sender", "") == "SNGenericView")
                genericView = true;
        }
        // The first drag stands still: a gesture without sets. The second raises the rate.
        ASSERT_GE(edits.size(), 5u);
        size_t gestures = 0;
        double last = 0;
        for (const json& edit : edits) {
            EXPECT_EQ(edit["parameter"], 0);
            EXPECT_EQ(edit["sender"], "KMKnobView");
            if (edit["call"] == "SNEventListenerNotify") {
                EXPECT_EQ(edit["type"], gestures % 2 == 0 ? 1 : 2);
                ++gestures;
                continue;
            }
            const double value = edit["value"];
            EXPECT_GE(value, e.minValue);
            EXPECT_LE(value, e.maxValue);
            EXPECT_GT(value, last);
            last = value;
        }
        EXPECT_EQ(gestures, 4u);
        EXPECT_GT(last, 1.0);
        EXPECT_EQ(qualityWrites, 1u);
        EXPECT_TRUE(genericView) << "the expert settings show the generic parameter view";
    }
}
