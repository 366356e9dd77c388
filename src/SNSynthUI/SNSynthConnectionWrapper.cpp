/*
 * Holds a local picture of one modulation connection of the sampler unit. The factory reads it
 * property by property in cell scope, with the object ID as element, and samplerConnectionData
 * packs the routing back into a record. setEnabled writes to the unit at once, while
 * setDestination and setControlSourceID change the cached field and then refresh the limits
 * through the arbitrator.
 */
#include "src/SNSynthUI/SNSynthConnectionWrapper.h"

#include "platform/base/UXMake.h"
#include "src/SNSynthUI/KMSynthMappingDestinationWrapper.h"
#include "src/SNSynthUI/SNSynthComponentWrapper.h"
#include "src/SNSynthUI/SNSynthUIUtilities.h"
#include "src/controls/SNSynthLocalizable.h"

bool SNSynthConnectionWrapper::init()
{
    UXRef<UXString> title = SNSynthLocalizedString("SNSynthConnectionWrapper", "New Connection");
    if (!initWithObjectID(0, title.get()))
        return false;
    // The private setter changes the flag without the property write that setEnabled makes.
    priv_setEnabled(true);
    return true;
}

UXRef<SNSynthConnectionWrapper> SNSynthConnectionWrapper::synthConnectionWrapperWithSN(SNUnit* unit, uint32_t objectID)
{
    UXRef<SNSynthConnectionWrapper> wrapper = UX::make<SNSynthConnectionWrapper>();
    using U = SNSynthUIUtilities;
    constexpr uint32_t cell = kSNSamplerScope_Cell;
    // A null name means the unit has none, and the default is used further down.
    UXRef<UXString> unitName = U::getNamePropertyForSN(unit, cell, objectID);
    wrapper->setObjectID(objectID);
    wrapper->mSourceID = U::getIntegerPropertyForSN(unit, kSNSamplerProperty_ConnectionSource, cell, objectID);
    wrapper->mDestination = U::getIntegerPropertyForSN(unit, kSNSamplerProperty_ConnectionDestination, cell, objectID);
    wrapper->mControlSourceID = U::getIntegerPropertyForSN(unit, kSNSamplerProperty_ConnectionControl, cell, objectID);
    // Must follow the reads of source and destination, since the default name is built from them.
    // The temporary default text lives until the call has returned.
    wrapper->priv_setName(unitName ? unitName.get() : defaultNameForConnection(wrapper.get()).get());
    wrapper->mLimits.minValue = U::getFloatPropertyForSN(unit, kSNSamplerProperty_ConnectionMin, cell, objectID);
    wrapper->mLimits.maxValue = U::getFloatPropertyForSN(unit, kSNSamplerProperty_ConnectionMax, cell, objectID);
    wrapper->mTransform = U::getIntegerPropertyForSN(unit, kSNSamplerProperty_ConnectionTransform, cell, objectID);
    wrapper->mInverse = U::getIntegerPropertyForSN(unit, kSNSamplerProperty_ConnectionInverse, cell, objectID) != 0;
    wrapper->mControlInverted =
        U::getIntegerPropertyForSN(unit, kSNSamplerProperty_ConnectionControlInverted, cell, objectID) != 0;
    // Set privately, as the value has just come from the unit and need not be written back.
    wrapper->priv_setEnabled(U::getIntegerPropertyForSN(unit, kSNSamplerProperty_Enabled, cell, objectID) != 0);
    return wrapper;
}

