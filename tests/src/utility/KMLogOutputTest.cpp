/*
 * Follows log lines to where they end up: the general file, a scope's own file, or an optional
 * library loaded at run time. The fixture points the process-wide general output at a file in a
 * temporary folder, and the tests log through the public calls and then read the files back. Lines
 * written asynchronously must be waited for before reading. The library tests cover what the
 * loader accepts, then build a small library with the system's C compiler and record what reaches
 * it.
 */
#include "platform/base/UXString.h"
#include "src/utility/KMFourCharCode.h"
#include "src/utility/KMLog.h"
#include "src/utility/KMLogFile.h"
#include "src/utility/KMLogScope.h"
#include "src/utility/KMOptionalLogLibrary.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Opens the file anew on each call and reads while the log may still have it open, so it sees only
// what has been flushed. A file that does not exist gives an empty list.
std::vector<std::string> linesOf(const std::filesystem::path& path)
{
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

// Sends the general output to a file of the test's own for its length.
class KMLogOutput : public ::testing::Test {
protected:
    // A failed assertion here keeps the test body from running, so no test logs into an output
    // that was never redirected.
    void SetUp() override { ASSERT_TRUE(KMLogFile::general().open(generalPath().c_str())); }
    void TearDown() override
    {
        // The wait has to come before the close: a line still queued would otherwise be written
        // after this test's file is gone from the general output. The folder is a member and
        // outlives both steps.
        KMLogWaitForAsynchronousLines();
        KMLogFile::general().close();
    }
    std::filesystem::path generalPath() const { return folder.path() / "general.log"; }

    TemporaryFolder folder;
};

TEST_F(KMLogOutput, LinesOfAScopeGoToTheGeneralFileInTheScopesFormat)
{
    uint32_t id = KMFourCC("tO01");
    // Leaves out the time stamp so that the whole line can be compared.
    KMLogScope::create(id, "Out", nullptr, nullptr, kKMLogFlagLevelPrefix | kKMLogFlagFileAndLine | kKMLogFlagFunction);
    KMLog(kKMLogLevelWarning, id, false, "/x/y/Graph.cpp", 17, "redraw", "band %d of %s", 3, "eq");
    // "%@" takes a toolkit object, passed as a plain pointer. With neither file nor function only
    // the line number is left, giving "5: ".
    KMLogString(kKMLogLevelInfo, id, false, nullptr, 5, nullptr, UXStr("value %@").get(), UXStr("gain").get());
    // Unregistered scope: the default format, with a time stamp.
    KMLog(kKMLogLevelError, KMFourCC("tO0X"), false, "File.cpp", 1, "f", "plain");
    // Goes out with no scope, level or prefix, just the formatted text.
    KMLogWrite("written %s", "as is");

    std::vector<std::string> lines = linesOf(generalPath());
    // Stops the test on a wrong count, since the checks below index into the list.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "WARNING:  >Out> Graph.cpp:17: redraw: band 3 of eq");
    EXPECT_EQ(lines[1], "info:     <Out> 5: value gain");
    // "hh:mm:ss.mmm " and then the fixed parts.
    ASSERT_EQ(lines[2].size(), 13 + std::string("ERROR:    File.cpp:1: f: plain").size());
    // The digits of the stamp change with each run, so only its punctuation is checked. It is 12
    // characters long, with colons at 2 and 5 and the dot at 8, and the comparison from index 12
    // starts with the blank after it.
    EXPECT_EQ(lines[2][2], ':');
    EXPECT_EQ(lines[2][5], ':');
    EXPECT_EQ(lines[2][8], '.');
    EXPECT_EQ(lines[2].substr(12), " ERROR:    File.cpp:1: f: plain");
    EXPECT_EQ(lines[3], "written as is");
}

TEST_F(KMLogOutput, OwnFileTakesTheLinesAndOwnFileOnlyKeepsThemFromTheGeneralOutput)
{
    KMLogFile own;
    std::filesystem::path ownPath = folder.path() / "own.log";
    ASSERT_TRUE(own.open(ownPath.c_str()));

    uint32_t both = KMFourCC("tO02");
    // The second argument decides whether the general output is left out: false writes each line
    // to both files, true only to the scope's own.
    KMLogScope::create(both, "", nullptr, nullptr, 0)->setOwnLogFile(&own, false);
    uint32_t onlyOwn = KMFourCC("tO03");
    KMLogScope* ownOnlyScope = KMLogScope::create(onlyOwn, "", nullptr, nullptr, 0);
    ownOnlyScope->setOwnLogFile(&own, true);
    EXPECT_TRUE(ownOnlyScope->ownFileOnly());

    KMLog(kKMLogLevelNote, both, false, nullptr, 0, nullptr, "to both");
    KMLog(kKMLogLevelNote, onlyOwn, false, nullptr, 0, nullptr, "own only");

    // Two scopes share one file here, and their lines stand in the order in which they were
    // logged.
    EXPECT_EQ(linesOf(ownPath), (std::vector<std::string>{"to both", "own only"}));
    EXPECT_EQ(linesOf(generalPath()), (std::vector<std::string>{"to both"}));

    // Own-file-only holds only with a file: without one the lines go to the general output.
    ownOnlyScope->setOwnLogFile(nullptr, true);
    EXPECT_FALSE(ownOnlyScope->ownFileOnly());
    KMLog(kKMLogLevelNote, onlyOwn, false, nullptr, 0, nullptr, "general again");
    EXPECT_EQ(linesOf(generalPath()).back(), "general again");
}

TEST_F(KMLogOutput, AsynchronousLinesAreWrittenLaterInOrder)
{
    uint32_t asyncScope = KMFourCC("tO04");
    KMLogScope::create(asyncScope, "", nullptr, nullptr, kKMLogFlagAsynchronous);
    uint32_t syncScope = KMFourCC("tO05");
    KMLogScope::create(syncScope, "", nullptr, nullptr, 0);
    // Fifty lines, so that lines overtaking one another would have a fair chance to show.
    for (int i = 0; i < 50; ++i)
        KMLog(kKMLogLevelNote, asyncScope, false, nullptr, 0, nullptr, "flag %d", i);
    // Here the call itself asks for the late write, although its scope lacks the flag. It has to
    // come after the fifty lines above, so both ways of asking keep one common order.
    KMLog(kKMLogLevelNote, syncScope, true, nullptr, 0, nullptr, "asked");
    // Without this the file could be read while lines are still waiting, and the count would vary
    // from run to run.
    KMLogWaitForAsynchronousLines();

    std::vector<std::string> lines = linesOf(generalPath());
    ASSERT_EQ(lines.size(), 51u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(lines[size_t(i)], "flag " + std::to_string(i));
    EXPECT_EQ(lines[50], "asked");
}

TEST_F(KMLogOutput, TheMacroLogsOnlyWhatTheScopeAsksFor)
{
    uint32_t id = KMFourCC("tO06");
    // A scope's level is the least urgent one it still lets through: a warning passes at the
    // warning level, a note does not.
    KMLogScope::create(id, "", nullptr, nullptr, 0)->setLevel(kKMLogLevelWarning);
    KMLOG(id, kKMLogLevelWarning, "kept %d", 1);
    KMLOG(id, kKMLogLevelNote, "dropped %d", 2);
    EXPECT_EQ(linesOf(generalPath()), (std::vector<std::string>{"kept 1"}));
}

TEST(KMLogFile, OpenAppendsAndAPathThatDoesNotOpenLeavesNoFile)
{
    TemporaryFolder folder;
    std::filesystem::path path = folder.path() / "append.log";
    {
        // The inner block closes the stream, so the first line is on disk before the log file
        // opens the same path.
        std::ofstream existing(path);
        existing << "earlier\n";
    }
    KMLogFile file;
    // Writing before any open fails with a result, not a crash, so callers may try without asking
    // isOpen first.
    EXPECT_FALSE(file.writeLine("nowhere"));
    ASSERT_TRUE(file.open(path.c_str()));
    EXPECT_TRUE(file.writeLine("later"));
    EXPECT_EQ(linesOf(path), (std::vector<std::string>{"earlier", "later"}));

    // The file was open on append.log until now. A failed open does not fall back to it but leaves
    // the object closed.
    EXPECT_FALSE(file.open((folder.path() / "missing" / "x.log").c_str()));
    EXPECT_FALSE(file.isOpen());
    EXPECT_FALSE(file.open(nullptr));
}

TEST(KMOptionalLogLibrary, MissingOrIncompleteLibrariesAreNotUsed)
{
    TemporaryFolder folder;
    KMOptionalLogLibrary none = KMOptionalLogLibrary::load({(folder.path() / "absent.so").string()}, false);
    EXPECT_FALSE(none.isAvailable());
    EXPECT_EQ(none.path(), "");

    // A real library without the entry points opens but is not available.
    KMOptionalLogLibrary libm = KMOptionalLogLibrary::load({"libm.so.6"}, false);
    // The path tells which library opened and isAvailable whether its entry points were found, so
    // one can be set without the other. Callers must go by isAvailable, as the function pointers
    // may be null.
    EXPECT_EQ(libm.path(), "libm.so.6");
    EXPECT_FALSE(libm.isAvailable());
    EXPECT_EQ(libm.writeLine, nullptr);

    // A library in a folder that others may write to is refused before it is opened; the same
    // file opens when the check is off, so it is the check that refuses it.
    std::filesystem::path planted = folder.path() / "libtessel-diagnostics.so";
    // A copy of the C maths library is sure to be loadable, which leaves the folder as the only
    // reason for a refusal. The path is that of an x86-64 Linux system, and canonical throws if
    // nothing is there.
    std::filesystem::copy_file(std::filesystem::canonical("/lib/x86_64-linux-gnu/libm.so.6"), planted);
    // Opens the folder to writing by everyone, the condition that the check looks for.
    std::filesystem::permissions(folder.path(), std::filesystem::perms::all);
    EXPECT_EQ(KMOptionalLogLibrary::load({planted.string()}, true).path(), "");
    EXPECT_EQ(KMOptionalLogLibrary::load({planted.string()}, false).path(), planted.string());
    // The first path that opens is used; a bare name, which the loader would search for, has no
    // folder to check and is refused under the check.
    EXPECT_EQ(KMOptionalLogLibrary::load({(folder.path() / "absent.so").string(), planted.string()}, false).path(),
              planted.string());
    EXPECT_EQ(KMOptionalLogLibrary::load({"libm.so.6"}, true).path(), "");

    // On this machine the diagnostics package is not installed, so the switch stays off.
    if (!KMOptionalLogLibrary::shared().isAvailable()) {
        KMLogFile file;
        // Asking for the library is not enough to switch it on: with nothing available the request
        // leaves the file as it was.
        file.useOptionalLibrary(nullptr, true);
        EXPECT_FALSE(file.usesOptionalLibrary());
    }
}

// A diagnostics library built for the test: it appends what it is given to the file named by
// its initialise argument.
constexpr const char* kDiagnosticsSource = R"(
#include <stdint.h>
#include <stdio.h>
static FILE* out;
void tessel_diagnostics_initialize(const void* argument)
{
    out = fopen((const char*)argument, "a");
    fprintf(out, "initialize\n");
    fflush(out);
}
void tessel_diagnostics_flush(uint64_t deadline)
{
    if (out) {
        fprintf(out, "flush %s\n", deadline > 0 ? "with deadline" : "without deadline");
        fclose(out);
        out = 0;
    }
}
void tessel_diagnostics_write_line(int32_t level, const char* line)
{
    if (out) {
        fprintf(out, "%d %s\n", (int)level, line);
        fflush(out);
    }
}
void tessel_diagnostics_start_new_log(const char* name) { (void)name; }
)";

// Takes the library through one full cycle of switching on, two lines, and switching off, then
// reads what it recorded. It logs without the fixture and so sets up the general output itself.
TEST(KMOptionalLogLibrary, ACompleteLibraryTakesTheGeneralOutputWhileSwitchedOn)
{
    TemporaryFolder folder;
    std::filesystem::path source = folder.path() / "diagnostics.c";
    std::filesystem::path library = folder.path() / "libtessel-diagnostics.so";
    {
        // The block makes sure that the source is flushed and closed before the compiler reads it.
        std::ofstream file(source);
        file << kDiagnosticsSource;
    }
    // The quotes keep blanks in the folder's path from splitting the arguments. Any non-zero
    // status skips the test, whether the compiler is missing or the build failed.
    std::string command = "cc -shared -fPIC -o '" + library.string() + "' '" + source.string() + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0)
        GTEST_SKIP() << "no C compiler to build the test library";

    // Loads with the folder check off, so the permissions of the temporary folder play no part in
    // the result.
    KMOptionalLogLibrary diagnostics = KMOptionalLogLibrary::load({library.string()}, false);
    ASSERT_TRUE(diagnostics.isAvailable());
    EXPECT_EQ(diagnostics.path(), library.string());

    // Without a general file, lines go to the system log and, while switched on, to the library.
    KMLogFile& general = KMLogFile::general();
    general.close();
    std::filesystem::path received = folder.path() / "received.txt";
    // The path is handed on to the library's initialise function, which opens it for appending and
    // writes the first expected line.
    general.useOptionalLibrary(diagnostics, received.c_str(), true);
    EXPECT_TRUE(general.usesOptionalLibrary());
    uint32_t id = KMFourCC("tO07");
    KMLogScope::create(id, "", nullptr, nullptr, 0);
    KMLog(kKMLogLevelWarning, id, false, nullptr, 0, nullptr, "to the library");
    KMLog(kKMLogLevelAssertion, id, false, nullptr, 0, nullptr, "failed");
    // Switching off flushes the library with a deadline, and the flush closes its file. The
    // warning logged next must therefore not appear in the record.
    general.useOptionalLibrary(diagnostics, nullptr, false);
    EXPECT_FALSE(general.usesOptionalLibrary());
    KMLog(kKMLogLevelWarning, id, false, nullptr, 0, nullptr, "not after");

    // The number is the level as the library receives it: a warning arrives as 2, while the
    // assertion arrives as 1 and is recognisable only by the prefix in its text.
    EXPECT_EQ(linesOf(received), (std::vector<std::string>{"initialize", "2 to the library",
                                                           "1 ASSERTION FAILURE: failed", "flush with deadline"}));
}

} // namespace
