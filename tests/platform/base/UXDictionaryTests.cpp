/*
 * Exercises the immutable and mutable dictionary classes: lookup by key value, insertion order,
 * edits during enumeration, deep equality, isolation of copies and building from parallel arrays.
 * Several tests edit a mutable dictionary and compare its keys or entries as one string, which
 * checks content and order together. The expectations also rest on number equality across kinds
 * and on the text forms of arrays, numbers and strings, so a change in those classes can fail
 * tests here.
 */
#include "platform/base/UXDictionary.h"

#include "platform/base/UXArray.h"
#include "platform/base/UXNumber.h"
#include "platform/base/UXString.h"

#include <gtest/gtest.h>

namespace {

// Turns the keys into text such as "(a, 5, m, b)". A string "5" and a number 5 print alike, so
// this shows order but not the kind of a key.
std::string keysText(const UXDictionary* dictionary)
{
    return std::string(dictionary->allKeys()->description()->view());
}

TEST(UXDictionaryTests, KeysOfEveryKindAreFoundByValue)
{
    UXRef<UXMutableDictionary> info = UXMutableDictionary::dictionary();
    info->setObjectForKey(UXStr("string key"), UXNum(7u));  // parameter-ID key
    info->setObjectForKey(UXStr("bool key"), UXNum(true));
    info->setObjectForKey(UXNum(0.25f), "Value");
    info->setObjectForKey(UXStr("array key"), UXArray::arrayWithObjects({UXNum(1)}));
    // The value is the first argument and the key the second, so the four keys are 7u, true,
    // "Value" and the array (1).
    EXPECT_EQ(info->count(), 4u);
    EXPECT_TRUE(info->objectForKey(UXNum(7))->isEqual(UXStr("string key")));     // 7u == 7
    EXPECT_TRUE(info->objectForKey(UXNum(7.0))->isEqual(UXStr("string key")));   // == 7.0
    EXPECT_EQ(info->objectForKey(UXNum(1)), nullptr);                              // true is not 1
    EXPECT_TRUE(info->objectForKey(UXNum(true))->isEqual(UXStr("bool key")));
    EXPECT_FLOAT_EQ(info->objectForKeyAs<UXNumber>("Value")->floatValue(), 0.25f);
    // The typed lookup answers null when the stored object has another type; "Value" holds a
    // number.
    EXPECT_EQ(info->objectForKeyAs<UXString>("Value"), nullptr);
    // The stored key is an immutable array with the int 1, the probe a mutable one with the double
    // 1.0. They match because arrays compare element by element and numbers by value.
    EXPECT_TRUE(info->objectForKey(UXMutableArray::arrayWithObjects({UXNum(1.0)}))->isEqual(UXStr("array key")));
    // A null key is a valid question with no answer, not an error.
    EXPECT_EQ(info->objectForKey(nullptr), nullptr);
}

TEST(UXDictionaryTests, EnumerationKeepsInsertionOrderThroughReplaceAndRemove)
{
    // The keys are not in sorted order, so a container that sorted them would fail the first
    // check.
    UXRef<UXMutableDictionary> dictionary = UXMutableDictionary::dictionaryWithEntries(
        {{UXStr("z"), UXNum(1)}, {UXStr("a"), UXNum(2)}, {UXNum(5), UXNum(3)}, {UXStr("m"), UXNum(4)}});
    EXPECT_EQ(keysText(dictionary), "(z, a, 5, m)");
    dictionary->setObjectForKey(UXNum(20), "a"); // replacing keeps the place
    dictionary->removeObjectForKey("z");
    // A new key goes to the end, not into the place that "z" left free.
    dictionary->setObjectForKey(UXNum(6), "b");
    EXPECT_EQ(keysText(dictionary), "(a, 5, m, b)");
    EXPECT_EQ(dictionary->allValues()->description()->view(), "(20, 3, 4, 6)");
    // the index of every later entry moved with the removal
    EXPECT_EQ(dictionary->objectForKeyAs<UXNumber>("m")->intValue(), 4);
    // When "z" went, "m" slid from position 3 to 2 and "b" was appended at 3. A stale index would
    // answer with a neighbour's value or with nothing.
    EXPECT_EQ(dictionary->objectForKeyAs<UXNumber>("b")->intValue(), 6);
    dictionary->setObjectForKey(nullptr, "5");    // string "5" is not the number 5: no change
    dictionary->setObjectForKey(nullptr, UXNum(5)); // a null value removes
    EXPECT_EQ(keysText(dictionary), "(a, m, b)");
    std::string seen;
    // Range iteration must give the same order as allKeys, with key and value still paired.
    for (const auto& [key, value] : *dictionary)
        seen += std::string(key->description()->view()) + "=" + std::string(value->description()->view()) + ";";
    EXPECT_EQ(seen, "a=20;m=4;b=6;");
    EXPECT_EQ(dictionary->description()->view(), "{a = 20; m = 4; b = 6;}");
}

TEST(UXDictionaryTests, ForEachMayEditAndStop)
{
    UXRef<UXMutableDictionary> dictionary = UXMutableDictionary::dictionaryWithEntries(
        {{UXStr("a"), UXNum(1)}, {UXStr("b"), UXNum(2)}, {UXStr("c"), UXNum(3)}});
    int visited = 0;
    // Removing the current key must not make the walk skip an entry. With "a" gone, "b" sits at
    // index 0; a walk that simply went on to index 1 would visit "c" and leave "(b)" instead of
    // "(c)".
    dictionary->forEach([&](UXObject* key, UXObject*, bool& stop) {
        ++visited;
        dictionary->removeObjectForKey(key);
        // The flag turns true on the second visit, after that entry's removal, so "a" and "b" are
        // both gone when the walk ends.
        stop = visited == 2;
    });
    EXPECT_EQ(visited, 2);
    EXPECT_EQ(keysText(dictionary), "(c)");
}

TEST(UXDictionaryTests, EqualityIsDeepAndIgnoresOrder)
{
    auto make = [](float gain) {
        return UXDictionary::dictionaryWithEntries(
            {{UXStr("gain"), UXNum(gain)}, {UXNum(1u), UXArray::arrayWithObjects({UXStr("x")})}});
    };
    EXPECT_TRUE(make(0.5f)->isEqual(make(0.5f)));
    EXPECT_FALSE(make(0.5f)->isEqual(make(0.25f)));
    // Differs from make(0.5f) in entry order, in key kind (1 against 1u) and in value kind (double
    // against float). It is still equal because 0.5 is exact in both floating types; 0.1 would not
    // be.
    UXRef<UXDictionary> reversed = UXDictionary::dictionaryWithEntries(
        {{UXNum(1), UXArray::arrayWithObjects({UXStr("x")})}, {UXStr("gain"), UXNum(0.5)}});
    EXPECT_TRUE(make(0.5f)->isEqual(reversed));
    // Equal dictionaries must hash alike, so the hash may depend neither on entry order nor on the
    // kind of a number.
    EXPECT_EQ(make(0.5f)->hash(), reversed->hash());
    EXPECT_FALSE(make(0.5f)->isEqual(UXDictionary::dictionaryWithEntries({{UXStr("gain"), UXNum(0.5)}})));
    // the same count but a key missing on the other side
    EXPECT_FALSE(UXDictionary::dictionaryWithEntries({{UXStr("a"), UXNum(1)}})
                     ->isEqual(UXDictionary::dictionaryWithEntries({{UXStr("b"), UXNum(1)}})));
}

TEST(UXDictionaryTests, CopiesAndCollectionKeysAreIsolatedFromLaterEdits)
{
    UXRef<UXMutableArray> key = UXMutableArray::arrayWithObjects({UXNum(1)});
    UXRef<UXMutableDictionary> dictionary = UXMutableDictionary::dictionary();
    dictionary->setObjectForKey(UXStr("v"), key);
    key->addObject(UXNum(2)); // editing the caller's array does not move the stored key
    EXPECT_NE(dictionary->objectForKey(UXArray::arrayWithObjects({UXNum(1)})), nullptr);
    // The caller's array is now (1, 2), which equals no stored key.
    EXPECT_EQ(dictionary->objectForKey(key), nullptr);

    // A copy of a mutable dictionary is an immutable one, as the class name shows, and later
    // additions to the source do not reach it.
    UXRef<UXDictionary> frozen = dictionary->copy();
    EXPECT_STREQ(frozen->className(), "UXDictionary");
    dictionary->setObjectForKey(UXStr("w"), "new");
    EXPECT_EQ(frozen->count(), 1u);
    // Copying an immutable dictionary returns the same object. That holds up only as long as
    // nothing can change its entries.
    EXPECT_EQ(frozen->copy().get(), frozen.get());
    UXRef<UXMutableDictionary> editable = frozen->mutableCopy();
    // The source has the array key and "new"; the array key is already present, so merging gives
    // two entries, not three.
    editable->addEntriesFromDictionary(dictionary);
    EXPECT_EQ(editable->count(), 2u);
    // The key list comes from the dictionary being emptied, so it must not shrink while the
    // entries go.
    editable->removeObjectsForKeys(editable->allKeys());
    EXPECT_TRUE(editable->isEmpty());
    EXPECT_EQ(frozen->count(), 1u);
}

TEST(UXDictionaryTests, ObjectsForKeysNeedsMatchingCounts)
{
    UXRef<UXArray> keys = UXArray::arrayWithObjects({UXStr("a"), UXStr("b")});
    // One object for two keys gives null rather than a half-filled dictionary.
    EXPECT_EQ(UXDictionary::dictionaryWithObjectsForKeys(UXArray::arrayWithObjects({UXNum(1)}), keys), nullptr);
    UXRef<UXDictionary> made = UXDictionary::dictionaryWithObjectsForKeys(UXArray::arrayWithObjects({UXNum(1), UXNum(2)}), keys);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->objectForKeyAs<UXNumber>("b")->intValue(), 2);
    // Values are matched by equality, so the double 1.0 finds the int 1 stored under "a".
    EXPECT_EQ(made->allKeysForObject(UXNum(1.0))->description()->view(), "(a)");
}

} // namespace
