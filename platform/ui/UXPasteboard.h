#pragma once
// UXPasteboard: typed data a drag carries, as property lists keyed by type name. Only what drag
// sessions need: the types in the order they were given, and the property list of each.

#include "platform/base/UXArray.h"
#include "platform/base/UXObject.h"
#include "platform/base/UXRef.h"
#include "platform/base/UXString.h"

#include <utility>
#include <vector>

// The file-names type: its property list is an array of path strings.
UXString* UXFilenamesPboardType();

class UXPasteboard : public UXObject {
    UX_CLASS(UXPasteboard, UXObject)
public:
    UXPasteboard() = default;
    ~UXPasteboard() override;

    static UXRef<UXPasteboard> pasteboard();

    // The types with data, in the order they were first set.
    UXRef<UXArray> types() const;
    // Sets the data of `type` (replacing what it had); a null list or type is refused.
    bool setPropertyList(UXObject* propertyList, UXString* type);
    // Null for a type the pasteboard does not carry.
    UXObject* propertyListForType(const UXString* type) const;
    // The first of `types` the pasteboard carries, or null.
    UXString* availableTypeFromArray(const UXArray* types) const;

private:
    std::vector<std::pair<UXRef<UXString>, UXRef<UXObject>>> mItems;
};
