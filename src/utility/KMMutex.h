#pragma once
// A named mutex that knows which thread holds it. It refuses re-entry instead of deadlocking:
// lock() by the thread that already holds it answers false without locking, and only a thread
// whose lock() answered true should call unlock(). Platform failures throw KMException.

#include <atomic>
#include <pthread.h>
#include <string>
#include <thread>

class KMMutex {
public:
    explicit KMMutex(const char* name = "");
    KMMutex(const KMMutex&) = delete;
    KMMutex& operator=(const KMMutex&) = delete;
    virtual ~KMMutex();

    // Locks and answers true; answers false, without locking, when this thread already holds it.
    virtual bool lock();
    // Unlocks when this thread holds the mutex; does nothing otherwise.
    virtual void unlock();
    // Answers false only when another thread holds it (heldByMe false). When this thread already
    // held it, or it was free and is now taken, answers true; heldByMe says whether this call
    // took the lock (false when it was held already).
    virtual bool tryLock(bool& heldByMe);
    virtual bool isFree() const;
    virtual bool isOwnedByCurrentThread() const;

    const char* name() const { return mName.c_str(); }

private:
    std::string mName;
    // The default thread id means "no owner". Only the owning thread stores its own id, so a
    // thread that reads its own id here really holds the mutex.
    std::atomic<std::thread::id> mOwner{};
    pthread_mutex_t mMutex;
};
