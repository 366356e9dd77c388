/*
 * Pins down the JSON form of property lists by writing values, reading the text back and
 * comparing, and by feeding in faulty input and checking the error. Strings, booleans, arrays and
 * numbers whose kind shows in their text are plain JSON; other values go into an object with a
 * single key that starts with $. The helpers compact and read wrap the two directions, and
 * identical judges a round trip more strictly than isEqual. Messages about invalid values name the
 * place as a path from the root, written $. The nesting limit is checked for reading and for
 * writing.
 */
#include "platform/base/UXPropertyList.h"

#include "platform/base/UXArray.h"
#include "platform/base/UXData.h"
#include "platform/base/UXDate.h"
#include "platform/base/UXDictionary.h"
#include "platform/base/UXError.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXNumber.h"
#include "platform/base/UXString.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using Format = UXPropertyList::Format;

// Writes in the compact format. A failed write is recorded as a test failure together with the
// error's description, and an empty string is returned, so the calling test goes on with its other
// rows.
std::string compact(const UXObject* value)
{
    UXRef<UXError> error;
    std::optional<std::string> text = UXPropertyList::JSONStringWithPropertyList(value, Format::Compact, &error);
    EXPECT_TRUE(text.has_value()) << (error ? error->description()->UTF8String() : "");
    return text.value_or("");
}

// The error pointer is optional: callers that do not look at the reason leave it out and learn of
// a failure from the null result.
UXRef<UXObject> read(std::string_view json, UXRef<UXError>* error = nullptr)
{
    return UXPropertyList::propertyListWithJSONString(json, error);
}

// Same value and, for numbers, the same kind (isEqual alone lets 1 == 1.0).
bool identical(const UXObject* a, const UXObject* b)
{
    // A null on either side counts as different, even two nulls. The class names are compared here
    // because the code below relies on it: once a has passed a dynamic_cast, b is cast to the same
    // class with static_cast.
    if (!a || !b || std::string_view(a->className()) != b->className() || !a->isEqual(b))
        return false;
    if (auto* n = dynamic_cast<const UXNumber*>(a))
        return n->kind() == static_cast<const UXNumber*>(b)->kind();
    if (auto* array = dynamic_cast<const UXArray*>(a)) {
        // The loop runs on the count of a alone and relies on the isEqual above for b having as
        // many elements.
        for (size_t i = 0; i < array->count(); ++i)
            if (!identical(array->objectAtIndex(i), static_cast<const UXArray*>(b)->objectAtIndex(i)))
                return false;
    }
    if (auto* dictionary = dynamic_cast<const UXDictionary*>(a)) {
        auto* other = static_cast<const UXDictionary*>(b);
        for (size_t i = 0; i < dictionary->count(); ++i) {
            const auto& [key, value] = dictionary->entries()[i];
            const auto& [otherKey, otherValue] = other->entries()[i]; // same order too
            // Keys go through the same strict comparison as values, since a key may be a number
            // whose kind matters: a uint32 7 must not come back as an int32 7.
            if (!identical(key, otherKey) || !identical(value, otherValue))
                return false;
        }
    }
    return true;
}

