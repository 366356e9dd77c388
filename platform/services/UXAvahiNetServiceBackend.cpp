/*
 * Turns browse, publish and resolve requests into Avahi client objects and passes the answers to
 * the callers' callbacks. A request goes through runningClient, which makes the shared client when
 * needed, then gets an entry in the map of its kind; Avahi hands the address of that entry back to
 * the C callbacks in BrowseAccess. The caller's handle finds the entry by id, so an entry may end
 * before its handle does. Browse reports are queued and flushed from the main run loop, while
 * publish and resolve results are passed on directly.
 */
#include "platform/services/UXAvahiNetServiceBackend.h"

#include "platform/base/UXWeak.h"
#include "platform/runloop/UXRunLoop.h"
#include "platform/services/UXNetServiceDirectory.h"
#include "platform/services/UXNetServiceHandle.h"

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-client/publish.h>
#include <avahi-common/alternative.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>

#include <algorithm>
#include <tuple>

// Its address is the userdata of the Avahi browser, so it lives behind a unique_ptr and must stay
// in place while the browser exists.
struct UXAvahiNetServiceBackend::Browse {
    uint64_t id = 0;
    std::string type;
    std::string domain;
    BrowseCallback callback;
    // Null while no Avahi browser exists for the entry; the restart loops take null as the sign to
    // call startBrowse.
    AvahiServiceBrowser* browser = nullptr;
    // Reports of the current read from the daemon, handed on together.
    std::vector<UXNetServiceBrowseEvent> pending;
    // True from the moment a flush is queued until it runs, so a burst of reports queues one
    // flush.
    bool flushScheduled = false;
    // What was found and not yet removed (interface, protocol, name, domain): reported removed
    // when the daemon goes away.
    std::vector<std::tuple<int, int, std::string, std::string>> seen;
    UXAvahiNetServiceBackend* owner = nullptr;
};

struct UXAvahiNetServiceBackend::Publication {
    uint64_t id = 0;
    // Can differ from the name asked for: a collision replaces it with the next alternative, and
    // the published event carries the name that won.
    std::string name;
    std::string type;
    std::string domain;
    int port = 0;
    PublishCallback callback;
    // Whoever erases the entry frees the group first; the entry does not do it by itself.
    AvahiEntryGroup* group = nullptr;
    UXAvahiNetServiceBackend* owner = nullptr;
};

// The first answer, good or bad, ends a resolution: resolverCallback frees the resolver and erases
// the entry.
struct UXAvahiNetServiceBackend::Resolution {
    uint64_t id = 0;
    ResolveCallback callback;
    AvahiServiceResolver* resolver = nullptr;
    UXAvahiNetServiceBackend* owner = nullptr;
};

namespace {

UXRef<UXError> avahiError(UXNetServicesErrorCode code, const std::string& what, int avahiCode)
{
    return UXNetServiceDirectory::error(code, what + ": " + avahi_strerror(avahiCode));
}

// Avahi takes a null domain as its default one, so an empty string is turned into null. The
// pointer is borrowed and valid as long as the string is unchanged.
const char* domainOrNull(const std::string& domain) { return domain.empty() ? nullptr : domain.c_str(); }

} // namespace

// The C callbacks reach the backend's private parts through this.
struct BrowseAccess {
    using Backend = UXAvahiNetServiceBackend;

    // Delivers one batch. The browse is looked up by id, since its handle may have been released
    // after the flush was queued. With three events moreComing is true, true, false.
    static void flush(Backend* backend, uint64_t id)
    {
        auto it = backend->mBrowses.find(id);
        if (it == backend->mBrowses.end())
            return;
        Backend::Browse& browse = *it->second;
        browse.flushScheduled = false;
        // Taken out before the first callback: a report that arrives during delivery goes into an
        // empty queue and, with flushScheduled already false, schedules its own flush.
        std::vector<UXNetServiceBrowseEvent> events = std::move(browse.pending);
        browse.pending.clear();
        // A copy, because a callback that drops the handle destroys the browse and the function
        // stored in it.
        Backend::BrowseCallback callback = browse.callback;
        for (size_t i = 0; i < events.size(); ++i) {
            if (backend->mBrowses.find(id) == backend->mBrowses.end())
                return; // ended by a callback
            events[i].moreComing = i + 1 < events.size();
            callback(events[i]);
        }
    }

