#pragma once
// KMSynthPropertyControlBase: an object that responds to unit property events under an event key.

#include "platform/base/UXString.h"

class KMSynthPropertyControlBase {
public:
    virtual ~KMSynthPropertyControlBase() = default;
    virtual void propertyChangedForKey(UXString* key, float value) = 0;
};