// Numbers without a tag must show their kind in the text. A double keeps a decimal point or an
// exponent, so 2.0 cannot come back as the integer 2. A float is tagged because a bare 0.1 reads
// as a double. NaN and infinity have no JSON number form and become text inside the tag.
TEST(UXPropertyListTests, EveryValueKindRoundTripsExactlyInBothFormats)
{
    // Five bytes are one full base64 group and a rest of two, so the text ends in one padding
    // sign: 00 01 02 gives AAEC, and fe ff gives /v8=.
    const uint8_t bytes[] = {0, 1, 2, 0xfe, 0xff};
    // An integer is tagged when its bare text would be read as another kind. A bare 7 reads as
    // int32, so the int64 7 needs a tag, while INT64_MIN does not fit int32 and can stand bare.
    // The uint32 4294967295 would read as int64 and is tagged. A uint64 above INT64_MAX fits no
    // signed kind and stands bare.
    struct Case {
        const char* name;
        UXRef<UXObject> value;
        const char* json; // the compact text, where it matters
    } cases[] = {
        {"string", UXStr("h\xC3\xA9llo \"q\" \\ \n\t\x01 \xF0\x9F\x8E\xB5"), "\"h\xC3\xA9llo \\\"q\\\" \\\\ \\n\\t\\u0001 \xF0\x9F\x8E\xB5\""},
        {"empty string", UXStr(""), "\"\""},
        {"true", UXNum(true), "true"},
        {"false", UXNum(false), "false"},
        {"int32", UXNum(-7), "-7"},
        {"int32 min", UXNum(INT32_MIN), "-2147483648"},
        {"small int64", UXNum(int64_t{7}), "{\"$int64\":7}"},
        {"large int64", UXNum(INT64_MIN), "-9223372036854775808"},
        {"uint32", UXNum(uint32_t{UINT32_MAX}), "{\"$uint32\":4294967295}"},
        {"small uint64", UXNum(uint64_t{3}), "{\"$uint64\":3}"},
        {"large uint64", UXNum(uint64_t{UINT64_MAX}), "18446744073709551615"},
        {"float", UXNum(0.1f), "{\"$float\":0.1}"},
        {"integral float", UXNum(3.0f), "{\"$float\":3.0}"},
        {"subnormal float", UXNum(std::numeric_limits<float>::denorm_min()), nullptr},
        {"max float", UXNum(std::numeric_limits<float>::max()), nullptr},
        {"nan float", UXNum(std::nanf("")), "{\"$float\":\"nan\"}"},
        {"double", UXNum(0.1), "0.1"},
        {"integral double", UXNum(2.0), "2.0"},
        {"negative zero", UXNum(-0.0), "-0.0"},
        {"large double", UXNum(1e300), "1e+300"},
        {"subnormal double", UXNum(std::numeric_limits<double>::denorm_min()), nullptr},
        {"infinite double", UXNum(-std::numeric_limits<double>::infinity()), "{\"$double\":\"-inf\"}"},
        {"data", UXData::dataWithBytes(bytes, sizeof bytes), "{\"$data\":\"AAEC/v8=\"}"},
        {"empty data", UXData::data(), "{\"$data\":\"\"}"},
        {"date", UXDate::dateWithTimeIntervalSinceReferenceDate(123456789.123456789), nullptr},
        {"empty array", UXArray::array(), "[]"},
        {"array", UXArray::arrayWithObjects({UXNum(1), UXStr("a"), UXArray::array()}), "[1,\"a\",[]]"},
        {"empty dictionary", UXDictionary::dictionary(), "{}"},
        {"dictionary in order", UXDictionary::dictionaryWithEntries({{UXStr("z"), UXNum(1)}, {UXStr("a"), UXNum(2.5)}}),
         "{\"z\":1,\"a\":2.5}"},
        {"number keys", UXDictionary::dictionaryWithEntries({{UXNum(7u), UXNum(0.5f)}, {UXStr("part"), UXNum(2)}}),
         "{\"$dict\":[[{\"$uint32\":7},{\"$float\":0.5}],[\"part\",2]]}"},
        {"dictionary whose only key is a tag name", UXDictionary::dictionaryWithEntries({{UXStr("$data"), UXStr("x")}}),
         "{\"$dict\":[[\"$data\",\"x\"]]}"},
        {"dictionary with a tag name among other keys",
         UXDictionary::dictionaryWithEntries({{UXStr("$data"), UXStr("x")}, {UXStr("b"), UXNum(1)}}),
         "{\"$data\":\"x\",\"b\":1}"},
        {"nested", UXDictionary::dictionaryWithEntries(
                       {{UXStr("presets"), UXArray::arrayWithObjects({UXDictionary::dictionaryWithEntries(
                                                {{UXStr("gain"), UXNum(-3.5f)}, {UXStr("on"), UXNum(true)}})})}}),
         nullptr},
    };
    // Dictionaries with string keys become JSON objects. Number keys need the $dict list of pairs,
    // and so does a lone key that equals a tag name, because {"$data":"x"} would be read as data.
    // With a second key beside it the object cannot be taken for a tag and stays plain.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = compact(c.value);
        // Rows without a fixed text, such as the date and the subnormal numbers, are judged by the
        // round trip alone.
        if (c.json) {
            EXPECT_EQ(text, c.json);
        }
        for (Format format : {Format::Compact, Format::Pretty}) {
            UXRef<UXError> error;
            auto written = UXPropertyList::JSONStringWithPropertyList(c.value, format, &error);
            // This has to stop the test on failure, because the optional is dereferenced next.
            ASSERT_TRUE(written.has_value());
            UXRef<UXObject> back = read(*written, &error);
            ASSERT_TRUE(back) << *written << ": " << error->description()->UTF8String();
            EXPECT_TRUE(identical(c.value, back)) << *written << " read back as " << back->description()->UTF8String();
        }
    }
}

