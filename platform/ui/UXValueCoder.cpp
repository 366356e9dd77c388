/*
 * Copies an object by letting it encode itself into an in-memory map and building a new one from
 * that map. Scalars are boxed as numbers and objects are kept by reference, so the copy starts out
 * with the same referenced objects unless its decoder copies them.
 */
#include "platform/ui/UXValueCoder.h"

#include "platform/base/UXClassRegistry.h"
#include "platform/base/UXMake.h"

UXRef<UXObject> UXValueCoder::copyOfObject(const UXObject* object)
{
    auto* coding = dynamic_cast<const UXCoding*>(object);
    if (!coding)
        return {};
    // The lookup uses the object's own class name, so a subclass that is not registered gives
    // null, not a copy of its superclass.
    const UXClassDescription* description = UXClassRegistry::shared().find(object->className());
    if (!description || !description->coderCreator)
        return {};
    UXRef<UXValueCoder> coder = UX::make<UXValueCoder>();
    coding->encodeWithCoder(coder);
    return description->coderCreator(coder);
}

void UXValueCoder::encodeObject(const UXObject* object, std::string_view key)
{
    // A null object leaves no entry, so containsValueForKey answers false for it. The const_cast
    // is needed because the map holds non-const references.
    if (object)
        mValues[std::string(key)] = const_cast<UXObject*>(object);
}
void UXValueCoder::encodeBool(bool value, std::string_view key) { mValues[std::string(key)] = UXNumber::numberWithBool(value); }
void UXValueCoder::encodeInt32(int32_t value, std::string_view key) { mValues[std::string(key)] = UXNumber::numberWithInt(value); }
void UXValueCoder::encodeInt64(int64_t value, std::string_view key) { mValues[std::string(key)] = UXNumber::numberWithLongLong(value); }
void UXValueCoder::encodeFloat(float value, std::string_view key) { mValues[std::string(key)] = UXNumber::numberWithFloat(value); }
void UXValueCoder::encodeDouble(double value, std::string_view key) { mValues[std::string(key)] = UXNumber::numberWithDouble(value); }

bool UXValueCoder::containsValueForKey(std::string_view key) const { return mValues.find(key) != mValues.end(); }

UXRef<UXObject> UXValueCoder::decodeObjectForKey(std::string_view key)
{
    auto found = mValues.find(key);
    return found == mValues.end() ? UXRef<UXObject>() : found->second;
}

// Null for a missing key and for a value that is not a number; the scalar decoders below turn both
// into 0 or false.
UXNumber* UXValueCoder::number(std::string_view key) const
{
    auto found = mValues.find(key);
    return found == mValues.end() ? nullptr : dynamic_cast<UXNumber*>(found->second.get());
}

bool UXValueCoder::decodeBoolForKey(std::string_view key) { return number(key) && number(key)->boolValue(); }
int32_t UXValueCoder::decodeInt32ForKey(std::string_view key) { return number(key) ? number(key)->intValue() : 0; }
int64_t UXValueCoder::decodeInt64ForKey(std::string_view key) { return number(key) ? number(key)->longLongValue() : 0; }
float UXValueCoder::decodeFloatForKey(std::string_view key) { return number(key) ? number(key)->floatValue() : 0; }
double UXValueCoder::decodeDoubleForKey(std::string_view key) { return number(key) ? number(key)->doubleValue() : 0; }
