/*
 * Queues parameter and property events for registered listeners and calls their procs on each
 * listener's own run loop. post() matches an event against the registrations, enqueueLocked()
 * queues a delivery, and requestPumpLocked() has the loop run pump(), which calls deliver() and
 * arms a timer for what is not yet due. Value changes of one address are merged within a
 * coalescing window. One lock guards the listener list and every listener's registrations, queue
 * and coalescing states; methods ending in Locked expect it held, and it is released around the
 * callbacks.
 */
#include "platform/soundnode/SNListener.h"

#include "platform/base/UXMake.h"
#include "platform/runloop/UXTimer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>

namespace {

// A time within this of a due time counts as reaching it: timer dates are sums of doubles.
constexpr double kTimeSlack = 1e-9;

struct ListenerList {
    std::mutex mutex;
    std::vector<UXRef<SNListener>> listeners;
};

// The service's one lock and its live listeners; never destroyed, so late calls at exit are safe.
ListenerList& service()
{
    static ListenerList* shared = new ListenerList;
    return *shared;
}

// Wildcards are compared as plain values here, so a registration for any scope equals only another
// one for any scope; Registration::matches() is where they widen.
bool sameAddress(const SoundNodeEvent& a, const SoundNodeEvent& b)
{
    const SoundNodeParameter& p = a.mArgument.mParameter;
    const SoundNodeParameter& q = b.mArgument.mParameter;
    return p.mUnit == q.mUnit && p.mParameterID == q.mParameterID && p.mScope == q.mScope && p.mElement == q.mElement;
}

const SNUnit* unitOf(const SoundNodeEvent& event)
{
    return event.mArgument.mParameter.mUnit;
}

uint64_t hostTimeFor(double seconds)
{
    // 1.5 s gives 1500000000. Zero, negative and NaN times give 0, since converting a negative
    // double to unsigned can be undefined.
    return seconds > 0 ? uint64_t(seconds * 1e9) : 0;
}

} // namespace

// The parameter and property addresses share one layout, so both are read through mParameter.
static_assert(offsetof(SoundNodeParameter, mParameterID) == offsetof(SoundNodeProperty, mPropertyID));
static_assert(offsetof(SoundNodeParameter, mElement) == offsetof(SoundNodeProperty, mElement));

// Shared by the listener and its queued deliveries, so a delivery already taken by pump() can
// still read it after removal.
struct SNListener::Registration {
    UXObject* object = nullptr; // not retained: its owner disposes of the listener first
    SoundNodeEvent event;       // type and address, scope and element possibly wildcards

    bool isIdentical(const UXObject* o, const SoundNodeEvent& e) const
    {
        return object == o && event.mEventType == e.mEventType && sameAddress(event, e);
    }
    bool matches(const SoundNodeEvent& posted) const
    {
        const SoundNodeParameter& r = event.mArgument.mParameter;
        const SoundNodeParameter& p = posted.mArgument.mParameter;
        return event.mEventType == posted.mEventType && r.mUnit == p.mUnit && r.mParameterID == p.mParameterID &&
               (r.mScope == kSNWildcard || r.mScope == p.mScope) &&
               (r.mElement == kSNWildcard || r.mElement == p.mElement);
    }
};

struct SNListener::Delivery {
    std::shared_ptr<Registration> registration;
    SoundNodeEvent event;
    float value = 0;
    uint64_t hostTime = 0;
    double due = 0;
    // Order of queueing; pump() uses it to tell deliveries that were there when it began from
    // later ones.
    uint64_t sequence = 0;
    std::shared_ptr<Coalescing> coalescing; // set for coalesced value changes
};

// The coalescing state of one registration for one address (a wildcard registration has one per
// address it heard).
struct SNListener::Coalescing {
    // Serves only as an identity to compare. The state is erased together with the registration,
    // so a new one at the same address cannot inherit it.
    const Registration* registration = nullptr;
    SoundNodeEvent event;
    // Minus infinity puts the last delivery infinitely far back, so an address's first change is
    // due at once.
    double lastDelivered = -std::numeric_limits<double>::infinity();
    // The queued delivery carrying this address's latest value; the queue owns it.
    std::weak_ptr<Delivery> pending;
};

SNListener::~SNListener() = default;

