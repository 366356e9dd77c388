#pragma once
// SNSynthInstrumentObjectWrapper: what a layer and a zone wrapper share. Both are live views of
// their object in the unit: apart from the cached name and enabled flag, each accessor reads or
// writes the object's property when it is called, at the wrapper's scope (6 for a layer, 7 for a
// zone) with the object's ID as element. Without an arbitrator a read answers its fallback
// without a unit call and a write does nothing.

#include "src/SNSynthUI/SNSynthObjectBase.h"
#include "src/SNSynthUI/SNSynthUIUtilities.h"

class SNSynthInstrumentObjectWrapper : public SNSynthObjectBase {
    UX_CLASS(SNSynthInstrumentObjectWrapper, SNSynthObjectBase)
public:
    // Writes property 4120, then caches the name (even when the write failed).
    void setName(UXString* name) override;
    // Writes 4121 (1 or 0) only when the flag differs from the cached one, then caches it.
    void setEnabled(bool enabled) override;

    SNSamplerRangeValue keyRange() const { return range(kSNSamplerProperty_KeyRange); }
    void setKeyRange(SNSamplerRangeValue value) { setRange(kSNSamplerProperty_KeyRange, value); }
    SNSamplerRangeValue velocityRange() const { return range(kSNSamplerProperty_VelocityRange); }
    void setVelocityRange(SNSamplerRangeValue value) { setRange(kSNSamplerProperty_VelocityRange, value); }
    float volume() const { return floatValue(kSNSamplerProperty_Gain); }
    void setVolume(float value) { setFloat(kSNSamplerProperty_Gain, value); }
    float pan() const { return floatValue(kSNSamplerProperty_Pan); }
    void setPan(float value) { setFloat(kSNSamplerProperty_Pan, value); }
    float fineTuning() const { return floatValue(kSNSamplerProperty_FineTune); }
    void setFineTuning(float value) { setFloat(kSNSamplerProperty_FineTune, value); }
    // Read signed; written as the same 32 bits through the unsigned setter.
    int64_t courseTuning() const { return signedValue(kSNSamplerProperty_CoarseTune); }
    void setCourseTuning(int64_t value) { setUnsigned(kSNSamplerProperty_CoarseTune, static_cast<uint32_t>(value)); }
    int32_t keyOffset() const { return signedValue(kSNSamplerProperty_KeyOffset); }
    void setKeyOffset(int32_t value) { setSigned(kSNSamplerProperty_KeyOffset, value); }
    int32_t velocityOffset() const { return signedValue(kSNSamplerProperty_VelocityOffset); }
    void setVelocityOffset(int32_t value) { setSigned(kSNSamplerProperty_VelocityOffset, value); }
    uint32_t output() const { return unsignedValue(kSNSamplerProperty_Output, 0); }
    void setOutput(uint32_t value) { setUnsigned(kSNSamplerProperty_Output, value); }

protected:
    explicit SNSynthInstrumentObjectWrapper(uint32_t scope) : mScope(scope) {}
    // The name and enabled flag read at the scope; `fallbackFormat` ("Layer %d", "Zone %d") with
    // `fallbackNumber` when the unit keeps no name.
    void readNameAndEnabled(SNUnit* unit, const char* fallbackFormat, uint32_t fallbackNumber);

    SNSamplerRangeValue range(uint32_t propertyID) const;
    void setRange(uint32_t propertyID, SNSamplerRangeValue value);
    float floatValue(uint32_t propertyID) const;
    void setFloat(uint32_t propertyID, float value);
    int32_t signedValue(uint32_t propertyID) const;
    void setSigned(uint32_t propertyID, int32_t value);
    uint32_t unsignedValue(uint32_t propertyID, uint32_t fallback) const;
    void setUnsigned(uint32_t propertyID, uint32_t value);
    uint64_t uint64Value(uint32_t propertyID) const;
    void setUInt64(uint32_t propertyID, uint64_t value);

    uint32_t scope() const { return mScope; }

private:
    uint32_t mScope;
};
