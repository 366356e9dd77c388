/*
 * Gives typed, index-based access to an array held in mHeld. Reads go through entry(), which
 * yields null when no array is held, and then through KMValueReader for numbers or a dynamic cast
 * for objects. Writes all go through place(), which needs an editable array and a non-null value.
 * Callers learn of a missing array, a wrong type or a refused write from the bool result.
 */
#include "src/utility/KMArrayWrapper.h"

#include "platform/base/UXArray.h"
#include "platform/base/UXData.h"
#include "platform/base/UXDictionary.h"
#include "platform/base/UXNumber.h"
#include "platform/base/UXString.h"
#include "src/utility/KMDictionaryWrapper.h"
#include "src/utility/KMStringWrapper.h"
#include "src/utility/KMValueReader.h"

// The ownership and mutability flags go straight to mHeld; the writers later ask its editable()
// for an array they may change.
KMArrayWrapper::KMArrayWrapper(UXArray* array, bool owns, bool isMutable) : mHeld(array, owns, isMutable)
{
}

KMArrayWrapper::~KMArrayWrapper()
{
    release();
}

// Unlike the constructor, this takes no flags and leaves ownership and mutability to mHeld.assign.
KMArrayWrapper& KMArrayWrapper::operator=(UXArray* array)
{
    mHeld.assign(array);
    return *this;
}

void KMArrayWrapper::release()
{
    mHeld.release();
}

// Without an array the count is 0, so a loop over the wrapper simply does nothing.
uint32_t KMArrayWrapper::count() const
{
    return mHeld.get() ? uint32_t(mHeld.get()->count()) : 0;
}

// No range check is made here; the index goes to objectAtIndex as given.
UXObject* KMArrayWrapper::entry(uint32_t index) const
{
    return mHeld.get() ? mHeld.get()->objectAtIndex(index) : nullptr;
}

bool KMArrayWrapper::containsValue(const UXObject* value) const
{
    return mHeld.get() && value && mHeld.get()->containsObject(value);
}

// Writes index only when the value is found, so the caller's variable keeps its old content on
// false.
bool KMArrayWrapper::indexOfValue(const UXObject* value, uint32_t& index) const
{
    if (!mHeld.get() || !value)
        return false;
    size_t found = mHeld.get()->indexOfObject(value);
    // Compared at full width, before the narrowing to 32 bits could disguise the not-found mark.
    if (found == UXNotFound)
        return false;
    index = uint32_t(found);
    return true;
}

// The number getters pass on even a null entry; which objects convert to which type is decided in
// KMValueReader alone.
bool KMArrayWrapper::getBoolean(uint32_t index, bool& value) const { return KMValueReader::readBoolean(entry(index), value); }
bool KMArrayWrapper::getInt32(uint32_t index, int32_t& value) const { return KMValueReader::readInt32(entry(index), value); }
bool KMArrayWrapper::getUInt32(uint32_t index, uint32_t& value) const { return KMValueReader::readUInt32(entry(index), value); }
bool KMArrayWrapper::getInt64(uint32_t index, int64_t& value) const { return KMValueReader::readInt64(entry(index), value); }
bool KMArrayWrapper::getUInt64(uint32_t index, uint64_t& value) const { return KMValueReader::readUInt64(entry(index), value); }
bool KMArrayWrapper::getFloat(uint32_t index, float& value) const { return KMValueReader::readFloat(entry(index), value); }
bool KMArrayWrapper::getDouble(uint32_t index, double& value) const { return KMValueReader::readDouble(entry(index), value); }
bool KMArrayWrapper::getFourCharCode(uint32_t index, uint32_t& code) const
{
    return KMValueReader::readFourCharCode(entry(index), code);
}

namespace {

// Sets value only when the entry exists and has the wanted type; otherwise value stays as it was.
// The pointer is borrowed: no reference is taken for the caller, who must make sure the object
// stays alive while using it.
template <class T>
bool getTyped(UXObject* entry, T*& value)
{
    T* typed = dynamic_cast<T*>(entry);
    if (typed)
        value = typed;
    return typed;
}

} // namespace

