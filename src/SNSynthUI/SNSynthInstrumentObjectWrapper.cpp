/*
 * Passes property reads and writes to the unit at the wrapper's scope and object ID, asking unit()
 * afresh on each call. Values other than the name and enabled flag are not cached, so a read after
 * a write shows what the unit holds.
 */
#include "src/SNSynthUI/SNSynthInstrumentObjectWrapper.h"

#include "src/controls/SNSynthLocalizable.h"

using U = SNSynthUIUtilities;

// Fills the cache from the unit passed in, not from unit(), so it also works before an arbitrator
// is attached. It stores through the priv_ setters because setName would write the name back to
// the unit.
void SNSynthInstrumentObjectWrapper::readNameAndEnabled(SNUnit* unit, const char* fallbackFormat,
                                                        uint32_t fallbackNumber)
{
    UXRef<UXString> unitName = U::getNamePropertyForSN(unit, mScope, objectID());
    if (!unitName || unitName->isEmpty()) {
        UXRef<UXString> format = SNSynthLocalizedString(className(), fallbackFormat);
        // A format "Zone %d" with number 3 gives "Zone 3". A localized format has to keep its
        // single %d, which the cast to int matches.
        unitName = UXString::stringWithFormat(format->UTF8String().c_str(), static_cast<int>(fallbackNumber));
    }
    priv_setName(unitName.get());
    priv_setEnabled(U::getIntegerPropertyForSN(unit, kSNSamplerProperty_Enabled, mScope, objectID()) != 0);
}

void SNSynthInstrumentObjectWrapper::setName(UXString* name)
{
    if (SNUnit* target = unit())
        U::setNamePropertyForSN(target, mScope, objectID(), name);
    priv_setName(name);
}

void SNSynthInstrumentObjectWrapper::setEnabled(bool enabled)
{
    // Compares with the cached flag, so a change made in the unit by other means is not noticed
    // here.
    if (enabled == this->enabled())
        return;
    setUnsigned(kSNSamplerProperty_Enabled, enabled ? 1 : 0);
    priv_setEnabled(enabled);
}

SNSamplerRangeValue SNSynthInstrumentObjectWrapper::range(uint32_t propertyID) const
{
    SNUnit* target = unit();
    return target ? U::getRangePropertyForSN(target, propertyID, mScope, objectID()) : SNSamplerRangeValue{};
}

void SNSynthInstrumentObjectWrapper::setRange(uint32_t propertyID, SNSamplerRangeValue value)
{
    if (SNUnit* target = unit())
        U::setRangePropertyForSN(target, propertyID, mScope, objectID(), value);
}

float SNSynthInstrumentObjectWrapper::floatValue(uint32_t propertyID) const
{
    SNUnit* target = unit();
    return target ? U::getFloatPropertyForSN(target, propertyID, mScope, objectID()) : 0.0f;
}

void SNSynthInstrumentObjectWrapper::setFloat(uint32_t propertyID, float value)
{
    if (SNUnit* target = unit())
        U::setFloatPropertyForSN(target, propertyID, mScope, objectID(), value);
}

int32_t SNSynthInstrumentObjectWrapper::signedValue(uint32_t propertyID) const
{
    SNUnit* target = unit();
    return target ? U::getSignedIntegerPropertyForSN(target, propertyID, mScope, objectID()) : 0;
}

void SNSynthInstrumentObjectWrapper::setSigned(uint32_t propertyID, int32_t value)
{
    if (SNUnit* target = unit())
        U::setSignedIntegerPropertyForSN(target, propertyID, mScope, objectID(), value);
}

// The fallback stands in only for a missing unit; with a unit, its answer is returned as it comes.
uint32_t SNSynthInstrumentObjectWrapper::unsignedValue(uint32_t propertyID, uint32_t fallback) const
{
    SNUnit* target = unit();
    return target ? U::getIntegerPropertyForSN(target, propertyID, mScope, objectID()) : fallback;
}

// Coarse tuning also passes through here: -12 is sent as 4294967284, the same 32 bits that
// signedValue reads back as -12.
void SNSynthInstrumentObjectWrapper::setUnsigned(uint32_t propertyID, uint32_t value)
{
    if (SNUnit* target = unit())
        U::setIntegerPropertyForSN(target, propertyID, mScope, objectID(), value);
}

uint64_t SNSynthInstrumentObjectWrapper::uint64Value(uint32_t propertyID) const
{
    SNUnit* target = unit();
    return target ? U::getUInt64PropertyForSN(target, propertyID, mScope, objectID()) : 0;
}

void SNSynthInstrumentObjectWrapper::setUInt64(uint32_t propertyID, uint64_t value)
{
    if (SNUnit* target = unit())
        U::setUInt64PropertyForSN(target, propertyID, mScope, objectID(), value);
}