UXRef<SNListener> SNListener::create(SNEventListenerProc eventProc, SNListenerProc parameterProc, void* userData,
                                     UXRunLoop* runLoop, UXString* mode, double notificationInterval,
                                     double granularity)
{
    UXRef<SNListener> listener = UX::make<SNListener>();
    listener->mEventProc = eventProc;
    listener->mParameterProc = parameterProc;
    listener->mUserData = userData;
    listener->mRunLoop = runLoop;
    listener->mModes = {UXRef<UXString>(mode)};
    listener->mInterval = notificationInterval;
    listener->mGranularity = granularity;
    ListenerList& s = service();
    std::lock_guard lock(s.mutex);
    // From here other threads can reach the listener through post(), so the fields are set before.
    // This reference keeps it alive until dispose() removes it, even if the caller drops the
    // returned one.
    s.listeners.push_back(listener);
    return listener;
}

UXRef<SNListener> SNListener::listenerForHandle(const SNListener* handle)
{
    if (!handle)
        return {};
    ListenerList& s = service();
    std::lock_guard lock(s.mutex);
    // The handle is only compared, never dereferenced, so it may point to a listener that no
    // longer exists.
    for (const UXRef<SNListener>& l : s.listeners)
        if (l.get() == handle)
            return l;
    return {};
}

double SNListener::coalescingWindow() const
{
    // A granularity of 0 turns merging off, and every change is queued by itself. Otherwise the
    // longer time counts: interval 0.1 and granularity 0.02 give 0.1.
    if (!(mGranularity > 0))
        return 0;
    return std::max(mInterval, mGranularity);
}

size_t SNListener::registrationCount() const
{
    std::lock_guard lock(service().mutex);
    return mRegistrations.size();
}

size_t SNListener::queuedDeliveryCount() const
{
    std::lock_guard lock(service().mutex);
    return mQueue.size();
}

SNStatus SNListener::addRegistration(UXObject* object, const SoundNodeEvent& event)
{
    if (event.mEventType > kSNEvent_PropertyChange)
        return kSNErr_InvalidEvent;
    if (isParameterListener() && event.mEventType != kSNEvent_ParameterValueChange)
        return kSNErr_InvalidEvent;
    std::lock_guard lock(service().mutex);
    if (mDisposed)
        return kSNErr_InvalidListener;
    // Registering the same object and event twice succeeds without a second entry, so the repeat
    // causes no second delivery.
    for (const std::shared_ptr<Registration>& r : mRegistrations)
        if (r->isIdentical(object, event))
            return kSNNoErr;
    auto registration = std::make_shared<Registration>();
    registration->object = object;
    registration->event = event;
    mRegistrations.push_back(std::move(registration));
    return kSNNoErr;
}

SNStatus SNListener::removeRegistration(UXObject* object, const SoundNodeEvent& event)
{
    std::lock_guard lock(service().mutex);
    auto found = std::find_if(mRegistrations.begin(), mRegistrations.end(),
                              [&](const std::shared_ptr<Registration>& r) { return r->isIdentical(object, event); });
    if (found == mRegistrations.end())
        return kSNNoErr;
    const Registration* gone = found->get();
    mRegistrations.erase(found);
    std::erase_if(mQueue, [&](const std::shared_ptr<Delivery>& d) { return d->registration.get() == gone; });
    std::erase_if(mCoalescing, [&](const std::shared_ptr<Coalescing>& c) { return c->registration == gone; });
    return kSNNoErr;
}

void SNListener::post(const SoundNodeEvent& event, float value, const SNListener* senderListener,
                      const UXObject* senderObject)
{
    ListenerList& s = service();
    std::lock_guard lock(s.mutex);
    for (const UXRef<SNListener>& listener : s.listeners) {
        if (listener->mDisposed)
            continue;
        UXRef<UXRunLoop> loop = listener->mRunLoop.lock();
        if (!loop)
            continue;
        const double now = loop->now();
        bool queued = false;
        for (const std::shared_ptr<Registration>& r : listener->mRegistrations) {
            if (!r->matches(event))
                continue;
            // The sender does not hear its own change, but other objects on the same listener do.
            // Without a sender object nobody is left out.
            if (listener.get() == senderListener && senderObject && r->object == senderObject)
                continue;
            listener->enqueueLocked(r, event, value, now);
            queued = true;
        }
        if (queued)
            listener->requestPumpLocked();
    }
}

