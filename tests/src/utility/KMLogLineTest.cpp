/*
 * Checks the text of log lines without writing any. A prefix is put together from a scope's flags
 * and name, the level, the source place, the time and the thread, and a message is then joined to
 * it under a length limit. Date and thread are passed in, not read from the system, which lets the
 * tests compare whole strings. Each scope is created under an id of its own, so the tests do not
 * affect one another.
 */
#include "src/utility/KMFourCharCode.h"
#include "src/utility/KMLogLine.h"
#include "src/utility/KMLogScope.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds a prefix from a fixed time and thread. The time fields are all below ten, so the expected
// 09:05:03.007 also proves the padding with zeros: two digits for each field and three for the
// milliseconds.
std::string prefixOf(const KMLogScope* scope, int32_t level, KMLogLinePlace place = {"/src/a/Knob.cpp", 42, "drag"})
{
    KMLocalDate date;
    date.hour = 9;
    date.minute = 5;
    date.second = 3;
    date.millisecond = 7;
    // With an empty name the prefix shows the handle instead, and a made-up one prints as 0xabc0
    // on every run.
    KMLogLineThread thread{"", reinterpret_cast<const void*>(uintptr_t(0xabc0))};
    return KMLogLine::prefix(scope, level, place, date, thread);
}

// The array type accepts four characters and the terminator and nothing else, so a code of the
// wrong length does not compile.
KMLogScope* scopeWithFlags(const char (&id)[5], const char* name, uint32_t flags)
{
    return KMLogScope::create(KMFourCC(id), name, nullptr, nullptr, flags);
}

TEST(KMLogLine, EachFlagAddsItsPartInOrder)
{
    struct Case {
        uint32_t flags;
        std::string expected;
    };
    // Single flags come first, then the default set, then all bits. The last row differs from the
    // default one only by the thread part, so flags that have no text of their own, such as the
    // asynchronous one, leave the prefix unchanged.
    const Case cases[] = {
        {0, ""},
        {kKMLogFlagTimeStamp, "09:05:03.007 "},
        {kKMLogFlagLevelPrefix, "NOTE:     "},
        {kKMLogFlagThread, "[0xabc0] "},
        {kKMLogFlagFileAndLine, "Knob.cpp:42: "},
        {kKMLogFlagFunction, "drag: "},
        {kKMLogDefaultFlags, "09:05:03.007 NOTE:     Knob.cpp:42: drag: "},
        {0xFFFFFFFFu, "09:05:03.007 NOTE:     [0xabc0] Knob.cpp:42: drag: "},
    };
    uint32_t scopeID = KMFourCC("tF00");
    for (const Case& c : cases) {
        KMLogScope* scope = KMLogScope::create(scopeID++, "", nullptr, nullptr, c.flags);
        EXPECT_EQ(prefixOf(scope, kKMLogLevelNote), c.expected) << std::hex << c.flags;
    }
    // Without a scope the default flags apply and no name is shown.
    EXPECT_EQ(prefixOf(nullptr, kKMLogLevelNote), "09:05:03.007 NOTE:     Knob.cpp:42: drag: ");
}

