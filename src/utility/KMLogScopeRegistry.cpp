/*
 * Keeps scopes in the order they were added and finds them by walking the list, so the first entry
 * under an ID wins. Access goes through Hold, whose destructor releases the spin lock on every way
 * out. findLocked expects the lock to be held already: it is not recursive, and taking it twice on
 * one thread would spin for ever.
 */
#include "src/utility/KMLogScopeRegistry.h"

#include <thread>

KMLogScopeRegistry& KMLogScopeRegistry::shared()
{
    // Never destroyed: scopes may be used while other static objects are being torn down.
    static KMLogScopeRegistry* registry = new KMLogScopeRegistry();
    return *registry;
}

KMLogScopeRegistry::Hold::Hold(std::atomic_flag& lock) : mLock(lock)
{
    // Acquire pairs with the release in the destructor, which makes entries added by the previous
    // holder visible here.
    while (mLock.test_and_set(std::memory_order_acquire))
        std::this_thread::yield();
}

KMLogScopeRegistry::Hold::~Hold()
{
    mLock.clear(std::memory_order_release);
}

KMLogScope* KMLogScopeRegistry::findLocked(uint32_t scopeID) const
{
    for (const auto& [id, scope] : mScopes) {
        if (id == scopeID)
            return scope;
    }
    return nullptr;
}

KMLogScope* KMLogScopeRegistry::find(uint32_t scopeID)
{
    Hold hold(mLock);
    return findLocked(scopeID);
}

void KMLogScopeRegistry::add(uint32_t scopeID, KMLogScope* scope)
{
    Hold hold(mLock);
    mScopes.emplace_back(scopeID, scope);
}