void SNListener::unitDidDisappear(const SNUnit* unit)
{
    ListenerList& s = service();
    std::lock_guard lock(s.mutex);
    for (const UXRef<SNListener>& listener : s.listeners) {
        std::erase_if(listener->mRegistrations,
                      [&](const std::shared_ptr<Registration>& r) { return unitOf(r->event) == unit; });
        // Queued events go as well, since they would carry the unit's pointer to the callback.
        std::erase_if(listener->mQueue, [&](const std::shared_ptr<Delivery>& d) { return unitOf(d->event) == unit; });
        std::erase_if(listener->mCoalescing,
                      [&](const std::shared_ptr<Coalescing>& c) { return unitOf(c->event) == unit; });
    }
}

void SNListener::enqueueLocked(const std::shared_ptr<Registration>& registration, const SoundNodeEvent& event,
                               float value, double now)
{
    auto delivery = std::make_shared<Delivery>();
    delivery->registration = registration;
    delivery->event = event;
    delivery->value = value;
    delivery->hostTime = hostTimeFor(now);
    delivery->due = now;

    const double window = coalescingWindow();
    if (event.mEventType == kSNEvent_ParameterValueChange && window > 0) {
        std::shared_ptr<Coalescing> state;
        for (const std::shared_ptr<Coalescing>& c : mCoalescing)
            if (c->registration == registration.get() && sameAddress(c->event, event)) {
                state = c;
                break;
            }
        if (!state) {
            state = std::make_shared<Coalescing>();
            state->registration = registration.get();
            state->event = event;
            mCoalescing.push_back(state);
        }
        if (std::shared_ptr<Delivery> pending = state->pending.lock()) {
            // Still queued: it carries the latest value and keeps its place and due time.
            pending->value = value;
            pending->hostTime = delivery->hostTime;
            return;
        }
        // With a window of 0.1 and a delivery at 10.00, a change at 10.03 is due at 10.10. One
        // more at 10.06 only replaces the value, so a single callback at 10.10 carries the latest.
        if (now - state->lastDelivered < window)
            delivery->due = state->lastDelivered + window;
        delivery->coalescing = state;
        // Held weakly: the delivery already owns the state, and a strong pointer back would form a
        // cycle. When the queue drops the delivery, this expires by itself.
        state->pending = delivery;
    } else if (event.mEventType != kSNEvent_ParameterValueChange) {
        // Called before the event is queued: held-back values stand ahead of it in the queue and,
        // once due, are delivered first.
        makeDueLocked(event, now);
    }
    delivery->sequence = mNextSequence++;
    mQueue.push_back(std::move(delivery));
}

void SNListener::makeDueLocked(const SoundNodeEvent& event, double now)
{
    const bool property = event.mEventType == kSNEvent_PropertyChange;
    for (const std::shared_ptr<Coalescing>& c : mCoalescing) {
        std::shared_ptr<Delivery> pending = c->pending.lock();
        if (!pending)
            continue;
        // A property change hurries every pending value of its unit, other events only those of
        // the same address. The minimum never postpones: due 10.10 with an event at 10.06 becomes
        // 10.06.
        if (property ? unitOf(c->event) == unitOf(event) : sameAddress(c->event, event))
            pending->due = std::min(pending->due, now);
    }
}

void SNListener::requestPumpLocked()
{
    // One outstanding pump serves all events queued before it runs.
    if (mPumpRequested)
        return;
    UXRef<UXRunLoop> loop = mRunLoop.lock();
    if (!loop)
        return;
    mPumpRequested = true;
    UXRef<SNListener> self(this);
    // The block's own reference keeps the listener alive until it runs; passing this as the target
    // lets dispose() cancel it.
    loop->performInModes([self] { self->pump(); }, mModes, this);
}

