/*
 * Tests for timers on a manual clock: firing order, modes, repeat dates, ownership and
 * invalidation. advance() moves time and fires what falls due on the way, at its own fire date,
 * whereas clock()->advanceWithoutFiring() just moves time, so that the next runUntilIdle() finds
 * timers already late. A repeating timer that is late fires once and then returns to its grid of
 * dates. Callbacks record into locals, and weak references show when the loop and the timer
 * release what they hold.
 */
#include "platform/base/UXMake.h"
#include "platform/base/UXWeak.h"
#include "platform/runloop/UXRunLoop.h"
#include "platform/runloop/UXTimer.h"
#include "tests/support/ManualClockTest.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

struct Firing {
    std::string name;
    double time;
    bool operator==(const Firing&) const = default;
};

void PrintTo(const Firing& firing, std::ostream* out) { *out << firing.name << "@" << firing.time; }

class TimerTarget : public UXObject {
    UX_CLASS(TimerTarget, UXObject)
public:
    int fired = 0;
    int* outsideCount = nullptr; // survives the target
    void tick(UXTimer*)
    {
        ++fired;
        if (outsideCount)
            ++*outsideCount;
    }
};

using TimerTest = ManualClockTest;

TEST_F(TimerTest, FiresEverythingDueInTimeOrderAtEachFireDate)
{
    std::vector<Firing> firings;
    auto recorder = [&](const char* name) {
        return [&firings, name, this](UXTimer*) { firings.push_back({name, now()}); };
    };
    // Binary fractions, so the fire dates compare exactly.
    UXRef<UXTimer> late = UXTimer::scheduledTimer(0.75, false, nullptr, recorder("late"));
    UXRef<UXTimer> early = UXTimer::scheduledTimer(0.25, false, nullptr, recorder("early"));
    UXRef<UXTimer> middle = UXTimer::scheduledTimer(0.5, false, nullptr, recorder("middle"));
    UXRef<UXTimer> repeating = UXTimer::scheduledTimer(0.375, true, nullptr, recorder("repeating"));

    advance(0.2);
    EXPECT_TRUE(firings.empty());

    // Moves from 0.2 to 1.0 in one call, passing 0.25, 0.375, 0.5 and 0.75; the repeating timer's
    // next date, 0.75 + 0.375 = 1.125, lies beyond it.
    advance(0.8);
    // "late" and the second "repeating" share 0.75: the one scheduled first fires first.
    std::vector<Firing> expected{{"early", 0.25}, {"repeating", 0.375}, {"middle", 0.5}, {"late", 0.75},
                                 {"repeating", 0.75}};
    EXPECT_EQ(firings, expected);
    EXPECT_DOUBLE_EQ(now(), 1.0);
    EXPECT_FALSE(early->isValid());
    EXPECT_FALSE(late->isValid());
    EXPECT_TRUE(repeating->isValid());
    EXPECT_DOUBLE_EQ(repeating->fireDate(), 1.125);
    EXPECT_EQ(runLoop()->timerCount(), 1u);
}

TEST_F(TimerTest, RunsOnlyInTheModesItWasAddedFor)
{
    struct Case {
        const char* name;
        UXRunLoopModes modes;
    };
    // The custom mode appears in none of the runs below, so that timer is expected in no result;
    // the common timer is expected in all three.
    const std::vector<Case> timers{
        {"default", {UXDefaultRunLoopMode()}},
        {"tracking", {UXEventTrackingRunLoopMode()}},
        {"modal", {UXModalPanelRunLoopMode()}},
        {"common", {UXRunLoopCommonModes()}},
        {"default+tracking", {UXDefaultRunLoopMode(), UXEventTrackingRunLoopMode()}},
        {"custom", {UXStr("CustomMode")}},
    };
    const std::vector<std::pair<UXString*, std::vector<std::string>>> runs{
        {UXDefaultRunLoopMode(), {"default", "common", "default+tracking"}},
        {UXEventTrackingRunLoopMode(), {"tracking", "common", "default+tracking"}},
        {UXModalPanelRunLoopMode(), {"modal", "common"}},
    };
    for (const auto& [mode, expected] : runs) {
        SCOPED_TRACE(mode->UTF8String());
        // Timers whose mode did not match are still on the loop from the previous run and refer to
        // that run's fired vector, which is gone, so they are removed first.
        runLoop()->removeAllWork();
        std::vector<std::string> fired;
        for (const Case& c : timers) {
            UXRef<UXTimer> timer = UXTimer::timer(0.125, false, nullptr, [&fired, &c](UXTimer*) { fired.push_back(c.name); });
            ASSERT_TRUE(runLoop()->addTimer(timer, c.modes));
        }
        // Passes the 0.125 due date without a firing, leaving runUntilIdle(mode) to decide which
        // timers run.
        clock()->advanceWithoutFiring(0.25);
        runLoop()->runUntilIdle(mode);
        EXPECT_EQ(fired, expected);
    }
}