// Each entry is already a UXObject, so this one fails only when there is no entry.
bool KMArrayWrapper::getValue(uint32_t index, UXObject*& value) const { return getTyped(entry(index), value); }
bool KMArrayWrapper::getString(uint32_t index, UXString*& value) const { return getTyped(entry(index), value); }
bool KMArrayWrapper::getArray(uint32_t index, UXArray*& value) const { return getTyped(entry(index), value); }
bool KMArrayWrapper::getDictionary(uint32_t index, UXDictionary*& value) const { return getTyped(entry(index), value); }
bool KMArrayWrapper::getData(uint32_t index, UXData*& value) const { return getTyped(entry(index), value); }

// The entry is retained before the holder is emptied, so a wrapper can be its own holder.
bool KMArrayWrapper::getString(uint32_t index, KMStringWrapper& holder) const
{
    UXRef<UXString> string(dynamic_cast<UXString*>(entry(index)));
    // Emptied before the type is checked, so after a false result the holder does not keep an
    // earlier string.
    holder.release();
    if (!string)
        return false;
    holder = string.get();
    return true;
}

// The local reference keeps the entry alive while the holder changes, which matters when the
// holder is this same wrapper. holdOwned is called even with null, so a missing or wrong-typed
// entry still reaches the holder, whereas the raw-pointer overload leaves its output alone.
bool KMArrayWrapper::getArray(uint32_t index, KMArrayWrapper& holder) const
{
    UXRef<UXArray> array(dynamic_cast<UXArray*>(entry(index)));
    holder.holdOwned(array);
    return array;
}

bool KMArrayWrapper::getDictionary(uint32_t index, KMDictionaryWrapper& holder) const
{
    UXRef<UXDictionary> dictionary(dynamic_cast<UXDictionary*>(entry(index)));
    holder.holdOwned(dictionary);
    return dictionary;
}

void KMArrayWrapper::holdOwned(UXArray* array)
{
    mHeld.holdOwned(array);
}

UXMutableArray* KMArrayWrapper::editableArray() const
{
    return mHeld.editable();
}

// The single path for all writers. Add ignores the index, Insert limits it to the end, and Set
// replaces an entry or extends the array by one. False means that nothing editable is held, that
// the value is null, or that the array refused the change.
bool KMArrayWrapper::place(Placement placement, uint32_t index, UXObject* value)
{
    UXMutableArray* array = editableArray();
    if (!array || !value)
        return false;
    switch (placement) {
    case Placement::Add:
        array->addObject(value);
        return true;
    case Placement::Insert:
        // An index past the end appends: with 3 entries, index 9 becomes 3. The explicit size_t is
        // needed because the two arguments may differ in type.
        return array->insertObjectAtIndex(value, std::min<size_t>(index, array->count()));
    case Placement::Set:
        // Setting at the index just past the end appends: with 3 entries, index 3 makes a fourth.
        // A higher index goes to replaceObjectAtIndex, whose answer is returned.
        if (index == array->count()) {
            array->addObject(value);
            return true;
        }
        return array->replaceObjectAtIndex(index, value);
    }
    return false;
}

// The 0 only fills the index parameter, which Add does not read. The temporary made by UXNum lives
// until place() has returned, so it is valid throughout the call.
bool KMArrayWrapper::addBoolean(bool value) { return place(Placement::Add, 0, UXNum(value)); }
bool KMArrayWrapper::addValue(UXObject* value) { return place(Placement::Add, 0, value); }
bool KMArrayWrapper::addInt32(int32_t value) { return place(Placement::Add, 0, UXNum(value)); }
bool KMArrayWrapper::addUInt32(uint32_t value) { return place(Placement::Add, 0, UXNum(value)); }
bool KMArrayWrapper::addInt64(int64_t value) { return place(Placement::Add, 0, UXNum(value)); }
bool KMArrayWrapper::addUInt64(uint64_t value) { return place(Placement::Add, 0, UXNum(value)); }
bool KMArrayWrapper::addFloat(float value) { return place(Placement::Add, 0, UXNum(value)); }
bool KMArrayWrapper::addDouble(double value) { return place(Placement::Add, 0, UXNum(value)); }
// A null object pointer is turned down by place(), so the object variants need no check of their
// own.
bool KMArrayWrapper::addString(UXString* value) { return place(Placement::Add, 0, value); }
bool KMArrayWrapper::addArray(UXArray* value) { return place(Placement::Add, 0, value); }
bool KMArrayWrapper::addDictionary(UXDictionary* value) { return place(Placement::Add, 0, value); }
bool KMArrayWrapper::addData(UXData* value) { return place(Placement::Add, 0, value); }