TEST(UXPropertyListTests, PlainJSONReadsNaturally)
{
    UXRef<UXError> error;
    UXRef<UXDictionary> defaults = UXPropertyList::dictionaryWithJSONString(
        R"({"name": "Room", "size": 12, "big": 5000000000, "huge": 18446744073709551615,
            "mix": 0.75, "on": false, "list": [1, "two", [3]], "$other": 1})",
        &error);
    ASSERT_TRUE(defaults) << error->description()->UTF8String();
    // The smallest fitting kind is chosen by value: 12 becomes int32, 5000000000 lies above
    // 2147483647 and becomes int64, and 18446744073709551615 lies above the int64 range and
    // becomes uint64.
    EXPECT_TRUE(identical(defaults->objectForKey("size"), UXNum(12)));
    EXPECT_TRUE(identical(defaults->objectForKey("big"), UXNum(int64_t{5000000000})));
    EXPECT_TRUE(identical(defaults->objectForKey("huge"), UXNum(uint64_t{UINT64_MAX})));
    EXPECT_TRUE(identical(defaults->objectForKey("mix"), UXNum(0.75)));
    EXPECT_TRUE(identical(defaults->objectForKey("on"), UXNum(false)));
    EXPECT_TRUE(identical(defaults->objectForKey("$other"), UXNum(1))); // not a tag: a plain key
    // The keys come back in the order of the text, not sorted.
    EXPECT_EQ(defaults->allKeys()->description()->view(), "(name, size, big, huge, mix, on, list, $other)");
    EXPECT_EQ(defaults->objectForKeyAs<UXArray>("list")->description()->view(), "(1, two, (3))");
    // Hand-written tags: ISO-8601 dates and plain numbers where a tag allows them.
    UXRef<UXObject> date = read(R"({"$date": "2001-01-01T00:01:00+00:00"})");
    ASSERT_TRUE(date);
    // The text is one minute past the start of 2001 in UTC and the expected interval is 60
    // seconds, which fixes the reference date at the start of 2001.
    EXPECT_TRUE(date->isEqual(UXDate::dateWithTimeIntervalSinceReferenceDate(60)));
    // Inside a tag the tag decides the kind. A bare 2 would be an int32 elsewhere, but here it
    // becomes a float or a double, and the 5 below becomes seconds of a date.
    EXPECT_TRUE(identical(read(R"({"$float": 2})"), UXNum(2.0f)));
    EXPECT_TRUE(identical(read(R"({"$double": 2})"), UXNum(2.0)));
    EXPECT_TRUE(identical(read(R"({"$date": 5})"), UXDate::dateWithTimeIntervalSinceReferenceDate(5)));
}

