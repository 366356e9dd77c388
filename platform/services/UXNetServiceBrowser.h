#pragma once
// UXNetServiceBrowser: finds the DNS-SD services of a type as they come and go, through the
// process's backend (UXNetServiceDirectory). Reports go to the delegate (UXNetServiceBrowser-
// Delegate.h) on the main run loop in the common modes, always on a later turn than the call
// that caused them, and none after stop() or the browser's destruction. Main thread only.

#include "platform/base/UXRef.h"
#include "platform/base/UXWeak.h"
#include "platform/services/UXNetServiceBackend.h"
#include "platform/services/UXNetServiceBrowserDelegate.h"

#include <cstdint>
#include <string_view>

class UXNetServiceBrowser : public UXObject {
    UX_CLASS(UXNetServiceBrowser, UXObject)
public:
    UXObject* delegate() const { return mDelegate.lock().get(); }
    void setDelegate(UXObject* delegate) { mDelegate = delegate; }

    // Starts searching (ending a search already running). `domain` "" means the default domains.
    // A type not of the form "_name._tcp" is reported through netServiceBrowserDidNotSearch.
    void searchForServicesOfType(std::string_view type, std::string_view domain);
    void stop();
    bool isSearching() const { return mOperation != nullptr; }

private:
    void deliverLater(const UXNetServiceBrowseEvent& event);
    void deliver(const UXNetServiceBrowseEvent& event);

    UXWeak<UXObject> mDelegate;
    UXRef<UXObject> mOperation;
    // Counts searches and stops; a deferred report of an earlier one is dropped.
    uint64_t mGeneration = 0;
};
