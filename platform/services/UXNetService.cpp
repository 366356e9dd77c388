/*
 * Runs publish and resolve attempts for one service on the process's backend and turns the
 * backend's answers into delegate calls. An answer is checked twice: the callback compares the
 * generation it captured with the current one, then deliverLater queues a block on the main run
 * loop that compares again before it touches the service or its delegate. Publishing and resolving
 * have separate counters, so restarting one doesn't drop the other's reports, while stop() moves
 * both.
 */
#include "platform/services/UXNetService.h"

#include "platform/runloop/UXRunLoop.h"
#include "platform/services/UXNetServiceDirectory.h"

namespace {

// The caller's keep holds a strong reference while the returned pointer is in use, so a delegate
// that loses its other owners during the callback isn't freed midway. The answer is null when the
// delegate is gone or doesn't derive from the interface.
UXNetServiceDelegate* delegateOf(UXNetService* service, UXRef<UXObject>& keep)
{
    keep = service->delegate();
    return dynamic_cast<UXNetServiceDelegate*>(keep.get());
}

} // namespace

// Nothing is checked here: a bad name or type shows up later, as publish()'s failure report.
bool UXNetService::init(std::string_view domain, std::string_view type, std::string_view name)
{
    mDomain = UXStr(domain);
    mType = UXStr(type);
    mName = UXStr(name);
    return true;
}

// The resolve has a timer on the run loop to invalidate; the publication's handle is simply
// released with the members.
UXNetService::~UXNetService() { endResolve(); }

void UXNetService::publish(int port)
{
    // Letting go of the handle withdraws the earlier publication before the new attempt starts.
    mPublication = nullptr;
    uint64_t generation = ++mPublishGeneration;
    std::string name = mName->UTF8String();
    std::string type = mType->UTF8String();
    // The first check that fails decides the report: name, then type, then port. Port 0 passes,
    // 65536 doesn't.
    UXRef<UXError> invalid;
    if (!UXNetServiceDirectory::isValidName(name))
        invalid = UXNetServiceDirectory::error(UXNetServicesBadArgumentError,
                                               "a service name has 1 to 63 bytes of UTF-8");
    else if (!UXNetServiceDirectory::isValidType(type))
        invalid = UXNetServiceDirectory::error(UXNetServicesBadArgumentError, "\"" + type + "\" is not a service type");
    else if (port < 0 || port > 65535)
        invalid = UXNetServiceDirectory::error(UXNetServicesBadArgumentError,
                                               "the port " + std::to_string(port) + " is out of range");
    // The backend isn't reached and mPort keeps its value; the failure still arrives on a later
    // turn, like a backend's.
    if (invalid) {
        deliverLater(&UXNetService::mPublishGeneration, [invalid](UXNetService* self) {
            UXRef<UXObject> keep;
            if (UXNetServiceDelegate* delegate = delegateOf(self, keep))
                delegate->netServiceDidNotPublish(self, invalid.get());
        });
        return;
    }
    mPort = port;
    UXWeak<UXNetService> weak(this);
    UXRef<UXObject> operation = UXNetServiceDirectory::backend()->publish(
        name, type, mDomain->UTF8String(), port, [weak, generation](const UXNetServicePublishEvent& event) {
            UXRef<UXNetService> self = weak.lock();
            if (!self || self->mPublishGeneration != generation)
                return;
            self->deliverLater(&UXNetService::mPublishGeneration, [event](UXNetService* service) {
                UXRef<UXObject> keep;
                UXNetServiceDelegate* delegate = delegateOf(service, keep);
                if (event.published) {
                    // The backend may have picked another name, and a domain of "" becomes
                    // "local".
                    service->mName = UXStr(event.name);
                    service->mDomain = UXStr(UXNetServiceDirectory::normalizedDomain(service->mDomain->view()));
                    if (delegate)
                        delegate->netServiceDidPublish(service);
                } else {
                    // Released before the delegate is told, so that a publish() made inside the
                    // callback keeps its new handle.
                    service->mPublication = nullptr;
                    if (delegate)
                        delegate->netServiceDidNotPublish(service, event.error.get());
                }
            });
        });
    // A stop() or publish() during the backend call moves the counter; the handle is then not
    // stored and ends its operation when it goes out of scope.
    if (mPublishGeneration == generation)
        mPublication = operation;
}

