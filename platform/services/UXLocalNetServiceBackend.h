#pragma once
// UXLocalNetServiceBackend: DNS-SD inside the process. Publications are kept in a registry;
// browsers of a type and domain are told of each publication, withdrawal and injected report.
// It follows what the daemon does: services published in the default domains are reported in
// "local", a name already taken gets the directory's alternative ("Name #2"), a browser that
// starts is told of the publications already there (more coming set on all but the last), and a
// service published here resolves to localhost, 127.0.0.1 and its port.
//
// Test hooks report sightings that no publication made, as a network does: the same name and
// domain twice (two interfaces), removals that match nothing, other domains, any name.

#include "platform/services/UXNetServiceBackend.h"

#include <cstdint>
#include <string>
#include <vector>

class UXLocalNetServiceBackend : public UXNetServiceBackend {
    UX_CLASS(UXLocalNetServiceBackend, UXNetServiceBackend)
public:
    static UXLocalNetServiceBackend* shared();

    UXRef<UXObject> browse(const std::string& type, const std::string& domain, BrowseCallback callback) override;
    UXRef<UXObject> publish(const std::string& name, const std::string& type, const std::string& domain, int port,
                            PublishCallback callback) override;
    UXRef<UXObject> resolve(const std::string& name, const std::string& type, const std::string& domain,
                            double timeout, ResolveCallback callback) override;

    // ---- Test hooks: reports to the browsers of the type in the domain ("" = "local").
    void injectFound(const std::string& name, const std::string& type, const std::string& domain,
                     bool moreComing = false);
    void injectRemoved(const std::string& name, const std::string& type, const std::string& domain,
                       bool moreComing = false);
    // Makes the next call to browse, publish or resolve fail with this error.
    void failNextCall(UXError* error) { mNextFailure = error; }
    size_t browserCount() const { return mBrowses.size(); }
    size_t publicationCount() const { return mPublications.size(); }

private:
    struct Browse {
        uint64_t id = 0;
        std::string type;
        std::string domain;
        BrowseCallback callback;
    };
    struct Publication {
        uint64_t id = 0;
        std::string name;
        std::string type;
        std::string domain;
        int port = 0;
    };

    void report(UXNetServiceBrowseEvent::Kind kind, const std::string& name, const std::string& type,
                const std::string& domain, bool moreComing);
    bool isTaken(const std::string& name, const std::string& type, const std::string& domain) const;
    void endBrowse(uint64_t id);
    void withdraw(uint64_t id);

    std::vector<Browse> mBrowses;
    std::vector<Publication> mPublications;
    uint64_t mNextID = 1;
    UXRef<UXError> mNextFailure;
};
