/*
 * Exercises the monotonic tick counter, the split of a wall-clock time into local date fields, and
 * names kept per thread. The three tests share no state. The date test depends on the time zone of
 * the machine and skips itself where that is not UTC, and the name test runs each probe on a
 * thread of its own, so the name of the test runner's thread is left alone.
 */
#include "src/utility/KMHostTime.h"
#include "src/utility/KMLocalDate.h"
#include "src/utility/KMThreadName.h"

#include <gtest/gtest.h>

#include <ctime>
#include <future>
#include <thread>

namespace {

TEST(KMHostTime, TicksAreNanosecondsOfTheMonotonicClock)
{
    const KMHostTimeBase& base = hostTimeBase();
    EXPECT_EQ(base.numerator, 1u);
    EXPECT_EQ(base.denominator, 1u);
    EXPECT_DOUBLE_EQ(base.ticksPerSecond, 1e9);
    EXPECT_DOUBLE_EQ(base.secondsPerTick, 1e-9);
    EXPECT_EQ(&hostTimeBase(), &base) << "read once, kept for the process";

    uint64_t before = currentHostTime();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The sleep may overrun but not end early, so 20 ms gives a firm floor of 20,000,000 ticks.
    // The five-second ceiling is loose to allow for a busy machine.
    uint64_t elapsed = currentHostTime() - before;
    EXPECT_GE(elapsed, 20'000'000u);
    EXPECT_LT(elapsed, 5'000'000'000u);
}

TEST(KMLocalDate, BreaksAWallClockTimeDownInTheSystemTimeZone)
{
    // 2026-03-04 05:06:07.891 UTC; the expectations hold where the system time zone is UTC.
    timespec probe{1772600767, 0};
    tm local{};
    localtime_r(&probe.tv_sec, &local);
    if (local.tm_gmtoff != 0)
        GTEST_SKIP() << "the system time zone is not UTC";
    // 891,500,000 ns is 891.5 ms, so the expected 891 shows that the fraction is cut off, not
    // rounded up.
    timespec moment{1772600767, 891'500'000};
    KMLocalDate date = localDateFromTime(moment);
    EXPECT_EQ(date.year, 2026);
    EXPECT_EQ(date.month, 3);
    EXPECT_EQ(date.day, 4);
    EXPECT_EQ(date.hour, 5);
    EXPECT_EQ(date.minute, 6);
    EXPECT_EQ(date.second, 7);
    EXPECT_EQ(date.millisecond, 891);

    KMLocalDate now = currentLocalDate();
    EXPECT_GE(now.year, 2024);
    EXPECT_GE(now.millisecond, 0);
    EXPECT_LT(now.millisecond, 1000);
}

TEST(KMThreadName, OnlyNamedThreadsHaveANameAndNamesStayOnTheirThread)
{
    auto nameOnFreshThread = [](std::string name) {
        // The async policy forces a new thread; a deferred call would run inside get() on the
        // calling thread and could see a name set there earlier.
        return std::async(std::launch::async, [name] {
                   std::string before = KMThreadName::current();
                   if (!name.empty())
                       KMThreadName::setCurrent(name);
                   return std::pair(before, KMThreadName::current());
               })
            .get();
    };
    auto [unnamedBefore, unnamedAfter] = nameOnFreshThread("");
    EXPECT_EQ(unnamedBefore, "");
    EXPECT_EQ(unnamedAfter, "");

    // Longer than the kernel's 15 bytes: the whole name is kept.
    auto [before, after] = nameOnFreshThread("a rather long worker name");
    EXPECT_EQ(before, "");
    EXPECT_EQ(after, "a rather long worker name");
}

} // namespace
