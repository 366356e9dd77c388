/*
 * Walks an object graph and rebuilds it as nested property-list dictionaries. encodedValue does
 * the recursion: for a coding object it pushes a fresh dictionary and calls encodeWithCoder, whose
 * keyed encode calls return through encodeObject and fill the dictionary on top of the stack.
 * Objects are not tracked by identity, so one reached by two paths is written twice. A failure
 * anywhere sets mFailed, the remaining work is skipped, and encodeRootObject answers null.
 */
#include "platform/resources/UXKeyedArchiver.h"

#include "platform/base/UXArray.h"
#include "platform/base/UXData.h"
#include "platform/base/UXDate.h"
#include "platform/base/UXLog.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXNumber.h"
#include "platform/base/UXPropertyList.h"
#include "platform/base/UXString.h"

#include <mutex>

namespace {

constexpr size_t kMaximumDepth = 128;

// Guards the map below; take it before calling globalClassNames, which does not lock by itself.
std::mutex gGlobalNamesMutex;
std::map<std::string, std::string, std::less<>>& globalClassNames()
{
    static auto* names = new std::map<std::string, std::string, std::less<>>;
    return *names;
}

bool isPlainValue(const UXObject* object)
{
    return dynamic_cast<const UXString*>(object) || dynamic_cast<const UXNumber*>(object)
        || dynamic_cast<const UXData*>(object) || dynamic_cast<const UXDate*>(object);
}

} // namespace

bool UXKeyedArchiver::init()
{
    return true;
}

UXRef<UXDictionary> UXKeyedArchiver::archivedDictionaryWithRootObject(const UXObject* root)
{
    UXRef<UXKeyedArchiver> archiver = UX::make<UXKeyedArchiver>();
    return archiver->encodeRootObject(root);
}

UXRef<UXData> UXKeyedArchiver::archivedDataWithRootObject(const UXObject* root)
{
    UXRef<UXDictionary> archive = archivedDictionaryWithRootObject(root);
    if (!archive)
        return {};
    return UXPropertyList::JSONDataWithPropertyList(archive, UXPropertyList::Format::Compact);
}

void UXKeyedArchiver::setGlobalClassName(std::string_view archivedName, std::string_view forClassName)
{
    std::lock_guard<std::mutex> lock(gGlobalNamesMutex);
    // The map is keyed by the real class, the second argument: setGlobalClassName("Old", "New")
    // writes objects of class New as "Old".
    globalClassNames()[std::string(forClassName)] = std::string(archivedName);
}

std::optional<std::string> UXKeyedArchiver::globalClassNameForClass(std::string_view forClassName)
{
    std::lock_guard<std::mutex> lock(gGlobalNamesMutex);
    // The name is copied out while the lock is held, so a later change or removal does not affect
    // the caller. No value means that no substitution was set.
    if (auto found = globalClassNames().find(forClassName); found != globalClassNames().end())
        return found->second;
    return std::nullopt;
}

void UXKeyedArchiver::removeGlobalClassName(std::string_view forClassName)
{
    std::lock_guard<std::mutex> lock(gGlobalNamesMutex);
    if (auto found = globalClassNames().find(forClassName); found != globalClassNames().end())
        globalClassNames().erase(found);
}

void UXKeyedArchiver::setClassName(std::string_view archivedName, std::string_view forClassName)
{
    mClassNames[std::string(forClassName)] = std::string(archivedName);
}

// Looks in this archiver's own names first, then in the global ones, and otherwise uses the class
// name itself. A substituted name is not looked up again.
std::string UXKeyedArchiver::archivedNameOf(const UXObject* object) const
{
    std::string_view name = object->className();
    if (auto found = mClassNames.find(name); found != mClassNames.end())
        return found->second;
    std::lock_guard<std::mutex> lock(gGlobalNamesMutex);
    if (auto found = globalClassNames().find(name); found != globalClassNames().end())
        return found->second;
    return std::string(name);
}

UXRef<UXDictionary> UXKeyedArchiver::encodeRootObject(const UXObject* root)
{
    // Clearing the flag and the stack lets one archiver be used again after a failure; names given
    // with setClassName are kept.
    mFailed = false;
    mStack.clear();
    UXRef<UXObject> encoded = encodedValue(root);
    auto* dictionary = dynamic_cast<UXDictionary*>(encoded.get());
    // A string or an array encodes without failure but is no dictionary, so it cannot be the root.
    // The message is logged only when encodedValue has not already reported a cause.
    if (mFailed || !dictionary) {
        if (!mFailed)
            UXLog("UXKeyedArchiver: the root object %@ is not an archivable object.", root);
        return {};
    }
    return UXRef<UXDictionary>(dictionary);
}

