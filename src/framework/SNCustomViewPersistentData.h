#pragma once
// SNCustomViewPersistentData: what a host asks of an editor view whose state it stores with its
// document. The host takes the dictionary (plain values only) when it saves, and gives it back
// when the document is reopened, at any time after the view was bound to its unit.

#include "platform/base/UXDictionary.h"
#include "platform/base/UXRef.h"

class SNCustomViewPersistentData {
public:
    virtual ~SNCustomViewPersistentData() = default;
    virtual UXRef<UXDictionary> customViewPersistentData() const = 0;
    // The dictionary comes from a document: entries of the wrong type are ignored.
    virtual void setCustomViewPersistentData(UXDictionary* data) = 0;
};