void SNListener::pump()
{
    UXRef<SNListener> keepAlive(this);
    UXRef<UXRunLoop> loop = mRunLoop.lock();
    if (!loop)
        return;
    std::unique_lock lock(service().mutex);
    // Cleared before any callback, so an event posted from one can request the next pump.
    mPumpRequested = false;
    // Deliveries queued by the callbacks of this pump wait for the next one.
    const uint64_t last = mNextSequence - 1;
    for (;;) {
        if (mDisposed)
            return;
        const double now = loop->now();
        // Searched from the front each time, because the queue may change while the lock is
        // released. Among the due ones, queue order decides, not due time.
        auto next = std::find_if(mQueue.begin(), mQueue.end(), [&](const std::shared_ptr<Delivery>& d) {
            return d->sequence <= last && d->due <= now + kTimeSlack;
        });
        if (next == mQueue.end())
            break;
        std::shared_ptr<Delivery> delivery = *next;
        mQueue.erase(next);
        if (delivery->coalescing) {
            // Detached before unlocking: a change arriving during the callback must start a new
            // delivery, one window later, and not write into the one being read.
            delivery->coalescing->pending.reset();
            delivery->coalescing->lastDelivered = now;
        }
        // The mutex is not recursive, so a callback that posts or registers would deadlock if it
        // were held.
        lock.unlock();
        deliver(*delivery);
        lock.lock();
    }
    // Forget addresses that are quiet again: a later change is delivered at once either way.
    const double now = loop->now();
    const double window = coalescingWindow();
    std::erase_if(mCoalescing, [&](const std::shared_ptr<Coalescing>& c) {
        return c->pending.expired() && now - c->lastDelivered >= window;
    });
    double earliest = std::numeric_limits<double>::infinity();
    for (const std::shared_ptr<Delivery>& d : mQueue)
        earliest = std::min(earliest, d->due);
    // Released first because armTimer() may take the lock itself.
    lock.unlock();
    if (std::isfinite(earliest))
        armTimer(earliest);
}

void SNListener::armTimer(double due)
{
    UXRef<UXRunLoop> loop = mRunLoop.lock();
    if (!loop)
        return;
    const double now = loop->now();
    if (due <= now + kTimeSlack) {
        std::lock_guard lock(service().mutex);
        if (!mDisposed)
            requestPumpLocked();
        return;
    }
    // An earlier timer will do: its pump arms a new one for whatever is still waiting.
    if (mTimer && mTimer->isValid() && mTimer->fireDate() <= due + kTimeSlack)
        return;
    if (mTimer)
        mTimer->invalidate();
    mTimer = UXTimer::timer(due - now, false, this, [](UXTimer* timer) {
        auto* listener = static_cast<SNListener*>(timer->target());
        UXRef<SNListener> keepAlive(listener);
        // This one-shot is spent: the pump must be free to arm the next one.
        if (listener->mTimer.get() == timer)
            listener->mTimer.reset();
        listener->pump();
    });
    mTimer->setFireDate(due);
    loop->addTimer(mTimer, mModes);
}

void SNListener::deliver(const Delivery& delivery)
{
    if (mParameterProc) {
        if (delivery.event.mEventType == kSNEvent_ParameterValueChange)
            mParameterProc(mUserData, delivery.registration->object, &delivery.event.mArgument.mParameter,
                           delivery.value);
        // A listener with a parameter proc never reaches the event proc, even if both are set.
        return;
    }
    if (mEventProc)
        mEventProc(mUserData, delivery.registration->object, &delivery.event, delivery.hostTime, delivery.value);
}

void SNListener::dispose()
{
    // The list may hold the last other reference, so erasing it below could destroy this object
    // midway.
    UXRef<SNListener> keepAlive(this);
    {
        ListenerList& s = service();
        std::lock_guard lock(s.mutex);
        if (mDisposed)
            return;
        // pump() checks this before each delivery, so a dispose from inside a callback ends the
        // pump.
        mDisposed = true;
        mRegistrations.clear();
        mQueue.clear();
        mCoalescing.clear();
        std::erase_if(s.listeners, [&](const UXRef<SNListener>& l) { return l.get() == this; });
    }
    UXRef<UXRunLoop> loop = mRunLoop.lock();
    if (!loop)
        return;
    loop->cancelPerformsForTarget(this);
    if (UXRunLoop::currentRunLoop() == loop.get()) {
        if (mTimer)
            mTimer->invalidate();
        mTimer.reset();
    } else {
        // The timer belongs to its loop's thread; a late firing finds the listener disposed.
        UXRef<SNListener> self(this);
        // The captured reference keeps the listener alive until the loop has dropped the timer.
        loop->performInModes(
            [self] {
                if (self->mTimer)
                    self->mTimer->invalidate();
                self->mTimer.reset();
            },
            {UXRunLoopCommonModes()}, nullptr);
    }
}
