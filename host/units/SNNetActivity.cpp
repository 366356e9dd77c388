/*
 * Holds the registered network endpoints and has them check their deadlines, either from a
 * repeating 0.25 s timer on the main run loop or from the blocking wait. An endpoint that starts
 * something timed calls connectionUnderWay to get the timer going, and tick drops it once no
 * endpoint reports work. The list holds plain pointers, so an endpoint must call remove before it
 * is destroyed.
 */
#include "host/units/SNNetActivity.h"

#include "platform/runloop/UXRunLoop.h"

#include <algorithm>
#include <unistd.h>

SNNetActivity& SNNetActivity::shared()
{
    static SNNetActivity* activity = new SNNetActivity; // reached from units until the process ends
    return *activity;
}

void SNNetActivity::add(SNNetEndpoint* endpoint)
{
    if (std::find(mEndpoints.begin(), mEndpoints.end(), endpoint) == mEndpoints.end())
        mEndpoints.push_back(endpoint);
}

void SNNetActivity::remove(SNNetEndpoint* endpoint)
{
    // Erasing an endpoint that was not added does nothing.
    std::erase(mEndpoints, endpoint);
    if (mEndpoints.empty() && mTimer) {
        mTimer->invalidate();
        mTimer = nullptr;
    }
}

bool SNNetActivity::hasWorkUnderWay() const
{
    return std::any_of(mEndpoints.begin(), mEndpoints.end(), [](SNNetEndpoint* e) { return e->hasWorkUnderWay(); });
}

void SNNetActivity::expireDeadlines()
{
    const auto now = SNNetConnection::Clock::now();
    // A unit may go (and leave the list) while its deadline is handled.
    std::vector<SNNetEndpoint*> endpoints = mEndpoints;
    // The loop walks a copy and looks each pointer up in the live list first, because an earlier
    // handler may have destroyed the endpoint it points to.
    for (SNNetEndpoint* endpoint : endpoints)
        if (std::find(mEndpoints.begin(), mEndpoints.end(), endpoint) != mEndpoints.end())
            endpoint->expireDeadlines(now);
}

void SNNetActivity::connectionUnderWay()
{
    if (mTimer && mTimer->isValid())
        return;
    mTimer = UXTimer::timer(0.25, true, nullptr, [](UXTimer*) { SNNetActivity::shared().tick(); });
    UXRunLoop::mainRunLoop()->addTimer(mTimer.get(), UXRunLoopCommonModes());
}

void SNNetActivity::tick()
{
    expireDeadlines();
    if (!hasWorkUnderWay() && mTimer) {
        // tick runs inside this timer's own callback, so the local reference keeps the timer alive
        // until invalidate has returned.
        UXRef<UXTimer> timer = std::move(mTimer);
        timer->invalidate();
    }
}

bool SNNetActivity::wait(double seconds)
{
    UXRunLoop* loop = UXRunLoop::mainRunLoop();
    const auto end = SNNetConnection::Clock::now() + std::chrono::duration_cast<SNNetConnection::Clock::duration>(
                                                          std::chrono::duration<double>(seconds));
    for (;;) {
        loop->runUntilIdle(UXDefaultRunLoopMode());
        // Input already waiting is handled first, so an answer that came in time beats its
        // deadline; the second run delivers what the expiries caused.
        expireDeadlines();
        loop->runUntilIdle(UXDefaultRunLoopMode());
        if (!hasWorkUnderWay())
            return true;
        // The time is checked after the work, so wait(0) still makes one full pass.
        if (SNNetConnection::Clock::now() >= end)
            return false;
        ::usleep(500); // the sockets' news come through the loop's own poll
    }
}
