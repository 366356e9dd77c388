#pragma once
// SNSynthUIUtilities: the sampler editor's typed access to its unit's properties, one value at a
// time, its ID lists and output buses, and the display texts of IDs, sources, scopes and stream
// formats. Stateless. Typed reads never report: a failed size query or size 0 answers zero
// silently, a failed read logs one line and answers zero; a failed write logs one line.

#include "platform/base/UXArray.h"
#include "platform/base/UXRef.h"
#include "platform/base/UXString.h"
#include "platform/soundnode/SNSamplerRecords.h"
#include "src/utility/KMStreamBasicDescription.h"

#include <cstdint>

class SNUnit;
class SNEventWrapper;

// A MIDI note or velocity range as {location = low end, length = high − low}.
struct SNSamplerRangeValue {
    uint32_t location = 0;
    uint32_t length = 0;
    bool operator==(const SNSamplerRangeValue&) const = default;
};

class SNSynthUIUtilities {
public:
    // ---- typed reads
    // Property 4120, owned by the caller; null for an unnamed object.
    static UXRef<UXString> getNamePropertyForSN(SNUnit* unit, uint32_t scope, uint32_t element);
    static uint32_t getIntegerPropertyForSN(SNUnit* unit, uint32_t propertyID, uint32_t scope, uint32_t element);
    static int32_t getSignedIntegerPropertyForSN(SNUnit* unit, uint32_t propertyID, uint32_t scope,
                                                 uint32_t element);
    static float getFloatPropertyForSN(SNUnit* unit, uint32_t propertyID, uint32_t scope, uint32_t element);
    static SNSamplerRangeValue getRangePropertyForSN(SNUnit* unit, uint32_t propertyID, uint32_t scope,
                                                     uint32_t element);
    static uint64_t getUInt64PropertyForSN(SNUnit* unit, uint32_t propertyID, uint32_t scope, uint32_t element);

    // ---- typed writes
    static void setNamePropertyForSN(SNUnit* unit, uint32_t scope, uint32_t element, UXString* value);
    static void setIntegerPropertyForSN(SNUnit* unit, uint32_t propertyID, uint32_t scope, uint32_t element,
                                        uint32_t value);
    static void setSignedIntegerPropertyForSN(SNUnit* unit, uint32_t propertyID, uint32_t scope, uint32_t element,
                                              int32_t value);
    static void setFloatPropertyForSN(SNUnit* unit, uint32_t propertyID, uint32_t scope, uint32_t element,
                                      float value);
    // Bytes {location, location + length}, each cut to its low 8 bits.
    static void setRangePropertyForSN(SNUnit* unit, uint32_t propertyID, uint32_t scope, uint32_t element,
                                      SNSamplerRangeValue value);
    static void setUInt64PropertyForSN(SNUnit* unit, uint32_t propertyID, uint32_t scope, uint32_t element,
                                       uint64_t value);

    // ---- ID lists: UXNumbers of unsigned IDs in the unit's order; null when the read fails. A
    // failed size query reports (and ends the operation).
    static UXRef<UXArray> getListObjectsOfType(uint32_t listPropertyID, uint32_t scope, uint32_t element,
                                               SNUnit* unit);
    static UXRef<UXArray> getGlobalListObjectsOfType(uint32_t listPropertyID, SNUnit* unit);
    static UXRef<UXArray> getListObjectsOfTypeInLayer(uint32_t listPropertyID, uint32_t layerID, SNUnit* unit);

    // ---- output buses
    static uint32_t outputElementCountForSN(SNUnit* unit);
    static uint32_t outputChannelCountForSN(SNUnit* unit, uint32_t busIndex);

    // ---- display texts
    static UXRef<UXString> channelStringForNumChannels(uint32_t channels);
    static UXRef<UXString> stringForBasicDescription(KMStreamBasicDescription description);
    static UXRef<UXString> descriptionForConnectionID(uint32_t sourceID);
    static UXRef<UXString> stringForElementID(uint32_t elementID);
    static UXRef<UXString> descriptionForEventWrapper(const SNEventWrapper* wrapper);
    // The component type name of the ID's type bits ("LFO", "Unknown Component", …).
    static UXRef<UXString> componentTypeName(uint32_t elementID);
    // The display name of a property ID, or "Unknown Property".
    static UXRef<UXString> propertyDisplayName(uint32_t propertyID);
    // "Global", "Group", "Part", "Layer", "Cell" or "Unknown".
    static UXRef<UXString> scopeName(uint32_t scope);
};
