// tessel-host and help: a scripted run launches nothing and records each anchor asked for in its
// trace.

#include "tests/host/app/HostTestSupport.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using json = nlohmann::json;

TEST(HostHelp, AScriptedRunRecordsHelpInTheTraceAndLaunchesNothing)
{
    TemporaryFolder folder;
    auto path = [&](const char* name) { return (folder.path() / name).string(); };
    // An opener that would leave a mark if anything started it.
    fs::create_directories(path("bin"));
    writeFile(path("bin/xdg-open"), "#!/bin/sh\ntouch \"" + path("launched") + "\"\n");
    fs::permissions(path("bin/xdg-open"), fs::perms::owner_all);
    // The fixture's cramped editor opens help when clicked: the book's anchor, and with the
    // option key one the book lacks.
    writeFile(path("run.jsonl"), R"({"op":"click","x":90,"y":30})" "\n"
                                 R"({"op":"click","x":90,"y":30,"modifiers":["option"]})" "\n"
                                 R"({"op":"advance","seconds":0.5})" "\n");
    const HostRun run = runHost({"open", "TesselCrampedViewFactory", "--bundle", TESSEL_FIXTURE_MODULE, "--script",
                                 path("run.jsonl"), "--trace", path("trace.jsonl")},
                                {"PATH=" + path("bin") + ":/usr/bin:/bin", "DISPLAY=:99"});
    ASSERT_EQ(run.status, 0) << run.err;

    std::vector<json> help;
    bool loggedUnknown = false;
    for (const std::string& line : readLines(path("trace.jsonl"))) {
        const json entry = json::parse(line);
        if (entry.contains("help"))
            help.push_back(entry);
        if (entry.contains("log") && entry["log"].get<std::string>().find("tessel-no-such-anchor") != std::string::npos)
            loggedUnknown = true;
    }
    EXPECT_EQ(help, (std::vector<json>{json::parse(R"({"help":"mh40752"})"),
                                       json::parse(R"({"help":"tessel-no-such-anchor"})")}));
    EXPECT_TRUE(loggedUnknown);
    EXPECT_FALSE(fs::exists(path("launched")));
}
