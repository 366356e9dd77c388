/*
 * Keeps passwords in an ordered map from profile, service and account to a secret-marked string.
 * Each operation first asks whether an injected failure is due and, if so, returns it without
 * touching the map. Results are written through optional pointers, and nothing here locks.
 */
#include "platform/services/UXMemoryCredentialBackend.h"

#include "platform/base/UXMake.h"

namespace {

std::tuple<std::string, std::string, std::string> itemKey(const UXCredentialKey& key)
{
    // Three separate parts keep keys distinct where joined text would not: "ab" with "c" differs
    // from "a" with "bc".
    return {key.profile, key.service, key.account};
}

} // namespace

UXMemoryCredentialBackend* UXMemoryCredentialBackend::shared()
{
    static UXRef<UXMemoryCredentialBackend> backend = UX::make<UXMemoryCredentialBackend>();
    return backend.get();
}

bool UXMemoryCredentialBackend::failing(UXRef<UXError>* error, UXCredentialStatus& status)
{
    // Reading the status also resets it, so the failure applies once. status is written in every
    // case, which lets callers pass it uninitialized.
    status = std::exchange(mNextFailure, UXCredentialSuccess);
    if (status == UXCredentialSuccess)
        return false;
    UXSetError(error, UXCredentialBackend::error(status));
    return true;
}

UXCredentialStatus UXMemoryCredentialBackend::passwordForAccount(const UXCredentialKey& key, UXRef<UXString>* password,
                                                                 UXRef<UXError>* error)
{
    UXCredentialStatus status;
    if (failing(error, status))
        return status;
    auto it = mItems.find(itemKey(key));
    if (it == mItems.end()) {
        UXSetError(error, UXCredentialBackend::error(UXCredentialItemNotFound));
        return UXCredentialItemNotFound;
    }
    // A caller may pass null to ask only whether the item exists. On failure the caller's password
    // is left as it was.
    if (password)
        *password = it->second;
    return UXCredentialSuccess;
}

UXCredentialStatus UXMemoryCredentialBackend::setPassword(const UXCredentialKey& key, const UXString* password,
                                                          UXRef<UXError>* error)
{
    UXCredentialStatus status;
    if (failing(error, status))
        return status;
    // Adds or replaces. A null password is stored as an empty one, so the account then exists and
    // is found.
    mItems[itemKey(key)] = UXString::secretStringWithUTF8String(password ? password->view() : std::string_view());
    return UXCredentialSuccess;
}

UXCredentialStatus UXMemoryCredentialBackend::removePassword(const UXCredentialKey& key, UXRef<UXError>* error)
{
    UXCredentialStatus status;
    if (failing(error, status))
        return status;
    // erase answers how many items went, here 0 or 1, so removing the same account twice reports
    // not found the second time.
    if (mItems.erase(itemKey(key)) == 0) {
        UXSetError(error, UXCredentialBackend::error(UXCredentialItemNotFound));
        return UXCredentialItemNotFound;
    }
    return UXCredentialSuccess;
}

// The key's account is ignored. No match is still success, with an empty array, unlike a password
// lookup, which reports not found.
UXCredentialStatus UXMemoryCredentialBackend::accountsForService(const UXCredentialKey& key, UXRef<UXArray>* accounts,
                                                                 UXRef<UXError>* error)
{
    UXCredentialStatus status;
    if (failing(error, status))
        return status;
    UXRef<UXMutableArray> found = UXMutableArray::array();
    for (const auto& [where, password] : mItems) // ordered by profile, service, account
        if (std::get<0>(where) == key.profile && std::get<1>(where) == key.service)
            found->addObject(UXStr(std::get<2>(where)).get());
    if (accounts)
        *accounts = found;
    return UXCredentialSuccess;
}
