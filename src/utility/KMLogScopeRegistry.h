#pragma once
// The process-wide list of (four-character ID, scope) pairs behind KMLogScope's find and create.
// A spin lock guards it: every hold is a short walk or append, never a call outward.

#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

class KMLogScope;

class KMLogScopeRegistry {
public:
    static KMLogScopeRegistry& shared();

    KMLogScope* find(uint32_t scopeID);
    void add(uint32_t scopeID, KMLogScope* scope);
    // Adds the scope made by make() unless one is registered under the ID; answers the registered
    // scope and whether it was added now. make() runs under the lock and must not log.
    template <class Make>
    std::pair<KMLogScope*, bool> findOrAdd(uint32_t scopeID, Make make)
    {
        Hold hold(mLock);
        if (KMLogScope* scope = findLocked(scopeID))
            return {scope, false};
        KMLogScope* scope = make();
        mScopes.emplace_back(scopeID, scope);
        return {scope, true};
    }

private:
    struct Hold {
        explicit Hold(std::atomic_flag& lock);
        ~Hold();
        std::atomic_flag& mLock;
    };
    KMLogScope* findLocked(uint32_t scopeID) const;

    std::atomic_flag mLock = ATOMIC_FLAG_INIT;
    std::vector<std::pair<uint32_t, KMLogScope*>> mScopes;
};
