#pragma once
// The calls a simulated unit records and can be made to fail.

#include "platform/soundnode/SoundNodeStatus.h"

#include <cstdint>
#include <optional>

enum class SNSimulatedCall { GetPropertyInfo, GetProperty, SetProperty, GetParameter, SetParameter, Reset, MIDIEvent };

// "GetProperty" and so on, for traces.
const char* SNSimulatedCallName(SNSimulatedCall call);

// What an injected failure does to the calls it matches.
struct SNSimulatedFailure {
    // Answered instead of making the call, when not kSNNoErr.
    SNStatus status = kSNNoErr;
    // Property info and property gets: the call succeeds but reports this data size.
    std::optional<uint32_t> wrongSize;
    // Parameter gets, and property gets answering one 64-bit float ('lrst'): the value is NaN.
    bool nan = false;
    // The number of calls it affects; negative for every call.
    int count = -1;
};

// One call the unit received, with the status it answered.
struct SNSimulatedCallRecord {
    SNSimulatedCall call;
    uint32_t id = 0; // parameter or property ID (MIDI: the status byte)
    uint32_t scope = 0;
    uint32_t element = 0;
    float value = 0;       // parameter value set or answered
    uint32_t dataSize = 0; // property data size given, or answered
    SNStatus status = kSNNoErr;
};
