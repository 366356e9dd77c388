#pragma once
// A once-guard for the host checks: the first run() calls the function, later calls return at
// once; callers that arrive while it runs wait for it. Unlike std::once_flag it can be re-armed,
// which only the tests' reset does.

#include <atomic>
#include <mutex>

class HostCheckOnce {
public:
    template <class Function>
    void run(Function&& function)
    {
        if (mDone.load(std::memory_order_acquire))
            return;
        std::lock_guard<std::mutex> lock(mMutex);
        if (mDone.load(std::memory_order_relaxed))
            return;
        function();
        mDone.store(true, std::memory_order_release);
    }
    void reset()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mDone.store(false, std::memory_order_release);
    }

private:
    std::mutex mMutex;
    std::atomic<bool> mDone{false};
};