TEST_F(TimerTest, AdvanceFiresInTheModeTheLoopRunsAndALateRepeatingTimerFiresOnce)
{
    int defaultFirings = 0;
    int commonFirings = 0;
    UXRef<UXTimer> defaultTimer = UXTimer::scheduledTimer(0.25, true, nullptr, [&](UXTimer*) { ++defaultFirings; });
    UXRef<UXTimer> commonTimer = UXTimer::timer(0.25, true, nullptr, [&](UXTimer*) { ++commonFirings; });
    runLoop()->addTimer(commonTimer, UXRunLoopCommonModes());

    // While a control tracks the mouse, the loop runs in event-tracking mode and time passes.
    UXString* modeDuringTracking = nullptr;
    // Calling advance() from inside a perform makes it fire timers in the mode of the running
    // pass, here event tracking, so the default timer is held back.
    runLoop()->performInModes([&] {
        modeDuringTracking = runLoop()->currentMode();
        advance(1.1);
    }, {UXEventTrackingRunLoopMode()});
    runLoop()->runOnce(UXEventTrackingRunLoopMode(), now());

    EXPECT_EQ(modeDuringTracking, UXEventTrackingRunLoopMode());
    EXPECT_EQ(defaultFirings, 0);
    EXPECT_EQ(commonFirings, 4); // 0.25, 0.5, 0.75, 1.0

    // Back in the default mode the default timer is four intervals late: it fires once, and its
    // next date is the first multiple of the interval after now, not the missed ones.
    EXPECT_EQ(runLoop()->currentMode(), nullptr);
    advance(0);
    EXPECT_EQ(defaultFirings, 1);
    EXPECT_DOUBLE_EQ(defaultTimer->fireDate(), 1.25);
    // Reaches 1.25, the next date of both timers: the default one goes to 2 firings and the common
    // one to 5.
    advance(0.15);
    EXPECT_EQ(defaultFirings, 2);
    EXPECT_EQ(commonFirings, 5);
}

TEST_F(TimerTest, LateRepeatingTimerOnAPassFiresOnceAndKeepsItsGrid)
{
    int firings = 0;
    UXRef<UXTimer> timer = UXTimer::scheduledTimer(0.25, true, nullptr, [&](UXTimer*) { ++firings; });
    // At 1.1 the dates 0.25 to 1.0 have all passed; they collapse into one firing, and the next
    // grid date after 1.1 is 1.25.
    clock()->advanceWithoutFiring(1.1);
    runLoop()->runUntilIdle();
    EXPECT_EQ(firings, 1);
    EXPECT_DOUBLE_EQ(timer->fireDate(), 1.25);
}

TEST_F(TimerTest, InvalidateInsideItsOwnCallbackStopsItAndReleasesTheTarget)
{
    UXRef<TimerTarget> target = UX::make<TimerTarget>();
    UXWeak<TimerTarget> weakTarget(target);
    UXWeak<UXTimer> weakTimer;
    {
        // The inner scope drops the test's reference to the timer, which leaves the run loop
        // holding it.
        UXRef<UXTimer> timer = UXTimer::scheduledTimer(0.125, true, target, [](UXTimer* t) {
            auto* self = static_cast<TimerTarget*>(t->target());
            // Reached on the second firing, at 0.25; the timer would otherwise keep repeating up
            // to 1.0 and go on holding its target.
            if (++self->fired == 2) {
                t->invalidate();
                // Still callable after invalidating: the target lives until the callback returns.
                EXPECT_FALSE(t->isValid());
                EXPECT_EQ(t->target(), self);
            }
        });
        weakTimer = timer;
    }
    target = nullptr;
    ASSERT_FALSE(weakTarget.expired()) << "the timer keeps its target alive";

    advance(1.0);
    EXPECT_TRUE(weakTarget.expired()) << "invalidating lets go of the target";
    EXPECT_TRUE(weakTimer.expired()) << "the run loop lets go of the timer";
    EXPECT_EQ(runLoop()->timerCount(), 0u);
}

TEST_F(TimerTest, OneShotKeepsTargetUntilFiredAndMemberFunctionConvenienceCallsIt)
{
    int fired = 0;
    UXRef<TimerTarget> target = UX::make<TimerTarget>();
    target->outsideCount = &fired;
    UXWeak<TimerTarget> weakTarget(target);
    // No reference to the timer is kept, so the loop must keep it alive until 3.0. The target goes
    // in as a raw pointer, yet the timer holds it.
    UXTimer::scheduledTimer(3.0, target.get(), &TimerTarget::tick, false);
    target = nullptr;

    advance(2.9);
    EXPECT_FALSE(weakTarget.expired());
    EXPECT_EQ(fired, 0);
    advance(0.2);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(weakTarget.expired()) << "a fired one-shot timer lets go of its target";
}

