/*
 * Keeps two in-memory dictionaries, the application's own values and the registered fallbacks, and
 * answers lookups from the first that has the key. Values enter through a property-list copy made
 * before the instance mutex is taken, then go into the application dictionary, which is written
 * out whole through the store. A failed write sets mPending, which decides whether synchronize()
 * writes or reads. The typed getters build on objectForKey() and convert after the lock is
 * released. The shared instance has a separate mutex of its own.
 */
#include "platform/runloop/UXUserDefaults.h"

#include "platform/base/UXArray.h"
#include "platform/base/UXData.h"
#include "platform/base/UXDictionary.h"
#include "platform/base/UXError.h"
#include "platform/base/UXLog.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXNumber.h"
#include "platform/base/UXPropertyList.h"
#include "platform/base/UXString.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// Guards the reference returned by standardRef(); creating and resetting the shared instance both
// hold it.
std::mutex& standardMutex()
{
    static std::mutex mutex;
    return mutex;
}

UXRef<UXUserDefaults>& standardRef()
{
    // The holder is allocated and never deleted, so no static destructor releases the shared
    // instance while the process exits.
    static UXRef<UXUserDefaults>* defaults = new UXRef<UXUserDefaults>();
    return *defaults;
}

std::string programDomainName()
{
    std::string name = program_invocation_short_name ? program_invocation_short_name : "";
    // The program's name becomes a domain name only if the store's rules accept it; otherwise a
    // fixed name stands in.
    return UXPersistentDomainStore::isValidDomainName(name) ? name : "tessel";
}

// A deep, immutable copy of a property-list value; null when the value is not one.
UXRef<UXObject> propertyListCopy(const UXObject* value, std::string* problem)
{
    // The copy goes through JSON text: writing it out rejects what is not a property list, and
    // parsing it back builds new objects that share nothing with the caller's value.
    UXRef<UXError> error;
    std::optional<std::string> json =
        UXPropertyList::JSONStringWithPropertyList(value, UXPropertyList::Format::Compact, &error);
    // When the first step fails, parsing is skipped and its error stays available for the problem
    // text.
    UXRef<UXObject> copy = json ? UXPropertyList::propertyListWithJSONString(*json, &error) : UXRef<UXObject>();
    if (!copy && problem)
        *problem = error ? error->localizedDescription()->UTF8String() : "not a property list";
    return copy;
}

// The whole text, spaces and tabs around it and one leading '+' allowed, as a number of type T.
template <class T>
std::optional<T> wholeNumberInText(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    // from_chars accepts a leading minus but no plus, so the plus is removed by hand.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    T value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing text: "42px" stops after "42" and gives no value, as does a
    // number out of range for T.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<double> numberInText(std::string_view text)
{
    return wholeNumberInText<double>(text);
}

std::optional<int64_t> integerInText(std::string_view text)
{
    return wholeNumberInText<int64_t>(text);
}

// Folds only the ASCII letters A to Z, so the result does not depend on the locale.
bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] - 'A' + 'a') : b[i];
        if (x != y)
            return false;
    }
    return true;
}

} // namespace

UXUserDefaults* UXUserDefaults::standardUserDefaults()
{
    std::lock_guard<std::mutex> lock(standardMutex());
    if (!standardRef())
        standardRef() = UX::make<UXUserDefaults>();
    // The caller gets a bare pointer; the reference that keeps the object alive stays in
    // standardRef().
    return standardRef().get();
}

void UXUserDefaults::resetStandardUserDefaults()
{
    // Declared outside the locked block, so if this is the last reference the old instance is
    // destroyed after the mutex is released.
    UXRef<UXUserDefaults> old;
    {
        std::lock_guard<std::mutex> lock(standardMutex());
        old = std::move(standardRef());
        standardRef() = nullptr;
    }
}

bool UXUserDefaults::init()
{
    return init(programDomainName());
}

bool UXUserDefaults::init(std::string_view applicationDomain)
{
    UXRef<UXPersistentDomainStore> store = UX::make<UXPersistentDomainStore>();
    return init(applicationDomain, store.get());
}

bool UXUserDefaults::init(std::string_view applicationDomain, UXPersistentDomainStore* store)
{
    // Both checks come before any member is set, so a refused call leaves the object as it was.
    if (!store || !UXPersistentDomainStore::isValidDomainName(applicationDomain))
        return false;
    mApplicationDomain.assign(applicationDomain);
    mStore = store;
    mRegistrationValues = UXMutableDictionary::dictionary();
    UXRef<UXDictionary> stored = mStore->readDomain(mApplicationDomain);
    // A domain that has never been stored starts as an empty dictionary. Lookups and setters use
    // both dictionaries without a null check, so a successful init must leave both set.
    mApplicationValues = stored ? stored->mutableCopy() : UXMutableDictionary::dictionary();
    return true;
}

