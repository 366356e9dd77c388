/*
 * Keeps its contents as a list of type and property list pairs, in the order the types were first
 * set. Types are matched by their text in a linear search, and setting a known type replaces its
 * value in place.
 */
#include "platform/ui/UXPasteboard.h"

#include "platform/base/UXMake.h"

UXString* UXFilenamesPboardType()
{
    static UXRef<UXString> name = UXString::stringWithUTF8String("UXFilenamesPboardType");
    return name.get();
}

UXPasteboard::~UXPasteboard() = default;

UXRef<UXPasteboard> UXPasteboard::pasteboard() { return UX::make<UXPasteboard>(); }

UXRef<UXArray> UXPasteboard::types() const
{
    UXArray::Storage names;
    for (const auto& item : mItems)
        names.push_back(item.first);
    return UXArray::arrayWithVector(names);
}

bool UXPasteboard::setPropertyList(UXObject* propertyList, UXString* type)
{
    if (!propertyList || !type)
        return false;
    for (auto& item : mItems)
        if (item.first->isEqualToString(type)) {
            item.second = propertyList;
            return true;
        }
    // The key is built from the type's text, so the entry does not hold the caller's string.
    mItems.emplace_back(UXString::stringWithUTF8String(type->UTF8String()), propertyList);
    return true;
}

UXObject* UXPasteboard::propertyListForType(const UXString* type) const
{
    if (!type)
        return nullptr;
    for (const auto& item : mItems)
        if (item.first->isEqualToString(type))
            return item.second.get();
    return nullptr;
}

UXString* UXPasteboard::availableTypeFromArray(const UXArray* types) const
{
    if (!types)
        return nullptr;
    // The caller's order decides, not the order of setting; the string returned is the caller's
    // own.
    for (size_t i = 0; i < types->count(); ++i)
        if (auto* type = types->objectAtIndexAs<UXString>(i); type && propertyListForType(type))
            return type;
    return nullptr;
}
