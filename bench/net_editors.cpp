// The network editors and units: reloading the receive editor's host list of 100 saved hosts
// and 100 discovered senders (the list asked for every row's icon and name, as a redraw of all
// rows asks), and the password check's cost: a verifier (PBKDF2 of 4096 iterations), the whole
// SCRAM-SHA-256 exchange in memory, and a connection over loopback TCP up to "Connected".

#include "host/units/SNNetActivity.h"
#include "host/units/SNNetReceiveUnit.h"
#include "host/units/SNNetSendUnit.h"
#include "host/units/SNScram.h"
#include "host/units/SNScramClient.h"
#include "host/units/SNScramServer.h"
#include "host/units/SNSimulatedUnitCatalog.h"
#include "platform/base/UXMake.h"
#include "platform/runloop/UXRunLoop.h"
#include "platform/runloop/UXUserDefaults.h"
#include "platform/services/UXCredentialStore.h"
#include "platform/services/UXLocalNetServiceBackend.h"
#include "platform/soundnode/SoundNode.h"
#include "src/RemoteUI/SNNetReceiveViewFactory.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// Times the receive editor's list reload, then the password check at three depths: deriving a
// verifier, the message exchange without a network, and two units connecting through a socket. The
// list run prepares process-wide state first (home folder, credential backend, saved hosts,
// discovered services) and only then times reloads on one view. The connection run keeps one
// sender listening and has one receiver connect and disconnect each round. Both of these depend on
// the main run loop being turned to let pending events through.
void reloadHostList(benchmark::State& state)
{
    // The process id in the name keeps benchmarks running at the same time out of each other's
    // folder.
    const std::filesystem::path home = std::filesystem::temp_directory_path() / ("tessel-bench-net-" + std::to_string(getpid()));
    setenv("TESSEL_HOME", home.c_str(), 1);
    // Keeps credentials in memory for this process instead of a lasting store.
    UXCredentialStore::setBackend(UXCredentialStore::Backend::memory);
    {
        // Two parallel arrays: entry i of the names belongs to entry i of the addresses, so both
        // must be filled in the same order. They are saved before the view is made, so it can find
        // them when it opens.
        auto names = UX::make<UXMutableArray>();
        auto addresses = UX::make<UXMutableArray>();
        for (int i = 0; i < 100; ++i) {
            names->addObject(UXStr("Saved host " + std::to_string(i)).get());
            addresses->addObject(UXStr("10.0.0." + std::to_string(i) + ":52800").get());
        }
        auto defaults = UX::make<UXUserDefaults>(std::string_view(SNNetReceiveView::kPreferencesDomain));
        defaults->setObject(names.get(), SNNetReceiveView::kKnownHostNames);
        defaults->setObject(addresses.get(), SNNetReceiveView::kKnownHostAddresses);
    }
    UXRef<SNSimulatedUnit> unit = SNSimulatedUnitCatalog::shared().makeUnit(SNNetReceiveUnit::kUnitName);
    auto factory = UX::make<SNNetReceiveViewFactory>();
    // The new reference is taken while the factory's temporary one still holds the view; keeping
    // just the raw pointer past this statement would not be enough.
    UXRef<SNNetReceiveView> view(dynamic_cast<SNNetReceiveView*>(factory->uiViewForSoundNode(unit, {}).get()));
    for (int i = 0; i < 100; ++i)
        UXLocalNetServiceBackend::shared()->injectFound("Sender " + std::to_string(i), "_orvane-snsend._tcp", "");
    // Lets the injected services be handled before timing starts, so the rounds do not include
    // their arrival.
    UXRunLoop::mainRunLoop()->runUntilIdle();
    UXTableView* table = view->hostList();
    size_t cells = 0;
    for (auto _ : state) {
        // Calls the view's change handler directly, so a round times the reload and the cell
        // lookups but no service discovery.
        view->visibleServicesDidChange(view->directory());
        const int rows = table->numberOfRows();
        for (int row = 0; row < rows; ++row)
            for (UXTableColumn* column : table->tableColumns())
                cells += view->tableViewObjectValueForTableColumn(table, column, row) ? 1 : 0;
    }
    state.counters["rows"] = table->numberOfRows();
    benchmark::DoNotOptimize(cells);
    // The listeners come off while the view is still alive, and the view is let go before its
    // folder is deleted.
    view->_removeListeners();
    view = nullptr;
    std::filesystem::remove_all(home);
}
BENCHMARK(reloadHostList)->Unit(benchmark::kMicrosecond);

