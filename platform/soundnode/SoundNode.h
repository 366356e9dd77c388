#pragma once
// The unit interface: the only way the bundle reaches a unit. Every call answers a status
// (SoundNodeStatus.h); a null handle, or one whose unit is gone, answers kSNErr_InvalidUnit and
// touches nothing. Buffers are the caller's and reach the unit untouched.

#include "platform/soundnode/SNUnit.h"
#include "platform/soundnode/SoundNodeRecords.h"
#include "platform/soundnode/SoundNodeStatus.h"
#include "platform/soundnode/SoundNodeTypes.h"

#include <cstddef>
#include <cstdint>

// The property's current data size and whether it can be written; either out pointer may be null.
SNStatus SoundNodeGetPropertyInfo(SNUnit* unit, uint32_t propertyID, uint32_t scope, uint32_t element,
                                  uint32_t* outDataSize, bool* outWritable);
// Fills the buffer; *ioDataSize gives its size and comes back as the size of the answer.
// Any status but 0 leaves nothing usable in the buffer.
SNStatus SoundNodeGetProperty(SNUnit* unit, uint32_t propertyID, uint32_t scope, uint32_t element, void* outData,
                              uint32_t* ioDataSize);
// data may be null only with a size of 0. The buffer is the caller's, passed through untouched:
// an add request's unit writes the new object's ID back into it during the set.
SNStatus SoundNodeSetProperty(SNUnit* unit, uint32_t propertyID, uint32_t scope, uint32_t element, void* data,
                              uint32_t dataSize);
// For values the caller cannot lend writable; only properties that write nothing back take them.
SNStatus SoundNodeSetProperty(SNUnit* unit, uint32_t propertyID, uint32_t scope, uint32_t element,
                              const void* data, uint32_t dataSize);
inline SNStatus SoundNodeSetProperty(SNUnit* unit, uint32_t propertyID, uint32_t scope, uint32_t element,
                                     std::nullptr_t, uint32_t dataSize)
{
    return SoundNodeSetProperty(unit, propertyID, scope, element, static_cast<void*>(nullptr), dataSize);
}
SNStatus SoundNodeGetParameter(SNUnit* unit, uint32_t parameterID, uint32_t scope, uint32_t element,
                               float* outValue);
// Sets the value without notifying any listener and without gestures (see SNParameterSet).
SNStatus SoundNodeSetParameter(SNUnit* unit, uint32_t parameterID, uint32_t scope, uint32_t element, float value,
                               uint32_t bufferOffset);
// The proc is called whenever the unit announces a change of the property.
SNStatus SoundNodeAddPropertyListener(SNUnit* unit, uint32_t propertyID, SoundNodePropertyListenerProc proc,
                                      void* userData);
SNStatus SoundNodeRemovePropertyListener(SNUnit* unit, uint32_t propertyID, SoundNodePropertyListenerProc proc,
                                         void* userData);
SNStatus SoundNodeReset(SNUnit* unit, uint32_t scope, uint32_t element);
// A MIDI event (status byte, two data bytes) at a sample offset, for music-device units.
SNStatus SoundNodeMIDIEvent(SNUnit* unit, uint32_t status, uint32_t data1, uint32_t data2,
                            uint32_t offsetSampleFrame);