    // Leaves delivery to the main run loop, so reports of one read gather in pending first and the
    // browse callback does not run inside Avahi's.
    static void scheduleFlush(Backend::Browse& browse)
    {
        if (browse.flushScheduled)
            return;
        browse.flushScheduled = true;
        // Weak, so a queued flush does not keep the backend alive; if the backend is gone by then,
        // the batch is dropped.
        UXWeak<Backend> weak(browse.owner);
        uint64_t id = browse.id;
        UXRunLoop::mainRunLoop()->performInModes(
            [weak, id] {
                if (UXRef<Backend> backend = weak.lock())
                    flush(backend.get(), id);
            },
            {UXRunLoopCommonModes()});
    }

    // Called per interface and protocol: a service seen on two interfaces gives two found reports
    // and two entries in seen.
    static void browserCallback(AvahiServiceBrowser*, AvahiIfIndex interface, AvahiProtocol protocol,
                                AvahiBrowserEvent event, const char* name, const char* type, const char* domain,
                                AvahiLookupResultFlags, void* userdata)
    {
        auto& browse = *static_cast<Backend::Browse*>(userdata);
        switch (event) {
        case AVAHI_BROWSER_NEW:
        case AVAHI_BROWSER_REMOVE: {
            // The type is left out, as one browse covers one type. Found and removed build the
            // tuple the same way, so that the two compare equal.
            auto sighting = std::make_tuple(int(interface), int(protocol), std::string(name ? name : ""),
                                            UXNetServiceDirectory::normalizedDomain(domain ? domain : ""));
            bool found = event == AVAHI_BROWSER_NEW;
            if (found) {
                browse.seen.push_back(sighting);
            } else if (auto it = std::find(browse.seen.begin(), browse.seen.end(), sighting); it != browse.seen.end()) {
                // Erases one entry; the same service on another interface is a different tuple and
                // stays. A removal without a match is still reported below.
                browse.seen.erase(it);
            }
            browse.pending.push_back({found ? UXNetServiceBrowseEvent::found : UXNetServiceBrowseEvent::removed,
                                      std::get<2>(sighting), type ? type : browse.type, std::get<3>(sighting), false,
                                      nullptr});
            scheduleFlush(browse);
            break;
        }
        // These mark progress, not services; batching relies on the run loop and not on them.
        case AVAHI_BROWSER_ALL_FOR_NOW:
        case AVAHI_BROWSER_CACHE_EXHAUSTED:
            break;
        case AVAHI_BROWSER_FAILURE: {
            // Read now, since later Avahi calls may change the client's error before the flush
            // runs.
            int code = avahi_client_errno(browse.owner->mClient);
            browse.pending.push_back({UXNetServiceBrowseEvent::failed, {}, browse.type, browse.domain, false,
                                      avahiError(UXNetServicesUnknownError, "browsing failed", code)});
            scheduleFlush(browse);
            break;
        }
        }
    }

    // Adds the service to the group and commits it; the outcome on the network comes later through
    // groupCallback. On false, code is negative and publication.name may have changed.
    static bool addService(Backend::Publication& publication, int& code)
    {
        // With "Printer" taken, the next tries are "Printer #2" and "Printer #3". After 100
        // collisions code is still AVAHI_ERR_COLLISION, which the check below turns into false.
        for (int attempt = 0; attempt < 100; ++attempt) {
            code = avahi_entry_group_add_service(publication.group, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC,
                                                 AvahiPublishFlags(0), publication.name.c_str(),
                                                 publication.type.c_str(), domainOrNull(publication.domain),
                                                 nullptr, uint16_t(publication.port), nullptr);
            if (code != AVAHI_ERR_COLLISION)
                break;
            // Taken by another client of this daemon: the next alternative.
            char* alternative = avahi_alternative_service_name(publication.name.c_str());
            // Assigned before avahi_free, as the string needs its own copy of the text.
            publication.name = alternative;
            avahi_free(alternative);
        }
        if (code < 0)
            return false;
        code = avahi_entry_group_commit(publication.group);
        return code >= 0;
    }

