#pragma once
// UXRunLoop: the loop of one thread that fires timers, runs queued performs and serves input
// sources (file descriptors, signalled sources), each only while the loop runs in one of the
// modes the item was added for (see UXRunLoopMode.h).
//
// mainRunLoop() is the main thread's loop; currentRunLoop() the calling thread's (made on first
// use, gone when the thread ends). Times are seconds on the loop's clock (UXClock.h): the system
// monotonic clock, or a UXManualClock installed with setClock in tests. With a manual clock the
// loop never sleeps: a pass handles what is due and returns, and time moves by advance().
//
// One pass (runOnce) runs, in this order: the performs queued before the pass, the timers that
// are due (each at most once, in fire-date order), the ready sources, and the file descriptors
// that poll reports ready. When nothing was handled it waits (system clock only) in poll on the
// file descriptors, the loop's wake-up descriptor and the next timer's date, up to untilTime.
//
// Threads: timers and sources belong to the loop's own thread. performInModes, cancelPerforms-
// ForTarget, wakeUp, stop and performOnMainThread may be called from any thread.
//
// Waiting for the next event of an application's queue on top of the loop: the application adds
// a UXRunLoopSource that its queue signals when an event is posted (and the window system's
// connection with addFileDescriptor, whose callback reads events into the queue), then
//
//   UXEvent* nextEvent(mask, untilTime, mode) {
//       for (;;) {
//           if (UXEvent* event = firstQueuedEventMatching(mask)) return event;
//           if (loop->now() >= untilTime) return nullptr;
//           // Returns after handling something, when woken, or (false) at untilTime / when
//           // nothing is due on a manual clock: then no event can come without the test.
//           if (!loop->runOnce(mode, untilTime)) return firstQueuedEventMatching(mask);
//       }
//   }
//
// Controls that track the mouse call it with UXEventTrackingRunLoopMode(); modal panels with
// UXModalPanelRunLoopMode().

#include "platform/base/UXRef.h"
#include "platform/base/UXString.h"
#include "platform/runloop/UXClock.h"
#include "platform/runloop/UXRunLoopFileSource.h"
#include "platform/runloop/UXRunLoopMode.h"
#include "platform/runloop/UXRunLoopSource.h"
#include "platform/runloop/UXTimer.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class UXManualClock;

class UXRunLoop : public UXObject {
    UX_CLASS(UXRunLoop, UXObject)
public:
    static UXRunLoop* mainRunLoop();
    static UXRunLoop* currentRunLoop();
    static bool isMainThread();

    bool init() override;
    ~UXRunLoop() override;

    // ---- Time
    UXClock* clock() const { return mClock.get(); }
    // Installs a clock; null puts the system clock back. Timers keep their fire dates as numbers,
    // so change clocks only while no timer is scheduled (tests do it in set-up and tear-down).
    void setClock(UXClock* clock);
    UXTimeInterval now() const { return mClock->now(); }

    // ---- Running
    // The mode of the innermost run, or null while the loop is not running.
    UXString* currentMode() const;
    // One pass, waiting (system clock) until something is handled, the loop is woken, or
    // untilTime. Answers whether something was handled or the loop was woken; false on reaching
    // untilTime, or at once when nothing is due on a manual clock. A null mode is the default
    // mode; the common-modes pseudo-mode is not a mode to run in and answers false at once.
    bool runOnce(UXString* mode, UXTimeInterval untilTime);
    // Passes until untilTime, until stop(), or (manual clock) until nothing more is due.
    void run(UXString* mode, UXTimeInterval untilTime);
    // Passes without waiting until one handles nothing. A perform that keeps re-queueing itself
    // keeps this going; so does, on the system clock, a repeating timer whose interval is shorter
    // than a pass. On a manual clock time stands still, so each timer fires at most once.
    void runUntilIdle(UXString* mode = nullptr);
    // Ends the innermost run() after its current pass. Thread-safe. Does nothing outside run().
    void stop();
    // Makes a waiting pass return. Thread-safe.
    void wakeUp();

    // ---- Timers
    // Adds the timer for the mode(s); adding it again adds modes. A timer belongs to one run loop:
    // answers false for an invalid timer or one already in another loop.
    bool addTimer(UXTimer* timer, UXString* mode);
    bool addTimer(UXTimer* timer, const UXRunLoopModes& modes);

    // ---- Performs
    // Queues `action` to run on this loop's thread at its next pass in one of `modes`; `target`
    // (may be null) is kept alive until the action has run or been cancelled. Thread-safe: this is
    // how another thread's work is delivered on a given loop in given modes.
    void performInModes(std::function<void()> action, const UXRunLoopModes& modes, UXObject* target = nullptr);
    // Drops the queued performInModes/performOnMainThread actions of `target`. Thread-safe.
    void cancelPerformsForTarget(const UXObject* target);

