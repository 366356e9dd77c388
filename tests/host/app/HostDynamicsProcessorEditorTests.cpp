// The dynamics processor editor driven through tessel-host with a script: a drag of the
// expansion point is framed by gestures of parameter 3 and sets it with the graph as sender, and
// while the unit renders the poll reads channel 0's three meters (stereo) and the master gain.

#include "HostTestSupport.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>

using nlohmann::json;

// Two runs of the host supply the evidence: an unscripted one gives the reference picture, and a
// scripted one gives the trace and a picture taken after the drag and 1.5 s of rendering. One pass
// over the trace sorts its lines into the edits, which must read begin, sets, end, and the ids of
// the parameters polled.
TEST(HostDynamicsProcessorEditor, AnExpansionPointDragSetsParameter3AndRenderingFeedsChannelZerosMeters)
{
    TemporaryFolder folder;
    auto path = [&](const char* name) { return (folder.path() / name).string(); };
    // The expansion point of the default -100 dB threshold, dragged up and right.
    writeFile(path("run.jsonl"), "{\"op\":\"drag\",\"from\":[78,67],\"to\":[98,87],\"steps\":4}\n"
                                 "{\"op\":\"advance\",\"seconds\":0.2}\n"
                                 "{\"op\":\"render\",\"on\":true}\n"
                                 "{\"op\":\"advance\",\"seconds\":1.5}\n"
                                 "{\"op\":\"snapshot\",\"png\":\"" + path("hot.png") + "\"}\n"
                                 "{\"op\":\"close\"}\n");
    HostRun fresh = runHost({"open", "SNDynamicsProcessorViewFactory", "--png", path("fresh.png")});
    ASSERT_EQ(fresh.status, 0) << fresh.err;
    // The poll check below needs SoundNodeGetParameter lines, so this run asks for reads to be
    // traced as well.
    HostRun run = runHost({"open", "SNDynamicsProcessorViewFactory", "--script", path("run.jsonl"), "--trace",
                           path("trace.jsonl"), "--trace-reads"});
    ASSERT_EQ(run.status, 0) << run.err;

    std::vector<json> edits;
    std::set<uint32_t> polled;
    for (const std::string& line : readLines(path("trace.jsonl"))) {
        const json entry = json::parse(line);
        const std::string call = entry.value("call", "");
        if (call == "SNParameterSet" || call == "SNEventListenerNotify")
            edits.push_back(entry);
        // Reads of other parameters are left out, so only the master gain and ids from 1000 up
        // count. An id such as a second channel's would land in the set and break the equality
        // below, while repeated polls of one id collapse into a single element.
        if (call == "SoundNodeGetParameter" &&
            (entry["parameter"].get<uint32_t>() >= 1000 || entry["parameter"].get<uint32_t>() == 6))
            polled.insert(entry["parameter"].get<uint32_t>());
    }
    // Three is the least a framed drag can give: begin, one set, end. The assertion also makes
    // front() and back() valid.
    ASSERT_GE(edits.size(), 3u);
    EXPECT_EQ(edits.front()["call"], "SNEventListenerNotify");
    EXPECT_EQ(edits.front()["type"], 1);
    EXPECT_EQ(edits.front()["parameter"], 3);
    EXPECT_EQ(edits.back()["call"], "SNEventListenerNotify");
    EXPECT_EQ(edits.back()["type"], 2);
    EXPECT_EQ(edits.back()["parameter"], 3);
    for (size_t i = 1; i + 1 < edits.size(); ++i) {
        EXPECT_EQ(edits[i]["call"], "SNParameterSet");
        EXPECT_EQ(edits[i]["sender"], "SNCompressionExpansionView");
        EXPECT_EQ(edits[i]["parameter"], 3);
        // The bound is strict because the drag starts from the default of -100: even the first set
        // must already have raised the threshold.
        EXPECT_GT(edits[i]["value"].get<double>(), -100);
        EXPECT_LE(edits[i]["value"].get<double>(), 0);
    }
    EXPECT_EQ(polled, (std::set<uint32_t>{6, 1000, 2000, 3000})) << "channel 0 only for a stereo output";
    // The files are compared byte for byte, so this shows that the picture changed, whether by the
    // moved point or by the meters.
    EXPECT_NE(readFile(path("hot.png")), readFile(path("fresh.png")));
}

TEST(HostDynamicsProcessorEditor, ACompactLayoutHostGetsNoDetailsDisclosure)
{
    TemporaryFolder folder;
    // Looks only at the editor's direct subviews and answers for the first UXButton. Without one
    // it returns JSON null, which equals neither true nor false, so both expectations fail. The
    // status is checked with EXPECT because ASSERT returns void and cannot be used in a lambda
    // that returns a value.
    auto detailsButtonHidden = [&](const std::vector<std::string>& identity, const char* name) -> json {
        const std::string file = (folder.path() / name).string();
        // The identity options go ahead of the "open" command, and the dump's file name has to
        // follow --dump-views directly.
        std::vector<std::string> arguments = identity;
        for (const char* a : {"open", "SNDynamicsProcessorViewFactory", "--dump-views"})
            arguments.emplace_back(a);
        arguments.push_back(file);
        HostRun run = runHost(arguments);
        EXPECT_EQ(run.status, 0) << run.err;
        const json dump = json::parse(readFile(file));
        for (const json& view : dump["editor"]["subviews"])
            if (view["class"] == "UXButton")
                return view["hidden"];
        return nullptr;
    };
    EXPECT_EQ(detailsButtonHidden({}, "plain.json"), false);
    EXPECT_EQ(detailsButtonHidden({"--host-identity", "org.tessel.ClassicHost", "1.0"}, "compact.json"), true);
}
