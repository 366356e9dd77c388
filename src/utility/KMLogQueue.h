#pragma once
// The shared background queue of asynchronous log lines: one thread, started on first use, that
// writes the lines in the order they were queued.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

class KMLogQueue {
public:
    static KMLogQueue& shared();

    void enqueue(std::function<void()> work);
    // Blocks until every line queued before the call has been written.
    void waitUntilEmpty();

private:
    KMLogQueue();
    void run();

    std::mutex mMutex;
    std::condition_variable mChanged;
    std::deque<std::function<void()>> mWork;
    uint64_t mQueued = 0;
    uint64_t mDone = 0;
};
