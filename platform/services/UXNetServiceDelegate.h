#pragma once
// What a UXNetService tells its delegate (an object set through setDelegate, held weakly, that
// derives from this interface as well as from UXObject).

class UXError;
class UXNetService;

class UXNetServiceDelegate {
public:
    virtual ~UXNetServiceDelegate() = default;
    // Published under service->name(), the name actually used (a taken name gets "Name #2").
    virtual void netServiceDidPublish(UXNetService* service) {}
    // The publication failed, or a running one ended on its own (the daemon went away).
    virtual void netServiceDidNotPublish(UXNetService* service, UXError* error) {}
    // hostName(), addresses() and port() are set.
    virtual void netServiceDidResolveAddress(UXNetService* service) {}
    virtual void netServiceDidNotResolve(UXNetService* service, UXError* error) {}
};
