/*
 * Checks the conversion of text to and from 8-bit Roman and UTF-8 bytes, first in memory and then
 * through files. A read decodes the bytes of a file; a write encodes the text before it touches
 * the destination, then puts a new file in its place. Conversions explain a refusal in a reason
 * string, and the file calls answer an error that also names the path. The file tests work in a
 * temporary folder, apart from the last, which tries a folder of the system.
 */
#include "platform/services/UXTextFile.h"

#include "platform/base/UXError.h"
#include "platform/base/UXString.h"
#include "platform/services/UXFileError.h"
#include "platform/services/UXTextEncoding.h"
#include "tests/support/FileTestSupport.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace fs = std::filesystem;

namespace {

// The bytes 0 to 255 in order, so a byte's place is its value. They include a zero byte, so the
// length must come from the string and not from a terminator.
std::string allBytes()
{
    std::string bytes;
    for (int b = 0; b < 256; ++b)
        bytes.push_back(static_cast<char>(b));
    return bytes;
}

TEST(UXTextEncoding, TheWholeRomanCodePageRoundTripsThroughUTF8)
{
    const std::string bytes = allBytes();
    UXRef<UXString> text = UXTextEncoding::decode(bytes, UXRomanStringEncoding);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->length(), 256u);
    // Every high byte is a character of its own outside ASCII (no two bytes share one).
    std::set<char16_t> high;
    // One byte gives one character, so index i in the text is byte i of the page.
    for (size_t i = 0x80; i < 0x100; ++i) {
        EXPECT_GE(text->characterAtIndex(i), 0x80) << i;
        high.insert(text->characterAtIndex(i));
    }
    EXPECT_EQ(high.size(), 128u);
    EXPECT_EQ(UXTextEncoding::encode(text->view(), UXRomanStringEncoding), bytes);
    // Rows of the table, at their ends and in the middle.
    EXPECT_EQ(text->characterAtIndex(0x80), u'\u00C4');
    EXPECT_EQ(text->characterAtIndex(0xA0), u'\u2020');
    EXPECT_EQ(text->characterAtIndex(0xBD), u'\u03A9');
    EXPECT_EQ(text->characterAtIndex(0xCA), u'\u00A0');
    EXPECT_EQ(text->characterAtIndex(0xDE), u'\uFB01');
    EXPECT_EQ(text->characterAtIndex(0xF0), u'\uF8FF');
    EXPECT_EQ(text->characterAtIndex(0xFF), u'\u02C7');
}

TEST(UXTextEncoding, WritesTheRomanCodePagesCharactersAndRefusesOthers)
{
    // In the Grüße row the literal is split before the e because a hex escape takes in every hex
    // digit that follows it: \xA7e would be read as one number.
    const struct {
        const char* text;
        const char* bytes; // null: refused
    } cases[] = {
        {"é", "\x8E"},
        {"€", "\xDB"},
        {"\u00A4", "\xDB"}, // the older place of the currency sign
        {"Grüße, π ≈ 3.14…", "Gr\x9F\xA7" "e, \xB9 \xC5 3.14\xC9"},
        {"→", nullptr},
        {"Ā", nullptr},
        {"😀", nullptr},
    };
    for (const auto& c : cases) {
        std::string reason;
        const std::optional<std::string> bytes = UXTextEncoding::encode(c.text, UXRomanStringEncoding, &reason);
        if (c.bytes) {
            EXPECT_EQ(bytes, std::string(c.bytes)) << c.text;
        } else {
            EXPECT_FALSE(bytes) << c.text;
            EXPECT_NE(reason.find(c.text), std::string::npos) << reason;
        }
    }
    // Reading 0xDB gives the euro sign, never the currency sign.
    EXPECT_EQ(UXTextEncoding::decode("\xDB", UXRomanStringEncoding)->UTF8String(), "€");
    std::string reason;
    EXPECT_FALSE(UXTextEncoding::encode("ab→", UXRomanStringEncoding, &reason));
    // Characters are counted from 1 here: a, b, then the arrow as the third.
    EXPECT_EQ(reason, "\"→\" (U+2192) at character 3 has no 8-bit Roman form");
}

