/*
 * Tests for work handed to a run loop: delayed performs, main-thread performs and queued performs,
 * whose callbacks fill a local log. The first fixture runs on a manual clock, so advance() moves
 * time and runUntilIdle() or runOnce() makes passes without sleeping. The later one uses the real
 * main loop with threads, where generous limits tell a wake-up from a timeout. Weak references
 * show whether a request still owns its target after the test has dropped its own reference.
 */
#include "platform/base/UXMake.h"
#include "platform/base/UXWeak.h"
#include "platform/runloop/UXRunLoop.h"
#include "tests/support/ManualClockTest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

class PerformTarget : public UXObject {
    UX_CLASS(PerformTarget, UXObject)
public:
    // Must be set before clearSelection() runs, which dereferences it without a check; the
    // callback reads it when it runs, not when it is scheduled.
    std::vector<std::string>* log = nullptr;
    void clearSelection() { log->push_back("clearSelection"); }
};

using PerformTest = ManualClockTest;

TEST_F(PerformTest, CancelledDelayedPerformsDoNotRunAndReleaseTheirTargets)
{
    std::vector<std::string> log;
    UXRef<PerformTarget> one = UX::make<PerformTarget>();
    UXRef<PerformTarget> two = UX::make<PerformTarget>();
    UXWeak<PerformTarget> weakOne(one);
    auto say = [&log](const char* text) { return [&log, text] { log.push_back(text); }; };
    UXRunLoop::performAfterDelay(one, "a", 0.05, say("one/a"));
    UXRunLoop::performAfterDelay(one, "b", 0.05, say("one/b"));
    UXRunLoop::performAfterDelay(one, "", 0.05, say("one/unnamed"));
    UXRunLoop::performAfterDelay(two, "a", 0.05, say("two/a"));

    // Target and name must both match: "one/a" goes, while "b" on the same target and "a" on the
    // other target still run at 0.05.
    UXRunLoop::cancelPreviousPerformRequests(one, "a");
    advance(0.1);
    EXPECT_EQ(log, (std::vector<std::string>{"one/b", "one/unnamed", "two/a"}));

    log.clear();
    UXRunLoop::performAfterDelay(one, "a", 0.05, say("one/a"));
    UXRunLoop::performAfterDelay(one.get(), &PerformTarget::clearSelection, "clearSelection", 0.05);
    one->log = &log;
    UXRunLoop::performAfterDelay(two, "a", 0.05, say("two/a"));
    // Without a name, the cancel covers the requests of this target, made from a lambda or a
    // member function alike; the "a" on two still fires.
    UXRunLoop::cancelPreviousPerformRequests(one);
    // Once the test's own reference is gone, a request still holding the target would keep weakOne
    // alive.
    one = nullptr;
    EXPECT_TRUE(weakOne.expired()) << "cancelled requests let go of their target";
    advance(0.1);
    EXPECT_EQ(log, std::vector<std::string>{"two/a"});
}

TEST_F(PerformTest, DelayedPerformKeepsTargetAliveRunsInItsModesAndZeroDelayWaitsForTheNextPass)
{
    std::vector<std::string> log;
    UXRef<PerformTarget> target = UX::make<PerformTarget>();
    target->log = &log;
    UXWeak<PerformTarget> weak(target);
    UXRunLoop::performAfterDelay(target.get(), &PerformTarget::clearSelection, "clearSelection", 0);
    UXRunLoop::performAfterDelay(nullptr, "", 0, [&] { log.push_back("modal"); }, {UXModalPanelRunLoopMode()});
    // From here the pending perform is the target's owner, so weak stays alive until
    // clearSelection has run.
    target = nullptr;
    EXPECT_TRUE(log.empty()) << "a zero delay is the next pass, not now";
    EXPECT_FALSE(weak.expired());

    runLoop()->runUntilIdle(UXDefaultRunLoopMode());
    EXPECT_EQ(log, std::vector<std::string>{"clearSelection"});
    EXPECT_TRUE(weak.expired());
    runLoop()->runUntilIdle(UXModalPanelRunLoopMode());
    EXPECT_EQ(log, (std::vector<std::string>{"clearSelection", "modal"}));
}

TEST_F(PerformTest, PerformOnMainThreadRunsAfterTheCurrentWorkOrAtOnceWhenWaiting)
{
    std::vector<std::string> log;
    // The outer block runs inside a pass on the main thread. The waiting call runs its block in
    // place, since this thread cannot block on a pass it would have to make itself, so "waited"
    // comes before "event handled"; the non-waiting one is queued for the second runOnce().
    runLoop()->performInModes([&] {
        UXRunLoop::performOnMainThread(nullptr, [&] { log.push_back("deferred"); }, false);
        UXRunLoop::performOnMainThread(nullptr, [&] { log.push_back("waited"); }, true);
        log.push_back("event handled");
    }, {UXDefaultRunLoopMode()});
    EXPECT_TRUE(runLoop()->runOnce(UXDefaultRunLoopMode(), now()));
    EXPECT_EQ(log, (std::vector<std::string>{"waited", "event handled"})) << "queued during a pass: next pass";
    EXPECT_TRUE(runLoop()->runOnce(UXDefaultRunLoopMode(), now()));
    EXPECT_EQ(log, (std::vector<std::string>{"waited", "event handled", "deferred"}));
    // With the end date at now() the call does not wait, and false says the pass found no work.
    EXPECT_FALSE(runLoop()->runOnce(UXDefaultRunLoopMode(), now())) << "nothing left";

    // The default modes are the common modes: it also runs while a control tracks the mouse.
    log.clear();
    UXRunLoop::performOnMainThread(nullptr, [&] { log.push_back("tracking"); }, false);
    runLoop()->runUntilIdle(UXEventTrackingRunLoopMode());
    EXPECT_EQ(log, std::vector<std::string>{"tracking"});
}

