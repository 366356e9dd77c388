/*
 * Runs queued work one item at a time on a detached thread. mQueued counts work added and mDone
 * work finished, so a waiter needs only to see mDone reach the mQueued of its call. The worker and
 * the waiters share one condition variable, so a change wakes them all.
 */
#include "src/utility/KMLogQueue.h"

#include "src/utility/KMThreadName.h"

#include <thread>

KMLogQueue& KMLogQueue::shared()
{
    // Never destroyed, and its thread never joined: lines may be queued until the process ends.
    static KMLogQueue* queue = new KMLogQueue();
    return *queue;
}

KMLogQueue::KMLogQueue()
{
    std::thread([this] { run(); }).detach();
}

void KMLogQueue::enqueue(std::function<void()> work)
{
    {
        std::lock_guard hold(mMutex);
        mWork.push_back(std::move(work));
        ++mQueued;
    }
    mChanged.notify_all();
}

// Must not be called from queued work: that item is counted in the target but not yet done, so the
// wait would never end.
void KMLogQueue::waitUntilEmpty()
{
    std::unique_lock hold(mMutex);
    uint64_t target = mQueued;
    mChanged.wait(hold, [&] { return mDone >= target; });
}

void KMLogQueue::run()
{
    KMThreadName::setCurrent("KMLogQueue");
    std::unique_lock hold(mMutex);
    for (;;) {
        mChanged.wait(hold, [&] { return !mWork.empty(); });
        std::function<void()> work = std::move(mWork.front());
        mWork.pop_front();
        // Released while the work runs, so that other threads, and the work itself, can queue
        // more.
        hold.unlock();
        work();
        hold.lock();
        ++mDone;
        mChanged.notify_all();
    }
}
