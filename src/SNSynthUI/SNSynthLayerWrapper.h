#pragma once
// SNSynthLayerWrapper: one layer of the instrument with the list of its zones, a live view at
// scope 6 with the layer ID as element. Its zone list changes only through createZoneWithSampleURL
// and removeZone.

#include "platform/base/UXURL.h"
#include "src/SNSynthUI/SNSynthInstrumentObjectWrapper.h"
#include "src/SNSynthUI/SNSynthZoneWrapper.h"

#include <vector>

class SNSynthLayerWrapper : public SNSynthInstrumentObjectWrapper {
    UX_CLASS(SNSynthLayerWrapper, SNSynthInstrumentObjectWrapper)
    SN_SYNTH_OBJECT_MAKE_EMPTY(SNSynthLayerWrapper)
public:
    SNSynthLayerWrapper() : SNSynthInstrumentObjectWrapper(kSNSamplerScope_Layer) {}

    // Name (else "Layer %d" with ID + 1), enabled flag and one zone wrapper per ID of the layer's
    // zone list, in the unit's order; neither the layer nor its zones have an arbitrator yet.
    static UXRef<SNSynthLayerWrapper> layerWrapperWithSN(SNUnit* unit, uint32_t objectID);

    // Stores the arbitrator and hands it to every zone.
    void setArbitrator(SNArbitrator* arbitrator) override;

    uint32_t numZones() const { return static_cast<uint32_t>(mZoneList.size()); }
    // The zone at the index; an index at or past numZones reports "Request for zone index out of
    // bounds" and ends the operation.
    UXRef<SNSynthZoneWrapper> zoneAtIndex(uint32_t index) const;
    const std::vector<UXRef<SNSynthZoneWrapper>>& zoneList() const { return mZoneList; }
    // Adds the sample, makes a zone of it in this layer and appends the zone; NO when the unit
    // refuses either (the list is then unchanged).
    bool createZoneWithSampleURL(UXURL* url);
    // The arbitrator's removal; on YES the zone leaves the list too.
    bool removeZone(SNSynthZoneWrapper* zone);
    void priv_addZone(SNSynthZoneWrapper* zone);
    void privSetZoneList(std::vector<UXRef<SNSynthZoneWrapper>> zones) { mZoneList = std::move(zones); }

    uint32_t zoneSelectionMethod() const
    {
        return unsignedValue(kSNSamplerProperty_ZoneSelection, kSNSamplerSelection_Velocity);
    }
    void setZoneSelectionMethod(uint32_t value) { setUnsigned(kSNSamplerProperty_ZoneSelection, value); }
    uint32_t triggerMode() const { return unsignedValue(kSNSamplerProperty_TriggerMode, kSNSamplerTrigger_NoteOn); }
    void setTriggerMode(uint32_t value) { setUnsigned(kSNSamplerProperty_TriggerMode, value); }
    uint32_t selectionController() const { return unsignedValue(kSNSamplerProperty_SelectionController, 0); }
    void setSelectionController(uint32_t value) { setUnsigned(kSNSamplerProperty_SelectionController, value); }
    SNSamplerRangeValue selectionControllerValueRange() const { return range(kSNSamplerProperty_SelectionRange); }
    void setSelectionControllerValueRange(SNSamplerRangeValue value) { setRange(kSNSamplerProperty_SelectionRange, value); }
    // Written 1 or 0 through the signed setter; YES without an arbitrator.
    bool isSelfExclusive() const { return unit() ? signedValue(kSNSamplerProperty_SelfExclusive) != 0 : true; }
    void setSelfExclusive(bool value) { setSigned(kSNSamplerProperty_SelfExclusive, value ? 1 : 0); }
    uint32_t maxVoices() const { return unsignedValue(kSNSamplerProperty_MaxVoices, 0xFFFFFFFF); }
    void setMaxVoices(uint32_t value) { setUnsigned(kSNSamplerProperty_MaxVoices, value); }

private:
    std::vector<UXRef<SNSynthZoneWrapper>> mZoneList;
};
