/*
 * Checks arrays of boxed objects through creation, comparison, copying, editing and iteration.
 * Elements match by value, so results are compared with isEqual against a freshly built array.
 * Pointer comparison is kept for the one case where a copy must be the same object. The tests
 * share no state and can run in any order.
 */
#include "platform/base/UXArray.h"

#include "platform/base/UXDictionary.h"
#include "platform/base/UXNumber.h"
#include "platform/base/UXString.h"

#include <gtest/gtest.h>

namespace {

TEST(UXArrayTests, CreationSkipsNullAndAnswersNullOutOfRange)
{
    // The null is dropped, not stored, so the number moves up to index 1.
    UXRef<UXArray> array = UXArray::arrayWithObjects({UXStr("a"), nullptr, UXNum(2)});
    ASSERT_EQ(array->count(), 2u);
    EXPECT_TRUE(array->objectAtIndex(0)->isEqual(UXStr("a")));
    EXPECT_EQ(array->objectAtIndexAs<UXNumber>(1)->intValue(), 2);
    // The typed accessor answers null for an element of another class as well as for an index out
    // of range.
    EXPECT_EQ(array->objectAtIndexAs<UXString>(1), nullptr);
    EXPECT_EQ(array->objectAtIndex(2), nullptr);
    // Number equality ignores the stored type: 2.0 finds the integer 2.
    EXPECT_EQ(array->indexOfObject(UXNum(2.0)), 1u);
    EXPECT_EQ(array->indexOfObject(UXNum(3)), UXNotFound);
    EXPECT_EQ(array->description()->view(), "(a, 2)");
}

TEST(UXArrayTests, EqualityIsDeepAndOrdered)
{
    // Each call builds a new array and dictionary, so equality has to come from the contents, at
    // both levels.
    auto nested = [](int value) {
        return UXArray::arrayWithObjects({UXNum(value), UXDictionary::dictionaryWithEntries({{UXStr("k"), UXNum(value)}})});
    };
    EXPECT_TRUE(nested(1)->isEqual(nested(1)));
    EXPECT_FALSE(nested(1)->isEqual(nested(2)));
    EXPECT_FALSE(UXArray::arrayWithObjects({UXNum(1), UXNum(2)})->isEqual(UXArray::arrayWithObjects({UXNum(2), UXNum(1)})));
    EXPECT_FALSE(UXArray::arrayWithObjects({UXNum(1)})->isEqual(UXArray::arrayWithObjects({UXNum(1), UXNum(1)})));
    // Mutability plays no part in equality.
    EXPECT_TRUE(UXArray::array()->isEqual(UXMutableArray::array()));
    EXPECT_EQ(nested(1)->hash(), nested(1)->hash());
}

TEST(UXArrayTests, CopiesAreIndependentOfLaterEdits)
{
    UXRef<UXMutableArray> mutableArray = UXMutableArray::arrayWithObjects({UXNum(1)});
    UXRef<UXArray> frozen = mutableArray->copy();
    EXPECT_STREQ(frozen->className(), "UXArray");
    EXPECT_EQ(dynamic_cast<UXMutableArray*>(frozen.get()), nullptr);
    mutableArray->addObject(UXNum(2));
    EXPECT_EQ(frozen->count(), 1u);
    EXPECT_EQ(frozen->copy().get(), frozen.get()); // immutable: no need for a new object
    UXRef<UXMutableArray> again = frozen->mutableCopy();
    again->addObject(UXNum(3));
    EXPECT_EQ(frozen->count(), 1u);
}

TEST(UXArrayTests, EditingKeepsIndexesInRange)
{
    UXRef<UXMutableArray> array = UXMutableArray::array();
    array->addObject(UXNum(1));
    array->addObject(nullptr);
    EXPECT_TRUE(array->insertObjectAtIndex(UXNum(0), 0));
    EXPECT_TRUE(array->insertObjectAtIndex(UXNum(9), 100)); // past the end appends
    // The null was ignored and the array is now (0, 1, 9), so index 3 is one past the end.
    // Insertion accepts that, while replacing and removing refuse and change nothing.
    EXPECT_FALSE(array->replaceObjectAtIndex(3, UXNum(5)));
    EXPECT_TRUE(array->replaceObjectAtIndex(2, UXNum(2)));
    EXPECT_FALSE(array->removeObjectAtIndex(3));
    EXPECT_TRUE(array->isEqual(UXArray::arrayWithObjects({UXNum(0), UXNum(1), UXNum(2)})));
    // A loop that appended while rereading its own count would never end.
    array->addObjectsFromArray(array); // adding itself doubles it
    EXPECT_EQ(array->count(), 6u);
    array->removeObject(UXNum(1.0)); // every equal element
    EXPECT_TRUE(array->isEqual(UXArray::arrayWithObjects({UXNum(0), UXNum(2), UXNum(0), UXNum(2)})));
    // The function answers whether a goes strictly before b, so equal elements give false. The
    // casts rely on the array holding numbers only.
    array->sortUsingFunction([](UXObject* a, UXObject* b) {
        return static_cast<UXNumber*>(a)->compare(static_cast<UXNumber*>(b)) == UXOrderedAscending;
    });
    EXPECT_TRUE(array->isEqual(UXArray::arrayWithObjects({UXNum(0), UXNum(0), UXNum(2), UXNum(2)})));
    array->removeLastObject();
    array->removeAllObjects();
    // Removing from an empty array must do nothing.
    array->removeLastObject();
    EXPECT_TRUE(array->isEmpty());
}

TEST(UXArrayTests, ForEachSeesASnapshotWhileTheArrayChanges)
{
    UXRef<UXMutableArray> array = UXMutableArray::arrayWithObjects({UXNum(1), UXNum(2), UXNum(3)});
    int visited = 0;
    // Each visit removes the front element. A loop over the live indexes would stop after two
    // visits, with one element left.
    array->forEach([&](UXObject*, size_t) {
        ++visited;
        array->removeObjectAtIndex(0);
    });
    EXPECT_EQ(visited, 3);
    EXPECT_TRUE(array->isEmpty());
}

} // namespace
