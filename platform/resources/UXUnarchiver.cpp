/*
 * Decodes archives in which an object is a class name with an ordered array of values.
 * decodedValue has the class's coder creator make the object, and the creator calls back into
 * decodeObject for one value after another, which may lead to decodedValue again. The frames in
 * mStack remember each open object's position, and a set mFailed stops further decoding and voids
 * the whole result.
 */
#include "platform/resources/UXUnarchiver.h"

#include "platform/base/UXClassRegistry.h"
#include "platform/base/UXData.h"
#include "platform/base/UXDictionary.h"
#include "platform/base/UXError.h"
#include "platform/base/UXLog.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXPropertyList.h"
#include "platform/base/UXString.h"
#include "platform/resources/UXArchiver.h"
#include "platform/resources/UXKeyedArchiver.h"

namespace {
constexpr size_t kMaximumDepth = 64;
}

UXRef<UXObject> UXUnarchiver::unarchiveObjectWithData(const UXData* data)
{
    if (!data)
        return {};
    UXRef<UXError> error;
    UXRef<UXObject> plist = UXPropertyList::propertyListWithJSONData(data, &error);
    if (!plist) {
        UXLog("UXUnarchiver: the data is not an archive.");
        return {};
    }
    UXRef<UXUnarchiver> unarchiver = UX::make<UXUnarchiver>();
    UXRef<UXObject> root = unarchiver->decodedValue(plist);
    return unarchiver->mFailed ? UXRef<UXObject>() : root;
}

UXRef<UXObject> UXUnarchiver::decodedValue(const UXObject* archived)
{
    if (!archived || mFailed)
        return {};
    if (dynamic_cast<const UXArray*>(archived)) {
        mFailed = true; // arrays are not written by the archiver
        return {};
    }
    auto* fields = dynamic_cast<const UXDictionary*>(archived);
    if (!fields)
        return UXRef<UXObject>(const_cast<UXObject*>(archived));
    auto* name = fields->objectForKeyAs<UXString>(UXKeyedArchiver::kClassKey);
    auto* values = fields->objectForKeyAs<UXArray>(UXArchiver::kValuesKey);
    const UXClassDescription* description = name ? UXClassRegistry::shared().find(name->view()) : nullptr;
    // With 64 objects open, a 65th nested one is refused.
    if (!values || !description || !description->coderCreator || mStack.size() >= kMaximumDepth) {
        UXLog("UXUnarchiver: an archived object of class \"%s\" cannot be decoded.",
              name ? name->UTF8String().c_str() : "(none)");
        mFailed = true;
        return {};
    }
    // The creator reads from the top frame, so it must be pushed first. After the pop, the
    // enclosing object continues at its own next value.
    mStack.push_back(Frame{values, 0});
    UXRef<UXObject> object = description->coderCreator(this);
    mStack.pop_back();
    if (!object)
        mFailed = true;
    return mFailed ? UXRef<UXObject>() : object;
}

UXRef<UXObject> UXUnarchiver::decodeObject()
{
    if (mStack.empty() || mFailed)
        return {};
    Frame& frame = mStack.back();
    // Reading past the last value gives null without failing the archive.
    if (frame.next >= frame.values->count())
        return {};
    // The position moves on before decoding, since a nested object pushes a frame and the
    // reference may not outlive that.
    const UXObject* archived = frame.values->objectAtIndex(frame.next++);
    return decodedValue(archived);
}
