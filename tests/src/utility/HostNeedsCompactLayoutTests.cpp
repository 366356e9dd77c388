#include "src/utility/HostNeedsCompactLayout.h"

#include "platform/services/UXHostIdentity.h"
#include "src/utility/PrimeAllHostChecks.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Each test starts as a fresh process that has declared the given host identity (or none).
class HostCheckTest : public testing::Test {
protected:
    void SetUp() override { declare(nullptr); }
    void TearDown() override { declare(nullptr); }

    static void declare(UXHostIdentity* identity)
    {
        UXHostIdentity::setMainHostIdentity(identity);
        resetHostChecksForTesting();
    }
    static void declare(const char* identifier, uint32_t numericVersion, const char* shortVersion)
    {
        declare(UXHostIdentity::identity(identifier, numericVersion, shortVersion).get());
    }
};

TEST(HostVersionText, ParsesIntoThePackedForm)
{
    const struct {
        const char* text;
        uint32_t version;
    } cases[] = {
        {"10.4", 0x10408000},
        {"2.1.5b12", 0x0215600C},
        {"7", 0x07008000},
        {"1.2.3d1", 0x01232001},
        {"1a", 0x01004000},
        {"1.2f255", 0x012080FF},
        {"1.2.3a007", 0x01234007},
        {"b", 0x00006000},
        {".", 0x00008000},
        {"1..2", 0x01028000},
        {"99.9.9b255", 0x999960FF},
        // Refused forms answer 0.
        {"10.4.11", 0},    // one patch digit, then a 1 where a stage letter must be
        {"", 0},
        {"1.2.3b12345", 0}, // 11 characters
        {"1.2f256", 0},    // build above 255
        {"1b1234", 0},     // four build digits
        {"1bx", 0},
        {"1x", 0},
        {"123", 0},
        {"1.2.3.4", 0},
        {"10.4 ", 0},
        {"1.\xC3\xA9", 0},
        {"B1", 0},         // stage letters are lower case
    };
    for (const auto& c : cases)
        EXPECT_EQ(hostVersionFromShortVersionText(c.text), c.version) << '"' << c.text << '"';
}

TEST_F(HostCheckTest, CompactLayoutUnderDeclaredIdentities)
{
    const struct {
        const char* identifier;
        uint32_t numericVersion;
        const char* shortVersion;
        bool compact;
    } cases[] = {
        {"org.tessel.ClassicHost", 0x01998000, nullptr, true},   // 1.9.9 < 2.0.0
        {"org.tessel.ClassicHost", 0x02008000, nullptr, false},  // upper half equals the limit
        {"org.tessel.ClassicHost", 0x0200FFFF, nullptr, false},
        {"org.tessel.classichost", 0x01008000, nullptr, false},  // identifiers are case-sensitive
        {"org.tessel.ClassicHostX", 0x01008000, nullptr, false},
        {"org.tessel.ClassicHost", 0, "10.4.11", true},          // unreadable text: version 0
        {"org.tessel.ClassicHost", 0, "1.5", true},
        {"org.tessel.ClassicHost", 0, "2.0", false},
        {"org.tessel.ClassicHost", 0, "2.1.5b12", false},
        {"org.tessel.ClassicHost", 0, nullptr, true},            // no version at all
        {"org.tessel.ClassicHost", 0x03008000, "1.0", false},    // the numeric version decides
        {"org.tessel.PocketHost", 0x01140000, nullptr, true},
        {"org.tessel.PocketHost", 0x01150000, nullptr, false},
        {"org.tessel.PocketHost", 0, "1.1.4", true},
        {"org.tessel.tessel-host", 0x01008000, nullptr, false},
        {nullptr, 0x01008000, "1.0", false},                     // a bundle without identifier
    };
    for (const auto& c : cases) {
        declare(c.identifier, c.numericVersion, c.shortVersion);
        primeHostNeedsCompactLayout();
        EXPECT_EQ(hostNeedsCompactLayout(), c.compact)
            << (c.identifier ? c.identifier : "(none)") << " " << std::hex << c.numericVersion << " "
            << (c.shortVersion ? c.shortVersion : "");
    }
    declare(nullptr);
    EXPECT_FALSE(hostNeedsCompactLayout()); // a process without a main bundle
}

TEST_F(HostCheckTest, AnswerIsKeptForTheProcess)
{
    declare("org.tessel.ClassicHost", 0x01008000, nullptr);
    primeHostNeedsCompactLayout();
    // The host identity changes without a reset: both the answer and the looked-up identity stay.
    UXHostIdentity::setMainHostIdentity(UXHostIdentity::identity("org.tessel.tessel-host", 0x01008000, nullptr));
    EXPECT_TRUE(hostNeedsCompactLayout());
    EXPECT_TRUE(hostIsOlderThan("org.tessel.ClassicHost", 0x0101));
    EXPECT_FALSE(hostIsOlderThan("org.tessel.tessel-host", 0xFFFF));
    primeHostNeedsCompactLayout();
    EXPECT_TRUE(hostNeedsCompactLayout());

    // A negative answer is kept just as well.
    declare("org.tessel.tessel-host", 0x01008000, nullptr);
    EXPECT_FALSE(hostNeedsCompactLayout());
    UXHostIdentity::setMainHostIdentity(UXHostIdentity::identity("org.tessel.ClassicHost", 0x01008000, nullptr));
    EXPECT_FALSE(hostNeedsCompactLayout());
}

