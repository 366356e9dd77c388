#pragma once
// The block that weak references to one object share. It outlives the object while any weak
// reference holds it, and answers whether the object is still alive.

#include <atomic>
#include <cstdint>
#include <mutex>

class UXObject;

class UXWeakControl {
public:
    explicit UXWeakControl(const UXObject* object) : mObject(object) {}
    UXWeakControl(const UXWeakControl&) = delete;
    UXWeakControl& operator=(const UXWeakControl&) = delete;

    void retainControl() noexcept { mCount.fetch_add(1, std::memory_order_relaxed); }
    void releaseControl() noexcept;

    // Retains the object if it is still alive; answers whether it did.
    bool tryRetainObject();
    bool isAlive();
    // Called by the dying object before its memory goes.
    void objectDied();

private:
    std::mutex mMutex;
    const UXObject* mObject;
    // One for the object while it lives, one per weak reference.
    std::atomic<uint32_t> mCount{1};
};
