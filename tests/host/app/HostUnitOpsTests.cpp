// The script ops that act on the unit as something other than the editor would: failing calls,
// a property set by another client, and a new channel count; each through tessel-host with a
// trace.

#include "HostTestSupport.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>

using nlohmann::json;

namespace {

class HostUnitOps : public testing::Test {
protected:
    std::string path(const std::string& name) const { return (folder.path() / name).string(); }
    std::vector<json> trace() const
    {
        std::vector<json> entries;
        for (const std::string& line : readLines(path("trace.jsonl")))
            entries.push_back(json::parse(line));
        return entries;
    }
    // The first tessel-host message of a run that should fail.
    std::string failure(const std::vector<std::string>& arguments)
    {
        HostRun run = runHost(arguments);
        EXPECT_NE(run.status, 0);
        EXPECT_EQ(run.messages().size(), 1u) << run.err;
        return run.messages().empty() ? std::string() : run.messages()[0];
    }

    TemporaryFolder folder;
};

TEST_F(HostUnitOps, FailStepsMakeTheUnitsCallsFailFromTheOpeningOn)
{
    // Leading fail steps act before the editor opens: its first read of the rate fails. Later
    // ones act from their place: two sets of the drag fail, at any scope and element. The rate
    // knob is pressed 10 points above its centre: straight down is its dead gap.
    writeFile(path("script.jsonl"),
              "{\"op\":\"fail\",\"call\":\"SoundNodeGetParameter\",\"id\":0,\"status\":\"kSNErr_InvalidParameter\",\"count\":1}\n"
              "{\"op\":\"advance\",\"seconds\":0.1}\n"
              "{\"op\":\"fail\",\"call\":\"SetParameter\",\"scope\":\"*\",\"element\":\"*\",\"status\":-50,\"count\":2}\n"
              "{\"op\":\"drag\",\"from\":[65,85],\"to\":[125,85],\"steps\":4}\n"
              "{\"op\":\"close\"}\n");
    HostRun run = runHost({"open", "SNPitchFactory", "--script", path("script.jsonl"), "--trace", path("trace.jsonl"),
                           "--trace-reads"});
    ASSERT_EQ(run.status, 0) << run.err;

    std::vector<int> setStatuses;
    size_t failedReads = 0, assertions = 0;
    bool firstReadOfTheRate = true;
    for (const json& entry : trace()) {
        const std::string call = entry.value("call", "");
        if (call == "SoundNodeGetParameter" && entry["parameter"] == 0) {
            EXPECT_EQ(entry.value("status", 0), firstReadOfTheRate ? -10903 : 0);
            failedReads += entry.contains("status");
            firstReadOfTheRate = false;
        }
        if (call == "SNParameterSet")
            setStatuses.push_back(entry.value("status", 0));
        assertions += entry.contains("assertion");
    }
    EXPECT_FALSE(firstReadOfTheRate) << "the editor read the rate";
    EXPECT_EQ(failedReads, 1u);
    ASSERT_GE(setStatuses.size(), 3u);
    EXPECT_EQ(setStatuses[0], -50);
    EXPECT_EQ(setStatuses[1], -50);
    for (size_t i = 2; i < setStatuses.size(); ++i)
        EXPECT_EQ(setStatuses[i], 0) << "set " << i;
    EXPECT_GE(assertions, 3u) << "the editor reported each failure";
}

TEST_F(HostUnitOps, APropertySetElsewhereReachesTheEditor)
{
    const struct {
        int quality;
        const char* item;
    } cases[] = {{0, "Minimum"}, {96, "High"}, {127, "Maximum"}};
    std::string script;
    for (const auto& c : cases)
        script += "{\"op\":\"setProperty\",\"property\":26,\"value\":" + std::to_string(c.quality) +
                  "}\n{\"op\":\"advance\",\"seconds\":0.1}\n{\"op\":\"dumpViews\",\"file\":\"" +
                  path("views" + std::to_string(c.quality) + ".json") + "\"}\n";
    writeFile(path("script.jsonl"), script);
    HostRun run = runHost({"open", "SNPitchFactory", "--script", path("script.jsonl"), "--trace", path("trace.jsonl")});
    ASSERT_EQ(run.status, 0) << run.err;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quality);
        const std::string views = readFile(path("views" + std::to_string(c.quality) + ".json"));
        EXPECT_NE(views.find("\"selectedItem\": \"" + std::string(c.item) + "\""), std::string::npos);
    }
    for (const json& entry : trace())
        EXPECT_NE(entry.value("call", ""), "SoundNodeSetProperty") << "the editor only followed the change";

    struct Bad {
        std::string step, message;
    };
    const Bad bad[] = {
        {"{\"op\":\"setProperty\",\"property\":26,\"value\":1.5}",
         "line 1 (setProperty): property 26 (scope 0, element 0) holds a whole number from 0 to 4294967295"},
        {"{\"op\":\"setProperty\",\"property\":26,\"scope\":1,\"value\":1}",
         "the unit \"timepitch\" keeps no property 26 (scope 1, element 0)"},
        {"{\"op\":\"setProperty\",\"property\":8,\"scope\":2,\"value\":1}",
         "property 8 (scope 2, element 0) holds a record: an object of its fields"},
        {"{\"op\":\"fail\",\"call\":\"SetProperty\",\"id\":26}\n{\"op\":\"setProperty\",\"property\":26,\"value\":1}",
         "line 2 (setProperty): the unit refused property 26 (scope 0, element 0) (status -10911)"},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.step);
        writeFile(path("bad.jsonl"), b.step + "\n");
        const std::string message = failure({"open", "SNPitchFactory", "--script", path("bad.jsonl")});
        EXPECT_NE(message.find(b.message), std::string::npos) << message;
    }
}

