#pragma once
// A named diagnostic scope: a level (1 error … 7 spew), per-category levels, line-format flags and
// an optional file of its own. Scopes are registered process-wide under a four-character ID and
// live for the process; a 64-bit scope key holds the ID in its low 32 bits and categories in its
// upper 32 bits.

#include "platform/base/UXRef.h"
#include "platform/base/UXString.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

class KMLogFile;

enum : int32_t {
    kKMLogLevelAssertion = 0,
    kKMLogLevelFailIf = -1,
    kKMLogLevelInvariant = -2,
    kKMLogLevelPrecondition = -3,
    kKMLogLevelException = -4,
    kKMLogLevelError = 1,
    kKMLogLevelWarning = 2,
    kKMLogLevelNote = 3,
    kKMLogLevelInfo = 4,
    kKMLogLevelDetails = 5,
    kKMLogLevelMinutiae = 6,
    kKMLogLevelSpew = 7,
};

enum : uint32_t {
    kKMLogFlagTimeStamp = 1u << 0,
    kKMLogFlagLevelPrefix = 1u << 1,
    kKMLogFlagThread = 1u << 2,
    kKMLogFlagFileAndLine = 1u << 3,
    kKMLogFlagFunction = 1u << 4,
    kKMLogFlagCapAtDetails = 1u << 5, // levels above 5 are lowered to 5
    kKMLogFlagAsynchronous = 1u << 16,
    // Time stamp, level prefix, file and line, function: the flags of a scope made on demand.
    kKMLogDefaultFlags = kKMLogFlagTimeStamp | kKMLogFlagLevelPrefix | kKMLogFlagFileAndLine | kKMLogFlagFunction,
};

// The part of a 64-bit scope key or category argument that holds categories.
constexpr uint64_t kKMLogCategoryMask = 0xFFFFFFFF00000000ull;

class KMLogScope {
public:
    // Registers a new scope (level 3, no categories, no own file) under the ID.
    static KMLogScope* create(uint32_t scopeID, const char* name, UXString* preferenceDomain,
                              UXString* preferenceKey, uint32_t flags);
    static KMLogScope* find(uint32_t scopeID);
    // The registered scope, or a new one with the default flags.
    static KMLogScope* findOrCreate(uint32_t scopeID);
    // Finds or creates the scope and stores name, domain and key (and flags). When a domain is
    // given and the scope is new, the key in that domain is watched: its value sets the level.
    static KMLogScope* configure(uint32_t scopeID, const char* name, UXString* preferenceDomain,
                                 UXString* preferenceKey);
    static KMLogScope* configure(uint32_t scopeID, const char* name, UXString* preferenceDomain,
                                 UXString* preferenceKey, uint32_t flags);
    // Should a line of this level and these categories be logged; a null scope logs levels below 4.
    static bool shouldLog(const KMLogScope* scope, int32_t level, uint64_t categories);
    // The registry form: the key's low 32 bits find the scope, its upper 32 bits are categories.
    static bool shouldLog(uint64_t scopeKey, int32_t level);

    uint32_t scopeID() const { return mScopeID; }
    int32_t level() const { return mLevel.load(std::memory_order_relaxed); }
    void setLevel(int32_t level);
    // Categories in the upper 32 bits; zero categories set the plain level instead.
    void setLevelForCategories(uint64_t categories, int32_t level);
    int32_t levelForCategories(uint64_t categories) const;
    uint64_t categoriesWithLevels() const { return mCategoriesWithLevels.load(std::memory_order_relaxed); }

    uint32_t flags() const { return mFlags.load(std::memory_order_relaxed); }
    void setFlags(uint32_t flags) { mFlags.store(flags, std::memory_order_relaxed); }
    std::string name() const;
    UXRef<UXString> preferenceDomain() const;
    UXRef<UXString> preferenceKey() const;

    // Own-file-only holds only when a file is given. The scope does not own the file.
    void setOwnLogFile(KMLogFile* file, bool ownFileOnly);
    KMLogFile* ownLogFile() const;
    bool ownFileOnly() const;

private:
    KMLogScope(uint32_t scopeID, const char* name, UXString* domain, UXString* key, uint32_t flags);
    void setDescription(const char* name, UXString* domain, UXString* key);

    const uint32_t mScopeID;
    std::atomic<int32_t> mLevel{kKMLogLevelNote};
    std::atomic<uint64_t> mCategoriesWithLevels{0};
    std::atomic<uint32_t> mFlags{0};
    std::array<std::atomic<uint64_t>, 7> mCategoriesAtLevel{}; // slot i: level i + 1

    mutable std::mutex mDescriptionMutex; // guards the fields below
    std::string mName;
    UXRef<UXString> mPreferenceDomain;
    UXRef<UXString> mPreferenceKey;
    KMLogFile* mOwnLogFile = nullptr;
    bool mOwnFileOnly = false;
};
