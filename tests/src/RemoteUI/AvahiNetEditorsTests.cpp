// The receive editor and a send unit on a real Avahi daemon: scripts/with-avahi runs this in a
// network namespace of its own (CTest's avahi_net_editors) and sets TESSEL_AVAHI_PID; elsewhere
// it skips.

#include "host/units/SNNetReceiveUnit.h"
#include "host/units/SNNetSendUnit.h"
#include "host/units/SNSimulatedUnitCatalog.h"
#include "platform/base/UXMake.h"
#include "platform/runloop/UXRunLoop.h"
#include "platform/services/UXAvahiNetServiceBackend.h"
#include "platform/services/UXCredentialStore.h"
#include "platform/services/UXNetServiceDirectory.h"
#include "platform/soundnode/SoundNode.h"
#include "src/RemoteUI/SNNetReceiveViewFactory.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace {

// Runs the main loop in slices of at most 50 ms and tests the condition between them, so a wait
// ends soon after it comes true; a two-second limit allows about forty slices. A condition already
// true returns without running the loop.
bool runUntil(const std::function<bool()>& condition, double seconds)
{
    UXRunLoop* loop = UXRunLoop::mainRunLoop();
    const double deadline = loop->now() + seconds;
    while (!condition() && loop->now() < deadline)
        loop->runOnce(nullptr, std::min(deadline, loop->now() + 0.05));
    // Tested once more, so that a change in the last slice before the deadline still counts.
    return condition();
}

TEST(AvahiNetEditors, ASenderPublishedThroughTheDaemonIsListedAndConnects)
{
    if (!std::getenv("TESSEL_AVAHI_PID"))
        GTEST_SKIP() << "needs scripts/with-avahi";
    TemporaryFolder home;
    ScopedEnvironment homeVariable("TESSEL_HOME", home.path().c_str());
    // The daemon answers in its own time, so no test clock may drive the loop here.
    UXRunLoop::mainRunLoop()->setClock(nullptr);
    UXRef<UXAvahiNetServiceBackend> backend = UX::make<UXAvahiNetServiceBackend>();
    UXNetServiceDirectory::setBackendObject(backend.get());
    UXCredentialStore::setBackend(UXCredentialStore::Backend::memory);
    {
        // The inner block destroys both units and the view before the backend is withdrawn below.
        UXRef<SNSimulatedUnit> sender = SNSimulatedUnitCatalog::shared().makeUnit(SNNetSendUnit::kUnitName);
        UXRef<UXString> name = UXStr("Avahi Studio");
        UXString* nameData = name.get();
        uint32_t port = 52861, on = 0;
        ASSERT_EQ(SoundNodeSetProperty(sender, SNNetSendUnit::kServiceNameProperty, 0, 0, &nameData, sizeof nameData), kSNNoErr);
        SoundNodeSetProperty(sender, SNNetSendUnit::kPortProperty, 0, 0, &port, sizeof port);
        // Zero means not disconnected, so this brings the sender up; it comes last, when the name
        // and port are already set.
        SoundNodeSetProperty(sender, SNNetSendUnit::kDisconnectProperty, 0, 0, &on, sizeof on);

        UXRef<SNSimulatedUnit> receiver = SNSimulatedUnitCatalog::shared().makeUnit(SNNetReceiveUnit::kUnitName);
        auto factory = UX::make<SNNetReceiveViewFactory>();
        UXRef<SNNetReceiveView> view(dynamic_cast<SNNetReceiveView*>(factory->uiViewForSoundNode(receiver, {}).get()));
        ASSERT_TRUE(view);
        // Gives the row or -1. It is called again for the selection, as rows may have moved since
        // the wait.
        auto listed = [&] {
            for (int row = 0; row < view->hostList()->numberOfRows(); ++row)
                if (view->hostNameAtIndex(row)->UTF8String() == "Avahi Studio")
                    return row;
            return -1;
        };
        ASSERT_TRUE(runUntil([&] { return listed() >= 0; }, 15)) << "the sender was not found";
        view->hostList()->selectRowIndexes(UXIndexSet{listed()}, false);
        view->connect(nullptr);
        auto* unit = dynamic_cast<SNNetReceiveUnit*>(receiver.get());
        EXPECT_TRUE(runUntil([&] { return unit->status() == SNNetReceiveUnit::Connected; }, 15));
        EXPECT_TRUE(runUntil([&] { return view->statusField()->stringValue()->UTF8String() == "Connected"; }, 2));
        EXPECT_EQ(view->currentHostField()->stringValue()->UTF8String(), "Avahi Studio");
        // The view was never put into a superview, so no removal from one would end its listeners;
        // it is done by hand.
        view->_removeListeners();
    }
    // The directory is given a raw pointer, so it lets go before the last reference to the backend
    // is dropped.
    UXNetServiceDirectory::setBackendObject(nullptr);
    backend = nullptr;
    UXRunLoop::mainRunLoop()->removeAllWork();
}

} // namespace
