#pragma once
// UXNetService: one DNS-SD service: a name (UTF-8, at most 63 bytes), a type ("_name._tcp") and
// a domain. publish(port) announces it through the process's backend (UXNetServiceDirectory);
// resolve(timeout) finds its host, addresses and port. Results go to the delegate
// (UXNetServiceDelegate.h) on the main run loop in the common modes, on a later turn than the
// call, and none after stop() or the service's destruction. A service published by this machine
// resolves to 127.0.0.1. Main thread only.

#include "platform/base/UXArray.h"
#include "platform/base/UXRef.h"
#include "platform/base/UXString.h"
#include "platform/base/UXWeak.h"
#include "platform/runloop/UXTimer.h"
#include "platform/services/UXNetServiceBackend.h"
#include "platform/services/UXNetServiceDelegate.h"

#include <cstdint>
#include <string_view>

class UXNetService : public UXObject {
    UX_CLASS(UXNetService, UXObject)
public:
    bool init() override { return false; } // a service needs a type and a name
    bool init(std::string_view domain, std::string_view type, std::string_view name);

    UXString* name() const { return mName.get(); }
    UXString* type() const { return mType.get(); }
    // As given ("" for the default domains) until a browser or a publication reports it.
    UXString* domain() const { return mDomain.get(); }

    UXObject* delegate() const { return mDelegate.lock().get(); }
    void setDelegate(UXObject* delegate) { mDelegate = delegate; }

    void publish(int port);
    // Fails (through the delegate) after `timeout` seconds when no answer came.
    void resolve(double timeout);
    // Withdraws a publication, abandons a resolve.
    void stop();

    // After a resolve: the host's name, its numeric addresses (UXString), the port; the port is
    // also set by publish. -1 and null before.
    UXString* hostName() const { return mHostName.get(); }
    UXArray* addresses() const { return mAddresses.get(); }
    int port() const { return mPort; }

    UXRef<UXString> description() const override;
    ~UXNetService() override;

private:
    void endResolve();
    // Runs the action on a later turn unless the counter moved on meanwhile (a stop, a new
    // attempt, the service gone).
    void deliverLater(uint64_t UXNetService::*counter, std::function<void(UXNetService*)> action);

    UXRef<UXString> mName;
    UXRef<UXString> mType;
    UXRef<UXString> mDomain;
    UXRef<UXString> mHostName;
    UXRef<UXArray> mAddresses;
    int mPort = -1;
    UXWeak<UXObject> mDelegate;
    UXRef<UXObject> mPublication;
    UXRef<UXObject> mResolution;
    UXRef<UXTimer> mResolveTimeout;
    bool mResolving = false;
    // Counted up by each publish, resolve and stop; deferred reports of earlier ones are dropped.
    uint64_t mPublishGeneration = 0;
    uint64_t mResolveGeneration = 0;
};
