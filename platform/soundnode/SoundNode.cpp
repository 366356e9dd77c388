/*
 * Turns each public call on a unit handle into a virtual call on the live unit. A call first looks
 * the handle up in the unit registry, which yields a retained reference or null, then checks
 * arguments where it has such rules, forwards, and finally reports to the call observer if one is
 * installed. The status starts as kSNErr_InvalidUnit and is replaced once the lookup succeeds, so
 * a dead handle is reported ahead of a bad argument. Failed calls are recorded too. Because
 * recording comes last, calls made from inside a unit or its listeners are recorded before the
 * call that caused them.
 */
#include "platform/soundnode/SoundNode.h"

#include "platform/soundnode/SNCallTrace.h"

namespace {

// Fills in what all calls have in common; callers add the size, value or MIDI fields of their own.
// The unit is stored as the handle the caller gave, which may name no live unit, so treat it as an
// address to compare and not to follow.
SNCallRecord record(const char* call, bool isRead, const SNUnit* unit, uint32_t id, uint32_t scope,
                    uint32_t element, SNStatus status)
{
    SNCallRecord r;
    r.call = call;
    r.isRead = isRead;
    r.unit = unit;
    r.id = id;
    r.scope = scope;
    r.element = element;
    r.status = status;
    return r;
}

} // namespace

// The unit writes to locals, so it gets valid pointers even when the caller passes null for an
// answer it does not want. The caller's variables change only on success.
SNStatus SoundNodeGetPropertyInfo(SNUnit* unit, uint32_t propertyID, uint32_t scope, uint32_t element,
                                  uint32_t* outDataSize, bool* outWritable)
{
    SNStatus status = kSNErr_InvalidUnit;
    uint32_t size = 0;
    bool writable = false;
    if (UXRef<SNUnit> live = SNUnit::unitForHandle(unit))
        status = live->getPropertyInfo(propertyID, scope, element, &size, &writable);
    if (status == kSNNoErr) {
        if (outDataSize)
            *outDataSize = size;
        if (outWritable)
            *outWritable = writable;
    }
    if (SNCallObserverInstalled()) {
        SNCallRecord r = record("SoundNodeGetPropertyInfo", true, unit, propertyID, scope, element, status);
        r.dataSize = size;
        SNRecordCall(r);
    }
    return status;
}

SNStatus SoundNodeGetProperty(SNUnit* unit, uint32_t propertyID, uint32_t scope, uint32_t element, void* outData,
                              uint32_t* ioDataSize)
{
    SNStatus status = kSNErr_InvalidUnit;
    // Held for the whole function, not just for the forwarding, so the unit is still alive while
    // the observer is given a buffer that may contain pointers lent by it.
    UXRef<SNUnit> live = SNUnit::unitForHandle(unit);
    if (live)
        status = (!outData || !ioDataSize) ? kSNErr_InvalidArgument
                                           : live->getProperty(propertyID, scope, element, outData, ioDataSize);
    if (SNCallObserverInstalled()) {
        SNCallRecord r = record("SoundNodeGetProperty", true, unit, propertyID, scope, element, status);
        r.dataSize = ioDataSize ? *ioDataSize : 0;
        // After a failure the buffer may hold no answer, so the observer gets null instead.
        r.data = status == kSNNoErr ? outData : nullptr;
        SNRecordCall(r);
    }
    return status;
}

SNStatus SoundNodeSetProperty(SNUnit* unit, uint32_t propertyID, uint32_t scope, uint32_t element,
                              const void* data, uint32_t dataSize)
{
    // The cast selects the overload below, so both forms share one body and a call is recorded
    // once. For a property that writes back, such as an add request, the buffer must really be
    // writable.
    return SoundNodeSetProperty(unit, propertyID, scope, element, const_cast<void*>(data), dataSize);
}

SNStatus SoundNodeSetProperty(SNUnit* unit, uint32_t propertyID, uint32_t scope, uint32_t element, void* data,
                              uint32_t dataSize)
{
    SNStatus status = kSNErr_InvalidUnit;
    // Null data is accepted with size 0, as a property without a value; null with any other size
    // never reaches the unit.
    if (UXRef<SNUnit> live = SNUnit::unitForHandle(unit))
        status = (!data && dataSize != 0) ? kSNErr_InvalidArgument
                                          : live->setProperty(propertyID, scope, element, data, dataSize);
    if (SNCallObserverInstalled()) {
        SNCallRecord r = record("SoundNodeSetProperty", false, unit, propertyID, scope, element, status);
        r.dataSize = dataSize;
        // Set after the unit has run, so an add request already shows its new ID here. A refused
        // null buffer is recorded with its nonzero size, so an observer must test the pointer
        // before relying on the size.
        r.data = data;
        SNRecordCall(r);
    }
    return status;
}

