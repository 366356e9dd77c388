/*
 * Checks in-place edits of mutable strings and their isolation from copies and dictionary keys.
 * Positions and lengths count UTF-16 units although the text goes in and out as UTF-8, so an edit
 * has to map between the two and keep the reported length in step.
 */
#include "platform/base/UXMutableString.h"

#include "platform/base/UXDictionary.h"
#include "platform/base/UXNumber.h"

#include <gtest/gtest.h>

namespace {

TEST(UXMutableStringTests, EditsCountUTF16UnitsAndKeepLengthsTrue)
{
    // An accented letter takes two bytes but one unit, and the four-byte character takes two.
    // Removing units 0 and 1 of the sixth case cuts that pair in half, and the half left over
    // becomes U+FFFD. The literals are split before "b" because it is a hex digit and would
    // otherwise join the escape.
    struct Case {
        const char* start;
        size_t location, length;
        const char* inserted;
        const char* expected;
    } cases[] = {
        {"hello", 1, 3, "ipp", "hippo"},
        {"hello", 5, 0, "!", "hello!"},
        {"hello", 99, 5, "!", "hello!"}, // clamped
        {"h\xC3\xA9llo", 1, 1, "e", "hello"},
        {"a\xF0\x9F\x8E\xB5" "b", 1, 2, "-", "a-b"},        // a surrogate pair is two units
        {"a\xF0\x9F\x8E\xB5" "b", 0, 2, "", "\xEF\xBF\xBD" "b"}, // half a pair left: U+FFFD
        {"abc", 1, 1, "\xFF", "a\xEF\xBF\xBD" "c"},           // inserted text is cleaned too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        UXRef<UXMutableString> s = UXMutableString::stringWithString(c.start);
        s->replaceCharactersInRange(c.location, c.length, c.inserted);
        EXPECT_EQ(s->view(), c.expected);
        // A freshly made string supplies the true length, which would expose a stored length that
        // an edit forgot to update.
        EXPECT_EQ(s->length(), UXStr(c.expected)->length());
    }
    UXRef<UXMutableString> s = UXMutableString::string();
    s->appendString("gain");
    s->appendFormat(" %d%@", 3, UXStr("dB").get());
    // From "gain 3dB" this makes ">gain 3dB", and the deletion at index 1 then takes the "g".
    s->insertStringAtIndex(">", 0);
    s->deleteCharactersInRange(1, 1);
    EXPECT_EQ(s->view(), ">ain 3dB");
    // The argument points into the string's own text, so the old content must stay readable until
    // the new one has been taken.
    s->setString(s->view().substr(1)); // from its own text
    EXPECT_EQ(s->view(), "ain 3dB");
    EXPECT_EQ(s->length(), 7u);
}

TEST(UXMutableStringTests, CopiesAndKeysDoNotFollowLaterEdits)
{
    UXRef<UXMutableString> s = UXMutableString::stringWithString("key");
    UXRef<UXString> frozen = s->copy();
    UXRef<UXString> described = s->description();
    UXRef<UXMutableDictionary> dictionary = UXMutableDictionary::dictionary();
    dictionary->setObjectForKey(UXNum(1), s);
    EXPECT_TRUE(s->isEqual(UXStr("key")));
    EXPECT_TRUE(UXStr("key")->isEqual(s));
    // Mutable and immutable strings with the same text must hash alike, as they are equal.
    EXPECT_EQ(s->hash(), UXStr("key")->hash());
    s->appendString("s");
    EXPECT_EQ(frozen->view(), "key");
    EXPECT_EQ(described->view(), "key");
    EXPECT_STREQ(frozen->className(), "UXString");
    // The dictionary still finds the entry under "key" although the object passed as key now reads
    // "keys".
    EXPECT_NE(dictionary->objectForKey("key"), nullptr);
    EXPECT_EQ(dictionary->objectForKey("keys"), nullptr);
    EXPECT_EQ(frozen->copy().get(), frozen.get());
    UXRef<UXMutableString> again = frozen->mutableCopy();
    again->appendString("!");
    EXPECT_EQ(frozen->view(), "key");
    EXPECT_EQ(again->view(), "key!");
}

} // namespace
