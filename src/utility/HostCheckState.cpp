#include "src/utility/HostCheckState.h"

HostCheckState& hostCheckState()
{
    static HostCheckState state;
    return state;
}

bool evaluateHostCheck(std::atomic<int32_t>& cache, const KMHostVersionLimit* entries, size_t count)
{
    const int32_t cached = cache.load(std::memory_order_acquire);
    if (cached == 0 || cached == 1)
        return cached == 1;
    bool result = false;
    for (size_t i = 0; i < count && !result; ++i)
        result = hostIsOlderThan(entries[i].identifier, entries[i].limit);
    cache.store(result ? 1 : 0, std::memory_order_release);
    return result;
}
