/*
 * Drives one thread's timers, queued performs, signalled sources and file descriptors. runOnce
 * repeats runPass until something is handled and, between passes, sleeps in pollFileSources for a
 * time that earliestTimer limits; run and runUntilIdle repeat runOnce. Work from other threads
 * enters mPerforms under mPerformMutex, then a write to mWakeFd ends the sleep. The timer and
 * source lists have no lock, so they must stay on the loop's own thread. Callbacks may change the
 * lists or run the loop again, so a pass calls them from local copies, without holding
 * mPerformMutex, and checks copied items again first.
 */
#include "platform/runloop/UXRunLoop.h"

#include "platform/base/UXLog.h"
#include "platform/base/UXMake.h"
#include "platform/runloop/UXManualClock.h"
#include "platform/runloop/UXSystemClock.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

// The thread that runs static initialisation is the main thread: the id is taken then (the
// initialiser below makes sure of it, even if nothing asks before main starts).
const std::thread::id& mainThreadId()
{
    // Local to the function, so a static initialiser in another file that asks before
    // gMainThreadNoted is set still gets a filled-in id.
    static const std::thread::id id = std::this_thread::get_id();
    return id;
}
[[maybe_unused]] const bool gMainThreadNoted = (mainThreadId(), true);

// Without a wake-up descriptor (the system refused one) a waiting pass looks at the perform queue
// this often, so cross-thread performs still arrive.
constexpr int kPollWithoutWakeUpMilliseconds = 10;

// Gives the timeout in poll's terms: -1 waits without limit, 0 returns at once. It rounds up: a
// deadline 0.2 ms away gives 1, while rounding down would give 0 and runOnce would spin until the
// timer fell due. 30.5 ms gives 31.
int millisecondsUntil(UXTimeInterval deadline, UXTimeInterval now)
{
    if (std::isinf(deadline))
        return -1;
    double milliseconds = std::ceil((deadline - now) * 1000.0);
    if (milliseconds <= 0)
        return 0;
    // Converting a double beyond the range of int is undefined, so long waits are capped. A capped
    // wait simply times out and runOnce goes round again.
    if (milliseconds >= static_cast<double>(INT_MAX))
        return INT_MAX;
    return static_cast<int>(milliseconds);
}

} // namespace

class UXRunLoop::ModeScope {
public:
    ModeScope(UXRunLoop& loop, UXString* mode) : mLoop(loop) { mLoop.mModeStack.emplace_back(mode); }
    ~ModeScope() { mLoop.mModeStack.pop_back(); }
    // A copy would pop the mode stack a second time.
    ModeScope(const ModeScope&) = delete;
    ModeScope& operator=(const ModeScope&) = delete;

private:
    UXRunLoop& mLoop;
};

void UXRunLoop::PerformWaiter::finish()
{
    {
        // The flag changes under the mutex, so a waiter cannot test it, find it false and then
        // miss the notification before it sleeps.
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
    }
    condition.notify_all();
}

// ---- Creation

UXRunLoop* UXRunLoop::mainRunLoop()
{
    // Lives as long as the process: other threads may still post to it while statics go away.
    static UXRunLoop* const loop = [] {
        UXRef<UXRunLoop> made = UX::make<UXRunLoop>();
        // init noted the thread that happened to ask first, which may not be the main one.
        // enqueuePerform compares against mThread to decide whether to wake the loop, so it must
        // name the main thread.
        made->mThread = mainThreadId();
        return made.leak();
    }();
    return loop;
}

UXRunLoop* UXRunLoop::currentRunLoop()
{
    // Without this the main thread would have two loops, and performs posted to mainRunLoop would
    // not run while it ran the other.
    if (isMainThread())
        return mainRunLoop();
    thread_local UXRef<UXRunLoop> threadLoop = UX::make<UXRunLoop>();
    return threadLoop.get();
}

bool UXRunLoop::isMainThread()
{
    return std::this_thread::get_id() == mainThreadId();
}