TEST(UXTextEncoding, InvalidUTF8IsAnErrorNeverReplaced)
{
    // The offset is where the bad sequence starts, counted from 0. In the last row é fills bytes 0
    // and 1, so the stray FF is at 2.
    const struct {
        const char* bytes;
        size_t offset;
    } cases[] = {
        {"ab\x80", 2},              // a stray continuation byte
        {"abc\xC3", 3},             // cut short
        {"a\xC0\xAF", 1},           // overlong
        {"ok \xED\xA0\x80", 3},     // a surrogate
        {"\xF4\x90\x80\x80", 0},    // above U+10FFFF
        {"\xC3\xA9\xFF", 2},        // after a good two-byte character
    };
    for (const auto& c : cases) {
        std::string reason;
        EXPECT_FALSE(UXTextEncoding::decode(c.bytes, UXUTF8StringEncoding, &reason)) << c.bytes;
        EXPECT_EQ(reason, "invalid UTF-8 at byte " + std::to_string(c.offset));
    }
    // A replacement character already in the input is valid UTF-8 and passes; it is not taken as a
    // sign of bad bytes.
    EXPECT_EQ(UXTextEncoding::decode("\xEF\xBF\xBD ok 😀", UXUTF8StringEncoding)->UTF8String(), "\uFFFD ok 😀");
    std::string reason;
    EXPECT_FALSE(UXTextEncoding::decode("x", 5, &reason));
    EXPECT_FALSE(UXTextEncoding::encode("x", 5, &reason));
    EXPECT_NE(reason.find("5"), std::string::npos);
}

class UXTextFileTest : public ::testing::Test {
protected:
    fs::path path(const char* name) const { return temp.path() / name; }
    TemporaryFolder temp;
};

TEST_F(UXTextFileTest, WritesAndReadsTheWholeCodePageByteForByte)
{
    writeFileBytes(path("page.txt"), allBytes());
    UXRef<UXError> error;
    UXRef<UXString> text = UXTextFile::stringWithContentsOfFile(path("page.txt").string(), UXRomanStringEncoding, &error);
    ASSERT_TRUE(text) << errorDescription(error);
    ASSERT_TRUE(UXTextFile::writeToFile(text.get(), path("again.txt").string(), UXRomanStringEncoding, &error))
        << errorDescription(error);
    EXPECT_EQ(readFileBytes(path("again.txt")), allBytes());
    // The same text as UTF-8 and back.
    ASSERT_TRUE(UXTextFile::writeToFile(text.get(), path("utf8.txt").string(), UXUTF8StringEncoding, &error));
    // UTF8String is the measure of what the file must hold, so a byte order mark or an added line
    // end would fail here.
    EXPECT_EQ(readFileBytes(path("utf8.txt")), text->UTF8String());
    EXPECT_TRUE(UXTextFile::stringWithContentsOfFile(path("utf8.txt").string(), UXUTF8StringEncoding)->isEqual(text));

    // Both the euro and the currency sign become DB, so this text would not read back the same.
    ASSERT_TRUE(UXTextFile::writeToFile(UXStr("Café €5 ¤").get(), path("cafe.txt").string(), UXRomanStringEncoding));
    EXPECT_EQ(readFileBytes(path("cafe.txt")), "Caf\x8E \xDB" "5 \xDB");
}

TEST_F(UXTextFileTest, TextTheCodePageCannotHoldIsRefusedBeforeWriting)
{
    // The old contents are there to show that a refused write has not emptied the file.
    writeFileBytes(path("curve.txt"), "old contents");
    UXRef<UXError> error;
    EXPECT_FALSE(UXTextFile::writeToFile(UXStr("100 → 200").get(), path("curve.txt").string(), UXRomanStringEncoding, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), UXFileErrorUnencodableText);
    const std::string text = errorDescription(error);
    EXPECT_NE(text.find(path("curve.txt").string()), std::string::npos) << text;
    EXPECT_NE(text.find("U+2192"), std::string::npos) << text;
    EXPECT_EQ(readFileBytes(path("curve.txt")), "old contents");
    EXPECT_EQ(entryNames(temp.path()), std::set<std::string>{"curve.txt"});
}

