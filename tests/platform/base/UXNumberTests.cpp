/*
 * Checks the number class across its bool, integer and floating kinds: kind selection, equality,
 * ordering, exact and lossy conversions, and text. Equality and ordering work on the exact
 * mathematical value, so many cases sit where a detour through double would round. Exact
 * conversions answer nothing when the value does not fit, while the plain accessors answer the
 * nearest they can.
 */
#include "platform/base/UXNumber.h"

#include "platform/base/UXString.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using Kind = UXNumber::Kind;

TEST(UXNumberTests, UXNumPicksTheKindOfTheCppType)
{
    EXPECT_EQ(UXNum(true)->kind(), Kind::Bool);
    EXPECT_EQ(UXNum(3)->kind(), Kind::Int32);
    EXPECT_EQ(UXNum(3u)->kind(), Kind::UInt32);
    EXPECT_EQ(UXNum(int64_t{3})->kind(), Kind::Int64);
    EXPECT_EQ(UXNum(uint64_t{3})->kind(), Kind::UInt64);
    EXPECT_EQ(UXNum(0.5f)->kind(), Kind::Float);
    EXPECT_EQ(UXNum(0.5)->kind(), Kind::Double);
    EXPECT_TRUE(UXNum(false)->isBool());
    EXPECT_FALSE(UXNum(0)->isBool());
}

TEST(UXNumberTests, EqualityIsByExactValueAcrossKindsButBooleansStandApart)
{
    // Converting both sides to double would be wrong: INT64_MAX is 2^63 - 1 and would round up to
    // 2^63, falsely equal to the double beside it. Casting -1 to unsigned would likewise match
    // UINT64_MAX. NaN equals NaN here, unlike the built-in comparison.
    struct Case {
        UXRef<UXNumber> a, b;
        bool equal;
    } cases[] = {
        {UXNum(1), UXNum(1.0), true},
        {UXNum(1), UXNum(1u), true},
        {UXNum(1u), UXNum(uint64_t{1}), true},
        {UXNum(-1), UXNum(uint64_t{UINT64_MAX}), false}, // no wrap-around
        {UXNum(INT64_MIN), UXNum(-9223372036854775808.0), true},
        {UXNum(uint64_t{1} << 63), UXNum(9223372036854775808.0), true},
        {UXNum(uint64_t{UINT64_MAX}), UXNum(18446744073709551616.0), false}, // 2^64 is one more
        {UXNum(INT64_MAX), UXNum(9223372036854775808.0), false},
        {UXNum(0.1f), UXNum(0.1), false}, // different values
        {UXNum(0.5f), UXNum(0.5), true},
        {UXNum(0.0), UXNum(-0.0), true},
        {UXNum(std::nan("")), UXNum(std::nanf("")), true},
        {UXNum(true), UXNum(1), false},
        {UXNum(false), UXNum(0.0), false},
        {UXNum(true), UXNum(true), true},
        {UXNum(true), UXNum(false), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a->description()->view()) + " vs " + std::string(c.b->description()->view()));
        EXPECT_EQ(c.a->isEqual(c.b), c.equal);
        EXPECT_EQ(c.b->isEqual(c.a), c.equal);
        // Equal numbers must hash alike whatever their kind, or a lookup with 7.0 could miss a key
        // stored as 7u. Unequal ones may share a hash, so nothing is asked of them.
        if (c.equal) {
            EXPECT_EQ(c.a->hash(), c.b->hash());
        }
    }
}

TEST(UXNumberTests, CompareOrdersByValueAcrossKinds)
{
    EXPECT_EQ(UXNum(-1)->compare(UXNum(uint64_t{UINT64_MAX})), UXOrderedAscending);
    EXPECT_EQ(UXNum(uint64_t{UINT64_MAX})->compare(UXNum(1e30)), UXOrderedAscending);
    EXPECT_EQ(UXNum(2)->compare(UXNum(1.5)), UXOrderedDescending);
    EXPECT_EQ(UXNum(1)->compare(UXNum(1.5)), UXOrderedAscending);
    EXPECT_EQ(UXNum(-2)->compare(UXNum(-1.5)), UXOrderedAscending);
    // The integer is 2^53 + 1, which no double can hold. Rounded to double it would become 2^53
    // and compare as equal.
    EXPECT_EQ(UXNum(int64_t{9007199254740993})->compare(UXNum(9007199254740992.0)), UXOrderedDescending);
    // NaN gets a definite place in the order, here below -1e300, where the built-in operators
    // would give none.
    EXPECT_EQ(UXNum(std::nan(""))->compare(UXNum(-1e300)), UXOrderedAscending);
    // Ordering lets a bool take part as a number, although equality keeps true and 1 apart.
    EXPECT_EQ(UXNum(true)->compare(UXNum(0.5)), UXOrderedDescending);
}

