#pragma once
// UXUserDefaults: the user's settings, looked up by key in two domains, in this order:
//   1. the application domain: persistent, stored by UXPersistentDomainStore under the
//      application's domain name (the program's name for standardUserDefaults());
//   2. the registration domain: fallbacks given with registerDefaults(), kept in memory only.
// Setters change the application domain and write it to disk at once; if that write fails the
// change is kept in memory, the failure is logged, and synchronize() tries again.
//
// Values are property-list values (see UXPropertyList.h). Setters store a deep, immutable copy, so
// later edits of a mutable value do not leak in; a value that is not a property list is refused
// (logged, nothing stored). Typed getters convert where the meaning is plain and answer
// null/0/false otherwise:
//   stringForKey   a string, or a number's text ("3", "0.5", "true")
//   boolForKey     a number's truth; a string "YES"/"true" (any case) or a non-zero integer text
//   integerForKey  a number (truncated, saturated); a string holding a number ("42", "-7.9" → -7)
//   float/doubleForKey  a number; a string holding a number (C conventions: "0.5")
//   array/dictionary/dataForKey  only a value of that class
//
// Persistent domains by name give the other files of the same folder (the preference store of
// the utility library builds on them). Names are validated (UXPersistentDomainStore); an invalid
// name is refused with a UXUserDefaultsErrorDomain error. Thread-safe.

#include "platform/base/UXObject.h"
#include "platform/base/UXRef.h"
#include "platform/runloop/UXPersistentDomainStore.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

class UXArray;
class UXData;
class UXDictionary;
class UXError;
class UXMutableDictionary;
class UXString;

class UXUserDefaults : public UXObject {
    UX_CLASS(UXUserDefaults, UXObject)
public:
    UXUserDefaults() = default;

    // The shared instance: the program's name as application domain, the folder from the
    // environment at first use.
    static UXUserDefaults* standardUserDefaults();
    // Forgets the shared instance, so the next call reads the environment again (tests).
    static void resetStandardUserDefaults();

    bool init() override;
    bool init(std::string_view applicationDomain);
    // Fails for an invalid domain name or a null store.
    bool init(std::string_view applicationDomain, UXPersistentDomainStore* store);

    const std::string& applicationDomain() const { return mApplicationDomain; }
    UXPersistentDomainStore* store() const { return mStore.get(); }

    // Adds the entries to the registration domain (later registrations win).
    void registerDefaults(const UXDictionary* registrationDictionary);

    UXRef<UXObject> objectForKey(std::string_view key) const;
    UXRef<UXString> stringForKey(std::string_view key) const;
    UXRef<UXArray> arrayForKey(std::string_view key) const;
    UXRef<UXDictionary> dictionaryForKey(std::string_view key) const;
    UXRef<UXData> dataForKey(std::string_view key) const;
    bool boolForKey(std::string_view key) const;
    int64_t integerForKey(std::string_view key) const;
    float floatForKey(std::string_view key) const;
    double doubleForKey(std::string_view key) const;

    // A null value removes the key. Answers false when the value was refused or could not be
    // written yet (it is then kept in memory until synchronize() succeeds).
    bool setObject(const UXObject* value, std::string_view key);
    bool setBool(bool value, std::string_view key);
    bool setInteger(int64_t value, std::string_view key);
    bool setFloat(float value, std::string_view key);
    bool setDouble(double value, std::string_view key);
    bool removeObjectForKey(std::string_view key);

    // Both domains merged, the application domain winning.
    UXRef<UXDictionary> dictionaryRepresentation() const;

    // A copy of the named domain; null when it does not exist, or (with an error) for an
    // invalid name. A corrupt file reads as an empty domain (see UXPersistentDomainStore).
    UXRef<UXDictionary> persistentDomainForName(std::string_view name, UXRef<UXError>* error = nullptr) const;
    // Replaces the named domain (the application domain included) and writes it.
    bool setPersistentDomain(const UXDictionary* domain, std::string_view name, UXRef<UXError>* error = nullptr);
    bool removePersistentDomainForName(std::string_view name, UXRef<UXError>* error = nullptr);

    // Writes pending changes, or, with none pending, reads the application domain again to pick
    // up what other processes wrote.
    bool synchronize(UXRef<UXError>* error = nullptr);

private:
    // Both with mMutex held.
    UXObject* lookUp(std::string_view key) const;
    bool writeApplicationDomain(UXRef<UXError>* error);

    std::string mApplicationDomain;
    UXRef<UXPersistentDomainStore> mStore;
    mutable std::mutex mMutex;
    UXRef<UXMutableDictionary> mApplicationValues;
    UXRef<UXMutableDictionary> mRegistrationValues;
    bool mPending = false; // the application domain holds changes not yet on disk
};
