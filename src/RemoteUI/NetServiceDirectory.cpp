/*
 * Turns the browser's found and removed reports into a list with one entry for each name and
 * domain. A repeated report only changes the entry's count; the client is told when an entry is
 * added or dropped. The browser calls back into this object from init until the destructor
 * detaches it.
 */
#include "src/RemoteUI/NetServiceDirectory.h"

#include "platform/base/UXMake.h"
#include "platform/services/UXNetService.h"

bool NetServiceDirectory::initWithClient(UXObject* client, std::string_view type, std::string_view domain)
{
    if (!UXObject::init())
        return false;
    mClient = client;
    mNetServices = UX::make<UXMutableArray>();
    mNetServiceBrowser = UX::make<UXNetServiceBrowser>();
    // The list and the delegate are in place before the search starts, since a report uses both.
    mNetServiceBrowser->setDelegate(this);
    mNetServiceBrowser->searchForServicesOfType(type, domain);
    return true;
}

NetServiceDirectory::~NetServiceDirectory()
{
    if (mNetServiceBrowser) {
        // Detached before stopping, so that stop cannot call back into an object being destroyed.
        mNetServiceBrowser->setDelegate(nullptr);
        mNetServiceBrowser->stop();
    }
}

long NetServiceDirectory::indexOf(const UXString* name, const UXString* domain) const
{
    for (size_t i = 0; i < mNetServices->count(); ++i) {
        auto* entry = mNetServices->objectAtIndexAs<MingleService>(i);
        if (entry && entry->name()->isEqualToString(name) && entry->domain()->isEqualToString(domain))
            return static_cast<long>(i);
    }
    return kNotFound;
}

void NetServiceDirectory::netServiceBrowserDidFindService(UXNetServiceBrowser*, UXNetService* service, bool)
{
    if (!service || !service->name())
        return;
    // A missing domain counts as the empty one here and on removal, so both reports find the same
    // entry.
    UXRef<UXString> domain = service->domain() ? UXRef<UXString>(service->domain()) : UXString::string();
    const long found = indexOf(service->name(), domain.get());
    if (found != kNotFound) {
        mNetServices->objectAtIndexAs<MingleService>(static_cast<size_t>(found))->changeRefCount(1);
        return;
    }
    mNetServices->addObject(UX::make<MingleService>(service->name(), domain.get()).get());
    tellClient();
}

void NetServiceDirectory::netServiceBrowserDidRemoveService(UXNetServiceBrowser*, UXNetService* service, bool)
{
    if (!service || !service->name())
        return;
    UXRef<UXString> domain = service->domain() ? UXRef<UXString>(service->domain()) : UXString::string();
    const long found = indexOf(service->name(), domain.get());
    if (found == kNotFound)
        return;
    // A sender seen on two interfaces has count 2: the first removal leaves 1 and the entry stays,
    // the second reaches 0 and drops it.
    if (mNetServices->objectAtIndexAs<MingleService>(static_cast<size_t>(found))->changeRefCount(-1) <= 0) {
        mNetServices->removeObjectAtIndex(static_cast<size_t>(found));
        tellClient();
    }
}

MingleService* NetServiceDirectory::serviceAtIndex(size_t index) const
{
    return index < mNetServices->count() ? mNetServices->objectAtIndexAs<MingleService>(index) : nullptr;
}

long NetServiceDirectory::indexOfService(const UXString* codedName) const
{
    if (!codedName)
        return kNotFound;
    for (size_t i = 0; i < mNetServices->count(); ++i)
        if (mNetServices->objectAtIndexAs<MingleService>(i)->codedName()->isEqualToString(codedName))
            return static_cast<long>(i);
    return kNotFound;
}

void NetServiceDirectory::tellClient()
{
    // The strong reference keeps the client alive during the call; a client already gone locks to
    // null and is skipped.
    UXRef<UXObject> client = mClient.lock();
    if (auto* listener = dynamic_cast<NetServiceDirectoryClient*>(client.get()))
        listener->visibleServicesDidChange(this);
}
