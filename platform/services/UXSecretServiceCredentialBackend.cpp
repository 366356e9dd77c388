/*
 * Stores, reads, removes and lists passwords in the desktop's Secret Service keyring through
 * libsecret's blocking calls. An operation first gets the connection from service(), then
 * addresses items by their service and profile attributes, plus the account except when listing.
 * Locked items or collections are reported as a status instead of being unlocked. Errors from GLib
 * pass through failure(), other bad outcomes through report(), and both fill in the caller's
 * UXError.
 */
#include "platform/services/UXSecretServiceCredentialBackend.h"

#include <libsecret/secret.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Built once, on first use. The zeroed remainder of the attribute array marks the end of the list
// for libsecret. With SECRET_SCHEMA_NONE the schema's name takes part in matching, so renaming it
// or an attribute would leave items already stored unfound.
const SecretSchema* schema()
{
    static const SecretSchema schema = [] {
        SecretSchema s;
        std::memset(&s, 0, sizeof s);
        s.name = "org.tessel.Credential";
        s.flags = SECRET_SCHEMA_NONE;
        s.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
        s.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
        s.attributes[2] = {"profile", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return s;
    }();
    return &schema;
}

// The attributes of an item (withAccount) or of every item of a service, as a borrowed table.
struct Attributes {
    GHashTable* table;
    // The table has no free functions and points into the key's strings, so the key must outlive
    // this object.
    Attributes(const UXCredentialKey& key, bool withAccount) : table(g_hash_table_new(g_str_hash, g_str_equal))
    {
        g_hash_table_insert(table, const_cast<char*>("service"), const_cast<char*>(key.service.c_str()));
        g_hash_table_insert(table, const_cast<char*>("profile"), const_cast<char*>(key.profile.c_str()));
        if (withAccount)
            g_hash_table_insert(table, const_cast<char*>("account"), const_cast<char*>(key.account.c_str()));
    }
    ~Attributes() { g_hash_table_unref(table); }
    // A copy would release the same table twice.
    Attributes(const Attributes&) = delete;
    Attributes& operator=(const Attributes&) = delete;
};

// Takes a GError, answers its status and sets the error.
UXCredentialStatus failure(GError* gerror, UXRef<UXError>* error)
{
    // Stays the answer unless the error says more: libsecret's locked error gives Locked, a D-Bus
    // or I/O error gives NoKeyring.
    UXCredentialStatus status = UXCredentialFailed;
    // Copied now, because the message goes when the GError is freed below.
    std::string detail = gerror && gerror->message ? gerror->message : "";
    if (gerror && gerror->domain == SECRET_ERROR && gerror->code == SECRET_ERROR_IS_LOCKED)
        status = UXCredentialLocked;
    else if (gerror && (gerror->domain == G_DBUS_ERROR || gerror->domain == G_IO_ERROR))
        status = UXCredentialNoKeyring;
    if (gerror)
        g_error_free(gerror);
    UXSetError(error, UXCredentialBackend::error(status, detail));
    return status;
}

UXCredentialStatus report(UXCredentialStatus status, UXRef<UXError>* error, const std::string& detail = {})
{
    UXSetError(error, UXCredentialBackend::error(status, detail));
    return status;
}

// The items matching, or a status other than success.
UXCredentialStatus search(SecretService* service, const UXCredentialKey& key, bool withAccount, bool loadSecrets,
                          GList** items, UXRef<UXError>* error)
{
    Attributes attributes(key, withAccount);
    GError* gerror = nullptr;
    // Without SECRET_SEARCH_ALL libsecret would return a single match. The unlock flag is left
    // out, so locked items come back still locked and the callers test for them.
    int flags = SECRET_SEARCH_ALL | (loadSecrets ? SECRET_SEARCH_LOAD_SECRETS : 0);
    *items = secret_service_search_sync(service, schema(), attributes.table, SecretSearchFlags(flags), nullptr, &gerror);
    if (gerror)
        return failure(gerror, error);
    // Success with an empty list means that nothing matched; the caller tells that case apart and
    // frees the list with freeItems.
    return UXCredentialSuccess;
}

bool anyLocked(GList* items)
{
    for (GList* it = items; it; it = it->next)
        if (secret_item_get_locked(SECRET_ITEM(it->data)))
            return true;
    return false;
}

// Drops the item references along with the list, so an item borrowed from it can't be used
// afterwards.
void freeItems(GList* items) { g_list_free_full(items, g_object_unref); }

} // namespace

