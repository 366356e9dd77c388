/*
 * Implements Avahi's poll interface on the main run loop. The constructor fills a table of
 * functions; Avahi calls them to create, change and free watches and time-outs, which wrap a run
 * loop source or timer that calls back into Avahi. The blocks hold plain pointers to these
 * objects, so freeing one must invalidate its source or timer first.
 */
#include "platform/services/UXAvahiPoll.h"

#include "platform/runloop/UXRunLoop.h"

#include <poll.h>
#include <sys/time.h>

// Avahi's watch and time-out types are declared by its header and defined by whoever provides
// the loop: here.
struct AvahiWatch {
    int fd = -1;
    AvahiWatchEvent events = static_cast<AvahiWatchEvent>(0);
    // What the last wake-up reported, as opposed to events, which is what the watch waits for.
    AvahiWatchEvent lastEvents = static_cast<AvahiWatchEvent>(0);
    AvahiWatchCallback callback = nullptr;
    void* userdata = nullptr;
    UXRef<UXRunLoopFileSource> source;
};

struct AvahiTimeout {
    AvahiTimeoutCallback callback = nullptr;
    void* userdata = nullptr;
    UXRef<UXTimer> timer;
};

namespace {

// Avahi's event bits are poll's.
static_assert(AVAHI_WATCH_IN == POLLIN && AVAHI_WATCH_OUT == POLLOUT && AVAHI_WATCH_ERR == POLLERR &&
              AVAHI_WATCH_HUP == POLLHUP);

// Replaces the source with one for the current events. With no events there is no source, and the
// watch stays idle until watchUpdate asks for some.
void watchSource(AvahiWatch* watch)
{
    if (watch->source) {
        watch->source->invalidate();
        watch->source = nullptr;
    }
    if (watch->events == 0)
        return;
    watch->source = UXRunLoop::mainRunLoop()->addFileDescriptor(
        watch->fd, static_cast<short>(watch->events),
        [watch](int fd, short revents) {
            // Stored before the callback, which may ask for it through watchGetEvents.
            watch->lastEvents = static_cast<AvahiWatchEvent>(revents);
            // The callback may free the watch: nothing touches it afterwards.
            watch->callback(watch, fd, static_cast<AvahiWatchEvent>(revents), watch->userdata);
        },
        {UXRunLoopCommonModes()});
}

AvahiWatch* watchNew(const AvahiPoll*, int fd, AvahiWatchEvent events, AvahiWatchCallback callback, void* userdata)
{
    auto* watch = new AvahiWatch;
    watch->fd = fd;
    watch->events = events;
    watch->callback = callback;
    watch->userdata = userdata;
    watchSource(watch);
    return watch;
}

void watchUpdate(AvahiWatch* watch, AvahiWatchEvent events)
{
    if (watch->events == events)
        return;
    watch->events = events;
    watchSource(watch);
}

AvahiWatchEvent watchGetEvents(AvahiWatch* watch) { return watch->lastEvents; }

void watchFree(AvahiWatch* watch)
{
    if (watch->source)
        watch->source->invalidate();
    delete watch;
}

// Also serves as timeout_update: the old timer goes first, so at most one is pending per time-out.
void timeoutSchedule(AvahiTimeout* timeout, const struct timeval* when)
{
    if (timeout->timer) {
        timeout->timer->invalidate();
        timeout->timer = nullptr;
    }
    if (!when)
        return; // disabled
    // Avahi gives absolute wall-clock times; the loop counts on its own clock.
    struct timeval now;
    gettimeofday(&now, nullptr);
    // With now at 10.9 s and when at 12.1 s this is 2 + (100000 - 900000) / 1e6 = 1.2. A time
    // already past is raised to 0 below.
    double delay = double(when->tv_sec - now.tv_sec) + double(when->tv_usec - now.tv_usec) / 1e6;
    timeout->timer = UXTimer::timer(delay > 0 ? delay : 0, false, nullptr, [timeout](UXTimer*) {
        // Cleared first, so that a callback which reschedules keeps its new timer. The callback
        // may free the time-out, so it comes last.
        timeout->timer = nullptr;
        timeout->callback(timeout, timeout->userdata);
    });
    UXRunLoop::mainRunLoop()->addTimer(timeout->timer.get(), UXRunLoopCommonModes());
}

AvahiTimeout* timeoutNew(const AvahiPoll*, const struct timeval* when, AvahiTimeoutCallback callback, void* userdata)
{
    auto* timeout = new AvahiTimeout;
    timeout->callback = callback;
    timeout->userdata = userdata;
    timeoutSchedule(timeout, when);
    return timeout;
}

void timeoutFree(AvahiTimeout* timeout)
{
    if (timeout->timer)
        timeout->timer->invalidate();
    delete timeout;
}

} // namespace

UXAvahiPoll::UXAvahiPoll()
{
    mAPI.userdata = this;
    mAPI.watch_new = watchNew;
    mAPI.watch_update = watchUpdate;
    mAPI.watch_get_events = watchGetEvents;
    mAPI.watch_free = watchFree;
    mAPI.timeout_new = timeoutNew;
    mAPI.timeout_update = timeoutSchedule;
    mAPI.timeout_free = timeoutFree;
}

UXAvahiPoll::~UXAvahiPoll() = default;
