#pragma once
// The further host checks: cached tests of the same shape as hostNeedsCompactLayout, for code
// that has to work around particular hosts or system versions. Nothing in the editors asks them
// yet; the built-in configuration below is the product's.
//
//   check                          true when
//   KMHostIsClassicHost            "org.tessel.ClassicHost", any version
//   KMHostIsPocketHost             "org.tessel.PocketHost", any version
//   KMHostIsOlderThanTwo           either of them before 2.0.0 (0x0200)
//   KMHostIsScriptedRunner         "org.tessel.tessel-host" any version, or a process whose name
//                                  begins with "tessel-host" or "tessel-render"
//   KMSystemLacksDrawingFix        systemLacksFix("1")
//   KMSystemLacksTimingFix         systemLacksFix("2")
//   KMSystemLacksEventFix          systemLacksFix("3")
//
// The fix query is the platform's function "UXSystemHasFix" (int fix -> non-zero when present)
// in "libux_system_fixes.so.1"; this platform ships none, so every fix test answers true.

#include <cstddef>

enum class KMHostCheck : size_t {
    KMHostIsClassicHost,
    KMHostIsPocketHost,
    KMHostIsOlderThanTwo,
    KMHostIsScriptedRunner,
    KMSystemLacksDrawingFix,
    KMSystemLacksTimingFix,
    KMSystemLacksEventFix,
};
constexpr size_t kKMHostCheckCount = 7;

// Evaluates every further check (and hostNeedsCompactLayout) once per process.
void primeAllHostChecks();
// The cached answer of one check, computed on first need.
bool hostCheck(KMHostCheck check);

// True unless the platform's fix query, looked up once, says the fix with this decimal number is
// present; also true when the query cannot be found or the text is no decimal number.
bool systemLacksFix(const char* fixNumberText);
// The same with a given query (a function int -> int found by compiled name), not cached.
bool systemLacksFixUsing(const char* fixNumberText, const char* symbolName, const char* libraryName,
                         const char* libraryPath);
// Makes `query` the platform's fix query, as if it had been looked up; the tests' reset forgets it.
void useFixQueryForTesting(int (*query)(int));
