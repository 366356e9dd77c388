#pragma once
// Typed access to a dictionary of values, keyed by any value. The wrapper holds a dictionary or
// none, owning it or not, and changes it only when made mutable over a mutable dictionary. Every
// operation answers false instead of failing. Text keys and values are taken as ASCII: a text
// with other bytes is refused.

#include "platform/base/UXRef.h"

#include "src/utility/KMWrappedObject.h"

#include <cstdint>

class KMArrayWrapper;
class KMStringWrapper;
class UXArray;
class UXData;
class UXDictionary;
class UXMutableDictionary;
class UXObject;
class UXString;
class UXURL;

class KMDictionaryWrapper {
public:
    KMDictionaryWrapper() = default;
    // An owning wrapper retains the dictionary. isMutable takes effect only for a UXMutableDictionary.
    KMDictionaryWrapper(UXDictionary* dictionary, bool owns, bool isMutable = false);
    KMDictionaryWrapper(const KMDictionaryWrapper&) = delete;
    KMDictionaryWrapper& operator=(const KMDictionaryWrapper&) = delete;
    ~KMDictionaryWrapper();

    // Holds the new dictionary (retained when owning) and clears the mutable flag.
    KMDictionaryWrapper& operator=(UXDictionary* dictionary);
    void release();
    // Empties the wrapper, then holds the dictionary (or none), retained and owned, not mutable.
    void holdOwned(UXDictionary* dictionary);

    UXDictionary* dictionary() const { return mHeld.get(); }
    bool owns() const { return mHeld.owns(); }
    bool isMutable() const { return mHeld.isMutable(); }

    bool containsKey(const UXObject* key) const;
    uint32_t count() const;
    // Both retained by the caller's references; false without a dictionary.
    bool allKeys(UXRef<UXArray>& keys) const;
    bool allKeysAndValues(UXRef<UXArray>& keys, UXRef<UXArray>& values) const;

    bool getBoolean(const UXObject* key, bool& value) const;
    bool getValue(const UXObject* key, UXObject*& value) const;
    bool getInt32(const UXObject* key, int32_t& value) const;
    bool getUInt32(const UXObject* key, uint32_t& value) const;
    bool getInt64(const UXObject* key, int64_t& value) const;
    bool getUInt64(const UXObject* key, uint64_t& value) const;
    bool getFloat(const UXObject* key, float& value) const;
    bool getDouble(const UXObject* key, double& value) const;
    // 16.16 fixed point in sign-and-magnitude form, as fixedFromNumber reads it.
    bool getFixed(const UXObject* key, double& value) const;
    // 32.32 fixed point in two's complement: the high 32 bits signed plus the low 32 bits / 2^32.
    bool getFixed64(const UXObject* key, double& value) const;
    bool getFourCharCode(const UXObject* key, uint32_t& code) const;
    // A string entry read as "%f" and as "%d".
    bool getFloatFromString(const UXObject* key, float& value) const;
    bool getIntegerFromString(const UXObject* key, int32_t& value) const;
    // The entry itself, not retained.
    bool getString(const UXObject* key, UXString*& value) const;
    bool getArray(const UXObject* key, UXArray*& value) const;
    bool getDictionary(const UXObject* key, UXDictionary*& value) const;
    bool getData(const UXObject* key, UXData*& value) const;
    bool getURL(const UXObject* key, UXURL*& value) const;
    bool getValueForText(const char* key, UXObject*& value) const;
    // Empties the holder, then makes it hold the entry, retained and owned, not mutable.
    bool getString(const UXObject* key, KMStringWrapper& holder) const;
    bool getArray(const UXObject* key, KMArrayWrapper& holder) const;
    bool getDictionary(const UXObject* key, KMDictionaryWrapper& holder) const;

    // Need a dictionary and the mutable flag; a null key or value is refused.
    bool setBoolean(const UXObject* key, bool value);
    bool setValue(const UXObject* key, UXObject* value);
    bool setInt32(const UXObject* key, int32_t value);
    bool setUInt32(const UXObject* key, uint32_t value);
    bool setInt64(const UXObject* key, int64_t value);
    bool setUInt64(const UXObject* key, uint64_t value);
    bool setFloat(const UXObject* key, float value);
    bool setDouble(const UXObject* key, double value);
    bool setString(const UXObject* key, UXString* value);
    bool setArray(const UXObject* key, UXArray* value);
    bool setDictionary(const UXObject* key, UXDictionary* value);
    bool setData(const UXObject* key, UXData* value);
    bool setURL(const UXObject* key, UXURL* value);
    bool setValueForText(const char* key, UXObject* value);
    bool setText(const UXObject* key, const char* value);

private:
    UXObject* entry(const UXObject* key) const;
    bool store(const UXObject* key, UXObject* value);

    KMWrappedObject<UXDictionary, UXMutableDictionary> mHeld;
};
