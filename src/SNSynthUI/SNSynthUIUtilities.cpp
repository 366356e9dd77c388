/*
 * Reads and writes the sampler unit's properties as typed values, and turns IDs, scopes, stream
 * formats and events into display texts. Typed reads go through readProperty and typed writes
 * through typedWrite; callers get no status back, only a zero, empty or null result. ID lists are
 * stricter: a failed size query goes to SNSynthReportFailure. Nothing is stored between calls, so
 * each read asks the unit again and each text is looked up anew.
 */
#include "src/SNSynthUI/SNSynthUIUtilities.h"

#include "platform/base/UXLog.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXNumber.h"
#include "platform/soundnode/SoundNode.h"
#include "src/SNSynthUI/SNEventWrapper.h"
#include "src/SNSynthUI/SNSynthException.h"
#include "src/controls/SNSynthLocalizable.h"

#include <cstring>
#include <vector>

namespace {

UXRef<UXString> text(const char* key) { return SNSynthLocalizedString("SNSynthUIUtilities", key); }

// The size query, then the read into `value` of its own size; false (value untouched) when the
// size query fails or answers 0, or the read fails (`status` then holds its status).
template <class T>
bool readProperty(SNUnit* unit, uint32_t id, uint32_t scope, uint32_t element, T* value, SNStatus* status)
{
    *status = kSNNoErr;
    uint32_t size = 0;
    // The status stays kSNNoErr on this path. Callers use that to tell a property that has no
    // value here, which they pass over in silence, from a read that failed, which they log.
    if (SoundNodeGetPropertyInfo(unit, id, scope, element, &size, nullptr) != kSNNoErr || size == 0)
        return false;
    // Starts at zero and stays separate from the caller's variable, so a failed read cannot leave
    // a half-written value behind.
    T read{};
    // Offers the unit the room that T has, not the size it reported, so the two need not agree for
    // the buffer to be described correctly.
    uint32_t readSize = sizeof read;
    *status = SoundNodeGetProperty(unit, id, scope, element, &read, &readSize);
    if (*status != kSNNoErr)
        return false;
    *value = read;
    return true;
}

// Gives a zero T on failure, so a caller cannot tell a stored 0 from a property that is missing or
// unreadable. The failure text has to take two ints, the property ID and then the status.
template <class T>
T typedRead(SNUnit* unit, uint32_t id, uint32_t scope, uint32_t element, const char* failure)
{
    T value{};
    // Needs no initial value, since readProperty sets it before doing anything else.
    SNStatus status;
    if (!readProperty(unit, id, scope, element, &value, &status) && status != kSNNoErr)
        UXLog(failure, int(id), int(status));
    return value;
}

// T is deduced from the argument and its size is what the unit is told, so a caller has to pass
// exactly the type the property holds: four bytes for an integer, two packed ends for a range, a
// pointer for a name. The failure text takes one int, the status.
template <class T>
void typedWrite(SNUnit* unit, uint32_t id, uint32_t scope, uint32_t element, T value, const char* failure)
{
    const SNStatus status = SoundNodeSetProperty(unit, id, scope, element, &value, sizeof value);
    if (status != kSNNoErr)
        UXLog(failure, int(status));
}

// One row of the display-name table. The name is the key given to the localized lookup, so
// changing its wording also changes which entry is looked up.
struct NamedProperty {
    uint32_t id;
    const char* name;
};
// The display names of descriptionForEventWrapper:.
constexpr NamedProperty kPropertyNames[] = {
    {4103, "MIDI Mode"}, {4104, "Voice Count"}, {4106, "Parameter Mappings"},
    {4107, "Add Parameter Mappings"}, {4108, "Remove Parameter Mappings"}, {4109, "Mapped Parameter Info"},
    {4111, "Panic"}, {4120, "Name"}, {4121, "Enabled"}, {4122, "Output Scope"}, {4123, "Course Tune"},
    {4124, "Fine Tune"}, {4125, "Gain"}, {4126, "Pan"}, {4127, "Key Offset"}, {4128, "Key Range"},
    {4129, "Velocity Range"}, {4131, "Max Voice Count"}, {4132, "User Data"}, {4134, "Remove Item"},
    {4140, "Layers"}, {4141, "Add Layer"}, {4143, "Samples"}, {4144, "Add sample"}, {4146, "Sample Info"},
    {4150, "Voice Allocation Method"}, {4151, "Trigger Mode"}, {4152, "Zone Selection Method"},
    {4160, "Filter Type"}, {4161, "Filter CF"}, {4162, "Filter Resonance"}, {4170, "Envelope Stage Count"},
    {4171, "Envelope Delay Time"}, {4172, "Envelope Attack Time"}, {4173, "Envelope Hold Time"},
    {4174, "Envelope Decay Time"}, {4175, "Envelope Release Time"}, {4176, "Envelope Sustain Level"},
    {4177, "Envelope Stage Curve Type"}, {4178, "Envelope Sustain Stage"}, {4180, "LFO Waveform"},
    {4181, "LFO Delay"}, {4182, "LFO Rate"}, {4200, "Sample ID"}, {4202, "Root Key"}, {4203, "Key Group"},
    {4204, "Tracks Pitch"}, {4205, "Sample Start"}, {4206, "Sample End"}, {4207, "Sample Direction"},
    {4208, "Loop Enabled"}, {4209, "Looping Mode"}, {4210, "Sample Loop Type"}, {4211, "Sample Loop Start"},
    {4212, "Sample Loop End"}, {4213, "Sample Loop Tune"}, {4214, "Sample Loop XFade Time"},
    {4215, "Sample Loop Count"}, {4220, "Envelopes"}, {4221, "Add Envelope"}, {4230, "LFOs"},
    {4231, "Add LFO"}, {4233, "LFO Waveform Count"}, {4240, "Filters"}, {4250, "Oscillators"},
    {4260, "Amplifiers"}, {4270, "Connections"}, {4271, "Add Connection"}, {4280, "Zones"}, {4281, "Add Zone"},
    {4300, "Connection Source"}, {4301, "Connection Destination"}, {4302, "Connection Control Source"},
    {4303, "Connection Transform"}, {4304, "Connection Inverse"},
};

} // namespace

