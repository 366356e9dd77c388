/*
 * Answers a fixed set of yes-or-no questions about the host process and the system. Each question
 * is a row in kChecks, and hostCheck combines its host, process-name and fix tests into one answer
 * held in the matching gCaches slot. Fix tests call a function found at run time in a system
 * library, looked up once and shared. primeAllHostChecks runs the whole set up front, and
 * resetFurtherHostChecks returns this state to its start.
 */
#include "src/utility/PrimeAllHostChecks.h"

#include "src/utility/HostCheckOnce.h"
#include "src/utility/HostCheckState.h"
#include "src/utility/LookUpLibrarySymbol.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace {

constexpr const char* kFixQuerySymbol = "_UXSystemHasFix";
constexpr const char* kFixQueryLibraryName = "UXSystemFixes";
constexpr const char* kFixQueryLibraryPath = "libux_system_fixes.so.1";

using FixQuery = int (*)(int);

const KMHostVersionLimit kClassicHost[] = {{"org.tessel.ClassicHost", 0xFFFF}};
const KMHostVersionLimit kPocketHost[] = {{"org.tessel.PocketHost", 0xFFFF}};
const KMHostVersionLimit kOlderThanTwo[] = {{"org.tessel.ClassicHost", 0x0200}, {"org.tessel.PocketHost", 0x0200}};
const KMHostVersionLimit kScriptedRunner[] = {{"org.tessel.tessel-host", 0xFFFF}};
const char* const kScriptedProcessNames[] = {"tessel-host", "tessel-render"};

struct CheckDefinition {
    const KMHostVersionLimit* entries;
    size_t entryCount;
    const char* const* processNames; // two names, or null
    const char* fixNumber;           // a fix test when set
};

// Rows are indexed by the numeric value of KMHostCheck, so their order must follow that enum.
const CheckDefinition kChecks[kKMHostCheckCount] = {
    {kClassicHost, 1, nullptr, nullptr},
    {kPocketHost, 1, nullptr, nullptr},
    {kOlderThanTwo, 2, nullptr, nullptr},
    {kScriptedRunner, 1, kScriptedProcessNames, nullptr},
    {nullptr, 0, nullptr, "1"},
    {nullptr, 0, nullptr, "2"},
    {nullptr, 0, nullptr, "3"},
};

// One -1 per check: if the count grows, add another here, because elements without an initializer
// would start at 0. The reset also goes back to -1.
std::atomic<int32_t> gCaches[kKMHostCheckCount] = {-1, -1, -1, -1, -1, -1, -1};
HostCheckOnce gAllChecksOnce;

// The platform's fix query, looked up once.
std::atomic<bool> gFixQueryLookedUp{false};
std::atomic<FixQuery> gFixQuery{nullptr};
std::mutex gFixQueryMutex;

bool processNameBeginsWith(const char* const* names)
{
    const char* process = program_invocation_short_name;
    if (!process)
        return false;
    // The bound is fixed, so a row with process names must supply two. Only the beginning is
    // compared: "tessel-render-2" matches "tessel-render".
    for (size_t i = 0; i < 2; ++i) {
        if (std::strncmp(process, names[i], std::strlen(names[i])) == 0)
            return true;
    }
    return false;
}

// The fix number of a text of 1 to 9 decimal digits, or -1.
int fixNumber(const char* text)
{
    if (!text || !*text)
        return -1;
    int value = 0;
    for (size_t i = 0; text[i]; ++i) {
        // Nine digits at most keep the value within int: 999999999 fits, while a tenth digit could
        // overflow.
        if (i == 9 || text[i] < '0' || text[i] > '9')
            return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

bool lacksFix(const char* fixNumberText, FixQuery query)
{
    const int number = fixNumber(fixNumberText);
    // When the question cannot be asked, the fix counts as lacking; a missing library therefore
    // gives the same answer as a query that returns 0.
    if (!query || number < 0)
        return true;
    return query(number) == 0;
}

} // namespace

bool systemLacksFixUsing(const char* fixNumberText, const char* symbolName, const char* libraryName,
                         const char* libraryPath)
{
    // Looks the symbol up on each call and leaves the shared query untouched.
    return lacksFix(fixNumberText,
                    reinterpret_cast<FixQuery>(lookUpLibrarySymbol(symbolName, libraryName, libraryPath)));
}

bool systemLacksFix(const char* fixNumberText)
{
    // Double-checked locking: the pointer is written before the flag is released, so a thread that
    // sees the flag set also sees the pointer. A failed lookup is remembered as null and not tried
    // again.
    if (!gFixQueryLookedUp.load(std::memory_order_acquire)) {
        std::lock_guard<std::mutex> lock(gFixQueryMutex);
        if (!gFixQueryLookedUp.load(std::memory_order_relaxed)) {
            gFixQuery = reinterpret_cast<FixQuery>(
                lookUpLibrarySymbol(kFixQuerySymbol, kFixQueryLibraryName, kFixQueryLibraryPath));
            gFixQueryLookedUp.store(true, std::memory_order_release);
        }
    }
    return lacksFix(fixNumberText, gFixQuery.load());
}

bool hostCheck(KMHostCheck check)
{
    const size_t index = static_cast<size_t>(check);
    if (index >= kKMHostCheckCount)
        return false;
    const CheckDefinition& definition = kChecks[index];
    // Identity, process name and fix together make the answer; none is published on its own.
    return cachedHostCheck(gCaches[index], [&definition] {
        // The tests stop at the first match, so the fix library is looked up only for rows that
        // have a fix number.
        return anyHostIsOlderThan(definition.entries, definition.entryCount)
            || (definition.processNames && processNameBeginsWith(definition.processNames))
            || (definition.fixNumber && systemLacksFix(definition.fixNumber));
    });
}

void useFixQueryForTesting(int (*query)(int))
{
    std::lock_guard<std::mutex> lock(gFixQueryMutex);
    // Setting the flag as well keeps systemLacksFix from replacing this query with the real one.
    // The slots in gCaches are not cleared here, and resetFurtherHostChecks drops the query, so
    // reset first and install the query afterwards.
    gFixQuery = query;
    gFixQueryLookedUp.store(true, std::memory_order_release);
}

void primeAllHostChecks()
{
    gAllChecksOnce.run([] {
        // The answers are dropped; the calls are made so that the work is done before the checks
        // are needed.
        hostNeedsCompactLayout();
        for (size_t i = 0; i < kKMHostCheckCount; ++i)
            hostCheck(static_cast<KMHostCheck>(i));
    });
}

void resetFurtherHostChecks()
{
    for (auto& cache : gCaches)
        cache = -1;
    // Without this, a later primeAllHostChecks would not run its checks again.
    gAllChecksOnce.reset();
    std::lock_guard<std::mutex> lock(gFixQueryMutex);
    // Clearing the pointer and the flag under the lock keeps a lookup in progress from
    // interleaving with the reset; the next fix test looks the symbol up afresh.
    gFixQuery = nullptr;
    gFixQueryLookedUp = false;
}
