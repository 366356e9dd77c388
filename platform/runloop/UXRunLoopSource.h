#pragma once
// An input source checked at every pass of the run loop it is added to: when it is ready (by
// default: signalled since it last performed) the loop calls perform() and counts the pass as
// having handled something. signal() may be called from any thread; it wakes the loop.
//
// This is the hook for event queues that live above the run loop (UXApplication's): the queue
// signals its source when an event is posted, so a loop waiting in runOnce returns and the
// application looks at its queue. See UXRunLoop.h for the whole waiting pattern.

#include "platform/base/UXWeak.h"

#include <atomic>
#include <functional>
#include <mutex>

class UXRunLoop;

class UXRunLoopSource : public UXObject {
    UX_CLASS(UXRunLoopSource, UXObject)
public:
    using Callback = std::function<void()>;

    static UXRef<UXRunLoopSource> sourceWithCallback(Callback perform);
    bool init(Callback perform);

    // Marks the source ready and wakes its run loop. Thread-safe.
    void signal();
    // Whether the loop should call perform() at this pass; the default answers the signal.
    virtual bool isReady() const { return mSignalled.load(); }
    // Clears the signal, then calls the callback.
    virtual void perform();

    // Takes the source off its run loop for good.
    void invalidate();
    bool isValid() const { return mValid.load(); }

private:
    friend class UXRunLoop;
    void setRunLoop(UXRunLoop* runLoop);

    Callback mCallback;
    std::atomic<bool> mSignalled{false};
    std::atomic<bool> mValid{true};
    mutable std::mutex mMutex;
    UXWeak<UXRunLoop> mRunLoop;
};
