/*
 * Rebuilds objects from a keyed archive. decodeValue recurses through arrays, wrapped dictionaries
 * and objects; for an object it finds the registered class, puts the archived fields on the stack
 * and runs the class's creator, which reads its keys back through the decode methods. Those
 * methods work on the current fields, so they are meant to be called while a creator runs. The
 * first error is kept in mError and ends the decoding with a null result.
 */
#include "platform/resources/UXKeyedUnarchiver.h"

#include "platform/base/UXArray.h"
#include "platform/base/UXClassRegistry.h"
#include "platform/base/UXData.h"
#include "platform/base/UXLog.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXNumber.h"
#include "platform/base/UXPropertyList.h"
#include "platform/base/UXString.h"
#include "platform/resources/UXKeyedArchiver.h"

#include <cmath>
#include <limits>
#include <mutex>

namespace {

// Guards the map below; take it before calling globalClasses, which does not lock by itself.
std::mutex gGlobalClassesMutex;
std::map<std::string, std::string, std::less<>>& globalClasses()
{
    static auto* classes = new std::map<std::string, std::string, std::less<>>;
    return *classes;
}

} // namespace

UXRef<UXObject> UXKeyedUnarchiver::unarchiveObjectWithDictionary(const UXDictionary* archive, UXRef<UXError>* error)
{
    UXRef<UXKeyedUnarchiver> unarchiver = UX::make<UXKeyedUnarchiver>(archive);
    UXRef<UXObject> root = unarchiver->decodeRootObject();
    // Written on success too, so whatever the caller's variable held before is replaced.
    if (error)
        *error = unarchiver->error();
    return unarchiver->error() ? UXRef<UXObject>() : root;
}

UXRef<UXObject> UXKeyedUnarchiver::unarchiveObjectWithData(const UXData* data, UXRef<UXError>* error)
{
    UXRef<UXError> readError;
    UXRef<UXObject> plist = UXPropertyList::propertyListWithJSONData(data, &readError);
    auto* archive = dynamic_cast<UXDictionary*>(plist.get());
    // Two cases end here: data that could not be read passes on the reader's error, while readable
    // JSON of another kind, such as a top-level array, gets error code 1. Failures during decoding
    // use code 2.
    if (!archive) {
        if (error)
            *error = readError ? readError
                               : UXError::errorWithDescription(kErrorDomain, 1, "The archive is not a dictionary.");
        return {};
    }
    return unarchiveObjectWithDictionary(archive, error);
}

void UXKeyedUnarchiver::setGlobalClass(std::string_view className, std::string_view forClassName)
{
    std::lock_guard<std::mutex> lock(gGlobalClassesMutex);
    // Keyed by the name found in the archive, the second argument: setGlobalClass("New", "Old")
    // creates a New for each object archived as "Old", unless an unarchiver has its own
    // substitution.
    globalClasses()[std::string(forClassName)] = std::string(className);
}

bool UXKeyedUnarchiver::init(const UXDictionary* archive)
{
    mArchive = const_cast<UXDictionary*>(archive);
    return archive != nullptr;
}

void UXKeyedUnarchiver::setClass(std::string_view className, std::string_view forClassName)
{
    mClasses[std::string(forClassName)] = std::string(className);
}

// This unarchiver's substitutions win over the global ones, and a name is replaced at most once:
// with A mapped to B and B to C, an archived A becomes B.
std::string UXKeyedUnarchiver::classFor(const std::string& archivedName) const
{
    if (auto found = mClasses.find(archivedName); found != mClasses.end())
        return found->second;
    std::lock_guard<std::mutex> lock(gGlobalClassesMutex);
    if (auto found = globalClasses().find(archivedName); found != globalClasses().end())
        return found->second;
    return archivedName;
}

void UXKeyedUnarchiver::fail(std::string message)
{
    // Keeps the first error, the one nearest the cause, while the callers further up unwind.
    if (mError)
        return;
    UXLog("UXKeyedUnarchiver: %s", message.c_str());
    mError = UXError::errorWithDescription(kErrorDomain, 2, message);
}

UXRef<UXObject> UXKeyedUnarchiver::decodeRootObject()
{
    // Resets the stack but not mError, so after a failure another call answers null at once.
    mStack.clear();
    return decodeValue(mArchive);
}

// Gives the name as it stands in the archive, before any substitution, so a creator shared by
// several names can tell them apart. Empty when there are no current fields or they hold no class
// name.
std::string UXKeyedUnarchiver::archivedClassName() const
{
    const UXDictionary* fields = current();
    auto* name = fields ? fields->objectForKeyAs<UXString>(UXKeyedArchiver::kClassKey) : nullptr;
    return name ? name->UTF8String() : std::string();
}

