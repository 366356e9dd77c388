#pragma once
// Host-application checks: whether the host that loaded the bundle is an older version of a
// known host application, judged from the host's declared identity (UXHostIdentity).
//
// hostNeedsCompactLayout is true inside the hosts of the built-in list below, whose editor panes
// are too small for the editors' details areas; the editors then offer no details disclosure.
// The built-in list (identifier compared exactly, case included; limit in the packed version's
// upper half, major.minor.patch as 0xMMmp):
//   "org.tessel.ClassicHost"  before 0x0200 (versions below 2.0.0)
//   "org.tessel.PocketHost"   before 0x0115 (versions below 1.1.5)
// Run tessel-host under one of these identities to see the compact layout.
//
// Answers are computed once and kept for the life of the process; the host declares its identity
// before the first editor opens. Callers prime the answer first:
//   primeHostNeedsCompactLayout();
//   if (hostNeedsCompactLayout()) …

#include <cstdint>
#include <string_view>

struct KMHostVersionLimit {
    const char* identifier;
    uint16_t limit; // the packed version's upper half; 0xFFFF accepts every version
};

// The two entries of hostNeedsCompactLayout, in the order they are tried.
extern const KMHostVersionLimit kHostNeedsCompactLayoutHosts[2];

// Evaluates hostNeedsCompactLayout once per process, however many threads call it together.
void primeHostNeedsCompactLayout();
// The cached answer, computed on the first call.
bool hostNeedsCompactLayout();
// True when the host's identifier is exactly the given one and its packed version, shifted right
// by 16 bits, is below the limit. A matching host without a readable version (0) is below every
// non-zero limit. The host's identity is looked up once per process, its version on first need.
bool hostIsOlderThan(std::string_view identifier, uint16_t limit);

// The packed version of a short version text such as "10.4" (0x10408000) or "2.1.5b12"
// (0x0215600C): major (0 to 2 digits), optional '.' minor digit, optional '.' patch digit, then
// an optional stage letter d, a, b or f with up to three build digits (at most 255). The text
// has 1 to 10 characters, all consumed; anything else gives 0.
uint32_t hostVersionFromShortVersionText(std::string_view text);

// Forgets every cached host answer, the looked-up identity and the once-guards, as at process
// start. For tests, which run the checks under several declared identities.
void resetHostChecksForTesting();
