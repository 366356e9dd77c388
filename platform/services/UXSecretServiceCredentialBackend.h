#pragma once
// UXSecretServiceCredentialBackend: passwords as items of our own schema ("org.tessel.Credential":
// service, account, profile) in the default collection of the Secret Service on the user's
// session bus (libsecret, synchronous calls). It is used only when DBUS_SESSION_BUS_ADDRESS is
// set (the library is never let start a bus) and a Secret Service answers there. A locked
// collection or item is reported as UXCredentialLocked; nothing is ever unlocked or prompted for.

#include "platform/services/UXCredentialBackend.h"

class UXSecretServiceCredentialBackend : public UXCredentialBackend {
    UX_CLASS(UXSecretServiceCredentialBackend, UXCredentialBackend)
public:
    ~UXSecretServiceCredentialBackend() override;

    UXCredentialStatus passwordForAccount(const UXCredentialKey& key, UXRef<UXString>* password,
                                          UXRef<UXError>* error) override;
    UXCredentialStatus setPassword(const UXCredentialKey& key, const UXString* password, UXRef<UXError>* error) override;
    UXCredentialStatus removePassword(const UXCredentialKey& key, UXRef<UXError>* error) override;
    UXCredentialStatus accountsForService(const UXCredentialKey& key, UXRef<UXArray>* accounts,
                                          UXRef<UXError>* error) override;

    bool answers(UXRef<UXError>* error);

private:
    // The connected service, or null with the status why not.
    void* service(UXCredentialStatus& status, UXRef<UXError>* error);

    void* mService = nullptr; // SecretService*
    std::string mBusAddress;   // the bus mService was reached on
};
