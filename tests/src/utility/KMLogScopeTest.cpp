/*
 * Exercises log scopes through a process-wide registry keyed by four-character IDs: scopes are
 * created, configured and given levels, then asked whether a message would be logged. The question
 * has two forms, one taking a scope pointer and separate categories, the other a single 64-bit key
 * with the ID in the low half and categories in the high half. A category's own level overrides
 * the scope's plain level. Nothing here unregisters a scope, so the tests use different IDs;
 * reusing one would carry level and flags from one test into another.
 */
#include "src/utility/KMFourCharCode.h"
#include "src/utility/KMLogScope.h"

#include <gtest/gtest.h>

namespace {

// Category bits start at bit 32, so combining them with a 32-bit scope ID cannot change the ID.
constexpr uint64_t kCategoryA = 1ull << 32;
constexpr uint64_t kCategoryB = 1ull << 33;
constexpr uint64_t kCategoryC = 1ull << 40;

// Widens the ID before the OR and does not mask the categories, so callers must pass bits from 32
// upwards. For example, ID 0x1234 with kCategoryA gives 0x100001234.
uint64_t key(uint32_t scopeID, uint64_t categories = 0)
{
    return uint64_t(scopeID) | categories;
}

TEST(KMLogScope, RegistryFindsCreatesOnDemandAndConfigures)
{
    // A plain find must not register anything. This holds only while nothing else in the process
    // uses this ID.
    EXPECT_EQ(KMLogScope::find(KMFourCC("tsR0")), nullptr);
    KMLogScope* created = KMLogScope::create(KMFourCC("tsR1"), "One", nullptr, nullptr, kKMLogFlagThread);
    EXPECT_EQ(KMLogScope::find(KMFourCC("tsR1")), created);
    EXPECT_EQ(created->level(), kKMLogLevelNote);
    EXPECT_EQ(created->flags(), uint32_t(kKMLogFlagThread));
    EXPECT_EQ(created->name(), "One");
    EXPECT_EQ(created->categoriesWithLevels(), 0u);

    KMLogScope* onDemand = KMLogScope::findOrCreate(KMFourCC("tsR2"));
    ASSERT_NE(onDemand, nullptr);
    // The caller passed no flags, so these come from the registry. The literal makes a change of
    // that set show up here.
    EXPECT_EQ(onDemand->flags(), 27u);
    EXPECT_EQ(KMLogScope::findOrCreate(KMFourCC("tsR2")), onDemand);

    // Configuring keeps the scope and its level, and replaces name, domain, key and flags.
    onDemand->setLevel(kKMLogLevelInfo);
    // This local hides the key() helper for the rest of the test. It is later compared by pointer,
    // so the scope has to keep this very object and not an equal one.
    UXRef<UXString> key = UXStr("UnusedKey");
    KMLogScope* configured = KMLogScope::configure(KMFourCC("tsR2"), "Two", nullptr, key, kKMLogFlagLevelPrefix);
    EXPECT_EQ(configured, onDemand);
    EXPECT_EQ(configured->name(), "Two");
    EXPECT_EQ(configured->preferenceKey().get(), key.get());
    EXPECT_EQ(configured->preferenceDomain().get(), nullptr);
    EXPECT_EQ(configured->flags(), uint32_t(kKMLogFlagLevelPrefix));
    EXPECT_EQ(configured->level(), kKMLogLevelInfo);
}

TEST(KMLogScope, WithoutAScopeOnlyErrorsWarningsAndNotesAreLogged)
{
    for (int32_t level = kKMLogLevelException; level <= 8; ++level)
        EXPECT_EQ(KMLogScope::shouldLog(nullptr, level, 0), level < 4) << level;
    // An unregistered key behaves the same.
    EXPECT_TRUE(KMLogScope::shouldLog(key(KMFourCC("tsN0")), kKMLogLevelNote));
    EXPECT_FALSE(KMLogScope::shouldLog(key(KMFourCC("tsN0")), kKMLogLevelInfo));
}

TEST(KMLogScope, PlainLevelDecidesAndCapFlagLowersToDetails)
{
    KMLogScope* scope = KMLogScope::create(KMFourCC("tsL1"), "L", nullptr, nullptr, kKMLogDefaultFlags);
    scope->setLevel(kKMLogLevelInfo);
    EXPECT_TRUE(KMLogScope::shouldLog(scope, kKMLogLevelInfo, 0));
    EXPECT_FALSE(KMLogScope::shouldLog(scope, kKMLogLevelDetails, 0));
    // The key carries no category bits, so the scope found by its ID decides with its plain level:
    // error passes under info, spew does not.
    EXPECT_TRUE(KMLogScope::shouldLog(key(KMFourCC("tsL1")), kKMLogLevelError));
    EXPECT_FALSE(KMLogScope::shouldLog(key(KMFourCC("tsL1")), kKMLogLevelSpew));

    scope->setLevel(kKMLogLevelSpew);
    EXPECT_EQ(scope->level(), kKMLogLevelSpew);
    // The level is set again after the flags change because the cap is checked as part of
    // setLevel: spew (7) becomes details (5).
    scope->setFlags(kKMLogDefaultFlags | kKMLogFlagCapAtDetails);
    scope->setLevel(kKMLogLevelSpew);
    EXPECT_EQ(scope->level(), kKMLogLevelDetails);
    // The cap is an upper bound, so a level below it is kept as given.
    scope->setLevel(kKMLogLevelWarning);
    EXPECT_EQ(scope->level(), kKMLogLevelWarning);
}

TEST(KMLogScope, CategoryLevelsOverrideThePlainLevel)
{
    KMLogScope* scope = KMLogScope::create(KMFourCC("tsC1"), "C", nullptr, nullptr, kKMLogDefaultFlags);
    scope->setLevel(kKMLogLevelWarning);
    scope->setLevelForCategories(kCategoryA, kKMLogLevelDetails);
    EXPECT_EQ(scope->categoriesWithLevels(), kCategoryA);
    EXPECT_EQ(scope->levelForCategories(kCategoryA), kKMLogLevelDetails);
    EXPECT_EQ(scope->levelForCategories(kCategoryB), kKMLogLevelWarning) << "no entry: the plain level";

    struct Case {
        uint64_t categories;
        int32_t level;
        bool expected;
    };
    const Case cases[] = {
        {kCategoryA, kKMLogLevelDetails, true},  // in the category's range, above the plain level
        {kCategoryA, kKMLogLevelMinutiae, false}, // above the category's level: refused outright
        {kCategoryA, kKMLogLevelError, true},
        {kCategoryB, kKMLogLevelNote, false},    // unknown category: the plain level decides
        {kCategoryB, kKMLogLevelWarning, true},
        {kCategoryA | kCategoryB, kKMLogLevelDetails, true},   // one category in range suffices
        {kCategoryA | kCategoryB, kKMLogLevelMinutiae, false}, // B has no entry: plain level (2) decides
        {0, kKMLogLevelDetails, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KMLogScope::shouldLog(scope, c.level, c.categories), c.expected)
            << std::hex << c.categories << " level " << std::dec << c.level;
    // The registry form takes the categories from the key's upper half.
    EXPECT_TRUE(KMLogScope::shouldLog(key(KMFourCC("tsC1"), kCategoryA), kKMLogLevelDetails));
    EXPECT_FALSE(KMLogScope::shouldLog(key(KMFourCC("tsC1"), kCategoryA), kKMLogLevelMinutiae));

    // Lowering a category removes it from the higher slots; raising adds it again.
    scope->setLevelForCategories(kCategoryA, kKMLogLevelError);
    EXPECT_EQ(scope->levelForCategories(kCategoryA), kKMLogLevelError);
    // A category can also restrict. Warning (2) would pass the plain level, which is still
    // warning, but A's own level is now error (1), and that decides.
    EXPECT_FALSE(KMLogScope::shouldLog(scope, kKMLogLevelWarning, kCategoryA));
    scope->setLevelForCategories(kCategoryA | kCategoryC, kKMLogLevelSpew);
    EXPECT_EQ(scope->levelForCategories(kCategoryC), kKMLogLevelSpew);
    // B was asked about but never given a level, so its bit must not appear; queries leave no
    // entry behind.
    EXPECT_EQ(scope->categoriesWithLevels(), kCategoryA | kCategoryC);
    EXPECT_TRUE(KMLogScope::shouldLog(scope, kKMLogLevelSpew, kCategoryA));

    // No categories in the argument (the ID half is ignored): the plain level is set instead.
    scope->setLevelForCategories(0x1234, kKMLogLevelInfo);
    EXPECT_EQ(scope->level(), kKMLogLevelInfo);
    EXPECT_EQ(scope->categoriesWithLevels(), kCategoryA | kCategoryC);
}

} // namespace
