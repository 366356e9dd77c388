#pragma once
// The sample values of the audio fixtures in tests/data/audio/, shared by the program that writes
// them and the tests that read them. Every channel is a sawtooth of period 1024 frames, channel c
// starting 256·c frames in: at frame i its step is k = (i + 256·c) mod 1024 and its value
// (k − 512) / 1024, which every fixture format holds exactly (as the integer (k − 512) · 2^(bits−11)
// in a PCM file of that depth), so a frame read back as a float equals the ramp exactly.

#include <cstdint>

namespace AudioFixtureRamp {

constexpr int64_t kPeriod = 1024;

inline int64_t step(int64_t frame, int channel) { return (frame + 256 * channel) % kPeriod; }

inline float value(int64_t frame, int channel) { return float(step(frame, channel) - 512) / float(kPeriod); }

// The value as a PCM integer of that depth (8 to 32 bits).
inline int32_t integerValue(int64_t frame, int channel, int bits)
{
    return int32_t((step(frame, channel) - 512) * (int64_t(1) << (bits - 11)));
}

} // namespace AudioFixtureRamp
