#include "platform/base/UXWeakControl.h"

#include "platform/base/UXObject.h"

void UXWeakControl::releaseControl() noexcept
{
    if (mCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

bool UXWeakControl::tryRetainObject()
{
    // The mutex keeps the object's memory from going while we look at its count: a dying object
    // takes the same mutex in objectDied() before it is deleted.
    std::lock_guard<std::mutex> lock(mMutex);
    return mObject && mObject->tryRetain();
}

bool UXWeakControl::isAlive()
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mObject && mObject->retainCount() > 0;
}

void UXWeakControl::objectDied()
{
    std::lock_guard<std::mutex> lock(mMutex);
    mObject = nullptr;
}