void UXNetService::resolve(double timeout)
{
    endResolve();
    uint64_t generation = ++mResolveGeneration;
    UXWeak<UXNetService> weak(this);
    // The first answer (the backend's, or the time-out's) ends the attempt.
    auto finish = [weak, generation](const UXNetServiceResolveEvent& event) {
        UXRef<UXNetService> self = weak.lock();
        // The generation alone isn't enough: endResolve() leaves it unchanged, so a second answer
        // to the same attempt is caught by mResolving.
        if (!self || self->mResolveGeneration != generation || !self->mResolving)
            return;
        self->endResolve();
        self->deliverLater(&UXNetService::mResolveGeneration, [event](UXNetService* service) {
            UXRef<UXObject> keep;
            UXNetServiceDelegate* delegate = delegateOf(service, keep);
            // On failure the host name, addresses and port of an earlier resolve stay as they
            // were.
            if (event.resolved) {
                service->mHostName = UXStr(event.hostName);
                UXRef<UXMutableArray> addresses = UXMutableArray::array();
                for (const std::string& address : event.addresses)
                    addresses->addObject(UXStr(address).get());
                service->mAddresses = addresses;
                service->mPort = event.port;
                if (delegate)
                    delegate->netServiceDidResolveAddress(service);
            } else if (delegate) {
                delegate->netServiceDidNotResolve(service, event.error.get());
            }
        });
    };
    // Set before the backend is called, because it may answer inside the call and finish ignores
    // answers while this is false.
    mResolving = true;
    UXRef<UXObject> operation = UXNetServiceDirectory::backend()->resolve(
        mName->UTF8String(), mType->UTF8String(), mDomain->UTF8String(), timeout, finish);
    if (!mResolving || mResolveGeneration != generation)
        return; // answered inside the call
    mResolution = operation;
    // A timeout of zero or less becomes 5 seconds for this timer; the backend gets the value as
    // passed.
    mResolveTimeout = UXTimer::timer(timeout > 0 ? timeout : 5.0, false, nullptr, [finish](UXTimer*) {
        finish({false, {}, {}, 0,
                UXNetServiceDirectory::error(UXNetServicesTimeoutError, "the service did not resolve in time")});
    });
    UXRunLoop::mainRunLoop()->addTimer(mResolveTimeout.get(), UXRunLoopCommonModes());
}

void UXNetService::stop()
{
    // Moving the counters also drops reports already queued on the run loop, which releasing the
    // handles can't do.
    ++mPublishGeneration;
    ++mResolveGeneration;
    mPublication = nullptr;
    endResolve();
}

// Leaves mResolveGeneration alone, so finish can call this and then still queue its report under
// the same generation.
void UXNetService::endResolve()
{
    mResolving = false;
    mResolution = nullptr;
    if (mResolveTimeout) {
        mResolveTimeout->invalidate();
        mResolveTimeout = nullptr;
    }
}

// The counter is read when the action is queued: queued at 3, it is dropped if stop() has made it
// 4 by the time the block runs. The weak reference lets the service be freed while the block
// waits.
void UXNetService::deliverLater(uint64_t UXNetService::*counter, std::function<void(UXNetService*)> action)
{
    UXWeak<UXNetService> weak(this);
    uint64_t generation = this->*counter;
    UXRunLoop::mainRunLoop()->performInModes(
        [weak, counter, generation, action] {
            UXRef<UXNetService> self = weak.lock();
            if (self && self.get()->*counter == generation)
                action(self.get());
        },
        {UXRunLoopCommonModes()});
}

UXRef<UXString> UXNetService::description() const
{
    return UXString::stringWithFormat("<%s: %p> \"%s\" %s in %s", className(), static_cast<const void*>(this),
                                      mName->UTF8String().c_str(), mType->UTF8String().c_str(),
                                      mDomain->UTF8String().c_str());
}