    // Success keeps the entry, because the service stays announced as long as its group exists.
    // Failure frees the group and erases the entry, so releasing the handle later finds nothing.
    static void finishPublication(Backend* backend, uint64_t id, const UXNetServicePublishEvent& event)
    {
        auto it = backend->mPublications.find(id);
        if (it == backend->mPublications.end())
            return;
        // Copied before the erase destroys the publication. The call comes last, so the callback
        // may start or release operations without upsetting the iterator.
        Backend::PublishCallback callback = it->second->callback;
        if (!event.published) {
            if (it->second->group)
                avahi_entry_group_free(it->second->group);
            backend->mPublications.erase(it);
        }
        callback(event);
    }

    // Follows the group after its commit. A collision renames the service and commits again, and
    // the publisher hears nothing until that is established or fails.
    static void groupCallback(AvahiEntryGroup* group, AvahiEntryGroupState state, void* userdata)
    {
        auto& publication = *static_cast<Backend::Publication*>(userdata);
        publication.group = group; // the callback can come before avahi_entry_group_new returns
        // Owner and id are read out first, as finishPublication may destroy the publication.
        Backend* backend = publication.owner;
        uint64_t id = publication.id;
        switch (state) {
        case AVAHI_ENTRY_GROUP_ESTABLISHED:
            finishPublication(backend, id, {true, publication.name, nullptr});
            break;
        case AVAHI_ENTRY_GROUP_COLLISION: {
            // Taken on the network: the next alternative.
            char* alternative = avahi_alternative_service_name(publication.name.c_str());
            publication.name = alternative;
            avahi_free(alternative);
            // Empties the group, so that the service under the old name is gone before it is added
            // under the new one.
            avahi_entry_group_reset(group);
            int code = 0;
            if (!addService(publication, code))
                finishPublication(backend, id, {false, publication.name,
                                                avahiError(UXNetServicesCollisionError, "publishing failed", code)});
            break;
        }
        case AVAHI_ENTRY_GROUP_FAILURE:
            finishPublication(backend, id, {false, publication.name,
                                            avahiError(UXNetServicesUnknownError, "publishing failed",
                                                       avahi_client_errno(avahi_entry_group_get_client(group)))});
            break;
        case AVAHI_ENTRY_GROUP_UNCOMMITED:
        case AVAHI_ENTRY_GROUP_REGISTERING:
            break;
        }
    }

    // A found event without an address counts as a failure too.
    static void resolverCallback(AvahiServiceResolver* resolver, AvahiIfIndex, AvahiProtocol,
                                 AvahiResolverEvent event, const char*, const char*, const char*,
                                 const char* hostName, const AvahiAddress* address, uint16_t port, AvahiStringList*,
                                 AvahiLookupResultFlags flags, void* userdata)
    {
        auto& resolution = *static_cast<Backend::Resolution*>(userdata);
        Backend* backend = resolution.owner;
        UXNetServiceResolveEvent result;
        if (event == AVAHI_RESOLVER_FOUND && address) {
            result.resolved = true;
            result.hostName = hostName ? hostName : "";
            result.port = port;
            // This host's own services are reached over loopback.
            if (flags & (AVAHI_LOOKUP_RESULT_LOCAL | AVAHI_LOOKUP_RESULT_OUR_OWN)) {
                result.addresses.push_back("127.0.0.1");
            } else {
                char text[AVAHI_ADDRESS_STR_MAX];
                avahi_address_snprint(text, sizeof text, address);
                result.addresses.push_back(text);
            }
        } else {
            // Must come before the resolver is freed, since the client with the error code is
            // reached through it.
            result.error = avahiError(UXNetServicesNotFoundError, "the service did not resolve",
                                      avahi_client_errno(avahi_service_resolver_get_client(resolver)));
        }
        // The order is copy, free, erase, call: the callback may drop its handle or start another
        // resolve, and by then this one is gone from the map.
        ResolveCallback callback = resolution.callback;
        avahi_service_resolver_free(resolver);
        backend->mResolutions.erase(resolution.id);
        callback(result);
    }
    using ResolveCallback = Backend::ResolveCallback;