void UXUserDefaults::registerDefaults(const UXDictionary* registrationDictionary)
{
    if (!registrationDictionary)
        return;
    std::string problem;
    UXRef<UXDictionary> copy = ux_dynamic_cast<UXDictionary>(propertyListCopy(registrationDictionary, &problem));
    if (!copy) {
        UXLog("UXUserDefaults: registerDefaults ignored a dictionary that is not a property list (%s)", problem.c_str());
        return;
    }
    // Only the merge needs the lock. Nothing is written to disk and mPending is untouched, since
    // these values live in memory alone.
    std::lock_guard<std::mutex> lock(mMutex);
    mRegistrationValues->addEntriesFromDictionary(copy.get());
}

// Takes no lock itself: the mutex is not recursive, so locking here would deadlock objectForKey(),
// which already holds it.
UXObject* UXUserDefaults::lookUp(std::string_view key) const
{
    if (UXObject* value = mApplicationValues->objectForKey(key))
        return value;
    return mRegistrationValues->objectForKey(key);
}

UXRef<UXObject> UXUserDefaults::objectForKey(std::string_view key) const
{
    std::lock_guard<std::mutex> lock(mMutex);
    // The strong reference is taken while the lock is held; after that another thread may replace
    // or remove the value without freeing it under the caller.
    return UXRef<UXObject>(lookUp(key));
}

UXRef<UXString> UXUserDefaults::stringForKey(std::string_view key) const
{
    UXRef<UXObject> value = objectForKey(key);
    if (auto* string = dynamic_cast<UXString*>(value.get()))
        return UXRef<UXString>(string);
    if (auto* number = dynamic_cast<UXNumber*>(value.get()))
        return number->description();
    return {};
}

UXRef<UXArray> UXUserDefaults::arrayForKey(std::string_view key) const
{
    return ux_dynamic_cast<UXArray>(objectForKey(key));
}

UXRef<UXDictionary> UXUserDefaults::dictionaryForKey(std::string_view key) const
{
    return ux_dynamic_cast<UXDictionary>(objectForKey(key));
}

UXRef<UXData> UXUserDefaults::dataForKey(std::string_view key) const
{
    return ux_dynamic_cast<UXData>(objectForKey(key));
}

bool UXUserDefaults::boolForKey(std::string_view key) const
{
    UXRef<UXObject> value = objectForKey(key);
    if (auto* number = dynamic_cast<UXNumber*>(value.get()))
        return number->boolValue();
    if (auto* string = dynamic_cast<UXString*>(value.get())) {
        std::string_view text = string->view();
        if (equalsIgnoringCase(text, "yes") || equalsIgnoringCase(text, "true"))
            return true;
        // Text must be a whole integer to count: " +2 " is true, while "0" and "0.5" are both
        // false, the latter because parsing stops at the point.
        std::optional<int64_t> integer = integerInText(text);
        return integer && *integer != 0;
    }
    return false;
}

int64_t UXUserDefaults::integerForKey(std::string_view key) const
{
    UXRef<UXObject> value = objectForKey(key);
    if (auto* number = dynamic_cast<UXNumber*>(value.get()))
        return number->longLongValue();
    if (auto* string = dynamic_cast<UXString*>(value.get())) {
        // The integer parse comes first to keep large values exact: "9007199254740993" would lose
        // its last digit as a double. "-7.9" fails here and reaches the real-number branch, which
        // gives -7.
        if (std::optional<int64_t> integer = integerInText(string->view()))
            return *integer;
        if (std::optional<double> real = numberInText(string->view()))
            return UXNumber::numberWithDouble(*real)->longLongValue(); // truncates and saturates
    }
    return 0;
}

float UXUserDefaults::floatForKey(std::string_view key) const
{
    UXRef<UXObject> value = objectForKey(key);
    if (auto* number = dynamic_cast<UXNumber*>(value.get()))
        return number->floatValue();
    if (auto* string = dynamic_cast<UXString*>(value.get())) {
        if (std::optional<double> real = numberInText(string->view()))
            return static_cast<float>(*real);
    }
    return 0;
}

double UXUserDefaults::doubleForKey(std::string_view key) const
{
    UXRef<UXObject> value = objectForKey(key);
    if (auto* number = dynamic_cast<UXNumber*>(value.get()))
        return number->doubleValue();
    if (auto* string = dynamic_cast<UXString*>(value.get())) {
        if (std::optional<double> real = numberInText(string->view()))
            return *real;
    }
    return 0;
}

// Saves the whole application dictionary, not just the changed key, so one later success also
// covers changes left by earlier failures. The caller's lock stays held during the write, which
// keeps writes in the order of the changes.
bool UXUserDefaults::writeApplicationDomain(UXRef<UXError>* error)
{
    UXRef<UXError> failure;
    if (mStore->writeDomain(mApplicationDomain, mApplicationValues.get(), &failure)) {
        mPending = false;
        return true;
    }
    // The dictionary is not rolled back, so getters already answer with the unsaved change.
    mPending = true;
    UXLog("UXUserDefaults: the domain %s could not be saved: %@", mApplicationDomain.c_str(),
          failure ? static_cast<UXObject*>(failure->localizedDescription().get()) : nullptr);
    UXSetError(error, failure);
    return false;
}

