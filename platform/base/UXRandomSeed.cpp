#include "platform/base/UXRandomSeed.h"

#include <atomic>
#include <chrono>
#include <mutex>

#include <sys/random.h>

namespace {

std::mutex& seedMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::optional<uint64_t>& fixedSeed()
{
    static std::optional<uint64_t> seed;
    return seed;
}

} // namespace

uint64_t UXRandomSeed()
{
    {
        std::lock_guard lock(seedMutex());
        if (fixedSeed())
            return *fixedSeed();
    }
    uint64_t seed = 0;
    if (::getrandom(&seed, sizeof seed, 0) == ssize_t(sizeof seed))
        return seed;
    // No entropy to be had: the clock and a counter still differ from run to run and call to call.
    static std::atomic<uint64_t> calls{0};
    return uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) ^
           (++calls * 0x9E3779B97F4A7C15ull);
}

std::optional<uint64_t> UXSetFixedRandomSeed(std::optional<uint64_t> seed)
{
    std::lock_guard lock(seedMutex());
    std::optional<uint64_t> previous = fixedSeed();
    fixedSeed() = seed;
    return previous;
}
