#pragma once
// UXCredentialStore: passwords that outlive the program without lying in a file in the clear,
// one item per service and account. Items also carry the profile, the preferences folder in use
// (UXPersistentDomainStore::defaultFolder()), so a run with another TESSEL_HOME (every test) never
// sees or touches the user's own items, and passwords stay with the preferences they belong to.
//
// The backend is chosen per process: keyring (the Secret Service of the user's session bus,
// UXSecretServiceCredentialBackend) or memory (inside the process, UXMemoryCredentialBackend).
// Passwords answered carry the secret mark (UXString.h); errors never contain them. Main thread.

#include "platform/services/UXCredentialBackend.h"

#include <string_view>

class UXCredentialStore {
public:
    // automatic: the keyring when one answers at the first use of the store, else memory, with
    // the notice given to setAutomaticNotice logged once.
    enum class Backend { memory, keyring, automatic };

    static void setBackend(Backend backend);
    static Backend backendKind();
    static void setAutomaticNotice(std::string_view notice);
    static UXCredentialBackend* backend();
    // Puts a backend of one's own in place (tests); null goes back to the chosen kind.
    static void setBackendObject(UXCredentialBackend* backend);
    // Whether the user's keyring answers: the session bus is given in the environment and a
    // Secret Service answers on it (no bus is ever started for it).
    static bool keyringAnswers(UXRef<UXError>* error = nullptr);

    static UXCredentialStatus passwordForAccount(std::string_view service, std::string_view account,
                                                 UXRef<UXString>* password, UXRef<UXError>* error = nullptr);
    static UXCredentialStatus setPassword(std::string_view service, std::string_view account, const UXString* password,
                                          UXRef<UXError>* error = nullptr);
    static UXCredentialStatus removePassword(std::string_view service, std::string_view account,
                                             UXRef<UXError>* error = nullptr);
    static UXCredentialStatus accountsForService(std::string_view service, UXRef<UXArray>* accounts,
                                                 UXRef<UXError>* error = nullptr);

    // The profile the items of this run carry.
    static std::string profile();
};
