#pragma once
// The process-wide state the host checks share: the host's identity, looked up once, and its
// packed version, read on first need. Internal to the host-check files.

#include "platform/base/UXRef.h"
#include "platform/base/UXString.h"
#include "platform/services/UXHostIdentity.h"
#include "src/utility/HostNeedsCompactLayout.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

constexpr uint32_t kHostVersionUnread = 0xFFFFFFFF;

struct HostCheckState {
    std::mutex mutex;
    UXRef<UXHostIdentity> hostBundle;
    UXRef<UXString> hostIdentifier;
    bool lookedUp = false;
    uint32_t hostVersion = kHostVersionUnread;
};

HostCheckState& hostCheckState();

// True when hostIsOlderThan holds for one of the entries, tried in order.
bool anyHostIsOlderThan(const KMHostVersionLimit* entries, size_t count);

// A cached test: -1 not yet known, else 0 or 1. On first need the whole answer is computed and
// only then stored, so another thread never reads a provisional value; two threads that ask
// together may both compute it, and both store the same answer.
template <class Compute>
bool cachedHostCheck(std::atomic<int32_t>& cache, Compute compute)
{
    const int32_t cached = cache.load(std::memory_order_acquire);
    if (cached == 0 || cached == 1)
        return cached == 1;
    const bool result = compute();
    cache.store(result ? 1 : 0, std::memory_order_release);
    return result;
}

// Forgets the answers of the further checks (PrimeAllHostChecks.cpp).
void resetFurtherHostChecks();
