/*
 * Keeps the identity of a model object and its weak link to the arbitrator, and computes the
 * limits of a connection's destination. Name reads take a reference under the lock and name writes
 * swap under it, so one thread can replace a name while another reads it. Copying relies on two
 * virtual calls, makeEmpty for the class and initWithObjectID for the contents.
 */
#include "src/SNSynthUI/SNSynthObjectBase.h"

#include "platform/base/UXMake.h"
#include "src/SNSynthUI/SNParameterMapping.h"

#include <cmath>

void SNSynthDestinationLimits::update(SNArbitrator* arbitrator, uint32_t source, uint32_t destination)
{
    if (source == 0 || destination == 0) {
        minValue = 0;
        defaultMin = defaultMax = 0;
        minLimit = 0;
        maxLimit = 1;
        units = UXStr("");
        return;
    }
    SNSamplerConnectionInfo info{};
    if (arbitrator)
        info = arbitrator->connectionInfoForConnectionWithSource(source, destination);
    minLimit = info.minimumLimit;
    maxLimit = info.maximumLimit;
    defaultMin = info.defaultMinimum;
    defaultMax = info.defaultMaximum;
    // The units text is only lent by the unit: keep a reference of our own.
    units = info.unitsText ? UXRef<UXString>(info.unitsText) : SNParameterMapping::localizedStringForUnitType(info.unit);
}

bool SNSynthDestinationLimits::isBipolar() const
{
    if (std::isnan(minValue) || std::isnan(maxValue))
        return false;
    // Compares magnitudes only: -1 to 1 within limits -100 to 100 is bipolar, while the default
    // limits 0 and 1 never are.
    return std::fabs(minValue) == std::fabs(maxValue) && std::fabs(minLimit) == std::fabs(maxLimit);
}

bool SNSynthObjectBase::initWithObjectID(uint32_t objectID, UXString* name)
{
    mObjectID = objectID;
    priv_setName(name);
    return true;
}

UXRef<UXString> SNSynthObjectBase::name() const
{
    std::lock_guard lock(mNameLock);
    return mName;
}

void SNSynthObjectBase::setName(UXString* name) { priv_setName(name); }

void SNSynthObjectBase::priv_setName(UXString* name)
{
    // After the swap this holds the old name. The lock is declared later and so is released first,
    // which keeps the old string's release outside it.
    UXRef<UXString> held(name);
    std::lock_guard lock(mNameLock);
    mName.swap(held);
}

UXRef<SNSynthObjectBase> SNSynthObjectBase::copy() const
{
    UXRef<SNSynthObjectBase> made = makeEmpty();
    UXRef<UXString> currentName = name();
    if (!made->initWithObjectID(mObjectID, currentName.get()))
        return {};
    return made;
}

UXRef<SNSynthObjectBase> SNSynthObjectBase::makeEmpty() const
{
    return UXRef<SNSynthObjectBase>::adopt(new SNSynthObjectBase());
}

UXRef<UXString> SNSynthObjectBase::description() const
{
    UXRef<UXString> currentName = name();
    return UXString::stringWithFormat("Object %@ id: %ld", currentName.get(), static_cast<long>(mObjectID));
}

SNUnit* SNSynthObjectBase::unit() const
{
    // The strong reference ends on return, so the raw pointer does not keep the arbitrator alive
    // for the caller.
    UXRef<SNArbitrator> held = mArbitrator.lock();
    return held ? held->sn() : nullptr;
}