UXRef<UXObject> UXKeyedUnarchiver::decodeValue(const UXObject* archived)
{
    if (!archived || mError)
        return {};
    // Checked before the kind of value is known, so at the limit plain values are refused as well
    // as containers.
    if (mStack.size() >= kMaximumDepth) {
        fail("the archive is nested too deeply");
        return {};
    }
    if (auto* array = dynamic_cast<const UXArray*>(archived)) {
        auto items = UXMutableArray::array();
        // The null entry counts a level but carries no fields; an object among the elements pushes
        // its own.
        mStack.push_back(nullptr);
        for (size_t i = 0; i < array->count() && !mError; ++i) {
            if (UXRef<UXObject> item = decodeValue(array->objectAtIndex(i)))
                items->addObject(item);
        }
        mStack.pop_back();
        return mError ? UXRef<UXObject>() : UXRef<UXObject>(items->copy());
    }
    auto* fields = dynamic_cast<const UXDictionary*>(archived);
    // The result is the very object held by the archive, not a copy.
    if (!fields)
        return UXRef<UXObject>(const_cast<UXObject*>(archived)); // a plain value
    auto* archivedName = fields->objectForKeyAs<UXString>(UXKeyedArchiver::kClassKey);
    // Every dictionary needs a class name, even one of plain values, which the archiver wraps as
    // "UXDictionary". A bare dictionary is therefore an error.
    if (!archivedName) {
        fail("an archived object has no \"$class\" entry");
        return {};
    }
    // Compared with the archived name, before classFor, so a class substitution cannot redirect
    // plain dictionaries.
    if (archivedName->view() == "UXDictionary") {
        auto* entries = fields->objectForKeyAs<UXDictionary>(UXKeyedArchiver::kEntriesKey);
        auto decoded = UXMutableDictionary::dictionary();
        // A missing "$entries" gives an empty dictionary rather than an error.
        if (entries) {
            mStack.push_back(nullptr);
            for (const auto& [key, value] : *entries) {
                if (UXRef<UXObject> item = decodeValue(value))
                    decoded->setObjectForKey(item, key);
                if (mError)
                    break;
            }
            mStack.pop_back();
        }
        return mError ? UXRef<UXObject>() : UXRef<UXObject>(decoded->copy());
    }
    std::string className = classFor(archivedName->UTF8String());
    const UXClassDescription* description = UXClassRegistry::shared().find(className);
    // Being registered is not enough: the class must also provide a creator that takes a coder.
    if (!description || !description->coderCreator) {
        fail("no class \"" + className + "\" can be decoded");
        return {};
    }
    // While the creator runs, the decode methods read these fields. Nested objects push and pop
    // their own, so the creator finds its fields on top again after decoding a child.
    mStack.push_back(fields);
    UXRef<UXObject> object = description->coderCreator(this);
    mStack.pop_back();
    // A creator that returns null without an error still fails the archive. If a nested object has
    // already failed, its more precise message stays.
    if (!object && !mError)
        fail("an object of class \"" + className + "\" could not be decoded");
    // An object finished despite a failed child is dropped here, so no half-decoded graph gets
    // out.
    return mError ? UXRef<UXObject>() : object;
}

bool UXKeyedUnarchiver::containsValueForKey(std::string_view key) const
{
    const UXDictionary* fields = current();
    // The way to tell an absent key from a stored 0 or false, which the number decoders answer
    // alike.
    return fields && fields->objectForKey(key);
}

UXRef<UXObject> UXKeyedUnarchiver::decodeObjectForKey(std::string_view key)
{
    const UXDictionary* fields = current();
    // Decodes afresh on each call: asking twice for a key that holds an archived object runs its
    // creator twice and does not share the result.
    return fields ? decodeValue(fields->objectForKey(key)) : UXRef<UXObject>();
}

namespace {

// Reads a number and converts it to T. A missing key, a value that is not a number, or no current
// fields gives 0 (false for bool) without recording an error. Types not named in the chain fall
// through to longLongValue, which is how int64_t is served.
template <class T>
T numberAs(const UXDictionary* fields, std::string_view key)
{
    auto* number = fields ? fields->objectForKeyAs<UXNumber>(key) : nullptr;
    if (!number)
        return 0;
    if constexpr (std::is_same_v<T, bool>)
        return number->boolValue();
    else if constexpr (std::is_same_v<T, float>)
        return number->floatValue();
    else if constexpr (std::is_same_v<T, double>)
        return number->doubleValue();
    else if constexpr (std::is_same_v<T, int32_t>)
        return number->intValue();
    else
        return number->longLongValue();
}

} // namespace

bool UXKeyedUnarchiver::decodeBoolForKey(std::string_view key)
{
    return numberAs<bool>(current(), key);
}

int32_t UXKeyedUnarchiver::decodeInt32ForKey(std::string_view key)
{
    return numberAs<int32_t>(current(), key);
}

int64_t UXKeyedUnarchiver::decodeInt64ForKey(std::string_view key)
{
    return numberAs<int64_t>(current(), key);
}

float UXKeyedUnarchiver::decodeFloatForKey(std::string_view key)
{
    return numberAs<float>(current(), key);
}

double UXKeyedUnarchiver::decodeDoubleForKey(std::string_view key)
{
    return numberAs<double>(current(), key);
}
