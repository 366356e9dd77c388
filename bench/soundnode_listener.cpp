// The event-listener service under load: the cost of one SNParameterSet with a coalescing
// listener registered, and a storm of 100,000 sets of one parameter in one virtual second,
// reporting how many callbacks reached the registration and whether the last value arrived.

#include "platform/base/UXMake.h"
#include "platform/runloop/UXManualClock.h"
#include "platform/runloop/UXRunLoop.h"
#include "platform/soundnode/SNEventListener.h"
#include "platform/soundnode/SNUnit.h"

#include <benchmark/benchmark.h>

namespace {

// One writable parameter, nothing else.
class StormUnit : public SNUnit {
    UX_CLASS(StormUnit, SNUnit)
public:
    SNStatus getPropertyInfo(uint32_t, uint32_t, uint32_t, uint32_t*, bool*) override { return kSNErr_InvalidProperty; }
    SNStatus getProperty(uint32_t, uint32_t, uint32_t, void*, uint32_t*) override { return kSNErr_InvalidProperty; }
    SNStatus setProperty(uint32_t, uint32_t, uint32_t, void*, uint32_t) override { return kSNErr_InvalidProperty; }
    SNStatus getParameter(uint32_t id, uint32_t, uint32_t, float* value) override
    {
        *value = mValue;
        return id == 0 ? kSNNoErr : kSNErr_InvalidParameter;
    }
    SNStatus setParameter(uint32_t id, uint32_t, uint32_t, float value, uint32_t) override
    {
        mValue = value;
        return id == 0 ? kSNNoErr : kSNErr_InvalidParameter;
    }
    float mValue = 0;
};

// Lives inside Setup and is written only by count(), so a benchmark can read it between clock
// advances.
struct Counter {
    int64_t callbacks = 0;
    float last = 0;
};

// The user pointer must be the Counter address that Setup gave to SNEventListenerCreate(), as the
// cast is not checked.
void count(void* user, UXObject*, const SoundNodeEvent*, uint64_t, float value)
{
    auto* counter = static_cast<Counter*>(user);
    ++counter->callbacks;
    counter->last = value;
}

// Replaces the run loop's clock with a manual one, so virtual time moves only when a benchmark
// calls advance(). The listener keeps the address of counter, so a Setup must stay where it was
// built until its destructor has run.
struct Setup {
    Setup()
    {
        loop = UXRunLoop::currentRunLoop();
        clock = UX::make<UXManualClock>();
        loop->setClock(clock);
        unit = UX::make<StormUnit>();
        view = UX::make<UXObject>();
        SNEventListenerCreate(count, &counter, loop, nullptr, 0.05, 0.05, &listener);
        SoundNodeEvent event = SNMakeParameterEvent(kSNEvent_ParameterValueChange, unit, 0);
        SNEventListenerAddEventType(listener, view, &event);
    }
    ~Setup()
    {
        // The listener goes first, while counter still exists. Work left on the loop is then
        // removed, so that none of it runs during a later Setup on the same loop.
        SNListenerDispose(listener);
        loop->removeAllWork();
        loop->setClock(nullptr);
    }
    UXRunLoop* loop;
    UXRef<UXManualClock> clock;
    UXRef<StormUnit> unit;
    UXRef<UXObject> view;
    SNListener* listener = nullptr;
    Counter counter;
};

void BM_ParameterSet(benchmark::State& state)
{
    Setup setup;
    SoundNodeParameter parameter{setup.unit, 0, 0, 0};
    float value = 0;
    for (auto _ : state) {
        SNParameterSet(nullptr, nullptr, &parameter, value, 0);
        value += 1.0f;
    }
    // Virtual time stood still while the sets were timed. It moves only here, after the loop, so
    // work that falls due now stays out of the measured cost.
    setup.clock->advance(1.0);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParameterSet);

void BM_StormOfOneSecond(benchmark::State& state)
{
    const int sets = 100000;
    int64_t callbacks = 0;
    bool lastExact = true;
    for (auto _ : state) {
        // A new Setup starts the counter at zero for each pass, and building and disposing it is
        // part of the measured time.
        Setup setup;
        SoundNodeParameter parameter{setup.unit, 0, 0, 0};
        // Counting from 1 makes the last value 100000, which differs from the counter's initial 0.
        // A float holds each of these integers exactly, so the comparison below can use ==.
        for (int i = 1; i <= sets; ++i) {
            SNParameterSet(nullptr, nullptr, &parameter, float(i), 0);
            // 100,000 sets with one advance per 100 make 1000 advances of 0.001, which is one
            // virtual second.
            if (i % 100 == 0)
                setup.clock->advance(0.001);
        }
        // Goes past the 0.05 intervals given to the listener, so the last value has time to
        // arrive.
        setup.clock->advance(0.1);
        // Holds the count of the latest pass only, whereas lastExact turns false for good after
        // one miss.
        callbacks = setup.counter.callbacks;
        lastExact = lastExact && setup.counter.last == float(sets);
    }
    state.counters["callbacks"] = double(callbacks);
    state.counters["lastValueExact"] = lastExact ? 1 : 0;
    state.SetItemsProcessed(state.iterations() * sets);
}
BENCHMARK(BM_StormOfOneSecond)->Unit(benchmark::kMillisecond);

} // namespace
