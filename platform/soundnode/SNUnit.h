#pragma once
// SNUnit: one unit instance, the object behind a unit handle. The SoundNode… calls (SoundNode.h)
// check the handle and forward to the virtual calls below, which a concrete unit implements.
//
// Every live unit is listed in a process-wide registry of weak links, so a handle that is null or
// names a unit that has gone answers kSNErr_InvalidUnit instead of touching freed memory (a
// handle whose address was reused by a newer unit reaches that unit).
//
// A unit announces its own changes: propertyChanged calls the unit's property listeners at once
// and posts a property-change event to the event-listener service; parameterChanged posts a
// value-change event with the unit's current value, with no sender to skip.

#include "platform/base/UXObject.h"
#include "platform/base/UXRef.h"
#include "platform/soundnode/SoundNodeStatus.h"

#include <cstdint>
#include <mutex>
#include <vector>

class SNUnit;

// Called when a property of the unit changes, on the thread that changed it.
using SoundNodePropertyListenerProc = void (*)(void* userData, SNUnit* unit, uint32_t propertyID,
                                               uint32_t scope, uint32_t element);

class SNUnit : public UXObject {
    UX_CLASS(SNUnit, UXObject)
public:
    SNUnit();
    ~SNUnit() override;

    // The retained unit a handle names, or null when the handle is null or its unit is gone.
    static UXRef<SNUnit> unitForHandle(const SNUnit* handle);

    virtual SNStatus getPropertyInfo(uint32_t propertyID, uint32_t scope, uint32_t element,
                                     uint32_t* outDataSize, bool* outWritable) = 0;
    // The buffer is the caller's, passed through untouched: some properties read input from it
    // (the frequencies of the frequency response) before writing their answer.
    virtual SNStatus getProperty(uint32_t propertyID, uint32_t scope, uint32_t element, void* outData,
                                 uint32_t* ioDataSize) = 0;
    // The buffer is the caller's too: an add request writes the new object's ID back into it.
    virtual SNStatus setProperty(uint32_t propertyID, uint32_t scope, uint32_t element, void* data,
                                 uint32_t dataSize) = 0;
    virtual SNStatus getParameter(uint32_t parameterID, uint32_t scope, uint32_t element, float* outValue) = 0;
    // Sets the value only; notifying listeners is the event-listener service's business.
    virtual SNStatus setParameter(uint32_t parameterID, uint32_t scope, uint32_t element, float value,
                                  uint32_t bufferOffset) = 0;
    // The value the unit holds after a set, which listeners are told (a unit may clamp or round
    // what it was given). By default a getParameter; units that record calls answer without one.
    virtual SNStatus valueForNotification(uint32_t parameterID, uint32_t scope, uint32_t element, float* outValue)
    {
        return getParameter(parameterID, scope, element, outValue);
    }
    // Clears the unit's rendering state (delay lines, playback); by default nothing to clear.
    virtual SNStatus reset(uint32_t scope, uint32_t element) { return kSNNoErr; }
    // A MIDI event for a music-device unit; other units do not support it.
    virtual SNStatus MIDIEvent(uint32_t status, uint32_t data1, uint32_t data2, uint32_t offsetSampleFrame)
    {
        return kSNErr_Unsupported;
    }

    // Property listeners: the same (property, proc, user data) is added once; removing one that is
    // not there answers kSNErr_InvalidArgument.
    SNStatus addPropertyListener(uint32_t propertyID, SoundNodePropertyListenerProc proc, void* userData);
    SNStatus removePropertyListener(uint32_t propertyID, SoundNodePropertyListenerProc proc, void* userData);

    // Announces a change of one of the unit's properties (see above).
    void propertyChanged(uint32_t propertyID, uint32_t scope, uint32_t element);
    // Announces that a parameter took `value` by the unit's or its host's doing (automation, a
    // preset, a band count): every value-change registration of the address hears it.
    void parameterChanged(uint32_t parameterID, uint32_t scope, uint32_t element, float value);

private:
    struct PropertyListener {
        uint32_t propertyID;
        SoundNodePropertyListenerProc proc;
        void* userData;
    };
    std::mutex mListenerMutex;
    std::vector<PropertyListener> mPropertyListeners;
};
