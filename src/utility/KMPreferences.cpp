/*
 * Answers and changes preference values through one process-wide cache, in which a domain is keyed
 * by its file name and its (user, host) index. A typical public call takes the store's mutex,
 * finds the domain (read from its file on first use) and works on the cached dictionary; the file
 * changes only in a synchronisation. The store's own methods take no lock and rely on the caller
 * holding the mutex, which is not recursive. The application readers sit on top: they search four
 * domains through copyValue, one lock at a time, and then convert what they found.
 */
#include "src/utility/KMPreferences.h"

#include "platform/base/UXArray.h"
#include "platform/base/UXDictionary.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXNumber.h"
#include "platform/base/UXPropertyList.h"
#include "platform/base/UXString.h"
#include "platform/runloop/UXPersistentDomainStore.h"
#include "src/utility/KMFourCharCode.h"
#include "src/utility/KMTextNumber.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <unistd.h>

namespace {

// The result, 0 to 3, indexes the marks and is part of the cache key. A mark belongs to a user and
// host pair and is shared by all applications.
size_t markIndex(KMPreferenceUser user, KMPreferenceHost host)
{
    // (any, any), (any, current), (current, any), (current, current)
    return (user == KMPreferenceUser::Current ? 2 : 0) + (host == KMPreferenceHost::Current ? 1 : 0);
}

std::filesystem::path defaultAnyUserFolder()
{
    // A variable that is set but empty counts as unset.
    const char* folder = std::getenv("TESSEL_ANY_USER_HOME");
    return folder && *folder ? std::filesystem::path(folder) : std::filesystem::path("/etc/xdg/tessel");
}

// One cached (application, user, host) domain.
struct Domain {
    UXRef<UXMutableDictionary> values; // null until first read
    bool pending = false;              // holds changes not yet written
};

class Store {
public:
    static Store& shared()
    {
        static Store* store = new Store();
        return *store;
    }

    std::mutex mutex;
    std::array<bool, 4> marks{};
    std::map<std::pair<std::string, size_t>, Domain> domains;

    void useFolders(const std::filesystem::path& currentUser, const std::filesystem::path& anyUser)
    {
        currentUserStore = UX::make<UXPersistentDomainStore>(currentUser);
        anyUserStore = UX::make<UXPersistentDomainStore>(anyUser);
        // Cached changes not yet written are dropped here, and pointers obtained from domain()
        // become invalid.
        domains.clear();
        marks = {};
    }

    UXPersistentDomainStore* storeFor(KMPreferenceUser user)
    {
        if (!currentUserStore)
            currentUserStore = UX::make<UXPersistentDomainStore>(UXPersistentDomainStore::defaultFolder());
        if (!anyUserStore)
            anyUserStore = UX::make<UXPersistentDomainStore>(defaultAnyUserFolder());
        return user == KMPreferenceUser::Current ? currentUserStore.get() : anyUserStore.get();
    }

    static std::string domainName(const std::string& appID, KMPreferenceHost host)
    {
        // For the application "org.sample" on a host named "den" the current-host domain is
        // "org.sample@den"; for any host it stays "org.sample".
        return host == KMPreferenceHost::Current ? appID + "@" + KMPreferences::currentHostName() : appID;
    }

    // The cached domain, read from its file on first use; null for an unusable name.
    Domain* domain(const std::string& appID, KMPreferenceUser user, KMPreferenceHost host)
    {
        std::string name = domainName(appID, host);
        // The name is checked before the map is touched, because operator[] would add an entry for
        // an unusable one.
        if (!UXPersistentDomainStore::isValidDomainName(name))
            return nullptr;
        // References into a std::map survive later insertions, so the returned pointer holds until
        // the cache is cleared.
        Domain& domain = domains[{name, markIndex(user, host)}];
        if (!domain.values)
            reload(domain, name, user);
        return &domain;
    }

    // Replaces the cached values without looking at the pending flag, so callers must not reach it
    // with unwritten changes. A domain with nothing stored becomes an empty dictionary, which also
    // keeps the next access from reading the file again.
    void reload(Domain& domain, const std::string& name, KMPreferenceUser user)
    {
        UXPersistentDomainStore* store = storeFor(user);
        UXRef<UXDictionary> stored = store ? store->readDomain(name) : nullptr;
        domain.values = stored ? stored->mutableCopy() : UXMutableDictionary::dictionary();
    }