UXRef<UXObject> UXKeyedArchiver::encodedValue(const UXObject* object)
{
    if (!object || mFailed)
        return {};
    // Tested before the depth, so a plain value is accepted even inside the deepest container.
    if (isPlainValue(object))
        return UXRef<UXObject>(const_cast<UXObject*>(object));
    // Arrays, dictionaries and coding objects each take one level. With 128 open, the next nested
    // one fails, which also ends a graph that refers back to itself.
    if (mStack.size() >= kMaximumDepth) {
        UXLog("UXKeyedArchiver: the object graph is nested more than %zu levels deep.", kMaximumDepth);
        mFailed = true;
        return {};
    }
    if (auto* array = dynamic_cast<const UXArray*>(object)) {
        auto items = UXMutableArray::array();
        mStack.push_back(UXMutableDictionary::dictionary()); // counts towards the depth
        for (size_t i = 0; i < array->count() && !mFailed; ++i) {
            UXRef<UXObject> item = encodedValue(array->objectAtIndex(i));
            if (item)
                items->addObject(item);
        }
        mStack.pop_back();
        // After a failure this may be only part of the array. Callers do not need to tell, since
        // mFailed makes encodeRootObject discard the whole result.
        return items->copy();
    }
    if (auto* dictionary = dynamic_cast<const UXDictionary*>(object)) {
        auto entries = UXMutableDictionary::dictionary();
        // Only counts a level, as for arrays; the entries are gathered separately so that they can
        // be wrapped below.
        mStack.push_back(UXMutableDictionary::dictionary());
        for (const auto& [key, value] : *dictionary) {
            UXRef<UXObject> encodedEntry = encodedValue(value);
            if (mFailed)
                break;
            if (encodedEntry)
                entries->setObjectForKey(encodedEntry, key);
        }
        mStack.pop_back();
        // Keeping the entries one level down means a key that happens to be "$class" in the
        // caller's dictionary cannot be taken for the class name when the archive is read.
        return UXDictionary::dictionaryWithEntries({{UXStr(kClassKey), UXStr("UXDictionary")},
                                                    {UXStr(kEntriesKey), entries->copy()}});
    }
    const auto* coding = dynamic_cast<const UXCoding*>(object);
    if (!coding) {
        UXLog("UXKeyedArchiver: %s objects cannot be archived.", object->className());
        mFailed = true;
        return {};
    }
    auto fields = UXMutableDictionary::dictionary();
    // Stored among the object's own keys, so encodeWithCoder must not use "$class" as a key or it
    // would replace this name.
    fields->setObjectForKey(UXStr(archivedNameOf(object)), kClassKey);
    mStack.push_back(fields);
    coding->encodeWithCoder(this);
    mStack.pop_back();
    return fields->copy();
}

void UXKeyedArchiver::encodeObject(const UXObject* object, std::string_view key)
{
    // A null object leaves its key out of the archive, so a reader sees the key as absent.
    if (mStack.empty() || !object)
        return;
    // A reference of its own, because encoding a nested object pushes onto mStack and may move its
    // elements.
    UXRef<UXMutableDictionary> fields = mStack.back();
    if (UXRef<UXObject> encoded = encodedValue(object))
        fields->setObjectForKey(encoded, key);
}

void UXKeyedArchiver::encodeBool(bool value, std::string_view key)
{
    // Like the other scalar encoders, wraps the value in a number and goes through encodeObject,
    // so outside an open object it writes nothing.
    encodeObject(UXNumber::numberWithBool(value), key);
}

void UXKeyedArchiver::encodeInt32(int32_t value, std::string_view key)
{
    encodeObject(UXNumber::numberWithInt(value), key);
}

void UXKeyedArchiver::encodeInt64(int64_t value, std::string_view key)
{
    encodeObject(UXNumber::numberWithLongLong(value), key);
}

void UXKeyedArchiver::encodeFloat(float value, std::string_view key)
{
    encodeObject(UXNumber::numberWithFloat(value), key);
}

void UXKeyedArchiver::encodeDouble(double value, std::string_view key)
{
    encodeObject(UXNumber::numberWithDouble(value), key);
}
