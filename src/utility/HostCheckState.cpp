/*
 * Owns the one state object shared by the host checks and tests a list of version limits, stopping
 * at the first match.
 */
#include "src/utility/HostCheckState.h"

HostCheckState& hostCheckState()
{
    // Built on the first call; the language makes that initialisation thread-safe.
    static HostCheckState state;
    return state;
}

bool anyHostIsOlderThan(const KMHostVersionLimit* entries, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        if (hostIsOlderThan(entries[i].identifier, entries[i].limit))
            return true;
    }
    return false;
}
