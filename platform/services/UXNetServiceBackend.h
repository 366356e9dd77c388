#pragma once
// UXNetServiceBackend: what a DNS-SD implementation gives UXNetService and UXNetServiceBrowser
// (the in-process registry, UXLocalNetServiceBackend, or the system's daemon,
// UXAvahiNetServiceBackend). Each call starts an operation and answers a handle to it; letting go
// of the handle ends the operation (a browse stops, a publication is withdrawn, a resolve is
// abandoned), and after that its callback is never called again. Callbacks are called on the
// main thread, possibly inside the call that started the operation: the front-end classes defer
// every report to a later turn of the main run loop themselves.

#include "platform/base/UXError.h"
#include "platform/base/UXObject.h"
#include "platform/base/UXRef.h"

#include <functional>
#include <string>
#include <vector>

// One report of a browse: a service seen (found) or lost (removed) on one interface and protocol.
struct UXNetServiceBrowseEvent {
    enum Kind { found, removed, failed };
    Kind kind = found;
    std::string name;
    std::string type;
    std::string domain;
    bool moreComing = false;
    UXRef<UXError> error; // failed only
};

// The end of a publication attempt (the name actually used) or a failure; a publication that
// was running and stops on its own (the daemon went away) reports failed as well.
struct UXNetServicePublishEvent {
    bool published = false;
    std::string name;
    UXRef<UXError> error;
};

struct UXNetServiceResolveEvent {
    bool resolved = false;
    std::string hostName;
    std::vector<std::string> addresses; // numeric, IPv4 dotted or IPv6
    int port = 0;
    UXRef<UXError> error;
};

class UXNetServiceBackend : public UXObject {
    UX_CLASS(UXNetServiceBackend, UXObject)
public:
    using BrowseCallback = std::function<void(const UXNetServiceBrowseEvent&)>;
    using PublishCallback = std::function<void(const UXNetServicePublishEvent&)>;
    using ResolveCallback = std::function<void(const UXNetServiceResolveEvent&)>;

    // `domain` is "" for the default domains; types and names are checked by the caller.
    virtual UXRef<UXObject> browse(const std::string& type, const std::string& domain, BrowseCallback callback) = 0;
    virtual UXRef<UXObject> publish(const std::string& name, const std::string& type, const std::string& domain,
                                    int port, PublishCallback callback) = 0;
    virtual UXRef<UXObject> resolve(const std::string& name, const std::string& type, const std::string& domain,
                                    double timeout, ResolveCallback callback) = 0;
};