// Several number rows lie just past a limit: 9223372036854775808 is INT64_MAX + 1 and 4294967296
// is UINT32_MAX + 1. 1e39 is a finite double but exceeds the largest float, about 3.4e38, so it
// fails only because of its tag, while 1e999 is too large even for a double and fails in the
// parser.
TEST(UXPropertyListTests, MalformedOrWronglyTypedInputIsAClearError)
{
    // The two codes separate the stages. The corrupt code is for text that cannot be parsed as
    // JSON, including bad UTF-8 and a lone surrogate. The invalid code is for well-formed JSON
    // that breaks a property-list rule, such as a null, a repeated key or a tag with the wrong
    // content.
    struct Case {
        const char* json;
        UXPropertyListErrorCode code;
        const char* message; // a part of the message naming the fault and the place
    } cases[] = {
        {"", UXPropertyListReadCorruptError, "malformed JSON"},
        {"{\"a\": 1,}", UXPropertyListReadCorruptError, "line 1, column 9"},
        {"[1, 2] 3", UXPropertyListReadCorruptError, "malformed JSON"},
        {"{\"a\": tru}", UXPropertyListReadCorruptError, "malformed JSON"},
        {"\"\xFF\"", UXPropertyListReadCorruptError, "UTF-8"},
        {"\"\\ud800\"", UXPropertyListReadCorruptError, "surrogate"},
        {"// note\n1", UXPropertyListReadCorruptError, "malformed JSON"},
        {"{\"a\": [1, null]}", UXPropertyListReadInvalidError, "null is not a property-list value, at $.a[1]"},
        {"{\"a\": 1, \"a\": 2}", UXPropertyListReadInvalidError, "duplicate key \"a\" at $"},
        {"{\"b c\": {\"x\": null}}", UXPropertyListReadInvalidError, "at $[\"b c\"].x"},
        {"1e999", UXPropertyListReadCorruptError, "number overflow"},
        {"{\"$int64\": 1.5}", UXPropertyListReadInvalidError, "\"$int64\" needs an integer, at $.$int64"},
        {"{\"$int64\": 9223372036854775808}", UXPropertyListReadInvalidError, "out of range for \"$int64\""},
        {"{\"$uint32\": 4294967296}", UXPropertyListReadInvalidError, "out of range for \"$uint32\""},
        {"{\"$uint32\": -1}", UXPropertyListReadInvalidError, "out of range for \"$uint32\""},
        {"{\"$uint64\": \"5\"}", UXPropertyListReadInvalidError, "needs an integer"},
        {"{\"$float\": 1e39}", UXPropertyListReadInvalidError, "out of range for \"$float\""},
        {"{\"$float\": \"big\"}", UXPropertyListReadInvalidError, "\"$float\" needs a number"},
        {"{\"$double\": true}", UXPropertyListReadInvalidError, "\"$double\" needs a number"},
        {"{\"$data\": 5}", UXPropertyListReadInvalidError, "\"$data\" needs base64 text"},
        {"[{\"$data\": \"abc\"}]", UXPropertyListReadInvalidError, "invalid base64 text in \"$data\", at $[0].$data"},
        {"{\"$data\": \"QQ=A\"}", UXPropertyListReadInvalidError, "invalid base64"},
        {"{\"$date\": \"yesterday\"}", UXPropertyListReadInvalidError, "not an ISO-8601 date"},
        {"{\"$date\": [1]}", UXPropertyListReadInvalidError, "\"$date\" needs seconds"},
        {"{\"$dict\": {\"a\": 1}}", UXPropertyListReadInvalidError, "needs an array of [key, value] pairs"},
        {"{\"$dict\": [[1, 2], [3]]}", UXPropertyListReadInvalidError, "pairs, at $.$dict[1]"},
        {"{\"$dict\": [[1, 2], [1.0, 3]]}", UXPropertyListReadInvalidError, "duplicate key 1 at $.$dict[1]"},
        {"{\"x\": {\"$dict\": [[null, 2]]}}", UXPropertyListReadInvalidError, "null is not a property-list value, at $.x.$dict[0][0]"},
    };
    // Paths in the messages use a dot before simple keys, quoted brackets for a key such as "b c",
    // and element numbers counted from 0. A tag is a step of its own, as in $[0].$data. The keys 1
    // and 1.0 count as duplicates although their kinds differ. In {"a": 1,} the fault is reported
    // at column 9, the closing brace.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // A fresh error for each row, so that one left by the row before cannot satisfy the
        // checks.
        UXRef<UXError> error;
        EXPECT_FALSE(read(c.json, &error));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->domain()->view(), UXPropertyListErrorDomain);
        EXPECT_EQ(error->code(), c.code);
        EXPECT_NE(error->localizedDescription()->view().find(c.message), std::string_view::npos)
            << error->localizedDescription()->view();
    }
    UXRef<UXError> error;
    // [1] is a valid property list. It is refused only because this call asks for a dictionary,
    // and the message names the class found instead.
    EXPECT_FALSE(UXPropertyList::dictionaryWithJSONString("[1]", &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->localizedDescription()->view(), "expected a dictionary at $, found a UXArray");
    EXPECT_FALSE(UXPropertyList::propertyListWithJSONData(nullptr, &error));
}