    // Goes one way or the other: a domain with unwritten changes is written and not re-read, any
    // other is re-read from its file. The mark is cleared before either is tried, so a failed
    // write leaves the domain pending but unmarked.
    bool synchronize(const std::string& appID, KMPreferenceUser user, KMPreferenceHost host)
    {
        Domain* cached = domain(appID, user, host);
        marks[markIndex(user, host)] = false;
        if (!cached)
            return false;
        std::string name = domainName(appID, host);
        UXPersistentDomainStore* store = storeFor(user);
        if (cached->pending) {
            // Keeps the changes in memory when the write fails, for the next synchronisation.
            if (!store || !store->writeDomain(name, cached->values))
                return false;
            cached->pending = false;
            return true;
        }
        reload(*cached, name, user);
        return true;
    }

private:
    UXRef<UXPersistentDomainStore> currentUserStore;
    UXRef<UXPersistentDomainStore> anyUserStore;
};

std::string textOf(const UXString* string)
{
    return string ? string->UTF8String() : std::string();
}

// Works on bytes and ignores the locale; bytes outside A to Z, including those of UTF-8 sequences,
// pass through unchanged.
std::string lowercaseASCII(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    return lower;
}

// Going through JSON text and back yields new objects at every depth, and null for a value the
// text form cannot hold.
UXRef<UXObject> propertyListCopy(const UXObject* value)
{
    std::optional<std::string> json = UXPropertyList::JSONStringWithPropertyList(value, UXPropertyList::Format::Compact);
    return json ? UXPropertyList::propertyListWithJSONString(*json) : UXRef<UXObject>();
}

template <class T>
UXRef<T> typedCopy(UXRef<UXObject> value)
{
    // dynamic_cast answers null for a null value as well as for one of another type, so a missing
    // key and a wrong type look the same.
    return UXRef<T>(dynamic_cast<T*>(value.get()));
}

} // namespace

void KMPreferences::useFolders(const std::filesystem::path& currentUserFolder, const std::filesystem::path& anyUserFolder)
{
    Store& store = Store::shared();
    std::lock_guard hold(store.mutex);
    store.useFolders(currentUserFolder, anyUserFolder);
}

std::string KMPreferences::currentHostName()
{
    // The buffer starts zeroed and its last byte is not offered to gethostname, so a cut name
    // still ends in a terminator.
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0 || !name[0])
        return "localhost";
    return name;
}

UXRef<UXObject> KMPreferences::copyValue(UXString* key, UXString* appID, KMPreferenceUser user, KMPreferenceHost host)
{
    if (!key || !appID)
        return {};
    Store& store = Store::shared();
    std::lock_guard hold(store.mutex);
    // A marked pair is synchronised before the lookup. The result is not needed: when writing
    // fails, the cached values still answer.
    if (store.marks[markIndex(user, host)])
        store.synchronize(textOf(appID), user, host);
    Domain* domain = store.domain(textOf(appID), user, host);
    return domain ? UXRef<UXObject>(domain->values->objectForKey(key)) : nullptr;
}

UXRef<UXString> KMPreferences::copyString(UXString* key, UXString* appID, KMPreferenceUser user, KMPreferenceHost host)
{
    return typedCopy<UXString>(copyValue(key, appID, user, host));
}

UXRef<UXNumber> KMPreferences::copyNumber(UXString* key, UXString* appID, KMPreferenceUser user, KMPreferenceHost host)
{
    return typedCopy<UXNumber>(copyValue(key, appID, user, host));
}

UXRef<UXArray> KMPreferences::copyArray(UXString* key, UXString* appID, KMPreferenceUser user, KMPreferenceHost host)
{
    return typedCopy<UXArray>(copyValue(key, appID, user, host));
}

UXRef<UXDictionary> KMPreferences::copyDictionary(UXString* key, UXString* appID, KMPreferenceUser user,
                                                  KMPreferenceHost host)
{
    return typedCopy<UXDictionary>(copyValue(key, appID, user, host));
}

bool KMPreferences::setValue(UXString* key, UXObject* value, UXString* appID, KMPreferenceUser user,
                             KMPreferenceHost host, bool synchronizeNow)
{
    if (!key || !value || !appID)
        return false;
    // A deep, immutable copy of what the file can hold: a later write cannot fail on it, and the
    // caller's later edits of a mutable value do not leak in unmarked.
    UXRef<UXObject> copy = propertyListCopy(value);
    if (!copy)
        return false;
    Store& store = Store::shared();
    std::lock_guard hold(store.mutex);
    Domain* domain = store.domain(textOf(appID), user, host);
    if (!domain)
        return false;
    domain->values->setObjectForKey(copy, key);
    // The pending flag must be set before synchronising: without it the store would re-read the
    // file and lose the new value.
    domain->pending = true;
    return !synchronizeNow || store.synchronize(textOf(appID), user, host);
}

bool KMPreferences::removeValue(UXString* key, UXString* appID, KMPreferenceUser user, KMPreferenceHost host,
                                bool synchronizeNow)
{
    if (!key || !appID)
        return false;
    Store& store = Store::shared();
    std::lock_guard hold(store.mutex);
    Domain* domain = store.domain(textOf(appID), user, host);
    if (!domain)
        return false;
    domain->values->removeObjectForKey(key);
    // Set even when the key had no value, so the domain counts as changed either way.
    domain->pending = true;
    return !synchronizeNow || store.synchronize(textOf(appID), user, host);
}

