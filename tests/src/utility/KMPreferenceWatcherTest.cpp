/*
 * Exercises the path from a preference file to a running program: a test writes the file, the
 * shared watcher re-reads its watched keys, and handlers, among them the one that sets a log
 * scope's level, receive the new value. Re-reads are started either directly or by a hang-up
 * signal, which the watcher serves on its own thread. The watcher lives for the whole process and
 * keeps its watches, so tests use different keys, compare watch counts with an earlier count and
 * let handlers own their state.
 */
#include "platform/base/UXDictionary.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXNumber.h"
#include "platform/base/UXString.h"
#include "platform/runloop/UXPersistentDomainStore.h"
#include "src/utility/KMFourCharCode.h"
#include "src/utility/KMLogLevelPreference.h"
#include "src/utility/KMLogScope.h"
#include "src/utility/KMPreferenceWatcher.h"
#include "src/utility/KMPreferences.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace {

// A hang-up handler that was there before the watcher: installed while the program starts,
// before any test can create the watcher, so the watcher finds it and must keep calling it.
std::atomic<int> gPreviousHandlerCalls{0};
// Runs in signal context, where locking or allocating is not allowed, so it does no more than
// raise an atomic counter.
void previousHangUpHandler(int)
{
    gPreviousHandlerCalls.fetch_add(1);
}
// The constant exists to run the lambda during static initialisation and to keep whether sigaction
// succeeded; the hang-up test asserts it before relying on the handler.
const bool gPreviousHandlerInstalled = [] {
    struct sigaction action {};
    action.sa_handler = previousHangUpHandler;
    sigemptyset(&action.sa_mask);
    return sigaction(SIGHUP, &action, nullptr) == 0;
}();

// Polls every 2 ms and gives up after about ten seconds. The condition is tested before the
// deadline, so one that already holds returns true without sleeping, and the steady clock keeps
// the limit independent of changes to the system time.
bool waitFor(const std::function<bool()>& condition)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Watches last for the process, so handlers keep their state in shared storage: a later test's
// re-read may still call them.
template <class T>
std::shared_ptr<T> shared()
{
    // Created without arguments, so counters start at zero and lists start empty.
    return std::make_shared<T>();
}

// GoogleTest builds a new fixture, and so a new folder, for each test, while the watcher carries
// on from the previous one. The domain name is the same throughout, so a key used by an earlier
// test would count as already watched and its new handler would be ignored.
class KMPreferenceWatcherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Has to run before a test reads a preference. The store is opened on the same user
        // folder, so what it writes is what KMPreferences later finds there.
        KMPreferences::useFolders(folder.path() / "user", folder.path() / "all");
        store = UX::make<UXPersistentDomainStore>(folder.path() / "user");
    }
    // Writes the application's current-user file as another program (or an administrator) would.
    void writePreference(const char* key, UXObject* value)
    {
        // The dictionary holds this one key, so a test that needs two keys at once writes the
        // domain itself. A failed ASSERT leaves this helper but not the calling test.
        ASSERT_TRUE(store->writeDomain(app->UTF8String(), UXDictionary::dictionaryWithEntries({{UXStr(key), value}})));
    }

    // Declared before the store so that it is destroyed after it, as members go in reverse order.
    TemporaryFolder folder;
    UXRef<UXPersistentDomainStore> store;
    UXRef<UXString> app = UXStr("org.tessel.test.watcher");
};

