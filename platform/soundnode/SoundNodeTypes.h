#pragma once
// The addresses and the event record that cross the unit interface and the event-listener
// service, with the scopes, event types and property IDs the editors use.

#include <cstddef>
#include <cstdint>

class SNUnit;

// Scopes of parameters and properties.
constexpr uint32_t kSNScope_Global = 0;
constexpr uint32_t kSNScope_Input = 1;
constexpr uint32_t kSNScope_Output = 2;
// In a listener registration, a scope or element of this value matches any scope or element.
constexpr uint32_t kSNWildcard = 0xFFFFFFFF;

// Property IDs of the unit interface.
constexpr uint32_t kSNProperty_ParameterList = 3;       // array of uint32_t IDs; size from the info call
constexpr uint32_t kSNProperty_ParameterInfo = 4;       // SoundNodeParameterInfo; element = parameter ID
constexpr uint32_t kSNProperty_StreamFormat = 8;        // SoundNodeStreamFormat
constexpr uint32_t kSNProperty_ElementCount = 11;       // uint32_t
constexpr uint32_t kSNProperty_ParameterValueNames = 16; // one UXArray* of UXString*, caller owns it
constexpr uint32_t kSNProperty_FactoryPresets = 24;     // one UXArray* of UXData, each a SoundNodePreset; caller owns it
constexpr uint32_t kSNProperty_RenderQuality = 26;      // uint32_t
constexpr uint32_t kSNProperty_ParameterValueToText = 33; // SoundNodeValueToTextRequest
constexpr uint32_t kSNProperty_PresentPreset = 36;      // SoundNodePreset; written to choose a preset
constexpr uint32_t kSNProperty_ParameterTextToValue = 38; // SoundNodeTextToValueRequest
constexpr uint32_t kSNProperty_FrequencyResponse = 52;  // SoundNodeFrequencyResponseBin[1024], in/out
constexpr uint32_t kSNProperty_LastRenderedSampleTime = 0x6C727374; // 'lrst', a double
// A four-character code as a property ID, first character in the most significant byte.
constexpr uint32_t SNFourCharCode(const char (&code)[5])
{
    return (uint32_t(uint8_t(code[0])) << 24) | (uint32_t(uint8_t(code[1])) << 16) |
           (uint32_t(uint8_t(code[2])) << 8) | uint32_t(uint8_t(code[3]));
}

// A parameter address. The unit is a handle, not a reference: it is not retained.
struct SoundNodeParameter {
    SNUnit* mUnit = nullptr;
    uint32_t mParameterID = 0;
    uint32_t mScope = 0;
    uint32_t mElement = 0;
};
static_assert(offsetof(SoundNodeParameter, mParameterID) == 8);
static_assert(sizeof(SoundNodeParameter) == 24);

// A property address.
struct SoundNodeProperty {
    SNUnit* mUnit = nullptr;
    uint32_t mPropertyID = 0;
    uint32_t mScope = 0;
    uint32_t mElement = 0;
};

// Event types of the event record.
enum : uint32_t {
    kSNEvent_ParameterValueChange = 0,
    kSNEvent_BeginParameterChangeGesture = 1,
    kSNEvent_EndParameterChangeGesture = 2,
    kSNEvent_PropertyChange = 3,
};

// An event: its type, then a parameter address (types 0 to 2) or a property address (type 3).
struct SoundNodeEvent {
    uint32_t mEventType = kSNEvent_ParameterValueChange;
    union Argument {
        SoundNodeParameter mParameter;
        SoundNodeProperty mProperty;
    } mArgument{SoundNodeParameter{}};
};

// Builders of the two kinds of event record.
inline SoundNodeEvent SNMakeParameterEvent(uint32_t type, SNUnit* unit, uint32_t parameterID,
                                           uint32_t scope = kSNScope_Global, uint32_t element = 0)
{
    SoundNodeEvent event;
    event.mEventType = type;
    event.mArgument.mParameter = SoundNodeParameter{unit, parameterID, scope, element};
    return event;
}
inline SoundNodeEvent SNMakePropertyEvent(SNUnit* unit, uint32_t propertyID,
                                          uint32_t scope = kSNScope_Global, uint32_t element = 0)
{
    SoundNodeEvent event;
    event.mEventType = kSNEvent_PropertyChange;
    event.mArgument.mProperty = SoundNodeProperty{unit, propertyID, scope, element};
    return event;
}
