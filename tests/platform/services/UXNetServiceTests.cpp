/*
 * Drives service browsing, publishing and resolving through a backend inside the process, so no
 * network or daemon is needed. A test starts an operation, injects events or publishes services,
 * and then turns the run loop. Reports reach the recorder, as delegate, only during those turns,
 * and it keeps them as lines of text that the tests compare in order. Time-outs are checked on a
 * manual clock with a backend that gives no answer, and the rule for alternative names is tested
 * directly as a function from text to text.
 */
#include "platform/base/UXMake.h"
#include "platform/runloop/UXRunLoop.h"
#include "platform/services/UXLocalNetServiceBackend.h"
#include "platform/services/UXNetService.h"
#include "platform/services/UXNetServiceBrowser.h"
#include "platform/services/UXNetServiceDirectory.h"
#include "tests/support/ManualClockTest.h"
#include "tests/support/NetServiceRecorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr const char* kType = "_tessel-send._tcp";

using Reports = std::vector<std::string>;

class NetServiceTest : public ManualClockTest {
protected:
    void SetUp() override { UXNetServiceDirectory::setBackend(UXNetServiceDirectory::Backend::local); }
    UXLocalNetServiceBackend* local() { return UXLocalNetServiceBackend::shared(); }
    // Delivers what is queued. Until this runs, the delegates are expected to have heard nothing.
    void runLoopTurns() { runLoop()->runUntilIdle(); }

    UXRef<NetServiceRecorder> recorder = UX::make<NetServiceRecorder>();
};

struct BrowseCase {
    // Also becomes the suffix of the generated test's name, so it has to be unique and made of
    // letters, digits and underscores only.
    const char* what;
    const char* domain; // the browser's
    // Runs after the search has started and before the loop turns, so whatever it causes has to be
    // queued.
    std::function<void(UXLocalNetServiceBackend*)> happen;
    Reports expected;
};

class BrowsingCases : public NetServiceTest, public ::testing::WithParamInterface<BrowseCase> {};