    // The handle of an operation: freeing it releases the operation's Avahi object and entry.
    template <class Entry, class Release>
    static UXRef<UXObject> handle(Backend* backend, std::map<uint64_t, std::unique_ptr<Entry>> Backend::*entries,
                                  uint64_t id, Release release)
    {
        // A handle may outlive the backend; the destructor has then freed the Avahi objects and
        // there is nothing left to release.
        UXWeak<Backend> weak(backend);
        return UXNetServiceHandle::handle([weak, entries, id, release] {
            UXRef<Backend> self = weak.lock();
            if (!self)
                return;
            auto& map = self.get()->*entries;
            // An operation that already ended has no entry. Ids come from a counter and are not
            // reused, so an old handle cannot hit a newer operation.
            auto it = map.find(id);
            if (it == map.end())
                return;
            // The Avahi object goes first, because its userdata points at the entry that the erase
            // destroys.
            release(*it->second);
            map.erase(it);
        });
    }
};

UXAvahiNetServiceBackend::UXAvahiNetServiceBackend() = default;

bool UXAvahiNetServiceBackend::init()
{
    // Must exist before the first runningClient call, which hands its table to avahi_client_new.
    mPoll = std::make_unique<UXAvahiPoll>();
    return true;
}

// Browsers, groups and resolvers go before the client, as avahi_client_free frees those still
// attached and would leave the pointers here stale. mPoll is a member and is destroyed after this
// body, so the client can still take down its watches and time-outs through it.
UXAvahiNetServiceBackend::~UXAvahiNetServiceBackend()
{
    for (auto& [id, browse] : mBrowses)
        if (browse->browser)
            avahi_service_browser_free(browse->browser);
    for (auto& [id, publication] : mPublications)
        if (publication->group)
            avahi_entry_group_free(publication->group);
    for (auto& [id, resolution] : mResolutions)
        if (resolution->resolver)
            avahi_service_resolver_free(resolution->resolver);
    if (mClient)
        avahi_client_free(mClient);
}

void UXAvahiNetServiceBackend::clientCallback(AvahiClient* client, int state, void* userdata)
{
    static_cast<UXAvahiNetServiceBackend*>(userdata)->clientStateChanged(client, state);
}

// Acts on changes of mRunning and not on each state: going from registering to running, for
// example, changes nothing.
void UXAvahiNetServiceBackend::clientStateChanged(AvahiClient* client, int state)
{
    // The daemon answers in these three states; they differ in how far its host name is settled.
    bool running = state == AVAHI_CLIENT_S_RUNNING || state == AVAHI_CLIENT_S_REGISTERING ||
                   state == AVAHI_CLIENT_S_COLLISION;
    if (running && !mRunning) {
        mRunning = true;
        if (!mClient)
            mClient = client; // inside avahi_client_new: the browses start after it returns
        else
            for (auto& [id, browse] : mBrowses)
                if (!browse->browser)
                    startBrowse(*browse);
        return;
    }
    if (!running && mRunning) {
        mRunning = false;
        daemonLost("the Avahi daemon went away");
    }
    // Inside avahi_client_new mClient is still null, so a failure there is left to runningClient.
    if (state == AVAHI_CLIENT_FAILURE && mClient == client) {
        // The connection is gone for good: a fresh client on the next call (or now, for the
        // browses waiting for a daemon), outside this callback.
        UXWeak<UXAvahiNetServiceBackend> weak(this);
        UXRunLoop::mainRunLoop()->performInModes(
            [weak, client] {
                UXRef<UXAvahiNetServiceBackend> self = weak.lock();
                if (!self || self->mClient != client)
                    return;
                avahi_client_free(client);
                self->mClient = nullptr;
                // Without browses no client is made until someone asks. If no daemon answers yet,
                // the new client waits for one, and clientStateChanged starts the browses when it
                // comes.
                if (!self->mBrowses.empty() && self->runningClient(nullptr))
                    for (auto& [id, browse] : self->mBrowses)
                        if (!browse->browser)
                            self->startBrowse(*browse);
            },
            {UXRunLoopCommonModes()});
    }
}