TEST_F(TimerTest, CallbackInvalidatingAnotherDueTimerPreventsItsFiring)
{
    std::vector<std::string> fired;
    UXRef<UXTimer> second;
    // second is captured by reference because it is still null here; it is assigned below, before
    // a pass can run this callback.
    UXRef<UXTimer> first = UXTimer::scheduledTimer(0.125, false, nullptr, [&](UXTimer*) {
        fired.push_back("first");
        second->invalidate();
    });
    second = UXTimer::scheduledTimer(0.25, false, nullptr, [&](UXTimer*) { fired.push_back("second"); });
    // Both are due in the same pass.
    clock()->advanceWithoutFiring(0.5);
    runLoop()->runUntilIdle();
    EXPECT_EQ(fired, std::vector<std::string>{"first"});
}

TEST_F(TimerTest, ATimerRunningANestedLoopIsNotFiredAgainInsideItself)
{
    std::vector<Firing> firings;
    bool first = true;
    UXRef<UXTimer> outer = UXTimer::timer(0.25, true, nullptr, [&](UXTimer*) {
        firings.push_back({"outer", now()});
        // exchange() clears the flag, so just the first firing enters the nested loop and the
        // later one at 1.25 returns normally.
        if (std::exchange(first, false)) {
            // The callback tracks the mouse for a second, as a control does on mouse-down.
            runLoop()->performInModes([&] { advance(1.0); }, {UXEventTrackingRunLoopMode()});
            runLoop()->runOnce(UXEventTrackingRunLoopMode(), now());
        }
    });
    UXRef<UXTimer> poll = UXTimer::timer(0.5, true, nullptr, [&](UXTimer*) { firings.push_back({"poll", now()}); });
    runLoop()->addTimer(outer, UXRunLoopCommonModes());
    runLoop()->addTimer(poll, UXRunLoopCommonModes());

    advance(0.25);
    // The nested second takes the clock from 0.25 to 1.25. poll fires inside it at 0.5 and 1.0,
    // while outer, still in its callback, skips 0.5, 0.75, 1.0 and 1.25.
    std::vector<Firing> expected{{"outer", 0.25}, {"poll", 0.5}, {"poll", 1.0}};
    EXPECT_EQ(firings, expected);
    // Back outside, the outer timer is late by several intervals and fires once.
    advance(0);
    expected.push_back({"outer", 1.25});
    EXPECT_EQ(firings, expected);
    EXPECT_DOUBLE_EQ(outer->fireDate(), 1.5);
}

TEST_F(TimerTest, RejectsTimersItCannotTake)
{
    UXRef<UXTimer> timer = UXTimer::timer(1, false, nullptr, [](UXTimer*) {});
    timer->invalidate();
    EXPECT_FALSE(runLoop()->addTimer(timer, UXDefaultRunLoopMode()));
    EXPECT_EQ(runLoop()->timerCount(), 0u);

    // A repeating timer with no interval would spin the loop; it gets the minimum instead.
    int firings = 0;
    UXRef<UXTimer> fast = UXTimer::scheduledTimer(0, true, nullptr, [&](UXTimer*) { ++firings; });
    EXPECT_DOUBLE_EQ(fast->timeInterval(), UXTimer::minimumRepeatInterval);
    // Ten or so firings in 0.001 s fit a minimum near 0.0001 s; the bounds leave one either way
    // for rounding at the edges.
    advance(0.001);
    EXPECT_GE(firings, 9);
    EXPECT_LE(firings, 11);
}

TEST_F(TimerTest, ExplicitFireDateAndFire)
{
    std::vector<double> times;
    UXRef<UXTimer> timer = UXTimer::timer(10, false, nullptr, [&](UXTimer*) { times.push_back(now()); });
    timer->setFireDate(0.5);
    runLoop()->addTimer(timer, UXDefaultRunLoopMode());
    advance(1);
    EXPECT_EQ(times, std::vector<double>{0.5});

    UXRef<UXTimer> manual = UXTimer::scheduledTimer(10, false, nullptr, [&](UXTimer*) { times.push_back(-1); });
    manual->fire();
    EXPECT_FALSE(manual->isValid()) << "a one-shot timer fired by hand is done";
    // Goes past 11, the date the manual timer was scheduled for at time 1, to show that fire()
    // took it off for good.
    advance(20);
    EXPECT_EQ(times, (std::vector<double>{0.5, -1}));
}

} // namespace
