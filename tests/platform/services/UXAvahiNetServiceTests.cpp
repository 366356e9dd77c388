/*
 * Publishes, browses and resolves network services through the Avahi backend and checks the
 * reports their delegates receive. A test gives its services and browsers a NetServiceRecorder as
 * delegate, then turns the main run loop until an expected report appears, because the answers
 * come from the loop and not from inside the calls. The fixtures build on one another: the base
 * one installs a fresh backend in the shared directory and takes it out again, and the next adds
 * the need for a running daemon. The test that stops the daemon has a fixture name of its own.
 */
#include "platform/base/UXMake.h"
#include "platform/runloop/UXRunLoop.h"
#include "platform/services/UXAvahiNetServiceBackend.h"
#include "platform/services/UXNetService.h"
#include "platform/services/UXNetServiceBrowser.h"
#include "platform/services/UXNetServiceDirectory.h"
#include "tests/support/NetServiceRecorder.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

// The Avahi backend against a real daemon: scripts/with-avahi runs these in a network namespace
// of their own (scripts/test does that) and sets TESSEL_AVAHI_PID; elsewhere they skip, except
// the case of no bus at all, which needs nothing.

namespace {

constexpr const char* kType = "_tessel-test._tcp";

class AvahiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UXRunLoop::mainRunLoop()->setClock(nullptr);
        backend = UX::make<UXAvahiNetServiceBackend>();
        UXNetServiceDirectory::setBackendObject(backend.get());
    }
    void TearDown() override
    {
        // TearDown also runs after a skipped SetUp, when backend is still null, so these steps
        // must cope with that. The directory lets go of the backend before the fixture drops its
        // reference.
        UXNetServiceDirectory::setBackendObject(nullptr);
        backend = nullptr;
        // The main loop is shared by the tests of a process, so work left over here would
        // otherwise run in the next one.
        UXRunLoop::mainRunLoop()->removeAllWork();
    }
    // Runs the main loop until the condition holds or `seconds` passed; answers the condition.
    bool runUntil(const std::function<bool()>& condition, double seconds = 10)
    {
        UXRunLoop* loop = UXRunLoop::mainRunLoop();
        double deadline = loop->now() + seconds;
        // The condition is tested before the first turn, so one that already holds returns without
        // running the loop. A turn is limited to 0.05 s or the deadline, whichever is nearer: with
        // a deadline of 110 and now at 109.98, the limit is 110, not 110.03.
        while (!condition() && loop->now() < deadline)
            loop->runOnce(nullptr, std::min(deadline, loop->now() + 0.05));
        return condition();
    }
    static bool has(const NetServiceRecorder* recorder, const std::string& report)
    {
        // Compares whole reports, so "published Twin #2" does not count as "published Twin".
        // Reports pile up in the recorder, so an old one still matches until the list is cleared.
        return std::find(recorder->reports.begin(), recorder->reports.end(), report) != recorder->reports.end();
    }

    UXRef<UXAvahiNetServiceBackend> backend;
};

class AvahiDirectory : public AvahiTest {
protected:
    void SetUp() override
    {
        // Skipping returns from SetUp before a backend is made, and gtest then leaves out the test
        // body.
        if (!std::getenv("TESSEL_AVAHI_PID"))
            GTEST_SKIP() << "runs under scripts/with-avahi (scripts/test does that)";
        AvahiTest::SetUp();
        ASSERT_TRUE(backend->isDaemonRunning()) << "scripts/with-avahi started a daemon that does not answer";
    }
};

