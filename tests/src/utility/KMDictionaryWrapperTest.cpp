/*
 * Runs the dictionary wrapper's typed getters and setters against real toolkit dictionaries. Reads
 * go through one shared sample and are checked from a table that gives, for each key, which
 * getters must answer and with what. Writes go through the wrapper and are then read back from the
 * dictionary itself, so the wrapper is not used to vouch for its own work. The last test passes
 * other wrappers as the destination of a lookup, where the order of emptying and filling matters.
 */
#include "platform/base/UXArray.h"
#include "platform/base/UXData.h"
#include "platform/base/UXDictionary.h"
#include "platform/base/UXNumber.h"
#include "platform/base/UXString.h"
#include "platform/base/UXURL.h"
#include "src/utility/KMArrayWrapper.h"
#include "src/utility/KMDictionaryWrapper.h"
#include "src/utility/KMStringWrapper.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>

namespace {

// Holds the value kinds that the getters have to tell apart, plus one entry whose key is a number.
// Tests below rely on the count of 14 and on "flag" coming first, so adding or moving entries here
// means changing those checks too.
UXRef<UXMutableDictionary> sampleDictionary()
{
    return UXMutableDictionary::dictionaryWithEntries({
        {UXStr("flag"), UXNum(true)},
        {UXStr("count"), UXNum(12)},
        {UXStr("gain"), UXNum(-6.5)},
        {UXStr("name"), UXStr("Band 1")},
        {UXStr("code"), UXStr("lrst")},
        {UXStr("decimal"), UXStr(" 2.5dB")},
        {UXStr("integer"), UXStr("-40 Hz")},
        {UXStr("fixed"), UXNum(int32_t(0x00018000))},
        {UXStr("fixed64"), UXNum(int64_t(-0x0000000180000000))},
        {UXStr("list"), UXArray::arrayWithObjects({UXNum(1)})},
        {UXStr("table"), UXDictionary::dictionary()},
        {UXStr("bytes"), UXData::dataWithString("x")},
        {UXStr("where"), UXURL::fileURLWithPath("/tmp/x")},
        {UXNum(3), UXStr("number key")},
    });
}

TEST(KMDictionaryWrapper, TypedGettersAnswerOnlyForEntriesOfTheirType)
{
    UXRef<UXMutableDictionary> dictionary = sampleDictionary();
    KMDictionaryWrapper wrapper(dictionary, false);
    EXPECT_EQ(wrapper.count(), 14u);

    // An empty optional means that the getter must return false and leave its output as it was.
    struct Case {
        const char* key;
        std::optional<bool> boolean;
        std::optional<int32_t> int32;
        std::optional<double> real;
        std::optional<uint32_t> code;
        std::optional<float> floatText;
        std::optional<int32_t> integerText;
    };
    // "gain" shows the number conversions: -6.5 loses its fraction towards zero and gives -6, and
    // as a code that wraps to the unsigned 0xFFFFFFFA. "code" packs its four letters with the
    // first one highest, l r s t giving 6C 72 73 74, while "name" has six characters and is
    // refused. In "decimal" the leading blank and the trailing "dB" are skipped, giving 2.5 as a
    // float and 2 as an integer. A stored boolean answers only as a boolean, while a stored number
    // also answers as one.
    const Case cases[] = {
        {"flag", true, {}, {}, {}, {}, {}},
        {"count", true, 12, 12.0, 12u, {}, {}},
        {"gain", true, -6, -6.5, uint32_t(-6), {}, {}},
        {"name", {}, {}, {}, {}, {}, {}},
        {"code", {}, {}, {}, 0x6C727374u, {}, {}},
        {"decimal", {}, {}, {}, {}, 2.5f, 2},
        {"integer", {}, {}, {}, {}, -40.0f, -40},
        {"list", {}, {}, {}, {}, {}, {}},
        {"absent", {}, {}, {}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        UXRef<UXString> key = UXStr(c.key);
        bool b = false;
        EXPECT_EQ(wrapper.getBoolean(key, b), c.boolean.has_value()) << c.key;
        EXPECT_EQ(b, c.boolean.value_or(false)) << c.key;
        // The numeric outputs start at 99, a value that no row expects, so both a write on refusal
        // and a missing write on success show up.
        int32_t i = 99;
        EXPECT_EQ(wrapper.getInt32(key, i), c.int32.has_value()) << c.key;
        EXPECT_EQ(i, c.int32.value_or(99)) << c.key;
        double d = 99.0;
        EXPECT_EQ(wrapper.getDouble(key, d), c.real.has_value()) << c.key;
        EXPECT_DOUBLE_EQ(d, c.real.value_or(99.0)) << c.key;
        uint32_t code = 99;
        EXPECT_EQ(wrapper.getFourCharCode(key, code), c.code.has_value()) << c.key;
        EXPECT_EQ(code, c.code.value_or(99u)) << c.key;
        float f = 99.0f;
        EXPECT_EQ(wrapper.getFloatFromString(key, f), c.floatText.has_value()) << c.key;
        EXPECT_FLOAT_EQ(f, c.floatText.value_or(99.0f)) << c.key;
        int32_t n = 99;
        EXPECT_EQ(wrapper.getIntegerFromString(key, n), c.integerText.has_value()) << c.key;
        EXPECT_EQ(n, c.integerText.value_or(99)) << c.key;
    }

    // 16.16 fixed point: 0x00018000 is 98304, and 98304 / 65536 is 1.5.
    double fixed = 0;
    EXPECT_TRUE(wrapper.getFixed(UXStr("fixed"), fixed));
    EXPECT_DOUBLE_EQ(fixed, 1.5);
    // 32.32 in two's complement: -0x1.8 is -2 (high part) + 0.5 (low part).
    EXPECT_TRUE(wrapper.getFixed64(UXStr("fixed64"), fixed));
    EXPECT_DOUBLE_EQ(fixed, -1.5);
    EXPECT_FALSE(wrapper.getFixed(UXStr("name"), fixed));

    // These overloads hand out plain pointers into the dictionary, which stays alive through the
    // local reference at the top of the test.
    UXString* string = nullptr;
    UXArray* array = nullptr;
    UXDictionary* table = nullptr;
    UXData* data = nullptr;
    UXURL* url = nullptr;
    UXObject* value = nullptr;
    EXPECT_TRUE(wrapper.getString(UXStr("name"), string));
    EXPECT_FALSE(wrapper.getString(UXStr("count"), string));
    EXPECT_TRUE(wrapper.getArray(UXStr("list"), array));
    EXPECT_FALSE(wrapper.getArray(UXStr("table"), array));
    EXPECT_TRUE(wrapper.getDictionary(UXStr("table"), table));
    EXPECT_TRUE(wrapper.getData(UXStr("bytes"), data));
    EXPECT_FALSE(wrapper.getData(UXStr("name"), data));
    EXPECT_TRUE(wrapper.getURL(UXStr("where"), url));
    EXPECT_FALSE(wrapper.getURL(UXStr("name"), url));
    EXPECT_TRUE(wrapper.getValue(UXNum(3), value)) << "keys of any kind";
    EXPECT_TRUE(wrapper.getValueForText("name", value));
    // Compares addresses, not contents: the wrapper gives back the very object that the dictionary
    // holds.
    EXPECT_EQ(value, dictionary->objectForKey("name"));
    EXPECT_FALSE(wrapper.getValueForText("n\xC3\xA4me", value)) << "text keys are ASCII";
    EXPECT_FALSE(wrapper.getValueForText(nullptr, value));
    EXPECT_TRUE(wrapper.containsKey(UXStr("flag")));
    EXPECT_FALSE(wrapper.containsKey(UXStr("absent")));
    EXPECT_FALSE(wrapper.containsKey(nullptr));

    UXRef<UXArray> keys, values;
    EXPECT_TRUE(wrapper.allKeysAndValues(keys, values));
    EXPECT_EQ(keys->count(), 14u);
    EXPECT_EQ(values->count(), 14u);
    // The keys come back in the order in which the entries were given, so the first is "flag".
    EXPECT_TRUE(keys->objectAtIndex(0)->isEqual(UXStr("flag")));

    // A default-constructed wrapper has no dictionary at all. It counts as empty and its getters
    // refuse, so callers need no null check of their own.
    KMDictionaryWrapper empty;
    EXPECT_EQ(empty.count(), 0u);
    EXPECT_FALSE(empty.allKeys(keys));
    int32_t unused = 0;
    EXPECT_FALSE(empty.getInt32(UXStr("count"), unused));
}

TEST(KMDictionaryWrapper, SettersNeedAMutableDictionaryAndRefuseNull)
{
    UXRef<UXMutableDictionary> dictionary = UXMutableDictionary::dictionary();
    // Being writable takes two things: the flag given to the wrapper and a dictionary that is
    // itself mutable. This wrapper has the second without the first, the next one the first
    // without the second, and both refuse to write.
    KMDictionaryWrapper readOnly(dictionary, false);
    EXPECT_FALSE(readOnly.setInt32(UXStr("a"), 1));
    EXPECT_FALSE(readOnly.setText(UXStr("a"), "x"));
    KMDictionaryWrapper immutable(UXDictionary::dictionary(), true, true);
    EXPECT_FALSE(immutable.isMutable());
    EXPECT_FALSE(immutable.setBoolean(UXStr("a"), true));
    // The refusals must also leave nothing behind in the dictionary that the read-only wrapper
    // shares with this test.
    EXPECT_EQ(dictionary->count(), 0u);

    KMDictionaryWrapper wrapper(dictionary, true, true);
    struct Case {
        const char* key;
        // A plain function pointer is enough because the lambdas in the table capture nothing; the
        // wrapper and the key come in as arguments.
        bool (*set)(KMDictionaryWrapper&, const UXObject*);
        UXRef<UXObject> expected;
    };
    // The 64-bit rows use the extremes on purpose. UINT64_MAX taken as a signed value would be -1,
    // and neither it nor its neighbours survive a trip through a double, so a setter that goes
    // through a narrower type would fail here.
    const Case cases[] = {
        {"b", [](KMDictionaryWrapper& w, const UXObject* k) { return w.setBoolean(k, true); }, UXNum(true)},
        {"i", [](KMDictionaryWrapper& w, const UXObject* k) { return w.setInt32(k, -3); }, UXNum(-3)},
        {"u", [](KMDictionaryWrapper& w, const UXObject* k) { return w.setUInt32(k, 3u); }, UXNum(3u)},
        {"l", [](KMDictionaryWrapper& w, const UXObject* k) { return w.setInt64(k, INT64_MIN); }, UXNum(INT64_MIN)},
        {"ul", [](KMDictionaryWrapper& w, const UXObject* k) { return w.setUInt64(k, UINT64_MAX); }, UXNum(UINT64_MAX)},
        {"f", [](KMDictionaryWrapper& w, const UXObject* k) { return w.setFloat(k, 0.1f); }, UXNum(0.1f)},
        {"d", [](KMDictionaryWrapper& w, const UXObject* k) { return w.setDouble(k, 0.1); }, UXNum(0.1)},
        {"s", [](KMDictionaryWrapper& w, const UXObject* k) { return w.setString(k, UXStr("v")); }, UXStr("v")},
        {"t", [](KMDictionaryWrapper& w, const UXObject* k) { return w.setText(k, "plain"); }, UXStr("plain")},
        {"url", [](KMDictionaryWrapper& w, const UXObject* k) { return w.setURL(k, UXURL::fileURLWithPath("/a")); },
         UXURL::fileURLWithPath("/a")},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.set(wrapper, UXStr(c.key))) << c.key;
        UXObject* stored = dictionary->objectForKey(c.key);
        // Has to stop the test on null, since the next line calls a method on the stored object.
        ASSERT_NE(stored, nullptr) << c.key;
        EXPECT_TRUE(stored->isEqual(c.expected)) << c.key;
    }
    // Looks at the kind as well as the value: a float has to be stored as a float and not widened
    // to a double on the way in.
    EXPECT_EQ(dictionary->objectForKeyAs<UXNumber>("f")->kind(), UXNumber::Kind::Float);

    EXPECT_TRUE(wrapper.setValueForText("text key", UXNum(1)));
    EXPECT_TRUE(dictionary->objectForKey("text key")->isEqual(UXNum(1)));
    EXPECT_FALSE(wrapper.setValueForText("k\xC3\xA9y", UXNum(1))) << "not ASCII";
    EXPECT_FALSE(wrapper.setText(UXStr("x"), "v\xC3\xA4lue")) << "not ASCII";
    EXPECT_FALSE(wrapper.setValue(UXStr("x"), nullptr));
    EXPECT_FALSE(wrapper.setValue(nullptr, UXNum(1)));
    EXPECT_FALSE(wrapper.setText(UXStr("x"), nullptr));
    // Three of the refused calls above used the key "x", and none of them may have left an entry.
    EXPECT_FALSE(dictionary->objectForKey("x"));

    // Assignment keeps the new dictionary but clears the mutable flag.
    wrapper = UXMutableDictionary::dictionary().get();
    // Every set is refused from here on, even though the newly assigned dictionary is mutable
    // itself. Code that assigns a dictionary cannot count on writing through the same wrapper
    // afterwards.
    EXPECT_FALSE(wrapper.isMutable());
    EXPECT_FALSE(wrapper.setInt32(UXStr("a"), 1));
}

TEST(KMDictionaryWrapper, HolderGettersEmptyTheHolderFirst)
{
    UXRef<UXMutableDictionary> dictionary = sampleDictionary();
    KMDictionaryWrapper wrapper(dictionary, false);

    // The holder starts out mutable and with an array of its own, so the checks below show that a
    // successful lookup replaces both the array and the flag.
    KMArrayWrapper arrayHolder(UXMutableArray::array(), true, true);
    EXPECT_TRUE(wrapper.getArray(UXStr("list"), arrayHolder));
    EXPECT_EQ(arrayHolder.count(), 1u);
    EXPECT_FALSE(arrayHolder.isMutable());
    EXPECT_FALSE(wrapper.getArray(UXStr("name"), arrayHolder));
    // After a failed lookup the holder is null and does not keep the list from the call before. A
    // caller that ignores the result therefore cannot mistake an old value for a new one.
    EXPECT_EQ(arrayHolder.array(), nullptr);

    KMStringWrapper stringHolder(UXStr("old"), true);
    // "count" exists but is a number; a value of the wrong type empties the holder just as an
    // absent key does.
    EXPECT_FALSE(wrapper.getString(UXStr("count"), stringHolder));
    EXPECT_EQ(stringHolder.string(), nullptr);
    EXPECT_TRUE(wrapper.getString(UXStr("name"), stringHolder));
    EXPECT_EQ(stringHolder.string()->UTF8String(), "Band 1");

    // Its own holder: the inner dictionary survives the outer one being let go.
    KMDictionaryWrapper self(UXDictionary::dictionaryWithEntries(
                                 {{UXStr("inner"), UXDictionary::dictionaryWithEntries({{UXStr("v"), UXNum(5)}})}}),
                             true);
    // Source and destination are the same wrapper here. Emptying the destination first would drop
    // the dictionary being searched, so the inner one must be found and kept before the outer one
    // goes.
    EXPECT_TRUE(self.getDictionary(UXStr("inner"), self));
    int32_t v = 0;
    EXPECT_TRUE(self.getInt32(UXStr("v"), v));
    EXPECT_EQ(v, 5);
}

} // namespace
