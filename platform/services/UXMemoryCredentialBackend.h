#pragma once
// UXMemoryCredentialBackend: passwords kept inside the process until it ends (secret-marked
// strings, so they are wiped when replaced, removed or freed). A test hook makes the next call
// fail with a chosen status.

#include "platform/services/UXCredentialBackend.h"

#include <map>
#include <tuple>

class UXMemoryCredentialBackend : public UXCredentialBackend {
    UX_CLASS(UXMemoryCredentialBackend, UXCredentialBackend)
public:
    static UXMemoryCredentialBackend* shared();

    UXCredentialStatus passwordForAccount(const UXCredentialKey& key, UXRef<UXString>* password,
                                          UXRef<UXError>* error) override;
    UXCredentialStatus setPassword(const UXCredentialKey& key, const UXString* password, UXRef<UXError>* error) override;
    UXCredentialStatus removePassword(const UXCredentialKey& key, UXRef<UXError>* error) override;
    UXCredentialStatus accountsForService(const UXCredentialKey& key, UXRef<UXArray>* accounts,
                                          UXRef<UXError>* error) override;

    // ---- Test hooks
    void failNextCall(UXCredentialStatus status) { mNextFailure = status; }
    void removeAll() { mItems.clear(); }

private:
    // Answers true (and the error) when the hook's failure is due.
    bool failing(UXRef<UXError>* error, UXCredentialStatus& status);

    std::map<std::tuple<std::string, std::string, std::string>, UXRef<UXString>> mItems;
    UXCredentialStatus mNextFailure = UXCredentialSuccess;
};
