#pragma once
// KMUnitParameter: a value that describes one parameter of one unit: its address, the unit's
// parameter-info record (property 4), a display name, a short unit label and, for parameters
// with discrete values, their count and names (property 16). Editors build one when they need a
// parameter's range, name or value texts and let it go.
//
// The first four fields are laid out as a SoundNodeParameter, so address() can be handed to any
// call that takes a parameter address. The fields are read directly by the editors.

#include "platform/base/UXArray.h"
#include "platform/base/UXRef.h"
#include "platform/base/UXString.h"
#include "platform/soundnode/SNEventListener.h"
#include "platform/soundnode/SoundNodeRecords.h"
#include "platform/soundnode/SoundNodeStatus.h"
#include "platform/soundnode/SoundNodeTypes.h"

#include <cstdint>

class KMUnitParameter {
public:
    KMUnitParameter() = default;
    KMUnitParameter(SNUnit* unit, uint32_t parameterID, uint32_t scope = kSNScope_Global, uint32_t element = 0);
    explicit KMUnitParameter(const SoundNodeParameter& parameter);
    // Copies hold their own references to name, unitLabel and valueNames.
    KMUnitParameter(const KMUnitParameter&) = default;
    KMUnitParameter& operator=(const KMUnitParameter&) = default;

    const SoundNodeParameter* address() const { return reinterpret_cast<const SoundNodeParameter*>(this); }

    // The current value; 0 when the unit cannot be read.
    float value() const;
    // Sets the value, clamped to the info's range, notifying the listeners of the address.
    SNStatus setValue(SNEventListenerRef listener, UXObject* sender, float value) const;
    // The text of a value (the unit's current value when none is given): a value name, the
    // unit's own text for parameters that convert their values, or a number.
    UXRef<UXString> stringFromValue(const float* value = nullptr) const;
    // The value of a text: the unit's conversion when it has one, else the number in the text in
    // the user's locale, else the default value.
    float valueFromString(const UXString* text) const;

    // The value as text in the user's locale with `digits` significant digits over the
    // parameter's span (the value itself for hertz); null without a descriptor.
    static UXRef<UXString> formatParameterValue(double value, const KMUnitParameter* parameter, int digits,
                                                int minimumFractionDigits = 1);
    // The whole text as a number in the user's locale; the info's default when it does not parse.
    static double parseParameterValue(const UXString* text, const KMUnitParameter* parameter);

    // The address, laid out as SoundNodeParameter.
    SNUnit* unit = nullptr;
    uint32_t parameterID = 0;
    uint32_t scope = 0;
    uint32_t element = 0;
    // As the unit answered property 4; all zero when it did not.
    SoundNodeParameterInfo info{};
    UXRef<UXString> name;
    UXRef<UXString> unitLabel;
    // 0 for a continuous parameter; never negative.
    int16_t valueCount = 0;
    UXRef<UXArray> valueNames;

private:
    void fill();
    float currentOrGiven(const float* value) const;
};