// ---- typed reads --------------------------------------------------------------------------------

UXRef<UXString> SNSynthUIUtilities::getNamePropertyForSN(SNUnit* unit, uint32_t scope, uint32_t element)
{
    // Receives a string pointer, so the size passed to the unit is that of a pointer and not of
    // the text.
    UXString* name = nullptr;
    SNStatus status;
    if (!readProperty(unit, kSNSamplerProperty_Name, scope, element, &name, &status)) {
        if (status != kSNNoErr)
            UXLog("Error getting property kSNSamplerProperty_Name: %d", int(status));
        return {};
    }
    // Takes over the reference that came with the read instead of adding another; a plain UXRef
    // here would leave one reference that nobody releases.
    return UXRef<UXString>::adopt(name);
}

uint32_t SNSynthUIUtilities::getIntegerPropertyForSN(SNUnit* unit, uint32_t propertyID, uint32_t scope,
                                                     uint32_t element)
{
    return typedRead<uint32_t>(unit, propertyID, scope, element, "Error getting integer property %d: %d");
}

int32_t SNSynthUIUtilities::getSignedIntegerPropertyForSN(SNUnit* unit, uint32_t propertyID, uint32_t scope,
                                                          uint32_t element)
{
    // Reads the same four bytes as the unsigned version but keeps the sign: 0xFFFFFFFF comes back
    // as -1.
    return typedRead<int32_t>(unit, propertyID, scope, element, "Error getting signed integer property %d: %d");
}

float SNSynthUIUtilities::getFloatPropertyForSN(SNUnit* unit, uint32_t propertyID, uint32_t scope, uint32_t element)
{
    // The four bytes are taken as a float without conversion, so this suits only properties that
    // the unit stores as floats.
    return typedRead<float>(unit, propertyID, scope, element, "Error getting float property %d: %d");
}