UXSecretServiceCredentialBackend::~UXSecretServiceCredentialBackend()
{
    if (mService)
        g_object_unref(mService);
}

// Answers the cached connection, or null with status and error set. The connection stays owned by
// this object, so callers must not release it. It is reused while the bus address equals the one
// it was opened with.
void* UXSecretServiceCredentialBackend::service(UXCredentialStatus& status, UXRef<UXError>* error)
{
    // The session bus only where the environment gives it: GLib would otherwise try to launch one.
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!address || !*address) {
        status = report(UXCredentialNoKeyring, error, "DBUS_SESSION_BUS_ADDRESS is not set");
        return nullptr;
    }
    if (mService && mBusAddress == address) {
        status = UXCredentialSuccess;
        return mService;
    }
    // The old connection goes before the new one is tried; if that fails, mService stays null and
    // the next call tries again.
    if (mService) {
        g_object_unref(mService);
        mService = nullptr;
    }
    GError* gerror = nullptr;
    // Opening a session is a call to the service: it answers, or this fails.
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &gerror);
    if (!service) {
        // Whatever failed, no keyring answers on that bus.
        std::string detail = gerror && gerror->message ? gerror->message : "";
        if (gerror)
            g_error_free(gerror);
        status = report(UXCredentialNoKeyring, error, detail);
        return nullptr;
    }
    mService = service;
    mBusAddress = address;
    status = UXCredentialSuccess;
    return mService;
}

// Opens the session if need be and leaves it cached for the operations that follow.
bool UXSecretServiceCredentialBackend::answers(UXRef<UXError>* error)
{
    UXCredentialStatus status;
    return service(status, error) != nullptr;
}

UXCredentialStatus UXSecretServiceCredentialBackend::passwordForAccount(const UXCredentialKey& key,
                                                                        UXRef<UXString>* password, UXRef<UXError>* error)
{
    UXCredentialStatus status;
    auto* service = static_cast<SecretService*>(this->service(status, error));
    if (!service)
        return status;
    GList* items = nullptr;
    if ((status = search(service, key, true, true, &items, error)) != UXCredentialSuccess)
        return status;
    if (!items)
        return report(UXCredentialItemNotFound, error);
    // When several items match, the first is used. It is borrowed from the list, so the list is
    // freed only after the last use of the item on each path.
    SecretItem* item = SECRET_ITEM(items->data);
    // Tested before the secret is asked for, so that a locked item is reported as locked and not
    // as one without a password.
    if (secret_item_get_locked(item)) {
        freeItems(items);
        return report(UXCredentialLocked, error);
    }
    SecretValue* value = secret_item_get_secret(item);
    if (!value) {
        freeItems(items);
        return report(UXCredentialFailed, error, "the item has no password");
    }
    // The length comes from libsecret instead of a terminator; a null text gives an empty
    // password. A caller may pass no password pointer to learn just the status.
    gsize length = 0;
    const gchar* text = secret_value_get(value, &length);
    if (password)
        *password = UXString::secretStringWithUTF8String(std::string_view(text ? text : "", text ? length : 0));
    secret_value_unref(value);
    freeItems(items);
    return UXCredentialSuccess;
}