TEST_F(KMPreferenceWatcherTest, AWatchCallsItsHandlerAtOnceAndOnlyOncePerKeyAndDomain)
{
    writePreference("first", UXStr("one"));
    KMPreferenceWatcher& watcher = KMPreferenceWatcher::shared();
    EXPECT_EQ(&KMPreferenceWatcher::shared(), &watcher);

    // The handler holds its own reference to the vector, which therefore outlives this test; the
    // plain reference below just shortens the checks.
    auto seenStorage = shared<std::vector<std::string>>();
    std::vector<std::string>& seen = *seenStorage;
    KMPreferenceHandler record(
        [seenStorage](const UXObject* value) { seenStorage->push_back(value->description()->UTF8String()); });
    // Watches from earlier tests are still counted, so the checks use the difference from this
    // value.
    size_t before = watcher.watchCount();
    watcher.watch(UXStr("first"), app, record);
    // No waiting is needed: watch() calls the handler before it returns.
    EXPECT_EQ(seen, (std::vector<std::string>{"one"}));
    EXPECT_EQ(watcher.watchCount(), before + 1);

    // The same key and domain again (other objects, equal texts): ignored.
    watcher.watch(UXStr("first"), UXStr("org.tessel.test.watcher"), record);
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(watcher.watchCount(), before + 1);

    // A key without a value is watched but not called.
    watcher.watch(UXStr("later"), app, record);
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(watcher.watchCount(), before + 2);

    // A re-read picks up what changed in the file.
    ASSERT_TRUE(store->writeDomain(app->UTF8String(), UXDictionary::dictionaryWithEntries(
                                                          {{UXStr("first"), UXStr("two")}, {UXStr("later"), UXNum(7)}})));
    seen.clear();
    watcher.reReadAll();
    // Looks for the values anywhere in the list, so the order in which watches are re-read does
    // not matter.
    EXPECT_NE(std::find(seen.begin(), seen.end(), "two"), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), "7"), seen.end());
}

TEST_F(KMPreferenceWatcherTest, AHandlerMayStartAnotherWatchWhileBeingCalled)
{
    writePreference("outer", UXNum(1));
    KMPreferenceWatcher& watcher = KMPreferenceWatcher::shared();
    auto innerCalls = shared<std::atomic<int>>();
    KMPreferenceHandler inner([innerCalls](const UXObject*) { ++*innerCalls; });
    // app is copied into the closure because naming the member directly would capture the fixture,
    // which is gone when a later test's re-read calls this handler.
    KMPreferenceHandler outer([&watcher, inner, app = app](const UXObject*) {
        // Runs under the watcher's lock: the lock lets this thread in again instead of deadlocking.
        for (int i = 0; i < 50; ++i)
            watcher.watch(UXStr("outer-" + std::to_string(i)), app, inner);
    });
    // This call runs outer at once, which adds the fifty inner watches from inside watch(). The
    // re-read that follows runs outer again, and then the same fifty keys are duplicates and are
    // ignored.
    watcher.watch(UXStr("outer"), app, outer);
    watcher.reReadAll();
    EXPECT_EQ(innerCalls->load(), 0) << "the inner keys have no values";
}

TEST_F(KMPreferenceWatcherTest, HangUpReReadsOnTheWatchersThreadNotInTheSignalHandler)
{
    ASSERT_TRUE(gPreviousHandlerInstalled);
    writePreference("hangup", UXStr("before"));
    KMPreferenceWatcher& watcher = KMPreferenceWatcher::shared();

    // The list is filled from the test's thread and from the watcher's thread, so it carries its
    // own mutex.
    struct Calls {
        std::mutex mutex;
        std::vector<std::pair<std::string, std::thread::id>> list;
    };
    auto callsStorage = shared<Calls>();
    std::mutex& mutex = callsStorage->mutex;
    std::vector<std::pair<std::string, std::thread::id>>& calls = callsStorage->list;
    watcher.watch(UXStr("hangup"), app, KMPreferenceHandler([callsStorage](const UXObject* value) {
                      std::lock_guard hold(callsStorage->mutex);
                      callsStorage->list.emplace_back(value->description()->UTF8String(), std::this_thread::get_id());
                  }));
    {
        std::lock_guard hold(mutex);
        ASSERT_EQ(calls.size(), 1u);
    }
    EXPECT_EQ(calls[0].second, std::this_thread::get_id()) << "a new watch is read on the calling thread";

    writePreference("hangup", UXStr("after"));
    // Taken before the signal is raised; read afterwards, it might already include the re-read,
    // and the wait would then run into its time limit.
    uint64_t reReads = watcher.hangUpReReadCount();
    int previousCalls = gPreviousHandlerCalls.load();
    // raise() runs the signal handler on this thread before it returns: a re-read done inside the
    // handler would have happened here, on this thread, by now.
    ASSERT_EQ(raise(SIGHUP), 0);
    EXPECT_EQ(gPreviousHandlerCalls.load(), previousCalls + 1) << "the earlier handler is still called";
    // The checks below need the handler to have finished, so they rely on the counter rising after
    // the handlers have been called.
    ASSERT_TRUE(waitFor([&] { return watcher.hangUpReReadCount() > reReads; }));

    std::lock_guard hold(mutex);
    // One call came from starting the watch and one from the hang-up re-read.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].first, "after");
    EXPECT_NE(calls[1].second, std::this_thread::get_id());
}