SNSamplerRangeValue SNSynthUIUtilities::getRangePropertyForSN(SNUnit* unit, uint32_t propertyID, uint32_t scope,
                                                              uint32_t element)
{
    // The unit keeps a range as its two end values, while callers get a start and a length. The
    // length is the distance between the ends, not the number of values covered: ends 36 and 48
    // give location 36 and length 12, and a single key 60 to 60 gives length 0.
    SNSamplerRange bytes{0, 0};
    SNStatus status;
    if (!readProperty(unit, propertyID, scope, element, &bytes, &status)) {
        if (status != kSNNoErr)
            UXLog("Error getting range property %d: %d", int(propertyID), int(status));
        return {};
    }
    // A high end below the low one (never handed out by the unit) gives length 0.
    return {bytes.low, bytes.high >= bytes.low ? uint32_t(bytes.high - bytes.low) : 0u};
}

uint64_t SNSynthUIUtilities::getUInt64PropertyForSN(SNUnit* unit, uint32_t propertyID, uint32_t scope,
                                                    uint32_t element)
{
    return typedRead<uint64_t>(unit, propertyID, scope, element, "Error getting integer property %d: %d");
}

// ---- typed writes -------------------------------------------------------------------------------

void SNSynthUIUtilities::setNamePropertyForSN(SNUnit* unit, uint32_t scope, uint32_t element, UXString* value)
{
    // The unit gets the address of the string pointer. Passing a null string is therefore still a
    // write, of a null pointer.
    typedWrite(unit, kSNSamplerProperty_Name, scope, element, value, "Error setting name property: %d");
}

void SNSynthUIUtilities::setIntegerPropertyForSN(SNUnit* unit, uint32_t propertyID, uint32_t scope,
                                                 uint32_t element, uint32_t value)
{
    typedWrite(unit, propertyID, scope, element, value, "Error setting int property: %d");
}

void SNSynthUIUtilities::setSignedIntegerPropertyForSN(SNUnit* unit, uint32_t propertyID, uint32_t scope,
                                                       uint32_t element, int32_t value)
{
    typedWrite(unit, propertyID, scope, element, value, "Error setting signed int property: %d");
}

void SNSynthUIUtilities::setFloatPropertyForSN(SNUnit* unit, uint32_t propertyID, uint32_t scope, uint32_t element,
                                               float value)
{
    typedWrite(unit, propertyID, scope, element, value, "Error setting float property: %d");
}

void SNSynthUIUtilities::setRangePropertyForSN(SNUnit* unit, uint32_t propertyID, uint32_t scope, uint32_t element,
                                               SNSamplerRangeValue value)
{
    // Reverses getRangePropertyForSN: location 36 with length 12 is written as ends 36 and 48.
    // Each end keeps only its low 8 bits, so callers have to stay within 0 to 255; location 200
    // with length 100 ends at 300, which would be stored as 44.
    const SNSamplerRange bytes{uint8_t(value.location & 0xFF), uint8_t((value.location + value.length) & 0xFF)};
    typedWrite(unit, propertyID, scope, element, bytes, "Error setting range property: %d");
}

void SNSynthUIUtilities::setUInt64PropertyForSN(SNUnit* unit, uint32_t propertyID, uint32_t scope, uint32_t element,
                                                uint64_t value)
{
    // Sends eight bytes where the integer setters send four, so the setter has to match the width
    // of the property.
    typedWrite(unit, propertyID, scope, element, value, "Error setting int 64 property: %d");
}

// ---- ID lists -----------------------------------------------------------------------------------

UXRef<UXArray> SNSynthUIUtilities::getListObjectsOfType(uint32_t listPropertyID, uint32_t scope, uint32_t element,
                                                        SNUnit* unit)
{
    uint32_t size = 0;
    // Unlike the scalar reads, a property that cannot be sized is reported as a failure and not
    // treated as an absent value.
    if (SoundNodeGetPropertyInfo(unit, listPropertyID, scope, element, &size, nullptr) != kSNNoErr)
        SNSynthReportFailure("getListObjectsOfType:scope:element:soundNode:", nullptr, "SNSynthUIUtilities.cpp",
                             __LINE__, "Error getting property info for property");
    // Each ID takes four bytes, so 12 bytes hold three IDs. A size under four counts as an empty
    // list and skips the read.
    const uint32_t count = size / 4;
    if (count == 0)
        return UXArray::array();
    std::vector<uint32_t> ids(count);
    // Asks for whole IDs only: a reported size of 14 leads to a read of 12 bytes, which is exactly
    // what the vector holds.
    uint32_t readSize = count * 4;
    const SNStatus status = SoundNodeGetProperty(unit, listPropertyID, scope, element, ids.data(), &readSize);
    if (status != kSNNoErr) {
        UXLog("Error getting property 0x%x: %d", listPropertyID, int(status));
        // Null means the read failed, while the empty array above means the list has no entries.
        // Callers have to test for null before they loop, as layerWrapperWithSN does.
        return {};
    }
    UXArray::Storage numbers;
    numbers.reserve(count);
    for (uint32_t id : ids)
        numbers.push_back(UXNumber::numberWithUnsignedInt(id));
    return UXArray::arrayWithVector(numbers);
}

