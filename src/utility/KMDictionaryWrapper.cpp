/*
 * Reads and changes a dictionary through typed calls that report failure by returning false.
 * Lookups go through entry(), which turns a missing dictionary, a null key or an absent key into a
 * null pointer; the conversion step then refuses that null, so the getters need no checks of their
 * own. Setters box plain values and meet in store(), the one place that checks for permission to
 * change and for null arguments. The calls taking C text first build a string key or value, and
 * stop there if the text is refused.
 */
#include "src/utility/KMDictionaryWrapper.h"

#include "platform/base/UXArray.h"
#include "platform/base/UXData.h"
#include "platform/base/UXDictionary.h"
#include "platform/base/UXNumber.h"
#include "platform/base/UXString.h"
#include "platform/base/UXURL.h"
#include "src/utility/KMArrayWrapper.h"
#include "src/utility/KMFixedPoint.h"
#include "src/utility/KMStringWrapper.h"
#include "src/utility/KMTextNumber.h"
#include "src/utility/KMValueReader.h"

#include <cstring>

namespace {

// The string of an ASCII text; null for no text or one with bytes above 127.
UXRef<UXString> asciiString(const char* text)
{
    // No text and non-ASCII text both give a null reference, which callers test before any lookup
    // or store.
    if (!text)
        return {};
    for (const char* p = text; *p; ++p) {
        // The cast matters where char is signed: byte 0xE9 would be -23 there and pass the
        // comparison as if it were ASCII.
        if (uint8_t(*p) > 0x7F)
            return {};
    }
    return UXStr(text);
}

// Casts the entry and writes the output only on success, so a default the caller put in value
// survives a missing key or an entry of another type. A null entry needs no test, as dynamic_cast
// of null is null. With T as UXObject, whatever entry exists is accepted.
template <class T>
bool getTyped(UXObject* entry, T*& value)
{
    T* typed = dynamic_cast<T*>(entry);
    if (typed)
        value = typed;
    return typed;
}

} // namespace

KMDictionaryWrapper::KMDictionaryWrapper(UXDictionary* dictionary, bool owns, bool isMutable) : mHeld(dictionary, owns, isMutable)
{
}

KMDictionaryWrapper::~KMDictionaryWrapper()
{
    release();
}

// Unlike holdOwned(), this leaves the choice between owning and not owning as it was set before.
KMDictionaryWrapper& KMDictionaryWrapper::operator=(UXDictionary* dictionary)
{
    mHeld.assign(dictionary);
    return *this;
}

void KMDictionaryWrapper::release()
{
    mHeld.release();
}

void KMDictionaryWrapper::holdOwned(UXDictionary* dictionary)
{
    mHeld.holdOwned(dictionary);
}

// The result is the dictionary's own pointer without an added reference, so it must be used or
// retained before the dictionary changes or is let go.
UXObject* KMDictionaryWrapper::entry(const UXObject* key) const
{
    return mHeld.get() && key ? mHeld.get()->objectForKey(key) : nullptr;
}

bool KMDictionaryWrapper::containsKey(const UXObject* key) const
{
    return entry(key) != nullptr;
}

// A wrapper without a dictionary counts 0, just like an empty dictionary; dictionary() tells the
// two apart.
uint32_t KMDictionaryWrapper::count() const
{
    return mHeld.get() ? uint32_t(mHeld.get()->count()) : 0;
}

// On false, keys is left untouched rather than cleared.
bool KMDictionaryWrapper::allKeys(UXRef<UXArray>& keys) const
{
    if (!mHeld.get())
        return false;
    keys = mHeld.get()->allKeys();
    return true;
}

// Keys and values are fetched by two separate calls, so the dictionary must not change between
// them if the arrays are to describe the same contents.
bool KMDictionaryWrapper::allKeysAndValues(UXRef<UXArray>& keys, UXRef<UXArray>& values) const
{
    if (!mHeld.get())
        return false;
    keys = mHeld.get()->allKeys();
    values = mHeld.get()->allValues();
    return true;
}

