#pragma once
// UXRandomSeed: where generators that must not repeat between runs take their seeds. By default
// each seed comes from the system's entropy (getrandom); a run that must be reproducible (a host
// script, a test) fixes one seed for every generator made from then on.

#include <cstdint>
#include <optional>

// A fresh seed: the fixed one when set, else 64 bits of the system's entropy.
uint64_t UXRandomSeed();
// Fixes the seed (nullopt: entropy again); answers the previous setting.
std::optional<uint64_t> UXSetFixedRandomSeed(std::optional<uint64_t> seed);