TEST_F(UXTextFileTest, WritesReplaceTheFileRatherThanWritingIntoIt)
{
    // The mode 0604 set next is an unlikely default, so finding it afterwards shows that it was
    // carried over to the new file.
    writeFileBytes(path("results.txt"), "first");
    ::chmod(path("results.txt").c_str(), 0604);
    // A second name of the old file keeps the old bytes: the new text is a new file renamed over.
    fs::create_hard_link(path("results.txt"), path("old-name.txt"));
    ASSERT_TRUE(UXTextFile::writeToFile(UXStr("second").get(), path("results.txt").string(), UXUTF8StringEncoding));
    EXPECT_EQ(readFileBytes(path("results.txt")), "second");
    EXPECT_EQ(readFileBytes(path("old-name.txt")), "first");
    struct stat info {};
    ::stat(path("results.txt").c_str(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0604u);
    EXPECT_EQ(entryNames(temp.path()), (std::set<std::string>{"results.txt", "old-name.txt"}));
}

TEST_F(UXTextFileTest, FailuresNameThePathAndTheReason)
{
    fs::create_directory(path("folder"));
    // A plain blocking open of a FIFO for reading waits for a writer, and none comes here, so the
    // read must find out the kind of file without waiting.
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
    // E9 opens a three-byte UTF-8 sequence that is never completed, so the error is at byte 3,
    // after c, a and f.
    writeFileBytes(path("bad.txt"), "caf\xE9");
    // Each reason is a piece of the expected message. Appending an empty name to a path adds a
    // trailing separator, so the last row is a path with no file name.
    const struct {
        fs::path file;
        bool write;
        UXStringEncoding encoding;
        const char* reason;
    } cases[] = {
        {path("missing.txt"), false, UXUTF8StringEncoding, "no such file or directory"},
        {path("fifo"), false, UXUTF8StringEncoding, "a FIFO, not a regular file"},
        {path("folder"), false, UXRomanStringEncoding, "a folder, not a regular file"},
        {path("bad.txt"), false, UXUTF8StringEncoding, "invalid UTF-8 at byte 3"},
        {path("bad.txt"), false, 10, "not supported"},
        {path("folder"), true, UXUTF8StringEncoding, "it is a folder"},
        {path("none/x.txt"), true, UXUTF8StringEncoding, "no such file or directory"},
        {path("folder") / "", true, UXUTF8StringEncoding, "names no file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.string());
        // Fresh for each case, so a message cannot be one left by the case before.
        UXRef<UXError> error;
        if (c.write)
            EXPECT_FALSE(UXTextFile::writeToFile(UXStr("x").get(), c.file.string(), c.encoding, &error));
        else
            EXPECT_FALSE(UXTextFile::stringWithContentsOfFile(c.file.string(), c.encoding, &error));
        const std::string text = errorDescription(error);
        EXPECT_NE(text.find("\"" + c.file.string() + "\""), std::string::npos) << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
    }
    EXPECT_EQ(readFileBytes(path("bad.txt")), "caf\xE9");
    // The same bytes read as the code page are text.
    EXPECT_EQ(UXTextFile::stringWithContentsOfFile(path("bad.txt").string(), UXRomanStringEncoding)->UTF8String(), "caf\u00C8");
}

TEST_F(UXTextFileTest, AWriteIntoAReadOnlyFolderAnswersAnError)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "running as root, where a folder's permissions do not stop writes (the test of a folder "
                        "the kernel refuses runs instead)";
    // The write needs to make a new entry in the folder, so taking away the folder's write
    // permission is enough to stop it.
    fs::create_directory(path("locked"));
    writeFileBytes(path("locked") / "kept.txt", "kept");
    ::chmod(path("locked").c_str(), 0555);
    UXRef<UXError> error;
    // The result is kept and checked only after the permissions are back, so a failed check cannot
    // leave behind a folder that cleanup is unable to empty.
    const bool written =
        UXTextFile::writeToFile(UXStr("new").get(), (path("locked") / "kept.txt").string(), UXUTF8StringEncoding, &error);
    ::chmod(path("locked").c_str(), 0755);
    EXPECT_FALSE(written);
    ASSERT_TRUE(error);
    // A refusal by the system carries the errno value as its code, unlike the named code for text
    // that cannot be encoded.
    EXPECT_EQ(error->code(), EACCES);
    EXPECT_NE(errorDescription(error).find((path("locked") / "kept.txt").string()), std::string::npos);
    EXPECT_EQ(readFileBytes(path("locked") / "kept.txt"), "kept");
    EXPECT_EQ(entryNames(path("locked")), std::set<std::string>{"kept.txt"});
}

TEST_F(UXTextFileTest, AWriteIntoAFolderTheKernelRefusesAnswersAnError)
{
    // sysfs takes no new files from anyone, root included.
    if (!fs::is_directory("/sys/kernel"))
        GTEST_SKIP() << "no sysfs mounted at /sys";
    UXRef<UXError> error;
    // The failure comes from making the temporary file, yet the message must name the path that
    // was asked for.
    EXPECT_FALSE(UXTextFile::writeToFile(UXStr("x").get(), "/sys/tessel-test.txt", UXUTF8StringEncoding, &error));
    ASSERT_TRUE(error);
    EXPECT_NE(errorDescription(error).find("\"/sys/tessel-test.txt\""), std::string::npos) << errorDescription(error);
    EXPECT_NE(errorDescription(error).find("no temporary file can be made"), std::string::npos) << errorDescription(error);
    EXPECT_FALSE(fs::exists("/sys/tessel-test.txt"));
}

} // namespace
