#pragma once
// SNListener: one event listener of the event-listener service (SNEventListener.h), the object
// behind a listener handle. It holds the listener's registrations and its queue of deliveries, and
// delivers them on its run loop, in its modes, never inside the call that caused them.
//
// Coalescing: while the coalescing window is above 0, the value changes of one address reach a
// registration at most once per window, always with the latest value: a change is delivered at
// the loop's next pass when nothing was delivered within the window, else at the end of it.
// Gesture and property events are not coalesced; before one is queued, the listener's pending
// values of the same address (for a property event: of the same unit) are made due, so they are
// delivered first. A granularity of 0 asks for every value change: nothing is coalesced.
//
// All listeners share one lock; no lock is held while a callback runs, so a callback may call the
// service (set parameters, dispose of its own listener). Disposal drops every queued delivery.

#include "platform/base/UXObject.h"
#include "platform/base/UXRef.h"
#include "platform/base/UXWeak.h"
#include "platform/runloop/UXRunLoop.h"
#include "platform/soundnode/SoundNodeStatus.h"
#include "platform/soundnode/SoundNodeTypes.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

class UXTimer;

// The callback of an event listener: the listener's user data, the registration's object, the
// event (its address is the one that changed), a host time in nanoseconds of the run loop's clock
// at the change, and the value (0 for property events).
using SNEventListenerProc = void (*)(void* userData, UXObject* object, const SoundNodeEvent* event,
                                     uint64_t hostTime, float value);
// The callback of the older, parameter-only listener form.
using SNListenerProc = void (*)(void* userData, UXObject* object, const SoundNodeParameter* parameter, float value);

class SNListener : public UXObject {
    UX_CLASS(SNListener, UXObject)
public:
    ~SNListener() override;

    // Creates and lists a listener; the list keeps it until dispose().
    static UXRef<SNListener> create(SNEventListenerProc eventProc, SNListenerProc parameterProc, void* userData,
                                    UXRunLoop* runLoop, UXString* mode, double notificationInterval,
                                    double granularity);
    // The retained listener a handle names, or null when it is null or disposed of.
    static UXRef<SNListener> listenerForHandle(const SNListener* handle);

    // Queues `event` with `value` for every matching registration of every listener, except the
    // one registration whose listener is senderListener and whose object is senderObject (a null
    // object skips nothing).
    static void post(const SoundNodeEvent& event, float value, const SNListener* senderListener,
                     const UXObject* senderObject);
    // Drops every registration and queued delivery naming the unit.
    static void unitDidDisappear(const SNUnit* unit);

    SNStatus addRegistration(UXObject* object, const SoundNodeEvent& event);
    SNStatus removeRegistration(UXObject* object, const SoundNodeEvent& event);
    // Stops everything: no callback afterwards, queued deliveries included.
    void dispose();

    bool isParameterListener() const { return mParameterProc != nullptr; }
    // The window within which value changes are coalesced; 0 when nothing is.
    double coalescingWindow() const;
    // For tests: registrations and queued deliveries.
    size_t registrationCount() const;
    size_t queuedDeliveryCount() const;

private:
    struct Registration;
    struct Delivery;
    struct Coalescing;

    void enqueueLocked(const std::shared_ptr<Registration>& registration, const SoundNodeEvent& event, float value,
                       double now);
    void makeDueLocked(const SoundNodeEvent& event, double now);
    void requestPumpLocked();
    void pump();
    void armTimer(double due);
    void deliver(const Delivery& delivery);

    SNEventListenerProc mEventProc = nullptr;
    SNListenerProc mParameterProc = nullptr;
    void* mUserData = nullptr;
    UXWeak<UXRunLoop> mRunLoop;
    UXRunLoopModes mModes;
    double mInterval = 0;
    double mGranularity = 0;

    // Guarded by the service lock.
    bool mDisposed = false;
    bool mPumpRequested = false;
    std::vector<std::shared_ptr<Registration>> mRegistrations;
    std::deque<std::shared_ptr<Delivery>> mQueue;
    std::vector<std::shared_ptr<Coalescing>> mCoalescing;
    uint64_t mNextSequence = 1;

    // Touched on the run loop's thread only.
    UXRef<UXTimer> mTimer;
};
