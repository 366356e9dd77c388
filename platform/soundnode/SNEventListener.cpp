/*
 * The C-style entry points for listeners: creating and disposing of them, registering for events
 * or parameters, and sending notifications. Each of these checks its arguments, resolves handles
 * through SNListener or SNUnit, lets those classes do the work, and then reports the call with its
 * status through recordEventCall, refused calls included. Parameter registrations are wrapped in a
 * SoundNodeEvent, so they share changeRegistration with event registrations.
 * SNParameterValueToLinear stands apart: it converts a value with the range the unit reports.
 */
#include "platform/soundnode/SNEventListener.h"

#include "platform/base/UXString.h"
#include "platform/runloop/UXRunLoop.h"
#include "platform/soundnode/SNCallTrace.h"
#include "platform/soundnode/SNUnit.h"
#include "platform/soundnode/SoundNode.h"
#include "platform/soundnode/SoundNodeRecords.h"

#include <cmath>

namespace {

// Zero is allowed; negative values, NaN and infinities are refused.
bool validDuration(double seconds)
{
    return std::isfinite(seconds) && seconds >= 0;
}

// At least one of the two procs must be given. A null run loop means the caller's current one, so
// the thread that creates the listener matters then, and a null mode means the common modes. The
// caller gets a plain pointer without a reference of its own and ends the listener through
// SNListenerDispose.
SNStatus createListener(SNEventListenerProc eventProc, SNListenerProc parameterProc, void* userData,
                        UXRunLoop* runLoop, UXString* mode, double interval, double granularity,
                        SNListener** outListener)
{
    if (!outListener || (!eventProc && !parameterProc) || !validDuration(interval) || !validDuration(granularity))
        return kSNErr_InvalidArgument;
    if (!runLoop)
        runLoop = UXRunLoop::currentRunLoop();
    if (!mode)
        mode = UXRunLoopCommonModes();
    UXRef<SNListener> listener =
        SNListener::create(eventProc, parameterProc, userData, runLoop, mode, interval, granularity);
    *outListener = listener.get(); // the service's list keeps it until it is disposed of
    return kSNNoErr;
}

void recordEventCall(const char* call, const SNListener* listener, const UXObject* object,
                     const SoundNodeEvent* event, float value, SNStatus status)
{
    // Tested first so that without an observer no record or sender name is built.
    if (!SNCallObserverInstalled())
        return;
    SNCallRecord r;
    r.call = call;
    r.listener = listener;
    r.sender = SNSenderName(object);
    r.status = status;
    r.value = value;
    // The address is read from mArgument.mParameter whatever the event type. Without an event the
    // unit and IDs keep the record's defaults.
    if (event) {
        const SoundNodeParameter& address = event->mArgument.mParameter;
        r.eventType = event->mEventType;
        r.unit = address.mUnit;
        r.id = address.mParameterID;
        r.scope = address.mScope;
        r.element = address.mElement;
    }
    SNRecordCall(r);
}

// Shared by the four add and remove calls. The event is checked first, then the listener handle,
// so with both wrong the answer is kSNErr_InvalidArgument.
SNStatus changeRegistration(bool add, SNListener* handle, UXObject* object, const SoundNodeEvent* event)
{
    if (!event)
        return kSNErr_InvalidArgument;
    UXRef<SNListener> listener = SNListener::listenerForHandle(handle);
    if (!listener)
        return kSNErr_InvalidListener;
    if (!add)
        return listener->removeRegistration(object, *event);
    // Adding needs a unit that resolves. Removal has returned by now without looking the unit up,
    // so a unit that is gone does not refuse it here.
    if (!SNUnit::unitForHandle(event->mArgument.mParameter.mUnit))
        return kSNErr_InvalidUnit;
    return listener->addRegistration(object, *event);
}

} // namespace

SNStatus SNEventListenerCreate(SNEventListenerProc proc, void* userData, UXRunLoop* runLoop, UXString* mode,
                               double notificationInterval, double granularity, SNEventListenerRef* outListener)
{
    SNListener* made = nullptr;
    // On failure made stays null, so the record names no listener and the caller's *outListener is
    // left as it was.
    SNStatus status = !outListener ? kSNErr_InvalidArgument : createListener(proc, nullptr, userData, runLoop, mode, notificationInterval, granularity, &made);
    if (status == kSNNoErr)
        *outListener = made;
    recordEventCall("SNEventListenerCreate", made, nullptr, nullptr, 0, status);
    return status;
}

SNStatus SNListenerCreate(SNListenerProc proc, void* userData, UXRunLoop* runLoop, UXString* mode,
                          double notificationInterval, SNListenerRef* outListener)
{
    SNListener* made = nullptr;
    // This call has no granularity argument, so the interval serves as both: 0.05 gives an
    // interval of 0.05 and a granularity of 0.05.
    SNStatus status = !outListener ? kSNErr_InvalidArgument : createListener(nullptr, proc, userData, runLoop, mode, notificationInterval,
                                     notificationInterval, &made);
    if (status == kSNNoErr)
        *outListener = made;
    recordEventCall("SNListenerCreate", made, nullptr, nullptr, 0, status);
    return status;
}

SNStatus SNEventListenerAddEventType(SNEventListenerRef listener, UXObject* object, const SoundNodeEvent* event)
{
    SNStatus status = changeRegistration(true, listener, object, event);
    recordEventCall("SNEventListenerAddEventType", listener, object, event, 0, status);
    return status;
}

SNStatus SNEventListenerRemoveEventType(SNEventListenerRef listener, UXObject* object, const SoundNodeEvent* event)
{
    SNStatus status = changeRegistration(false, listener, object, event);
    recordEventCall("SNEventListenerRemoveEventType", listener, object, event, 0, status);
    return status;
}