    // Runs `action` on the main thread. Not waiting: queued on the main loop for its next pass in
    // `modes`, i.e. after the event being handled now. Waiting, on the main thread: runs at once.
    // Waiting, from another thread: blocks until the main loop has run it (or the loop is gone),
    // so the main thread must not be waiting for the caller meanwhile.
    static void performOnMainThread(UXObject* target, std::function<void()> action, bool waitUntilDone,
                                    const UXRunLoopModes& modes = {UXRunLoopCommonModes()});
    // Runs `action` on the current loop after `delay` seconds (0: at the next pass) in `modes`.
    // `name` (may be empty) identifies the request for cancelPreviousPerformRequests.
    static void performAfterDelay(UXObject* target, std::string_view name, UXTimeInterval delay,
                                  std::function<void()> action,
                                  const UXRunLoopModes& modes = {UXDefaultRunLoopMode()});
    template <class T>
    static void performAfterDelay(T* target, void (T::*action)(), std::string_view name, UXTimeInterval delay,
                                  const UXRunLoopModes& modes = {UXDefaultRunLoopMode()})
    {
        performAfterDelay(target, name, delay, [target, action] { (target->*action)(); }, modes);
    }
    // Cancels the pending performAfterDelay requests of `target` on the current loop: all of them,
    // or those made with `name`.
    static void cancelPreviousPerformRequests(const UXObject* target);
    static void cancelPreviousPerformRequests(const UXObject* target, std::string_view name);

    // ---- Sources
    // Watches `fd` for `events` (POLLIN, …) in the modes; null for a negative fd or no callback.
    UXRef<UXRunLoopFileSource> addFileDescriptor(int fd, short events, UXRunLoopFileSource::Callback callback,
                                                 const UXRunLoopModes& modes = {UXDefaultRunLoopMode()});
    // Adds a signalled source for the modes (again: more modes); false if it is in another loop.
    bool addSource(UXRunLoopSource* source, const UXRunLoopModes& modes);
    void removeSource(UXRunLoopSource* source);

    // Invalidates every timer and source and drops every queued perform (waiters are released):
    // a clean loop for the next test.
    void removeAllWork();
    // What is scheduled now, for tests and diagnostics.
    size_t timerCount() const { return mTimers.size(); }
    size_t queuedPerformCount() const;

private:
    friend class UXTimer;
    friend class UXRunLoopFileSource;
    friend class UXManualClock;

    struct PerformWaiter {
        std::mutex mutex;
        std::condition_variable condition;
        bool done = false;
        void finish();
    };
    struct PerformRequest {
        uint64_t sequence = 0;
        std::function<void()> action;
        UXRef<UXObject> target;
        std::vector<std::string> modes;
        std::shared_ptr<PerformWaiter> waiter;
    };
    struct SourceEntry {
        UXRef<UXRunLoopSource> source;
        std::vector<std::string> modes;
    };
    struct FileSourceEntry {
        UXRef<UXRunLoopFileSource> source;
        std::vector<std::string> modes;
    };
    // Pushes the mode of a run for its duration, so currentMode() answers it.
    class ModeScope;

    void enqueuePerform(std::function<void()> action, const UXRunLoopModes& modes, UXObject* target,
                        std::shared_ptr<PerformWaiter> waiter);
    void removeTimer(UXTimer* timer);
    void removeFileSource(UXRunLoopFileSource* source);
    void advanceManualClock(UXManualClock* clock, UXTimeInterval target);

    // One pass without waiting; answers whether it handled anything.
    bool runPass(const std::string& mode);
    bool runQueuedPerforms(const std::string& mode);
    bool fireDueTimers(const std::string& mode, UXTimeInterval now);
    void fireTimer(UXTimer* timer, UXTimeInterval now);
    bool performReadySources(const std::string& mode);
    // Polls the file sources of the mode and the wake-up descriptor; calls back the ready ones.
    bool pollFileSources(const std::string& mode, int timeoutMilliseconds, bool& woken);
    bool hasFileSources(const std::string& mode) const;
    UXRef<UXTimer> earliestTimer(const std::string& mode) const;
    void drainWakeUp();

    std::thread::id mThread;
    UXRef<UXClock> mClock;
    int mWakeFd = -1;

    std::vector<UXRef<UXTimer>> mTimers;
    uint64_t mNextTimerSequence = 1;
    std::vector<SourceEntry> mSources;
    std::vector<FileSourceEntry> mFileSources;
    std::vector<UXRef<UXString>> mModeStack;
    int mRunDepth = 0;
    std::atomic<bool> mStopRequested{false};

    mutable std::mutex mPerformMutex;
    std::deque<PerformRequest> mPerforms;
    uint64_t mNextPerformSequence = 1;
};
