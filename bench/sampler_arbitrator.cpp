// The sampler editor's arbitrator: value events fanned out to the handlers of one key, the
// registry under register-and-remove churn, and one parameter set through a mapped control.

#include "host/units/SNSimulatedUnitCatalog.h"
#include "platform/base/UXMake.h"
#include "src/SNSynthUI/Contollers/KMSynthViewControllerBase.h"
#include "src/SNSynthUI/SNArbitrator.h"
#include "src/SNSynthUI/SNEventWrapper.h"
#include "src/controls/KMKnobView.h"
#include "src/controls/TesselControlClasses.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// A handler that only counts what reaches it.
class CountingHandler : public UXObject, public KMSynthControllerBase {
    UX_CLASS(CountingHandler, UXObject)
public:
    bool init() override { return true; }
    void valueChanged(KMSynthParameterControlBase*) override {}
    // The running sum is this handler's one visible effect; the other callbacks stay empty so that
    // they add next to nothing to the timing.
    void setControlValue(float value, UXString*) override { sum += value; }
    void gestureBeganForKey(UXString*) override {}
    void gestureEndedForKey(UXString*) override {}
    void propertyChangedForKey(UXString*, float) override {}
    void postBeginGestureForControl(KMSynthParameterControlBase*) override {}
    void postEndGestureForControl(KMSynthParameterControlBase*) override {}
    double sum = 0;
};

// Calls the arbitrator's listener directly, so the time covers delivery from that point on and not
// how the unit raises an event.
void BM_ValueEventsToEightHandlers(benchmark::State& state)
{
    UXRef<SNSimulatedUnit> unit = SNSimulatedUnitCatalog::shared().makeUnit("sampler");
    UXRef<SNArbitrator> arbitrator = UX::make<SNArbitrator>(static_cast<SNUnit*>(unit.get()));
    arbitrator->setSN(unit.get());
    std::vector<UXRef<CountingHandler>> handlers;
    for (int i = 0; i < 8; ++i) {
        handlers.push_back(UX::make<CountingHandler>());
        // Each handler gets its own wrapper built from the same number, so sharing a key depends
        // on what the wrapper holds, not on which object it is.
        arbitrator->registerHandler(handlers.back().get(), UX::make<SNEventWrapper>(903u).get());
    }
    const SoundNodeEvent event = SNMakeParameterEvent(kSNEvent_ParameterValueChange, unit.get(), 903);
    // The value alternates between 0 and 1, and a pass ends on 1 (i = 9999) before the next starts
    // on 0, so two events in a row never carry the same value.
    for (auto _ : state)
        for (int i = 0; i < 10000; ++i)
            arbitrator->priv_eventListener(nullptr, &event, float(i & 1));
    benchmark::DoNotOptimize(handlers[0]->sum);
    // Counts events, not handler calls: one pass adds 10000 however many handlers are registered.
    state.SetItemsProcessed(state.iterations() * 10000);
    arbitrator->cleanup();
}
BENCHMARK(BM_ValueEventsToEightHandlers)->Unit(benchmark::kMillisecond);

// Every pass registers two handlers per key and removes both again, so the next pass repeats the
// same work. The wrappers are built beforehand and stay out of the timing, while growing the key
// list is part of it.
void BM_RegisterAndRemoveOver500Keys(benchmark::State& state)
{
    UXRef<SNSimulatedUnit> unit = SNSimulatedUnitCatalog::shared().makeUnit("sampler");
    UXRef<SNArbitrator> arbitrator = UX::make<SNArbitrator>(static_cast<SNUnit*>(unit.get()));
    arbitrator->setSN(unit.get());
    UXRef<CountingHandler> first = UX::make<CountingHandler>(), second = UX::make<CountingHandler>();
    std::vector<UXRef<SNEventWrapper>> wrappers;
    // Only the third argument varies, from 0x20000000 to 0x200001F3 (499 more), which makes the
    // 500 wrappers distinct.
    for (uint32_t i = 0; i < 500; ++i)
        wrappers.push_back(UX::make<SNEventWrapper>(4171u, 7u, 0x20000000u + i, false));
    for (auto _ : state) {
        std::vector<UXRef<UXString>> keys;
        for (const auto& w : wrappers) {
            // Only the first call's key is kept; the second handler is registered with the same
            // wrapper and later removed by that same key.
            keys.push_back(arbitrator->registerHandler(first.get(), w.get()));
            arbitrator->registerHandler(second.get(), w.get());
        }
        for (const auto& key : keys) {
            // Removing the handlers one at a time covers both cases: a key that still has a
            // handler left, then one that loses its last.
            arbitrator->removeHandler(second.get(), key.get());
            arbitrator->removeHandler(first.get(), key.get());
        }
    }
    state.SetItemsProcessed(state.iterations() * 500);
    arbitrator->cleanup();
}
BENCHMARK(BM_RegisterAndRemoveOver500Keys)->Unit(benchmark::kMillisecond);

void BM_ParameterSetThroughAMappedControl(benchmark::State& state)
{
    TesselRegisterControlClasses();
    UXRef<SNSimulatedUnit> unit = SNSimulatedUnitCatalog::shared().makeUnit("sampler");
    UXRef<SNArbitrator> arbitrator = UX::make<SNArbitrator>(static_cast<SNUnit*>(unit.get()));
    arbitrator->setSN(unit.get());
    UXRef<KMSynthViewControllerBase> controller = UX::make<KMSynthViewControllerBase>();
    controller->setArbitrator(arbitrator.get());
    UXRef<KMKnobView> knob = UX::makeWithFrame<KMKnobView>(UXMakeRect(0, 0, 80, 100));
    knob->setMinValue(0);
    knob->setMaxValue(1);
    // Registration has to come before mapping, because the key it returns is what ties the knob to
    // the parameter.
    UXRef<UXString> key = arbitrator->registerHandler(controller.get(), UX::make<SNEventWrapper>(900u).get());
    controller->mapControl(knob.get(), key.get());
    float value = 0;
    for (auto _ : state) {
        // Climbs in steps of 0.01 and restarts at 0 once past 0.9, so each pass sets a new value
        // that stays inside the knob's range of 0 to 1.
        value = value > 0.9f ? 0 : value + 0.01f;
        knob->setControlValue(value);
        controller->valueChanged(knob.get());
    }
    // The knob is unmapped while the controller, the arbitrator and the unit are all still alive.
    controller->unmapControl(knob.get());
    arbitrator->cleanup();
}
BENCHMARK(BM_ParameterSetThroughAMappedControl);

} // namespace