bool UXRunLoop::init()
{
    mThread = std::this_thread::get_id();
    mClock = UXSystemClock::sharedClock();
    // Non-blocking, so that neither reading an empty counter nor adding to a full one can hang the
    // thread; close-on-exec, so that programs started by this process do not inherit the
    // descriptor.
    mWakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (mWakeFd < 0)
        UXLog("UXRunLoop: no wake-up descriptor (%s); looking at the perform queue every %d ms instead",
              std::strerror(errno), kPollWithoutWakeUpMilliseconds);
    return true;
}

UXRunLoop::~UXRunLoop()
{
    // Comes first, while the lists and the mutex still exist: it detaches timers and sources from
    // this loop and releases threads blocked in performOnMainThread-style waits.
    removeAllWork();
    if (mClock)
        mClock->didUninstall(this);
    if (mWakeFd >= 0)
        close(mWakeFd);
}

void UXRunLoop::setClock(UXClock* clock)
{
    UXRef<UXClock> fresh = clock ? UXRef<UXClock>(clock) : UXRef<UXClock>(UXSystemClock::sharedClock());
    if (fresh == mClock)
        return;
    // mClock already holds the new clock when the old one is told, and `old` keeps the previous
    // clock alive through that call.
    UXRef<UXClock> old = std::exchange(mClock, fresh);
    if (old)
        old->didUninstall(this);
    mClock->didInstall(this);
}

UXString* UXRunLoop::currentMode() const
{
    return mModeStack.empty() ? nullptr : mModeStack.back().get();
}

// ---- Running

bool UXRunLoop::runOnce(UXString* mode, UXTimeInterval untilTime)
{
    if (!mode)
        mode = UXDefaultRunLoopMode();
    if (mode->isEqualToString(UXRunLoopCommonModes()))
        return false;
    ModeScope scope(*this, mode);
    const std::string& name = mode->UTF8String();
    for (;;) {
        // The pass comes before any look at the time, so even an untilTime in the past gets one
        // full pass.
        if (runPass(name))
            return true;
        if (!mClock->canWait())
            return false;
        UXTimeInterval now = mClock->now();
        if (now >= untilTime)
            return false;
        // The wait ends at the nearer of untilTime and the next timer. At now = 12, with untilTime
        // 20 and a timer due at 12.5, the timeout is 500 ms.
        UXTimeInterval deadline = untilTime;
        if (UXRef<UXTimer> next = earliestTimer(name))
            deadline = std::min(deadline, next->fireDate());
        int timeout = millisecondsUntil(deadline, now);
        // A negative timeout means no limit, so it needs the cap as much as a long one. A 500 ms
        // wait becomes a series of 10 ms waits, with a pass between them.
        if (mWakeFd < 0 && (timeout < 0 || timeout > kPollWithoutWakeUpMilliseconds))
            timeout = kPollWithoutWakeUpMilliseconds;
        bool woken = false;
        bool handled = pollFileSources(name, timeout, woken);
        if (woken)
            handled = runQueuedPerforms(name) || handled;
        // A bare wake-up counts as true even when no perform ran, so that run goes round again and
        // sees a stop request.
        if (handled || woken)
            return true;
        // Timed out: a timer fell due or untilTime came; the next round sees which.
    }
}

void UXRunLoop::run(UXString* mode, UXTimeInterval untilTime)
{
    ++mRunDepth;
    for (;;) {
        // Reading the flag also clears it, so one stop during nested runs ends the inner run and
        // the outer one carries on.
        if (mStopRequested.exchange(false))
            break;
        if (!runOnce(mode, untilTime))
            break;
    }
    --mRunDepth;
}

void UXRunLoop::runUntilIdle(UXString* mode)
{
    // The deadline is already past, so each runOnce makes one pass and returns false instead of
    // waiting when that pass handled nothing.
    while (runOnce(mode, -UXDistantFuture)) {
    }
}

