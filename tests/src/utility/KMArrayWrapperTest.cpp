/*
 * Tests an array wrapper against a real array: what its typed getters return, when its changes
 * take effect, how it holds references, and how found entries move into other wrappers. The getter
 * and holder tests share one sample array, whose entries they address by fixed index. The others
 * build small arrays of their own and keep a reference beside the wrapper, so each effect can be
 * checked on the array itself. The first constructor flag chooses whether the wrapper retains the
 * array, the second whether it may change it.
 */
#include "platform/base/UXArray.h"
#include "platform/base/UXData.h"
#include "platform/base/UXDictionary.h"
#include "platform/base/UXNumber.h"
#include "platform/base/UXString.h"
#include "src/utility/KMArrayWrapper.h"
#include "src/utility/KMDictionaryWrapper.h"
#include "src/utility/KMStringWrapper.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>

namespace {

// Entries: 0 boolean true, 1 int 7, 2 double -2.5, 3 string "lrst", 4 string "hello",
// 5 array, 6 dictionary, 7 data, 8 number 0x6C727374, 9 uint64 max, 10 boolean false.
UXRef<UXMutableArray> sampleArray()
{
    // The position of each entry is part of the tests. Inserting one in the middle shifts the
    // expected rows, and appending one makes index 11 valid, which the getter test uses as past
    // the end.
    return UXMutableArray::arrayWithObjects({
        UXNum(true), UXNum(7), UXNum(-2.5), UXStr("lrst"), UXStr("hello"),
        UXArray::arrayWithObjects({UXNum(1)}), UXDictionary::dictionaryWithEntries({{UXStr("k"), UXNum(1)}}),
        UXData::dataWithString("raw"), UXNum(int32_t(0x6C727374)), UXNum(UINT64_MAX), UXNum(false),
    });
}

TEST(KMArrayWrapper, TypedGettersAnswerOnlyForEntriesOfTheirType)
{
    UXRef<UXMutableArray> array = sampleArray();
    // This wrapper does not retain the array, so the local reference has to outlive it.
    KMArrayWrapper wrapper(array, false);

    // An empty optional means that the getter must answer false and leave the caller's variable as
    // it was.
    struct Case {
        uint32_t index;
        std::optional<bool> boolean;
        std::optional<int32_t> int32;
        std::optional<double> real;
        std::optional<uint32_t> code;
    };
    // Two rows convert in steps. Entry 2 is cut toward zero, so -2.5 becomes -2 and its code
    // 0xFFFFFFFE. Entry 9 does not fit a signed 32-bit value, so it stops at INT32_MAX, and the
    // code follows that limit. Entry 3 gives a code because its four characters are the bytes 6C
    // 72 73 74, read with the first as the highest.
    const Case cases[] = {
        {0, true, {}, {}, {}},         // booleans are not numbers
        {1, true, 7, 7.0, 7u},
        {2, true, -2, -2.5, uint32_t(-2)}, // read as signed 32-bit: truncated
        {3, {}, {}, {}, 0x6C727374u},  // a four-character string
        {4, {}, {}, {}, {}},
        {5, {}, {}, {}, {}},
        {8, true, 0x6C727374, double(0x6C727374), 0x6C727374u},
        {9, true, INT32_MAX, 18446744073709551615.0, uint32_t(INT32_MAX)}, // saturated
        {10, false, {}, {}, {}},
        {11, {}, {}, {}, {}}, // past the end
        {UINT32_MAX, {}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        bool b = false;
        EXPECT_EQ(wrapper.getBoolean(c.index, b), c.boolean.has_value()) << c.index;
        EXPECT_EQ(b, c.boolean.value_or(false)) << c.index;
        // No row expects 99, so finding it afterwards shows that a refused getter wrote nothing.
        int32_t i = 99;
        EXPECT_EQ(wrapper.getInt32(c.index, i), c.int32.has_value()) << c.index;
        EXPECT_EQ(i, c.int32.value_or(99)) << c.index;
        double d = 99.0;
        EXPECT_EQ(wrapper.getDouble(c.index, d), c.real.has_value()) << c.index;
        EXPECT_DOUBLE_EQ(d, c.real.value_or(99.0)) << c.index;
        uint32_t code = 99;
        EXPECT_EQ(wrapper.getFourCharCode(c.index, code), c.code.has_value()) << c.index;
        EXPECT_EQ(code, c.code.value_or(99u)) << c.index;
    }

    uint32_t u32 = 0;
    EXPECT_TRUE(wrapper.getUInt32(1, u32));
    EXPECT_EQ(u32, 7u);
    int64_t i64 = 0;
    // The signed 64-bit read saturates as the 32-bit one does, while the unsigned read below
    // returns the full value.
    EXPECT_TRUE(wrapper.getInt64(9, i64));
    EXPECT_EQ(i64, INT64_MAX);
    uint64_t u64 = 0;
    EXPECT_TRUE(wrapper.getUInt64(9, u64));
    EXPECT_EQ(u64, UINT64_MAX);
    float f = 0;
    EXPECT_TRUE(wrapper.getFloat(2, f));
    EXPECT_FLOAT_EQ(f, -2.5f);
    EXPECT_FALSE(wrapper.getFloat(4, f));

    UXString* string = nullptr;
    UXArray* inner = nullptr;
    UXDictionary* dictionary = nullptr;
    UXData* data = nullptr;
    UXObject* value = nullptr;
    EXPECT_TRUE(wrapper.getString(4, string));
    // Compares pointers, not contents: the getter hands out the array's own entry, not a copy.
    EXPECT_EQ(string, array->objectAtIndex(4));
    EXPECT_FALSE(wrapper.getString(1, string));
    EXPECT_TRUE(wrapper.getArray(5, inner));
    EXPECT_FALSE(wrapper.getArray(6, inner));
    EXPECT_TRUE(wrapper.getDictionary(6, dictionary));
    EXPECT_FALSE(wrapper.getDictionary(5, dictionary));
    EXPECT_TRUE(wrapper.getData(7, data));
    EXPECT_FALSE(wrapper.getData(4, data));
    EXPECT_TRUE(wrapper.getValue(0, value));
    EXPECT_FALSE(wrapper.getValue(11, value));

    uint32_t index = 0;
    EXPECT_TRUE(wrapper.containsValue(UXStr("hello")));
    EXPECT_TRUE(wrapper.indexOfValue(UXStr("hello"), index));
    EXPECT_EQ(index, 4u);
    EXPECT_FALSE(wrapper.containsValue(UXStr("absent")));
    // A failed search leaves the index from the earlier hit in place, so callers must test the
    // result before using it.
    EXPECT_FALSE(wrapper.indexOfValue(UXStr("absent"), index));
    EXPECT_EQ(index, 4u);

    // Without an array everything answers false.
    KMArrayWrapper empty;
    EXPECT_EQ(empty.count(), 0u);
    bool unused = false;
    EXPECT_FALSE(empty.getBoolean(0, unused));
    EXPECT_FALSE(empty.containsValue(UXNum(1)));
    EXPECT_FALSE(empty.addInt32(1));
}

TEST(KMArrayWrapper, ChangesNeedAMutableArrayAndTheMutableFlag)
{
    UXRef<UXMutableArray> array = UXMutableArray::arrayWithObjects({UXNum(0), UXNum(1), UXNum(2)});
    KMArrayWrapper readOnly(array, false);
    EXPECT_FALSE(readOnly.isMutable());
    // An immutable array cannot be made mutable by the flag.
    KMArrayWrapper immutable(UXArray::arrayWithObjects({UXNum(0)}), true, true);
    EXPECT_FALSE(immutable.isMutable());

    // Both wrappers must refuse for their different reasons, and the counts after the loop confirm
    // that no refused call still altered an array.
    for (KMArrayWrapper* refused : {&readOnly, &immutable}) {
        EXPECT_FALSE(refused->addBoolean(true));
        EXPECT_FALSE(refused->addValue(UXStr("x")));
        EXPECT_FALSE(refused->addInt32(1));
        EXPECT_FALSE(refused->addDouble(1.0));
        EXPECT_FALSE(refused->addString(UXStr("x")));
        EXPECT_FALSE(refused->insertInt32(0, 1));
        EXPECT_FALSE(refused->insertString(0, UXStr("x")));
        EXPECT_FALSE(refused->setInt32(0, 1));
        EXPECT_FALSE(refused->setData(0, UXData::dataWithString("x")));
    }
    EXPECT_EQ(array->count(), 3u);
    EXPECT_EQ(immutable.count(), 1u);
}

TEST(KMArrayWrapper, AppendInsertAndSetPlaceEntriesWhereTheIndexSays)
{
    // The entries run from 0, 1, 2 to 0, 1, 2, "end" and then -1, 0, 1, 2, "end". Insertion
    // accepts any index past the count and appends there, whereas setting accepts at most the
    // count itself.
    UXRef<UXMutableArray> array = UXMutableArray::arrayWithObjects({UXNum(0), UXNum(1), UXNum(2)});
    KMArrayWrapper wrapper(array, true, true);
    ASSERT_TRUE(wrapper.isMutable());

    EXPECT_TRUE(wrapper.insertString(10, UXStr("end"))) << "an index past the count appends";
    EXPECT_EQ(array->count(), 4u);
    EXPECT_TRUE(array->objectAtIndex(3)->isEqual(UXStr("end")));
    EXPECT_TRUE(wrapper.insertInt32(0, -1));
    EXPECT_TRUE(array->objectAtIndex(0)->isEqual(UXNum(-1)));
    EXPECT_EQ(array->count(), 5u);

    EXPECT_TRUE(wrapper.setDouble(1, 0.5));
    EXPECT_TRUE(array->objectAtIndex(1)->isEqual(UXNum(0.5)));
    EXPECT_TRUE(wrapper.setBoolean(5, true)) << "the count itself appends";
    EXPECT_EQ(array->count(), 6u);
    // The count is 6 here, so index 6 would append but 7 would leave a gap.
    EXPECT_FALSE(wrapper.setBoolean(7, true)) << "beyond the count is refused";
    EXPECT_FALSE(wrapper.setValue(0, nullptr));
    EXPECT_FALSE(wrapper.addValue(nullptr));
    EXPECT_FALSE(wrapper.insertValue(0, nullptr));
    EXPECT_EQ(array->count(), 6u);

    // Each kind arrives as a value of its own kind.
    EXPECT_TRUE(wrapper.addUInt32(5u));
    EXPECT_TRUE(wrapper.addInt64(int64_t(1) << 40));
    EXPECT_TRUE(wrapper.addUInt64(UINT64_MAX));
    EXPECT_TRUE(wrapper.addFloat(0.25f));
    EXPECT_TRUE(wrapper.addArray(UXArray::array()));
    EXPECT_TRUE(wrapper.addDictionary(UXDictionary::dictionary()));
    // The six additions start at index 6, the count checked just before them.
    EXPECT_EQ(array->objectAtIndexAs<UXNumber>(6)->kind(), UXNumber::Kind::UInt32);
    EXPECT_EQ(array->objectAtIndexAs<UXNumber>(7)->kind(), UXNumber::Kind::Int64);
    EXPECT_EQ(array->objectAtIndexAs<UXNumber>(8)->kind(), UXNumber::Kind::UInt64);
    EXPECT_EQ(array->objectAtIndexAs<UXNumber>(9)->kind(), UXNumber::Kind::Float);
    EXPECT_NE(array->objectAtIndexAs<UXArray>(10), nullptr);
    EXPECT_NE(array->objectAtIndexAs<UXDictionary>(11), nullptr);
}

TEST(KMArrayWrapper, OwningWrappersRetainAndReleaseAndAssignmentClearsTheMutableFlag)
{
    UXRef<UXMutableArray> first = UXMutableArray::array();
    UXRef<UXMutableArray> second = UXMutableArray::array();
    // Serves as the baseline for both arrays, since they are created the same way and each has one
    // local reference.
    uint32_t firstCount = first->retainCount();
    {
        KMArrayWrapper owning(first, true, true);
        EXPECT_EQ(first->retainCount(), firstCount + 1);
        // Assignment releases the old array and retains the new one. Ownership stays with the
        // wrapper, but permission to change does not carry over to the new array.
        owning = second.get();
        EXPECT_EQ(first->retainCount(), firstCount);
        EXPECT_EQ(second->retainCount(), firstCount + 1);
        EXPECT_FALSE(owning.isMutable());
        EXPECT_FALSE(owning.addInt32(1));
        owning = second.get(); // the same array again keeps one reference
        EXPECT_EQ(second->retainCount(), firstCount + 1);
    }
    EXPECT_EQ(second->retainCount(), firstCount);
    {
        KMArrayWrapper borrowing(first, false, true);
        EXPECT_EQ(first->retainCount(), firstCount);
        // A borrowing wrapper stays borrowing after assignment, so neither count moves.
        borrowing = second.get();
        EXPECT_EQ(first->retainCount(), firstCount);
        EXPECT_EQ(second->retainCount(), firstCount);
        EXPECT_FALSE(borrowing.isMutable());
    }
    EXPECT_EQ(first->retainCount(), firstCount);
}

TEST(KMArrayWrapper, HolderGettersEmptyTheHolderAndHoldTheEntryOwned)
{
    UXRef<UXMutableArray> array = sampleArray();
    KMArrayWrapper wrapper(array, false);

    // Starts out mutable and filled, so the checks below show that the getter replaces the array
    // and drops the flag.
    KMArrayWrapper innerHolder(UXMutableArray::array(), true, true);
    EXPECT_TRUE(wrapper.getArray(5, innerHolder));
    EXPECT_EQ(innerHolder.array(), array->objectAtIndex(5));
    EXPECT_TRUE(innerHolder.owns());
    EXPECT_FALSE(innerHolder.isMutable());
    EXPECT_FALSE(wrapper.getArray(4, innerHolder)) << "a string is not an array";
    EXPECT_EQ(innerHolder.array(), nullptr) << "emptied although nothing was found";

    KMDictionaryWrapper dictionaryHolder;
    EXPECT_TRUE(wrapper.getDictionary(6, dictionaryHolder));
    EXPECT_EQ(dictionaryHolder.dictionary(), array->objectAtIndex(6));
    EXPECT_EQ(dictionaryHolder.count(), 1u);

    KMStringWrapper stringHolder;
    EXPECT_TRUE(wrapper.getString(4, stringHolder));
    EXPECT_EQ(stringHolder.string(), array->objectAtIndex(4));
    EXPECT_TRUE(stringHolder.owns());

    // A wrapper can be its own holder: the entry outlives the array it came from.
    UXRef<UXArray> nested = UXArray::arrayWithObjects({UXArray::arrayWithObjects({UXStr("deep")})});
    KMArrayWrapper self(UXArray::arrayWithArray(nested), true);
    nested = nullptr;
    // Source and holder are the same object here. Replacing its array releases the outer one,
    // which holds the found entry, so the entry must be retained before that release or it could
    // be destroyed with it.
    EXPECT_TRUE(self.getArray(0, self));
    UXString* deep = nullptr;
    EXPECT_TRUE(self.getString(0, deep));
    EXPECT_EQ(deep->UTF8String(), "deep");
}

} // namespace
