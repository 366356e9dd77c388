/*
 * Follows the secret mark of a string through formatting, logging, copying, deriving and freeing.
 * A marked string prints as (secret) through description and %@, while UTF8String still returns
 * the text and isEqual ignores the mark. Derived strings have to carry the mark on, since one that
 * lost it would print its text. The last test reads the raw storage of an object to show that a
 * marked text is gone once it is replaced or destroyed.
 */
#include "platform/base/UXArray.h"
#include "platform/base/UXLog.h"
#include "platform/base/UXMutableString.h"
#include "platform/base/UXString.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <new>
#include <string>

namespace {

constexpr const char* kSecret = "Hunter2-Geheim";

TEST(UXStringSecret, PrintsAsSecretWhereverItIsFormatted)
{
    UXRef<UXString> secret = UXString::secretStringWithUTF8String(kSecret);
    EXPECT_TRUE(secret->isSecret());
    EXPECT_EQ(secret->UTF8String(), kSecret) << "the text itself is there for the code that needs it";
    EXPECT_EQ(secret->description()->UTF8String(), "(secret)");
    EXPECT_EQ(UXString::stringWithFormat("password %@.", secret.get())->UTF8String(), "password (secret).");

    UXRef<UXString> plain = UXStr(kSecret);
    EXPECT_FALSE(plain->isSecret());
    EXPECT_EQ(UXString::stringWithFormat("%@", plain.get())->UTF8String(), kSecret);
    EXPECT_TRUE(secret->isEqual(plain.get())) << "the mark is not part of the value";

    // The capture has to exist before the UXLog call in order to receive its message.
    LogCapture log;
    UXLog("stored %@ for %@", secret.get(), UXStr("Studio").get());
    ASSERT_EQ(log.messages().size(), 1u);
    EXPECT_EQ(log.messages()[0], "stored (secret) for Studio");
    EXPECT_FALSE(log.contains(kSecret));
}

TEST(UXStringSecret, CopiesAndDerivedStringsKeepTheMark)
{
    // The outer spaces and the comma give trimming and splitting something to cut; the piece at
    // index 1 is "Cd ".
    UXRef<UXString> secret = UXString::secretStringWithUTF8String("  Ab,Cd ");
    UXRef<UXMutableString> editable = secret->mutableCopy();
    // The edit comes before the derivations run, so the rows using editable see changed text. The
    // ü also makes it non-ASCII, where byte positions and UTF-16 positions can differ.
    editable->appendString("ü");
    // The lambdas capture by reference and run only in the loop below, so secret and editable must
    // stay alive until then.
    const std::pair<const char*, std::function<UXRef<UXString>()>> derivations[] = {
        {"copy", [&] { return secret->copy(); }},
        {"mutableCopy", [&] { return UXRef<UXString>(secret->mutableCopy()); }},
        {"copy of a mutable copy", [&] { return editable->copy(); }},
        {"edited mutable copy", [&] { return UXRef<UXString>(editable); }},
        {"substring", [&] { return secret->substringWithRange(2, 2); }},
        {"substring of a non-ASCII text", [&] { return editable->substringFromIndex(3); }},
        {"lowercase", [&] { return secret->lowercaseString(); }},
        {"uppercase", [&] { return secret->uppercaseString(); }},
        {"append", [&] { return secret->stringByAppendingString("x"); }},
        {"trim", [&] { return secret->stringByTrimmingWhitespace(); }},
        {"trim to nothing", [&] { return UXString::secretStringWithUTF8String("   ")->stringByTrimmingWhitespace(); }},
        {"piece", [&] { return UXRef<UXString>(secret->componentsSeparatedByString(",")->objectAtIndexAs<UXString>(1)); }},
    };
    for (const auto& [what, derive] : derivations) {
        UXRef<UXString> derived = derive();
        ASSERT_TRUE(derived) << what;
        EXPECT_TRUE(derived->isSecret()) << what;
        EXPECT_EQ(UXString::stringWithFormat("%@", derived.get())->UTF8String(), "(secret)") << what;
    }
    // Marking a derived empty string does not mark the shared empty string of everyone else.
    EXPECT_FALSE(UXString::string()->isSecret());
    // The same text without the mark stays unmarked after trimming: the mark comes from the source
    // string and not from the content.
    EXPECT_FALSE(UXStr("  Ab,Cd ")->stringByTrimmingWhitespace()->isSecret());
}

// Gives a string the mark the way secretStringWithUTF8String does, in storage the test owns.
class MarkedString : public UXMutableString {
    UX_CLASS(MarkedString, UXMutableString)
public:
    // The mark is set before any text is stored, so the texts given later through setString are
    // covered by it.
    explicit MarkedString(bool secret) { mSecret = secret; }
};

TEST(UXStringSecret, BufferIsWipedWhenFreedOrReplaced)
{
    // A short text lives inside the object itself, so its bytes can be read after the
    // destructor ran without touching freed memory.
    alignas(MarkedString) unsigned char storage[sizeof(MarkedString)];
    // Seven characters are short enough to be kept inside the object. The first assertion in the
    // loop confirms this, because the later searches would mean nothing if the text lay elsewhere.
    const std::string text = "pw-7741";
    auto leftInStorage = [&](const std::string& what) {
        return std::search(storage, storage + sizeof storage, what.begin(), what.end()) != storage + sizeof storage;
    };
    for (bool secret : {false, true}) {
        // The unmarked round runs first and leaves its text behind. Without clearing, the marked
        // round would find those old bytes.
        std::memset(storage, 0, sizeof storage);
        // Placement new leaves the memory with the test, so the destructor is called by hand and
        // the array can still be searched afterwards.
        auto* string = new (storage) MarkedString(secret);
        string->setString(text);
        ASSERT_TRUE(leftInStorage(text)) << "the text is stored in the object";
        string->setString("ab");
        // The new text and its terminator overwrite the first three bytes of pw-7741, so the
        // search is for the rest, 7741.
        EXPECT_EQ(leftInStorage(text.substr(3)), !secret) << "replaced, secret " << secret; // "ab" covers the head
        string->setString(text);
        string->~MarkedString();
        // The unmarked round is the counter-check: it must still find the text, which shows that
        // the search works and that wiping depends on the mark.
        EXPECT_EQ(leftInStorage(text), !secret) << "freed, secret " << secret;
    }
}

} // namespace