// Browses stay, without a browser and with a removed report queued per sighting: two sightings
// give two reports in one batch. Publications and resolves end here.
void UXAvahiNetServiceBackend::daemonLost(const std::string& why)
{
    for (auto& [id, browse] : mBrowses) {
        if (browse->browser) {
            avahi_service_browser_free(browse->browser);
            // Marks the browse for a restart.
            browse->browser = nullptr;
        }
        for (auto& [interface, protocol, name, domain] : browse->seen)
            browse->pending.push_back({UXNetServiceBrowseEvent::removed, name, browse->type, domain, false, nullptr});
        browse->seen.clear();
        if (!browse->pending.empty())
            BrowseAccess::scheduleFlush(*browse);
    }
    // Callbacks are collected and called after both maps are cleared, since they may start
    // operations or release handles and would change the maps under the loops.
    std::vector<std::pair<PublishCallback, std::string>> publications;
    for (auto& [id, publication] : mPublications) {
        if (publication->group)
            avahi_entry_group_free(publication->group);
        publications.emplace_back(publication->callback, publication->name);
    }
    mPublications.clear();
    std::vector<ResolveCallback> resolutions;
    for (auto& [id, resolution] : mResolutions) {
        if (resolution->resolver)
            avahi_service_resolver_free(resolution->resolver);
        resolutions.push_back(resolution->callback);
    }
    mResolutions.clear();
    for (auto& [callback, name] : publications)
        callback({false, name, UXNetServiceDirectory::error(UXNetServicesNoDaemonError, why)});
    for (auto& callback : resolutions)
        callback({false, {}, {}, 0, UXNetServiceDirectory::error(UXNetServicesNoDaemonError, why)});
}

// With AVAHI_CLIENT_NO_FAIL a client is made even when no daemon runs, and waits for one. A
// non-null mClient therefore does not mean that a daemon answers; mRunning does.
AvahiClient* UXAvahiNetServiceBackend::runningClient(UXRef<UXError>* error)
{
    if (!mClient) {
        int code = 0;
        // Set before the call, as clientCallback runs inside avahi_client_new and may set it to
        // true.
        mRunning = false;
        AvahiClient* client = avahi_client_new(mPoll->api(), AVAHI_CLIENT_NO_FAIL,
                                               reinterpret_cast<AvahiClientCallback>(&clientCallback), this, &code);
        if (!client) {
            UXSetError(error, avahiError(UXNetServicesNoDaemonError, "no Avahi daemon answers on the system bus", code));
            return nullptr;
        }
        mClient = client;
    }
    // Also covers the gap between a failure and the replacement of the client from the run loop:
    // requests made then fail at once.
    if (!mRunning) {
        UXSetError(error, UXNetServiceDirectory::error(UXNetServicesNoDaemonError,
                                                       "no Avahi daemon answers on the system bus"));
        return nullptr;
    }
    return mClient;
}

bool UXAvahiNetServiceBackend::isDaemonRunning() { return runningClient(nullptr) != nullptr; }

// Needs a client in mClient and a browse already in mBrowses, where the flush looks for it. On
// failure browser stays null, so a later restart tries again.
void UXAvahiNetServiceBackend::startBrowse(Browse& browse)
{
    browse.browser = avahi_service_browser_new(mClient, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, browse.type.c_str(),
                                               domainOrNull(browse.domain), AvahiLookupFlags(0),
                                               &BrowseAccess::browserCallback, &browse);
    if (!browse.browser) {
        // Queued and not called directly, because the caller of browse() does not have its handle
        // yet.
        browse.pending.push_back({UXNetServiceBrowseEvent::failed, {}, browse.type, browse.domain, false,
                                  avahiError(UXNetServicesUnknownError, "browsing failed", avahi_client_errno(mClient))});
        BrowseAccess::scheduleFlush(browse);
    }
}

