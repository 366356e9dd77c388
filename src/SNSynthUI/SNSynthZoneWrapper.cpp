/*
 * Builds zone wrappers from the unit and changes or looks up the zone's sample through the
 * arbitrator. The sample is not cached: sample() and sampleName() start from the ID the zone's
 * property holds at that moment.
 */
#include "src/SNSynthUI/SNSynthZoneWrapper.h"

#include "src/SNSynthUI/SNSampleCopyDestination.h"
#include "src/SNSynthUI/SNSynthSampleWrapper.h"

UXRef<SNSynthZoneWrapper> SNSynthZoneWrapper::zoneWrapperWithSN(SNUnit* unit, uint32_t objectID)
{
    UXRef<SNSynthZoneWrapper> zone = UXRef<SNSynthZoneWrapper>::adopt(new SNSynthZoneWrapper());
    zone->setObjectID(objectID);
    zone->readNameAndEnabled(unit, "Zone %d", objectID);
    return zone;
}

bool SNSynthZoneWrapper::setSampleURL(UXURL* url)
{
    UXRef<SNArbitrator> held = arbitrator();
    if (!held)
        return false;
    // Sample ID 0 means the unit refused the file; returning here leaves the zone on its old
    // sample and name.
    const uint32_t newSample = held->addSampleWithURL(url);
    if (newSample == 0)
        return false;
    setUnsigned(kSNSamplerProperty_ZoneSample, newSample);
    // Read only after the new sample is assigned, because the assignment can change the name the
    // unit reports.
    UXRef<UXString> unitName = SNSynthUIUtilities::getNamePropertyForSN(held->sn(), scope(), objectID());
    priv_setName(unitName.get());
    return true;
}

UXRef<SNSynthSampleWrapper> SNSynthZoneWrapper::sample() const
{
    UXRef<SNArbitrator> held = arbitrator();
    return held ? held->getSampleWithID(sampleID()) : UXRef<SNSynthSampleWrapper>();
}

UXRef<UXString> SNSynthZoneWrapper::sampleName() const
{
    UXRef<SNSynthSampleWrapper> current = sample();
    return current ? current->name() : UXRef<UXString>();
}

UXRef<UXURL> SNSynthZoneWrapper::checkAndCopyFileToStandardLocation(const UXURL* url, bool isBank)
{
    return SNSampleCopyDestination::checkAndCopy(url, isBank);
}
