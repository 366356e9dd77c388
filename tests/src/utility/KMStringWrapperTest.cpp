/*
 * Checks how a string wrapper counts references, how it measures and copies text in several
 * encodings, and how many values the walkers read in nested collections. The length and copy tests
 * run tables of cases: each presets a length or capacity, passes it by reference and compares what
 * comes back. Marker values such as 777, '#' and 0xFFFF show what a call must leave alone.
 */
#include "platform/base/UXArray.h"
#include "platform/base/UXDictionary.h"
#include "platform/base/UXNumber.h"
#include "platform/base/UXString.h"
#include "src/utility/KMStringWrapper.h"
#include "src/utility/KMValueWalker.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

TEST(KMStringWrapper, AssignmentReleasesTheOldStringAndOwnsTheNewOne)
{
    UXRef<UXString> first = UXStr("first");
    UXRef<UXString> second = UXStr("second");
    // This count is taken from `first` but also applied to `second`, so both strings must start
    // with the same number of references.
    uint32_t base = first->retainCount();
    {
        // With false the wrapper takes no reference, so the count stays at the base.
        KMStringWrapper borrowed(first, false);
        EXPECT_EQ(first->retainCount(), base);
        borrowed = second.get(); // a borrowed string is not released
        EXPECT_EQ(first->retainCount(), base);
        EXPECT_EQ(second->retainCount(), base + 1);
        EXPECT_TRUE(borrowed.owns());
        borrowed = second.get(); // the same string again: still one reference
        EXPECT_EQ(second->retainCount(), base + 1);
        borrowed.release();
        EXPECT_EQ(second->retainCount(), base);
        EXPECT_EQ(borrowed.string(), nullptr);
        // The wrapper is empty after release(), and this gives it an owned reference again. Its
        // destructor must drop that at the closing brace, or the last check would see base + 1.
        borrowed = first.get();
    }
    EXPECT_EQ(first->retainCount(), base);
}

TEST(KMStringWrapper, ByteLengthsWithoutLossyConversion)
{
    struct Case {
        std::string text;
        // An empty optional means the conversion is refused, which differs from the successful
        // length 0 of an empty string. UTF-16 takes two bytes per unit with no byte order mark, so
        // "abc" gives 6.
        std::optional<uint32_t> utf8, utf16, ascii, latin1;
    };
    const Case cases[] = {
        {"abc", 3u, 6u, 3u, 3u},
        {"", 0u, 0u, 0u, 0u},
        {"caf\xC3\xA9", 5u, 8u, {}, 4u},               // é: not ASCII, one Latin-1 byte
        {"\xE2\x82\xAC", 3u, 2u, {}, {}},               // €: beyond Latin-1
        {"\xF0\x9F\x8E\xB5", 4u, 4u, {}, {}},           // a surrogate pair in UTF-16
    };
    for (const Case& c : cases) {
        UXRef<UXString> string = UXStr(c.text);
        const std::pair<KMStringEncoding, std::optional<uint32_t>> expectations[] = {
            {KMStringEncoding::UTF8, c.utf8},
            {KMStringEncoding::UTF16, c.utf16},
            {KMStringEncoding::ASCII, c.ascii},
            {KMStringEncoding::ISOLatin1, c.latin1},
        };
        for (auto [encoding, expected] : expectations) {
            // A refused conversion must not touch the length, so the expected value then falls
            // back to this same 777.
            uint32_t length = 777;
            EXPECT_EQ(KMStringWrapper::byteLength(string, encoding, length), expected.has_value()) << c.text;
            EXPECT_EQ(length, expected.value_or(777)) << c.text << " encoding " << int(encoding);
        }
    }
    uint32_t length = 0;
    EXPECT_FALSE(KMStringWrapper::byteLength(nullptr, KMStringEncoding::UTF8, length));
}

