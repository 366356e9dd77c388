#pragma once
// NetServiceDirectory: the send units that service discovery reports, in order of first
// discovery, each name and domain once however often it is reported (MingleService counts the
// reports). The client hears of each new entry and of each entry that went, never of a repeated
// report or of a removal that matches nothing. The browser searches from init until the
// directory is freed.

#include "platform/base/UXArray.h"
#include "platform/base/UXObject.h"
#include "platform/base/UXRef.h"
#include "platform/base/UXWeak.h"
#include "platform/services/UXNetServiceBrowser.h"
#include "platform/services/UXNetServiceBrowserDelegate.h"
#include "src/RemoteUI/MingleService.h"

#include <string_view>

class NetServiceDirectory;

// What the client of a directory answers.
class NetServiceDirectoryClient {
public:
    virtual ~NetServiceDirectoryClient() = default;
    virtual void visibleServicesDidChange(NetServiceDirectory* directory) = 0;
};

class NetServiceDirectory : public UXObject, public UXNetServiceBrowserDelegate {
    UX_CLASS(NetServiceDirectory, UXObject)
public:
    static constexpr long kNotFound = -1;

    bool init() override { return false; }
    // The client (held weakly; a UXObject that is a NetServiceDirectoryClient), the service type
    // and the domain ("" for the default domains).
    bool initWithClient(UXObject* client, std::string_view type, std::string_view domain);
    // UX::make<NetServiceDirectory>(client, type, domain)
    bool init(UXObject* client, std::string_view type, std::string_view domain)
    {
        return initWithClient(client, type, domain);
    }
    ~NetServiceDirectory() override;

    void netServiceBrowserDidFindService(UXNetServiceBrowser* browser, UXNetService* service, bool moreComing) override;
    void netServiceBrowserDidRemoveService(UXNetServiceBrowser* browser, UXNetService* service,
                                           bool moreComing) override;

    UXArray* services() const { return mNetServices.get(); }
    size_t serviceCount() const { return mNetServices->count(); }
    // Null outside the list.
    MingleService* serviceAtIndex(size_t index) const;
    // The first entry whose coded name equals the text, or kNotFound.
    long indexOfService(const UXString* codedName) const;

private:
    long indexOf(const UXString* name, const UXString* domain) const;
    void tellClient();

    UXWeak<UXObject> mClient;
    UXRef<UXNetServiceBrowser> mNetServiceBrowser;
    UXRef<UXMutableArray> mNetServices;
};
