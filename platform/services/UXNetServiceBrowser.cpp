/*
 * Runs one search at a time on the backend and hands its sightings to the delegate as newly made
 * UXNetService objects. An event goes from the backend's callback through deliverLater to deliver,
 * and the generation is compared before queueing and again before delivery. A failure ends the
 * search; found and removed events leave it running.
 */
#include "platform/services/UXNetServiceBrowser.h"

#include "platform/base/UXMake.h"
#include "platform/runloop/UXRunLoop.h"
#include "platform/services/UXNetService.h"
#include "platform/services/UXNetServiceDirectory.h"

void UXNetServiceBrowser::searchForServicesOfType(std::string_view type, std::string_view domain)
{
    // Comes before the type check, so a bad type also ends the search already running.
    stop();
    if (!UXNetServiceDirectory::isValidType(type)) {
        deliverLater({UXNetServiceBrowseEvent::failed, {}, std::string(type), std::string(domain), false,
                      UXNetServiceDirectory::error(UXNetServicesBadArgumentError,
                                                   "\"" + std::string(type) + "\" is not a service type")});
        return;
    }
    UXWeak<UXNetServiceBrowser> weak(this);
    uint64_t generation = mGeneration;
    UXRef<UXObject> operation = UXNetServiceDirectory::backend()->browse(
        std::string(type), std::string(domain), [weak, generation](const UXNetServiceBrowseEvent& event) {
            UXRef<UXNetServiceBrowser> self = weak.lock();
            if (self && self->mGeneration == generation)
                self->deliverLater(event);
        });
    // A backend that failed at once answers no operation; its failure is on its way.
    if (mGeneration == generation)
        mOperation = operation;
}

void UXNetServiceBrowser::stop()
{
    // Moved before the handle is released, so an event raised during the release is already out of
    // date.
    ++mGeneration;
    mOperation = nullptr;
}

void UXNetServiceBrowser::deliverLater(const UXNetServiceBrowseEvent& event)
{
    UXWeak<UXNetServiceBrowser> weak(this);
    uint64_t generation = mGeneration;
    UXRunLoop::mainRunLoop()->performInModes(
        [weak, generation, event] {
            UXRef<UXNetServiceBrowser> self = weak.lock();
            if (self && self->mGeneration == generation)
                self->deliver(event);
        },
        {UXRunLoopCommonModes()});
}

void UXNetServiceBrowser::deliver(const UXNetServiceBrowseEvent& event)
{
    // Held strongly until the delivery is over, whatever the callback does to the delegate's other
    // owners.
    UXRef<UXObject> delegateObject = mDelegate.lock();
    auto* delegate = dynamic_cast<UXNetServiceBrowserDelegate*>(delegateObject.get());
    if (event.kind == UXNetServiceBrowseEvent::failed) {
        // A search that failed is over; its operation has nothing more to say.
        ++mGeneration;
        // Cleared before the delegate hears of the failure: isSearching() is false in the
        // callback, and a search begun there isn't wiped afterwards.
        mOperation = nullptr;
        if (delegate)
            delegate->netServiceBrowserDidNotSearch(this, event.error.get());
        return;
    }
    // Made anew for each report, so the removed service is a different object from the found one;
    // match them by name, type and domain, not by pointer.
    UXRef<UXNetService> service = UX::make<UXNetService>(event.domain, event.type, event.name);
    if (!delegate || !service)
        return;
    if (event.kind == UXNetServiceBrowseEvent::found)
        delegate->netServiceBrowserDidFindService(this, service.get(), event.moreComing);
    else
        delegate->netServiceBrowserDidRemoveService(this, service.get(), event.moreComing);
}
