#pragma once
// SNParamInfoWrapper: an event key of a parameter (scope 0, element 0) with the parameter's range,
// default, unit text and display name, as the unit describes it.

#include "src/SNSynthUI/SNEventWrapper.h"

#include <mutex>

class KMUnitParameter;
class SNUnit;

// The number the text begins with (leading white space and a sign allowed; the point or the user's
// locale decimal separator before the fraction); 0 when it begins with none.
float SNLeadingNumberOfText(const UXString* text);
// The value as editors show it: for a parameter whose values have texts (info flag 0x200000), the number the unit's
// text for the value begins with; else the value.
float SNDisplayedParameterValue(const KMUnitParameter& parameter, float value);

class SNParamInfoWrapper : public SNEventWrapper {
    UX_CLASS(SNParamInfoWrapper, SNEventWrapper)
public:
    // A parameter in scope 0, element 0 with zero limits and no texts.
    bool initWithParameterID(uint32_t parameterID);

    // A wrapper for the wrapper's ID, filled from the unit.
    static UXRef<SNParamInfoWrapper> SNParamInfoWrapperWithSoundNode(SNUnit* unit, const SNEventWrapper* wrapper);
    // A wrapper for the event's parameter ID, not filled.
    static UXRef<SNParamInfoWrapper> SNParamInfoWrapperWithSoundNodeEvent(const SoundNodeEvent* event);

    // Name, unit label, minimum, maximum and default from the unit's description of the parameter.
    void updateParameterInfoForSoundNode(SNUnit* unit);

    float minValue() const { return mMinValue; }
    float maxValue() const { return mMaxValue; }
    float defaultValue() const { return mDefaultValue; }
    void setMinValue(float value) { mMinValue = value; }
    void setMaxValue(float value) { mMaxValue = value; }
    void setDefaultValue(float value) { mDefaultValue = value; }
    // The texts are atomic properties: each is read and replaced under the wrapper's lock.
    UXRef<UXString> unitString() const;
    UXRef<UXString> labelString() const;
    void setUnitString(UXString* text);
    void setLabelString(UXString* text);

    UXRef<UXString> description() const override;
    UXRef<SNEventWrapper> copy() const override;

private:
    float mMinValue = 0;
    float mMaxValue = 0;
    float mDefaultValue = 0;
    mutable std::mutex mTextLock;
    UXRef<UXString> mUnitString;
    UXRef<UXString> mLabelString;
};
