#pragma once
// UXAvahiNetServiceBackend: DNS-SD through the system's Avahi daemon (libavahi-client, on the
// system D-Bus), run on the main run loop through UXAvahiPoll.
//
// The client is made on first use and follows the daemon: while no daemon answers, every call
// fails at once with UXNetServicesNoDaemonError (nothing waits for it). When a daemon that was
// running goes away, browsers are told that what they saw is gone and start again by themselves
// once a daemon is back; publications and resolves fail. Browsing covers every interface and
// protocol; publishing uses the default interfaces. Reports of one read from the daemon are one
// batch (more coming set on all but the last). A service this host announced resolves to
// 127.0.0.1.

#include "platform/services/UXAvahiPoll.h"
#include "platform/services/UXNetServiceBackend.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct AvahiClient;

class UXAvahiNetServiceBackend : public UXNetServiceBackend {
    UX_CLASS(UXAvahiNetServiceBackend, UXNetServiceBackend)
public:
    UXAvahiNetServiceBackend();
    bool init() override;
    ~UXAvahiNetServiceBackend() override;

    UXRef<UXObject> browse(const std::string& type, const std::string& domain, BrowseCallback callback) override;
    UXRef<UXObject> publish(const std::string& name, const std::string& type, const std::string& domain, int port,
                            PublishCallback callback) override;
    UXRef<UXObject> resolve(const std::string& name, const std::string& type, const std::string& domain,
                            double timeout, ResolveCallback callback) override;

    // Whether a daemon answers now (makes the client when there is none yet).
    bool isDaemonRunning();

    struct Browse;
    struct Publication;
    struct Resolution;

private:
    // Answers the running client, or null with the error why not.
    AvahiClient* runningClient(UXRef<UXError>* error);
    void clientStateChanged(AvahiClient* client, int state);
    void daemonLost(const std::string& why);
    void startBrowse(Browse& browse);
    static void clientCallback(AvahiClient* client, int state, void* userdata);

    std::unique_ptr<UXAvahiPoll> mPoll;
    AvahiClient* mClient = nullptr;
    bool mRunning = false;
    uint64_t mNextID = 1;
    std::map<uint64_t, std::unique_ptr<Browse>> mBrowses;
    std::map<uint64_t, std::unique_ptr<Publication>> mPublications;
    std::map<uint64_t, std::unique_ptr<Resolution>> mResolutions;

    friend struct BrowseAccess;
};