TEST_P(BrowsingCases, ReportsEachSightingOnALaterTurn)
{
    const BrowseCase& c = GetParam();
    UXRef<UXNetServiceBrowser> browser = UX::make<UXNetServiceBrowser>();
    browser->setDelegate(recorder.get());
    browser->searchForServicesOfType(kType, c.domain);
    c.happen(local());
    // This check has to come before the loop turns. It fails if a delegate is called from inside
    // searchForServicesOfType or from the injected event.
    EXPECT_TRUE(recorder->reports.empty()) << "a report arrived inside the call";
    runLoopTurns();
    EXPECT_EQ(recorder->reports, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    InProcess, BrowsingCases,
    ::testing::Values(
        BrowseCase{"FoundOnce", "", [](auto* l) { l->injectFound("Studio", kType, ""); }, {"found Studio local"}},
        BrowseCase{"FoundTwiceFromTwoInterfaces", "",
                   [](auto* l) {
                       // Two sightings of one service give two reports; the browser does not merge
                       // them. The domain goes in as "local." and is reported without its final
                       // dot.
                       l->injectFound("Studio", kType, "local.");
                       l->injectFound("Studio", kType, "local.");
                   },
                   {"found Studio local", "found Studio local"}},
        BrowseCase{"RemovedTwice", "",
                   [](auto* l) {
                       // Removals are passed on one by one as well, so found and removed reports
                       // stay balanced for a delegate that counts sightings.
                       l->injectFound("Studio", kType, "");
                       l->injectFound("Studio", kType, "");
                       l->injectRemoved("Studio", kType, "");
                       l->injectRemoved("Studio", kType, "");
                   },
                   {"found Studio local", "found Studio local", "removed Studio local", "removed Studio local"}},
        BrowseCase{"RemovalMatchingNothing", "", [](auto* l) { l->injectRemoved("Ghost", kType, ""); },
                   {"removed Ghost local"}},
        BrowseCase{"OtherDomainsAreNotTheDefault", "",
                   [](auto* l) {
                       // An empty browser domain covers local alone, so the service in example.org
                       // is left out.
                       l->injectFound("Far", kType, "example.org.");
                       l->injectFound("Near", kType, "");
                   },
                   {"found Near local"}},
        BrowseCase{"BrowsingAnotherDomain", "example.org.",
                   [](auto* l) {
                       // The browser asked for "example.org." and the event says "example.org":
                       // the final dot makes no difference to the match.
                       l->injectFound("Far", kType, "example.org");
                       l->injectFound("Near", kType, "");
                   },
                   {"found Far example.org"}},
        BrowseCase{"OtherTypesAreNotReported", "", [](auto* l) { l->injectFound("Printer", "_ipp._tcp", ""); }, {}},
        BrowseCase{"BatchWithMoreComing", "",
                   [](auto* l) {
                       // The last argument says that more events follow at once. It shows up as
                       // "more" in the report, and the last event of the batch goes without it.
                       l->injectFound("A", kType, "", true);
                       l->injectFound("B", kType, "", true);
                       l->injectFound("C", kType, "", false);
                   },
                   {"found A local more", "found B local more", "found C local"}},
        BrowseCase{"NamesKeptAsTheyAre", "", [](auto* l) { l->injectFound("Tab\tName #2 ü", kType, ""); },
                   {"found Tab\tName #2 ü local"}},
        BrowseCase{"PublishedAndWithdrawnHere", "",
                   [](auto*) {
                       // The service is freed when this function returns, which withdraws it. Both
                       // events happen before the loop turns, and the pair still arrives whole and
                       // in order.
                       UXRef<UXNetService> service = UX::make<UXNetService>("", kType, "Brief");
                       service->publish(4000);
                   },
                   {"found Brief local", "removed Brief local"}}),
    [](const ::testing::TestParamInfo<BrowseCase>& info) { return std::string(info.param.what); });

// The batch case needs publications made before the browser starts.
class PublishedBeforeBrowsing : public NetServiceTest {};

TEST_F(PublishedBeforeBrowsing, BrowserStartsWithThemAndSeesTheirWithdrawal)
{
    UXRef<UXNetService> first = UX::make<UXNetService>("", kType, "First");
    UXRef<UXNetService> second = UX::make<UXNetService>("", kType, "Second");
    first->publish(4000);
    second->publish(4001);
    UXRef<UXNetServiceBrowser> browser = UX::make<UXNetServiceBrowser>();
    browser->setDelegate(recorder.get());
    browser->searchForServicesOfType(kType, "");
    runLoopTurns();
    // Services that are already published arrive as one batch: the first says that more is coming
    // and the last does not.
    EXPECT_EQ(recorder->reports, (Reports{"found First local more", "found Second local"}));
    recorder->reports.clear();
    // One service is withdrawn by stop and the other by dropping its last reference. Both ways
    // have to reach the browser and leave no publication behind.
    first->stop();
    second = nullptr; // freeing withdraws too
    runLoopTurns();
    EXPECT_EQ(recorder->reports, (Reports{"removed First local", "removed Second local"}));
    EXPECT_EQ(local()->publicationCount(), 0u);
}

TEST_F(NetServiceTest, NothingArrivesAfterStopOrDestruction)
{
    UXRef<UXNetServiceBrowser> stopped = UX::make<UXNetServiceBrowser>();
    UXRef<UXNetServiceBrowser> freed = UX::make<UXNetServiceBrowser>();
    UXRef<NetServiceRecorder> other = UX::make<NetServiceRecorder>();
    stopped->setDelegate(recorder.get());
    freed->setDelegate(other.get());
    stopped->searchForServicesOfType(kType, "");
    freed->searchForServicesOfType(kType, "");
    local()->injectFound("Queued", kType, ""); // queued for both, not yet delivered
    // Ends one search by stop and the other by freeing the browser. The event queued before has to
    // be dropped in both cases, and the one injected next must find no browser.
    stopped->stop();
    freed = nullptr;
    local()->injectFound("Later", kType, "");
    runLoopTurns();
    EXPECT_TRUE(recorder->reports.empty());
    EXPECT_TRUE(other->reports.empty());
    EXPECT_EQ(local()->browserCount(), 0u);

    // Searching again starts afresh.
    stopped->searchForServicesOfType(kType, "");
    // The stopped browser can be used again. Only this new event is reported, so neither "Queued"
    // nor "Later" was kept for it.
    local()->injectFound("Again", kType, "");
    runLoopTurns();
    EXPECT_EQ(recorder->reports, (Reports{"found Again local"}));
}

TEST_F(NetServiceTest, ReportsArriveInEveryCommonMode)
{
    UXRef<UXNetServiceBrowser> browser = UX::make<UXNetServiceBrowser>();
    browser->setDelegate(recorder.get());
    browser->searchForServicesOfType(kType, "");
    local()->injectFound("Tracking", kType, "");
    // Turns the loop in the event tracking mode and not in the default one. A report queued for
    // the default mode alone would not arrive here.
    runLoop()->runUntilIdle(UXEventTrackingRunLoopMode());
    EXPECT_EQ(recorder->reports, (Reports{"found Tracking local"}));
}

TEST_F(NetServiceTest, PublishingTakesTheAlternativeNameAndResolvesToLoopback)
{
    UXRef<UXNetServiceBrowser> browser = UX::make<UXNetServiceBrowser>();
    UXRef<NetServiceRecorder> seen = UX::make<NetServiceRecorder>();
    browser->setDelegate(seen.get());
    browser->searchForServicesOfType(kType, "");

    UXRef<UXNetService> first = UX::make<UXNetService>("", kType, "Studio");
    UXRef<UXNetService> second = UX::make<UXNetService>("", kType, "Studio");
    first->setDelegate(recorder.get());
    second->setDelegate(recorder.get());
    // The order decides the names: the first to publish keeps "Studio", and the second gets the
    // next free name.
    first->publish(5001);
    second->publish(5002);
    EXPECT_TRUE(recorder->reports.empty());
    runLoopTurns();
    EXPECT_EQ(recorder->reports, (Reports{"published Studio", "published Studio #2"}));
    // The service object itself takes on the new name, so a caller has to read name() after
    // publishing and not rely on the name it asked for.
    EXPECT_EQ(second->name()->UTF8String(), "Studio #2");
    EXPECT_EQ(second->domain()->UTF8String(), "local");
    EXPECT_EQ(seen->reports, (Reports{"found Studio local", "found Studio #2 local"}));

    recorder->reports.clear();
    // A separate object made from domain, type and name alone, as a browser's report would give
    // them. It was not published itself, so port 5002 in the answer has to come from the second
    // publication.
    UXRef<UXNetService> found = UX::make<UXNetService>("local", kType, "Studio #2");
    found->setDelegate(recorder.get());
    found->resolve(5.0);
    EXPECT_TRUE(recorder->reports.empty());
    runLoopTurns();
    EXPECT_EQ(recorder->reports, (Reports{"resolved 127.0.0.1:5002"}));
    EXPECT_EQ(recorder->hostName, "localhost");
}

TEST_F(NetServiceTest, FailuresReachTheDelegate)
{
    struct Case {
        const char* name;
        const char* type;
        int port;
        const char* expected;
    };
    // One byte over the limit of 63. The table below keeps a pointer into this string, so the
    // string has to outlive it.
    const std::string longName(64, 'x');
    const Case cases[] = {
        {"", kType, 1, "not published: a service name has 1 to 63 bytes of UTF-8"},
        {longName.c_str(), kType, 1, "not published: a service name has 1 to 63 bytes of UTF-8"},
        {"Studio", "tessel._tcp", 1, "not published: \"tessel._tcp\" is not a service type"},
        {"Studio", "_tessel._sctp", 1, "not published: \"_tessel._sctp\" is not a service type"},
        {"Studio", kType, 70000, "not published: the port 70000 is out of range"},
    };
    for (const Case& c : cases) {
        UXRef<UXNetService> service = UX::make<UXNetService>("", c.type, c.name);
        service->setDelegate(recorder.get());
        // publish returns nothing to check here; a bad name, type or port comes back through the
        // delegate once the loop turns.
        service->publish(c.port);
        runLoopTurns();
        EXPECT_EQ(recorder->reports, (Reports{c.expected})) << c.name << " " << c.type;
        recorder->reports.clear();
    }
    // None of the refused services may stay registered.
    EXPECT_EQ(local()->publicationCount(), 0u);

    UXRef<UXNetService> missing = UX::make<UXNetService>("", kType, "Nobody");
    missing->setDelegate(recorder.get());
    missing->resolve(1.0);
    runLoopTurns();
    EXPECT_EQ(recorder->reports, (Reports{"not resolved: no service \"Nobody\" of type " + std::string(kType) +
                                          " in local"}));

    recorder->reports.clear();
    // Makes the next backend call fail, which is the search started below.
    local()->failNextCall(UXNetServiceDirectory::error(UXNetServicesNoDaemonError, "no daemon").get());
    UXRef<UXNetServiceBrowser> browser = UX::make<UXNetServiceBrowser>();
    browser->setDelegate(recorder.get());
    browser->searchForServicesOfType(kType, "");
    runLoopTurns();
    EXPECT_EQ(recorder->reports, (Reports{"not searching: no daemon"}));
    // A failed search has to end by itself, with no call to stop.
    EXPECT_FALSE(browser->isSearching());

    recorder->reports.clear();
    // The same browser can search again after a failure, and a bad type is reported with its own
    // message, not the earlier one.
    browser->searchForServicesOfType("printer", "");
    runLoopTurns();
    EXPECT_EQ(recorder->reports, (Reports{"not searching: \"printer\" is not a service type"}));
}

// A backend that never answers, so the time-out decides.
class Silent : public UXNetServiceBackend {
    UX_CLASS(Silent, UXNetServiceBackend)
public:
    UXRef<UXObject> browse(const std::string&, const std::string&, BrowseCallback) override { return nullptr; }
    UXRef<UXObject> publish(const std::string&, const std::string&, const std::string&, int, PublishCallback) override
    {
        return nullptr;
    }
    UXRef<UXObject> resolve(const std::string&, const std::string&, const std::string&, double,
                            ResolveCallback) override
    {
        // Hands back an object for the request but drops the callback, so no answer can come from
        // this backend.
        return UX::make<UXObject>();
    }
};

TEST_F(NetServiceTest, StopAbandonsAResolveAndItsTimeOut)
{
    UXRef<Silent> silent = UX::make<Silent>();
    // Replaces the backend for the whole process. It is set back to null before the final check,
    // so that later tests do not get this one.
    UXNetServiceDirectory::setBackendObject(silent.get());
    UXRef<UXNetService> timed = UX::make<UXNetService>("", kType, "Slow");
    UXRef<UXNetService> stopped = UX::make<UXNetService>("", kType, "Slow");
    timed->setDelegate(recorder.get());
    stopped->setDelegate(recorder.get());
    timed->resolve(2.0);
    stopped->resolve(2.0);
    // At 1.9 seconds both resolves are still inside their limit of 2.0, so no report may have
    // come.
    advance(1.9);
    EXPECT_TRUE(recorder->reports.empty());
    stopped->stop();
    // Brings the clock to 2.1 seconds, past both limits. A single report shows that stop also
    // cancelled the time-out of the second service.
    advance(0.2);
    runLoopTurns();
    UXNetServiceDirectory::setBackendObject(nullptr);
    EXPECT_EQ(recorder->reports, (Reports{"not resolved: the service did not resolve in time"}));
}

TEST(UXNetServiceDirectory, AlternativeNames)
{
    const std::string sixtyThree(63, 'n');
    // Cutting at 60 bytes to make room for " #2" would split the "ü", so the cut moves back to 59
    // and the result has 62 bytes.
    const std::string umlauts = std::string(59, 'a') + "ü" + "b"; // 62 bytes, "ü" at 59–60
    struct Case {
        std::string name, expected;
    };
    // A suffix counts only as a space, "#" and a number above 0 after some text: "Studio #9" goes
    // on to "#10", while "Studio #0", "Studio #" and a bare "#2" are taken as plain names and get
    // " #2" added. The name of 63 bytes is cut to 60, as the suffix takes three.
    const Case cases[] = {
        {"Studio", "Studio #2"},
        {"Studio #2", "Studio #3"},
        {"Studio #9", "Studio #10"},
        {"Studio #0", "Studio #0 #2"},
        {"Studio #", "Studio # #2"},
        {"#2", "#2 #2"},
        {sixtyThree, std::string(60, 'n') + " #2"},
        {umlauts, std::string(59, 'a') + " #2"}, // never half a character
    };
    for (const Case& c : cases) {
        std::string alternative = UXNetServiceDirectory::alternativeName(c.name);
        EXPECT_EQ(alternative, c.expected) << c.name;
        // The same limit of 63 bytes that publishing enforces, so an alternative name can itself
        // be published.
        EXPECT_LE(alternative.size(), 63u);
    }
}

} // namespace
