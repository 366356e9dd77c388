#pragma once
// UXDictionary: an immutable map from keys to objects that keeps its entries in insertion order;
// UXMutableDictionary adds editing.
//
// Keys are any objects, compared with isEqual and hash (strings, numbers, dates, …): the number
// 1 and the number 1.0 are the same key, the boolean true is another. Keys and values are
// retained; mutable string, array and dictionary keys are copied so that later edits cannot
// change their hash.
// Null is neither a key nor a value: setting a null value removes the key, a null key does
// nothing. Replacing the value of an existing key keeps the key's place in the order.
// Equality is deep and ignores order (same keys, isEqual values). copy() answers an immutable
// dictionary (itself when already immutable), mutableCopy() a new mutable one; both are shallow.

#include "platform/base/UXObject.h"
#include "platform/base/UXRef.h"

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class UXArray;
class UXMutableDictionary;

class UXDictionary : public UXObject {
    UX_CLASS(UXDictionary, UXObject)
public:
    using Entry = std::pair<UXRef<UXObject>, UXRef<UXObject>>;
    using Storage = std::vector<Entry>;

    UXDictionary() = default;
    bool init() override { return true; }
    // A later entry with an equal key replaces the value of the earlier one.
    bool init(const Storage& entries);

    static UXRef<UXDictionary> dictionary();
    // UXDictionary::dictionaryWithEntries({{UXStr("gain"), UXNum(0.5f)}, {UXNum(3u), UXStr("x")}})
    static UXRef<UXDictionary> dictionaryWithEntries(std::initializer_list<Entry> entries);
    static UXRef<UXDictionary> dictionaryWithDictionary(const UXDictionary* other);
    // Pairs keys[i] with objects[i]; answers null when the counts differ.
    static UXRef<UXDictionary> dictionaryWithObjectsForKeys(const UXArray* objects, const UXArray* keys);

    size_t count() const { return mEntries.size(); }
    bool isEmpty() const { return mEntries.empty(); }
    // Null when there is no such key.
    UXObject* objectForKey(const UXObject* key) const;
    // The same for a string key.
    UXObject* objectForKey(std::string_view key) const;
    // The value as a T, or null when absent or of another class:
    //   dictionary->objectForKeyAs<UXNumber>("Value")
    template <class T, class K>
    T* objectForKeyAs(const K& key) const { return dynamic_cast<T*>(objectForKey(key)); }

    UXRef<UXArray> allKeys() const;
    UXRef<UXArray> allValues() const;
    // All keys whose value isEqual to the object, in order.
    UXRef<UXArray> allKeysForObject(const UXObject* object) const;

    // Entries in insertion order: for (const auto& [key, value] : *dictionary) …
    // (do not edit a mutable dictionary while iterating it this way; forEach allows it).
    const Storage& entries() const { return mEntries; }
    Storage::const_iterator begin() const { return mEntries.begin(); }
    Storage::const_iterator end() const { return mEntries.end(); }
    // Calls the function for each entry over a snapshot; setting stop ends the enumeration.
    void forEach(const std::function<void(UXObject* key, UXObject* value, bool& stop)>& function) const;

    virtual UXRef<UXDictionary> copy() const;
    UXRef<UXMutableDictionary> mutableCopy() const;

    bool isEqual(const UXObject* other) const override;
    bool isEqualToDictionary(const UXDictionary* other) const;
    size_t hash() const override { return mEntries.size(); }
    // "{key = value; …}" from the descriptions, in order.
    UXRef<UXString> description() const override;

protected:
    struct KeyHash {
        size_t operator()(const UXObject* key) const { return key->hash(); }
    };
    struct KeyEqual {
        bool operator()(const UXObject* a, const UXObject* b) const { return a == b || a->isEqual(b); }
    };

    void setEntry(UXObject* key, UXObject* value);
    bool removeEntry(const UXObject* key);
    void removeAll();

    Storage mEntries;
    // Key → index in mEntries; the key pointers are the ones the entries retain.
    std::unordered_map<const UXObject*, size_t, KeyHash, KeyEqual> mIndex;
};

class UXMutableDictionary : public UXDictionary {
    UX_CLASS(UXMutableDictionary, UXDictionary)
public:
    static UXRef<UXMutableDictionary> dictionary();
    static UXRef<UXMutableDictionary> dictionaryWithEntries(std::initializer_list<Entry> entries);
    static UXRef<UXMutableDictionary> dictionaryWithDictionary(const UXDictionary* other);

    // A null object removes the key; a null key does nothing.
    void setObjectForKey(UXObject* object, const UXObject* key);
    void setObjectForKey(UXObject* object, std::string_view key);
    void removeObjectForKey(const UXObject* key);
    void removeObjectForKey(std::string_view key);
    void removeObjectsForKeys(const UXArray* keys);
    void removeAllObjects() { removeAll(); }
    // Sets every entry of the other dictionary, in its order.
    void addEntriesFromDictionary(const UXDictionary* other);
    void setDictionary(const UXDictionary* other);

    UXRef<UXDictionary> copy() const override;
};