TEST(UXPropertyListTests, NestingIsLimitedTheSameWayOnBothSides)
{
    const size_t limit = UXPropertyList::maximumDepth;
    // Puts depth brackets around a 1, so a depth of 2 gives [[1]].
    auto nestedArrays = [](size_t depth) { return std::string(depth, '[') + "1" + std::string(depth, ']'); };
    UXRef<UXObject> deepest = read(nestedArrays(limit));
    ASSERT_TRUE(deepest);
    // A value read at the limit must also be writable. If the two sides counted levels
    // differently, a list could be loaded but not saved again.
    EXPECT_TRUE(UXPropertyList::JSONStringWithPropertyList(deepest, Format::Pretty).has_value());

    UXRef<UXError> error;
    EXPECT_FALSE(read(nestedArrays(limit + 1), &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), UXPropertyListReadTooDeepError);
    // Far deeper hostile input is refused without exhausting the stack.
    EXPECT_FALSE(read(std::string(1000000, '['), &error));
    // The brackets are never closed, so the text is malformed as well. The depth error shows that
    // reading stopped at the limit and did not run on to the missing end.
    EXPECT_EQ(error->code(), UXPropertyListReadTooDeepError);
    EXPECT_FALSE(read(std::string(500000, '[') + std::string(500000, ']'), &error));

    // One level too many when writing, also through a tag, and a collection containing itself.
    UXRef<UXObject> tooDeep = UXNum(1.5f);
    // The float is written as a tagged object, which takes a level of its own. The arrays alone
    // use exactly the limit, so the tag is what brings the depth to limit + 1.
    for (size_t i = 0; i < limit; ++i)
        tooDeep = UXArray::arrayWithObjects({tooDeep});
    EXPECT_FALSE(UXPropertyList::JSONStringWithPropertyList(tooDeep, Format::Compact, &error));
    EXPECT_EQ(error->code(), UXPropertyListWriteInvalidError);
    EXPECT_NE(error->localizedDescription()->view().find("nesting deeper than"), std::string_view::npos);
    UXRef<UXMutableArray> loop = UXMutableArray::array();
    // The array is now its own element, so a walk through it without a limit would never end.
    loop->addObject(loop);
    EXPECT_FALSE(UXPropertyList::isValidPropertyList(loop));
    loop->removeAllObjects(); // break the cycle so the array can be freed
}

TEST(UXPropertyListTests, WritingRejectsObjectsThatAreNotValues)
{
    UXRef<UXObject> plain = UX::make<UXObject>();
    // The bad object sits below a key and behind a valid number, so the message has to give both
    // steps: $.views[1].
    UXRef<UXDictionary> state = UXDictionary::dictionaryWithEntries(
        {{UXStr("views"), UXArray::arrayWithObjects({UXNum(1), plain})}});
    UXRef<UXError> error;
    EXPECT_FALSE(UXPropertyList::JSONStringWithPropertyList(state, Format::Pretty, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->localizedDescription()->view(), "a UXObject is not a property-list value, at $.views[1]");
    // Keys must be property-list values too, so a plain object is refused there although the value
    // beside it is valid.
    UXRef<UXDictionary> badKey = UXDictionary::dictionaryWithEntries({{plain, UXNum(1)}});
    EXPECT_FALSE(UXPropertyList::isValidPropertyList(badKey));
    EXPECT_FALSE(UXPropertyList::isValidPropertyList(nullptr));
}

TEST(UXPropertyListTests, PrettyTextIsIndentedAndEndsWithANewline)
{
    UXRef<UXDictionary> value = UXDictionary::dictionaryWithEntries(
        {{UXStr("a"), UXArray::arrayWithObjects({UXNum(1), UXNum(2)})}, {UXStr("b"), UXDictionary::dictionary()}});
    // Nested levels are indented by two spaces, but an empty collection stays on one line as {}.
    // The compact form below has neither spaces nor a final newline.
    EXPECT_EQ(*UXPropertyList::JSONStringWithPropertyList(value, Format::Pretty),
              "{\n  \"a\": [\n    1,\n    2\n  ],\n  \"b\": {}\n}\n");
    UXRef<UXData> data = UXPropertyList::JSONDataWithPropertyList(value, Format::Compact);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->view(), "{\"a\":[1,2],\"b\":{}}");
    EXPECT_TRUE(UXPropertyList::propertyListWithJSONData(data)->isEqual(value));
}

} // namespace
