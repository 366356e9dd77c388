/*
 * A mutex that remembers its owner, so that locking it again on the same thread returns at once
 * instead of deadlocking. Nesting is not counted: the first unlock by the owner releases it.
 * Callers must therefore unlock only when lock returned true or tryLock set heldByMe.
 */
#include "src/utility/KMMutex.h"

#include "src/utility/KMException.h"

#include <cerrno>

KMMutex::KMMutex(const char* name) : mName(name ? name : "")
{
    int status = pthread_mutex_init(&mMutex, nullptr);
    if (status != 0)
        throw KMException(status);
}

KMMutex::~KMMutex()
{
    pthread_mutex_destroy(&mMutex);
}

bool KMMutex::lock()
{
    if (isOwnedByCurrentThread())
        return false;
    int status = pthread_mutex_lock(&mMutex);
    if (status != 0)
        throw KMException(status);
    mOwner.store(std::this_thread::get_id(), std::memory_order_release);
    return true;
}

void KMMutex::unlock()
{
    if (!isOwnedByCurrentThread())
        return;
    // Cleared while the mutex is still held; after the release another thread might already have
    // stored its ID, and this store would erase it.
    mOwner.store(std::thread::id(), std::memory_order_release);
    int status = pthread_mutex_unlock(&mMutex);
    if (status != 0)
        throw KMException(status);
}

bool KMMutex::tryLock(bool& heldByMe)
{
    heldByMe = false;
    // True with heldByMe false means that an outer caller on this thread holds the mutex and will
    // release it.
    if (isOwnedByCurrentThread())
        return true;
    int status = pthread_mutex_trylock(&mMutex);
    if (status == EBUSY)
        return false;
    if (status != 0)
        throw KMException(status);
    mOwner.store(std::this_thread::get_id(), std::memory_order_release);
    heldByMe = true;
    return true;
}

bool KMMutex::isFree() const
{
    // A snapshot only: another thread may take the mutex before the caller acts on the answer.
    return mOwner.load(std::memory_order_acquire) == std::thread::id();
}

bool KMMutex::isOwnedByCurrentThread() const
{
    // Reliable without the mutex, because other threads never store this thread's ID.
    return mOwner.load(std::memory_order_acquire) == std::this_thread::get_id();
}