// With no daemon the callback runs before this returns and no entry is made, so such a browse does
// not start when a daemon appears.
UXRef<UXObject> UXAvahiNetServiceBackend::browse(const std::string& type, const std::string& domain,
                                                 BrowseCallback callback)
{
    UXRef<UXError> error;
    if (!runningClient(&error)) {
        callback({UXNetServiceBrowseEvent::failed, {}, type, domain, false, error});
        return nullptr;
    }
    auto browse = std::make_unique<Browse>();
    browse->id = mNextID++;
    browse->type = type;
    browse->domain = domain;
    browse->callback = std::move(callback);
    browse->owner = this;
    uint64_t id = browse->id;
    // Stays valid after the move below: the pointer changes hands, the Browse keeps its address.
    Browse& started = *browse;
    mBrowses.emplace(id, std::move(browse));
    startBrowse(started);
    return BrowseAccess::handle(this, &UXAvahiNetServiceBackend::mBrowses, id, [](auto& entry) {
        if (entry.browser)
            avahi_service_browser_free(entry.browser);
    });
}

// Releasing the handle frees the group, which withdraws the service. A null handle means that the
// callback has already been told of the failure.
UXRef<UXObject> UXAvahiNetServiceBackend::publish(const std::string& name, const std::string& type,
                                                  const std::string& domain, int port, PublishCallback callback)
{
    UXRef<UXError> error;
    AvahiClient* client = runningClient(&error);
    if (!client) {
        callback({false, name, error});
        return nullptr;
    }
    auto publication = std::make_unique<Publication>();
    publication->id = mNextID++;
    publication->name = name;
    publication->type = type;
    publication->domain = domain;
    publication->port = port;
    publication->callback = std::move(callback);
    publication->owner = this;
    uint64_t id = publication->id;
    Publication& started = *publication;
    // Entered before the group is made, since groupCallback may run inside avahi_entry_group_new
    // and finishPublication looks the entry up by id.
    mPublications.emplace(id, std::move(publication));
    started.group = avahi_entry_group_new(client, &BrowseAccess::groupCallback, &started);
    // Keeps the reason in case no group was made; otherwise addService overwrites it.
    int code = avahi_client_errno(client);
    if (!started.group || !BrowseAccess::addService(started, code)) {
        // Reports the name asked for, even when addService went through alternatives.
        BrowseAccess::finishPublication(this, id, {false, name, avahiError(UXNetServicesUnknownError,
                                                                           "publishing failed", code)});
        return nullptr;
    }
    return BrowseAccess::handle(this, &UXAvahiNetServiceBackend::mPublications, id, [](auto& entry) {
        if (entry.group)
            avahi_entry_group_free(entry.group);
    });
}

// Releasing the handle before an answer cancels the resolve, and the callback is then not called.
UXRef<UXObject> UXAvahiNetServiceBackend::resolve(const std::string& name, const std::string& type,
                                                  const std::string& domain, double, ResolveCallback callback)
{
    UXRef<UXError> error;
    AvahiClient* client = runningClient(&error);
    if (!client) {
        callback({false, {}, {}, 0, error});
        return nullptr;
    }
    auto resolution = std::make_unique<Resolution>();
    resolution->id = mNextID++;
    resolution->callback = std::move(callback);
    resolution->owner = this;
    uint64_t id = resolution->id;
    Resolution& started = *resolution;
    mResolutions.emplace(id, std::move(resolution));
    // The front end times the resolve out; the address is asked for in IPv4.
    started.resolver = avahi_service_resolver_new(client, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, name.c_str(),
                                                  type.c_str(), domainOrNull(domain), AVAHI_PROTO_INET,
                                                  AvahiLookupFlags(0), &BrowseAccess::resolverCallback, &started);
    if (!started.resolver) {
        // Copied because the erase destroys the resolution that started refers to.
        ResolveCallback failed = started.callback;
        mResolutions.erase(id);
        failed({false, {}, {}, 0, avahiError(UXNetServicesUnknownError, "resolving failed", avahi_client_errno(client))});
        return nullptr;
    }
    return BrowseAccess::handle(this, &UXAvahiNetServiceBackend::mResolutions, id, [](auto& entry) {
        if (entry.resolver)
            avahi_service_resolver_free(entry.resolver);
    });
}
