#pragma once
// The event-listener service: listeners that hear a unit's parameter and property events on a run
// loop, the gesture notifications of editors, and the set-and-notify call. See SNListener.h for
// delivery, coalescing and ordering.
//
// Who hears: a registration (listener, object, event type, address) hears the events of that type
// whose address matches (unit and ID equal, scope and element equal or the registration's
// kSNWildcard). SNParameterSet and SNEventListenerNotify reach every matching registration except
// the one whose listener is the sending listener and whose object is the sender (a null sender
// skips nothing). Units post their own changes through SNUnit::propertyChanged and
// SNUnit::parameterChanged; a host changes a parameter with SNParameterSet and a null listener.

#include "platform/soundnode/SNListener.h"
#include "platform/soundnode/SoundNodeStatus.h"
#include "platform/soundnode/SoundNodeTypes.h"

#include <cstdint>

class UXRunLoop;
class UXString;

using SNEventListenerRef = SNListener*;
using SNListenerRef = SNListener*;

// Creates a listener calling back on `runLoop` (null: the current thread's) while it runs in
// `mode` (null: the common modes). Value changes are coalesced per notification interval; a
// granularity of 0 delivers every value change. The listener lives until SNListenerDispose.
SNStatus SNEventListenerCreate(SNEventListenerProc proc, void* userData, UXRunLoop* runLoop, UXString* mode,
                               double notificationInterval, double granularity, SNEventListenerRef* outListener);
// Adds the registration (object, event type and address); an identical one is kept once.
SNStatus SNEventListenerAddEventType(SNEventListenerRef listener, UXObject* object, const SoundNodeEvent* event);
// Removes it, dropping its queued deliveries; removing one that is not there is harmless.
SNStatus SNEventListenerRemoveEventType(SNEventListenerRef listener, UXObject* object, const SoundNodeEvent* event);
// Notifies a begin or end gesture (event types 1 and 2) without changing the unit. The sending
// listener may be null.
SNStatus SNEventListenerNotify(SNEventListenerRef sendingListener, UXObject* sender, const SoundNodeEvent* event);
// Sets the parameter on its unit and notifies a value change to the registrations of its address.
SNStatus SNParameterSet(SNEventListenerRef sendingListener, UXObject* sender, const SoundNodeParameter* parameter,
                        float value, uint32_t bufferOffset);
// No callback afterwards, including deliveries already queued. Safe from inside its own callback.
SNStatus SNListenerDispose(SNListenerRef listener);
// The value's position from 0 to 1 on the parameter's range and scale, as its info record gives
// them (SNParameterPositionOnScale with the scale field of the flags); 0 when the unit cannot
// describe the parameter or its range is empty.
float SNParameterValueToLinear(float value, const SoundNodeParameter* parameter);

// The older, parameter-only form: the listener hears value changes only.
SNStatus SNListenerCreate(SNListenerProc proc, void* userData, UXRunLoop* runLoop, UXString* mode,
                          double notificationInterval, SNListenerRef* outListener);
// Registers the parameter's value changes with the object (of either listener form).
SNStatus SNListenerAddParameter(SNListenerRef listener, UXObject* object, const SoundNodeParameter* parameter);
SNStatus SNListenerRemoveParameter(SNListenerRef listener, UXObject* object, const SoundNodeParameter* parameter);