void UXRunLoop::stop()
{
    if (mRunDepth > 0)
        mStopRequested.store(true);
    // Sent even when no run is active, so it also ends the wait of a runOnce called directly,
    // which mRunDepth does not count.
    wakeUp();
}

void UXRunLoop::wakeUp()
{
    if (mWakeFd < 0)
        return;
    // An eventfd takes an eight-byte number and adds it to its counter, so several wake-ups before
    // the next drain merge into one.
    uint64_t one = 1;
    // A full counter (it never is in practice) still leaves the descriptor readable: ignore.
    [[maybe_unused]] ssize_t written = write(mWakeFd, &one, sizeof one);
}

void UXRunLoop::drainWakeUp()
{
    // Reading sets the counter back to zero. Left alone, the descriptor would stay readable and
    // every later poll would return at once.
    uint64_t count = 0;
    [[maybe_unused]] ssize_t read_ = read(mWakeFd, &count, sizeof count);
}

bool UXRunLoop::runPass(const std::string& mode)
{
    bool handled = runQueuedPerforms(mode);
    // The call stands to the left of ||, so it runs even when an earlier step handled something.
    // With the operands swapped, queued performs would keep timers and sources from being served.
    handled = fireDueTimers(mode, mClock->now()) || handled;
    handled = performReadySources(mode) || handled;
    // Without descriptors to look at, the wake-up descriptor is left for the waiting poll: the
    // queue it announces was just read anyway.
    if (hasFileSources(mode)) {
        bool woken = false;
        handled = pollFileSources(mode, 0, woken) || handled;
        // The poll has used up the wake-up, so performs posted since the first step must run now;
        // otherwise the next wait could sleep while they sit in the queue.
        if (woken)
            handled = runQueuedPerforms(mode) || handled;
    }
    return handled;
}

bool UXRunLoop::hasFileSources(const std::string& mode) const
{
    return std::any_of(mFileSources.begin(), mFileSources.end(), [&mode](const FileSourceEntry& entry) {
        return entry.source->isValid() && UXRunLoopModeSet::contains(entry.modes, mode);
    });
}

void UXRunLoop::advanceManualClock(UXManualClock* clock, UXTimeInterval target)
{
    // Called from inside a callback, this keeps serving the mode that is running. Otherwise it
    // falls back to the default mode.
    UXString* mode = currentMode();
    if (!mode || mode->isEqualToString(UXRunLoopCommonModes()))
        mode = UXDefaultRunLoopMode();
    ModeScope scope(*this, mode);
    const std::string& name = mode->UTF8String();
    for (;;) {
        runQueuedPerforms(name);
        performReadySources(name);
        if (hasFileSources(name)) {
            bool woken = false;
            pollFileSources(name, 0, woken);
            if (woken)
                runQueuedPerforms(name);
        }
        // Time moves in steps, one fire date after another, so a callback sees its own due time
        // and not the target. From 0 to a target of 2.5, timers due at 1 and 2 fire with the clock
        // at 1 and at 2, and then it goes to 2.5. A timer due exactly at the target still fires.
        UXRef<UXTimer> next = earliestTimer(name);
        if (!next || next->fireDate() > target)
            break;
        // An overdue timer fires at the present time; the clock is not turned back to its date.
        if (next->fireDate() > clock->now())
            clock->setNow(next->fireDate());
        // Every timer due at this instant, in order; the performs they queue run next round.
        fireDueTimers(name, clock->now());
    }
    // A callback may have advanced the clock past the target itself, and then it stays where it
    // is.
    if (clock->now() < target)
        clock->setNow(target);
}

// ---- Performs

void UXRunLoop::enqueuePerform(std::function<void()> action, const UXRunLoopModes& modes, UXObject* target,
                               std::shared_ptr<PerformWaiter> waiter)
{
    PerformRequest request;
    request.action = std::move(action);
    request.target = target;
    request.modes = UXRunLoopModeSet::expand(modes);
    request.waiter = std::move(waiter);
    {
        std::lock_guard<std::mutex> lock(mPerformMutex);
        // Numbered under the same lock as the push, so queue order and sequence order agree;
        // runQueuedPerforms uses the numbers to tell old requests from new ones.
        request.sequence = mNextPerformSequence++;
        mPerforms.push_back(std::move(request));
    }
    // The loop can only be asleep in poll on its own thread, and then it is not the caller.
    if (std::this_thread::get_id() != mThread)
        wakeUp();
}