// These readers leave type checks and conversions to KMValueReader, which gets a null entry when
// the key is not found.
bool KMDictionaryWrapper::getBoolean(const UXObject* key, bool& value) const { return KMValueReader::readBoolean(entry(key), value); }
bool KMDictionaryWrapper::getValue(const UXObject* key, UXObject*& value) const { return getTyped(entry(key), value); }
bool KMDictionaryWrapper::getInt32(const UXObject* key, int32_t& value) const { return KMValueReader::readInt32(entry(key), value); }
bool KMDictionaryWrapper::getUInt32(const UXObject* key, uint32_t& value) const { return KMValueReader::readUInt32(entry(key), value); }
bool KMDictionaryWrapper::getInt64(const UXObject* key, int64_t& value) const { return KMValueReader::readInt64(entry(key), value); }
bool KMDictionaryWrapper::getUInt64(const UXObject* key, uint64_t& value) const { return KMValueReader::readUInt64(entry(key), value); }
bool KMDictionaryWrapper::getFloat(const UXObject* key, float& value) const { return KMValueReader::readFloat(entry(key), value); }
bool KMDictionaryWrapper::getDouble(const UXObject* key, double& value) const { return KMValueReader::readDouble(entry(key), value); }

// Reads the raw 32 bits first and scales them afterwards: a stored 98304 (0x18000) gives 1.5. The
// output is not written when the entry cannot be read as an integer.
bool KMDictionaryWrapper::getFixed(const UXObject* key, double& value) const
{
    int32_t raw = 0;
    if (!KMValueReader::readInt32(entry(key), raw))
        return false;
    value = fixedFromInt32(raw);
    return true;
}

// Does its own two's complement split instead of calling fixed64FromInt64(). For -1.5 the raw
// value is -6442450944: the shift rounds down to -2, the low half 0x80000000 adds 0.5, and the sum
// is -1.5.
bool KMDictionaryWrapper::getFixed64(const UXObject* key, double& value) const
{
    int64_t raw = 0;
    if (!KMValueReader::readInt64(entry(key), raw))
        return false;
    // The arithmetic shift keeps the sign of the integer part; the fraction is always positive.
    value = double(raw >> 32) + double(uint64_t(raw) & 0xFFFFFFFFu) / 4294967296.0;
    return true;
}

bool KMDictionaryWrapper::getFourCharCode(const UXObject* key, uint32_t& code) const
{
    return KMValueReader::readFourCharCode(entry(key), code);
}

// Accepts string entries only; a number stored under the key answers false here, and getFloat() is
// the call for it.
bool KMDictionaryWrapper::getFloatFromString(const UXObject* key, float& value) const
{
    auto* string = dynamic_cast<UXString*>(entry(key));
    return string && KMTextNumber::scanFloat(string->view(), value);
}

bool KMDictionaryWrapper::getIntegerFromString(const UXObject* key, int32_t& value) const
{
    auto* string = dynamic_cast<UXString*>(entry(key));
    return string && KMTextNumber::scanInt32(string->view(), value);
}

bool KMDictionaryWrapper::getString(const UXObject* key, UXString*& value) const { return getTyped(entry(key), value); }
bool KMDictionaryWrapper::getArray(const UXObject* key, UXArray*& value) const { return getTyped(entry(key), value); }
bool KMDictionaryWrapper::getDictionary(const UXObject* key, UXDictionary*& value) const { return getTyped(entry(key), value); }
bool KMDictionaryWrapper::getData(const UXObject* key, UXData*& value) const { return getTyped(entry(key), value); }
bool KMDictionaryWrapper::getURL(const UXObject* key, UXURL*& value) const { return getTyped(entry(key), value); }