void makeVerifier(benchmark::State& state)
{
    // The salt is drawn once, outside the loop, so the rounds time the same derivation and no
    // random generation.
    const std::vector<uint8_t> salt = SNScram::randomBytes(16);
    for (auto _ : state)
        benchmark::DoNotOptimize(SNScram::makeVerifier("correct horse", salt, SNScram::kMinIterations));
}
BENCHMARK(makeVerifier)->Unit(benchmark::kMillisecond);

void handshakeInMemory(benchmark::State& state)
{
    // The server's side is derived once, untimed. The client starts from the password in each
    // round, so its own key derivation is part of the measured time.
    const SNScram::Verifier verifier = SNScram::makeVerifier("correct horse", SNScram::randomBytes(16), SNScram::kMinIterations);
    std::string error;
    for (auto _ : state) {
        SNScramClient client("correct horse", SNScram::makeNonce());
        SNScramServer server(verifier, SNScram::makeNonce());
        // The four messages must go in this order, as each answers the one before: the client's
        // proof needs the salt and iteration count from the server's first message. Checking the
        // signature last lets the client confirm that the server knew the verifier.
        std::optional<std::string> first = server.serverFirst(client.clientFirst(), &error);
        std::optional<std::string> proof = client.clientFinal(*first, &error);
        std::optional<std::string> signature = server.serverFinal(*proof, &error);
        if (!signature || !client.verifyServerFinal(*signature, &error))
            state.SkipWithError("the exchange failed");
    }
}
BENCHMARK(handshakeInMemory)->Unit(benchmark::kMillisecond);

void connectOverLoopback(benchmark::State& state)
{
    UXRef<SNSimulatedUnit> sender = SNSimulatedUnitCatalog::shared().makeUnit(SNNetSendUnit::kUnitName);
    // The names describe the connection, while the property says "disconnect": on is therefore 0
    // and off is 1.
    uint32_t port = 52871, on = 0, off = 1;
    // The port is set before the sender is switched on, so it starts listening on the right one.
    SoundNodeSetProperty(sender, SNNetSendUnit::kPortProperty, 0, 0, &port, sizeof port);
    SoundNodeSetProperty(sender, SNNetSendUnit::kDisconnectProperty, 0, 0, &on, sizeof on);
    UXRef<SNSimulatedUnit> receiver = SNSimulatedUnitCatalog::shared().makeUnit(SNNetReceiveUnit::kUnitName);
    auto* unit = dynamic_cast<SNNetReceiveUnit*>(receiver.get());
    UXRef<UXString> address = UXStr("127.0.0.1:" + std::to_string(port));
    // The property takes the address of a string pointer, hence the size of a pointer; the
    // reference above keeps the string alive through the loop.
    UXString* addressData = address.get();
    for (auto _ : state) {
        SoundNodeSetProperty(receiver, SNNetReceiveUnit::kAddressProperty, 0, 0, &addressData, sizeof addressData);
        SNNetActivity::shared().wait(5);
        // The status decides whether the round succeeded, since the wait may also end without a
        // connection.
        if (unit->status() != SNNetReceiveUnit::Connected)
            state.SkipWithError("not connected (port in use?)");
        // Comes before the pause, so the receiver's disconnecting is part of the measured time.
        SoundNodeSetProperty(receiver, SNNetReceiveUnit::kDisconnectProperty, 0, 0, &off, sizeof off);
        state.PauseTiming();
        // The sender notices the receiver gone before the next connection.
        for (int i = 0; i < 200 && dynamic_cast<SNNetSendUnit*>(sender.get())->status() != SNNetSendUnit::Listening; ++i) {
            // A turn waits 5 ms at most, so 200 turns limit the wait to about one second if the
            // sender never returns to listening.
            UXRunLoop::mainRunLoop()->runOnce(nullptr, UXRunLoop::mainRunLoop()->now() + 0.005);
        }
        state.ResumeTiming();
    }
    SoundNodeSetProperty(sender, SNNetSendUnit::kDisconnectProperty, 0, 0, &off, sizeof off);
}
BENCHMARK(connectOverLoopback)->Unit(benchmark::kMillisecond);

} // namespace