// The insert variants share the limit in place(): an index beyond the end appends instead of
// failing.
bool KMArrayWrapper::insertBoolean(uint32_t index, bool value) { return place(Placement::Insert, index, UXNum(value)); }
bool KMArrayWrapper::insertValue(uint32_t index, UXObject* value) { return place(Placement::Insert, index, value); }
bool KMArrayWrapper::insertInt32(uint32_t index, int32_t value) { return place(Placement::Insert, index, UXNum(value)); }
bool KMArrayWrapper::insertUInt32(uint32_t index, uint32_t value) { return place(Placement::Insert, index, UXNum(value)); }
bool KMArrayWrapper::insertInt64(uint32_t index, int64_t value) { return place(Placement::Insert, index, UXNum(value)); }
bool KMArrayWrapper::insertUInt64(uint32_t index, uint64_t value) { return place(Placement::Insert, index, UXNum(value)); }
bool KMArrayWrapper::insertFloat(uint32_t index, float value) { return place(Placement::Insert, index, UXNum(value)); }
bool KMArrayWrapper::insertDouble(uint32_t index, double value) { return place(Placement::Insert, index, UXNum(value)); }
bool KMArrayWrapper::insertString(uint32_t index, UXString* value) { return place(Placement::Insert, index, value); }
bool KMArrayWrapper::insertArray(uint32_t index, UXArray* value) { return place(Placement::Insert, index, value); }
bool KMArrayWrapper::insertDictionary(uint32_t index, UXDictionary* value) { return place(Placement::Insert, index, value); }
bool KMArrayWrapper::insertData(uint32_t index, UXData* value) { return place(Placement::Insert, index, value); }

// Since Set may append at the end, an empty editable array can be filled by setting index 0, then
// 1, and so on without gaps.
bool KMArrayWrapper::setBoolean(uint32_t index, bool value) { return place(Placement::Set, index, UXNum(value)); }
bool KMArrayWrapper::setValue(uint32_t index, UXObject* value) { return place(Placement::Set, index, value); }
bool KMArrayWrapper::setInt32(uint32_t index, int32_t value) { return place(Placement::Set, index, UXNum(value)); }
bool KMArrayWrapper::setUInt32(uint32_t index, uint32_t value) { return place(Placement::Set, index, UXNum(value)); }
bool KMArrayWrapper::setInt64(uint32_t index, int64_t value) { return place(Placement::Set, index, UXNum(value)); }
bool KMArrayWrapper::setUInt64(uint32_t index, uint64_t value) { return place(Placement::Set, index, UXNum(value)); }
bool KMArrayWrapper::setFloat(uint32_t index, float value) { return place(Placement::Set, index, UXNum(value)); }
bool KMArrayWrapper::setDouble(uint32_t index, double value) { return place(Placement::Set, index, UXNum(value)); }
bool KMArrayWrapper::setString(uint32_t index, UXString* value) { return place(Placement::Set, index, value); }
bool KMArrayWrapper::setArray(uint32_t index, UXArray* value) { return place(Placement::Set, index, value); }
bool KMArrayWrapper::setDictionary(uint32_t index, UXDictionary* value) { return place(Placement::Set, index, value); }
bool KMArrayWrapper::setData(uint32_t index, UXData* value) { return place(Placement::Set, index, value); }