void KMPreferences::markChanged(KMPreferenceUser user, KMPreferenceHost host)
{
    Store& store = Store::shared();
    std::lock_guard hold(store.mutex);
    store.marks[markIndex(user, host)] = true;
}

void KMPreferences::clearChanged(KMPreferenceUser user, KMPreferenceHost host)
{
    Store& store = Store::shared();
    std::lock_guard hold(store.mutex);
    store.marks[markIndex(user, host)] = false;
}

bool KMPreferences::isMarkedChanged(KMPreferenceUser user, KMPreferenceHost host)
{
    Store& store = Store::shared();
    std::lock_guard hold(store.mutex);
    return store.marks[markIndex(user, host)];
}

bool KMPreferences::synchronize(UXString* appID, KMPreferenceUser user, KMPreferenceHost host, bool force)
{
    if (!appID)
        return false;
    Store& store = Store::shared();
    std::lock_guard hold(store.mutex);
    // A false result here means that there was nothing to do, not that something failed.
    if (!force && !store.marks[markIndex(user, host)])
        return false;
    return store.synchronize(textOf(appID), user, host);
}

UXRef<UXObject> KMPreferences::copyAppValue(UXString* key, UXString* appID)
{
    static constexpr std::pair<KMPreferenceUser, KMPreferenceHost> kSearchOrder[] = {
        {KMPreferenceUser::Current, KMPreferenceHost::Current},
        {KMPreferenceUser::Current, KMPreferenceHost::Any},
        {KMPreferenceUser::Any, KMPreferenceHost::Current},
        {KMPreferenceUser::Any, KMPreferenceHost::Any},
    };
    // The lock is taken and released for each domain, so another thread may change one between two
    // steps. Holding it across the loop would deadlock, as copyValue locks the same mutex.
    for (auto [user, host] : kSearchOrder) {
        if (UXRef<UXObject> value = copyValue(key, appID, user, host))
            return value;
    }
    return {};
}

double KMPreferences::appDouble(UXString* key, UXString* appID, bool* found)
{
    UXRef<UXObject> value = copyAppValue(key, appID);
    double result = 0.0;
    bool usable = false;
    if (auto* number = dynamic_cast<UXNumber*>(value.get())) {
        result = number->isBool() ? (number->boolValue() ? 1.0 : 0.0) : number->doubleValue();
        usable = true;
    } else if (auto* string = dynamic_cast<UXString*>(value.get())) {
        usable = KMTextNumber::scanDouble(string->view(), result);
        // Unreadable text answers 0, whatever the scan left in result.
        if (!usable)
            result = 0.0;
    }
    // The flag is set but never reset, so the caller must start it at false.
    if (found && usable)
        *found = true;
    return result;
}

int32_t KMPreferences::appInteger(UXString* key, UXString* appID, bool* found)
{
    UXRef<UXObject> value = copyAppValue(key, appID);
    int32_t result = 0;
    bool usable = false;
    if (auto* number = dynamic_cast<UXNumber*>(value.get())) {
        result = number->isBool() ? (number->boolValue() ? 1 : 0) : number->intValue();
        usable = true;
    } else if (auto* string = dynamic_cast<UXString*>(value.get())) {
        usable = KMTextNumber::scanInt32(string->view(), result);
        if (!usable)
            result = 0;
    }
    if (found && usable)
        *found = true;
    return result;
}

bool KMPreferences::appBoolean(UXString* key, UXString* appID, bool* found)
{
    UXRef<UXObject> value = copyAppValue(key, appID);
    bool result = false;
    bool usable = false;
    if (auto* number = dynamic_cast<UXNumber*>(value.get())) {
        // Compared as a double, so 0.5 counts as true.
        result = number->isBool() ? number->boolValue() : number->doubleValue() != 0.0;
        usable = true;
    } else if (auto* string = dynamic_cast<UXString*>(value.get())) {
        int32_t integer = 0;
        std::string lower = lowercaseASCII(string->view());
        // Numbers come first: "2" is true and "0" is false. Other words, such as "on", answer
        // false and leave the found flag alone.
        if (KMTextNumber::scanInt32(string->view(), integer)) {
            result = integer != 0;
            usable = true;
        } else if (lower == "yes" || lower == "true") {
            result = true;
            usable = true;
        } else if (lower == "no" || lower == "false") {
            usable = true;
        }
    }
    if (found && usable)
        *found = true;
    return result;
}

uint32_t KMPreferences::appFourCharCode(UXString* key, UXString* appID, bool* found)
{
    UXRef<UXObject> value = copyAppValue(key, appID);
    uint32_t code = 0;
    auto* string = dynamic_cast<UXString*>(value.get());
    // The conversion runs even when found is null, because that pointer is tested last. A missing
    // or non-text value answers 0.
    if (string && KMFourCharCode::fromText(string->view(), code) && found)
        *found = true;
    return code;
}
