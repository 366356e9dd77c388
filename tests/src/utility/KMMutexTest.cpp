#include "src/utility/KMException.h"
#include "src/utility/KMMutex.h"
#include "src/utility/KMMutexUnlocker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

namespace {

// Runs the function on a fresh thread and answers its result.
template <class F>
auto onOtherThread(F function)
{
    return std::async(std::launch::async, function).get();
}

TEST(KMMutex, LockIsRefusedToItsOwnerAndIgnoredByOthersOnUnlock)
{
    KMMutex mutex("test");
    EXPECT_STREQ(mutex.name(), "test");
    EXPECT_TRUE(mutex.isFree());
    EXPECT_TRUE(mutex.lock());
    EXPECT_FALSE(mutex.lock()) << "a second lock by the owner must not lock again";
    EXPECT_TRUE(mutex.isOwnedByCurrentThread());

    // Another thread sees it held by someone else and cannot release it.
    EXPECT_FALSE(onOtherThread([&] { return mutex.isOwnedByCurrentThread(); }));
    onOtherThread([&] {
        mutex.unlock();
        return 0;
    });
    EXPECT_TRUE(mutex.isOwnedByCurrentThread());
    EXPECT_FALSE(mutex.isFree());

    // One unlock by the owner frees it, although lock was called twice.
    mutex.unlock();
    EXPECT_TRUE(mutex.isFree());
    EXPECT_FALSE(mutex.isOwnedByCurrentThread());
}

TEST(KMMutex, TryLockReportsWhetherThisCallTookTheLock)
{
    KMMutex mutex("try");
    bool heldByMe = true;

    // Free: taken.
    EXPECT_TRUE(mutex.tryLock(heldByMe));
    EXPECT_TRUE(heldByMe);
    // Held by me already: answers true, but this call did not take it.
    EXPECT_TRUE(mutex.tryLock(heldByMe));
    EXPECT_FALSE(heldByMe);

    // Held by another thread: busy.
    auto [answer, held] = onOtherThread([&] {
        bool otherHeld = true;
        bool result = mutex.tryLock(otherHeld);
        return std::pair(result, otherHeld);
    });
    EXPECT_FALSE(answer);
    EXPECT_FALSE(held);
    mutex.unlock();

    // Free again: another thread can take it, and then this thread is refused.
    std::promise<void> taken;
    std::promise<void> release;
    std::thread holder([&] {
        mutex.lock();
        taken.set_value();
        release.get_future().wait();
        mutex.unlock();
    });
    taken.get_future().wait();
    EXPECT_FALSE(mutex.tryLock(heldByMe));
    EXPECT_FALSE(heldByMe);
    EXPECT_FALSE(mutex.isFree());
    release.set_value();
    holder.join();
    EXPECT_TRUE(mutex.isFree());
}

TEST(KMMutex, ExcludesOtherThreads)
{
    KMMutex mutex("count");
    int counter = 0; // guarded by the mutex only
    std::atomic<int> insideAtOnce{0};
    std::atomic<int> mostInside{0};
    auto work = [&] {
        for (int i = 0; i < 2000; ++i) {
            ASSERT_TRUE(mutex.lock());
            int inside = ++insideAtOnce;
            mostInside = std::max(mostInside.load(), inside);
            ++counter;
            --insideAtOnce;
            mutex.unlock();
        }
    };
    std::thread a(work), b(work), c(work);
    a.join();
    b.join();
    c.join();
    EXPECT_EQ(counter, 6000);
    EXPECT_EQ(mostInside.load(), 1);
}

TEST(KMMutexUnlocker, RelocksOnlyWhatItUnlocked)
{
    KMMutex mutex("unlocker");
    ASSERT_TRUE(mutex.lock());
    {
        KMMutexUnlocker unlocker(mutex);
        EXPECT_TRUE(unlocker.needsRelock());
        EXPECT_TRUE(mutex.isFree());
        // While it is let go, another thread can take and return it.
        EXPECT_TRUE(onOtherThread([&] {
            bool mine = false;
            bool got = mutex.tryLock(mine);
            mutex.unlock();
            return got && mine;
        }));
    }
    EXPECT_TRUE(mutex.isOwnedByCurrentThread());
    mutex.unlock();

    // Not held by this thread: nothing to let go, and nothing is taken at the end.
    {
        KMMutexUnlocker unlocker(mutex);
        EXPECT_FALSE(unlocker.needsRelock());
    }
    EXPECT_TRUE(mutex.isFree());
}

TEST(KMException, CarriesTheErrorCode)
{
    KMException exception(22);
    EXPECT_EQ(exception.errorCode(), 22);
    EXPECT_STREQ(exception.what(), "KMException");
    const std::exception& base = exception;
    EXPECT_STREQ(base.what(), "KMException");
}

} // namespace
