#pragma once
// What an object of the hierarchical pop-up's trees implements to sort among its kind (the
// sampler's instrument entries sort by their descriptions). Objects without it sort as strings,
// numbers, or else by their descriptions (DLSHierarchicalPopupButton::compareTitles).

#include "platform/base/UXComparisonResult.h"

class UXObject;

class DLSSortComparable {
public:
    virtual ~DLSSortComparable() = default;
    virtual UXComparisonResult compare(const UXObject* other) const = 0;
};
