#pragma once
// UXCredentialBackend: where UXCredentialStore keeps passwords (UXMemoryCredentialBackend inside
// the process, UXSecretServiceCredentialBackend in the user's keyring). Every item is found by
// service, account and profile (the preferences folder in use). Each call answers a status and,
// on failure, an error whose description never contains a password.

#include "platform/base/UXArray.h"
#include "platform/base/UXError.h"
#include "platform/base/UXObject.h"
#include "platform/base/UXRef.h"
#include "platform/base/UXString.h"

#include <string>

enum UXCredentialStatus : int {
    UXCredentialSuccess = 0,
    UXCredentialItemNotFound = 1,
    UXCredentialLocked = 2,
    UXCredentialNoKeyring = 3,
    UXCredentialFailed = 4,
};

inline constexpr const char* UXCredentialStoreErrorDomain = "UXCredentialStoreErrorDomain";

struct UXCredentialKey {
    std::string service;
    std::string account;
    std::string profile;
};

class UXCredentialBackend : public UXObject {
    UX_CLASS(UXCredentialBackend, UXObject)
public:
    // The password answered carries the secret mark.
    virtual UXCredentialStatus passwordForAccount(const UXCredentialKey& key, UXRef<UXString>* password,
                                                  UXRef<UXError>* error) = 0;
    // Adds the item or replaces its password.
    virtual UXCredentialStatus setPassword(const UXCredentialKey& key, const UXString* password,
                                           UXRef<UXError>* error) = 0;
    virtual UXCredentialStatus removePassword(const UXCredentialKey& key, UXRef<UXError>* error) = 0;
    // The accounts of the service in the profile (key.account unused), sorted.
    virtual UXCredentialStatus accountsForService(const UXCredentialKey& key, UXRef<UXArray>* accounts,
                                                  UXRef<UXError>* error) = 0;

    // The error of a status, with its readable description.
    static UXRef<UXError> error(UXCredentialStatus status, const std::string& detail = {});
};