UXRef<UXArray> SNSynthUIUtilities::getGlobalListObjectsOfType(uint32_t listPropertyID, SNUnit* unit)
{
    // Lists that do not belong to a layer are read at part scope, where element 0 is used.
    return getListObjectsOfType(listPropertyID, kSNSamplerScope_Part, 0, unit);
}

UXRef<UXArray> SNSynthUIUtilities::getListObjectsOfTypeInLayer(uint32_t listPropertyID, uint32_t layerID,
                                                               SNUnit* unit)
{
    return getListObjectsOfType(listPropertyID, kSNSamplerScope_Layer, layerID, unit);
}

// ---- output buses -------------------------------------------------------------------------------

uint32_t SNSynthUIUtilities::outputElementCountForSN(SNUnit* unit)
{
    uint32_t count = 0;
    uint32_t size = sizeof count;
    const SNStatus status = SoundNodeGetProperty(unit, kSNProperty_ElementCount, kSNScope_Output, 0, &count, &size);
    if (status != kSNNoErr) {
        UXLog("Error getting number of output elements for SoundNode: %d", int(status));
        // A failed read looks like a unit with no output buses; only the log tells them apart.
        return 0;
    }
    return count;
}

uint32_t SNSynthUIUtilities::outputChannelCountForSN(SNUnit* unit, uint32_t busIndex)
{
    // The read fills only the SoundNodeStreamFormat base of this object, so the size passed is
    // that of the base and the pointer is cast to it. A refused bus gives 0 without a log entry,
    // and channelStringForNumChannels turns that 0 into an empty text.
    KMStreamBasicDescription format;
    uint32_t size = sizeof(SoundNodeStreamFormat);
    if (SoundNodeGetProperty(unit, kSNProperty_StreamFormat, kSNScope_Output, busIndex,
                             static_cast<SoundNodeStreamFormat*>(&format), &size) != kSNNoErr)
        return 0;
    return format.mChannelsPerFrame;
}

// ---- display texts ------------------------------------------------------------------------------

UXRef<UXString> SNSynthUIUtilities::channelStringForNumChannels(uint32_t channels)
{
    switch (channels) {
    case 0: return UXString::string();
    case 1: return text("Mono");
    case 2: return text("Stereo");
    case 4: return text("Quad");
    // Counts without a word of their own show the number, so 6 gives "6 Channel" before
    // translation. The temporary reference lives until the whole expression ends, which keeps the
    // pointer from get() valid during formatting.
    default: return UXString::stringWithFormat("%d %@", int(channels), text("Channel").get());
    }
}

UXRef<UXString> SNSynthUIUtilities::stringForBasicDescription(KMStreamBasicDescription description)
{
    const uint32_t channels = description.mChannelsPerFrame * description.mFramesPerPacket;
    // The sample rate is cut to whole hertz. A rate of 44100 with two channels and one frame per
    // packet gives "44100 Hz Stereo" before translation.
    return UXString::stringWithFormat("%d %@ %@", int(description.mSampleRate), text("Hz").get(),
                                      channelStringForNumChannels(channels).get());
}

UXRef<UXString> SNSynthUIUtilities::componentTypeName(uint32_t elementID)
{
    // Indexed by the type number taken from the element ID, so the order is fixed: 0 is
    // "External", 2 is "Envelope", 7 is "Zone". Numbers from 8 up give "Unknown Component".
    static constexpr const char* kNames[] = {"External", "LFO",        "Envelope", "Oscillator",
                                             "Filter",   "Amplifier", "Connection", "Zone"};
    const uint32_t type = SNSamplerElementType(elementID);
    return text(type < std::size(kNames) ? kNames[type] : "Unknown Component");
}

