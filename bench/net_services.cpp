// The time from a publication to the browser's report of it: through the in-process registry,
// and through the Avahi daemon (run under scripts/with-avahi, which gives the benchmark a daemon
// of its own in a network namespace; elsewhere that figure is skipped).

#include "platform/base/UXMake.h"
#include "platform/runloop/UXRunLoop.h"
#include "platform/services/UXAvahiNetServiceBackend.h"
#include "platform/services/UXNetService.h"
#include "platform/services/UXNetServiceBrowser.h"
#include "platform/services/UXNetServiceDirectory.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

constexpr const char* kType = "_tessel-bench._tcp";

class Counter : public UXObject, public UXNetServiceBrowserDelegate {
    UX_CLASS(Counter, UXObject)
public:
    int found = 0;
    int removed = 0;
    void netServiceBrowserDidFindService(UXNetServiceBrowser*, UXNetService*, bool) override { ++found; }
    void netServiceBrowserDidRemoveService(UXNetServiceBrowser*, UXNetService*, bool) override { ++removed; }
};

// Runs the main loop (system clock) until the count reaches `target`; false after 10 s.
bool runUntil(const int& count, int target)
{
    UXRunLoop* loop = UXRunLoop::mainRunLoop();
    double deadline = loop->now() + 10;
    while (count < target && loop->now() < deadline)
        loop->runOnce(nullptr, deadline);
    return count >= target;
}

void publishToReport(benchmark::State& state)
{
    UXRef<Counter> counter = UX::make<Counter>();
    UXRef<UXNetServiceBrowser> browser = UX::make<UXNetServiceBrowser>();
    browser->setDelegate(counter.get());
    browser->searchForServicesOfType(kType, "");
    int serial = 0;
    for (auto _ : state) {
        UXRef<UXNetService> service = UX::make<UXNetService>("", kType, "Bench " + std::to_string(++serial));
        service->publish(40000 + serial % 1000);
        if (!runUntil(counter->found, serial)) {
            state.SkipWithError("the browser did not report the publication within 10 s");
            break;
        }
        state.PauseTiming();
        service->stop();
        runUntil(counter->removed, serial);
        state.ResumeTiming();
    }
    browser->stop();
    UXRunLoop::mainRunLoop()->removeAllWork();
}

void BM_PublishToBrowserReport_InProcess(benchmark::State& state)
{
    UXNetServiceDirectory::setBackend(UXNetServiceDirectory::Backend::local);
    publishToReport(state);
}
BENCHMARK(BM_PublishToBrowserReport_InProcess)->Unit(benchmark::kMicrosecond);

void BM_PublishToBrowserReport_Avahi(benchmark::State& state)
{
    if (!std::getenv("TESSEL_AVAHI_PID")) {
        state.SkipWithError("run under scripts/with-avahi for a daemon of its own");
        return;
    }
    UXRef<UXAvahiNetServiceBackend> backend = UX::make<UXAvahiNetServiceBackend>();
    UXNetServiceDirectory::setBackendObject(backend.get());
    publishToReport(state);
    UXNetServiceDirectory::setBackendObject(nullptr);
}
BENCHMARK(BM_PublishToBrowserReport_Avahi)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