// Names map straight to levels 1 to 7, while numbers and number texts are offsets from note (3): 2
// gives 5, -2 gives 1, and -3 would give 0 and is refused. 0.9 is cut to 0 and gives 3. Names are
// case-sensitive, booleans are refused although they are numbers, and INT32_MAX is refused, since
// adding 3 would overflow.
TEST(KMLogLevelPreference, ConvertsNumbersNamesAndNumberTexts)
{
    struct Case {
        UXRef<UXObject> value;
        std::optional<int32_t> level;
    };
    const Case cases[] = {
        {UXStr("error"), 1},     {UXStr("warning"), 2},  {UXStr("note"), 3},     {UXStr("info"), 4},
        {UXStr("details"), 5},   {UXStr("minutiae"), 6}, {UXStr("spew"), 7},     {UXNum(2), 5},
        {UXNum(-2), 1},          {UXNum(-3), {}},        {UXNum(0.9), 3},        {UXStr("1"), 4},
        {UXStr("-3"), {}},       {UXStr("Details"), {}}, {UXStr("loud"), {}},    {UXStr(""), {}},
        {UXNum(true), {}},       {UXNum(INT32_MAX), {}}, {UXStr("2147483646"), {}},
        {UXDictionary::dictionary(), {}},
    };
    for (const Case& c : cases) {
        // The marker is outside the valid levels, so the second check shows that a refused value
        // leaves the output untouched.
        int32_t level = -100;
        EXPECT_EQ(logLevelFromPreferenceValue(c.value, level), c.level.has_value()) << c.value->description()->UTF8String();
        EXPECT_EQ(level, c.level.value_or(-100)) << c.value->description()->UTF8String();
    }
    int32_t level = -100;
    EXPECT_FALSE(logLevelFromPreferenceValue(nullptr, level));
}

TEST_F(KMPreferenceWatcherTest, AConfiguredScopeTakesItsLevelFromThePreferenceAndFollowsAHangUp)
{
    writePreference("LogLevel", UXStr("details"));
    KMLogScope* scope = KMLogScope::configure(KMFourCC("tW01"), "Watched", app, UXStr("LogLevel"));
    // Configuring starts the watch, and a new watch is read at once, so the level is in place when
    // configure returns.
    EXPECT_EQ(scope->level(), kKMLogLevelDetails);

    writePreference("LogLevel", UXNum(2));
    KMPreferenceWatcher::shared().reReadAll();
    EXPECT_EQ(scope->level(), kKMLogLevelDetails) << "2 + 3";

    // Unusable values leave the level alone.
    writePreference("LogLevel", UXStr("loud"));
    KMPreferenceWatcher::shared().reReadAll();
    EXPECT_EQ(scope->level(), kKMLogLevelDetails);

    writePreference("LogLevel", UXStr("warning"));
    uint64_t reReads = KMPreferenceWatcher::shared().hangUpReReadCount();
    ASSERT_EQ(raise(SIGHUP), 0);
    ASSERT_TRUE(waitFor([&] { return KMPreferenceWatcher::shared().hangUpReReadCount() > reReads; }));
    EXPECT_EQ(scope->level(), kKMLogLevelWarning);

    // With the cap flag, "spew" gives details.
    writePreference("CappedLevel", UXStr("spew"));
    // No re-read of the watches happens here, so without the mark the cached domain could answer
    // without the key just written to the file.
    KMPreferences::markChanged(KMPreferenceUser::Current, KMPreferenceHost::Any);
    KMLogScope* capped = KMLogScope::configure(KMFourCC("tW02"), "Capped", app, UXStr("CappedLevel"),
                                               kKMLogDefaultFlags | kKMLogFlagCapAtDetails);
    EXPECT_EQ(capped->level(), kKMLogLevelDetails);

    // Only a scope configured for the first time starts a watch.
    size_t watches = KMPreferenceWatcher::shared().watchCount();
    // The scope already exists, so a different key does not add a second watch.
    KMLogScope::configure(KMFourCC("tW02"), "Capped", app, UXStr("OtherKey"));
    EXPECT_EQ(KMPreferenceWatcher::shared().watchCount(), watches);
}

} // namespace