TEST(UXNumberTests, ExactConversionsAnswerOnlyWhatIsRepresentable)
{
    EXPECT_EQ(UXNum(3.0)->exactInt32(), 3);
    EXPECT_EQ(UXNum(3.5)->exactInt32(), std::nullopt);
    EXPECT_EQ(UXNum(-1)->exactUInt32(), std::nullopt);
    EXPECT_EQ(UXNum(uint64_t{1} << 32)->exactUInt32(), std::nullopt);
    EXPECT_EQ(UXNum(uint64_t{1} << 32)->exactInt64(), int64_t{1} << 32);
    EXPECT_EQ(UXNum(uint64_t{UINT64_MAX})->exactInt64(), std::nullopt);
    // 2^53 + 1 has no double of its own, while 2^53 in the next line does. The same limit for
    // float lies at 2^24, which is why 16777217 fails further down.
    EXPECT_EQ(UXNum(int64_t{9007199254740993})->exactDouble(), std::nullopt);
    EXPECT_EQ(UXNum(int64_t{9007199254740992})->exactDouble(), 9007199254740992.0);
    EXPECT_EQ(UXNum(uint64_t{UINT64_MAX})->exactDouble(), std::nullopt);
    EXPECT_EQ(UXNum(0.1)->exactFloat(), std::nullopt);
    EXPECT_EQ(UXNum(0.25)->exactFloat(), 0.25f);
    EXPECT_EQ(UXNum(1e300)->exactFloat(), std::nullopt);
    EXPECT_EQ(UXNum(16777217)->exactFloat(), std::nullopt);
    EXPECT_EQ(UXNum(0.1f)->exactDouble(), static_cast<double>(0.1f));
    // The bridge goes one way: a bool gives no exact integer, yet the integer 1 gives an exact
    // bool.
    EXPECT_EQ(UXNum(true)->exactInt32(), std::nullopt);
    EXPECT_EQ(UXNum(1)->exactBool(), true);
    EXPECT_EQ(UXNum(2)->exactBool(), std::nullopt);
    EXPECT_TRUE(std::isnan(*UXNum(std::nan(""))->exactFloat()));
}

TEST(UXNumberTests, AccessorsTruncateAndSaturateWithoutUndefinedBehaviour)
{
    // Fractions are cut towards zero, so -2.7 gives -2 and not -3. Values out of range stop at the
    // nearest limit, -5 as unsigned gives 0, and NaN gives 0; a bare cast from floating point
    // would be undefined for such values.
    EXPECT_EQ(UXNum(-2.7)->intValue(), -2);
    EXPECT_EQ(UXNum(1e20)->intValue(), INT32_MAX);
    EXPECT_EQ(UXNum(-1e20)->longLongValue(), INT64_MIN);
    EXPECT_EQ(UXNum(1e30)->unsignedLongLongValue(), UINT64_MAX);
    EXPECT_EQ(UXNum(-5)->unsignedIntValue(), 0u);
    EXPECT_EQ(UXNum(std::nan(""))->intValue(), 0);
    EXPECT_EQ(UXNum(uint64_t{UINT64_MAX})->longLongValue(), INT64_MAX);
    EXPECT_EQ(UXNum(true)->intValue(), 1);
    // The test is for non-zero, not for the truncated integer, which would be 0 here.
    EXPECT_TRUE(UXNum(0.5)->boolValue());
    EXPECT_FALSE(UXNum(0u)->boolValue());
    EXPECT_FLOAT_EQ(UXNum(3u)->floatValue(), 3.0f);
}

TEST(UXNumberTests, DescriptionIsShortestExactText)
{
    EXPECT_EQ(UXNum(true)->description()->view(), "true");
    EXPECT_EQ(UXNum(-42)->description()->view(), "-42");
    EXPECT_EQ(UXNum(uint64_t{UINT64_MAX})->description()->view(), "18446744073709551615");
    // The digits are the fewest that identify the value within its own type, so the float does not
    // show the tail it would have as a double. Unequal numbers can therefore print alike, as 0.1f
    // and 0.1 do.
    EXPECT_EQ(UXNum(0.1f)->description()->view(), "0.1");
    EXPECT_EQ(UXNum(0.1)->description()->view(), "0.1");
    EXPECT_EQ(UXString::stringWithFormat("v=%@", UXNum(2.5).get())->view(), "v=2.5");
}

} // namespace
