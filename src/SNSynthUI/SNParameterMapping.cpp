/*
 * Keeps one mapping as an object ID, a destination and a range, and converts it from and to the
 * unit's record. The destination determines the limits, so code that changes it must then call
 * updateDefaultValues, which asks the arbitrator.
 */
#include "src/SNSynthUI/SNParameterMapping.h"

#include "platform/resources/UXBundle.h"
#include "src/controls/SNSynthLocalizable.h"

namespace {
constexpr const char* kCustomTesselViewTable = "CustomTesselView";
}

bool SNParameterMapping::init()
{
    UXRef<UXString> title = SNSynthLocalizedString("SNParameterMapping", "Unnamed Mapping");
    return initWithObjectID(kSNSamplerParameter_FirstPerformance, title.get());
}

bool SNParameterMapping::initWithParameterMapping(const SNSamplerParameterMapping& record)
{
    // The record's name reference is used up here, even when the init below fails. A record from
    // mapping() only lends its name and so must not be passed in.
    UXRef<UXString> recordName = UXRef<UXString>::adopt(record.name);
    if (!initWithObjectID(record.parameterID, recordName.get()))
        return false;
    mMappedPropertyID = record.destinationID;
    mLimits.minValue = record.minimum;
    mLimits.maxValue = record.maximum;
    updateDefaultValues();
    return true;
}

SNSamplerParameterMapping SNParameterMapping::mapping() const
{
    SNSamplerParameterMapping record;
    record.parameterID = objectID();
    record.destinationID = mMappedPropertyID;
    record.minimum = mLimits.minValue;
    record.maximum = mLimits.maxValue;
    record.name = name().get(); // the wrapper keeps it alive
    return record;
}

void SNParameterMapping::setMappedPropertyID(uint32_t destination)
{
    // Returning early keeps a range the user has edited when the same destination is chosen again.
    if (destination == mMappedPropertyID)
        return;
    mMappedPropertyID = destination;
    // Must come before the two lines below, which copy the defaults it has just refreshed into the
    // range.
    updateDefaultValues();
    mLimits.minValue = mLimits.defaultMin;
    mLimits.maxValue = mLimits.defaultMax;
}

void SNParameterMapping::updateDefaultValues()
{
    UXRef<SNArbitrator> held = arbitrator();
    mLimits.update(held.get(), objectID(), mMappedPropertyID);
}

UXRef<UXString> SNParameterMapping::localizedStringForUnitType(uint32_t unitCode)
{
    const char* table = nullptr;
    const char* key = nullptr;
    switch (unitCode) {
    case 9: table = kCustomTesselViewTable, key = "Cents"; break;
    case 13: table = kCustomTesselViewTable, key = "dB"; break;
    case 24: table = kCustomTesselViewTable, key = "msecs"; break;
    case 21: table = kSNSynthLocalizableTable, key = "Octaves"; break;
    default: return UXStr("");
    }
    UXBundle* bundle = UXBundle::bundleForClass("SNParameterMapping");
    // Without a bundle the key itself serves as the text, so code 13 still shows "dB".
    return bundle ? bundle->localizedString(key, {}, table) : UXStr(key);
}
