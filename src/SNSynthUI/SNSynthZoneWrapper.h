#pragma once
// SNSynthZoneWrapper: one zone of a layer (a key and velocity area playing one sample), a live
// view at scope 7 with the zone's packed element ID (bits 8-19: its layer). Its class operation
// checkAndCopyFileToStandardLocation decides where a sample the user chose is loaded from.

#include "platform/base/UXURL.h"
#include "src/SNSynthUI/SNSynthInstrumentObjectWrapper.h"

class SNSynthSampleWrapper;

class SNSynthZoneWrapper : public SNSynthInstrumentObjectWrapper {
    UX_CLASS(SNSynthZoneWrapper, SNSynthInstrumentObjectWrapper)
    SN_SYNTH_OBJECT_MAKE_EMPTY(SNSynthZoneWrapper)
public:
    SNSynthZoneWrapper() : SNSynthInstrumentObjectWrapper(kSNSamplerScope_Cell) {}

    // Name (else "Zone %d" with the zone ID itself) and enabled flag from the unit; no arbitrator.
    static UXRef<SNSynthZoneWrapper> zoneWrapperWithSN(SNUnit* unit, uint32_t objectID);

    // Adds the sample and makes the zone play it (4200), then takes the zone's name as the unit
    // now gives it, even an empty one. NO, with nothing changed, when the unit refuses the sample
    // or there is no arbitrator.
    bool setSampleURL(UXURL* url);
    // A new snapshot of the zone's sample, or null.
    UXRef<SNSynthSampleWrapper> sample() const;
    UXRef<UXString> sampleName() const;

    uint64_t rootKey() const { return unsignedValue(kSNSamplerProperty_RootKey, 0); }
    void setRootKey(uint64_t value) { setUnsigned(kSNSamplerProperty_RootKey, static_cast<uint32_t>(value)); }
    uint64_t keyGroup() const { return unsignedValue(kSNSamplerProperty_KeyGroup, 0); }
    void setKeyGroup(uint64_t value) { setUnsigned(kSNSamplerProperty_KeyGroup, static_cast<uint32_t>(value)); }
    bool tracksPitch() const { return unsignedValue(kSNSamplerProperty_TracksPitch, 0) != 0; }
    void setTracksPitch(bool value) { setUnsigned(kSNSamplerProperty_TracksPitch, value ? 1 : 0); }
    bool loopingEnabled() const { return unsignedValue(kSNSamplerProperty_LoopEnabled, 0) != 0; }
    void setLoopingEnabled(bool value) { setUnsigned(kSNSamplerProperty_LoopEnabled, value ? 1 : 0); }
    uint32_t loopingMode() const { return unsignedValue(kSNSamplerProperty_LoopMode, kSNSamplerLoopMode_Sustain); }
    void setLoopingMode(uint32_t value) { setUnsigned(kSNSamplerProperty_LoopMode, value); }
    uint32_t loopingType() const { return unsignedValue(kSNSamplerProperty_LoopType, kSNSamplerLoopType_Forward); }
    void setLoopingType(uint32_t value) { setUnsigned(kSNSamplerProperty_LoopType, value); }
    // The loop start, end and tune properties (4211-4213), not the sample start and end.
    uint64_t sampleStart() const { return uint64Value(kSNSamplerProperty_LoopStart); }
    void setSampleStart(uint64_t value) { setUInt64(kSNSamplerProperty_LoopStart, value); }
    uint64_t sampleEnd() const { return uint64Value(kSNSamplerProperty_LoopEnd); }
    void setSampleEnd(uint64_t value) { setUInt64(kSNSamplerProperty_LoopEnd, value); }
    float sampleTuning() const { return floatValue(kSNSamplerProperty_LoopTune); }
    void setSampleTuning(float value) { setFloat(kSNSamplerProperty_LoopTune, value); }
    uint32_t sampleID() const { return unsignedValue(kSNSamplerProperty_ZoneSample, 0); }

    // The URL to load a chosen sample from: the file itself (links resolved) when it lies under a
    // "/Sounds/", "/Orvane Loops/" or "/Sampler Files/" folder or cannot be copied, else its copy
    // in the user's sound folder (see SNSampleCopyDestination).
    static UXRef<UXURL> checkAndCopyFileToStandardLocation(const UXURL* url, bool isBank);
};