TEST(KMLogLine, LevelAndFailurePrefixes)
{
    KMLogScope* scope = scopeWithFlags("tP01", "", kKMLogFlagLevelPrefix);
    struct Case {
        int32_t level;
        std::string expected;
    };
    // Level names are padded to ten columns so that messages line up: "info:" takes five blanks,
    // "minutiae:" one, and spew is ten blanks with no word. Failure prefixes are not padded. The
    // value 8 has no text and gives an empty prefix.
    const Case cases[] = {
        {kKMLogLevelAssertion, "ASSERTION FAILURE: "},
        {kKMLogLevelFailIf, "FAILIF FAILURE: "},
        {kKMLogLevelInvariant, "INVARIANT FAILURE: "},
        {kKMLogLevelPrecondition, "PRECONDITION FAILURE: "},
        {kKMLogLevelException, "EXCEPTION: "},
        {-5, "ERROR:    "}, // unknown failure kinds are plain errors
        {kKMLogLevelError, "ERROR:    "},
        {kKMLogLevelWarning, "WARNING:  "},
        {kKMLogLevelNote, "NOTE:     "},
        {kKMLogLevelInfo, "info:     "},
        {kKMLogLevelDetails, "details:  "},
        {kKMLogLevelMinutiae, "minutiae: "},
        {kKMLogLevelSpew, "          "},
        {8, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(prefixOf(scope, c.level), c.expected) << c.level;

    // Failure prefixes do not depend on the level-prefix flag; level prefixes do.
    KMLogScope* bare = scopeWithFlags("tP02", "", 0);
    EXPECT_EQ(prefixOf(bare, kKMLogLevelAssertion), "ASSERTION FAILURE: ");
    EXPECT_EQ(prefixOf(bare, kKMLogLevelError), "");
}

TEST(KMLogLine, ScopeNameMarksErrorsAndWarningsDifferently)
{
    // The name shows although no flag is set: having a name is enough, and scopes with an empty
    // name get no marker.
    KMLogScope* scope = scopeWithFlags("tN01", "Graph", 0);
    EXPECT_EQ(prefixOf(scope, kKMLogLevelError), ">Graph> ");
    EXPECT_EQ(prefixOf(scope, kKMLogLevelWarning), ">Graph> ");
    EXPECT_EQ(prefixOf(scope, kKMLogLevelNote), "<Graph> ");
    EXPECT_EQ(prefixOf(scope, kKMLogLevelSpew), "<Graph> ");
    // Failures count as errors once their prefix is written.
    EXPECT_EQ(prefixOf(scope, kKMLogLevelInvariant), "INVARIANT FAILURE: >Graph> ");
}

TEST(KMLogLine, ThreadNameSourcePlaceAndFunction)
{
    KMLogScope* scope = scopeWithFlags("tT01", "", kKMLogFlagThread | kKMLogFlagFileAndLine | kKMLogFlagFunction);
    KMLocalDate date;
    KMLogLineThread named{"Render", nullptr};
    // A thread name takes the place of the handle, which can therefore be null here.
    EXPECT_EQ(KMLogLine::prefix(scope, 3, {"Knob.cpp", 7, "f"}, date, named), "[Render] Knob.cpp:7: f: ");
    // Without a file name only the line is shown; without a function name nothing.
    EXPECT_EQ(prefixOf(scope, 3, {nullptr, 12, nullptr}), "[0xabc0] 12: ");
    EXPECT_EQ(prefixOf(scope, 3, {"", 12, ""}), "[0xabc0] 12: ");
    // The file name is whatever follows the last slash, here nothing, yet its colon stays and
    // gives ":1:". A null or empty path drops the colon as well.
    EXPECT_EQ(prefixOf(scope, 3, {"a/b/", 1, "g"}), "[0xabc0] :1: g: ");
}

TEST(KMLogLine, MessagesAreCutToTheBufferUnlessAStringMessageIsBelowSixteenKilobytes)
{
    const std::string prefix = "NOTE:     ";
    std::string longText(2000, 'x');

    // Takes C-style variable arguments because withFormat expects a va_list. The list has to be
    // ended after its use and before the return, hence the local string.
    auto formatted = [&](const char* format, ...) {
        va_list arguments;
        va_start(arguments, format);
        std::string line = KMLogLine::withFormat(prefix, format, arguments);
        va_end(arguments);
        return line;
    };
    EXPECT_EQ(formatted("gain %d dB", 6), "NOTE:     gain 6 dB");
    std::string cut = formatted("%s", longText.c_str());
    // One byte of the buffer is not available for text, and the prefix counts towards the limit,
    // so it is the message that gets shortened.
    EXPECT_EQ(cut.size(), KMLogLine::kBufferSize - 1);
    EXPECT_EQ(cut.substr(0, prefix.size()), prefix);

    // A toolkit-string message of 2000 bytes is kept whole; one of 16 KB or more is cut.
    EXPECT_EQ(KMLogLine::withMessage(prefix, longText), prefix + longText);
    // Exactly at the limit is already too long; only messages below it are kept whole.
    std::string huge(KMLogLine::kLargeMessageLimit, 'y');
    EXPECT_EQ(KMLogLine::withMessage(prefix, huge).size(), KMLogLine::kBufferSize - 1);

    // Cuts never leave half a character: after a two-byte prefix the 511th two-byte "é" would
    // straddle the last byte, so the line ends one byte early.
    std::string accents;
    // 20,000 characters of two bytes are 40,000 bytes, well over the limit, so this message takes
    // the path that cuts. The prefix and 510 characters make 2 + 1020 = 1022 bytes.
    for (int i = 0; i < 20000; ++i)
        accents += "\xC3\xA9";
    std::string line = KMLogLine::withMessage("NN", accents);
    EXPECT_EQ(line.size(), KMLogLine::kBufferSize - 2);
    // 0xA9 is the second byte of "é", so the last character is complete.
    EXPECT_EQ(uint8_t(line.back()), 0xA9);
}

} // namespace