TEST_F(AvahiDirectory, PublishedServiceIsFoundResolvesToLoopbackAndItsRemovalIsReported)
{
    UXRef<NetServiceRecorder> seen = UX::make<NetServiceRecorder>();
    UXRef<NetServiceRecorder> told = UX::make<NetServiceRecorder>();
    UXRef<UXNetServiceBrowser> browser = UX::make<UXNetServiceBrowser>();
    browser->setDelegate(seen.get());
    browser->searchForServicesOfType(kType, "");

    UXRef<UXNetService> service = UX::make<UXNetService>("", kType, "Tessel Sender ü");
    service->setDelegate(told.get());
    service->publish(45678);
    EXPECT_TRUE(told->reports.empty()) << "nothing inside the call";
    ASSERT_TRUE(runUntil([&] { return has(told.get(), "published Tessel Sender ü"); })) << told->reports.size();
    ASSERT_TRUE(runUntil([&] { return has(seen.get(), "found Tessel Sender ü local"); }));

    // A second object with the same name stands in for a client. It was never given the port, so
    // the 45678 in its report has to come from the lookup.
    UXRef<UXNetService> found = UX::make<UXNetService>("local", kType, "Tessel Sender ü");
    found->setDelegate(told.get());
    found->resolve(5);
    ASSERT_TRUE(runUntil([&] { return has(told.get(), "resolved 127.0.0.1:45678"); }))
        << (told->reports.empty() ? "" : told->reports.back());
    EXPECT_EQ(told->hostName, "tessel-test.local");

    service->stop();
    EXPECT_TRUE(runUntil([&] { return has(seen.get(), "removed Tessel Sender ü local"); }));
    browser->stop();
}

TEST_F(AvahiDirectory, SecondPublicationOfANameGetsTheAlternative)
{
    UXRef<NetServiceRecorder> told = UX::make<NetServiceRecorder>();
    UXRef<UXNetService> first = UX::make<UXNetService>("", kType, "Twin");
    UXRef<UXNetService> second = UX::make<UXNetService>("", kType, "Twin");
    first->setDelegate(told.get());
    second->setDelegate(told.get());
    first->publish(40001);
    // The first service must hold the name before the second asks for it; otherwise it would be
    // open which of them gets "Twin #2".
    ASSERT_TRUE(runUntil([&] { return has(told.get(), "published Twin"); }));
    second->publish(40002);
    ASSERT_TRUE(runUntil([&] { return has(told.get(), "published Twin #2"); }))
        << (told->reports.empty() ? "" : told->reports.back());
    // The new name is written back to the service object, which was made as "Twin".
    EXPECT_EQ(second->name()->UTF8String(), "Twin #2");
}

// Run on its own by scripts/test, since it stops the namespace's daemon.
class AvahiNoDaemon : public AvahiDirectory {};