UXRef<UXString> SNSynthConnectionWrapper::defaultNameForConnection(const SNSynthConnectionWrapper* connection)
{
    const uint32_t source = connection->mSourceID;
    const uint32_t destination = connection->mDestination;
    UXRef<UXString> s = SNSynthUIUtilities::descriptionForConnectionID(source);
    const uint32_t sourceType = SNSamplerElementType(source);
    // These sources are numbered from 1, so index 0 shows as "1".
    if (sourceType == kSNSamplerComponent_LFO || sourceType == kSNSamplerComponent_Envelope)
        s = UXString::stringWithFormat("%@ %ld", s.get(), static_cast<long>(SNSamplerElementIndex(source) + 1));
    // The destination ID is cut by masks: 0x20300001 gives type 0x20000000 here and parameter
    // field 0x00300000 for the name below.
    UXRef<UXString> t = SNSynthComponentWrapper::stringForComponentType(destination & 0xF0000000);
    const uint32_t index = SNSamplerElementIndex(destination);
    // The first element gets no number, and index 1 shows as "2", directly after the type name.
    UXRef<UXString> i = index ? UXString::stringWithFormat("%u", index + 1) : UXStr("");
    UXRef<UXString> n = KMSynthMappingDestinationWrapper::nameForConnection(destination & 0x0FF00000);
    return UXString::stringWithFormat("%@ \u25B9 %@%@ %@", s.get(), t.get(), i.get(), n.get());
}

void SNSynthConnectionWrapper::setEnabled(bool enabled)
{
    if (enabled == this->enabled())
        return;
    // Without a unit only the cached flag changes.
    if (SNUnit* target = unit())
        SNSynthUIUtilities::setIntegerPropertyForSN(target, kSNSamplerProperty_Enabled, kSNSamplerScope_Cell, objectID(),
                                                    enabled ? 1 : 0);
    priv_setEnabled(enabled);
}

void SNSynthConnectionWrapper::setDestination(uint32_t value)
{
    if (value == mDestination)
        return;
    // The field must be set before the update, which reads it. Unlike
    // SNParameterMapping::setMappedPropertyID, this method does not copy the new defaults into the
    // range.
    mDestination = value;
    updateDefaultValues();
}

void SNSynthConnectionWrapper::setControlSourceID(uint32_t value)
{
    if (value == mControlSourceID)
        return;
    mControlSourceID = value;
    updateDefaultValues();
}

SNSamplerConnectionData SNSynthConnectionWrapper::samplerConnectionData() const
{
    // The flags travel as 1 or 0. Object ID, name and enabled state are not put into the record,
    // so a receiver must get them another way.
    SNSamplerConnectionData data;
    data.sourceID = mSourceID;
    data.destinationID = mDestination;
    data.minimum = mLimits.minValue;
    data.maximum = mLimits.maxValue;
    data.transform = mTransform;
    data.inverse = mInverse ? 1 : 0;
    data.controlSourceID = mControlSourceID;
    data.controlInverted = mControlInverted ? 1 : 0;
    data.reserved = 0;
    return data;
}

void SNSynthConnectionWrapper::updateDefaultValues()
{
    // The local reference keeps the arbitrator alive during the update. The source ID stands where
    // SNParameterMapping passes its parameter ID.
    UXRef<SNArbitrator> held = arbitrator();
    mLimits.update(held.get(), mSourceID, mDestination);
}

bool SNSynthConnectionWrapper::getConnectionCurveForData(SNSamplerCurveBin* bins) const
{
    UXRef<SNArbitrator> held = arbitrator();
    // Without an arbitrator the answer is false and the bins are left untouched.
    return held && held->getConnectionCurveForData(bins, objectID());
}

UXRef<UXString> SNSynthConnectionWrapper::description() const
{
    // Held in a local so that the name outlives the formatting; the UXStr temporaries below last
    // until the return expression is finished.
    UXRef<UXString> currentName = name();
    return UXString::stringWithFormat(
        "Connection %@ source: %ld destination: %ld controlSourceID: %ld enabled: %@ inverted: %@ controlInverted: %@",
        currentName.get(), static_cast<long>(mSourceID), static_cast<long>(mDestination),
        static_cast<long>(mControlSourceID), UXStr(enabled() ? "YES" : "NO").get(), UXStr(mInverse ? "YES" : "NO").get(),
        UXStr(mControlInverted ? "YES" : "NO").get());
}
