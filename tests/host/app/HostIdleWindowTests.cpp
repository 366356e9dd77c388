// tessel-host --window on an Xvfb of the test's own, what it costs while nothing changes: an idle
// editor copies nothing to the server and sleeps between its own once-a-second looks at the
// render clock; a rendering one copies one frame per realtime tick, not one per pass. Uploads are
// the X11 backend's own count (TESSEL_HOST_UPLOADS), wake-ups the host's voluntary context
// switches. The bounds are loose (an order of magnitude below a loop that wakes and paints 30
// times a second), so a busy machine does not break them.

#include "HostProcess.h"
#include "HostTestSupport.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>

namespace {

// The voluntary context switches of every thread of the process so far.
uint64_t voluntarySwitches(pid_t pid)
{
    uint64_t total = 0;
    std::error_code error;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        std::istringstream status(readFile((task.path() / "status").string()));
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                total += std::stoull(line.substr(line.find(':') + 1));
    }
    return total;
}

// The frames the host reported uploaded so far (its latest "uploads:" line), -1 before any.
long framesUploaded(const std::string& errors)
{
    long frames = -1;
    std::istringstream lines(errors);
    std::string line;
    const std::string prefix = "tessel-host: uploads: ";
    while (std::getline(lines, line))
        if (line.rfind(prefix, 0) == 0)
            frames = std::stol(line.substr(prefix.size()));
    return frames;
}

} // namespace

TEST(HostIdleWindow, IdleEditorsUploadNothingAndWakeRarelyRenderingOnesUploadOnceATick)
{
    PrivateXServer server;
    if (server.display().empty())
        GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
    struct Case {
        std::vector<std::string> arguments;
        bool rendering;
        uint64_t maxWakeUps; // in the two seconds
    };
    const Case cases[] = {
        {{"open", "SNPeakLimiterFactory", "--window"}, false, 12},          // meters, a 1 s poll
        {{"open", "SNGraphicEQFactory", "--window"}, false, 12},            // a graph
        {{"open", "--unit", "generic", "--window"}, false, 40},             // reads its meters every 0.1 s
        {{"open", "SNPeakLimiterFactory", "--window", "--render"}, true, 0}, // meters moving at 20 Hz
    };
    constexpr double kSeconds = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        HostProcess host(c.arguments, {"DISPLAY=" + server.display(), "TESSEL_HOST_UPLOADS=1"});
        ASSERT_TRUE(waitUntil([&] { return framesUploaded(host.errors()) > 0; }, 30))
            << "the window was shown: " << host.errors();
        // Past the opening's frames and exposures.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const uint64_t switches = voluntarySwitches(host.pid());
        const long frames = framesUploaded(host.errors());
        std::this_thread::sleep_for(std::chrono::duration<double>(kSeconds));
        const uint64_t wakeUps = voluntarySwitches(host.pid()) - switches;
        const long uploaded = framesUploaded(host.errors()) - frames;
        ASSERT_TRUE(host.isRunning()) << host.errors();
        if (c.rendering) {
            EXPECT_GE(uploaded, 5) << "the moving meters went to the screen";
            EXPECT_LE(uploaded, long(20 * kSeconds) + 4) << "one frame per 50 ms tick at most";
        } else {
            EXPECT_LE(uploaded, 4) << "nothing changed, so nothing went to the server";
            EXPECT_LE(wakeUps, c.maxWakeUps) << "only the editor's own timers wake the host";
        }
        host.signal(SIGTERM);
        EXPECT_EQ(host.wait(30).status, 0);
    }
}
