#pragma once
// One row of a simulated unit's parameter table: the address, what its info record (property 4)
// says, its value names (property 16), and optionally how it meters or converts text.

#include "platform/soundnode/SoundNodeRecords.h"
#include "platform/soundnode/SoundNodeTypes.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct SNSimulatedParameter {
    uint32_t id = 0;
    uint32_t scope = kSNScope_Global;
    uint32_t element = 0;
    std::string name;
    uint32_t unit = kSNParameterUnit_Generic;
    float minValue = 0;
    float maxValue = 1;
    float defaultValue = 0;
    // Copied into the info record as they stand: kSNParameterFlag_HasName makes the record carry
    // the name as a string, kSNParameterFlag_CallerOwnsStrings hands the receiver a reference.
    uint32_t flags = kSNParameterFlag_IsReadable | kSNParameterFlag_IsWritable;
    uint32_t clumpID = 0;
    std::string unitName;                // the text of a custom unit (kSNParameterUnit_CustomUnit)
    std::vector<std::string> valueNames; // property 16, for indexed parameters
    // A metering parameter: its value is a level computed from the render clock (seconds of
    // rendered audio); it cannot be written.
    std::function<float(double seconds)> meter;
    // Value to text and text to value (properties 33 and 38), used when the flags carry
    // kSNParameterFlag_ValuesHaveStrings. A text that does not convert answers nullopt.
    std::function<std::string(float value)> textForValue;
    std::function<std::optional<float>(std::string_view text)> valueForText;
};

// A row of the given address, name, unit, range, default and flags.
inline SNSimulatedParameter SNSimulatedParameterRow(uint32_t id, std::string name, uint32_t unit, float minValue,
                                                    float maxValue, float defaultValue, uint32_t flags)
{
    SNSimulatedParameter p;
    p.id = id;
    p.name = std::move(name);
    p.unit = unit;
    p.minValue = minValue;
    p.maxValue = maxValue;
    p.defaultValue = defaultValue;
    p.flags = flags;
    return p;
}

// A readable, writable row whose info record carries its name (the receiver gets a reference).
inline SNSimulatedParameter SNNamedParameter(uint32_t id, std::string name, uint32_t unit, float minValue,
                                             float maxValue, float defaultValue)
{
    return SNSimulatedParameterRow(id, std::move(name), unit, minValue, maxValue, defaultValue,
                                   kSNParameterFlag_IsReadable | kSNParameterFlag_IsWritable |
                                       kSNParameterFlag_HasName | kSNParameterFlag_CallerOwnsStrings);
}
