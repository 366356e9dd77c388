/*
 * Keeps entries in a vector, which gives the order, beside a hash index from each stored key to
 * its position in that vector. Factories and copies build a dictionary through init, and edits go
 * through setEntry, removeEntry and removeAll, which change both structures together. Lookups hash
 * the key, find its position and read the value from the vector. The index holds raw pointers that
 * stay valid only because the entries retain the same key objects, so an index item has to go
 * before its entry is released.
 */
#include "platform/base/UXDictionary.h"

#include "platform/base/UXArray.h"
#include "platform/base/UXString.h"

namespace {

// Keys must not change while stored: strings and collections are stored as immutable copies
// (which are the keys themselves when they are immutable already).
UXRef<UXObject> storedKey(const UXObject* key)
{
    // A cast to the base class also matches its mutable subclass, so mutable keys take this path
    // too, and the virtual copy() picks the right behaviour.
    if (auto* string = dynamic_cast<const UXString*>(key))
        return string->copy();
    if (auto* array = dynamic_cast<const UXArray*>(key))
        return array->copy();
    if (auto* dictionary = dynamic_cast<const UXDictionary*>(key))
        return dictionary->copy();
    return UXRef<UXObject>(const_cast<UXObject*>(key));
}

template <class T>
UXRef<T> makeDictionary(const UXDictionary::Storage& entries)
{
    UXRef<T> dictionary = UXRef<T>::adopt(new T());
    dictionary->init(entries);
    return dictionary;
}

} // namespace

// Entries go in one at a time through setEntry, so duplicates collapse: a=1, b=2, a=3 ends as a=3,
// b=2, with a still first.
bool UXDictionary::init(const Storage& entries)
{
    removeAll();
    mEntries.reserve(entries.size());
    for (const auto& [key, value] : entries)
        setEntry(key.get(), value.get());
    return true;
}

// Keeps the invariant that mIndex maps each stored key to its position in mEntries.
void UXDictionary::setEntry(UXObject* key, UXObject* value)
{
    if (!key)
        return;
    if (!value) {
        removeEntry(key);
        return;
    }
    auto found = mIndex.find(key);
    if (found != mIndex.end()) {
        // Only the value changes. The key object stored first stays, even when the caller passes a
        // different but equal one.
        mEntries[found->second].second = value;
        return;
    }
    // Made after the lookup has failed, so replacing a value never copies the key.
    UXRef<UXObject> stored = storedKey(key);
    mEntries.emplace_back(stored, UXRef<UXObject>(value));
    // The index must point at the stored key, not the caller's, because only the stored one is
    // retained by the entry. The new entry is the last, hence size() - 1.
    mIndex.emplace(stored.get(), mEntries.size() - 1);
}

// Takes time proportional to the number of entries, since the later ones move down. Removing b
// from a, b, c at 0, 1, 2 erases position 1 and then renumbers c from 2 to 1.
bool UXDictionary::removeEntry(const UXObject* key)
{
    if (!key)
        return false;
    auto found = mIndex.find(key);
    if (found == mIndex.end())
        return false;
    size_t index = found->second;
    // The position was read first because erasing invalidates the iterator. The key object is
    // still alive here, which the index needs if it has to hash or compare it.
    mIndex.erase(found);
    // The entry's references go last: the key handed in may be the stored one.
    Entry removed = std::move(mEntries[index]);
    mEntries.erase(mEntries.begin() + static_cast<std::ptrdiff_t>(index));
    // Only the mapped positions change, never the keys, so editing during the loop leaves the hash
    // table's structure alone.
    for (auto& [storedKeyPointer, position] : mIndex)
        if (position > index)
            --position;
    return true;
}

// The old entries are released when the local goes out of scope, after both members are empty. A
// destructor that runs then and reaches back into this dictionary finds it consistent.
void UXDictionary::removeAll()
{
    mIndex.clear();
    Storage removed = std::move(mEntries);
    // A moved-from vector has an unspecified content, so it is cleared explicitly.
    mEntries.clear();
}

UXRef<UXDictionary> UXDictionary::dictionary() { return makeDictionary<UXDictionary>({}); }

UXRef<UXDictionary> UXDictionary::dictionaryWithEntries(std::initializer_list<Entry> entries)
{
    return makeDictionary<UXDictionary>(Storage(entries));
}

// Builds a separate dictionary with its own index even when the other is immutable; a null other
// gives an empty one.
UXRef<UXDictionary> UXDictionary::dictionaryWithDictionary(const UXDictionary* other)
{
    return makeDictionary<UXDictionary>(other ? other->mEntries : Storage());
}

UXRef<UXDictionary> UXDictionary::dictionaryWithObjectsForKeys(const UXArray* objects, const UXArray* keys)
{
    // A null array answers null just as differing counts do. With duplicate keys the later pair
    // wins.
    if (!objects || !keys || objects->count() != keys->count())
        return {};
    Storage entries;
    for (size_t i = 0; i < keys->count(); ++i)
        entries.emplace_back(keys->objectAtIndex(i), objects->objectAtIndex(i));
    return makeDictionary<UXDictionary>(entries);
}

// The pointer is borrowed: the entry's reference keeps the value alive, so a caller that edits the
// dictionary and still needs the value must hold its own reference.
UXObject* UXDictionary::objectForKey(const UXObject* key) const
{
    if (!key)
        return nullptr;
    auto found = mIndex.find(key);
    return found == mIndex.end() ? nullptr : mEntries[found->second].second.get();
}

UXObject* UXDictionary::objectForKey(std::string_view key) const
{
    // The index compares objects, so the text is wrapped in a temporary string that matches stored
    // strings by hash and isEqual.
    UXRef<UXString> probe = UXStr(key);
    return objectForKey(probe.get());
}

