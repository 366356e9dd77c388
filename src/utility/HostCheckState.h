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

// A cached test: -1 not yet known, else 0 or 1. Computes it on first need by trying the entries
// in order with hostIsOlderThan until one is true.
bool evaluateHostCheck(std::atomic<int32_t>& cache, const KMHostVersionLimit* entries, size_t count);

// Forgets the answers of the further checks (PrimeAllHostChecks.cpp).
void resetFurtherHostChecks();
