#pragma once
// SNNetActivity: what the simulated network units have under way (connections being made or in
// their handshake, services being resolved), so that the host can wait for them on real time
// (the script step "wait") and so that their real-time deadlines are enforced. Units register
// themselves while they live. A repeating timer on the main run loop looks at the deadlines
// while something is under way; the host's wait calls expireDeadlines itself, because a script's
// manual clock does not move while it waits. Main thread only.

#include "host/units/SNNetConnection.h"
#include "platform/base/UXRef.h"
#include "platform/runloop/UXTimer.h"

#include <vector>

class SNNetEndpoint {
public:
    virtual ~SNNetEndpoint() = default;
    virtual bool hasWorkUnderWay() const = 0;
    virtual void expireDeadlines(SNNetConnection::Clock::time_point now) = 0;
};

class SNNetActivity {
public:
    static SNNetActivity& shared();

    void add(SNNetEndpoint* endpoint);
    void remove(SNNetEndpoint* endpoint);
    bool hasWorkUnderWay() const;
    void expireDeadlines();
    // A connection got a deadline: the timer runs until nothing is under way.
    void connectionUnderWay();

    // Runs the main run loop on real time until nothing is under way, at most `seconds`; answers
    // whether everything settled.
    bool wait(double seconds);

private:
    void tick();

    std::vector<SNNetEndpoint*> mEndpoints;
    UXRef<UXTimer> mTimer;
};
