#pragma once
// Typed access to an array of values. The wrapper holds an array or none, owning it (retained,
// released when let go) or not; it changes the array only when it was made mutable and the
// array is a mutable one. Every operation answers false instead of failing.

#include "src/utility/KMWrappedObject.h"

#include <cstdint>

class KMDictionaryWrapper;
class KMStringWrapper;
class UXArray;
class UXData;
class UXDictionary;
class UXMutableArray;
class UXObject;
class UXString;

class KMArrayWrapper {
public:
    KMArrayWrapper() = default;
    // An owning wrapper retains the array. isMutable takes effect only for a UXMutableArray.
    KMArrayWrapper(UXArray* array, bool owns, bool isMutable = false);
    KMArrayWrapper(const KMArrayWrapper&) = delete;
    KMArrayWrapper& operator=(const KMArrayWrapper&) = delete;
    ~KMArrayWrapper();

    // Holds the new array (retained when owning) and clears the mutable flag.
    KMArrayWrapper& operator=(UXArray* array);
    void release();
    // Empties the wrapper, then holds the array (or none), retained and owned, not mutable.
    void holdOwned(UXArray* array);

    UXArray* array() const { return mHeld.get(); }
    bool owns() const { return mHeld.owns(); }
    bool isMutable() const { return mHeld.isMutable(); }
    uint32_t count() const;

    bool containsValue(const UXObject* value) const;
    bool indexOfValue(const UXObject* value, uint32_t& index) const;

    // A boolean, or a number read as signed 32-bit (non-zero is true).
    bool getBoolean(uint32_t index, bool& value) const;
    // Numbers only (not booleans), converted as the number's accessors do.
    bool getInt32(uint32_t index, int32_t& value) const;
    bool getUInt32(uint32_t index, uint32_t& value) const;
    bool getInt64(uint32_t index, int64_t& value) const;
    bool getUInt64(uint32_t index, uint64_t& value) const;
    bool getFloat(uint32_t index, float& value) const;
    bool getDouble(uint32_t index, double& value) const;
    // A number read as signed 32-bit, or a string of exactly four characters (first most significant).
    bool getFourCharCode(uint32_t index, uint32_t& code) const;
    // The entry itself, not retained.
    bool getValue(uint32_t index, UXObject*& value) const;
    bool getString(uint32_t index, UXString*& value) const;
    bool getArray(uint32_t index, UXArray*& value) const;
    bool getDictionary(uint32_t index, UXDictionary*& value) const;
    bool getData(uint32_t index, UXData*& value) const;
    // Empties the holder, then makes it hold the entry, retained and owned, not mutable.
    bool getString(uint32_t index, KMStringWrapper& holder) const;
    bool getArray(uint32_t index, KMArrayWrapper& holder) const;
    bool getDictionary(uint32_t index, KMDictionaryWrapper& holder) const;

    bool addBoolean(bool value);
    bool addValue(UXObject* value);
    bool addInt32(int32_t value);
    bool addUInt32(uint32_t value);
    bool addInt64(int64_t value);
    bool addUInt64(uint64_t value);
    bool addFloat(float value);
    bool addDouble(double value);
    bool addString(UXString* value);
    bool addArray(UXArray* value);
    bool addDictionary(UXDictionary* value);
    bool addData(UXData* value);

    // An index at or past the count appends.
    bool insertBoolean(uint32_t index, bool value);
    bool insertValue(uint32_t index, UXObject* value);
    bool insertInt32(uint32_t index, int32_t value);
    bool insertUInt32(uint32_t index, uint32_t value);
    bool insertInt64(uint32_t index, int64_t value);
    bool insertUInt64(uint32_t index, uint64_t value);
    bool insertFloat(uint32_t index, float value);
    bool insertDouble(uint32_t index, double value);
    bool insertString(uint32_t index, UXString* value);
    bool insertArray(uint32_t index, UXArray* value);
    bool insertDictionary(uint32_t index, UXDictionary* value);
    bool insertData(uint32_t index, UXData* value);

    // Replaces the entry at the index; the count itself appends, a larger index is refused.
    bool setBoolean(uint32_t index, bool value);
    bool setValue(uint32_t index, UXObject* value);
    bool setInt32(uint32_t index, int32_t value);
    bool setUInt32(uint32_t index, uint32_t value);
    bool setInt64(uint32_t index, int64_t value);
    bool setUInt64(uint32_t index, uint64_t value);
    bool setFloat(uint32_t index, float value);
    bool setDouble(uint32_t index, double value);
    bool setString(uint32_t index, UXString* value);
    bool setArray(uint32_t index, UXArray* value);
    bool setDictionary(uint32_t index, UXDictionary* value);
    bool setData(uint32_t index, UXData* value);

private:
    enum class Placement { Add, Insert, Set };
    UXObject* entry(uint32_t index) const;
    UXMutableArray* editableArray() const;
    bool place(Placement placement, uint32_t index, UXObject* value);

    KMWrappedObject<UXArray, UXMutableArray> mHeld;
};