TEST(KMStringWrapper, CopyBytesKeepsRoomForTheTerminatorAndWholeCharacters)
{
    struct Case {
        const char* text; // null: no string
        uint32_t capacity;
        std::string expected;
        // Bytes written, terminator included: "hello" in 5 bytes leaves room for four characters,
        // giving "hell" and 5.
        uint32_t capacityOut;
    };
    const Case cases[] = {
        {"hello", 16, "hello", 6},
        {"hello", 6, "hello", 6},
        {"hello", 5, "hell", 5},
        {"hello", 1, "", 1},
        {nullptr, 8, "", 1},
        {"caf\xC3\xA9", 5, "caf", 4}, // the two bytes of é do not fit in the 4 available
        {"caf\xC3\xA9", 6, "caf\xC3\xA9", 6},
    };
    for (const Case& c : cases) {
        // Four spare bytes follow the capacity, so a write just past it changes a '#' instead of
        // running off the buffer.
        std::vector<char> buffer(c.capacity + 4, '#');
        uint32_t capacity = c.capacity;
        UXRef<UXString> string = c.text ? UXStr(c.text) : nullptr;
        KMStringWrapper::copyBytes(string, buffer.data(), capacity);
        EXPECT_EQ(std::string(buffer.data()), c.expected) << (c.text ? c.text : "(none)") << " in " << c.capacity;
        EXPECT_EQ(capacity, c.capacityOut) << (c.text ? c.text : "(none)") << " in " << c.capacity;
        EXPECT_EQ(buffer[c.capacity], '#') << "wrote past the capacity";
    }
    char untouched = '#';
    uint32_t zero = 0;
    // Capacity 0 has no room even for the terminator, so nothing may be written.
    KMStringWrapper::copyBytes(UXStr("x"), &untouched, zero);
    EXPECT_EQ(untouched, '#');
    EXPECT_EQ(zero, 0u);
}

TEST(KMStringWrapper, CopyUTF16CountsUnitsAndNeverSplitsAPair)
{
    // The literal is split before "b" because b is a hex digit and would otherwise be read as part
    // of the \xB5 escape.
    UXRef<UXString> string = UXStr("a\xF0\x9F\x8E\xB5" "b"); // a, U+1F3B5 (two units), b
    uint16_t buffer[8] = {};
    uint32_t capacity = 8;
    KMStringWrapper::copyUTF16(string, buffer, capacity);
    EXPECT_EQ(capacity, 4u);
    EXPECT_EQ(buffer[0], u'a');
    // 0x1F3B5 less 0x10000 is 0xF3B5: its upper bits, 0x3C, added to 0xD800 give this unit, and
    // its low ten, 0x3B5, added to 0xDC00 give the next.
    EXPECT_EQ(buffer[1], 0xD83C);
    EXPECT_EQ(buffer[2], 0xDFB5);
    EXPECT_EQ(buffer[3], u'b');

    uint16_t small[2] = {0xFFFF, 0xFFFF};
    capacity = 2;
    KMStringWrapper::copyUTF16(string, small, capacity);
    EXPECT_EQ(capacity, 1u) << "the pair does not fit after 'a'";
    EXPECT_EQ(small[1], 0xFFFF);

    capacity = 8;
    KMStringWrapper::copyUTF16(nullptr, buffer, capacity);
    EXPECT_EQ(capacity, 0u);
}

TEST(KMValueWalker, ReadsEveryNestedValueAndStopsAtSelfContainingCollections)
{
    UXRef<UXDictionary> nested = UXDictionary::dictionaryWithEntries({
        {UXStr("a"), UXNum(1)},
        {UXStr("b"), UXArray::arrayWithObjects({UXStr("x"), UXNum(true), UXArray::arrayWithObjects({UXNum(2.5)})})},
        {UXStr("c"), UXDictionary::dictionaryWithEntries({{UXNum(1), UXStr("y")}})},
    });
    // Keys and the collections themselves are not counted, which leaves 1, "x", true, 2.5 and "y".
    EXPECT_EQ(walkDictionary(nested), 5u);
    // A collection met twice is read twice, so shared values are not mistaken for a cycle.
    EXPECT_EQ(walkArray(UXArray::arrayWithObjects({nested, nested})), 10u);
    EXPECT_EQ(walkArray(nullptr), 0u);
    EXPECT_EQ(walkDictionary(nullptr), 0u);

    // A mutable array that holds itself ends at the depth limit instead of recursing forever.
    UXRef<UXMutableArray> loop = UXMutableArray::arrayWithObjects({UXNum(1)});
    loop->addObject(loop);
    // Each level adds its single number, so the total is the number of levels read.
    EXPECT_EQ(walkArray(loop), size_t(kKMValueWalkerMaxDepth + 1));
    loop->removeAllObjects(); // break the cycle so the array can go
}

} // namespace
