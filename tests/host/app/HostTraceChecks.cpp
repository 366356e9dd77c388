/*
 * Filters a host trace down to the edits and curve reads the editor tests compare, and checks that
 * gestures enclose those edits.
 */
#include "HostTraceChecks.h"

#include "HostTestSupport.h"

#include <gtest/gtest.h>

using json = nlohmann::json;

HostTraceEdits readTraceEdits(const std::string& path, double curveReadsTime)
{
    HostTraceEdits result;
    for (const std::string& line : readLines(path)) {
        const json entry = json::parse(line);
        const std::string call = entry.value("call", "");
        if (call == "SNParameterSet" || call == "SNEventListenerNotify")
            result.edits.push_back(entry);
        // The 1e-9 allowance still counts a read whose time fell a rounding error short of the
        // given one.
        if (call == "SoundNodeGetProperty" && entry["property"] == 52 && entry["t"].get<double>() >= curveReadsTime - 1e-9)
            ++result.curveReadsFrom;
    }
    return result;
}

void expectFramedByGestures(const std::vector<json>& edits, const std::vector<uint32_t>& touched)
{
    const size_t n = touched.size();
    ASSERT_GT(edits.size(), 2 * n);
    for (size_t i = 0; i < n; ++i) {
        EXPECT_EQ(edits[i]["call"], "SNEventListenerNotify");
        EXPECT_EQ(edits[i]["type"], 1);
        EXPECT_EQ(edits[i]["parameter"], touched[i]);
        // Counted from the back: with 2 parameters and 7 edits, the ends are entries 5 and 6.
        const json& end = edits[edits.size() - n + i];
        EXPECT_EQ(end["call"], "SNEventListenerNotify");
        EXPECT_EQ(end["type"], 2);
        EXPECT_EQ(end["parameter"], touched[i]);
    }
}