bool UXUserDefaults::setObject(const UXObject* value, std::string_view key)
{
    if (!value)
        return removeObjectForKey(key);
    std::string problem;
    // Copied before locking, so converting a large value does not hold up other threads' lookups.
    UXRef<UXObject> copy = propertyListCopy(value, &problem);
    if (!copy) {
        UXLog("UXUserDefaults: the value for key %s was not stored, it is not a property list (%s)",
              std::string(key).c_str(), problem.c_str());
        return false;
    }
    std::lock_guard<std::mutex> lock(mMutex);
    mApplicationValues->setObjectForKey(copy.get(), key);
    return writeApplicationDomain(nullptr);
}

// The typed setters wrap the value in a number object and leave copying, locking and saving to
// setObject().
bool UXUserDefaults::setBool(bool value, std::string_view key) { return setObject(UXNum(value).get(), key); }
bool UXUserDefaults::setInteger(int64_t value, std::string_view key)
{
    return setObject(UXNumber::numberWithLongLong(value).get(), key);
}
bool UXUserDefaults::setFloat(float value, std::string_view key) { return setObject(UXNum(value).get(), key); }
bool UXUserDefaults::setDouble(double value, std::string_view key) { return setObject(UXNum(value).get(), key); }

bool UXUserDefaults::removeObjectForKey(std::string_view key)
{
    std::lock_guard<std::mutex> lock(mMutex);
    // An absent key counts as removed and costs no write. A registered fallback for the key is not
    // touched, so getters may still answer a value after removal.
    if (!mApplicationValues->objectForKey(key))
        return true;
    mApplicationValues->removeObjectForKey(key);
    return writeApplicationDomain(nullptr);
}

UXRef<UXDictionary> UXUserDefaults::dictionaryRepresentation() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    // Starting from the fallbacks and adding the application values on top gives the same
    // precedence as lookUp().
    UXRef<UXMutableDictionary> merged = mRegistrationValues->mutableCopy();
    merged->addEntriesFromDictionary(mApplicationValues.get());
    return merged->copy();
}

UXRef<UXDictionary> UXUserDefaults::persistentDomainForName(std::string_view name, UXRef<UXError>* error) const
{
    // The application's own domain is answered from memory, so changes still waiting to be written
    // are included; other names are read through the store.
    if (name == mApplicationDomain) {
        std::lock_guard<std::mutex> lock(mMutex);
        return mApplicationValues->copy();
    }
    return mStore->readDomain(name, error);
}

bool UXUserDefaults::setPersistentDomain(const UXDictionary* domain, std::string_view name, UXRef<UXError>* error)
{
    if (!UXPersistentDomainStore::isValidDomainName(name))
        return mStore->writeDomain(name, domain, error); // answers the invalid-name error
    UXRef<UXDictionary> empty = UXDictionary::dictionary();
    std::string problem;
    // A null domain is replaced by an empty dictionary, so the named domain is emptied rather than
    // removed.
    UXRef<UXDictionary> copy = ux_dynamic_cast<UXDictionary>(propertyListCopy(domain ? domain : empty.get(), &problem));
    if (!copy) {
        UXSetError(error, UXError::errorWithDescription(UXUserDefaultsErrorDomain, UXUserDefaultsInvalidValueError,
                                                        "the domain is not a property list: " + problem));
        return false;
    }
    if (name == mApplicationDomain) {
        std::lock_guard<std::mutex> lock(mMutex);
        // Memory is replaced before the write, as in setObject(): if saving fails, the new values
        // stay in use and pending.
        mApplicationValues = copy->mutableCopy();
        return writeApplicationDomain(error);
    }
    return mStore->writeDomain(name, copy.get(), error);
}

bool UXUserDefaults::removePersistentDomainForName(std::string_view name, UXRef<UXError>* error)
{
    if (name == mApplicationDomain) {
        std::lock_guard<std::mutex> lock(mMutex);
        // Here the store goes first: if removal fails, the values in memory and the pending mark
        // stay unchanged.
        if (!mStore->removeDomain(name, error))
            return false;
        mApplicationValues = UXMutableDictionary::dictionary();
        // The dropped values must not be written back by a later synchronize(), which would create
        // the domain again.
        mPending = false;
        return true;
    }
    return mStore->removeDomain(name, error);
}

bool UXUserDefaults::synchronize(UXRef<UXError>* error)
{
    std::lock_guard<std::mutex> lock(mMutex);
    // Pending changes are written without reading first, because reading would replace the
    // dictionary and lose them.
    if (mPending)
        return writeApplicationDomain(error);
    UXRef<UXDictionary> stored = mStore->readDomain(mApplicationDomain, error);
    mApplicationValues = stored ? stored->mutableCopy() : UXMutableDictionary::dictionary();
    return true;
}
