/*
 * Hands call records to one observer shared by the whole process. SNSetCallObserver swaps it under
 * gObserverMutex and updates gInstalled, which SNRecordCall reads first so that untraced calls
 * take no lock. tInsideObserver is per thread and drops records of calls made from within the
 * observer.
 */
#include "platform/soundnode/SNCallTrace.h"

#include "platform/base/UXObject.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <utility>

namespace {

std::mutex gObserverMutex;
std::shared_ptr<const SNCallObserver> gObserver;
std::atomic<bool> gInstalled{false};
thread_local bool tInsideObserver = false;

} // namespace

SNCallObserver SNSetCallObserver(SNCallObserver observer)
{
    std::shared_ptr<const SNCallObserver> fresh;
    if (observer)
        fresh = std::make_shared<const SNCallObserver>(std::move(observer));
    std::lock_guard lock(gObserverMutex);
    std::shared_ptr<const SNCallObserver> previous = std::exchange(gObserver, fresh);
    gInstalled.store(fresh != nullptr);
    return previous ? *previous : SNCallObserver{};
}

bool SNCallObserverInstalled()
{
    return gInstalled.load(std::memory_order_relaxed);
}

void SNRecordCall(const SNCallRecord& record)
{
    if (tInsideObserver || !SNCallObserverInstalled())
        return;
    std::shared_ptr<const SNCallObserver> observer;
    {
        // The copied pointer keeps the observer alive if another thread replaces it meanwhile. The
        // lock ends before the call, so the observer may itself call SNSetCallObserver without
        // deadlock.
        std::lock_guard lock(gObserverMutex);
        observer = gObserver;
    }
    if (!observer)
        return;
    struct Inside {
        Inside() { tInsideObserver = true; }
        ~Inside() { tInsideObserver = false; }
    } inside;
    (*observer)(record);
}

std::string SNSenderName(const UXObject* sender)
{
    return sender ? sender->className() : std::string();
}