SNStatus SNListenerAddParameter(SNListenerRef listener, UXObject* object, const SoundNodeParameter* parameter)
{
    SoundNodeEvent event;
    if (parameter)
        event.mArgument.mParameter = *parameter;
    // A null parameter is refused here, because changeRegistration would see only the non-null
    // local event and go on with an empty address.
    SNStatus status = parameter ? changeRegistration(true, listener, object, &event) : kSNErr_InvalidArgument;
    recordEventCall("SNListenerAddParameter", listener, object, parameter ? &event : nullptr, 0, status);
    return status;
}

SNStatus SNListenerRemoveParameter(SNListenerRef listener, UXObject* object, const SoundNodeParameter* parameter)
{
    SoundNodeEvent event;
    if (parameter)
        event.mArgument.mParameter = *parameter;
    SNStatus status = parameter ? changeRegistration(false, listener, object, &event) : kSNErr_InvalidArgument;
    recordEventCall("SNListenerRemoveParameter", listener, object, parameter ? &event : nullptr, 0, status);
    return status;
}

// Accepts the begin and end of a gesture and nothing else; value changes are posted by
// SNParameterSet. The first check that fails decides the status, and nothing is posted then. A
// null sendingListener is allowed, but one that is given must resolve.
SNStatus SNEventListenerNotify(SNEventListenerRef sendingListener, UXObject* sender, const SoundNodeEvent* event)
{
    SNStatus status = kSNNoErr;
    if (!event)
        status = kSNErr_InvalidArgument;
    else if (event->mEventType != kSNEvent_BeginParameterChangeGesture &&
             event->mEventType != kSNEvent_EndParameterChangeGesture)
        status = kSNErr_InvalidEvent;
    else if (!SNUnit::unitForHandle(event->mArgument.mParameter.mUnit))
        status = kSNErr_InvalidUnit;
    else if (sendingListener && !SNListener::listenerForHandle(sendingListener))
        status = kSNErr_InvalidListener;
    if (status == kSNNoErr)
        SNListener::post(*event, 0.0f, sendingListener, sender);
    recordEventCall("SNEventListenerNotify", sendingListener, sender, event, 0, status);
    return status;
}

// Sets the value on the unit first and tells listeners only if that succeeded. The unit reference
// is held to the end of the function, since the unit is asked again for the value to send out.
SNStatus SNParameterSet(SNEventListenerRef sendingListener, UXObject* sender, const SoundNodeParameter* parameter,
                        float value, uint32_t bufferOffset)
{
    SNStatus status = kSNNoErr;
    UXRef<SNUnit> unit;
    if (!parameter)
        status = kSNErr_InvalidArgument;
    else if (!(unit = SNUnit::unitForHandle(parameter->mUnit)))
        status = kSNErr_InvalidUnit;
    else if (sendingListener && !SNListener::listenerForHandle(sendingListener))
        status = kSNErr_InvalidListener;
    else
        status = unit->setParameter(parameter->mParameterID, parameter->mScope, parameter->mElement, value,
                                    bufferOffset);
    // Built even when the set failed, because the record below takes its address from it.
    SoundNodeEvent event;
    if (parameter)
        event = SNMakeParameterEvent(kSNEvent_ParameterValueChange, parameter->mUnit, parameter->mParameterID,
                                     parameter->mScope, parameter->mElement);
    if (status == kSNNoErr) {
        // Listeners get the value the unit answers with, while the record keeps the one requested.
        // If 1.5 is set and the unit answers 1.0, 1.0 is posted and 1.5 recorded.
        float held = value;
        if (unit->valueForNotification(parameter->mParameterID, parameter->mScope, parameter->mElement, &held) !=
            kSNNoErr)
            held = value;
        // The sending listener and sender go along with the event, so SNListener::post knows where
        // the change came from.
        SNListener::post(event, held, sendingListener, sender);
    }
    recordEventCall("SNParameterSet", sendingListener, sender, parameter ? &event : nullptr, value, status);
    return status;
}

SNStatus SNListenerDispose(SNListenerRef listener)
{
    SNStatus status = kSNErr_InvalidListener;
    // The reference keeps the listener alive while dispose runs. A handle that does not resolve is
    // answered with kSNErr_InvalidListener.
    if (UXRef<SNListener> live = SNListener::listenerForHandle(listener)) {
        live->dispose();
        status = kSNNoErr;
    }
    // The handle may be dangling by now; the record holds it as an address and must not be used to
    // reach the object.
    recordEventCall("SNListenerDispose", listener, nullptr, nullptr, 0, status);
    return status;
}

// Answers where the value lies on the parameter's scale, using the minimum, maximum and flags from
// the unit. A null parameter or a failed query gives 0, which a caller cannot tell from a real
// position of 0.
float SNParameterValueToLinear(float value, const SoundNodeParameter* parameter)
{
    if (!parameter)
        return 0.0f;
    SoundNodeParameterInfo info;
    uint32_t size = sizeof info;
    // For this property the element argument carries the parameter ID; the parameter's own
    // mElement is not used.
    if (SoundNodeGetProperty(parameter->mUnit, kSNProperty_ParameterInfo, parameter->mScope,
                             parameter->mParameterID, &info, &size) != kSNNoErr)
        return 0.0f;
    // With this flag the strings belong to the caller, here this function, and would leak if not
    // released. Without it they must be left alone.
    if (info.mFlags & kSNParameterFlag_CallerOwnsStrings) {
        if (info.mNameString)
            info.mNameString->release();
        if (info.mUnitName)
            info.mUnitName->release();
    }
    return float(SNParameterPositionOnScale(value, info.mMinValue, info.mMaxValue, info.mFlags));
}