TEST_F(PerformTest, QueuedPerformsRunInOrderAndCanBeCancelledByTarget)
{
    std::vector<int> order;
    UXRef<PerformTarget> dropped = UX::make<PerformTarget>();
    UXWeak<PerformTarget> weakDropped(dropped);
    // Indexes 1 and 3 get the target and 0, 2 and 4 get none, so cancelling by target removes two
    // of five and leaves 3 queued, still in order.
    for (int i = 0; i < 5; ++i)
        runLoop()->performInModes([&order, i] { order.push_back(i); }, {UXRunLoopCommonModes()},
                                  i % 2 ? dropped.get() : nullptr);
    runLoop()->cancelPerformsForTarget(dropped);
    dropped = nullptr;
    EXPECT_TRUE(weakDropped.expired());
    EXPECT_EQ(runLoop()->queuedPerformCount(), 3u);
    runLoop()->runUntilIdle(UXModalPanelRunLoopMode());
    EXPECT_EQ(order, (std::vector<int>{0, 2, 4}));
}

// Cross-thread tests need time that passes by itself: the main loop keeps the system clock.
class SystemClockPerformTest : public ::testing::Test {
protected:
    void SetUp() override { UXRunLoop::mainRunLoop()->removeAllWork(); }
    // Also releases a thread still waiting on a perform that never ran, so no test hangs.
    void TearDown() override { UXRunLoop::mainRunLoop()->removeAllWork(); }
};

TEST_F(SystemClockPerformTest, PerformFromAnotherThreadWakesAWaitingLoop)
{
    UXRunLoop* main = UXRunLoop::mainRunLoop();
    ASSERT_TRUE(UXRunLoop::isMainThread());
    std::atomic<bool> ran{false};
    std::atomic<bool> ranOnMain{false};
    std::atomic<bool> callerReturned{false};
    std::thread worker([&] {
        EXPECT_FALSE(UXRunLoop::isMainThread());
        // The delay gives the main thread time to enter runOnce() and wait, which is the state
        // under test.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        UXRunLoop::performOnMainThread(nullptr, [&] {
            ranOnMain = UXRunLoop::isMainThread();
            ran = true;
        }, true);
        callerReturned = true;
    });
    auto start = std::chrono::steady_clock::now();
    bool handled = main->runOnce(UXDefaultRunLoopMode(), main->now() + 5.0);
    double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // TearDown would come too late for a worker still blocked in its perform, because join() below
    // would already hang.
    if (!ran)
        main->removeAllWork(); // let the worker go before joining
    worker.join();
    EXPECT_TRUE(handled);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(ranOnMain);
    EXPECT_TRUE(callerReturned);
    EXPECT_LT(waited, 4.0) << "the perform must wake the loop, not the timeout";
}

TEST_F(SystemClockPerformTest, TimersFireOnTheSystemClockAndStopEndsRun)
{
    UXRunLoop* main = UXRunLoop::mainRunLoop();
    double scheduled = main->now();
    double firedAt = 0;
    UXTimer::scheduledTimer(0.02, false, nullptr, [&](UXTimer*) {
        firedAt = main->now();
        main->stop();
    });
    main->run(UXDefaultRunLoopMode(), main->now() + 5.0);
    // firedAt keeps its initial 0 if the callback never ran, so this stops before the difference
    // below is judged.
    ASSERT_GT(firedAt, 0);
    EXPECT_GE(firedAt - scheduled, 0.02);
    EXPECT_LT(main->now() - scheduled, 4.0) << "stop() ends the run";

    // Without stop, run returns at its end time.
    double start = main->now();
    main->run(UXDefaultRunLoopMode(), start + 0.03);
    EXPECT_GE(main->now() - start, 0.03);
}

TEST_F(SystemClockPerformTest, EachThreadHasItsOwnLoop)
{
    UXRunLoop* threadLoop = nullptr;
    std::vector<std::string> log;
    std::thread worker([&] {
        threadLoop = UXRunLoop::currentRunLoop();
        UXRunLoop::performAfterDelay(nullptr, "", 0, [&] { log.push_back("worker"); });
        threadLoop->runUntilIdle();
        EXPECT_EQ(UXRunLoop::currentRunLoop(), threadLoop);
    });
    // join() makes the worker's writes to threadLoop and log visible here. The pointer is
    // afterwards compared and not dereferenced, as a thread's loop need not outlive its thread.
    worker.join();
    EXPECT_NE(threadLoop, nullptr);
    EXPECT_NE(threadLoop, UXRunLoop::mainRunLoop());
    EXPECT_EQ(UXRunLoop::currentRunLoop(), UXRunLoop::mainRunLoop());
    EXPECT_EQ(log, std::vector<std::string>{"worker"});
    EXPECT_EQ(UXRunLoop::mainRunLoop()->timerCount(), 0u);
}

} // namespace