TEST_F(HostUnitOps, AChannelCountReachesTheMeteredEditorsAndTheirStreamFormat)
{
    // After a second of rendering (the editors start metering when they see the render clock
    // move), each phase: the channel count, then half a second; the meters read in the phase's
    // last 0.4 seconds. The first count is given on the command line.
    const struct {
        const char* factory;
        std::vector<std::pair<int, std::set<uint32_t>>> phases;
    } editors[] = {
        {"SNPeakLimiterFactory",
         {{3, {1000, 1001, 1002}},
          {16, {1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1011, 1012, 1013, 1014, 1015}},
          // The editor averages at most 16 channels.
          {24, {1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1011, 1012, 1013, 1014, 1015}},
          {1, {1000}}}},
        // The dynamics editor averages the channels of more than two, and reads the first otherwise.
        {"SNDynamicsProcessorViewFactory",
         {{3, {1000, 1001, 1002, 2000, 2001, 2002, 3000, 3001, 3002}}, {1, {1000, 2000, 3000}}}},
    };
    for (const auto& e : editors) {
        SCOPED_TRACE(e.factory);
        std::string script = "{\"op\":\"render\",\"on\":true}\n{\"op\":\"advance\",\"seconds\":1}\n";
        for (size_t i = 0; i < e.phases.size(); ++i) {
            if (i > 0)
                script += "{\"op\":\"channels\",\"count\":" + std::to_string(e.phases[i].first) + "}\n";
            script += "{\"op\":\"advance\",\"seconds\":0.5}\n";
        }
        writeFile(path("script.jsonl"), script);
        HostRun run = runHost({"open", e.factory, "--channels", std::to_string(e.phases[0].first), "--script",
                               path("script.jsonl"), "--trace", path("trace.jsonl"), "--trace-reads"});
        ASSERT_EQ(run.status, 0) << run.err;

        std::vector<std::set<uint32_t>> read(e.phases.size());
        std::vector<size_t> formatReads(e.phases.size());
        for (const json& entry : trace()) {
            // Seconds into the phases; the clock's steps add up to a hair below their sum.
            const double t = entry.value("t", -1.0) - 1.0 + 1e-6;
            const size_t phase = size_t(t / 0.5);
            if (t < 0 || phase >= e.phases.size())
                continue;
            const std::string call = entry.value("call", "");
            if (call == "SoundNodeGetProperty" && entry["property"] == 8)
                ++formatReads[phase];
            if (call == "SoundNodeGetParameter" && entry["parameter"].get<uint32_t>() >= 1000 &&
                t - double(phase) * 0.5 >= 0.1) {
                read[phase].insert(entry["parameter"].get<uint32_t>());
                EXPECT_FALSE(entry.contains("status")) << entry.dump() << ": the unit has a row for every channel";
            }
        }
        for (size_t i = 0; i < e.phases.size(); ++i) {
            SCOPED_TRACE(e.phases[i].first);
            EXPECT_EQ(read[i], e.phases[i].second);
            if (i > 0) {
                EXPECT_GE(formatReads[i], 1u) << "the editor read the stream format's new channel count";
            }
        }
    }

    const std::string message = failure({"open", "SNPeakLimiterFactory", "--channels", "65"});
    EXPECT_NE(message.find("--channels is a whole number from 1 to 64, not \"65\""), std::string::npos) << message;
}

TEST_F(HostUnitOps, InputFilesThatAreFoldersOrTooLargeAreRefusedUnread)
{
    std::filesystem::create_directories(path("folder"));
    // Just above the limit: a valid dictionary, so only its size can refuse it.
    writeFile(path("large.json"), "{\"a\": \"" + std::string(4 * 1024 * 1024, 'x') + "\"}");
    writeFile(path("restore.jsonl"), "{\"op\":\"restoreState\",\"file\":\"" + path("large.json") + "\"}\n");
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"open", "--unit", "generic", "--script", path("folder")}, "cannot read the script " + path("folder") + ": it is a folder"},
        {{"open", "--unit", "generic", "--state-in", path("folder")}, "cannot read the saved state " + path("folder") + ": it is a folder"},
        {{"open", "--unit", "generic", "--state-in", path("large.json")},
         "cannot read the saved state " + path("large.json") + ": it is larger than the 4 MB limit (4194313 bytes)"},
        {{"open", "--unit", "generic", "--state-in", "/dev/zero"}, "cannot read the saved state /dev/zero: it is larger than the 4 MB limit"},
        {{"open", "--unit", "generic", "--script", path("restore.jsonl")}, "line 1 (restoreState): cannot read the saved state"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const std::string message = failure(c.arguments);
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
    // Exactly the limit is read.
    writeFile(path("large.json"), "{\"a\": \"" + std::string(4 * 1024 * 1024 - 9, 'x') + "\"}");
    HostRun run = runHost({"open", "--unit", "generic", "--state-in", path("large.json")});
    EXPECT_EQ(run.status, 0) << run.err;
}

} // namespace
