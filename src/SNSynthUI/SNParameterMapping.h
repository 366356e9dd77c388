#pragma once
// SNParameterMapping: one performance-parameter mapping (parameter 1000-1007 driving a
// destination over a range). Edits change the cached fields only; a page sends the wrapper back
// with the arbitrator's addParameterMapping.

#include "src/SNSynthUI/SNSynthObjectBase.h"

class SNParameterMapping : public SNSynthObjectBase {
    UX_CLASS(SNParameterMapping, SNSynthObjectBase)
    SN_SYNTH_OBJECT_MAKE_EMPTY(SNParameterMapping)
public:
    // ID 1000, "Unnamed Mapping", destination 0, range 0 to 1.
    bool init() override;
    // From a record read from the unit: the wrapper takes over the record's name reference, then
    // brings its defaults up to date.
    bool initWithParameterMapping(const SNSamplerParameterMapping& record);

    // The record addParameterMapping sends; its name is lent from the wrapper.
    SNSamplerParameterMapping mapping() const;

    uint32_t mappedPropertyID() const { return mMappedPropertyID; }
    // A new ID updates the defaults and resets the range to them; the same ID changes nothing.
    void setMappedPropertyID(uint32_t destination);
    float minValue() const { return mLimits.minValue; }
    void setMinValue(float value) { mLimits.minValue = value; }
    float maxValue() const { return mLimits.maxValue; }
    void setMaxValue(float value) { mLimits.maxValue = value; }
    float minLimit() const { return mLimits.minLimit; }
    float maxLimit() const { return mLimits.maxLimit; }
    float defaultMin() const { return mLimits.defaultMin; }
    float defaultMax() const { return mLimits.defaultMax; }
    UXRef<UXString> units() const { return mLimits.units; }

    void updateDefaultValues();
    bool isBipolar() const { return mLimits.isBipolar(); }
    // Whether the destination, its parameter field cleared, is that component.
    bool usesComponentID(uint32_t componentID) const { return (mMappedPropertyID & 0xF00FFFFF) == componentID; }
    // 9 "Cents", 13 "dB", 24 "msecs" ("CustomTesselView"), 21 "Octaves" ("SNSynthLocalizable"),
    // any other code the empty text.
    static UXRef<UXString> localizedStringForUnitType(uint32_t unitCode);

private:
    uint32_t mMappedPropertyID = 0;
    SNSynthDestinationLimits mLimits;
};
