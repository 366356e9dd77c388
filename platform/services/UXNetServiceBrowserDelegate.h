#pragma once
// What a UXNetServiceBrowser tells its delegate (an object set through setDelegate, held weakly,
// that derives from this interface as well as from UXObject). Every sighting is reported, the
// same name and domain once per interface and protocol it is seen on, and so is every loss;
// moreComing says that further reports of the same batch follow at once.

class UXError;
class UXNetService;
class UXNetServiceBrowser;

class UXNetServiceBrowserDelegate {
public:
    virtual ~UXNetServiceBrowserDelegate() = default;
    virtual void netServiceBrowserDidFindService(UXNetServiceBrowser* browser, UXNetService* service, bool moreComing) {}
    virtual void netServiceBrowserDidRemoveService(UXNetServiceBrowser* browser, UXNetService* service,
                                                   bool moreComing) {}
    // The search could not start or ended on its own (a bad type, no daemon, the daemon gone).
    virtual void netServiceBrowserDidNotSearch(UXNetServiceBrowser* browser, UXError* error) {}
};