UXRef<UXArray> UXDictionary::allKeys() const
{
    UXArray::Storage keys;
    keys.reserve(mEntries.size());
    for (const auto& entry : mEntries)
        keys.push_back(entry.first);
    return UXArray::arrayWithVector(keys);
}

// Walks the same vector as allKeys, so without edits in between, position i in both arrays belongs
// to the same entry.
UXRef<UXArray> UXDictionary::allValues() const
{
    UXArray::Storage values;
    values.reserve(mEntries.size());
    for (const auto& entry : mEntries)
        values.push_back(entry.second);
    return UXArray::arrayWithVector(values);
}

// A linear scan, as values are not indexed. A null object gives an empty array, not null.
UXRef<UXArray> UXDictionary::allKeysForObject(const UXObject* object) const
{
    UXArray::Storage keys;
    if (object)
        for (const auto& entry : mEntries)
            if (object->isEqual(entry.second.get()))
                keys.push_back(entry.first);
    return UXArray::arrayWithVector(keys);
}

void UXDictionary::forEach(const std::function<void(UXObject* key, UXObject* value, bool& stop)>& function) const
{
    // The copy retains each key and value, so the function may remove or replace entries here.
    // Such edits do not show up in the running enumeration.
    Storage snapshot = mEntries;
    bool stop = false;
    for (const auto& [key, value] : snapshot) {
        function(key.get(), value.get(), stop);
        if (stop)
            break;
    }
}

// The cast only lets the reference hold this object. The mutable subclass overrides this, as
// sharing itself would expose later edits.
UXRef<UXDictionary> UXDictionary::copy() const { return UXRef<UXDictionary>(const_cast<UXDictionary*>(this)); }

UXRef<UXMutableDictionary> UXDictionary::mutableCopy() const
{
    return makeDictionary<UXMutableDictionary>(mEntries);
}

bool UXDictionary::isEqual(const UXObject* other) const
{
    // The cast gives null for null and for other classes, which then compares unequal. A mutable
    // and an immutable dictionary can be equal.
    return isEqualToDictionary(dynamic_cast<const UXDictionary*>(other));
}

bool UXDictionary::isEqualToDictionary(const UXDictionary* other) const
{
    if (!other)
        return false;
    if (other == this)
        return true;
    // Keys are unique on both sides, so with equal counts it is enough to find every key of this
    // dictionary in the other.
    if (other->count() != count())
        return false;
    for (const auto& [key, value] : mEntries) {
        UXObject* theirs = other->objectForKey(key.get());
        if (!theirs || !value->isEqual(theirs))
            return false;
    }
    return true;
}

UXRef<UXString> UXDictionary::description() const
{
    std::string text = "{";
    for (const auto& [key, value] : mEntries) {
        UXRef<UXString> keyText = key->description();
        UXRef<UXString> valueText = value->description();
        text += keyText ? keyText->UTF8String() : std::string();
        text += " = ";
        text += valueText ? valueText->UTF8String() : std::string();
        text += "; ";
    }
    // Each entry ends in "; ", so this drops the last blank: two entries give "{a = 1; b = 2;}",
    // none gives "{}".
    if (!mEntries.empty())
        text.pop_back();
    text += "}";
    return UXStr(text);
}

UXRef<UXMutableDictionary> UXMutableDictionary::dictionary() { return makeDictionary<UXMutableDictionary>({}); }

UXRef<UXMutableDictionary> UXMutableDictionary::dictionaryWithEntries(std::initializer_list<Entry> entries)
{
    return makeDictionary<UXMutableDictionary>(Storage(entries));
}

UXRef<UXMutableDictionary> UXMutableDictionary::dictionaryWithDictionary(const UXDictionary* other)
{
    // Uses entries() because a subclass cannot reach the protected mEntries through a UXDictionary
    // pointer.
    return makeDictionary<UXMutableDictionary>(other ? other->entries() : Storage());
}

void UXMutableDictionary::setObjectForKey(UXObject* object, const UXObject* key)
{
    setEntry(const_cast<UXObject*>(key), object);
}

void UXMutableDictionary::setObjectForKey(UXObject* object, std::string_view key)
{
    UXRef<UXString> stored = UXStr(key);
    setEntry(stored.get(), object);
}

void UXMutableDictionary::removeObjectForKey(const UXObject* key) { removeEntry(key); }

void UXMutableDictionary::removeObjectForKey(std::string_view key)
{
    UXRef<UXString> probe = UXStr(key);
    removeEntry(probe.get());
}

void UXMutableDictionary::removeObjectsForKeys(const UXArray* keys)
{
    if (!keys)
        return;
    UXRef<UXArray> held = keys->copy(); // keys may be this dictionary's own allKeys
    for (const auto& key : *held)
        removeEntry(key.get());
}

void UXMutableDictionary::addEntriesFromDictionary(const UXDictionary* other)
{
    if (!other || other == this)
        return;
    // The copy retains the entries: other may itself be a value in this dictionary and be released
    // when setEntry replaces it.
    Storage entries = other->entries();
    for (const auto& [key, value] : entries)
        setEntry(key.get(), value.get());
}

void UXMutableDictionary::setDictionary(const UXDictionary* other)
{
    if (other == this)
        return;
    // Must be taken before removeAll(), which may release the last reference to other. A null
    // other just empties the dictionary.
    Storage entries = other ? other->entries() : Storage();
    removeAll();
    for (const auto& [key, value] : entries)
        setEntry(key.get(), value.get());
}

// Always a new object, so later edits here do not reach the copy; the values themselves are
// shared.
UXRef<UXDictionary> UXMutableDictionary::copy() const { return makeDictionary<UXDictionary>(mEntries); }
