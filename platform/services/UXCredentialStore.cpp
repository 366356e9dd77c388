/*
 * Routes password calls to one credential backend for the whole process, building a key from
 * service, account and current profile on the way. An object given to setBackendObject wins;
 * otherwise the chosen kind decides between keyring and memory. These choices live in file-level
 * variables, and automatic is settled inside backend(), so the kind and the notice have to be set
 * before the first password call to count for it.
 */
#include "platform/services/UXCredentialStore.h"

#include "platform/base/UXLog.h"
#include "platform/base/UXMake.h"
#include "platform/runloop/UXPersistentDomainStore.h"
#include "platform/services/UXMemoryCredentialBackend.h"
#include "platform/services/UXSecretServiceCredentialBackend.h"

namespace {

// Memory until setBackend says otherwise. backend() overwrites automatic with what it found, so
// backendKind() answers keyring or memory from then on.
UXCredentialStore::Backend gKind = UXCredentialStore::Backend::memory;
UXRef<UXCredentialBackend> gBackend;
UXRef<UXSecretServiceCredentialBackend> gKeyring;
std::string gAutomaticNotice;

UXSecretServiceCredentialBackend* keyring()
{
    // Made at the first need and then kept, so keyringAnswers() and backend() talk to the same
    // object.
    if (!gKeyring)
        gKeyring = UX::make<UXSecretServiceCredentialBackend>();
    return gKeyring.get();
}

UXCredentialKey key(std::string_view service, std::string_view account)
{
    return {std::string(service), std::string(account), UXCredentialStore::profile()};
}

} // namespace

void UXCredentialStore::setBackend(Backend backend) { gKind = backend; }

void UXCredentialStore::setAutomaticNotice(std::string_view notice) { gAutomaticNotice = notice; }

UXCredentialStore::Backend UXCredentialStore::backendKind() { return gKind; }

UXCredentialBackend* UXCredentialStore::backend()
{
    if (gBackend)
        return gBackend.get();
    if (gKind == Backend::automatic) {
        // The answer is stored in gKind, so the keyring is probed once and the store does not
        // change sides later if the keyring comes or goes. Calling setBackend(automatic) again
        // brings a new probe.
        gKind = keyring()->answers(nullptr) ? Backend::keyring : Backend::memory;
        if (gKind == Backend::memory && !gAutomaticNotice.empty())
            UXLog("%s", gAutomaticNotice.c_str());
    }
    if (gKind == Backend::keyring)
        return keyring();
    return UXMemoryCredentialBackend::shared();
}

void UXCredentialStore::setBackendObject(UXCredentialBackend* backend) { gBackend = backend; }

bool UXCredentialStore::keyringAnswers(UXRef<UXError>* error) { return keyring()->answers(error); }

std::string UXCredentialStore::profile() { return UXPersistentDomainStore::defaultFolder().string(); }

UXCredentialStatus UXCredentialStore::passwordForAccount(std::string_view service, std::string_view account,
                                                         UXRef<UXString>* password, UXRef<UXError>* error)
{
    return backend()->passwordForAccount(key(service, account), password, error);
}

UXCredentialStatus UXCredentialStore::setPassword(std::string_view service, std::string_view account,
                                                  const UXString* password, UXRef<UXError>* error)
{
    return backend()->setPassword(key(service, account), password, error);
}

UXCredentialStatus UXCredentialStore::removePassword(std::string_view service, std::string_view account,
                                                     UXRef<UXError>* error)
{
    return backend()->removePassword(key(service, account), error);
}

UXCredentialStatus UXCredentialStore::accountsForService(std::string_view service, UXRef<UXArray>* accounts,
                                                         UXRef<UXError>* error)
{
    return backend()->accountsForService(key(service, {}), accounts, error);
}