UXCredentialStatus UXSecretServiceCredentialBackend::setPassword(const UXCredentialKey& key, const UXString* password,
                                                                 UXRef<UXError>* error)
{
    UXCredentialStatus status;
    auto* service = static_cast<SecretService*>(this->service(status, error));
    if (!service)
        return status;
    // Storing into a locked collection would ask to unlock it: report it instead.
    GError* gerror = nullptr;
    SecretCollection* collection = secret_collection_for_alias_sync(service, SECRET_COLLECTION_DEFAULT,
                                                                    SECRET_COLLECTION_NONE, nullptr, &gerror);
    if (gerror)
        return failure(gerror, error);
    // No error and no collection means that the default alias points to nothing.
    if (!collection)
        return report(UXCredentialFailed, error, "the keyring has no default collection");
    // Read before the release, since the collection may be gone after it.
    bool locked = secret_collection_get_locked(collection);
    g_object_unref(collection);
    if (locked)
        return report(UXCredentialLocked, error);
    // A null password is stored as an empty one. The length is passed explicitly because a view
    // need not end in a zero byte.
    std::string_view text = password ? password->view() : std::string_view();
    SecretValue* value = secret_value_new(text.data(), gssize(text.size()), "text/plain");
    Attributes attributes(key, true);
    // The label is for people looking through a keyring manager; lookups go by the attributes.
    std::string label = "Tessel: " + key.service + " " + key.account;
    // An item in the collection with the same attributes is updated, so this both adds a password
    // and changes one.
    gboolean stored = secret_service_store_sync(service, schema(), attributes.table, SECRET_COLLECTION_DEFAULT,
                                                label.c_str(), value, nullptr, &gerror);
    secret_value_unref(value);
    if (!stored)
        return failure(gerror, error);
    return UXCredentialSuccess;
}

UXCredentialStatus UXSecretServiceCredentialBackend::removePassword(const UXCredentialKey& key, UXRef<UXError>* error)
{
    UXCredentialStatus status;
    auto* service = static_cast<SecretService*>(this->service(status, error));
    if (!service)
        return status;
    // Searching first, without loading secrets, gives missing and locked items their own statuses
    // before anything is removed. One locked item among several matches is enough to stop the
    // removal.
    GList* items = nullptr;
    if ((status = search(service, key, true, false, &items, error)) != UXCredentialSuccess)
        return status;
    // Both answers are taken while the list still exists.
    bool none = !items, locked = anyLocked(items);
    freeItems(items);
    if (none)
        return report(UXCredentialItemNotFound, error);
    if (locked)
        return report(UXCredentialLocked, error);
    Attributes attributes(key, true);
    GError* gerror = nullptr;
    gboolean removed = secret_service_clear_sync(service, schema(), attributes.table, nullptr, &gerror);
    if (gerror)
        return failure(gerror, error);
    // False without an error means that nothing was removed, for example because the item vanished
    // after the search.
    return removed ? UXCredentialSuccess : report(UXCredentialItemNotFound, error);
}

// Ignores key.account: the search covers the items of the service and profile.
UXCredentialStatus UXSecretServiceCredentialBackend::accountsForService(const UXCredentialKey& key,
                                                                        UXRef<UXArray>* accounts, UXRef<UXError>* error)
{
    UXCredentialStatus status;
    auto* service = static_cast<SecretService*>(this->service(status, error));
    if (!service)
        return status;
    GList* items = nullptr;
    if ((status = search(service, key, false, false, &items, error)) != UXCredentialSuccess)
        return status;
    // One locked item fails the whole listing, so the caller never takes a partial list for a full
    // one.
    if (anyLocked(items)) {
        freeItems(items);
        return report(UXCredentialLocked, error);
    }
    std::vector<std::string> names;
    for (GList* it = items; it; it = it->next) {
        GHashTable* attributes = secret_item_get_attributes(SECRET_ITEM(it->data));
        // The string belongs to the attribute table and is copied into names before the table is
        // released. Items without an account are skipped.
        if (auto* account = static_cast<const char*>(g_hash_table_lookup(attributes, "account")))
            names.emplace_back(account);
        g_hash_table_unref(attributes);
    }
    freeItems(items);
    // unique drops only neighbouring duplicates, so the sort must come first: bob, ann, bob
    // becomes ann, bob, bob and then ann, bob.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    UXRef<UXMutableArray> found = UXMutableArray::array();
    for (const std::string& name : names)
        found->addObject(UXStr(name).get());
    // A service without items gives an empty array and success, not UXCredentialItemNotFound.
    if (accounts)
        *accounts = found;
    return UXCredentialSuccess;
}
