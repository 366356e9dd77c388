/*
 * Turns an object into compact JSON by letting it write itself, value by value, into a stack of
 * arrays. encodedValue opens an array and calls the object's encodeWithCoder, which comes back
 * through encodeObject to append to the top array; nested objects recurse the same way. Once
 * mFailed is set, further encoding stops and the whole archive is null.
 */
#include "platform/resources/UXArchiver.h"

#include "platform/base/UXData.h"
#include "platform/base/UXDate.h"
#include "platform/base/UXDictionary.h"
#include "platform/base/UXError.h"
#include "platform/base/UXLog.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXNumber.h"
#include "platform/base/UXPropertyList.h"
#include "platform/base/UXString.h"
#include "platform/resources/UXKeyedArchiver.h"

namespace {
constexpr size_t kMaximumDepth = 64;
}

UXRef<UXData> UXArchiver::archivedDataWithRootObject(const UXObject* root)
{
    UXRef<UXArchiver> archiver = UX::make<UXArchiver>();
    UXRef<UXObject> encoded = archiver->encodedValue(root);
    if (archiver->mFailed || !encoded)
        return {};
    return UXPropertyList::JSONDataWithPropertyList(encoded, UXPropertyList::Format::Compact);
}

UXRef<UXObject> UXArchiver::encodedValue(const UXObject* object)
{
    if (!object || mFailed)
        return {};
    if (dynamic_cast<const UXString*>(object) || dynamic_cast<const UXNumber*>(object)
        || dynamic_cast<const UXData*>(object) || dynamic_cast<const UXDate*>(object))
        return UXRef<UXObject>(const_cast<UXObject*>(object));
    const auto* coding = dynamic_cast<const UXCoding*>(object);
    // Whatever is not a plain value must derive from UXCoding, collections included. With 64
    // objects open, a 65th nested one fails, which also ends a cycle of objects that would
    // otherwise recurse without end.
    if (!coding || mStack.size() >= kMaximumDepth) {
        UXLog("UXArchiver: %s objects cannot be archived.", object->className());
        mFailed = true;
        return {};
    }
    mStack.push_back(UXMutableArray::array());
    coding->encodeWithCoder(this);
    // Take a reference before the pop, which drops the one the stack holds.
    UXRef<UXMutableArray> values = mStack.back();
    mStack.pop_back();
    if (mFailed)
        return {};
    return UXDictionary::dictionaryWithEntries({{UXStr(UXKeyedArchiver::kClassKey), UXStr(object->className())},
                                                {UXStr(kValuesKey), values->copy()}});
}

void UXArchiver::encodeObject(const UXObject* object)
{
    if (mStack.empty())
        return;
    // Held by its own reference, because encodedValue may push onto mStack and move its elements.
    UXRef<UXMutableArray> values = mStack.back();
    if (UXRef<UXObject> encoded = encodedValue(object))
        values->addObject(encoded);
}
