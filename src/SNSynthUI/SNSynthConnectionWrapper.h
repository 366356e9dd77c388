#pragma once
// SNSynthConnectionWrapper: one modulation connection of a layer (a source driving a destination
// over a range, optionally through a control source). Edits change the cached fields; a page
// sends the wrapper back with the arbitrator's addConnection or modifyConnection. Only setEnabled
// writes to the unit by itself.

#include "src/SNSynthUI/SNSynthObjectBase.h"

class SNSynthConnectionWrapper : public SNSynthObjectBase {
    UX_CLASS(SNSynthConnectionWrapper, SNSynthObjectBase)
    SN_SYNTH_OBJECT_MAKE_EMPTY(SNSynthConnectionWrapper)
public:
    // "New Connection", no source or destination, transform 1, enabled.
    bool init() override;
    // A new wrapper read from the unit's connection (scope 7); a connection without a name gets
    // its default name. No arbitrator is attached.
    static UXRef<SNSynthConnectionWrapper> synthConnectionWrapperWithSN(SNUnit* unit, uint32_t objectID);
    // "<source>[ <n>] ▹ <component type>[<n>] <parameter>".
    static UXRef<UXString> defaultNameForConnection(const SNSynthConnectionWrapper* connection);

    // Writes 4121 when the flag differs from the cached one, then caches it.
    void setEnabled(bool enabled) override;

    uint32_t sourceID() const { return mSourceID; }
    void setSourceID(uint32_t value) { mSourceID = value; }
    uint32_t destination() const { return mDestination; }
    void setDestination(uint32_t value);
    uint32_t controlSourceID() const { return mControlSourceID; }
    void setControlSourceID(uint32_t value);
    float minValue() const { return mLimits.minValue; }
    void setMinValue(float value) { mLimits.minValue = value; }
    float maxValue() const { return mLimits.maxValue; }
    void setMaxValue(float value) { mLimits.maxValue = value; }
    uint32_t transform() const { return mTransform; }
    void setTransform(uint32_t value) { mTransform = value; }
    bool inverse() const { return mInverse; }
    void setInverse(bool value) { mInverse = value; }
    bool controlInverted() const { return mControlInverted; }
    void setControlInverted(bool value) { mControlInverted = value; }
    float minLimit() const { return mLimits.minLimit; }
    float maxLimit() const { return mLimits.maxLimit; }
    float defaultMin() const { return mLimits.defaultMin; }
    float defaultMax() const { return mLimits.defaultMax; }
    UXRef<UXString> units() const { return mLimits.units; }

    SNSamplerConnectionData samplerConnectionData() const;
    // The source is a performance parameter (1000-1007).
    bool isParameterMapping() const { return (mSourceID & ~7u) == kSNSamplerParameter_FirstPerformance; }
    bool isBipolar() const { return mLimits.isBipolar(); }
    uint32_t layerID() const { return SNSamplerElementLayer(objectID()); }
    void updateDefaultValues();
    // The arbitrator's curve of this connection into 1024 bins; NO without an arbitrator.
    bool getConnectionCurveForData(SNSamplerCurveBin* bins) const;

    UXRef<UXString> description() const override;

private:
    uint32_t mSourceID = 0;
    uint32_t mDestination = 0;
    uint32_t mControlSourceID = 0;
    uint32_t mTransform = kSNSamplerTransform_Linear;
    bool mInverse = false;
    bool mControlInverted = false;
    SNSynthDestinationLimits mLimits;
};
