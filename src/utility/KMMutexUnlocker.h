#pragma once
// Lets go of a held KMMutex for the length of a scope and takes it again at the end. It relocks
// only when it actually unlocked, so a scope entered without holding the mutex leaves it alone.

class KMMutex;

class KMMutexUnlocker {
public:
    explicit KMMutexUnlocker(KMMutex& mutex);
    KMMutexUnlocker(const KMMutexUnlocker&) = delete;
    KMMutexUnlocker& operator=(const KMMutexUnlocker&) = delete;
    ~KMMutexUnlocker();

    bool needsRelock() const { return mNeedsRelock; }

private:
    KMMutex& mMutex;
    bool mNeedsRelock = false;
};
