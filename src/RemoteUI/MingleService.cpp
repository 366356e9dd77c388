#include "src/RemoteUI/MingleService.h"

#include <algorithm>
#include <limits>

bool MingleService::init(UXString* name, UXString* domain)
{
    if (!UXObject::init())
        return false;
    mServiceName = name ? name->copy() : UXString::string();
    mServiceDomain = domain ? domain->copy() : UXString::string();
    mInstanceCount = 1;
    return true;
}

UXRef<UXString> MingleService::codedName() const
{
    return UXString::stringWithUTF8String("\t" + mServiceName->UTF8String() + "\t" + mServiceDomain->UTF8String());
}

int32_t MingleService::changeRefCount(int32_t delta)
{
    // Held within the 32-bit range: a browser cannot report a service that often, but the sum
    // must not overflow whatever it is told.
    const int64_t sum = int64_t{mInstanceCount} + delta;
    mInstanceCount = static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                              std::numeric_limits<int32_t>::max()));
    return mInstanceCount;
}
