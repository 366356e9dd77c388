#pragma once
// MingleService: one send unit found by service discovery: its name and domain, and how many
// times the browser reported it (once per interface and protocol) without withdrawing it yet.
// Its coded name, "\t<name>\t<domain>", is the address the receive editor writes to the unit.

#include "platform/base/UXObject.h"
#include "platform/base/UXRef.h"
#include "platform/base/UXString.h"

class MingleService : public UXObject {
    UX_CLASS(MingleService, UXObject)
public:
    bool init() override { return false; } // a service has a name and a domain
    bool init(UXString* name, UXString* domain);

    UXString* name() const { return mServiceName.get(); }
    UXString* domain() const { return mServiceDomain.get(); }
    UXRef<UXString> codedName() const;
    int32_t instanceCount() const { return mInstanceCount; }
    // Adds the delta to the count and answers the new count.
    int32_t changeRefCount(int32_t delta);

private:
    UXRef<UXString> mServiceName;
    UXRef<UXString> mServiceDomain;
    int32_t mInstanceCount = 0;
};
