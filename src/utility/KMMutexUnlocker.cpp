/*
 * Constructor and destructor must run on the same thread, since unlocking and relocking act for
 * the calling thread.
 */
#include "src/utility/KMMutexUnlocker.h"

#include "src/utility/KMMutex.h"

KMMutexUnlocker::KMMutexUnlocker(KMMutex& mutex) : mMutex(mutex)
{
    if (mMutex.isOwnedByCurrentThread()) {
        mMutex.unlock();
        mNeedsRelock = true;
    }
}

KMMutexUnlocker::~KMMutexUnlocker()
{
    if (mNeedsRelock)
        mMutex.lock();
}