TEST_F(AvahiNoDaemon, DaemonGoneIsReportedAndTheCallsFailAtOnce)
{
    UXRef<NetServiceRecorder> seen = UX::make<NetServiceRecorder>();
    UXRef<NetServiceRecorder> told = UX::make<NetServiceRecorder>();
    UXRef<UXNetServiceBrowser> browser = UX::make<UXNetServiceBrowser>();
    browser->setDelegate(seen.get());
    browser->searchForServicesOfType(kType, "");
    UXRef<UXNetService> service = UX::make<UXNetService>("", kType, "Lonely");
    service->setDelegate(told.get());
    service->publish(40003);
    ASSERT_TRUE(runUntil([&] { return has(seen.get(), "found Lonely local"); }));

    // SetUp has already skipped the test if this variable is missing, so atoi gets a real string.
    kill(std::atoi(std::getenv("TESSEL_AVAHI_PID")), SIGTERM);
    EXPECT_TRUE(runUntil([&] { return has(seen.get(), "removed Lonely local"); }))
        << "what a browser saw is gone with the daemon";
    EXPECT_TRUE(runUntil([&] { return has(told.get(), "not published: the Avahi daemon went away"); }));

    // New calls fail at once with a clear error, through the delegates.
    told->reports.clear();
    // The checks below count reports and read them by index, so what came before must go. After
    // this, seen may receive just the late browser's failure, and told the two from again and
    // lookup, in the order of the calls.
    seen->reports.clear();
    auto started = std::chrono::steady_clock::now();
    UXRef<UXNetServiceBrowser> late = UX::make<UXNetServiceBrowser>();
    late->setDelegate(seen.get());
    late->searchForServicesOfType(kType, "");
    UXRef<UXNetService> again = UX::make<UXNetService>("", kType, "Again");
    again->setDelegate(told.get());
    again->publish(40004);
    UXRef<UXNetService> lookup = UX::make<UXNetService>("local", kType, "Lonely");
    lookup->setDelegate(told.get());
    // The 30 lies far above both the 5 second wait and the 2 second limit below, so a failure that
    // came only when it ran out would miss them.
    lookup->resolve(30);
    ASSERT_TRUE(runUntil([&] { return seen->reports.size() == 1 && told->reports.size() == 2; }, 5));
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(), 2.0);
    const std::string why = "no Avahi daemon answers on the system bus";
    EXPECT_EQ(seen->reports[0], "not searching: " + why);
    EXPECT_EQ(told->reports[0], "not published: " + why);
    EXPECT_EQ(told->reports[1], "not resolved: " + why);

    // A daemon that comes back is followed: the first browser, still searching, sees what is
    // published on it.
    const char* source = std::getenv("TESSEL_SOURCE_DIR");
    ASSERT_TRUE(source);
    const std::string config = std::string(source) + "/scripts/avahi-daemon.conf";
    // The old daemon leaves its pid file last; a new one refuses to start while it is there.
    ASSERT_TRUE(runUntil([] { return access("/run/avahi-daemon/pid", F_OK) != 0; }, 5));
    pid_t daemon = fork();
    if (daemon == 0) {
        execlp("avahi-daemon", "avahi-daemon", "--no-drop-root", "--no-chroot", "--no-rlimits", "-f", config.c_str(),
               static_cast<char*>(nullptr));
        // Reached only if execlp fails. _exit ends the child without running the exit handlers or
        // flushing the stdio buffers it copied from the test process.
        _exit(127);
    }
    ASSERT_GT(daemon, 0);
    seen->reports.clear();
    told->reports.clear();
    ASSERT_TRUE(runUntil([&] { return backend->isDaemonRunning(); }, 10)) << "the new daemon did not answer";
    UXRef<UXNetService> back = UX::make<UXNetService>("", kType, "Back");
    back->setDelegate(told.get());
    back->publish(40006);
    EXPECT_TRUE(runUntil([&] { return has(seen.get(), "found Back local"); }))
        << (told->reports.empty() ? "" : told->reports.back());
    kill(daemon, SIGTERM);
    int status = 0;
    // The new daemon is a child of this process and has to be reaped.
    waitpid(daemon, &status, 0);
}

TEST_F(AvahiTest, NoSystemBusFailsTheCallsAtOnce)
{
    if (std::getenv("TESSEL_AVAHI_PID"))
        GTEST_SKIP() << "this process shares its connection to the namespace's bus";
    // Held in an optional so that it can end before the test does. It has to span the loop turns
    // as well as the calls, since the reports arrive during those turns.
    std::optional<ScopedEnvironment> bus(std::in_place, "DBUS_SYSTEM_BUS_ADDRESS",
                                         "unix:path=/nonexistent/tessel-system-bus");
    UXRef<NetServiceRecorder> told = UX::make<NetServiceRecorder>();
    UXRef<UXNetServiceBrowser> browser = UX::make<UXNetServiceBrowser>();
    browser->setDelegate(told.get());
    browser->searchForServicesOfType(kType, "");
    UXRef<UXNetService> service = UX::make<UXNetService>("", kType, "Nowhere");
    service->setDelegate(told.get());
    service->publish(40005);
    bool answered = runUntil([&] { return told->reports.size() == 2; }, 5);
    bus.reset();
    ASSERT_TRUE(answered);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // that lets further detail follow the message.
    EXPECT_EQ(told->reports[0].rfind("not searching: no Avahi daemon answers on the system bus", 0), 0u)
        << told->reports[0];
    EXPECT_EQ(told->reports[1].rfind("not published: no Avahi daemon answers on the system bus", 0), 0u)
        << told->reports[1];
    EXPECT_FALSE(backend->isDaemonRunning());
}

} // namespace
