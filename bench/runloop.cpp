// Timer dispatch, queued performs and notification posting: the work the run loop does for every
// realtime poll, deferred click and knob change.

#include "platform/base/UXMake.h"
#include "platform/runloop/UXManualClock.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/runloop/UXRunLoop.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// The main loop on a manual clock for the length of one benchmark.
class ManualMainLoop {
public:
    ManualMainLoop() : mClock(UX::make<UXManualClock>()), mLoop(UXRunLoop::mainRunLoop())
    {
        mLoop->removeAllWork();
        mLoop->setClock(mClock);
    }
    ~ManualMainLoop()
    {
        mLoop->removeAllWork();
        mLoop->setClock(nullptr);
    }
    UXManualClock* clock() const { return mClock.get(); }
    UXRunLoop* loop() const { return mLoop; }

private:
    UXRef<UXManualClock> mClock;
    UXRunLoop* mLoop;
};

// range(0) repeating timers on one interval; each iteration advances one interval and fires all.
void BM_RepeatingTimerDispatch(benchmark::State& state)
{
    ManualMainLoop main;
    int64_t firings = 0;
    for (int64_t i = 0; i < state.range(0); ++i)
        UXTimer::scheduledTimer(0.05, true, nullptr, [&firings](UXTimer*) { ++firings; });
    for (auto _ : state)
        main.clock()->advance(0.05);
    state.SetItemsProcessed(firings);
}
BENCHMARK(BM_RepeatingTimerDispatch)->Arg(1)->Arg(16)->Arg(256);

// Scheduling and firing a one-shot timer, the life of a tooltip expiry.
void BM_OneShotTimerScheduleAndFire(benchmark::State& state)
{
    ManualMainLoop main;
    int64_t firings = 0;
    for (auto _ : state) {
        UXTimer::scheduledTimer(3.0, false, nullptr, [&firings](UXTimer*) { ++firings; });
        main.clock()->advance(3.0);
    }
    state.SetItemsProcessed(firings);
}
BENCHMARK(BM_OneShotTimerScheduleAndFire);

// Queueing range(0) performs and running them in one pass.
void BM_QueuedPerforms(benchmark::State& state)
{
    ManualMainLoop main;
    int64_t runs = 0;
    for (auto _ : state) {
        for (int64_t i = 0; i < state.range(0); ++i)
            main.loop()->performInModes([&runs] { ++runs; }, {UXRunLoopCommonModes()});
        main.loop()->runUntilIdle();
    }
    state.SetItemsProcessed(runs);
}
BENCHMARK(BM_QueuedPerforms)->Arg(1)->Arg(64);

class BenchObserver : public UXObject {
    UX_CLASS(BenchObserver, UXObject)
public:
    int64_t received = 0;
    void changed(UXNotification*) { ++received; }
};

// One post to a centre with range(0) observers, half of them for the posted name and object.
void BM_NotificationPost(benchmark::State& state)
{
    UXRef<UXNotificationCenter> center = UX::make<UXNotificationCenter>();
    UXRef<UXString> name = UXStr("KMKnobValueChangedNotification");
    UXRef<UXString> other = UXStr("ParameterGroupBypassChangedNotification");
    UXRef<UXObject> knob = UX::make<UXObject>();
    std::vector<UXRef<BenchObserver>> observers;
    for (int64_t i = 0; i < state.range(0); ++i) {
        observers.push_back(UX::make<BenchObserver>());
        center->addObserver(observers.back(), &BenchObserver::changed, i % 2 ? other.get() : name.get(),
                            i % 4 == 2 ? knob.get() : nullptr);
    }
    UXRef<UXNotification> notification = UXNotification::notificationWithName(name, knob);
    for (auto _ : state)
        center->postNotification(notification);
    int64_t received = 0;
    for (const UXRef<BenchObserver>& observer : observers)
        received += observer->received;
    state.SetItemsProcessed(received);
}
BENCHMARK(BM_NotificationPost)->Arg(1)->Arg(16)->Arg(256);

} // namespace
