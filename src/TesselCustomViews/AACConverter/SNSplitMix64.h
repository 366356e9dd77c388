#pragma once
// SNSplitMix64: the listening test's generator, a 64-bit state advanced by a fixed odd constant
// and mixed into each output.

#include <cstdint>

class SNSplitMix64 {
public:
    explicit SNSplitMix64(uint64_t seed = 0) : mState(seed) {}
    uint64_t next()
    {
        mState += 0x9E3779B97F4A7C15ull;
        uint64_t z = mState;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

private:
    uint64_t mState;
};
