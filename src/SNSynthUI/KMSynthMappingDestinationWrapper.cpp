/*
 * Answers questions about modulation destinations from one constant table that maps a parameter
 * number to its display name, unit text, allowed range and the component type whose menu offers
 * it. The static lookups go through entry(), which falls back to a fixed placeholder row, so
 * callers get a usable answer for values the table does not hold. Wrapper objects carry only two
 * IDs and no table data; names and units are localized anew on each request.
 */
#include "src/SNSynthUI/KMSynthMappingDestinationWrapper.h"

#include "platform/base/UXMake.h"
#include "src/controls/SNSynthLocalizable.h"

namespace {

struct Destination {
    // Must be unique and fit in 8 bits: entry() returns the first match, and a larger number would
    // shift out of the field it accepts.
    uint32_t number; // the parameter number (bits 20-27)
    const char* name;
    const char* units;
    float min, max;
    uint32_t menuOf; // masked component type, 0 for none
};

// These types sit above the bits of the parameter field, so type and field can be joined with OR:
// kOscillator with Pitch (0x0B << 20) gives 0x30B00000.
constexpr uint32_t kLFO = 0x10000000, kEnvelope = 0x20000000, kOscillator = 0x30000000, kFilter = 0x40000000,
                   kAmplifier = 0x50000000;

constexpr Destination kTable[] = {
    {0x00, "No Destination", "", 0.0f, 1.0f, 0},
    {0x01, "Gain", "dB", -96.0f, 96.0f, kAmplifier},
    {0x02, "Pan", "", -0.5f, 0.5f, kAmplifier},
    {0x0B, "Pitch", "Cents", -12800.0f, 12800.0f, kOscillator},
    {0x0C, "Sample Start", "msecs", -1000.0f, 1000.0f, kOscillator},
    {0x0D, "Sample Start Factor", "Factor", 0.0f, 1.0f, kOscillator},
    {0x15, "Cutoff Freq", "Cents", -12800.0f, 12800.0f, kFilter},
    {0x16, "Resonance", "dB", -40.0f, 40.0f, kFilter},
    {0x1F, "Delay Time", "Time Octaves", -10.0f, 10.0f, kEnvelope},
    {0x20, "Attack Time", "Time Octaves", -10.0f, 10.0f, kEnvelope},
    {0x21, "Hold Time", "Time Octaves", -10.0f, 10.0f, kEnvelope},
    {0x22, "Decay Time", "Time Octaves", -10.0f, 10.0f, kEnvelope},
    {0x23, "Release Time", "Time Octaves", -10.0f, 10.0f, kEnvelope},
    {0x24, "Sustain Level", "", 0.0f, 1.0f, kEnvelope},
    {0x29, "Delay", "Time Octaves", -10.0f, 10.0f, kLFO},
    {0x2A, "Rate", "Time Octaves", -7.0f, 7.0f, kLFO},
    {0x3D, "Delay Factor", "Factor", 0.0f, 10.0f, kEnvelope},
    {0x3E, "Attack Factor", "Factor", 0.0f, 10.0f, kEnvelope},
    {0x3F, "Hold Factor", "Factor", 0.0f, 10.0f, kEnvelope},
    {0x40, "Decay Factor", "Factor", 0.0f, 10.0f, kEnvelope},
    {0x41, "Release Factor", "Factor", 0.0f, 10.0f, kEnvelope},
};
constexpr Destination kUnknown = {0, "Unknown Destination Type", "", 0.0f, 1.0f, 0};

// Scans the table for the row whose shifted number equals the value: 0x00B00000 is 0x0B << 20 and
// finds Pitch. The joined ID 0x30B00000 has a bit outside the mask and gets kUnknown, so callers
// must strip the component type first.
const Destination& entry(uint32_t fieldValue)
{
    // Only a pure field value (parameter number << 20) names a table row.
    if ((fieldValue & ~0x0FF00000u) == 0)
        for (const Destination& d : kTable)
            if (d.number << 20 == fieldValue)
                return d;
    return kUnknown;
}

UXRef<UXString> text(const char* key) { return SNSynthLocalizedString("KMSynthMappingDestinationWrapper", key); }

} // namespace

UXRef<KMSynthMappingDestinationWrapper> KMSynthMappingDestinationWrapper::destinationWrapperWithID(uint32_t connectionID,
                                                                                                    uint32_t parentID)
{
    UXRef<KMSynthMappingDestinationWrapper> wrapper = UX::make<KMSynthMappingDestinationWrapper>();
    wrapper->mConnectionID = connectionID;
    wrapper->mParentID = parentID;
    return wrapper;
}

UXRef<KMSynthMappingDestinationWrapper> KMSynthMappingDestinationWrapper::copy() const
{
    return destinationWrapperWithID(mConnectionID, mParentID);
}

UXRef<UXString> KMSynthMappingDestinationWrapper::nameForConnection(uint32_t fieldValue)
{
    return text(entry(fieldValue).name);
}

UXRef<UXString> KMSynthMappingDestinationWrapper::unitNameForConnection(uint32_t fieldValue)
{
    return text(entry(fieldValue).units);
}

float KMSynthMappingDestinationWrapper::minValueForConnectionID(uint32_t fieldValue) { return entry(fieldValue).min; }
float KMSynthMappingDestinationWrapper::maxValueForConnectionID(uint32_t fieldValue) { return entry(fieldValue).max; }
uint32_t KMSynthMappingDestinationWrapper::menuComponentTypeForConnection(uint32_t fieldValue)
{
    return entry(fieldValue).menuOf;
}
