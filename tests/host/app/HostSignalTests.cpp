// tessel-host ended by SIGTERM or SIGINT while it runs, in a long script and in a window: it
// closes the editor as the close op does, writes the saved state and the trace, and succeeds.
// The trace is read while the host runs, so it must be written line by line.

#include "HostProcess.h"
#include "HostTestSupport.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <signal.h>

#include <filesystem>

using nlohmann::json;

namespace {

constexpr uint32_t kLastRenderedSampleTime = 0x6C727374;

// Whether some whole line of the trace so far satisfies `test`.
bool traceHas(const std::string& path, const std::function<bool(const json&)>& test)
{
    for (const std::string& line : readLines(path)) {
        const json entry = json::parse(line, nullptr, false);
        if (!entry.is_discarded() && test(entry))
            return true;
    }
    return false;
}

// Runs the limiter's editor in a long script, or in a window on `display`, and signals it once the
// trace shows it running.
void endBySignal(int signal, const std::string& display)
{
    const bool window = !display.empty();
    TemporaryFolder folder;
    auto path = [&](const char* name) { return (folder.path() / name).string(); };
    // The state a run that ends by itself writes, to compare with.
    HostRun reference = runHost({"open", "SNPeakLimiterFactory", "--state-out", path("reference.json")});
    ASSERT_EQ(reference.status, 0) << reference.err;

    std::vector<std::string> arguments = {"open", "SNPeakLimiterFactory", "--trace", path("trace.jsonl"),
                                          "--trace-reads", "--state-out", path("state.json")};
    std::vector<std::string> environment;
    // Running: in a script, a meter read while time advances (an hour of it, far longer than
    // the test waits); in a window, the editor's once-a-second look at the render clock.
    std::function<bool(const json&)> running;
    if (window) {
        arguments.push_back("--window");
        environment.push_back("DISPLAY=" + display);
        running = [](const json& e) {
            return e.value("call", "") == "SoundNodeGetProperty" && e.value("property", 0u) == kLastRenderedSampleTime;
        };
    } else {
        writeFile(path("long.jsonl"), "{\"op\":\"render\",\"on\":true}\n{\"op\":\"advance\",\"seconds\":3600}\n");
        arguments.insert(arguments.end(), {"--script", path("long.jsonl")});
        running = [](const json& e) {
            return e.value("call", "") == "SoundNodeGetParameter" && e.value("parameter", 0u) >= 1000;
        };
    }
    HostProcess host(arguments, environment);
    ASSERT_TRUE(waitUntil([&] { return traceHas(path("trace.jsonl"), running) || !host.isRunning(); }, 60));
    ASSERT_TRUE(host.isRunning()) << host.wait(0).err;
    host.signal(signal);
    const HostRun run = host.wait(60);
    EXPECT_EQ(run.status, 0) << run.err;

    // The editor was closed as the close op closes it: its listener is disposed of last.
    const std::vector<std::string> lines = readLines(path("trace.jsonl"));
    ASSERT_FALSE(lines.empty());
    for (const std::string& line : lines)
        EXPECT_FALSE(json::parse(line, nullptr, false).is_discarded()) << line;
    const json last = json::parse(lines.back());
    EXPECT_EQ(last["call"], "SNListenerDispose");
    EXPECT_LT(last["t"].get<double>(), 3600) << "the advance was cut short";
    ASSERT_TRUE(std::filesystem::exists(path("state.json")));
    EXPECT_EQ(json::parse(readFile(path("state.json"))), json::parse(readFile(path("reference.json"))));
}

TEST(HostSignals, EndALongScriptCleanly)
{
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
        endBySignal(signal, "");
    }
}

TEST(HostSignals, EndAWindowCleanly)
{
    PrivateXServer server;
    if (server.display().empty())
        GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
    endBySignal(SIGTERM, server.display());
}

} // namespace
