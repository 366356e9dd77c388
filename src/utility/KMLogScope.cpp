/*
 * Decides which lines are logged and keeps the settings that shape them. Scopes are found or made
 * through the registry and then changed in place. Level, flags and category masks are relaxed
 * atomics, so checking a line takes none of the scope's own locks, but a change to several masks
 * is not seen as one step. Name, preference and own file share a mutex, and their getters return
 * copies taken under it.
 */
#include "src/utility/KMLogScope.h"

#include "src/utility/KMLogLevelPreference.h"
#include "src/utility/KMLogScopeRegistry.h"

KMLogScope::KMLogScope(uint32_t scopeID, const char* name, UXString* domain, UXString* key, uint32_t flags)
    : mScopeID(scopeID), mFlags(flags)
{
    setDescription(name, domain, key);
}

void KMLogScope::setDescription(const char* name, UXString* domain, UXString* key)
{
    std::lock_guard hold(mDescriptionMutex);
    // A null name is stored as an empty one, which the line prefix leaves out.
    mName = name ? name : "";
    mPreferenceDomain = domain;
    mPreferenceKey = key;
}

KMLogScope* KMLogScope::create(uint32_t scopeID, const char* name, UXString* preferenceDomain,
                               UXString* preferenceKey, uint32_t flags)
{
    // Registered scopes live for the process: the registry holds them to the end.
    KMLogScope* scope = new KMLogScope(scopeID, name, preferenceDomain, preferenceKey, flags);
    // Adds without looking for an earlier entry: with a duplicate ID, find keeps answering the
    // scope registered first. The preference is only stored; unlike configure, this starts no
    // watch.
    KMLogScopeRegistry::shared().add(scopeID, scope);
    return scope;
}

KMLogScope* KMLogScope::find(uint32_t scopeID)
{
    return KMLogScopeRegistry::shared().find(scopeID);
}

KMLogScope* KMLogScope::findOrCreate(uint32_t scopeID)
{
    return KMLogScopeRegistry::shared()
        .findOrAdd(scopeID, [&] { return new KMLogScope(scopeID, "", nullptr, nullptr, kKMLogDefaultFlags); })
        .first;
}

KMLogScope* KMLogScope::configure(uint32_t scopeID, const char* name, UXString* preferenceDomain,
                                  UXString* preferenceKey)
{
    auto [scope, isNew] = KMLogScopeRegistry::shared().findOrAdd(
        scopeID, [&] { return new KMLogScope(scopeID, "", nullptr, nullptr, kKMLogDefaultFlags); });
    scope->setDescription(name, preferenceDomain, preferenceKey);
    // isNew keeps repeated calls from adding further watches. A scope first made by findOrCreate
    // therefore gets its description here but no watch.
    if (preferenceDomain && isNew)
        watchLogLevelPreference(scope, preferenceDomain, preferenceKey);
    return scope;
}

KMLogScope* KMLogScope::configure(uint32_t scopeID, const char* name, UXString* preferenceDomain,
                                  UXString* preferenceKey, uint32_t flags)
{
    auto [scope, isNew] = KMLogScopeRegistry::shared().findOrAdd(
        scopeID, [&] { return new KMLogScope(scopeID, "", nullptr, nullptr, kKMLogDefaultFlags); });
    scope->setDescription(name, preferenceDomain, preferenceKey);
    // Flags first: the watched preference may set the level at once, and the cap depends on them.
    scope->setFlags(flags);
    if (preferenceDomain && isNew)
        watchLogLevelPreference(scope, preferenceDomain, preferenceKey);
    return scope;
}

void KMLogScope::setLevel(int32_t level)
{
    // The cap applies when a level is set: with the flag on, 7 is stored as 5. Turning the flag on
    // later does not lower a level already stored, and category levels are not capped.
    if ((flags() & kKMLogFlagCapAtDetails) && level > kKMLogLevelDetails)
        level = kKMLogLevelDetails;
    mLevel.store(level, std::memory_order_relaxed);
}

void KMLogScope::setLevelForCategories(uint64_t categories, int32_t level)
{
    categories &= kKMLogCategoryMask;
    if (categories == 0) {
        setLevel(level);
        return;
    }
    // Slot n holds the categories that log at level n, so a level sets the bits in every slot up
    // to its own and clears them above. Level 3 sets slots 1 to 3 and clears 4 to 7; level 0
    // clears all seven.
    for (int32_t slotLevel = 1; slotLevel <= 7; ++slotLevel) {
        std::atomic<uint64_t>& slot = mCategoriesAtLevel[size_t(slotLevel - 1)];
        if (slotLevel <= level)
            slot.fetch_or(categories, std::memory_order_relaxed);
        else
            slot.fetch_and(~categories, std::memory_order_relaxed);
    }
    // Recorded even for level 0, whose cleared slots alone would look like a category that was
    // never given a level.
    mCategoriesWithLevels.fetch_or(categories, std::memory_order_relaxed);
}

int32_t KMLogScope::levelForCategories(uint64_t categories) const
{
    // Walking down from 7 gives the highest level among the categories: 2 and 5 together answer 5.
    // If no slot holds any of them, the plain level is the answer.
    for (int32_t slotLevel = 7; slotLevel >= 1; --slotLevel) {
        if (mCategoriesAtLevel[size_t(slotLevel - 1)].load(std::memory_order_relaxed) & categories)
            return slotLevel;
    }
    return level();
}

bool KMLogScope::shouldLog(const KMLogScope* scope, int32_t level, uint64_t categories)
{
    if (!scope)
        return level < kKMLogLevelInfo;
    if (categories != 0) {
        if (level >= 1 && level <= 7 &&
            (scope->mCategoriesAtLevel[size_t(level - 1)].load(std::memory_order_relaxed) & categories))
            return true;
        // When all the line's categories have levels of their own, the scope's level has no say.
        // With the scope at 5 and category A at 2, a level 4 line for A alone is refused, but one
        // for A and a category without a level falls through to the scope and is logged.
        if ((categories & ~scope->categoriesWithLevels()) == 0)
            return false;
    }
    return scope->level() >= level;
}

bool KMLogScope::shouldLog(uint64_t scopeKey, int32_t level)
{
    return shouldLog(find(uint32_t(scopeKey)), level, scopeKey & kKMLogCategoryMask);
}

std::string KMLogScope::name() const
{
    std::lock_guard hold(mDescriptionMutex);
    return mName;
}

UXRef<UXString> KMLogScope::preferenceDomain() const
{
    std::lock_guard hold(mDescriptionMutex);
    return mPreferenceDomain;
}

UXRef<UXString> KMLogScope::preferenceKey() const
{
    std::lock_guard hold(mDescriptionMutex);
    return mPreferenceKey;
}

void KMLogScope::setOwnLogFile(KMLogFile* file, bool ownFileOnly)
{
    std::lock_guard hold(mDescriptionMutex);
    mOwnLogFile = file;
    // Without a file the restriction is dropped, as there would be no own file for the lines to
    // keep to.
    mOwnFileOnly = file && ownFileOnly;
}

KMLogFile* KMLogScope::ownLogFile() const
{
    std::lock_guard hold(mDescriptionMutex);
    return mOwnLogFile;
}

bool KMLogScope::ownFileOnly() const
{
    std::lock_guard hold(mDescriptionMutex);
    return mOwnFileOnly;
}