// Tests the ID against one group after another and returns at the first match: performance
// parameters, no source, numbered controllers, fixed sources and RPNs. Whatever is left is read as
// an element ID, so a new source needs its case before that last step.
UXRef<UXString> SNSynthUIUtilities::descriptionForConnectionID(uint32_t id)
{
    // Clearing the low three bits lets one comparison cover eight consecutive IDs. This works only
    // while the first ID is a multiple of 8; if it were 16, IDs 16 to 23 would match.
    if ((id & ~7u) == kSNSamplerParameter_FirstPerformance)
        return UXString::stringWithFormat("%@ %u", text("Parameter").get(), id);
    if (id == kSNSamplerSource_None)
        return text("None");
    // Controller numbers are shown as they are, so ID 74 gives "Ctrl #74".
    if (id >= 1 && id <= 127)
        return UXString::stringWithFormat("%@ #%d", text("Ctrl").get(), int(id));
    switch (id) {
    case kSNSamplerSource_PitchBend: return text("Pitch Bend");
    case kSNSamplerSource_ChannelPressure: return text("Channel Pressure");
    case kSNSamplerSource_PolyPressure: return text("Poly Pressure");
    default: break;
    }
    if (id >= kSNSamplerSource_FirstRPN && id <= kSNSamplerSource_LastRPN)
        return UXString::stringWithFormat("%@%d", text("RPN").get(), int(id - kSNSamplerSource_FirstRPN));
    switch (id) {
    case kSNSamplerSource_KeyNumber: return text("Key Number");
    case kSNSamplerSource_KeyVelocity: return text("Key Velocity");
    case kSNSamplerSource_KeyRelease: return text("Key Release");
    case kSNSamplerSource_MaxInput: return text("Max Input");
    case kSNSamplerSource_RandomInput: return text("Random Input");
    // Only the top four bits are passed on, since the name depends on the component type and not
    // on which layer or index the ID refers to.
    default: return componentTypeName(id & 0xF0000000u);
    }
}

UXRef<UXString> SNSynthUIUtilities::stringForElementID(uint32_t elementID)
{
    // All three parts are unpacked from the one ID. Only the type name is localized; the words
    // around it are fixed in the format.
    return UXString::stringWithFormat("Layer: %d Component Type: %@ Component Index: %d",
                                      int(SNSamplerElementLayer(elementID)), componentTypeName(elementID).get(),
                                      int(SNSamplerElementIndex(elementID)));
}

UXRef<UXString> SNSynthUIUtilities::propertyDisplayName(uint32_t propertyID)
{
    // A linear search that needs no sorted table. IDs in its gaps, such as 4105 or 4110, fall
    // through to "Unknown Property".
    for (const NamedProperty& p : kPropertyNames)
        if (p.id == propertyID)
            return text(p.name);
    return text("Unknown Property");
}

UXRef<UXString> SNSynthUIUtilities::scopeName(uint32_t scope)
{
    switch (scope) {
    case kSNSamplerScope_Global: return text("Global");
    case kSNSamplerScope_Group: return text("Group");
    case kSNSamplerScope_Part: return text("Part");
    case kSNSamplerScope_Layer: return text("Layer");
    case kSNSamplerScope_Cell: return text("Cell");
    default: return text("Unknown");
    }
}

// Gives null, not an empty text, for a null wrapper. A parameter event shows just its ID and
// returns before the scope and element are read; a property event adds both, with the element
// split up in the same way as in stringForElementID.
UXRef<UXString> SNSynthUIUtilities::descriptionForEventWrapper(const SNEventWrapper* wrapper)
{
    if (!wrapper)
        return {};
    if (wrapper->isParameter())
        return UXString::stringWithFormat("Parameter %d", int(wrapper->eventID()));
    const uint32_t element = wrapper->element();
    return UXString::stringWithFormat("Property %@ Scope: %@ Layer: %d Component Type: %@ Component Index: %d",
                                      propertyDisplayName(wrapper->eventID()).get(),
                                      scopeName(wrapper->scope()).get(), int(SNSamplerElementLayer(element)),
                                      componentTypeName(element).get(), int(SNSamplerElementIndex(element)));
}