// The temporary key string lives until the lookup is over, and the value handed out belongs to the
// dictionary, not to the key.
bool KMDictionaryWrapper::getValueForText(const char* key, UXObject*& value) const
{
    UXRef<UXString> string = asciiString(key);
    return string && getValue(string, value);
}

// The entry is retained before the holder is emptied, so a wrapper can be its own holder.
bool KMDictionaryWrapper::getString(const UXObject* key, KMStringWrapper& holder) const
{
    UXRef<UXString> string(dynamic_cast<UXString*>(entry(key)));
    // Released before the type check, so a failed lookup leaves the holder empty instead of
    // keeping its earlier string.
    holder.release();
    if (!string)
        return false;
    holder = string.get();
    return true;
}

bool KMDictionaryWrapper::getArray(const UXObject* key, KMArrayWrapper& holder) const
{
    // The local reference keeps the array alive even if emptying the holder drops the last
    // reference to something that contained it. If the entry is not an array, the holder is given
    // null and ends up empty.
    UXRef<UXArray> array(dynamic_cast<UXArray*>(entry(key)));
    holder.holdOwned(array);
    return array;
}

// When the holder is this same wrapper, it steps down into the nested dictionary: later calls read
// from that one, and the outer dictionary is let go. A failed step leaves it with no dictionary at
// all.
bool KMDictionaryWrapper::getDictionary(const UXObject* key, KMDictionaryWrapper& holder) const
{
    UXRef<UXDictionary> dictionary(dynamic_cast<UXDictionary*>(entry(key)));
    holder.holdOwned(dictionary);
    return dictionary;
}

// Setters end here. editable() yields null unless the wrapper may change its dictionary, so a
// refused call leaves the contents as they were. Mind the argument order: setObjectForKey() takes
// the value before the key.
bool KMDictionaryWrapper::store(const UXObject* key, UXObject* value)
{
    auto* dictionary = mHeld.editable();
    if (!dictionary || !key || !value)
        return false;
    dictionary->setObjectForKey(value, key);
    return true;
}

// Numbers are boxed before store() makes its checks, so a refused call still creates the number
// object.
bool KMDictionaryWrapper::setBoolean(const UXObject* key, bool value) { return store(key, UXNum(value)); }
bool KMDictionaryWrapper::setValue(const UXObject* key, UXObject* value) { return store(key, value); }
bool KMDictionaryWrapper::setInt32(const UXObject* key, int32_t value) { return store(key, UXNum(value)); }
bool KMDictionaryWrapper::setUInt32(const UXObject* key, uint32_t value) { return store(key, UXNum(value)); }
bool KMDictionaryWrapper::setInt64(const UXObject* key, int64_t value) { return store(key, UXNum(value)); }
bool KMDictionaryWrapper::setUInt64(const UXObject* key, uint64_t value) { return store(key, UXNum(value)); }
bool KMDictionaryWrapper::setFloat(const UXObject* key, float value) { return store(key, UXNum(value)); }
bool KMDictionaryWrapper::setDouble(const UXObject* key, double value) { return store(key, UXNum(value)); }
bool KMDictionaryWrapper::setString(const UXObject* key, UXString* value) { return store(key, value); }
bool KMDictionaryWrapper::setArray(const UXObject* key, UXArray* value) { return store(key, value); }
bool KMDictionaryWrapper::setDictionary(const UXObject* key, UXDictionary* value) { return store(key, value); }
bool KMDictionaryWrapper::setData(const UXObject* key, UXData* value) { return store(key, value); }
bool KMDictionaryWrapper::setURL(const UXObject* key, UXURL* value) { return store(key, value); }

bool KMDictionaryWrapper::setValueForText(const char* key, UXObject* value)
{
    UXRef<UXString> string = asciiString(key);
    return string && store(string, value);
}

// Here the key may be any object and the value is the ASCII text, the reverse of
// setValueForText().
bool KMDictionaryWrapper::setText(const UXObject* key, const char* value)
{
    UXRef<UXString> string = asciiString(value);
    return string && store(key, string);
}
