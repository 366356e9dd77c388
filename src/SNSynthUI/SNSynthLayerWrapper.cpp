/*
 * Builds a layer's zone list from the zone IDs the unit reports, then changes it along with the
 * arbitrator's zone creation and removal. The factory reads straight from the unit it is given,
 * while later edits go through the arbitrator, so setArbitrator has to come before a zone is
 * created or removed. Both edits touch the list only after the arbitrator has accepted the change.
 */
#include "src/SNSynthUI/SNSynthLayerWrapper.h"

#include "platform/base/UXArray.h"
#include "platform/base/UXNumber.h"
#include "src/SNSynthUI/SNSynthException.h"

#include <algorithm>

UXRef<SNSynthLayerWrapper> SNSynthLayerWrapper::layerWrapperWithSN(SNUnit* unit, uint32_t objectID)
{
    UXRef<SNSynthLayerWrapper> layer = UXRef<SNSynthLayerWrapper>::adopt(new SNSynthLayerWrapper());
    layer->setObjectID(objectID);
    layer->readNameAndEnabled(unit, "Layer %d", objectID + 1);
    // Null when the list cannot be read; the loop's test on it then leaves the layer without
    // zones.
    UXRef<UXArray> zones = SNSynthUIUtilities::getListObjectsOfTypeInLayer(kSNSamplerProperty_Zones, objectID, unit);
    for (size_t i = 0; zones && i < zones->count(); ++i)
        if (auto* number = dynamic_cast<UXNumber*>(zones->objectAtIndex(i)))
            layer->mZoneList.push_back(SNSynthZoneWrapper::zoneWrapperWithSN(unit, number->unsignedIntValue()));
    return layer;
}

void SNSynthLayerWrapper::setArbitrator(SNArbitrator* arbitrator)
{
    SNSynthInstrumentObjectWrapper::setArbitrator(arbitrator);
    for (const UXRef<SNSynthZoneWrapper>& zone : mZoneList)
        zone->setArbitrator(arbitrator);
}

UXRef<SNSynthZoneWrapper> SNSynthLayerWrapper::zoneAtIndex(uint32_t index) const
{
    if (index >= mZoneList.size())
        SNSynthReportFailure("zoneAtIndex:", this, "SNSynthUI/SNSynthObjectWrappers", __LINE__,
                             "Request for zone index out of bounds");
    return mZoneList[index];
}

bool SNSynthLayerWrapper::createZoneWithSampleURL(UXURL* url)
{
    // The link to the arbitrator is weak, so this strong reference keeps it alive across both
    // calls below.
    UXRef<SNArbitrator> held = arbitrator();
    if (!held)
        return false;
    const uint32_t sampleID = held->addSampleWithURL(url);
    if (sampleID == 0)
        return false;
    UXRef<SNSynthZoneWrapper> zone = held->createZoneWithSampleID(sampleID, objectID());
    if (!zone)
        return false;
    mZoneList.push_back(zone);
    return true;
}

bool SNSynthLayerWrapper::removeZone(SNSynthZoneWrapper* zone)
{
    UXRef<SNArbitrator> held = arbitrator();
    if (!held || !zone || !held->removeZone(zone, this))
        return false;
    // Matches by address, not by ID. If nothing matches, the list stays as it is and the result is
    // still true.
    std::erase_if(mZoneList, [zone](const UXRef<SNSynthZoneWrapper>& z) { return z.get() == zone; });
    return true;
}

void SNSynthLayerWrapper::priv_addZone(SNSynthZoneWrapper* zone)
{
    // Changes the cached list alone; neither the arbitrator nor the unit is told.
    if (zone)
        mZoneList.push_back(UXRef<SNSynthZoneWrapper>(zone));
}
