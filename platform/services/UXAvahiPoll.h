#pragma once
// UXAvahiPoll: the event loop the Avahi client runs on: its watches are file-descriptor sources
// and its time-outs one-shot timers of the main run loop in the common modes, so the client
// works on the main thread without a thread of its own. api() is what avahi_client_new takes.

#include <avahi-common/watch.h>

class UXAvahiPoll {
public:
    UXAvahiPoll();
    ~UXAvahiPoll();
    UXAvahiPoll(const UXAvahiPoll&) = delete;
    UXAvahiPoll& operator=(const UXAvahiPoll&) = delete;

    const AvahiPoll* api() const { return &mAPI; }

private:
    AvahiPoll mAPI{};
};