TEST_F(HostCheckTest, PrimingFromSeveralThreadsEvaluatesOnce)
{
    declare("org.tessel.PocketHost", 0x01008000, nullptr);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([] { primeHostNeedsCompactLayout(); });
    for (auto& thread : threads)
        thread.join();
    EXPECT_TRUE(hostNeedsCompactLayout());
}

TEST_F(HostCheckTest, OlderThanComparesTheUpperHalfWithTheLimit)
{
    declare("org.example.Host", 0x0215600C, nullptr);
    EXPECT_TRUE(hostIsOlderThan("org.example.Host", 0x0216));
    EXPECT_FALSE(hostIsOlderThan("org.example.Host", 0x0215));
    EXPECT_FALSE(hostIsOlderThan("org.example.Host", 0));
    EXPECT_TRUE(hostIsOlderThan("org.example.Host", 0xFFFF));
    EXPECT_FALSE(hostIsOlderThan("org.example.host", 0xFFFF));
    EXPECT_FALSE(hostIsOlderThan("", 0xFFFF));
}

TEST_F(HostCheckTest, FurtherChecks)
{
    declare("org.tessel.ClassicHost", 0x05008000, nullptr);
    primeAllHostChecks();
    EXPECT_TRUE(hostCheck(KMHostCheck::KMHostIsClassicHost));
    EXPECT_FALSE(hostCheck(KMHostCheck::KMHostIsPocketHost));
    EXPECT_FALSE(hostCheck(KMHostCheck::KMHostIsOlderThanTwo));
    EXPECT_FALSE(hostCheck(KMHostCheck::KMHostIsScriptedRunner)); // neither identity nor process name
    // This platform has no fix query: every fix counts as missing.
    EXPECT_TRUE(hostCheck(KMHostCheck::KMSystemLacksDrawingFix));
    EXPECT_TRUE(hostCheck(KMHostCheck::KMSystemLacksEventFix));
    EXPECT_TRUE(systemLacksFix("1"));

    UXHostIdentity::setMainHostIdentity(UXHostIdentity::identity("org.tessel.PocketHost", 0x01008000, nullptr));
    primeAllHostChecks();
    EXPECT_FALSE(hostCheck(KMHostCheck::KMHostIsPocketHost)); // answered before, kept

    declare("org.tessel.PocketHost", 0x01008000, nullptr);
    EXPECT_TRUE(hostCheck(KMHostCheck::KMHostIsPocketHost));
    EXPECT_TRUE(hostCheck(KMHostCheck::KMHostIsOlderThanTwo));
    EXPECT_FALSE(hostCheck(KMHostCheck::KMHostIsClassicHost));
    declare("org.tessel.tessel-host", 0, "3.0");
    EXPECT_TRUE(hostCheck(KMHostCheck::KMHostIsScriptedRunner));
}

namespace {

// A fix query whose first call waits until released, so a test can ask the same check from
// another thread while the first evaluation is still under way. It knows no fix (answers 0).
struct HeldFixQuery {
    static int query(int)
    {
        std::unique_lock<std::mutex> lock(mutex);
        if (calls++ == 0) {
            condition.notify_all();
            condition.wait(lock, [] { return released; });
        }
        return 0;
    }
    static void waitUntilHeld()
    {
        std::unique_lock<std::mutex> lock(mutex);
        condition.wait(lock, [] { return calls > 0; });
    }
    static void release()
    {
        std::lock_guard<std::mutex> lock(mutex);
        released = true;
        condition.notify_all();
    }
    static inline std::mutex mutex;
    static inline std::condition_variable condition;
    static inline int calls = 0;
    static inline bool released = false;
};

} // namespace

// While one thread is still asking the fix query, another thread that asks the same check must
// not see a provisional "false": it gets the full answer.
TEST_F(HostCheckTest, NoThreadReadsAnAnswerBeforeItIsComplete)
{
    useFixQueryForTesting(&HeldFixQuery::query);
    bool first = false;
    std::thread evaluating([&] { first = hostCheck(KMHostCheck::KMSystemLacksDrawingFix); });
    HeldFixQuery::waitUntilHeld();
    const bool meanwhile = hostCheck(KMHostCheck::KMSystemLacksDrawingFix);
    HeldFixQuery::release();
    evaluating.join();
    EXPECT_TRUE(meanwhile) << "the query knows no fix: it is lacking";
    EXPECT_TRUE(first);
    EXPECT_TRUE(hostCheck(KMHostCheck::KMSystemLacksDrawingFix));
}

TEST(SystemLacksFix, AsksTheQueryWithTheFixNumber)
{
    // abs() stands in for a fix query: non-zero (present) for every fix but 0.
    EXPECT_FALSE(systemLacksFixUsing("7", "_abs", "libc", "libc.so.6"));
    EXPECT_FALSE(systemLacksFixUsing("123456789", "_abs", "libc", "libc.so.6"));
    EXPECT_TRUE(systemLacksFixUsing("0", "_abs", "libc", "libc.so.6"));
    EXPECT_TRUE(systemLacksFixUsing("7x", "_abs", "libc", "libc.so.6"));
    EXPECT_TRUE(systemLacksFixUsing("", "_abs", "libc", "libc.so.6"));
    EXPECT_TRUE(systemLacksFixUsing(nullptr, "_abs", "libc", "libc.so.6"));
    EXPECT_TRUE(systemLacksFixUsing("1234567890", "_abs", "libc", "libc.so.6")); // too long for a fix number
    EXPECT_TRUE(systemLacksFixUsing("7", "_abs", "none", "libtessel-no-such-library.so"));
    EXPECT_TRUE(systemLacksFixUsing("7", "_no_such_query_function", "libc", "libc.so.6"));
}

} // namespace