SNStatus SoundNodeGetParameter(SNUnit* unit, uint32_t parameterID, uint32_t scope, uint32_t element,
                               float* outValue)
{
    SNStatus status = kSNErr_InvalidUnit;
    float value = 0.0f;
    if (UXRef<SNUnit> live = SNUnit::unitForHandle(unit))
        status = !outValue ? kSNErr_InvalidArgument : live->getParameter(parameterID, scope, element, &value);
    // Success implies outValue is not null, since a null one has set kSNErr_InvalidArgument above.
    // On failure the caller's variable is left alone.
    if (status == kSNNoErr)
        *outValue = value;
    if (SNCallObserverInstalled()) {
        SNCallRecord r = record("SoundNodeGetParameter", true, unit, parameterID, scope, element, status);
        r.value = value;
        SNRecordCall(r);
    }
    return status;
}

SNStatus SoundNodeSetParameter(SNUnit* unit, uint32_t parameterID, uint32_t scope, uint32_t element, float value,
                               uint32_t bufferOffset)
{
    SNStatus status = kSNErr_InvalidUnit;
    if (UXRef<SNUnit> live = SNUnit::unitForHandle(unit))
        status = live->setParameter(parameterID, scope, element, value, bufferOffset);
    if (SNCallObserverInstalled()) {
        SNCallRecord r = record("SoundNodeSetParameter", false, unit, parameterID, scope, element, status);
        // The value asked for, which can differ from the one the unit holds if it clamps or
        // rounds. The buffer offset is not recorded.
        r.value = value;
        SNRecordCall(r);
    }
    return status;
}

SNStatus SoundNodeAddPropertyListener(SNUnit* unit, uint32_t propertyID, SoundNodePropertyListenerProc proc,
                                      void* userData)
{
    SNStatus status = kSNErr_InvalidUnit;
    if (UXRef<SNUnit> live = SNUnit::unitForHandle(unit))
        status = live->addPropertyListener(propertyID, proc, userData);
    // Scope and element are recorded as 0 because a listener is registered for a property in every
    // scope and element.
    if (SNCallObserverInstalled())
        SNRecordCall(record("SoundNodeAddPropertyListener", false, unit, propertyID, 0, 0, status));
    return status;
}

// The unit copies its matching listeners before calling them, so a change already being announced
// can still call this one after its removal. The user data has to outlive such a call.
SNStatus SoundNodeRemovePropertyListener(SNUnit* unit, uint32_t propertyID, SoundNodePropertyListenerProc proc,
                                         void* userData)
{
    SNStatus status = kSNErr_InvalidUnit;
    if (UXRef<SNUnit> live = SNUnit::unitForHandle(unit))
        status = live->removePropertyListener(propertyID, proc, userData);
    if (SNCallObserverInstalled())
        SNRecordCall(record("SoundNodeRemovePropertyListener", false, unit, propertyID, 0, 0, status));
    return status;
}

SNStatus SoundNodeReset(SNUnit* unit, uint32_t scope, uint32_t element)
{
    SNStatus status = kSNErr_InvalidUnit;
    if (UXRef<SNUnit> live = SNUnit::unitForHandle(unit))
        status = live->reset(scope, element);
    if (SNCallObserverInstalled())
        SNRecordCall(record("SoundNodeReset", false, unit, 0, scope, element, status));
    return status;
}

SNStatus SoundNodeMIDIEvent(SNUnit* unit, uint32_t status, uint32_t data1, uint32_t data2,
                            uint32_t offsetSampleFrame)
{
    // Named result because status is the MIDI status here. Units that do not override MIDIEvent
    // answer kSNErr_Unsupported.
    SNStatus result = kSNErr_InvalidUnit;
    if (UXRef<SNUnit> live = SNUnit::unitForHandle(unit))
        result = live->MIDIEvent(status, data1, data2, offsetSampleFrame);
    if (SNCallObserverInstalled()) {
        SNCallRecord r = record("SoundNodeMIDIEvent", false, unit, 0, 0, 0, result);
        r.midiStatus = status;
        r.midiData1 = data1;
        r.midiData2 = data2;
        r.midiOffset = offsetSampleFrame;
        SNRecordCall(r);
    }
    return result;
}