void UXRunLoop::performInModes(std::function<void()> action, const UXRunLoopModes& modes, UXObject* target)
{
    // Calling an empty std::function throws, and that would happen later, in the middle of a pass.
    if (!action)
        return;
    enqueuePerform(std::move(action), modes, target, nullptr);
}

void UXRunLoop::cancelPerformsForTarget(const UXObject* target)
{
    // Looks at the queue alone: a request that runQueuedPerforms has already taken out still runs.
    if (!target)
        return;
    // Declared outside the locked block so that it is destroyed after the unlock. A target's
    // destructor may call back into this loop, and mPerformMutex cannot be locked twice by one
    // thread.
    std::deque<PerformRequest> cancelled;
    {
        std::lock_guard<std::mutex> lock(mPerformMutex);
        for (auto it = mPerforms.begin(); it != mPerforms.end();) {
            if (it->target.get() == target) {
                cancelled.push_back(std::move(*it));
                it = mPerforms.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Targets and captured state are let go outside the lock; waiters return.
    for (PerformRequest& request : cancelled)
        if (request.waiter)
            request.waiter->finish();
}

size_t UXRunLoop::queuedPerformCount() const
{
    std::lock_guard<std::mutex> lock(mPerformMutex);
    return mPerforms.size();
}

bool UXRunLoop::runQueuedPerforms(const std::string& mode)
{
    uint64_t last;
    {
        std::lock_guard<std::mutex> lock(mPerformMutex);
        // The highest number given out so far. If the next number is 8, this pass runs requests up
        // to 7; one that they queue becomes 8 and waits for the next pass, so a perform that
        // re-queues itself cannot trap this loop.
        last = mNextPerformSequence - 1;
    }
    // One request at a time, so a perform that runs a nested loop leaves the rest in order.
    bool handled = false;
    for (;;) {
        PerformRequest request;
        {
            std::lock_guard<std::mutex> lock(mPerformMutex);
            // Searches from the front every time, because the action just run may have changed the
            // queue. Requests for other modes are passed over and keep their place.
            auto it = std::find_if(mPerforms.begin(), mPerforms.end(), [&](const PerformRequest& r) {
                return r.sequence <= last && UXRunLoopModeSet::contains(r.modes, mode);
            });
            if (it == mPerforms.end())
                break;
            // Taken out before it is called, so a nested loop started by the action cannot run the
            // same request again.
            request = std::move(*it);
            mPerforms.erase(it);
        }
        request.action();
        if (request.waiter)
            request.waiter->finish();
        handled = true;
    }
    return handled;
}

void UXRunLoop::performOnMainThread(UXObject* target, std::function<void()> action, bool waitUntilDone,
                                    const UXRunLoopModes& modes)
{
    if (!action)
        return;
    UXRunLoop* main = mainRunLoop();
    if (!waitUntilDone) {
        main->enqueuePerform(std::move(action), modes, target, nullptr);
        return;
    }
    // Queueing and then waiting here would block the one thread that could run the request.
    if (isMainThread()) {
        // The action may drop the last other reference to the target.
        UXRef<UXObject> keepAlive(target);
        action();
        return;
    }
    // Shared between this thread and the request, so the mutex and condition outlive whichever
    // side finishes first.
    auto waiter = std::make_shared<PerformWaiter>();
    main->enqueuePerform(std::move(action), modes, target, waiter);
    std::unique_lock<std::mutex> lock(waiter->mutex);
    // The test covers a finish that came before the wait began, as well as spurious wake-ups.
    // Returning does not prove that the action ran: cancelPerformsForTarget and removeAllWork
    // release waiters too.
    waiter->condition.wait(lock, [&] { return waiter->done; });
}

void UXRunLoop::performAfterDelay(UXObject* target, std::string_view name, UXTimeInterval delay,
                                  std::function<void()> action, const UXRunLoopModes& modes)
{
    if (!action)
        return;
    UXRef<UXTimer> timer = UXTimer::timer(delay, false, target, [action = std::move(action)](UXTimer*) { action(); });
    // Marks the timer as a delayed perform, so cancelPreviousPerformRequests leaves ordinary
    // timers with the same target alone.
    timer->mIsPerformRequest = true;
    if (!name.empty())
        timer->mPerformName = std::string(name);
    currentRunLoop()->addTimer(timer, modes);
}

void UXRunLoop::cancelPreviousPerformRequests(const UXObject* target)
{
    if (!target)
        return;
    UXRunLoop* loop = currentRunLoop();
    // Collected first, so the walk over mTimers is over before invalidate runs; removing an entry
    // during the walk would break the iterator.
    std::vector<UXRef<UXTimer>> matching;
    for (const UXRef<UXTimer>& timer : loop->mTimers)
        if (timer->mIsPerformRequest && timer->target() == target)
            matching.push_back(timer);
    for (const UXRef<UXTimer>& timer : matching)
        timer->invalidate();
}

void UXRunLoop::cancelPreviousPerformRequests(const UXObject* target, std::string_view name)
{
    if (!target)
        return;
    UXRunLoop* loop = currentRunLoop();
    std::vector<UXRef<UXTimer>> matching;
    for (const UXRef<UXTimer>& timer : loop->mTimers)
        if (timer->mIsPerformRequest && timer->target() == target && timer->mPerformName == name)
            matching.push_back(timer);
    for (const UXRef<UXTimer>& timer : matching)
        timer->invalidate();
}

// ---- Timers

bool UXRunLoop::addTimer(UXTimer* timer, UXString* mode)
{
    return addTimer(timer, UXRunLoopModes{mode});
}

bool UXRunLoop::addTimer(UXTimer* timer, const UXRunLoopModes& modes)
{
    if (!timer || !timer->isValid() || (timer->mRunLoop && timer->mRunLoop != this))
        return false;
    // Order number and first date are set when the timer joins the loop. Adding it again merges
    // modes and leaves its schedule alone.
    if (!timer->mRunLoop) {
        timer->mRunLoop = this;
        timer->mSequence = mNextTimerSequence++;
        // NaN stands for "no date yet": the interval counts from the moment of adding, on this
        // loop's clock. An interval of 0.5 added at 12 falls due at 12.5.
        if (std::isnan(timer->mFireDate))
            timer->mFireDate = now() + timer->mInterval;
        mTimers.emplace_back(timer);
    }
    UXRunLoopModeSet::merge(timer->mModes, modes);
    return true;
}

void UXRunLoop::removeTimer(UXTimer* timer)
{
    auto it = std::find_if(mTimers.begin(), mTimers.end(), [timer](const UXRef<UXTimer>& t) { return t == timer; });
    timer->mRunLoop = nullptr;
    if (it == mTimers.end())
        return;
    // The list may hold the last reference, so the timer is kept until the erase is complete.
    UXRef<UXTimer> keepAlive = std::move(*it);
    mTimers.erase(it);
}

UXRef<UXTimer> UXRunLoop::earliestTimer(const std::string& mode) const
{
    UXTimer* best = nullptr;
    for (const UXRef<UXTimer>& timer : mTimers) {
        // Must skip the same timers as fireDueTimers. If it answered one that is firing, a nested
        // advanceManualClock would find it due, fire nothing and never end.
        if (!timer->mValid || timer->mFiring || !UXRunLoopModeSet::contains(timer->mModes, mode))
            continue;
        if (!best || timer->mFireDate < best->mFireDate
            || (timer->mFireDate == best->mFireDate && timer->mSequence < best->mSequence))
            best = timer.get();
    }
    return UXRef<UXTimer>(best);
}

bool UXRunLoop::fireDueTimers(const std::string& mode, UXTimeInterval now)
{
    // Holds references, so a callback can remove timers without ending their life during the walk.
    // Timers added by a callback wait for a later pass, even if already due.
    std::vector<UXRef<UXTimer>> due;
    for (const UXRef<UXTimer>& timer : mTimers)
        if (timer->mValid && !timer->mFiring && timer->mFireDate <= now
            && UXRunLoopModeSet::contains(timer->mModes, mode))
            due.push_back(timer);
    if (due.empty())
        return false;
    std::sort(due.begin(), due.end(), [](const UXRef<UXTimer>& a, const UXRef<UXTimer>& b) {
        // Equal dates fall back to the order of adding: of two timers due at 12 with sequences 3
        // and 5, 3 fires first.
        return a->mFireDate < b->mFireDate || (a->mFireDate == b->mFireDate && a->mSequence < b->mSequence);
    });
    bool handled = false;
    for (const UXRef<UXTimer>& timer : due) {
        // An earlier callback may have invalidated, rescheduled or re-moded this one.
        if (!timer->mValid || timer->mFiring || timer->mRunLoop != this || timer->mFireDate > now
            || !UXRunLoopModeSet::contains(timer->mModes, mode))
            continue;
        fireTimer(timer, now);
        handled = true;
    }
    return handled;
}

void UXRunLoop::fireTimer(UXTimer* timer, UXTimeInterval now)
{
    // The next date is set before the callback, so a date that the callback chooses itself is not
    // overwritten.
    if (timer->mRepeats)
        timer->mFireDate = timer->nextFireDateAfter(now);
    timer->fire();
}

// ---- Sources

UXRef<UXRunLoopFileSource> UXRunLoop::addFileDescriptor(int fd, short events, UXRunLoopFileSource::Callback callback,
                                                        const UXRunLoopModes& modes)
{
    UXRef<UXRunLoopFileSource> source = UX::make<UXRunLoopFileSource>(fd, events, std::move(callback));
    if (!source)
        return {};
    source->mRunLoop = this;
    mFileSources.push_back({source, UXRunLoopModeSet::expand(modes)});
    return source;
}

void UXRunLoop::removeFileSource(UXRunLoopFileSource* source)
{
    auto it = std::find_if(mFileSources.begin(), mFileSources.end(),
                           [source](const FileSourceEntry& entry) { return entry.source == source; });
    if (it == mFileSources.end())
        return;
    UXRef<UXRunLoopFileSource> keepAlive = std::move(it->source);
    mFileSources.erase(it);
}

bool UXRunLoop::addSource(UXRunLoopSource* source, const UXRunLoopModes& modes)
{
    if (!source || !source->isValid())
        return false;
    for (SourceEntry& entry : mSources) {
        if (entry.source == source) {
            UXRunLoopModeSet::merge(entry.modes, modes);
            return true;
        }
    }
    {
        std::lock_guard<std::mutex> lock(source->mMutex);
        // The link to the loop is weak: a source whose earlier loop is gone yields null here and
        // may join this one.
        if (UXRef<UXRunLoop> other = source->mRunLoop.lock(); other && other != this)
            return false;
    }
    source->setRunLoop(this);
    mSources.push_back({source, UXRunLoopModeSet::expand(modes)});
    return true;
}

void UXRunLoop::removeSource(UXRunLoopSource* source)
{
    auto it = std::find_if(mSources.begin(), mSources.end(),
                           [source](const SourceEntry& entry) { return entry.source == source; });
    if (it == mSources.end())
        return;
    UXRef<UXRunLoopSource> keepAlive = std::move(it->source);
    mSources.erase(it);
    keepAlive->setRunLoop(nullptr);
}

bool UXRunLoop::performReadySources(const std::string& mode)
{
    // Readiness is read for the whole list before anything is performed, so a source that becomes
    // ready through another's callback waits for a later pass. Validity is tested again, as a
    // callback may invalidate a source further on.
    std::vector<UXRef<UXRunLoopSource>> ready;
    for (const SourceEntry& entry : mSources)
        if (UXRunLoopModeSet::contains(entry.modes, mode) && entry.source->isValid() && entry.source->isReady())
            ready.push_back(entry.source);
    for (const UXRef<UXRunLoopSource>& source : ready)
        if (source->isValid())
            source->perform();
    return !ready.empty();
}

bool UXRunLoop::pollFileSources(const std::string& mode, int timeoutMilliseconds, bool& woken)
{
    std::vector<pollfd> fds;
    std::vector<UXRef<UXRunLoopFileSource>> sources;
    // When there is a wake-up descriptor it takes slot 0 and shifts the rest by one, so fds[2]
    // belongs to sources[1]. Without one the indexes match.
    if (mWakeFd >= 0)
        fds.push_back({mWakeFd, POLLIN, 0});
    for (const FileSourceEntry& entry : mFileSources) {
        if (!entry.source->isValid() || !UXRunLoopModeSet::contains(entry.modes, mode))
            continue;
        fds.push_back({entry.source->fileDescriptor(), entry.source->events(), 0});
        sources.push_back(entry.source);
    }
    // Reached when there is neither a wake-up descriptor nor a file source for the mode; poll
    // without descriptors then serves as a plain sleep.
    if (fds.empty()) {
        if (timeoutMilliseconds > 0)
            poll(nullptr, 0, timeoutMilliseconds);
        return false;
    }
    int count = poll(fds.data(), fds.size(), timeoutMilliseconds);
    if (count <= 0)
        return false; // timed out, or interrupted by a signal: the caller looks again
    size_t first = 0;
    if (mWakeFd >= 0) {
        first = 1;
        if (fds[0].revents != 0) {
            // Drained before the caller reads the queue. A perform posted after this point makes
            // the descriptor readable again, so its wake-up is not lost.
            drainWakeUp();
            woken = true;
        }
    }
    bool handled = false;
    for (size_t i = first; i < fds.size(); ++i) {
        // poll also reports errors and hang-ups that were not asked for, and these reach the
        // callback like the requested events.
        short revents = fds[i].revents;
        UXRunLoopFileSource* source = sources[i - first].get();
        if (revents == 0 || !source->isValid())
            continue;
        source->mCallback(fds[i].fd, revents);
        handled = true;
        // A descriptor that was closed under its source would be reported at every pass.
        if (revents & POLLNVAL)
            source->invalidate();
    }
    return handled;
}

// ---- Clean-up

void UXRunLoop::removeAllWork()
{
    // Walks a copy, since invalidating a timer may take it out of mTimers.
    std::vector<UXRef<UXTimer>> timers = mTimers;
    for (const UXRef<UXTimer>& timer : timers)
        timer->invalidate();
    mTimers.clear();

    // Moved out first, so code reached from invalidate meets an empty list and cannot disturb this
    // walk.
    std::vector<SourceEntry> sources = std::move(mSources);
    mSources.clear();
    for (SourceEntry& entry : sources) {
        entry.source->setRunLoop(nullptr);
        entry.source->invalidate();
    }

    std::vector<FileSourceEntry> fileSources = std::move(mFileSources);
    mFileSources.clear();
    for (FileSourceEntry& entry : fileSources) {
        entry.source->mRunLoop = nullptr;
        entry.source->invalidate();
    }

    std::deque<PerformRequest> performs;
    {
        std::lock_guard<std::mutex> lock(mPerformMutex);
        // Swapped out under the lock and released after it. Blocked callers return although their
        // actions are dropped.
        performs.swap(mPerforms);
    }
    for (PerformRequest& request : performs)
        if (request.waiter)
            request.waiter->finish();
    // A leftover request would end the next run before its first pass.
    mStopRequested.store(false);
}
